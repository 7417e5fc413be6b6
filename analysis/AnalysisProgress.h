#pragma once

#include <QString>

// The progress of a long loop of the analysis. The window shows it on its
// progress bars and processes pending events in setValue(), so that it stays
// responsive; when it is being closed, aborted() turns true and the loop stops
// at its next step.
class AnalysisProgress
{
public:
    virtual ~AnalysisProgress() = default;

    // A new phase with its text (empty: keep the text) and its number of steps.
    virtual void begin(const QString& text, int maximum)
    {
        Q_UNUSED(text);
        Q_UNUSED(maximum);
    }
    virtual void setValue(int value) { Q_UNUSED(value); }
    virtual bool aborted() const { return false; }

    // Reports nothing and never aborts.
    static AnalysisProgress& none();
};

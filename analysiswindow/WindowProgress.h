#pragma once

#include "analysis/AnalysisProgress.h"

#include <functional>
#include <QPointer>

class QLabel;
class XProgBar;

// Progress of a long loop on a window's bar (and text), processing pending
// events at every step so that the window repaints and can be closed; the loop
// stops once `aborted` says so.
class WindowProgress : public AnalysisProgress
{
public:
    WindowProgress(XProgBar* bar, QLabel* text, std::function<bool()> aborted);

    void begin(const QString& text, int maximum) override;
    void setValue(int value) override;
    bool aborted() const override;

private:
    QPointer<XProgBar> m_bar;
    QPointer<QLabel> m_text;
    std::function<bool()> m_aborted;
};

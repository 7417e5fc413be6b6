#pragma once

#include "analysiswindow/AnalysisDialogs.h"

// Message boxes and file dialogs of the window system, labelled in German.
class QtAnalysisDialogs : public AnalysisDialogs
{
public:
    Answer askYesNo(QWidget* owner, const QString& text, Icon icon) override;
    void inform(QWidget* owner, const QString& text, Icon icon) override;
    QString openFile(QWidget* owner, const QString& title, const QString& folder,
                     const QString& filter) override;
    SaveChoice saveFile(QWidget* owner, const QString& title, const QString& proposedPath,
                        const QStringList& filters) override;

    // The texts come with CR LF, LF CR and lone CRs as line breaks; a box shows LF.
    // The index in `filters` of the dialog's `selected` filter, which Qt 6.4 gives
    // without its pattern while the details are hidden; 0 when none matches.
    static int filterIndex(const QStringList& filters, const QString& selected);
    static QString displayText(QString text);
};

#pragma once

#include "core/MessageService.h"

#include <QString>
#include <QStringList>

class QWidget;

// The questions, messages and file dialogs of the analysis windows. Every box
// has the caption "Kalotrix" and belongs to the window that asks; tests answer
// through their own implementation.
class AnalysisDialogs
{
public:
    using Answer = MessageService::Answer;
    using Icon = MessageService::Icon;

    struct SaveChoice
    {
        QString path;        // empty: cancelled
        int filterIndex = 0; // the chosen file type, 0-based
    };

    virtual ~AnalysisDialogs() = default;

    // Buttons Yes and No; closing the box answers No.
    virtual Answer askYesNo(QWidget* owner, const QString& text, Icon icon) = 0;
    // Button OK.
    virtual void inform(QWidget* owner, const QString& text, Icon icon) = 0;
    // `filter` as "Beschreibung (muster1 muster2)". Empty when cancelled.
    virtual QString openFile(QWidget* owner, const QString& title, const QString& folder,
                             const QString& filter) = 0;
    // Proposes `proposedPath`; does not ask before overwriting (saveFileAskingOverwrite does).
    virtual SaveChoice saveFile(QWidget* owner, const QString& title, const QString& proposedPath,
                                const QStringList& filters) = 0;

    // The save dialog, asking before an existing file is replaced; No, and a name
    // with wildcards, show the dialog again. `defaultSuffix`, when given, is added to a name without one.
    SaveChoice saveFileAskingOverwrite(QWidget* owner, const QString& title, const QString& proposedPath,
                                       const QStringList& filters, const QString& defaultSuffix = {});

    static QString overwriteQuestion(const QString& path);
    // Whether the file name holds * ? [ ]: such a name is refused, and the dialog shown again.
    static bool hasWildcard(const QString& path);
    static QString wildcardName(const QString& path);
};

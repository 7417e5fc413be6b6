#pragma once

#include "analysiswindow/AnalysisDialogs.h"
#include "core/MessageService.h"

// The questions of a command, asked in boxes owned by the window that runs it.
class OwnedMessages : public MessageService
{
public:
    OwnedMessages(AnalysisDialogs& dialogs, QWidget* owner) : m_dialogs(dialogs), m_owner(owner) {}

    // The analysis asks Yes or No only: a Cancel button would have nothing to undo.
    Answer askYesNoCancel(const QString& text, Icon icon) override { return askYesNo(text, icon); }
    Answer askYesNo(const QString& text, Icon icon) override
    {
        return m_dialogs.askYesNo(m_owner, text, icon);
    }
    void inform(const QString& text, Icon icon) override { m_dialogs.inform(m_owner, text, icon); }

private:
    AnalysisDialogs& m_dialogs;
    QWidget* m_owner;
};

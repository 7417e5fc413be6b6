#pragma once

#include "core/MessageService.h"

#include <QStringList>

// Answers questions from a script and records every text shown.
class FakeMessages : public MessageService
{
public:
    Answer askYesNoCancel(const QString& text, Icon) override { return next(text); }
    Answer askYesNo(const QString& text, Icon) override { return next(text); }
    void inform(const QString& text, Icon) override { informed.append(text); }

    QList<Answer> answers; // taken from the front; Yes when empty
    QStringList asked;
    QStringList informed;

private:
    Answer next(const QString& text)
    {
        asked.append(text);
        return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
    }
};

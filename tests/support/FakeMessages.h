#pragma once

#include "core/MessageService.h"

#include <QStringList>

#include <functional>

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
    // Runs while a question is open, as a signal arriving then would.
    std::function<void()> whileAsking;

private:
    Answer next(const QString& text)
    {
        asked.append(text);
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
    }
};

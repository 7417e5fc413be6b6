/*
 * Stands in for the dialogs of the analysis windows, so that tests run without anyone clicking. A
 * test fills the answer lists beforehand, and each call takes the first entry and records what it
 * was asked. With an empty list a question gets Yes and a file dialog counts as cancelled.
 * Assigning a new object clears script and records at once.
 */
#pragma once

#include "analysiswindow/AnalysisDialogs.h"

#include <functional>
#include <QList>
#include <QStringList>

// Answers the analysis windows' boxes and file dialogs from a script and
// records what they showed.
class FakeAnalysisDialogs : public AnalysisDialogs
{
public:
    struct Box
    {
        QString text;
        Icon icon;
        bool question;
        QWidget* owner;
    };
    struct FileDialog
    {
        QString title;
        QString place; // the folder to open in, or the proposed file
        QStringList filters;
        QWidget* owner;
    };

    Answer askYesNo(QWidget* owner, const QString& text, Icon icon) override
    {
        boxes.append({text, icon, true, owner});
        // Runs after the box is recorded and before the answer is taken, so a test can close the
        // window while its question is open.
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
    }
    void inform(QWidget* owner, const QString& text, Icon icon) override
    {
        // Takes no answer from the script, which stays in step with the questions alone.
        boxes.append({text, icon, false, owner});
    }
    QString openFile(QWidget* owner, const QString& title, const QString& folder,
                     const QString& filter) override
    {
        opened.append({title, folder, {filter}, owner});
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    SaveChoice saveFile(QWidget* owner, const QString& title, const QString& proposedPath,
                        const QStringList& filters) override
    {
        saved.append({title, proposedPath, filters, owner});
        return saveAnswers.isEmpty() ? SaveChoice() : saveAnswers.takeFirst();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Box& b : boxes)
            out << b.text;
        return out;
    }

    QList<Answer> answers;         // Yes when empty
    QStringList openAnswers;       // cancelled when empty
    QList<SaveChoice> saveAnswers; // cancelled when empty
    std::function<void()> whileAsking;
    QList<Box> boxes;
    QList<FileDialog> opened;
    QList<FileDialog> saved;
};

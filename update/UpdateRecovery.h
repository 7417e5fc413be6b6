#pragma once

#include "update/UpdateInstaller.h"

#include <functional>
#include <QString>

// What the program's start finds of an update that did not end by itself,
// while it holds the single-instance lock, so that no updater installs now:
// a journal of a cut-off install (finished or undone here), the updater's
// outcome, and work folders no live updater marks (removed here). Whatever it
// finds, the user is told once, in one notice. The notice is taken late in
// the start, so that a start that ends early leaves the outcome for the next.
class UpdateRecovery
{
public:
    using Log = std::function<void(const QString&)>;

    UpdateRecovery(QString installDir, QString libraryDir, QString dataDir, Log log = {});

    // Finishes or undoes a cut-off install, before the program uses its files.
    void resume();
    // Takes the updater's outcome and removes the work folders left; the one
    // notice for the user, empty when there is nothing to tell.
    QString takeNotice();
    // Whether resume() put a new set in place: the running program is the old one.
    bool finishedInstall() const { return m_finished; }
    // Before the new program takes over: leaves its start the notice that the
    // update was finished. False when that could not be saved.
    bool handOver();
    // The new program did not start: this start tells it after all.
    void takeBack();

private:
    QString m_installDir;
    QString m_libraryDir;
    QString m_dataDir;
    Log m_log;
    UpdateInstaller::Resumed m_resumed = UpdateInstaller::Resumed::Nothing;
    QString m_error;
    bool m_finished = false;
};

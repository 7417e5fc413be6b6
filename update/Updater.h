#pragma once

#include "core/Clock.h"
#include "platform/SingleInstance.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QString>

// The updater program's work. Its argument decides the direction: a folder
// holding a manifest is a work folder, installed into the updater's own
// folder; any other folder is a program folder, updated from the updater's
// own folder. It waits for the program to end (its single-instance lock, as
// long as the process named in it lives), installs through the journal,
// starts the program whatever the outcome and removes the work folder. Every
// step and every failure goes into the log file; the outcome also goes into
// a file the program's next start reads (UpdateOutcome).
class Updater
{
public:
    struct Options
    {
        QString ownFolder; // the updater's folder
        QString argument;  // its one argument
        QString logPath;   // in the data folder
        QString lockPath;  // empty: the program's default lock
        // How long a lock whose holder is gone or unknown is waited for.
        std::chrono::milliseconds wait{60000};
        // Starts the program; empty: detached, without a shell.
        std::function<bool(const QString& program)> startProgram;
        QString dataDir; // where the outcome is left; empty: nowhere
        // How long a live program that is ending is waited for at most.
        std::chrono::milliseconds maxWait{30 * 60 * 1000};
        // Runs between the renames and the check of the installed files (for tests).
        std::function<void()> afterRename;
    };

    Updater(const Clock& clock, Options options);

    // The exit code: 0 installed, 1 failed (the old set kept), 2 wrong use.
    int run();

private:
    void log(const QString& text);
    bool waitForProgram();
    int finish(const QString& install, const QString& work, const QString& version, bool ok,
               const QString& reason);

    const Clock& m_clock;
    Options m_o;
    std::unique_ptr<SingleInstance> m_lock; // held while installing
};

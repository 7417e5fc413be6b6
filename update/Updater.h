#pragma once

#include "core/Clock.h"

#include <chrono>
#include <functional>
#include <QString>

// The updater program's work. Its argument decides the direction: a folder
// holding a manifest is a work folder, installed into the updater's own
// folder; any other folder is a program folder, updated from the updater's
// own folder. It waits for the program to end (its single-instance lock),
// installs through the journal, starts the program and removes the work
// folder. Every step and every failure goes into the log file.
class Updater
{
public:
    struct Options
    {
        QString ownFolder; // the updater's folder
        QString argument;  // its one argument
        QString logPath;   // in the data folder
        QString lockPath;  // empty: the program's default lock
        std::chrono::milliseconds wait{60000};
        // Starts the program; empty: detached, without a shell.
        std::function<bool(const QString& program)> startProgram;
    };

    Updater(const Clock& clock, Options options);

    // The exit code: 0 installed, 1 failed (the old set kept), 2 wrong use.
    int run();

private:
    void log(const QString& text);

    const Clock& m_clock;
    Options m_o;
};

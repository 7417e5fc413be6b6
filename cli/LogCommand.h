#pragma once

#include "analysis/FlexBalance.h"

#include <QStringList>

class Clock;
struct CommandLine;
class QTextStream;
class SettingsStore;

// kalotrix-log: the log analysis from the terminal, on the engine the window uses.
// Exit status 0 on success, 1 when check finds differing days, 2 on bad
// arguments, an unreadable log or anything else that stops the command; a
// failed command writes no file.
class LogCommand
{
public:
    // `dataDir`: where the absences are kept; empty: the program's data folder.
    LogCommand(const SettingsStore& settings, const Clock& clock, const QString& dataDir = {})
        : m_settings(settings), m_clock(clock), m_dataDir(dataDir)
    {
    }

    int run(const QStringList& arguments, QTextStream& out, QTextStream& err) const;
    // Whether the arguments ask for the report, which needs a QGuiApplication.
    static bool needsGui(const QStringList& arguments);

private:
    int balance(const CommandLine& line, const FlexBalance::Rules& rules, QTextStream& out,
                QTextStream& err) const;

    // The records the files name: one file of a shared log folder brings every
    // computer's of its year, several files are taken as named.
    QList<SharedLogFolder::Source> sources(const QStringList& files) const;
    int merge(const CommandLine& line, const QList<SharedLogFolder::Source>& records, QTextStream& err) const;
    // Several records repaired each on its own, into the folder -o names under its own file name.
    int repairEach(const CommandLine& line, const QList<SharedLogFolder::Source>& records, const Clock& clock,
                   QTextStream& err) const;
    // The shared log folder as the settings name it, with the local data folder.
    SharedLogFolder sharedFolder() const;

    const SettingsStore& m_settings;
    const Clock& m_clock;
    QString m_dataDir;
};

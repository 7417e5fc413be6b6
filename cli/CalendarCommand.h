#pragma once

#include <QString>
#include <QStringList>

class Clock;
class QTextStream;
class SettingsStore;

// kalotrix-log's calendar commands: the public holidays of a state, the
// absence file (add, remove, list) and the monthly sheet as PDF or CSV.
// Exit status as LogCommand: 0 done, 2 bad arguments or a failure.
class CalendarCommand
{
public:
    CalendarCommand(const SettingsStore& settings, const Clock& clock, const QString& dataDir)
        : m_settings(settings), m_clock(clock), m_dataDir(dataDir)
    {
    }

    // Whether the first word of the arguments names one of these commands.
    static bool handles(const QStringList& arguments);
    // Whether they ask for a PDF, which needs a QGuiApplication.
    static bool needsGui(const QStringList& arguments);
    static QString usage();

    int run(const QStringList& arguments, QTextStream& out, QTextStream& err) const;

private:
    struct Arguments;
    int holidays(const Arguments& a, QTextStream& out, QTextStream& err) const;
    int absence(const Arguments& a, QTextStream& out, QTextStream& err) const;
    int month(const Arguments& a, QTextStream& out, QTextStream& err) const;

    const SettingsStore& m_settings;
    const Clock& m_clock;
    QString m_dataDir;
};

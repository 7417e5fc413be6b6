#pragma once

#include "analysis/CalendarTarget.h"
#include "core/PlanHistory.h"
#include "timelog/SharedLogFolder.h"

#include <optional>
#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class Clock;
struct DayRecord;
class SettingsStore;

// The flextime balance: for every logged, finished day from a start date on,
// the net work (the day's presence less its break, as the statistics deduct
// it) minus that weekday's target, added to a starting balance. Days without a
// section (vacation, illness) change nothing.
class FlexBalance
{
public:
    struct Rules
    {
        PlanHistory plan;
        int pauseMinutes = 0;
        bool legalBreak = false;
        QDate from;              // invalid: every day of the files
        qint64 startMinutes = 0; // the balance before `from`
        // "Soll nach Kalender": every day up to yesterday has its calendar target,
        // logged or not (from `from`, else from the first logged day).
        std::optional<CalendarTarget> calendar;
    };

    struct Result
    {
        qint64 minutes = 0; // the balance, the start included
        int countedDays = 0;
        // Days left out because their times cannot be computed ("14.10.2026"),
        // and files that could not be read, each with the reason.
        QStringList faultyDays;
        QStringList failedFiles;
        // In the calendar's mode: working days with no entry, no holiday and no absence.
        QList<QDate> unrecorded;
        // The first day the account counts: `from`, in the calendar's mode without it the
        // first logged day; invalid when nothing counts.
        QDate start;
        // What each counted day added, and the faulty days with a date, which add nothing.
        QMap<QDate, qint64> days;
        QSet<QDate> faultyDates;
    };

    // The rules as the settings hold them.
    static Rules read(const SettingsStore& settings);
    // What one finished day adds.
    static qint64 dayMinutes(const DayRecord& day, const Rules& rules);
    // Reads the yearly files; days from `today` on are not finished and do not count.
    static Result compute(const QStringList& files, const Rules& rules, const Clock& clock);
    // The same where each record (a year of a shared log folder) is several files merged.
    static Result compute(const QList<QList<SharedLogFolder::Source>>& records, const Rules& rules,
                          const Clock& clock);
    // The yearly log files "kalotrix.YYYY" in `dataDir` from the start's year to today's.
    static QStringList yearFiles(const QString& dataDir, const QDate& from, const QDate& today);
    // The first year whose log the account needs for a figure of `year`: the start's, and
    // without a start the earliest yearly log in `dataDir`.
    static int firstYear(const QString& dataDir, const QDate& from, int year);

    // "Gleitzeit: +03:25" for the clock's menu and tray while the balance is
    // kept, from the yearly logs in `dataDir`; empty while it is off.
    static QString clockLine(const SettingsStore& settings, const Clock& clock, const QString& dataDir);

    // The rules with the calendar's targets when the setting asks for them.
    static Rules read(const SettingsStore& settings, const QString& dataDir, const QDate& today);
    // "nicht erfasst: 01.12.2026, 02.12.2026"; empty when every day is accounted for.
    static QString unrecordedText(const QList<QDate>& days);

    // "+03:25", "-00:40"; the hours have at least two digits.
    static QString text(qint64 minutes);
    // "+03:25", "-1:05" or "3:25"; false for anything else.
    static bool parse(const QString& text, qint64* minutes);
};

#pragma once

#include "analysis/CalendarTarget.h"
#include "core/PlanHistory.h"

#include <optional>
#include <QDate>
#include <QList>

class DayTable;

// What the charts show of the checked days: the net hours and the target of
// each calendar week, and each day's start, end and running flextime balance.
// Today is left out as in the statistics: it is not finished yet.
struct ChartData
{
    struct Rules
    {
        int pauseMinutes = 0;
        bool legalBreak = false;
        bool flexTime = false; // the balance view is offered
        PlanHistory plan;
        // "Soll nach Kalender": a week's target is that of all its days up to yesterday.
        std::optional<CalendarTarget> calendar;
    };

    struct Week
    {
        QDate monday;
        int isoWeek = 0;
        qint64 netMinutes = 0;
        // The sum of the targets of the week's counted days: a week with a
        // day of vacation (no log section) is not held against five days.
        qint64 targetMinutes = 0;
        bool underTarget() const { return netMinutes < targetMinutes; }
    };

    struct Day
    {
        QDate date;
        int beginMinutes = -1; // minutes after midnight; -1 when the log holds no time of day
        int endMinutes = -1;
        qint64 balanceMinutes = 0; // the running balance after this day, from 0 at the first day
    };

    QList<Week> weeks;
    QList<Day> days;
    bool flexTime = false;

    bool isEmpty() const { return days.isEmpty(); }

    // Days whose working time is no time of day are left out; the statistics name them.
    static ChartData compute(const DayTable& table, const QDate& today, const Rules& rules);
};

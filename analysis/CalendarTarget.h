#pragma once

#include "core/HolidayCalendar.h"
#include "core/PlanHistory.h"
#include "timelog/DayAbsence.h"

#include <optional>
#include <QMap>

class SettingsStore;

// The target of every calendar day: the weekday's target from the plan in
// force then (0 on a Saturday or Sunday without hours of its own), 0 on a holiday, 0 (half on a half day) for
// vacation, illness and other absences, and the full target on a flextime day, on which nothing is worked.
class CalendarTarget
{
public:
    struct Day
    {
        int targetMinutes = 0;
        int planMinutes = 0;    // the weekday's target without holiday and absence
        QString holiday;        // the holiday's name; empty on other days
        bool statutory = false; // the holiday is one by law, not one of the user's own days
        bool dayOff = false;    // the weekday's own hours make it free ("0000", "frei")
        std::optional<DayAbsence> absence;
        // A working day that needs a log entry: no holiday, no absence.
        bool expectsWork() const { return planMinutes > 0 && holiday.isEmpty() && !absence; }
    };

    CalendarTarget() = default;
    CalendarTarget(const PlanHistory& plan, int pauseMinutes, const HolidayCalendar& holidays,
                   const QMap<QDate, DayAbsence>& absences)
        : m_plan(plan), m_pauseMinutes(pauseMinutes), m_holidays(holidays), m_absences(absences)
    {
    }

    // The settings' plan, break and holidays, and the absence files of the years
    // from `firstYear` to `lastYear` in `dataDir`; problems of those files in `problems`.
    static CalendarTarget read(const SettingsStore& settings, const QString& dataDir, int firstYear,
                               int lastYear, QStringList* problems = nullptr);

    Day day(const QDate& date) const;
    int targetMinutes(const QDate& date) const { return day(date).targetMinutes; }

    // Vacation taken in `year` in half days (2 = one whole day), counted on working days.
    int vacationHalfDays(int year) const;
    // "12", "12,5".
    static QString daysText(int halfDays);

    const HolidayCalendar& holidays() const { return m_holidays; }
    const QMap<QDate, DayAbsence>& absences() const { return m_absences; }

private:
    PlanHistory m_plan;
    int m_pauseMinutes = 0;
    HolidayCalendar m_holidays;
    QMap<QDate, DayAbsence> m_absences;
};

#pragma once

#include "core/WeekPlan.h"

#include <QDate>
#include <QList>

class SettingsStore;

// The week plan of every day: today's plan, and the plans that were in force
// before a change of the working time or of a weekday's hours. A change counts
// from the day it is made; the days before keep the targets they had.
class PlanHistory
{
public:
    PlanHistory() = default;
    // Only `current`, for every day.
    PlanHistory(const WeekPlan& current) : m_current(current) {} // NOLINT: implicit on purpose

    static PlanHistory read(const SettingsStore& settings, QStringList* warnings = nullptr);
    // Call after storing a new plan: keeps `before` for the days up to yesterday
    // when the plan differs and `before` had a working time on some day. A second
    // change on the same day keeps the first entry.
    static bool noteChange(SettingsStore& settings, const WeekPlan& before, const QDate& today);

    WeekPlan& current() { return m_current; }
    const WeekPlan& current() const { return m_current; }
    // `plan` was in force on the days before `until`, from the entry before it on.
    void addEarlier(const QDate& until, const WeekPlan& plan);
    const WeekPlan& at(const QDate& date) const;
    int targetMinutes(const QDate& date, int pauseMinutes) const
    {
        return at(date).targetMinutes(date.dayOfWeek(), pauseMinutes);
    }

    // The working time of each weekday as the history keeps it: "0830", "0000" off, "0" none.
    static QString effectiveDays(const WeekPlan& plan);

private:
    struct Earlier
    {
        QDate until;
        WeekPlan plan;
    };
    WeekPlan m_current;
    QList<Earlier> m_earlier; // by date
};

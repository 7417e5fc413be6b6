/*
 * Resolves a weekday's working time in two steps: read collects the general text and the seven own
 * entries, and workingTime falls back to the general text where an entry is empty. Texts are kept
 * as they are and become minutes only on request, through minutesOf.
 */
#include "core/WeekPlan.h"

#include "core/GermanCalendar.h"
#include "core/RuleSettings.h"
#include "core/SettingsStore.h"
#include "core/WorkingTimeText.h"

#include <algorithm>

// WorkingTime as stored: the plan reads it exactly as it always has.
WeekPlan::WeekPlan(const QString& workingTime) : m_workingTime(workingTime) {}

WeekPlan WeekPlan::read(const SettingsStore& settings, QStringList* warnings)
{
    WeekPlan plan(settings.readText(SettingsKeys::WorkingTime));
    for (int day = 1; day <= 7; ++day)
        plan.setDay(day, RuleSettings::dayEntry(settings, dayKey(day), warnings));
    return plan;
}

const SettingKey& WeekPlan::dayKey(int dayOfWeek)
{
    static constexpr std::array<const SettingKey*, 7> keys = {
        &SettingsKeys::WorkingTimeMo, &SettingsKeys::WorkingTimeDi, &SettingsKeys::WorkingTimeMi,
        &SettingsKeys::WorkingTimeDo, &SettingsKeys::WorkingTimeFr, &SettingsKeys::WorkingTimeSa,
        &SettingsKeys::WorkingTimeSo};
    // A number outside 1..7 ends up on Monday through index, so the access stays within the array.
    return *keys[index(dayOfWeek)];
}

QString WeekPlan::workingTime(int dayOfWeek) const
{
    const QString& own = m_days[index(dayOfWeek)];
    return own.isEmpty() ? m_workingTime : own;
}

bool WeekPlan::isDayOff(int dayOfWeek) const
{
    // Only the own entry counts: an empty one parses to -1, not 0, and is no day off even if
    // WorkingTime is "0000".
    return minutesOf(m_days[index(dayOfWeek)]) == 0;
}

int WeekPlan::targetMinutes(int dayOfWeek, int pauseMinutes) const
{
    const int minutes = minutesOf(workingTime(dayOfWeek));
    // 480 minutes less a break of 30 leave 450; a break longer than the day gives 0, not a
    // negative target.
    return minutes <= 0 ? 0 : std::max(0, minutes - pauseMinutes);
}

int WeekPlan::minutesOf(const QString& hhmm)
{
    return WorkingTimeText::parse(hhmm).totalMinutes();
}

QString WeekPlan::textOf(int minutes)
{
    return GermanCalendar::twoDigits(minutes / 60) + GermanCalendar::twoDigits(minutes % 60);
}

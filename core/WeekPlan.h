#pragma once

#include "core/SettingsKeys.h"

#include <array>
#include <QString>
#include <QStringList>

class SettingsStore;

// The working time of each weekday: a weekday's own entry, or WorkingTime
// when it has none. "0000" makes a weekday a day off.
class WeekPlan
{
public:
    WeekPlan() = default;
    // Every weekday as `workingTime`.
    explicit WeekPlan(const QString& workingTime);

    // A weekday's entry as a person writes it ("06:30", "frei"); one that
    // cannot be read follows WorkingTime and is named in `warnings`.
    static WeekPlan read(const SettingsStore& settings, QStringList* warnings = nullptr);
    // The setting of a weekday, 1 = Monday ... 7 = Sunday.
    static const SettingKey& dayKey(int dayOfWeek);

    void setDay(int dayOfWeek, const QString& text) { m_days[index(dayOfWeek)] = text.trimmed(); }
    // The weekday's own entry, empty when it follows WorkingTime.
    QString ownEntry(int dayOfWeek) const { return m_days[index(dayOfWeek)]; }
    // The working time that applies on the weekday, in the WorkingTime form.
    QString workingTime(int dayOfWeek) const;
    bool isDayOff(int dayOfWeek) const;
    // The work to do that day: its working time less the break; 0 on a day
    // off or when no readable working time applies.
    int targetMinutes(int dayOfWeek, int pauseMinutes) const;

    // "0830" as 510; -1 when it is no hhmm (also "0", "not configured").
    static int minutesOf(const QString& hhmm);
    // 510 as "0830".
    static QString textOf(int minutes);

private:
    static int index(int dayOfWeek) { return dayOfWeek >= 1 && dayOfWeek <= 7 ? dayOfWeek - 1 : 0; }

    QString m_workingTime = QStringLiteral("0");
    std::array<QString, 7> m_days;
};

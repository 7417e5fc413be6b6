/*
 * Turns the checked, finished days of the table into chart points. The days are filtered and
 * sorted first, then one pass adds up the balance and fills the weeks; with a calendar a last pass
 * replaces the week targets.
 */
#include "analysis/ChartData.h"

#include "analysis/DayTable.h"
#include "analysis/DayWork.h"
#include "core/GermanCalendar.h"

#include <algorithm>

ChartData ChartData::compute(const DayTable& table, const QDate& today, const Rules& rules)
{
    ChartData data;
    data.flexTime = rules.flexTime;
    QList<const DayRecord*> counted;
    for (int i = 0; i < table.count(); ++i) {
        const DayRecord& day = table.day(i);
        if (table.isChecked(i) && day.date.isValid() && day.date != today && day.worked.minutesOfDay() >= 0)
            counted.append(&day);
    }
    // The file is in date order as written, but a hand-edited one need not be.
    std::stable_sort(counted.begin(), counted.end(),
                     [](const DayRecord* a, const DayRecord* b) { return a->date < b->date; });

    qint64 balance = 0;
    for (const DayRecord* day : counted) {
        const int net = DayWork::of(*day, {rules.pauseMinutes, rules.legalBreak}).netMinutes;
        const int target = rules.calendar ? rules.calendar->targetMinutes(day->date)
                                          : rules.plan.targetMinutes(day->date, rules.pauseMinutes);
        balance += net - target;
        data.days.append({day->date, day->begin.minutesOfDay(), day->end.minutesOfDay(), balance});

        // Monday is day 1, so a Wednesday (3) goes back two days. As the days are sorted,
        // comparing with the last week is enough to find a new one.
        const QDate monday = day->date.addDays(1 - day->date.dayOfWeek());
        if (data.weeks.isEmpty() || data.weeks.last().monday != monday)
            data.weeks.append({monday, GermanCalendar::isoWeek(day->date), 0, 0});
        data.weeks.last().netMinutes += net;
        data.weeks.last().targetMinutes += target;
    }
    if (rules.calendar) {
        // The sums so far cover only days with an entry; the calendar's target also takes in the
        // days without one. A week with no counted day still gets no element.
        for (Week& week : data.weeks) {
            week.targetMinutes = 0;
            for (int i = 0; i < 7 && week.monday.addDays(i) < today; ++i)
                week.targetMinutes += rules.calendar->targetMinutes(week.monday.addDays(i));
        }
    }
    return data;
}

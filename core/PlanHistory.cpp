#include "core/PlanHistory.h"

#include "core/GermanCalendar.h"
#include "core/SettingsStore.h"

#include <algorithm>

namespace {

// The history form of a plan with no working time on any day: one that was never set.
const QLatin1String kNeverSet("0,0,0,0,0,0,0");

// One weekday's working time; entries that are no time read as none.
QString effectiveDay(const WeekPlan& plan, int day)
{
    if (plan.isDayOff(day))
        return QStringLiteral("0000");
    const int minutes = WeekPlan::minutesOf(plan.workingTime(day));
    // Everything without a positive number of minutes becomes "0", so two unreadable entries
    // compare as equal.
    return minutes <= 0 ? QStringLiteral("0") : WeekPlan::textOf(minutes);
}

} // namespace

QString PlanHistory::effectiveDays(const WeekPlan& plan)
{
    QStringList days;
    for (int day = 1; day <= 7; ++day)
        days.append(effectiveDay(plan, day));
    return days.join(u',');
}

PlanHistory PlanHistory::read(const SettingsStore& settings, QStringList* warnings)
{
    PlanHistory history(WeekPlan::read(settings, warnings));
    const QString text = settings.readText(SettingsKeys::PlanHistory);
    for (const QString& entry : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.trimmed().split(u'=');
        const QDate until = parts.size() == 2 ? GermanCalendar::parseDate(parts.at(0)) : QDate();
        const QStringList days = parts.size() == 2 ? parts.at(1).split(u',') : QStringList();
        if (!until.isValid() || days.size() != 7) {
            // An entry that cannot be read is left out: those days take the plan after it.
            if (warnings)
                warnings->append(QStringLiteral("Ein Eintrag der Einstellung %1 ist nicht lesbar: %2.")
                                     .arg(SettingsKeys::PlanHistory.key(), entry.trimmed()));
            continue;
        }
        // An unset plan, as a first start once recorded it, is no earlier plan.
        if (days.join(u',').remove(u' ') == kNeverSet)
            continue;
        WeekPlan plan;
        for (int day = 1; day <= 7; ++day)
            plan.setDay(day, days.at(day - 1));
        history.addEarlier(until, plan);
    }
    return history;
}

bool PlanHistory::noteChange(SettingsStore& settings, const WeekPlan& before, const QDate& today)
{
    const QString was = effectiveDays(before);
    // A plan that was never set (no working time on any day) is no earlier plan:
    // the first start must not give every earlier day a target of 0.
    if (!today.isValid() || was == kNeverSet || was == effectiveDays(WeekPlan::read(settings)))
        return true;
    const QString text = settings.readText(SettingsKeys::PlanHistory);
    const QString date = GermanCalendar::formatDate(today);
    for (const QString& entry : text.split(u';', Qt::SkipEmptyParts)) {
        if (entry.trimmed().startsWith(date + u'='))
            return true;
    }
    const QString added = date + u'=' + was;
    return settings.Save(SettingsKeys::PlanHistory, text.isEmpty() ? added : text + u';' + added);
}

void PlanHistory::addEarlier(const QDate& until, const WeekPlan& plan)
{
    // Entries may come in any order; a later one with an equal date goes behind the first, which
    // at() then finds first.
    const auto at = std::upper_bound(m_earlier.begin(), m_earlier.end(), until,
                                     [](const QDate& d, const Earlier& e) { return d < e.until; });
    m_earlier.insert(at, Earlier{until, plan});
}

const WeekPlan& PlanHistory::at(const QDate& date) const
{
    for (const Earlier& e : m_earlier) {
        // The first end date after the day decides. With an entry until 10.03.2025, the 9th takes
        // its plan, while the 10th already takes the next one.
        if (date < e.until)
            return e.plan;
    }
    return m_current;
}

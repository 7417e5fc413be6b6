#include "analysis/CalendarTarget.h"

#include "core/SettingsStore.h"
#include "timelog/DayAbsenceFile.h"

CalendarTarget CalendarTarget::read(const SettingsStore& settings, const QString& dataDir, int firstYear,
                                    int lastYear, QStringList* problems)
{
    const DayAbsenceFile::Loaded absences = DayAbsenceFile::readYears(dataDir, firstYear, lastYear);
    // The problems are added to what the list already holds; without a list they are dropped.
    if (problems)
        *problems += absences.problems;
    return CalendarTarget(PlanHistory::read(settings), settings.read(SettingsKeys::Pause),
                          HolidayCalendar::read(settings), absences.days);
}

CalendarTarget::Day CalendarTarget::day(const QDate& date) const
{
    Day d;
    const WeekPlan& plan = m_plan.at(date);
    const int weekday = date.dayOfWeek();
    // The default week gives every day the working time; by the calendar a Saturday
    // or Sunday is a working day only when the user gave that weekday its own hours.
    // An earlier plan keeps every weekday's hours as its own, so the current one tells.
    const bool weekend = weekday >= 6 && m_plan.current().ownEntry(weekday).isEmpty();
    d.planMinutes = weekend ? 0 : plan.targetMinutes(weekday, m_pauseMinutes);
    d.dayOff = plan.isDayOff(weekday);
    d.holiday = m_holidays.nameOf(date);
    d.statutory = !d.holiday.isEmpty() && m_holidays.isStatutory(date);
    const auto found = m_absences.constFind(date);
    if (found != m_absences.constEnd())
        d.absence = *found;
    if (!d.holiday.isEmpty())
        d.targetMinutes = 0;
    else if (!d.absence || d.absence->kind == DayAbsence::Kind::Gleittag)
        d.targetMinutes = d.planMinutes;
    else
        d.targetMinutes = d.absence->half ? d.planMinutes / 2 : 0;
    return d;
}

int CalendarTarget::vacationHalfDays(int year) const
{
    int halves = 0;
    for (auto it = m_absences.lowerBound(QDate(year, 1, 1));
         it != m_absences.constEnd() && it.key().year() == year; ++it) {
        if (it->kind != DayAbsence::Kind::Urlaub)
            continue;
        if (day(it.key()).planMinutes <= 0 || m_holidays.isHoliday(it.key()))
            continue;
        halves += it->half ? 1 : 2;
    }
    return halves;
}

QString CalendarTarget::daysText(int halfDays)
{
    const QString whole = QString::number(halfDays / 2);
    if (halfDays % 2 == 0)
        return whole;
    // Division cuts towards zero, so -1 / 2 is 0 and loses its sign; the minus is then set by
    // hand. -1 gives "-0,5", -3 gives "-1,5" and 25 gives "12,5".
    return (halfDays < 0 && halfDays / 2 == 0 ? QStringLiteral("-") : QString()) + whole +
           QStringLiteral(",5");
}

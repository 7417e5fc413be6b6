/*
 * Words a day record for the table line and, field by field, for a DayEntry. The export searches
 * these texts for the comma with its blank and for the star, so a change in dateText() or
 * workText() changes its columns too.
 */
#include "analysis/DayLine.h"

#include "core/GermanCalendar.h"

namespace DayLine {

QString text(const DayRecord& day)
{
    QString t;
    // The extra character is for the star; a recorded break makes the string grow beyond that.
    t.reserve(Length + 1);
    t += GermanCalendar::weekdayShort(day.date.dayOfWeek());
    t += u',';
    t += GermanCalendar::formatShortDate(day.date);
    t += QLatin1String("   ");
    t += day.begin.text();
    t += u'-';
    t += day.end.text();
    t += QLatin1String(" Uhr   ");
    t += workText(day);
    // The break the log recorded, where it has one.
    if (!day.breakText.isNull())
        t += QLatin1String("   Pause ") + day.breakText;
    return t;
}

QString dateText(const QDate& date)
{
    return GermanCalendar::weekdayShort(date.dayOfWeek()) + QLatin1String(", ") +
           GermanCalendar::formatShortDate(date);
}

QString workText(const DayRecord& day)
{
    return day.worked.text() + (day.noBreak ? QLatin1String(" Std.*") : QLatin1String(" Std."));
}

DayEntry entry(const DayRecord& day)
{
    return DayEntry{dateText(day.date), day.begin.text(), day.end.text(), workText(day)};
}

} // namespace DayLine

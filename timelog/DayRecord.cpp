#include "timelog/DayRecord.h"

#include "core/GermanCalendar.h"

QString DayRecord::sectionName(const QDate& date)
{
    return GermanCalendar::weekdayName(date.dayOfWeek()) + QStringLiteral(", ") +
           GermanCalendar::formatDate(date);
}

QString DayRecord::fileName(int year)
{
    return QStringLiteral("kalotrix.%1").arg(year, 4, 10, QLatin1Char('0'));
}

QString DayRecord::workText(int minutes)
{
    return GermanCalendar::formatMinutes(qMax(minutes, 0));
}

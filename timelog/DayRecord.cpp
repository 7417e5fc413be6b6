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
    if (minutes < 0)
        minutes = 0;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

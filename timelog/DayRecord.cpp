#include "timelog/DayRecord.h"

#include "core/GermanCalendar.h"

std::optional<DayRecord> DayRecord::parse(const QDate& date, QStringView beginn, QStringView ende,
                                          QStringView arbeitszeit, bool noBreak, std::int16_t timeCount)
{
    DayRecord r{date,
                HourMinute::parse(beginn.left(5)),
                HourMinute::parse(ende.left(5)),
                HourMinute::parse(arbeitszeit),
                noBreak,
                timeCount};
    if (!r.begin.isValid() || !r.end.isValid() || !r.worked.isValid())
        return std::nullopt;
    return r;
}

QString DayRecord::sectionText() const
{
    return u'[' + GermanCalendar::weekdayName(date.dayOfWeek()) + QStringLiteral(", ") +
           GermanCalendar::formatShortDate(date) + QStringLiteral("]\r\nBeginn=") + begin.text() +
           QStringLiteral("\r\nEnde=") + end.text() + QStringLiteral("\r\nArbeitszeit=") + worked.text() +
           QStringLiteral("\r\nNoBreak=") + (noBreak ? u'1' : u'0') + QStringLiteral("\r\nTimeCount=") +
           QString::number(timeCount);
}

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

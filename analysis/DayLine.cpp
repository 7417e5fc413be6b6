#include "analysis/DayLine.h"

#include "core/GermanCalendar.h"

namespace {

const char* const kShortWeekdays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

void putTwoDigits(QChar* at, int n)
{
    at[0] = QChar(u'0' + n / 10 % 10);
    at[1] = QChar(u'0' + n % 10);
}

int twoDigits(const QString& text, int at)
{
    const QChar a = text.at(at);
    const QChar b = text.at(at + 1);
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
}

} // namespace

DayLine DayLine::make(const QDate& date, const QString& begin, const QString& end, const QString& workTime,
                      bool noBreak)
{
    // Written in place: the reader builds one line per day of a log of any size.
    QString text = QStringLiteral("Mo,00.00.00   ") + begin + u'-' + end + QStringLiteral(" Uhr   ") +
                   workTime + (noBreak ? QStringLiteral(" Std.*") : QStringLiteral(" Std."));
    QChar* c = text.data();
    const char* weekday = kShortWeekdays[(date.dayOfWeek() + 6) % 7];
    c[0] = QLatin1Char(weekday[0]);
    c[1] = QLatin1Char(weekday[1]);
    putTwoDigits(c + 3, date.day());
    putTwoDigits(c + 6, date.month());
    putTwoDigits(c + 9, date.year() % 100);
    return DayLine(text);
}

QDate DayLine::date() const
{
    if (m_text.size() < 11 || m_text.at(5) != u'.' || m_text.at(8) != u'.')
        return {};
    const int day = twoDigits(m_text, 3);
    const int month = twoDigits(m_text, 6);
    const int year = twoDigits(m_text, 9);
    if (day < 0 || month < 0 || year < 0)
        return {};
    return QDate(2000 + year, month, day);
}

DayEntry DayLine::toEntry() const
{
    return DayEntry{weekday() + QLatin1String(", ") + dateText(), begin(), end(),
                    workTime() + (noBreak() ? QLatin1String(" Std.*") : QLatin1String(" Std."))};
}

int DayLine::minutesOfDay(const QString& hhmm)
{
    if (hhmm.size() != 5 || hhmm.at(2) != u':')
        return -1;
    const int h = twoDigits(hhmm, 0);
    const int m = twoDigits(hhmm, 3);
    if (h < 0 || m < 0 || h > 23 || m > 59)
        return -1;
    return h * 60 + m;
}

QString DayLine::hoursMinutes(qint64 minutes)
{
    return GermanCalendar::formatMinutes(minutes);
}

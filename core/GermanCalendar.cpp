#include "core/GermanCalendar.h"

#include <QRegularExpression>

#include <array>

namespace GermanCalendar {

namespace {

const std::array<const char*, 7> kWeekdays = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                              "Freitag", "Samstag",  "Sonntag"};
const std::array<const char*, 7> kWeekdaysShort = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
const std::array<const char*, 12> kMonths = {"Januar", "Februar", "März",      "April",
                                             "Mai",    "Juni",    "Juli",      "August",
                                             "September", "Oktober", "November", "Dezember"};

} // namespace

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString formatMinutes(qint64 minutes)
{
    return twoDigits(minutes / 60) + u':' + twoDigits(minutes % 60);
}

QString weekdayName(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromLatin1(kWeekdays[dayOfWeek - 1]);
}

QString weekdayShort(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromLatin1(kWeekdaysShort[dayOfWeek - 1]);
}

QString monthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf8(kMonths[month - 1]);
}

int weekdayNumber(const QString& name)
{
    const QString n = name.trimmed();
    for (int i = 0; i < 7; ++i) {
        if (n.compare(QLatin1String(kWeekdays[i]), Qt::CaseInsensitive) == 0 ||
            n.compare(QLatin1String(kWeekdaysShort[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

QString formatDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.' +
           QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatShortDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.' + twoDigits(date.year() % 100);
}

QString formatTime(const QTime& time)
{
    if (!time.isValid())
        return {};
    return twoDigits(time.hour()) + u':' + twoDigits(time.minute()) + u':' + twoDigits(time.second());
}

QString formatHourMinute(int hour, int minute)
{
    return twoDigits(hour) + u':' + twoDigits(minute);
}

QDate parseDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QDate parseShortDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(2000 + m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QTime parseTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(),
                 m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
}

int isoWeek(const QDate& date)
{
    return date.weekNumber();
}

int sundayWeek(const QDate& date)
{
    const QDate jan1(date.year(), 1, 1);
    const int jan1Offset = jan1.dayOfWeek() % 7; // Sunday = 0
    return (date.dayOfYear() - 1 + jan1Offset) / 7 + 1;
}

} // namespace GermanCalendar

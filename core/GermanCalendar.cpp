/*
 * Converts dates, times and durations to and from fixed German text using its own name tables
 * instead of a locale. The parsers share readNumbers, which checks only digits and field widths;
 * QDate and QTime then decide whether the numbers form a real date or time. Failure shows in the
 * result: an empty string, an invalid date or time, or 0 for an unknown weekday.
 */
#include "core/GermanCalendar.h"

#include <array>
#include <initializer_list>

namespace GermanCalendar {

namespace {

// Monday comes first in both weekday tables, matching Qt's dayOfWeek() less one; weekdayNumber
// relies on both having the same order.
const std::array<const char*, 7> kWeekdays = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                              "Freitag", "Samstag",  "Sonntag"};
const std::array<const char*, 7> kWeekdaysShort = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
const std::array<const char*, 12> kMonths = {"Januar", "Februar", "März",      "April",
                                             "Mai",    "Juni",    "Juli",      "August",
                                             "September", "Oktober", "November", "Dezember"};

struct Width
{
    int min, max;
};

// Reads the fields of ASCII digits between the separators, each as wide as
// its Width allows, into numbers; false when the text is anything else. No
// regular expression: the engine and its compilation would cost 0.4 MB and
// time at start, where the settings' dates and times are read.
bool readNumbers(QStringView text, QChar separator, std::initializer_list<Width> widths, int* numbers)
{
    const QList<QStringView> fields = text.split(separator);
    if (fields.size() != qsizetype(widths.size()))
        return false;
    const Width* width = widths.begin();
    for (QStringView field : fields) {
        // The minimum width also rejects empty fields, as in "1..2024", and the callers' maximum
        // of four digits keeps the sum below from overflowing.
        if (field.size() < width->min || field.size() > width->max)
            return false;
        // Numbers are stored field by field, so after a failure the caller's array may be partly
        // filled and must not be used as a result.
        int n = 0;
        for (QChar c : field) {
            if (c < u'0' || c > u'9')
                return false;
            n = n * 10 + (c.unicode() - u'0');
        }
        *numbers++ = n;
        ++width;
    }
    return true;
}

} // namespace

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString formatMinutes(qint64 minutes)
{
    // Hours don't wrap at a day: 125 gives "02:05" and 1500 gives "25:00".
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
    // "März" isn't ASCII, so the month names are decoded as UTF-8, while Latin-1 is enough for the
    // weekdays.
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
    int n[3];
    if (!readNumbers(QStringView(text).trimmed(), u'.', {{1, 2}, {1, 2}, {4, 4}}, n))
        return {};
    // Text of the right shape can still name no day: 31.02.2024 passes the digit check and comes
    // out here as an invalid date.
    return QDate(n[2], n[1], n[0]);
}

QDate parseShortDate(const QString& text)
{
    int n[3];
    // Unlike parseDate, this neither trims nor accepts single digits, so " 01.02.24" is refused.
    if (!readNumbers(text, u'.', {{2, 2}, {2, 2}, {2, 2}}, n))
        return {};
    return QDate(2000 + n[2], n[1], n[0]);
}

QTime parseTime(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    int n[3] = {};
    // With only two fields the first attempt fails on the count before storing anything, so the
    // seconds keep their initial 0.
    if (!readNumbers(t, u':', {{1, 2}, {2, 2}, {2, 2}}, n) && !readNumbers(t, u':', {{1, 2}, {2, 2}}, n))
        return {};
    return QTime(n[0], n[1], n[2]);
}

int isoWeek(const QDate& date)
{
    // Days around New Year can belong to the neighbouring year's week: 1 January 2023, a Sunday,
    // gives 52.
    return date.weekNumber();
}

int sundayWeek(const QDate& date)
{
    const QDate jan1(date.year(), 1, 1);
    const int jan1Offset = jan1.dayOfWeek() % 7; // Sunday = 0
    // The offset fills up the first week with the days before 1 January. In 2024, which began on a
    // Monday, it is 1: Saturday the 6th gives (5 + 1) / 7 + 1 = 1, Sunday the 7th gives (6 + 1) /
    // 7 + 1 = 2.
    return (date.dayOfYear() - 1 + jan1Offset) / 7 + 1;
}

} // namespace GermanCalendar

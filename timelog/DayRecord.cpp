/*
 * Converts between the values of a log section and a DayRecord, and builds the names of sections
 * and yearly files. sectionText() joins the header with sectionBody(), absenceLines() and an
 * optional gap line. Each of these lines brings its CR LF in front, so the parts join without
 * blank lines and the section ends without a line end.
 */
#include "timelog/DayRecord.h"

#include "core/GermanCalendar.h"
#include "timelog/LogKeys.h"

std::optional<DayRecord> DayRecord::parse(const QDate& date, QStringView beginn, QStringView ende,
                                          QStringView arbeitszeit, bool noBreak, std::int16_t timeCount)
{
    // Beginn and Ende lose their seconds ("08:02:13" becomes "08:02"), while Arbeitszeit must be
    // hh:mm as it stands. The values follow the field order of DayRecord; absences and breakText
    // start null, gapMinutes 0.
    DayRecord r{date,
                HourMinute::parse(beginn.left(5)),
                HourMinute::parse(ende.left(5)),
                HourMinute::parse(arbeitszeit),
                noBreak,
                timeCount,
                {},
                {}};
    if (!r.begin.isValid() || !r.end.isValid() || !r.worked.isValid())
        return std::nullopt;
    return r;
}

QString DayRecord::sectionText() const
{
    return u'[' + GermanCalendar::weekdayName(date.dayOfWeek()) + QStringLiteral(", ") +
           GermanCalendar::formatShortDate(date) + u']' +
           sectionBody(begin.text(), end.text(), worked.text(), noBreak ? 1 : 0, QString::number(timeCount)) +
           absenceLines(absences, breakText) +
           (gapMinutes > 0 ? QStringLiteral("\r\n") + LogKeys::Luecke + u'=' + workText(gapMinutes)
                           : QString());
}

int DayRecord::recordedBreak() const
{
    if (breakText.isNull())
        return -1;
    const HourMinute h = HourMinute::parse(breakText.trimmed());
    // "00:54" gives 54 and "01:15" gives 75; text that does not parse counts as no break.
    return h.isValid() ? h.hours() * 60 + h.minutes() : -1;
}

QString DayRecord::absenceLines(const QString& absences, const QString& breakText)
{
    QString lines;
    // Tests for null, not empty: a key that had an empty value is written back with it.
    if (!absences.isNull())
        lines += QStringLiteral("\r\n") + LogKeys::Abwesenheit + u'=' + absences;
    if (!breakText.isNull())
        lines += QStringLiteral("\r\n") + LogKeys::Pausenzeit + u'=' + breakText;
    return lines;
}

QString DayRecord::sectionBody(const QString& beginn, const QString& ende, const QString& arbeitszeit,
                               int noBreak, const QString& timeCount)
{
    const auto line = [](QLatin1String key, const QString& value) {
        return QStringLiteral("\r\n") + key + u'=' + value;
    };
    return line(LogKeys::Beginn, beginn) + line(LogKeys::Ende, ende) +
           line(LogKeys::Arbeitszeit, arbeitszeit) + line(LogKeys::NoBreak, QString::number(noBreak)) +
           line(LogKeys::TimeCount, timeCount);
}

QString DayRecord::sectionName(const QDate& date)
{
    return GermanCalendar::weekdayName(date.dayOfWeek()) + QStringLiteral(", ") +
           GermanCalendar::formatDate(date);
}

QString DayRecord::fileName(int year)
{
    // Padded to four digits, so year 26 gives "kalotrix.0026".
    return QStringLiteral("kalotrix.%1").arg(year, 4, 10, QLatin1Char('0'));
}

QString DayRecord::workText(int minutes)
{
    return GermanCalendar::formatMinutes(qMax(minutes, 0));
}

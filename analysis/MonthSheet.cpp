/*
 * Builds the sheet of one month from the logged days and the calendar and prints it as CSV. read()
 * gathers the rules, which must cover all years the balance runs through, and compute() takes them
 * with the logs. compute() first collects the logged days by date, then asks FlexBalance for the
 * balance at the month's start and end, and last walks the calendar days to make the rows and
 * sums. Times and remarks come from the logs, but whether a day counts is decided by the balance
 * result alone. totals(), cells() and csvText() only format what compute() has filled in.
 */
#include "analysis/MonthSheet.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/DayTable.h"
#include "analysis/DayWork.h"
#include "analysis/LogReader.h"
#include "analysis/Windows1252.h"
#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/RuleSettings.h"
#include "core/SettingsStore.h"
#include "timelog/DayRecord.h"

#include <QIODevice>
#include <QMap>

namespace {

// The comparison in shortRest() is strict, so a rest of exactly 660 minutes is long enough.
constexpr int kMinRestMinutes = 11 * 60;

// The balance as it stood at the start of a day: a clock that stops there.
class DayStartClock : public Clock
{
public:
    explicit DayStartClock(const QDate& date) : m_date(date) {}
    QDateTime now() const override { return QDateTime(m_date, QTime(0, 0)); }

private:
    QDate m_date;
};

} // namespace

MonthSheet::Rules MonthSheet::read(const SettingsStore& settings, const QString& folder, int year,
                                   QStringList* warnings)
{
    Rules rules;
    rules.balance = FlexBalance::read(settings);
    // The calendar has to reach back as far as the carry does. With a start in 2024 and a sheet
    // for 2026 it is read from 2024. Without a start date it begins at least one year before the
    // sheet, or earlier when FlexBalance::firstYear() gives an earlier year.
    const int firstYear = rules.balance.from.isValid()
                              ? std::min(rules.balance.from.year(), year)
                              : std::min(year - 1, FlexBalance::firstYear(folder, {}, year));
    rules.balance.calendar = CalendarTarget::read(settings, folder, firstYear, year, warnings);
    rules.vacationDays = settings.read(SettingsKeys::VacationDays);
    return rules;
}

MonthSheet MonthSheet::compute(const QStringList& files, int year, int month, const Rules& rules,
                               const Clock& clock)
{
    // Each file becomes a record with a single source, so that the overload for merged records
    // does the work for both.
    QList<QList<SharedLogFolder::Source>> records;
    for (const QString& file : files)
        records.append({SharedLogFolder::sourceOf(file)});
    return compute(records, year, month, rules, clock);
}

MonthSheet MonthSheet::compute(const QList<QList<SharedLogFolder::Source>>& records, int year, int month,
                               const Rules& rules, const Clock& clock)
{
    MonthSheet sheet;
    sheet.year = year;
    sheet.month = month;
    sheet.vacationDays = rules.vacationDays;
    const QDate first(year, month, 1);
    const QDate today = clock.today();
    // Without a calendar in the rules an empty one stands in, so the walk below never reads an
    // unset optional.
    const CalendarTarget calendar = rules.balance.calendar.value_or(CalendarTarget());

    // Both maps keep the first value met for a date: when two records hold the same day, the
    // earlier record in the list wins.
    QMap<QDate, DayRecord> logged;
    QMap<QDate, QPair<QString, QString>> faultyTimes;
    for (const QList<SharedLogFolder::Source>& record : records) {
        if (record.isEmpty())
            continue;
        // The first source's path stands for the whole record in the messages.
        const QString file = record.first().path;
        DayTable table;
        const LoadResult loaded = LogReader(clock).LoadMerged(record, file, false, table);
        // A log without data is no problem to report, and one with only faulty days must go on,
        // because its faulty times are still needed for the rows. With any other status the record
        // is reported and adds no day.
        if (loaded.status != LoadResult::Status::Loaded && loaded.status != LoadResult::Status::NoData &&
            loaded.status != LoadResult::Status::AllFaulty) {
            sheet.problems.append(file + QStringLiteral(": ") +
                                  (loaded.message.isEmpty()
                                       ? QStringLiteral("Die Datei lässt sich nicht lesen.")
                                       : loaded.message));
            continue;
        }
        for (auto it = loaded.faultyTimes.constBegin(); it != loaded.faultyTimes.constEnd(); ++it) {
            if (!faultyTimes.contains(it.key()))
                faultyTimes.insert(it.key(), it.value());
        }
        for (int i = 0; i < table.count(); ++i) {
            const DayRecord& day = table.day(i);
            if (day.date.isValid() && !logged.contains(day.date))
                logged.insert(day.date, day);
        }
    }

    // The balance's own rule gives every figure: the carry in at the month's first day,
    // the carry out at its end (or today), and what each day of the month added.
    const FlexBalance::Result carry = FlexBalance::compute(records, rules.balance, DayStartClock(first));
    // The end is the earlier of the next month's first day and today, but never before this month.
    // For March, a today of 20 April stops at 1 April, a today of 10 March at 10 March. With a
    // today in February both runs stop at 1 March, so a month still to come carries out what it
    // carried in.
    const QDate next = first.addMonths(1);
    const FlexBalance::Result end =
        FlexBalance::compute(records, rules.balance, DayStartClock(std::max(first, std::min(next, today))));
    sheet.carriedIn = carry.minutes;
    sheet.carriedOut = end.minutes;

    for (QDate date = first; date.month() == month; date = date.addDays(1)) {
        const CalendarTarget::Day target = calendar.day(date);
        Row row;
        row.date = date;
        row.targetMinutes = target.targetMinutes;
        if (!target.holiday.isEmpty())
            row.remarks.append(target.holiday);
        if (target.absence)
            row.remarks.append(target.absence->text());
        // A holiday replaces both remarks. An absence replaces only "frei", so an absence on a
        // Saturday is listed together with "Wochenende".
        if (date.dayOfWeek() >= 6 && target.holiday.isEmpty())
            row.remarks.append(QStringLiteral("Wochenende"));
        else if (target.dayOff && target.holiday.isEmpty() && !target.absence)
            row.remarks.append(QStringLiteral("frei"));
        // A day missing from the result keeps an empty balance cell and stays out of the month's
        // sums, although its row still shows its target.
        const auto added = end.days.constFind(date);
        const bool counted = added != end.days.constEnd();
        if (counted) {
            row.balance = *added;
            sheet.targetMinutes += target.targetMinutes;
            sheet.balanceMinutes += *added;
        }
        const auto found = logged.constFind(date);
        const auto faulty = faultyTimes.constFind(date);
        // A faulty entry matters only when no record gave a usable day for the date; otherwise the
        // logged day is shown.
        if (found == logged.constEnd() && faulty != faultyTimes.constEnd()) {
            // Neither work nor target: named in the totals instead.
            row.begin = faulty->first;
            row.end = faulty->second;
            row.remarks.append(QStringLiteral("fehlerhafter Eintrag"));
            // Only days the balance itself left out as faulty are counted, so that the line in
            // totals() agrees with the carried figures.
            if (end.faultyDates.contains(date))
                ++sheet.faultyDays;
        } else if (found == logged.constEnd()) {
            // Days the balance has not counted, such as those still to come, get no remark for a
            // missing entry.
            if (counted && target.expectsWork())
                row.remarks.append(QStringLiteral("nicht erfasst"));
        } else {
            const DayRecord& day = *found;
            // The same break rules as in the balance, so that the worked time in the row fits the
            // balance beside it.
            const DayWork work = DayWork::of(day, {rules.balance.pauseMinutes, rules.balance.legalBreak});
            row.begin = day.begin.text();
            row.end = day.end.text();
            if (!work.isValid()) {
                row.remarks.append(QStringLiteral("fehlerhafter Eintrag"));
                if (end.faultyDates.contains(date))
                    ++sheet.faultyDays;
            } else {
                // The break shown is what was really deducted: 525 minutes of presence with 480
                // net give 45 minutes.
                row.pause = GermanCalendar::formatMinutes(work.presenceMinutes - work.netMinutes);
                row.worked = GermanCalendar::formatMinutes(work.netMinutes);
                // Added under the same condition as target and balance, so the three monthly sums
                // cover the same days. The row shows its work in any case.
                if (counted)
                    sheet.workedMinutes += work.netMinutes;
                if (work.isLongDay())
                    row.remarks.append(QStringLiteral("mehr als 10 Std."));
            }
            // The map holds every day read, not just this month's, so the 1st is compared with the
            // last day of the month before when that day is in the records.
            const auto previous = logged.constFind(date.addDays(-1));
            if (previous != logged.constEnd() && shortRest(*previous, day))
                row.remarks.append(QStringLiteral("Ruhezeit unter 11 Std."));
            if (date.dayOfWeek() == 7)
                row.remarks.append(QStringLiteral("Sonntagsarbeit"));
            // The law's Sunday and holiday rule covers statutory holidays, not company days.
            if (target.statutory)
                row.remarks.append(QStringLiteral("Feiertagsarbeit"));
        }
        sheet.rows.append(row);
    }
    // Vacation is counted from January to the end of the sheet's month, whether or not the days
    // have passed. Days without planned work and holidays use up none. Half days are the unit:
    // three whole days and one half day give 7.
    for (auto it = calendar.absences().constBegin(); it != calendar.absences().constEnd(); ++it) {
        if (it.key().year() == year && it.key().month() <= month && it->kind == DayAbsence::Kind::Urlaub &&
            calendar.day(it.key()).planMinutes > 0 && calendar.day(it.key()).holiday.isEmpty())
            sheet.vacationHalfDays += it->half ? 1 : 2;
    }
    sheet.problems += end.failedFiles;
    return sheet;
}

bool MonthSheet::shortRest(const DayRecord& previous, const DayRecord& day)
{
    const int begin = day.begin.minutesOfDay();
    int end = previous.end.minutesOfDay();
    // Without a begin today or an end yesterday there is no rest to measure, so nothing is
    // remarked.
    if (begin < 0 || end < 0)
        return false;
    // The documented close at 23:59 and reopening at 00:00 is one shift over midnight.
    if (end == 24 * 60 - 1 && begin == 0)
        return false;
    // An end before the begin came after midnight, on this day.
    const int previousBegin = previous.begin.minutesOfDay();
    // A shift from 18:00 to 02:00 has its end moved from 120 to 1560 minutes, counted from the
    // previous day's midnight. Without a known begin the end is taken as it stands.
    if (previousBegin >= 0 && end < previousBegin)
        end += 24 * 60;
    // Minutes left of the previous day plus those before today's begin. An end at 22:00 and a
    // begin at 08:00 give 1440 - 1320 + 480 = 600, which is too short. For the shift that ended at
    // 02:00, a begin at 12:00 gives 1440 - 1560 + 720 = 600 as well.
    return 24 * 60 - end + begin < kMinRestMinutes;
}

QString MonthSheet::title() const
{
    return GermanCalendar::monthName(month) + u' ' + QString::number(year);
}

QList<QPair<QString, QString>> MonthSheet::totals() const
{
    QList<QPair<QString, QString>> lines = {
        {QStringLiteral("Soll des Monats"), GermanCalendar::formatMinutes(targetMinutes)},
        {QStringLiteral("Ist des Monats"), GermanCalendar::formatMinutes(workedMinutes)},
        {QStringLiteral("Saldo des Monats"), FlexBalance::text(balanceMinutes)},
        {QStringLiteral("Übertrag aus dem Vormonat"), FlexBalance::text(carriedIn)},
        {QStringLiteral("Übertrag in den Folgemonat"), FlexBalance::text(carriedOut)},
        {QStringLiteral("Urlaub genommen %1").arg(year),
         CalendarTarget::daysText(vacationHalfDays) + QStringLiteral(" Tage")},
    };
    // An allowance of 0 means none is set, so no remainder is shown. The allowance is doubled to
    // match the half days: 30 days less 7 half days leave 53 half days. The result goes below zero
    // when more was taken than allowed.
    if (vacationDays > 0)
        lines.append(
            {QStringLiteral("Urlaub übrig %1").arg(year),
             CalendarTarget::daysText(vacationDays * 2 - vacationHalfDays) + QStringLiteral(" Tage")});
    if (faultyDays == 1)
        lines.append(
            {QStringLiteral("Fehlerhafte Einträge"), QStringLiteral("1 fehlerhafter Tag nicht gezählt")});
    else if (faultyDays > 1)
        lines.append({QStringLiteral("Fehlerhafte Einträge"),
                      QStringLiteral("%1 fehlerhafte Tage nicht gezählt").arg(faultyDays)});
    return lines;
}

// The order must match the column captions in csvText(), and the remarks must stay last, because
// csvText() cleans the last cell.
QStringList MonthSheet::Row::cells(const QString& remarkSeparator) const
{
    return {GermanCalendar::weekdayShort(date.dayOfWeek()),
            GermanCalendar::formatDate(date),
            begin,
            end,
            pause,
            worked,
            GermanCalendar::formatMinutes(targetMinutes),
            balance ? FlexBalance::text(*balance) : QString(),
            remarks.join(remarkSeparator)};
}

// Puts together the title line, the table, the totals and the signature lines. The result is still
// Unicode text; writeCsv() turns it into the code page.
QString MonthSheet::csvText(QChar separator, const QDateTime& now) const
{
    const QString crlf = QStringLiteral("\r\n");
    const QString sep(separator);
    // A remark or a holiday's name never splits a field.
    const auto field = [&](QString text) { return text.replace(separator, u' '); };
    QString out = QStringLiteral("Kalotrix Monatsübersicht ") + title() + QStringLiteral(" (") +
                  GermanCalendar::formatDate(now.date()) + u' ' + GermanCalendar::formatTime(now.time()) +
                  u')' + crlf;
    out += u' ' + crlf;
    out += QStringList{QStringLiteral("Wochentag"), QStringLiteral("Datum"), QStringLiteral("Beginn"),
                       QStringLiteral("Ende"),      QStringLiteral("Pause"), QStringLiteral("Ist"),
                       QStringLiteral("Soll"),      QStringLiteral("Saldo"), QStringLiteral("Bemerkung")}
               .join(sep) +
           crlf;
    for (const Row& row : rows) {
        // The remarks are joined by a slash, not by the separator, so that several of them still
        // fill one column.
        QStringList cells = row.cells(QStringLiteral(" / "));
        cells.last() = field(cells.last());
        out += cells.join(sep) + crlf;
    }
    out += crlf;
    // "5,5 Tage" stays one cell when the separator is a comma.
    const auto quoted = [&](const QString& text) {
        // Only a text that contains the separator is quoted, and quotes inside it are doubled.
        // With a comma, 3,5 Tage is written in quotes; with a semicolon it stays as it is.
        return text.contains(separator) ? u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"'
                                        : text;
    };
    for (const auto& line : totals())
        out += quoted(line.first) + sep + quoted(line.second) + crlf;
    out += crlf;
    out += QStringLiteral("Mitarbeiter") + sep + QStringLiteral("Datum") + sep +
           QStringLiteral("Unterschrift") + crlf;
    out += QStringLiteral("Vorgesetzter") + sep + QStringLiteral("Datum") + sep +
           QStringLiteral("Unterschrift") + crlf;
    return out;
}

// The device must already be open for writing, and not in Qt's text mode, which on Windows would
// add a second CR to the line ends the text already has.
Outcome MonthSheet::writeCsv(QIODevice& device, QChar separator, const QDateTime& now) const
{
    const QByteArray bytes = Windows1252::encode(csvText(separator, now));
    // A short write counts as a failure too, not just the -1 of an error. The comparison uses the
    // encoded bytes, not the characters of the text.
    if (device.write(bytes) != bytes.size())
        return Outcome::failed(
            AnalysisTexts::commandError(QStringLiteral("Die CSV-Datei konnte nicht geschrieben werden")));
    return Outcome::done();
}

/*
 * Computes the running flextime balance over one or more yearly logs. read() gathers the rules
 * from the settings; compute() begins with the start balance, loads each record into a table and
 * adds net minutes less target for the valid days from the start date up to yesterday. Faulty days
 * are settled only once all records are through, and with a calendar the days without an entry are
 * then charged with their target. clockLine() ties these steps together into one line of text and
 * returns an empty one when flextime is switched off.
 */
#include "analysis/FlexBalance.h"

#include "analysis/DayTable.h"
#include "analysis/DayWork.h"
#include "analysis/LogReader.h"
#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/PlanHistory.h"
#include "core/RuleSettings.h"
#include "core/SettingsStore.h"
#include "timelog/DayRecord.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QSet>

FlexBalance::Rules FlexBalance::read(const SettingsStore& settings)
{
    Rules r;
    r.plan = PlanHistory::read(settings);
    r.pauseMinutes = settings.read(SettingsKeys::Pause);
    r.legalBreak = RuleSettings::isOn(settings, SettingsKeys::LegalBreak);
    r.from = RuleSettings::startDate(settings);
    r.startMinutes = RuleSettings::startBalance(settings);
    return r;
}

qint64 FlexBalance::dayMinutes(const DayRecord& day, const Rules& rules)
{
    // An unreadable working time would come out here as net 0 and cost the whole target, so
    // compute() sorts such days out before the call.
    const int net = DayWork::of(day, {rules.pauseMinutes, rules.legalBreak}).netMinutes;
    const int target = rules.calendar ? rules.calendar->targetMinutes(day.date)
                                      : rules.plan.targetMinutes(day.date, rules.pauseMinutes);
    return net - target;
}

FlexBalance::Rules FlexBalance::read(const SettingsStore& settings, const QString& dataDir,
                                     const QDate& today)
{
    Rules r = read(settings);
    if (RuleSettings::isOn(settings, SettingsKeys::CalendarBalance)) {
        // Without a start date the absence files of the previous and the current year are read; a
        // start date in the future is cut to the current year so that the range is never reversed.
        const int first = r.from.isValid() ? std::min(r.from.year(), today.year()) : today.year() - 1;
        r.calendar = CalendarTarget::read(settings, dataDir, first, today.year());
    }
    return r;
}

QString FlexBalance::unrecordedText(const QList<QDate>& days)
{
    if (days.isEmpty())
        return {};
    QStringList dates;
    for (const QDate& d : days)
        dates.append(GermanCalendar::formatDate(d));
    return QStringLiteral("nicht erfasst: ") + dates.join(QStringLiteral(", "));
}

FlexBalance::Result FlexBalance::compute(const QStringList& files, const Rules& rules, const Clock& clock)
{
    QList<QList<SharedLogFolder::Source>> records;
    for (const QString& file : files)
        records.append({SharedLogFolder::sourceOf(file)});
    return compute(records, rules, clock);
}

FlexBalance::Result FlexBalance::compute(const QList<QList<SharedLogFolder::Source>>& records,
                                         const Rules& rules, const Clock& clock)
{
    Result result;
    result.minutes = rules.startMinutes;
    const QDate today = clock.today();
    // The start date itself counts; today does not, since its entry is not finished yet.
    const auto counts = [&](const QDate& date) {
        return date.isValid() && date < today && (!rules.from.isValid() || date >= rules.from);
    };
    // A day found in two files counts once; it is faulty only when no file holds a valid entry
    // for it, and each faulty day is named once.
    QSet<QDate> counted;
    QList<QPair<QDate, QString>> faulty; // in the order found; an invalid date: a name without one
    // Entries with a date are matched by date, so two spellings of one day are named once; without
    // a date only the text can tell them apart.
    const auto noteFaulty = [&](const QDate& date, const QString& name) {
        for (const auto& f : faulty) {
            if (date.isValid() ? f.first == date : f.second == name)
                return;
        }
        faulty.append({date, name});
    };
    for (const QList<SharedLogFolder::Source>& record : records) {
        if (record.isEmpty())
            continue;
        const QString file = record.first().path;
        DayTable table;
        const LoadResult loaded = LogReader(clock).LoadMerged(record, file, false, table);
        // A file that cannot be loaded is reported and passed over, so the balance still covers
        // the others.
        if (loaded.status == LoadResult::Status::NotFound ||
            loaded.status == LoadResult::Status::Unreadable || loaded.status == LoadResult::Status::Failed) {
            const QString reason = loaded.status == LoadResult::Status::Failed
                                       ? loaded.message
                                       : QStringLiteral("Die Datei lässt sich nicht lesen.");
            result.failedFiles.append(file + QStringLiteral(": ") + reason);
            continue;
        }
        for (const QString& name : loaded.faultyList.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            QDate date = GermanCalendar::parseDate(name);
            if (!date.isValid())
                date = GermanCalendar::parseShortDate(name);
            // A section without a readable date may belong to any day: it is named in any case.
            if (!date.isValid() || counts(date))
                noteFaulty(date, name);
        }
        for (int i = 0; i < table.count(); ++i) {
            const DayRecord& day = table.day(i);
            // The first record with a valid entry for a day wins; a later one is ignored, not
            // added.
            if (!counts(day.date) || counted.contains(day.date))
                continue;
            // Such a day is not entered in `counted`, so a valid entry in a later file can still
            // count it.
            if (day.worked.minutesOfDay() < 0) {
                noteFaulty(day.date, GermanCalendar::formatDate(day.date));
                continue;
            }
            counted.insert(day.date);
            const qint64 added = dayMinutes(day, rules);
            result.minutes += added;
            result.days.insert(day.date, added);
            ++result.countedDays;
        }
    }
    // Only now is it known whether a day noted as faulty turned up valid in another file; if so,
    // it is dropped here.
    for (const auto& f : faulty) {
        if (!f.first.isValid() || !counted.contains(f.first))
            result.faultyDays.append(f.second);
        if (f.first.isValid() && !counted.contains(f.first))
            result.faultyDates.insert(f.first);
    }
    result.start = rules.from;
    if (rules.calendar) {
        // Without a start date the charge begins at the earliest counted day; with no such day
        // either, `first` stays invalid and the loop below does not run.
        QDate first = rules.from;
        for (const QDate& d : counted) {
            if (!first.isValid() || d < first)
                first = d;
        }
        result.start = first;
        for (QDate d = first; d.isValid() && d < today; d = d.addDays(1)) {
            // A faulty day counts neither work nor target, here as on the monthly sheet.
            if (counted.contains(d) || result.faultyDates.contains(d))
                continue;
            // Counted days were skipped because dayMinutes() has already taken off their target. A
            // missing working day of 480 minutes lowers the balance by 480; a Gleittag does the
            // same but is not listed as unrecorded, as it is an absence.
            const CalendarTarget::Day day = rules.calendar->day(d);
            result.minutes -= day.targetMinutes;
            result.days.insert(d, -qint64(day.targetMinutes));
            if (day.expectsWork())
                result.unrecorded.append(d);
        }
    }
    return result;
}

QStringList FlexBalance::yearFiles(const QString& dataDir, const QDate& from, const QDate& today)
{
    QStringList files;
    // Without a start date only the current year's file is used.
    const int first = from.isValid() ? std::min(from.year(), today.year()) : today.year();
    for (int year = first; year <= today.year(); ++year) {
        const QString path = QDir(dataDir).filePath(DayRecord::fileName(year));
        if (QFileInfo(path).isFile())
            files.append(path);
    }
    return files;
}

int FlexBalance::firstYear(const QString& dataDir, const QDate& from, int year)
{
    if (from.isValid())
        return std::min(from.year(), year);
    int first = year;
    // Cuts the four year digits off the name to search for any year. The pattern also matches
    // kalotrix.test, which toInt() then rejects.
    const QString prefix = DayRecord::fileName(year).chopped(4);
    for (const QString& name : QDir(dataDir).entryList({prefix + QStringLiteral("????")}, QDir::Files)) {
        bool ok = false;
        const int y = name.mid(prefix.size()).toInt(&ok);
        if (ok && y >= 1583 && y < first)
            first = y;
    }
    return first;
}

QString FlexBalance::clockLine(const SettingsStore& settings, const Clock& clock, const QString& dataDir)
{
    if (!RuleSettings::isOn(settings, SettingsKeys::FlexTime))
        return {};
    const Rules rules = read(settings, dataDir, clock.today());
    const SharedLogFolder shared = SharedLogFolder::fromSettings(settings, dataDir);
    const Result result = shared.isOn()
                              ? compute(shared.yearRecords(rules.from, clock.today()), rules, clock)
                              : compute(yearFiles(dataDir, rules.from, clock.today()), rules, clock);
    QString line = QStringLiteral("Gleitzeit: ") + text(result.minutes);
    const qsizetype left = result.faultyDays.size() + result.failedFiles.size();
    if (left == 1)
        line += QStringLiteral(" (ohne 1 fehlerhaften Tag)");
    else if (left > 1)
        line += QStringLiteral(" (ohne %1 fehlerhafte Tage)").arg(left);
    if (result.unrecorded.size() == 1)
        line += QStringLiteral(" (1 Tag nicht erfasst)");
    else if (result.unrecorded.size() > 1)
        line += QStringLiteral(" (%1 Tage nicht erfasst)").arg(result.unrecorded.size());
    return line;
}

QString FlexBalance::text(qint64 minutes)
{
    // The sign is set apart because the division loses it below one hour: -35 gives 0 hours and 35
    // minutes, written as "-00:35"; zero gets a plus.
    const qint64 magnitude = minutes < 0 ? -minutes : minutes;
    return (minutes < 0 ? u'-' : u'+') + GermanCalendar::twoDigits(magnitude / 60) + u':' +
           GermanCalendar::twoDigits(magnitude % 60);
}

bool FlexBalance::parse(const QString& text, qint64* minutes)
{
    return RuleSettings::parseBalance(text, minutes);
}

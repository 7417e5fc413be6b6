/*
 * Recomputes each day's working time from its begin and end, lists the days whose logged time
 * differs, and builds the complete corrected log. run() does this for one table; runEach() repeats
 * it for the single files behind a merged one, so that eachErrorText() can name the computer of
 * each error. save() then replaces the file under a lock with the text run() produced.
 */
#include "analysis/WorkTimeCheck.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/DayLine.h"
#include "analysis/DayTable.h"
#include "analysis/LogReader.h"
#include "core/GermanCalendar.h"
#include "timelog/IniDocument.h"
#include "timelog/IniFile.h"
#include "timelog/SharedLogFolder.h"

namespace {

// Writes the kept sections that belong before `row`, unchanged. `next` is carried from call to
// call, so rows must be asked for in ascending order, and the loop relies on the sections being
// sorted by their row. A section is written once, as the cursor never goes back.
void appendKept(const DayTable& table, int row, qsizetype* next, QByteArray& log)
{
    const auto& kept = table.keptSections();
    while (*next < kept.size() && kept.at(*next).beforeRow <= row) {
        log += kept.at(*next).text;
        log += "\r\n\r\n";
        ++*next;
    }
}

} // namespace

Outcome WorkTimeCheck::run(const DayTable& table, Result& out, AnalysisProgress& progress)
{
    // Filled locally and copied to `out` at the very end, so an abort or a failure leaves the
    // caller's result as it was.
    Result r;
    // Kept, so that text an editor saved as UTF-8 stays readable as such.
    if (table.hasByteOrderMark())
        r.CorrectedLog = IniDocument::ByteOrderMark.toByteArray();
    QStringList errors;
    qsizetype nextKept = 0;
    const int n = table.count();
    progress.begin({}, n);
    for (int j = 0; j < n; ++j) {
        if (progress.aborted())
            return Outcome::aborted();
        const DayRecord& day = table.day(j);
        const QString dateText = DayLine::dateText(day.date);
        const int begin = day.begin.minutesOfDay();
        // A begin or end that is no time of day stops the whole check, unlike an end before the
        // begin, which is only listed as an error.
        if (begin < 0)
            return Outcome::failed(AnalysisTexts::commandError(
                AnalysisTexts::notATimeOfDay(QStringLiteral("Der Beginn"), day.begin.text(), dateText)));
        const int end = day.end.minutesOfDay();
        if (end < 0)
            return Outcome::failed(AnalysisTexts::commandError(
                AnalysisTexts::notATimeOfDay(QStringLiteral("Das Ende"), day.end.text(), dateText)));

        DayRecord plain = day; // the error names the day as without recorded breaks
        plain.breakText = QString();
        QString stripped = DayLine::text(plain);
        stripped.remove(u'*');
        DayRecord corrected = day;
        // A merged day's gap between the computers' spans was never work.
        const int minutes = end - begin - day.gapMinutes;
        if (minutes < 0) {
            // No working time can be computed: shown as an error, the logged time stays.
            errors.append(stripped + QStringLiteral("[Ende vor Beginn]"));
        } else {
            // From 08:00 to 16:30 with a gap of 30 minutes: 990 - 480 - 30 = 480, so 08:00. A
            // logged 08:30 is then listed with [08:00] behind it, and the corrected log gets the
            // new time.
            corrected.worked = HourMinute::fromMinutes(minutes);
            if (corrected.worked != day.worked)
                errors.append(stripped + u'[' + corrected.worked.text() + u']');
        }

        // Must come before the day's own section, so that kept text stays in its place between the
        // days.
        appendKept(table, j, &nextKept, r.CorrectedLog);
        const QString section = corrected.sectionText() + QStringLiteral("\r\n\r\n");
        r.CorrectedLog += section.toLatin1();
        progress.setValue(j + 1);
    }
    progress.setValue(0);
    // Row n lies behind the last day, so this call writes the sections that follow all days.
    appendKept(table, n, &nextKept, r.CorrectedLog);
    if (!table.TodaySection().isEmpty())
        r.CorrectedLog += table.TodaySection().toLatin1() + "\r\n\r\n";
    // Removes the blank line after the last section; fileContent() puts back the single line end
    // the file closes with.
    r.CorrectedLog.chop(4);
    r.errorCount = int(errors.size());
    r.errorText = errors.join(QStringLiteral("\r\n"));
    out = r;
    return Outcome::done();
}

QList<WorkTimeCheck::FileCheck> WorkTimeCheck::runEach(const QList<SharedLogFolder::Source>& sources,
                                                       const Clock& clock)
{
    QList<FileCheck> checks;
    // With a single source the merged check already covers that file, so the list stays empty and
    // eachErrorText() falls back to the merged text.
    if (sources.size() <= 1)
        return checks;
    for (const SharedLogFolder::Source& s : sources) {
        DayTable alone;
        FileCheck check{s, {}};
        // The order matters: the error count is valid only once the file has loaded and run() has
        // finished. Files that fail either step, or have no errors, are left out without a
        // message.
        if (!LogReader(clock).LoadData(s.path, false, alone).loaded() || !run(alone, check.result).isDone() ||
            check.result.errorCount == 0)
            continue;
        checks.append(check);
    }
    return checks;
}

QString WorkTimeCheck::eachErrorText(const Result& merged, const QList<FileCheck>& checks)
{
    if (checks.isEmpty())
        return merged.errorText;
    QStringList lines;
    for (const FileCheck& c : checks) {
        // One result holds several errors joined by CR LF; they are split again so that every line
        // gets its computer's name in front.
        for (const QString& l : c.result.errorText.split(QStringLiteral("\r\n")))
            lines.append(QStringLiteral("(%1) ").arg(c.source.computer) + l);
    }
    return lines.join(QStringLiteral("\r\n"));
}

QByteArray WorkTimeCheck::fileContent(const QByteArray& CorrectedLog)
{
    return CorrectedLog + "\r\n";
}

Outcome WorkTimeCheck::save(const QString& path, const QByteArray& CorrectedLog)
{
    return save(path, CorrectedLog, SharedLogFolder());
}

Outcome WorkTimeCheck::save(const QString& path, const QByteArray& CorrectedLog,
                            const SharedLogFolder& shared)
{
    const QString failed =
        QStringLiteral("Die Datei '") + path + QStringLiteral("' konnte nicht gespeichert werden");
    const std::optional<IniFile::Places> places = shared.placesFor(path);
    // Both ways write the same content; the places are passed along only when the shared folder
    // has some for this path.
    const IniFile::Update written = places ? IniFile::replaceLocked(path, fileContent(CorrectedLog), *places)
                                           : IniFile::replaceLocked(path, fileContent(CorrectedLog));
    // An unchanged file is as good as a written one. A locked file gets its own reason in the
    // message, and any other failure leaves the switch for the general text.
    switch (written) {
    case IniFile::Update::Written:
    case IniFile::Update::Unchanged:
        return Outcome::done();
    case IniFile::Update::Locked:
        return Outcome::failed(
            AnalysisTexts::commandError(failed + QStringLiteral(", weil sie gesperrt ist")));
    case IniFile::Update::Failed:
        break;
    }
    return Outcome::failed(AnalysisTexts::commandError(failed));
}

/*
 * Turns a yearly log into a day table plus a LoadResult that carries status, counts, flags and the
 * message to show. LoadData reads one file and LoadMerged joins several into one byte buffer; both
 * end in read(), which does the parsing. There LogText indexes the text, and a scan over its
 * closing brackets takes the date from each header, looks up that section's values and files the
 * day as valid, faulty or today's. Sections that are not rebuilt as days are kept as raw text, so
 * that a repair can write them back. Days gather in a local table, which replaces the caller's at
 * the very end.
 */
#include "analysis/LogReader.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/LogText.h"
#include "analysis/Windows1252.h"
#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/SettingsStore.h"
#include "timelog/DayRecord.h"
#include "timelog/LogFileBytes.h"
#include "timelog/LogKeys.h"
#include "timelog/LogMerge.h"

#include <limits>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Accepts ASCII digits alone, unlike QChar::isDigit(), which takes digits of other scripts too;
// the NoBreak value is computed by subtracting u'0' and relies on this.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Returns -1 for any non-digit, a sign or blank included, so a negative result can serve as the
// error mark. The callers pass at most four digits, which cannot overflow an int.
int number(const char* digits, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return -1;
        v = v * 10 + (digits[i] - '0');
    }
    return v;
}

// dd.mm.yy (years of 2000) or dd.mm.yyyy, strictly; invalid for anything else.
QDate parseDate(const char* t, qsizetype size)
{
    // The size is tested first because the separators are read at fixed places; with fewer than
    // six bytes t[5] would lie outside the text.
    if ((size != 8 && size != 10) || t[2] != '.' || t[5] != '.')
        return {};
    const int day = number(t, 2);
    const int month = number(t + 3, 2);
    const int year = number(t + 6, int(size) - 6);
    if (day < 0 || month < 0 || year < 0)
        return {};
    // QDate checks the calendar itself: 31.02.26 passes the digit tests and still comes back
    // invalid.
    return QDate(size == 8 ? 2000 + year : year, month, day);
}

// A name an editor saved as UTF-8 reads as such; anything else is in the
// code page the log was written in.
QString sectionName(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end of the name count as an error instead of being
    // held back for a further call, so such a name also falls back to Windows-1252.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? Windows1252::decode(bytes) : text;
}

QString valueError(const QString& key, const QString& value, const QString& section, const QString& problem)
{
    if (value.isEmpty())
        return QStringLiteral("Der Wert %1 im Abschnitt [%2] %3").arg(key, section, problem);
    // The multi-argument arg() fills all places in one pass, so a "%1" inside a value from the
    // file is not taken for a placeholder.
    return QStringLiteral("Der Wert %1=%2 im Abschnitt [%3] %4")
        .arg(key, LogFileBytes::printable(value, 80), section, problem);
}

} // namespace

LoadResult LogReader::LoadData(const QString& path, bool alternativeMethod, DayTable& table,
                               AnalysisProgress& progress) const
{
    LoadResult r;
    r.AlternativeMethod = alternativeMethod;
    r.checkEnabled = !alternativeMethod;
    r.caption = AnalysisTexts::windowCaption(path);
    // The fields set above serve the failure cases; after a successful read, read() builds a
    // result of its own.
    const LogFileBytes::Result file = LogFileBytes::read(path);
    switch (file.status) {
    case LogFileBytes::Status::Read:
        return read(file.bytes, path, alternativeMethod, table, progress);
    case LogFileBytes::Status::NotFound:
        r.status = LoadResult::Status::NotFound;
        r.message = AnalysisTexts::fileNotFoundQuestion(path);
        return r;
    case LogFileBytes::Status::TooLarge:
        r.status = LoadResult::Status::Unreadable;
        r.message = LogFileBytes::tooLargeText(path, file.size);
        return r;
    case LogFileBytes::Status::Unreadable:
        break;
    }
    r.status = LoadResult::Status::Unreadable;
    r.message = AnalysisTexts::fileUnreadable(path);
    return r;
}

LoadResult LogReader::LoadMerged(const QList<SharedLogFolder::Source>& sources, const QString& path,
                                 bool alternativeMethod, DayTable& table, AnalysisProgress& progress) const
{
    QStringList copies;
    for (const SharedLogFolder::Source& s : sources) {
        if (s.conflictCopy)
            copies.append(QFileInfo(s.path).fileName());
    }
    // With one source its own path is read and named in the messages; `path` is used just when the
    // list is empty. The copies are set afterwards because LoadData knows nothing of them.
    if (sources.size() <= 1) {
        LoadResult r =
            LoadData(sources.isEmpty() ? path : sources.first().path, alternativeMethod, table, progress);
        r.conflictCopies = copies;
        return r;
    }
    QList<LogMerge::Source> merged;
    QStringList skipped;
    for (const SharedLogFolder::Source& s : sources) {
        const LogFileBytes::Result file = LogFileBytes::read(s.path);
        // Far too large for a log: named, and the other computers' records still read.
        if (file.status == LogFileBytes::Status::TooLarge) {
            skipped.append(LogFileBytes::tooLargeText(s.path, file.size));
            continue;
        }
        // Unlike a file that is too large, one that is missing or unreadable ends the call before
        // anything is merged, and the caller's table stays as it was.
        if (file.status != LogFileBytes::Status::Read) {
            LoadResult r;
            r.AlternativeMethod = alternativeMethod;
            r.checkEnabled = !alternativeMethod;
            r.caption = AnalysisTexts::windowCaption(path);
            const bool missing = file.status == LogFileBytes::Status::NotFound;
            r.status = missing ? LoadResult::Status::NotFound : LoadResult::Status::Unreadable;
            r.message = missing ? AnalysisTexts::fileNotFoundQuestion(s.path)
                        : file.status == LogFileBytes::Status::TooLarge
                            ? LogFileBytes::tooLargeText(s.path, file.size)
                            : AnalysisTexts::fileUnreadable(s.path);
            return r;
        }
        merged.append({s.computer, file.bytes});
    }
    LoadResult r = read(LogMerge::merge(merged).bytes, path, alternativeMethod, table, progress);
    r.conflictCopies = copies;
    if (r.faultyCount > 0) {
        // A faulty day carries its computer: name the files that hold them, not the one asked for.
        QStringList holders;
        for (const SharedLogFolder::Source& s : sources) {
            // Entries of the list end in CR LF, so the pattern matches a computer's name only at
            // the end of an entry. Both brackets belong to it: "PC1" must not match an entry of
            // "PC10".
            if (r.faultyList.contains(QStringLiteral(" (") + s.computer + QStringLiteral(")\r\n")) &&
                !holders.contains(s.path))
                holders.append(s.path);
        }
        // Without a match the message from read() stands, which names `path`.
        if (!holders.isEmpty()) {
            const QString files = holders.join(QStringLiteral(", "));
            r.message = r.status == LoadResult::Status::AllFaulty
                            ? AnalysisTexts::allDaysFaultyWarning(r.faultyCount, files, r.faultyList)
                            : AnalysisTexts::faultyDaysWarning(r.faultyCount, files, r.faultyList);
        }
    }
    // The skipped files come first, set off by a blank line from what read() had to say. The
    // status is not changed by them, so even a Loaded result can carry this text.
    if (!skipped.isEmpty())
        r.message = skipped.join(QStringLiteral("\r\n")) +
                    (r.message.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + r.message);
    return r;
}

LoadResult LogReader::read(const QByteArray& bytes, const QString& path, bool alternativeMethod,
                           DayTable& table, AnalysisProgress& progress) const
{
    static const QString kNoBreak = LogKeys::NoBreak;
    static const QString kTimeCount = LogKeys::TimeCount;

    LoadResult r;
    r.AlternativeMethod = alternativeMethod;
    r.checkEnabled = !alternativeMethod;
    r.caption = AnalysisTexts::windowCaption(path);
    // Returns a copy of `r` as filled so far, so counts and list of the days already read stay in
    // a Failed result.
    auto fail = [&r](const QString& description) {
        r.status = LoadResult::Status::Failed;
        r.message = AnalysisTexts::readError(description);
        return r;
    };
    auto aborted = [&r] {
        r.status = LoadResult::Status::Aborted;
        return r;
    };

    // Taken once, so that a pass running over midnight does not treat two dates as today.
    const QDate today = m_clock.today();
    progress.begin(QStringLiteral("Initialisiere..."), 0);
    LogText text(bytes);
    // An estimate for the progress range and the table's reservation: a '[' inside a value counts
    // as well. Lines with today's date are left out, as today's section does not advance the
    // progress.
    r.sectionCount = text.countLinesWith('[', GermanCalendar::formatDate(today).toLatin1());
    if (progress.aborted())
        return aborted();
    progress.begin(QStringLiteral("Lade Daten..."), r.sectionCount);
    // True only for a path ending in the current year, and not in ISO week 1, whose preceding week
    // belongs to the year before.
    r.lastWeekEnabled =
        AnalysisTexts::tail(path, 4) == QString::number(today.year()) && GermanCalendar::isoWeek(today) != 1;

    // Lower case: the scan compares without regard to case.
    static const QList<QByteArray> keys = {QByteArray(LogKeys::Beginn.latin1()).toLower(),
                                           QByteArray(LogKeys::Ende.latin1()).toLower(),
                                           QByteArray(LogKeys::TimeCount.latin1()).toLower(),
                                           QByteArray(LogKeys::Arbeitszeit.latin1()).toLower(),
                                           QByteArray(LogKeys::NoBreak.latin1()).toLower(),
                                           QByteArray(LogKeys::Abwesenheit.latin1()).toLower(),
                                           QByteArray(LogKeys::Pausenzeit.latin1()).toLower(),
                                           QByteArray(LogKeys::Luecke.latin1()).toLower()};
    const QByteArray& buffer = text.joined();
    DayTable days;
    days.reserve(r.sectionCount);
    days.setByteOrderMark(text.hasByteOrderMark());
    int progressValue = 0;
    int keepFrom = -1; // header line of a section that the table does not rebuild
    bool first = true;
    qsizetype pos = 0; // the text before `pos` has been scanned
    qsizetype next = 0;
    // `next` moves past every bracket, `pos` only past those that close a header. A bracket in a
    // value is thus skipped and still counts as text before the next header.
    for (qsizetype p = buffer.indexOf(']'); p >= 0; p = buffer.indexOf(']', next)) {
        next = p + 1;
        if (progress.aborted())
            return aborted();
        const int line = text.lineOf(p);
        // A bracket in a value would make a phantom day that a repair then duplicates.
        if (!text.closesHeader(line, p))
            continue;
        // Text above the first header belongs to no section; it is handed over before any day so
        // that it keeps its place at the top.
        if (first) {
            const QByteArray preamble = text.preamble();
            if (!preamble.isEmpty())
                days.keepSection(preamble);
            first = false;
        }
        // A section marked in an earlier round is stored now, before this header adds its own day,
        // so the table receives its parts in file order. It must also happen before `keepFrom` can
        // be set again below, or the earlier section would be lost.
        if (keepFrom >= 0) {
            const QByteArray kept = text.sectionText(keepFrom);
            if (!kept.isEmpty())
                days.keepSection(kept);
            keepFrom = -1;
        }
        const qsizetype before = p - pos;
        // Guards the pointer arithmetic below: eight bytes back from the bracket must neither
        // leave the buffer nor reach into the previous header. A header too short for this ends
        // the whole read.
        if (before < 8)
            return fail(QStringLiteral("Vor der Klammer ']' in Zeile %1 steht kein vollständiges Datum")
                            .arg(line + 1));

        // dd.mm.yy, else dd.mm.yyyy; the table shows both as dd.mm.yy.
        qsizetype dateLength = 8;
        // For "05.01.2026]" the last eight bytes are ".01.2026", which has no dot at index 2 and
        // is rejected; the second try with ten bytes then finds the date. If only nine bytes are
        // there, parseDate refuses the length.
        QDate date = parseDate(buffer.constData() + p - 8, 8);
        if (!date.isValid()) {
            dateLength = std::min<qsizetype>(before, 10);
            date = parseDate(buffer.constData() + p - dateLength, dateLength);
        }
        const QString dateText = QString::fromLatin1(buffer.constData() + p - dateLength, dateLength);
        pos = p + 1;
        if (!date.isValid()) {
            // No day's header: reported by its name and left in the file by a repair.
            const qsizetype open = buffer.lastIndexOf('[', p);
            // `pos` has already moved on, so p - before gives back its former value. An opening
            // bracket found before that point belongs to text already scanned; the name is then
            // just the bytes tried as a date.
            const qsizetype from = open >= p - before ? open + 1 : p - dateLength;
            const QString name = sectionName(QByteArrayView(buffer.constData() + from, p - from));
            progress.setValue(++progressValue);
            ++r.faultyCount;
            r.faultyList += LogFileBytes::printable(name.trimmed(), 80) + QStringLiteral("\r\n");
            keepFrom = line;
            continue;
        }

        // Rebuilt from the date: a section filed under another weekday is not found.
        const QString section =
            GermanCalendar::weekdayName(date.dayOfWeek()) + QStringLiteral(", ") + dateText;
        // The results stand in the order of `keys`: 0 Beginn, 1 Ende, 2 TimeCount, 3 Arbeitszeit,
        // 4 NoBreak, 5 Abwesenheit, 6 Pausenzeit, 7 Luecke. Null means that the key is absent, an
        // empty string that it has no value; the checks below depend on the difference.
        const QList<QString> values = text.values(section, keys);
        const QString begin = values.at(0).left(5);
        const QString end = values.at(1).left(5);

        // An absent key counts as 0, but one that is present with an empty or non-numeric value
        // ends the read with an error.
        const QString timeCountValue = values.at(2).isNull() ? QStringLiteral("0") : values.at(2);
        qint64 timeCount = 0;
        if (!SettingsStore::toNumber(timeCountValue, &timeCount))
            return fail(valueError(kTimeCount, timeCountValue, section,
                                   timeCountValue.isEmpty() ? QStringLiteral("ist leer")
                                                            : QStringLiteral("ist keine Zahl")));
        // Checked while still 64 bits wide, because the count is narrowed to qint16 further down:
        // 40000 would silently become -25536.
        if (timeCount < std::numeric_limits<qint16>::min() || timeCount > std::numeric_limits<qint16>::max())
            return fail(valueError(kTimeCount, timeCountValue, section,
                                   QStringLiteral("liegt außerhalb des Bereichs von -32768 bis 32767")));
        const QString timeCountText = QString::number(timeCount);

        QString workTime;
        // The normal method takes the working time stored in the section; the alternative one
        // ignores it and derives it from the count, read as minutes.
        if (!alternativeMethod)
            workTime = values.at(3).left(5);
        else if (timeCount >= 0) // a negative count has no working time: the day is faulty
            workTime = GermanCalendar::formatMinutes(timeCount);

        const QString noBreakValue = values.at(4).isNull() ? QStringLiteral("0") : values.at(4);
        if (noBreakValue.isEmpty())
            return fail(valueError(kNoBreak, noBreakValue, section, QStringLiteral("ist leer")));
        if (!isDigit(noBreakValue.at(0)))
            return fail(valueError(kNoBreak, noBreakValue, section, QStringLiteral("ist keine Zahl")));
        // Only the first character is evaluated. For a finished day 1 sets the flag and any other
        // digit clears it, while today's section gets the digit itself.
        const int noBreak = noBreakValue.at(0).unicode() - u'0';

        if (date != today) {
            progress.setValue(++progressValue);
            if (const auto day =
                    DayRecord::parse(date, begin, end, workTime, noBreak == 1, qint16(timeCount))) {
                DayRecord record = *day;
                record.absences = values.at(5);
                record.breakText = values.at(6);
                // A missing or unreadable gap counts as 0 minutes and does not make the day
                // faulty.
                const HourMinute gap = HourMinute::parse(values.at(7).trimmed());
                record.gapMinutes = gap.isValid() ? gap.minutesOfDay() : 0;
                r.months[date.month()] = true;
                r.weekdays[date.dayOfWeek()] = true;
                days.append(record, true);
                ++r.validCount;
            } else {
                ++r.faultyCount;
                r.faultyList += LogFileBytes::printable(dateText, 80) + QStringLiteral("\r\n");
                // Beginn and Ende are passed on as text, since at least one of the day's values
                // could not be parsed; the section itself is kept unchanged through `keepFrom`.
                r.faultyTimes.insert(date, {begin, end});
                keepFrom = line;
            }
        } else if (begin.size() >= 2 && isDigit(begin.at(0)) && isDigit(begin.at(1))) {
            // Two leading digits in Beginn are enough here, as the day may still be running; Ende
            // is not checked. Neither the counts nor the month and weekday flags are touched.
            days.setTodaySection(u'[' + section + u']' +
                                 DayRecord::sectionBody(begin, end, workTime, noBreak, timeCountText) +
                                 DayRecord::absenceLines(values.at(5), values.at(6)));
        } else {
            // Without a usable Beginn the section is kept as raw text instead. Rebuilding it as
            // well would put today into the table twice.
            days.setTodaySection({});
            keepFrom = line;
        }
    }
    // The last section has no header after it that would trigger the storing at the top of the
    // loop.
    if (keepFrom >= 0) {
        const QByteArray kept = text.sectionText(keepFrom);
        if (!kept.isEmpty())
            days.keepSection(kept);
    }

    // One valid day is enough for Loaded, with any faulty ones named in the message. Today counts
    // as neither, so a log holding nothing but today's section ends in NoData.
    if (r.validCount > 0) {
        r.status = LoadResult::Status::Loaded;
        if (r.faultyCount > 0)
            r.message = AnalysisTexts::faultyDaysWarning(r.faultyCount, path, r.faultyList);
        table = std::move(days);
    } else if (r.faultyCount > 0) {
        r.status = LoadResult::Status::AllFaulty;
        r.message = AnalysisTexts::allDaysFaultyWarning(r.faultyCount, path, r.faultyList);
    } else {
        r.status = LoadResult::Status::NoData;
        r.message = AnalysisTexts::notEnoughDataQuestion(path);
    }
    return r;
}

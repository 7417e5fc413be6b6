/*
 * Merges the logs of several computers into one text. parse() cuts each source into sections, and
 * merge() groups them by the date at the end of their names. A day that is the same in all its
 * sources is copied, differing versions are combined by mergedDay(), and a day whose keys cannot
 * be read is written once per computer by namedDays(). The output holds the lines before the first
 * header, then the days in order of date, then undated sections and repeated headers. A single
 * source is passed through byte for byte.
 */
#include "timelog/LogMerge.h"

#include "core/GermanCalendar.h"
#include "core/SettingsStore.h"
#include "timelog/AbsenceList.h"
#include "timelog/DayRecord.h"
#include "timelog/HourMinute.h"
#include "timelog/IniLines.h"
#include "timelog/LogKeys.h"

#include <algorithm>
#include <limits>
#include <map>
#include <QDate>
#include <QHash>

namespace {

// One section in two forms: `body` holds its lines for copying, `values` and `lines` only those
// with a key. So text() and namedDays() carry lines without "=" along, while mergedDay(), which
// works from `lines`, does not.
struct Section
{
    QByteArray header; // the header line as written
    QList<QByteArray> body;
    QDate date;
    QHash<QString, QString> values;          // case-folded key -> value; the first of a name counts
    QList<QPair<QString, QByteArray>> lines; // case-folded key and line, in file order

    QByteArray text() const
    {
        QByteArray t = header + "\r\n";
        for (const QByteArray& line : body)
            t += line + "\r\n";
        return t;
    }
    QString value(QLatin1String key) const { return values.value(QString(key).toLower()); }
    bool has(QLatin1String key) const { return values.contains(QString(key).toLower()); }
};

int twoDigits(QByteArrayView t, int at)
{
    if (t.size() < at + 2 || t[at] < '0' || t[at] > '9' || t[at + 1] < '0' || t[at + 1] > '9')
        return -1;
    return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

// dd.mm.yy or dd.mm.yyyy at the end of a section's name, as the reader takes it.
QDate dateAtEnd(QByteArrayView name)
{
    // The short form is tried first and cannot mistake a long one: the last 8 characters of
    // "01.02.2024" are ".02.2024", with "2" where a dot must be. The pass with 10 then reads 20
    // and 24 as the year 2024. An impossible date such as 31.02.24 ends as an invalid QDate.
    for (const int size : {8, 10}) {
        if (name.size() < size)
            continue;
        const QByteArrayView t = name.last(size);
        if (t[2] != '.' || t[5] != '.')
            continue;
        const int day = twoDigits(t, 0);
        const int month = twoDigits(t, 3);
        const int high = twoDigits(t, 6);
        const int low = size == 10 ? twoDigits(t, 8) : 0;
        if (day < 0 || month < 0 || high < 0 || low < 0)
            continue;
        const QDate date(size == 8 ? 2000 + high : high * 100 + low, month, day);
        if (date.isValid())
            return date;
    }
    return {};
}

QList<Section> parse(const QByteArray& bytes, QList<QByteArray>* preamble)
{
    QList<Section> sections;
    IniLines::forEach(bytes, [&](qsizetype begin, qsizetype end) {
        const QByteArray line = bytes.mid(begin, end - begin);
        const QByteArray trimmed = line.trimmed();
        const qsizetype close = trimmed.indexOf(']');
        if (IniLines::isHeader(line) && close > 0) {
            Section s;
            s.header = line;
            s.date = dateAtEnd(trimmed.mid(1, close - 1).trimmed());
            sections.append(s);
            return;
        }
        // Before the first header only non-blank lines are collected; the list is shared by all
        // sources, and merge() drops the duplicates.
        if (sections.isEmpty()) {
            if (!trimmed.isEmpty())
                preamble->append(line);
            return;
        }
        Section& s = sections.last();
        s.body.append(line);
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return;
        const QString key = QString::fromLatin1(line.left(eq).trimmed()).toLower();
        QString value = QString::fromLatin1(line.mid(eq + 1).trimmed());
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (!s.values.contains(key))
            s.values.insert(key, value);
        s.lines.append({key, line});
    });
    // Without the blank lines at the end, copies of a day that differ only in their spacing to the
    // next header compare equal in merge().
    for (Section& s : sections) {
        while (!s.body.isEmpty() && s.body.last().trimmed().isEmpty())
            s.body.removeLast();
    }
    return sections;
}

// Seconds after midnight of an hh:mm or hh:mm:ss time of day; -1 for anything else.
int secondsOf(const QString& value)
{
    const int minute = HourMinute::parse(QStringView(value).left(5)).minutesOfDay();
    if (minute < 0)
        return -1;
    const QByteArray t = value.toLatin1();
    const int second = t.size() >= 8 && t[5] == ':' ? twoDigits(t, 6) : 0;
    // "08:15:30" gives 495 minutes and 30 seconds, so 29730. Missing or unreadable seconds count
    // as 0, and a value such as 75 is held at 59 so that it cannot spill into the next minute.
    return minute * 60 + std::clamp(second, 0, 59);
}

struct Entry
{
    QString computer;
    const Section* section = nullptr;
    int begin = -1; // seconds
    int end = -1;
    int timeCount = 0;
    bool noBreak = false;

    // Whether the day's keys can be merged; fills the numbers.
    bool read()
    {
        begin = secondsOf(section->value(LogKeys::Beginn));
        end = secondsOf(section->value(LogKeys::Ende));
        // A missing or unreadable Ende is -1 and fails here as well, being less than any valid
        // begin. Equal times pass as a day of no length.
        if (begin < 0 || end < begin)
            return false;
        qint64 count = 0;
        // A missing TimeCount counts as 0, but one that is present must be a number within 16
        // bits, or the day is not merged.
        if (section->has(LogKeys::TimeCount) &&
            (!SettingsStore::toNumber(section->value(LogKeys::TimeCount), &count) ||
             count < std::numeric_limits<qint16>::min() || count > std::numeric_limits<qint16>::max()))
            return false;
        timeCount = int(count);
        const QString flag =
            section->has(LogKeys::NoBreak) ? section->value(LogKeys::NoBreak) : QStringLiteral("0");
        // A missing NoBreak was replaced by "0" above; a key that is there but empty or without a
        // leading digit makes the day unreadable.
        if (flag.isEmpty() || !flag.at(0).isDigit())
            return false;
        noBreak = flag.at(0) == u'1';
        return true;
    }
};

QByteArray line(QLatin1String key, const QString& value)
{
    return QByteArray(key.latin1()) + '=' + value.toLatin1() + "\r\n";
}

// Each computer's section under its name: a reader lists them, a repair keeps them.
QByteArray namedDays(const QDate& date, const QList<Entry>& entries, QStringList* faulty)
{
    QByteArray text;
    for (const Entry& e : entries) {
        // The closing bracket after the computer's name keeps dateAtEnd() from finding a date, so
        // a later merge treats the section as undated and copies it instead of merging it again.
        const QString named = GermanCalendar::formatDate(date) + QStringLiteral(" (") + e.computer + u')';
        text += '[' +
                (GermanCalendar::weekdayName(date.dayOfWeek()) + QStringLiteral(", ") + named).toLatin1() +
                "]\r\n";
        for (const QByteArray& l : e.section->body)
            text += l + "\r\n";
        if (!faulty->contains(named))
            faulty->append(named);
    }
    return text;
}

QByteArray mergedDay(const QDate& date, QList<Entry>& entries, QStringList* faulty)
{
    bool mergeable = true;
    // read() also fills the numbers used below. One unreadable entry sends the whole day to
    // namedDays(), so no computer's times are lost in a partial sum.
    for (Entry& e : entries)
        mergeable = e.read() && mergeable;
    if (!mergeable)
        return namedDays(date, entries, faulty);

    const Entry* first = &entries.first();
    const Entry* last = &entries.first();
    QList<QPair<int, int>> spans;
    std::map<QString, int> countOf; // per computer: the largest of its versions
    bool noBreak = true;
    for (const Entry& e : entries) {
        // Compared in seconds and strictly, so that on a tie the earlier source wins. `first`
        // matters beyond its Beginn: the keys that are not merged are taken from it alone.
        if (e.begin < first->begin)
            first = &e;
        if (e.end > last->end)
            last = &e;
        spans.append({e.begin / 60, e.end / 60});
        const auto found = countOf.find(e.computer);
        // Versions from one computer are not added up, only different computers are: A with 3 and
        // 5 and B with 2 give 5 + 2 = 7.
        countOf[e.computer] = found == countOf.end() ? e.timeCount : std::max(found->second, e.timeCount);
        noBreak = noBreak && e.noBreak;
    }
    std::sort(spans.begin(), spans.end());
    int worked = 0;
    QList<AbsenceList::Period> gaps; // between the computers' spans: a break already taken
    int from = spans.first().first;
    int to = spans.first().second;
    // Needs the spans sorted by start. With 480-720, 600-780 and 840-1020 the first two join to
    // 480-780, which adds 300 minutes; 780-840 becomes a gap, and the last span adds 180, so
    // `worked` is 480. Spans that only touch join without a gap.
    for (const auto& span : spans) {
        if (span.first > to) {
            worked += to - from;
            gaps.append({to, span.first});
            from = span.first;
        }
        to = std::max(to, span.second);
    }
    worked += to - from;
    const int gapMinutes = AbsenceList::minutes(gaps);
    qint64 count = 0;
    for (const auto& c : countOf)
        count += c.second;
    // Held at the largest count that Entry::read() accepts, so that a high sum does not make the
    // merged day unreadable in a later merge.
    count = std::min<qint64>(count, std::numeric_limits<qint16>::max());

    QByteArray text = '[' + DayRecord::sectionName(date).toLatin1() + "]\r\n";
    text += line(LogKeys::Beginn, first->section->value(LogKeys::Beginn));
    text += line(LogKeys::Ende, last->section->value(LogKeys::Ende));
    text += line(LogKeys::Arbeitszeit, DayRecord::workText(worked));
    text += line(LogKeys::NoBreak, noBreak ? QStringLiteral("1") : QStringLiteral("0"));
    text += line(LogKeys::TimeCount, QString::number(count));
    // These keys are written from computed values, so their old lines must not follow. Luecke is
    // among them because the first entry may itself be a merged day.
    static const QStringList merged = {
        QString(LogKeys::Beginn).toLower(),      QString(LogKeys::Ende).toLower(),
        QString(LogKeys::Arbeitszeit).toLower(), QString(LogKeys::NoBreak).toLower(),
        QString(LogKeys::TimeCount).toLower(),   QString(LogKeys::Luecke).toLower()};
    // An absence that lies in a gap is that break once, not twice.
    int inGaps = 0;
    if (gapMinutes > 0) {
        for (const AbsenceList::Period& a : AbsenceList::parse(first->section->value(LogKeys::Abwesenheit))) {
            // Adds up the overlap of each absence with each gap; pairs that do not meet count 0.
            // An absence of 760-800 and a gap of 780-840 share 800 - 780 = 20 minutes.
            for (const AbsenceList::Period& g : gaps)
                inGaps += std::max(0, std::min(a.to, g.to) - std::max(a.from, g.from));
        }
    }
    const QString pausenzeit = QString(LogKeys::Pausenzeit).toLower();
    QStringList seen;
    for (const auto& kv : first->section->lines) {
        if (merged.contains(kv.first) || seen.contains(kv.first))
            continue;
        seen.append(kv.first);
        if (kv.first == pausenzeit && inGaps > 0) {
            const HourMinute recorded = HourMinute::parse(first->section->value(LogKeys::Pausenzeit));
            // With 20 minutes in gaps, 50 recorded minutes become 30, as Luecke already holds the
            // rest. A Pausenzeit that cannot be parsed falls through and is copied as written.
            if (recorded.isValid()) {
                text += line(LogKeys::Pausenzeit, DayRecord::workText(recorded.minutesOfDay() - inGaps));
                continue;
            }
        }
        text += kv.second + "\r\n";
    }
    if (gapMinutes > 0)
        text += line(LogKeys::Luecke, DayRecord::workText(gapMinutes));
    return text;
}

} // namespace

LogMerge::Result LogMerge::merge(const QList<Source>& sources)
{
    Result result;
    if (sources.size() == 1) {
        result.bytes = sources.first().bytes;
        return result;
    }
    QList<QByteArray> preamble;
    // Entries and `kept` point into these sections, so the list must be complete before the loop
    // below and stay unchanged until the end.
    QList<QList<Section>> parsed;
    for (const Source& s : sources)
        parsed.append(parse(s.bytes, &preamble));

    std::map<QDate, QList<Entry>> days;
    QList<const Section*> kept; // no date, or a repeated header of a date
    // A reader lists a date once per header, each with the first section's keys. So the
    // merged log holds a date as often as the file that repeats it most: its n-th repeat
    // comes from the first file that has one.
    QList<QPair<QDate, int>> repeats;
    for (int i = 0; i < parsed.size(); ++i) {
        std::map<QDate, int> seenIn; // headers of a date in this file so far
        for (const Section& s : parsed.at(i)) {
            if (!s.date.isValid()) {
                kept.append(&s);
                continue;
            }
            // The first header of a date in a file has n = 0 and joins the day. If one file has a
            // date twice and the next three times, repeat 1 comes from the former and repeat 2
            // from the latter, three sections in all.
            const int n = seenIn[s.date]++;
            if (n > 0) {
                if (!repeats.contains(QPair<QDate, int>(s.date, n))) {
                    repeats.append({s.date, n});
                    kept.append(&s);
                }
                continue;
            }
            Entry e;
            e.computer = sources.at(i).computer;
            e.section = &s;
            days[s.date].append(e);
        }
    }

    QByteArray& out = result.bytes;
    QList<QByteArray> lines;
    for (const QByteArray& l : preamble) {
        if (!lines.contains(l))
            lines.append(l);
    }
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    for (auto& [date, entries] : days) {
        bool same = true;
        // The header is compared too, so days with equal keys but differently written headers go
        // through mergedDay().
        for (const Entry& e : entries)
            same = same && e.section->text() == entries.first().section->text();
        // A faulty day of one computer keeps its name, so that the reader says whose it is.
        // (A day just opened, without Ende yet, may be today's: it stays as written.)
        if (entries.size() == 1 && entries.first().section->has(LogKeys::Ende)) {
            Entry probe = entries.first();
            // Arbeitszeit is checked only here, where the day would be copied as it stands;
            // mergedDay() computes it anew.
            if (!probe.read() || !HourMinute::parse(probe.section->value(LogKeys::Arbeitszeit)).isValid()) {
                out += namedDays(date, entries, &result.faultyDays);
                continue;
            }
        }
        out += same ? entries.first().section->text() : mergedDay(date, entries, &result.faultyDays);
    }
    QList<QByteArray> keptTexts;
    for (const Section* s : kept) {
        const QByteArray t = s->text();
        // Repeats of a date were already counted above and are written even when their texts are
        // equal, or the date would appear too few times. Undated sections appear once per distinct
        // text.
        if (s->date.isValid() || !keptTexts.contains(t)) {
            keptTexts.append(t);
            out += t;
        }
    }
    return result;
}

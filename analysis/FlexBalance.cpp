#include "analysis/FlexBalance.h"

#include "analysis/DayTable.h"
#include "analysis/LogReader.h"
#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/LegalBreak.h"
#include "core/SettingsStore.h"
#include "timelog/DayRecord.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QSet>

FlexBalance::Rules FlexBalance::read(const SettingsStore& settings)
{
    Rules r;
    r.plan = WeekPlan::read(settings);
    r.pauseMinutes = settings.read(SettingsKeys::Pause);
    r.legalBreak = settings.read(SettingsKeys::LegalBreak) != 0;
    r.from = settings.readDate(SettingsKeys::FlexTimeStart);
    // An unreadable starting balance counts as none; the dialog only stores readable ones.
    if (!parse(settings.readText(SettingsKeys::FlexTimeBalance), &r.startMinutes))
        r.startMinutes = 0;
    return r;
}

qint64 FlexBalance::dayMinutes(const DayRecord& day, const Rules& rules)
{
    const int presence = day.worked.minutesOfDay();
    const int net = std::max(
        0, presence - LegalBreak::deducted(presence, rules.pauseMinutes, day.noBreak, rules.legalBreak));
    return net - rules.plan.targetMinutes(day.date.dayOfWeek(), rules.pauseMinutes);
}

FlexBalance::Result FlexBalance::compute(const QStringList& files, const Rules& rules, const Clock& clock)
{
    Result result;
    result.minutes = rules.startMinutes;
    const QDate today = clock.today();
    const auto counts = [&](const QDate& date) {
        return date.isValid() && date < today && (!rules.from.isValid() || date >= rules.from);
    };
    QSet<QDate> seen; // a day found in two files counts once
    for (const QString& file : files) {
        DayTable table;
        const LoadResult loaded = LogReader(clock).LoadData(file, false, table);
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
                result.faultyDays.append(name);
        }
        for (int i = 0; i < table.count(); ++i) {
            const DayRecord& day = table.day(i);
            if (!counts(day.date) || seen.contains(day.date))
                continue;
            seen.insert(day.date);
            if (day.worked.minutesOfDay() < 0) {
                result.faultyDays.append(GermanCalendar::formatDate(day.date));
                continue;
            }
            result.minutes += dayMinutes(day, rules);
            ++result.countedDays;
        }
    }
    return result;
}

QStringList FlexBalance::yearFiles(const QString& dataDir, const QDate& from, const QDate& today)
{
    QStringList files;
    const int first = from.isValid() ? std::min(from.year(), today.year()) : today.year();
    for (int year = first; year <= today.year(); ++year) {
        const QString path = QDir(dataDir).filePath(DayRecord::fileName(year));
        if (QFileInfo(path).isFile())
            files.append(path);
    }
    return files;
}

QString FlexBalance::clockLine(const SettingsStore& settings, const Clock& clock, const QString& dataDir)
{
    if (settings.read(SettingsKeys::FlexTime) == 0)
        return {};
    const Rules rules = read(settings);
    const Result result = compute(yearFiles(dataDir, rules.from, clock.today()), rules, clock);
    QString line = QStringLiteral("Gleitzeit: ") + text(result.minutes);
    const qsizetype left = result.faultyDays.size() + result.failedFiles.size();
    if (left == 1)
        line += QStringLiteral(" (ohne 1 fehlerhaften Tag)");
    else if (left > 1)
        line += QStringLiteral(" (ohne %1 fehlerhafte Tage)").arg(left);
    return line;
}

QString FlexBalance::text(qint64 minutes)
{
    const qint64 magnitude = minutes < 0 ? -minutes : minutes;
    return (minutes < 0 ? u'-' : u'+') + GermanCalendar::twoDigits(magnitude / 60) + u':' +
           GermanCalendar::twoDigits(magnitude % 60);
}

bool FlexBalance::parse(const QString& text, qint64* minutes)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negative = t.startsWith(u'-');
        t = t.mid(1);
    }
    const qsizetype colon = t.indexOf(u':');
    if (colon < 1 || t.size() - colon != 3)
        return false;
    for (int i = 0; i < t.size(); ++i) {
        if (i != colon && !t.at(i).isDigit())
            return false;
    }
    const qint64 hours = t.left(colon).toLongLong();
    const qint64 mins = t.mid(colon + 1).toLongLong();
    if (colon > 5 || mins > 59)
        return false;
    *minutes = (negative ? -1 : 1) * (hours * 60 + mins);
    return true;
}

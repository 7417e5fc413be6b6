/*
 * Reads and changes the yearly absence files, in which each section is named by its date. Reading
 * goes on past a bad section or file and gathers a message for the caller instead of failing. set
 * and remove group their input by year, so a call updates each file at most once, and they fold
 * the outcomes into a single result.
 */
#include "timelog/DayAbsenceFile.h"

#include "core/GermanCalendar.h"
#include "timelog/IniDocument.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kKind = QStringLiteral("Art");
const QString kHalf = QStringLiteral("Halb");

// The worst of two outcomes: a failure outweighs a lock, a lock a write.
IniFile::Update worse(IniFile::Update a, IniFile::Update b)
{
    // Explicit ranks keep the comparison independent of the order in which the enum declares its
    // values. Written, then Locked, then Written gives Locked, so that result can still mean that
    // some years' files were written.
    const auto rank = [](IniFile::Update u) {
        switch (u) {
        case IniFile::Update::Unchanged:
            return 0;
        case IniFile::Update::Written:
            return 1;
        case IniFile::Update::Locked:
            return 2;
        case IniFile::Update::Failed:
            return 3;
        }
        // A value outside the enum counts as a failure.
        return 3;
    };
    return rank(a) >= rank(b) ? a : b;
}

} // namespace

QString DayAbsenceFile::fileName(int year)
{
    return QStringLiteral("abwesenheit.%1").arg(year);
}

DayAbsenceFile::Loaded DayAbsenceFile::read(const QString& path)
{
    Loaded loaded;
    const std::optional<IniDocument> doc = IniFile::load(path);
    if (!doc) {
        // An unreadable file gives no days and one problem, so callers must look at problems
        // before taking an empty result as no absences.
        loaded.problems.append(QStringLiteral("Die Datei '%1' lässt sich nicht lesen.").arg(path));
        return loaded;
    }
    for (const QString& section : doc->sectionNames()) {
        const QDate date = GermanCalendar::parseDate(section.trimmed());
        const std::optional<DayAbsence::Kind> kind = DayAbsence::parseKind(doc->value(section, kKind));
        // Both the date and the kind must be readable; otherwise the section is reported and the
        // rest of the file is still read.
        if (!date.isValid() || !kind) {
            loaded.problems.append(QStringLiteral("%1: [%2] ist keine lesbare Abwesenheit.")
                                       .arg(QFileInfo(path).fileName(), section));
            continue;
        }
        const QString half = doc->value(section, kHalf).trimmed();
        // Only "1" means half a day; other text counts as a whole day. Two sections that parse to
        // the same date leave one entry, the one visited last.
        loaded.days.insert(date, DayAbsence{date, *kind, half == QLatin1String("1")});
    }
    return loaded;
}

DayAbsenceFile::Loaded DayAbsenceFile::readYears(const QString& dataDir, int firstYear, int lastYear)
{
    Loaded all;
    for (int year = firstYear; year <= lastYear; ++year) {
        const QString path = QDir(dataDir).filePath(fileName(year));
        // A year without a file is normal and adds neither days nor a problem.
        if (!QFileInfo::exists(path))
            continue;
        const Loaded one = read(path);
        all.days.insert(one.days);
        all.problems += one.problems;
    }
    return all;
}

IniFile::Update DayAbsenceFile::set(const QString& dataDir, const QList<DayAbsence>& absences)
{
    // Appending keeps the caller's order within a year, so when a date comes twice the later
    // absence is the one that stays.
    QMap<int, QList<DayAbsence>> byYear;
    for (const DayAbsence& a : absences)
        byYear[a.date.year()].append(a);
    // The lowest rank to start from, and the answer for an empty list.
    IniFile::Update result = IniFile::Update::Unchanged;
    for (auto it = byYear.constBegin(); it != byYear.constEnd(); ++it) {
        const QString path = QDir(dataDir).filePath(fileName(it.key()));
        // Each year's file is updated on its own: a failure in one neither stops the later years
        // nor undoes the earlier ones.
        result =
            worse(result, IniFile::update(path, [&](IniDocument& doc) {
                      for (const DayAbsence& a : it.value()) {
                          // The section name must be a date that GermanCalendar::parseDate reads,
                          // or read would report it as a problem.
                          const QString section = GermanCalendar::formatDate(a.date);
                          doc.setValue(section, kKind, DayAbsence::kindName(a.kind));
                          doc.setValue(section, kHalf, a.half ? QStringLiteral("1") : QStringLiteral("0"));
                      }
                      return true;
                  }));
    }
    return result;
}

IniFile::Update DayAbsenceFile::remove(const QString& dataDir, const QList<QDate>& days)
{
    QMap<int, QList<QDate>> byYear;
    for (const QDate& d : days)
        byYear[d.year()].append(d);
    IniFile::Update result = IniFile::Update::Unchanged;
    for (auto it = byYear.constBegin(); it != byYear.constEnd(); ++it) {
        const QString path = QDir(dataDir).filePath(fileName(it.key()));
        // Without a file there is nothing to take out, and the year leaves the result as it was.
        if (!QFileInfo::exists(path))
            continue;
        result = worse(result, IniFile::update(path, [&](IniDocument& doc) {
                           bool changed = false;
                           // removeSection stands before the || so that it runs for every day; the
                           // other way round, the first hit would skip the remaining removals.
                           for (const QDate& d : it.value())
                               changed = doc.removeSection(GermanCalendar::formatDate(d)) || changed;
                           return changed;
                       }));
    }
    return result;
}

/*
 * Carries out one kalotrix-log call, from the raw arguments to the exit status. run hands calendar
 * subcommands to CalendarCommand, parses the rest, refuses an output that is one of the logs, and
 * then branches: merge works on the raw bytes, balance expands and computes every named file
 * itself, and a repair of several records goes through repairEach. The remaining subcommands share
 * one path: LoadMerged fills a DayTable, DaySelection marks days in it, and the table is then
 * printed, checked or passed to Statistics, whose selected days feed the CSV file and the PDF.
 * Results go to out, notices and errors to err, so that a script can read the two apart. No state
 * is kept between calls: the settings, the clock and the data folder are only read.
 */
#include "cli/LogCommand.h"

#include "analysis/AnalysisSettings.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/ChartData.h"
#include "analysis/CsvExport.h"
#include "analysis/DayLine.h"
#include "analysis/DaySelection.h"
#include "analysis/DayTable.h"
#include "analysis/FlexBalance.h"
#include "analysis/LogReader.h"
#include "analysis/Statistics.h"
#include "analysis/WorkTimeCheck.h"
#include "chart/ChartExport.h"
#include "cli/CalendarCommand.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleMessages.h"
#include "cli/DateOverrideClock.h"
#include "core/GermanCalendar.h"
#include "core/PlanHistory.h"
#include "core/RuleSettings.h"
#include "core/SettingsStore.h"
#include "platform/AppPaths.h"
#include "report/ReportPrinter.h"
#include "timelog/AtomicFile.h"
#include "timelog/LogFileBytes.h"
#include "timelog/LogMerge.h"

#include <functional>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSysInfo>
#include <QTextStream>
#include <sys/stat.h>

namespace {

constexpr int kOk = 0;
// Only the check subcommand ends with this; its output on out is complete, unlike after kFailed.
constexpr int kDifferences = 1;
constexpr int kFailed = 2;

// Message boxes take CR LF; the terminal wants plain line ends.
QString plain(QString text)
{
    // The trim also takes off a closing line end, so the caller's Qt::endl leaves no blank line:
    // "a\r\nb\r\n" becomes "a\nb". run relies on it too when it takes an empty error text to mean
    // that no day differs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.remove(u'\r');
    return text.trimmed();
}

// Writes through a temporary file, so that a failure leaves no file behind.
Outcome writeFile(const QString& path, const std::function<Outcome(QIODevice&)>& write)
{
    // Serves two cases: the writer was never called because no file could be opened, and the
    // writer succeeded but the finished file could not be put in place.
    const Outcome cannot = Outcome::failed(QStringLiteral("Die Datei '") + path +
                                           QStringLiteral("' konnte nicht geschrieben werden."));
    Outcome written = cannot;
    // The callback can hand AtomicFile only a bool, so the full Outcome is kept in the captured
    // variable. A writer that fails with a message of its own thus has that message returned, not
    // the general one.
    const bool replaced = AtomicFile::writeWith(path, [&](QIODevice& file) {
        written = write(file);
        return written.isDone();
    });
    if (!written.isDone())
        return written;
    return replaced ? written : cannot;
}

// Also through a symbolic or a hard link: both name the same inode.
bool sameFile(const QString& a, const QString& b)
{
    // A path that cannot be looked up counts as different, so an output file that does not exist
    // yet passes. Both numbers are compared because an inode number is unique only within one file
    // system.
    struct stat sa = {};
    struct stat sb = {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

Outcome select(DaySelection& selection, const CommandLine::Selection& s, const QDate& today,
               MessageService& messages)
{
    using Kind = CommandLine::Selection::Kind;
    // There is no default case, so a compiler can warn when a new Kind is left out here. The
    // selection's own Outcome is passed on and ends the command in run if it failed.
    switch (s.kind) {
    case Kind::Month:
        return selection.CheckMonat(s.number);
    case Kind::Weekday:
        return selection.CheckWochentag(s.weekday);
    case Kind::WithoutBreak:
        return selection.CheckPausentage(DaySelection::OhnePause);
    case Kind::WithBreak:
        return selection.CheckPausentage(DaySelection::MitPause);
    case Kind::Range:
        return selection.CheckArbeitszeit(s.number);
    case Kind::CompleteWeeks:
        return selection.CheckWeek(DaySelection::Vollstaendig);
    case Kind::IncompleteWeeks:
        return selection.CheckWeek(DaySelection::Unvollstaendig);
    case Kind::LastWeek:
        return selection.CheckLastWeek(today, messages);
    }
    // Reached only by a value outside the enum; it selects nothing and is no error.
    return Outcome::done();
}

} // namespace

// main calls this before any application object exists, and run parses the same arguments again
// later. Bad arguments give false, so that run can report them under a plain QCoreApplication.
// Help and version also give false, even beside a report or a chart, because run answers them
// before it draws anything.
bool LogCommand::needsGui(const QStringList& arguments)
{
    if (CalendarCommand::needsGui(arguments))
        return true;
    CommandLine line;
    return CommandLine::parse(arguments, line).isEmpty() && !line.help && !line.version &&
           (line.command == CommandLine::Command::Report || line.command == CommandLine::Command::Chart);
}

SharedLogFolder LogCommand::sharedFolder() const
{
    // Built from the settings at each call, so callers hold a copy of their own. The data folder
    // falls back just as it does for CalendarCommand in run; the two must agree on where the data
    // lies.
    return SharedLogFolder::fromSettings(m_settings, m_dataDir.isEmpty() ? AppPaths::dataDir() : m_dataDir);
}

QList<SharedLogFolder::Source> LogCommand::sources(const QStringList& files) const
{
    // The count of named files decides, not the count of records: one name may expand to several
    // records, while two names stay exactly two. balance does not use this list, because it needs
    // every year expanded.
    if (files.size() == 1)
        return sharedFolder().expand(files.first());
    QList<SharedLogFolder::Source> named;
    for (const QString& file : files)
        named.append(SharedLogFolder::sourceOf(file));
    return named;
}

int LogCommand::merge(const CommandLine& line, const QList<SharedLogFolder::Source>& records,
                      QTextStream& err) const
{
    QList<LogMerge::Source> read;
    // Every record is read before the output is touched, so one unreadable record ends the merge
    // with no file written.
    for (const SharedLogFolder::Source& s : records) {
        const LogFileBytes::Result file = LogFileBytes::read(s.path);
        if (file.status == LogFileBytes::Status::NotFound) {
            err << plain(AnalysisTexts::fileNotFound(s.path)) << Qt::endl;
            return kFailed;
        }
        if (file.status != LogFileBytes::Status::Read) {
            err << plain(file.status == LogFileBytes::Status::TooLarge
                             ? LogFileBytes::tooLargeText(s.path, file.size)
                             : AnalysisTexts::fileUnreadable(s.path))
                << Qt::endl;
            return kFailed;
        }
        read.append({s.computer, file.bytes});
    }
    const LogMerge::Result merged = LogMerge::merge(read);
    // Faulty days are a notice only; the merge goes on and can still end with kOk.
    if (!merged.faultyDays.isEmpty())
        err << QStringLiteral("Nicht zusammenführbare Tage, je Rechner übernommen: ")
            << merged.faultyDays.join(QStringLiteral(", ")) << Qt::endl;
    const Outcome written = writeFile(line.output, [&](QIODevice& device) {
        // QIODevice::write returns the number of bytes taken, or -1 on an error. Comparing it with
        // the full size makes a short write a failure too, and writeFile then does not put the
        // file in place.
        return device.write(merged.bytes) == merged.bytes.size()
                   ? Outcome::done()
                   : Outcome::failed(QStringLiteral("Die Datei '") + line.output +
                                     QStringLiteral("' konnte nicht geschrieben werden."));
    });
    if (!written.isDone()) {
        err << plain(written.message) << Qt::endl;
        return kFailed;
    }
    return kOk;
}

// Works in three passes: the folder and the file names are checked, every record is corrected in
// memory, and only then are files written. The clock passed in is the one that already carries the
// --today date.
int LogCommand::repairEach(const CommandLine& line, const QList<SharedLogFolder::Source>& records,
                           const Clock& clock, QTextStream& err) const
{
    auto failWith = [&err](const QString& message) {
        err << plain(message) << Qt::endl;
        return kFailed;
    };
    // A merged day is no computer's record: written back it would stand in every
    // computer's place. So each file is repaired on its own, and only into a
    // folder of the user's that holds none of the records.
    const QFileInfo folder(line.output);
    if (!folder.isDir())
        return failWith(QStringLiteral("Mehrere Logdateien werden jede für sich repariert: -o nennt dafür "
                                       "einen vorhandenen Ordner, '") +
                        line.output + QStringLiteral("' ist keiner."));
    // The canonical path resolves links and "..", so a link to a record's folder is recognised as
    // that folder. It is empty for a path that does not exist, which is why isDir is asked first.
    const QString target = folder.canonicalFilePath();
    const SharedLogFolder shared = sharedFolder();
    // The shared folder is refused even when none of the records named lies in it, since files of
    // other computers may.
    bool holdsRecords = shared.isOn() && QFileInfo(shared.folder()).canonicalFilePath() == target;
    QStringList names;
    for (const SharedLogFolder::Source& s : records) {
        holdsRecords = holdsRecords || QFileInfo(s.path).absoluteDir().canonicalPath() == target;
        const QString name = QFileInfo(s.path).fileName();
        // Each output takes its record's file name, so a/x.log and b/x.log would both become x.log
        // in the target and the second would replace the first.
        if (names.contains(name))
            return failWith(QStringLiteral("Zwei der Logdateien heißen '") + name +
                            QStringLiteral("'; sie lassen sich nicht in einen Ordner reparieren."));
        names.append(name);
    }
    if (holdsRecords)
        return failWith(QStringLiteral("Der Ordner '") + line.output +
                        QStringLiteral("' enthält gelesene Logdateien; die Reparatur schreibt nie über "
                                       "eine von ihnen oder die Datei eines anderen Rechners."));
    // Every file checked before any is written.
    QList<std::optional<QByteArray>> corrected;
    // Each pass of the loop appends exactly one entry or returns, so corrected, names and records
    // keep the same index. With three records of which the second has only today, the list holds
    // bytes, nothing, bytes, and the files of the first and the third are written.
    bool any = false;
    for (const SharedLogFolder::Source& s : records) {
        DayTable alone;
        const LoadResult loaded = LogReader(clock).LoadData(s.path, false, alone);
        if (loaded.status == LoadResult::Status::NotFound)
            return failWith(AnalysisTexts::fileNotFound(s.path));
        // A computer that has only today's day (or only faulty ones) has nothing to repair yet.
        if (loaded.status == LoadResult::Status::NoData || loaded.status == LoadResult::Status::AllFaulty) {
            if (loaded.status == LoadResult::Status::AllFaulty)
                err << plain(loaded.message) << Qt::endl;
            err << QStringLiteral("Die Datei '") << s.path
                << QStringLiteral("' hat keinen abgeschlossenen Tag zu prüfen und bleibt ohne Ausgabe.")
                << Qt::endl;
            corrected.append(std::nullopt);
            continue;
        }
        // Any other load failure stops the whole repair, even if earlier records were fine;
        // nothing has been written at this point.
        if (!loaded.loaded())
            return failWith(loaded.message);
        if (!loaded.message.isEmpty())
            err << plain(loaded.message) << Qt::endl;
        WorkTimeCheck::Result checked;
        const Outcome outcome = WorkTimeCheck::run(alone, checked);
        if (!outcome.isDone())
            return failWith(outcome.message);
        corrected.append(checked.CorrectedLog);
        any = true;
    }
    // If every record was skipped, the command fails instead of reporting success with nothing
    // written.
    if (!any)
        return failWith(AnalysisTexts::notEnoughData(line.file));
    for (int i = 0; i < records.size(); ++i) {
        if (!corrected.at(i))
            continue;
        // The folder was compared with the shared one above, so save is not given it here, as it
        // is for a single record in run.
        const Outcome saved = WorkTimeCheck::save(QDir(line.output).filePath(names.at(i)), *corrected.at(i));
        if (!saved.isDone())
            return failWith(saved.message);
    }
    return kOk;
}

// The rules arrive complete from run, with pause, start and calendar already settled. Wrong or
// missing files end the command before any figure is printed.
int LogCommand::balance(const CommandLine& line, const FlexBalance::Rules& rules, QTextStream& out,
                        QTextStream& err) const
{
    const DateOverrideClock clock(m_clock, line.today);
    // Every named file must be there: a missing year would give a wrong balance.
    for (const QString& file : line.files) {
        if (!QFileInfo(file).isFile()) {
            err << plain(AnalysisTexts::fileNotFound(file)) << Qt::endl;
            return kFailed;
        }
    }
    const SharedLogFolder shared = sharedFolder();
    // One inner list per named file, holding the records that file expands to. The computers'
    // records of one year stay together this way and are not mixed with those of another year.
    QList<QList<SharedLogFolder::Source>> records;
    for (const QString& file : line.files)
        records.append(shared.expand(file));
    const FlexBalance::Result result = FlexBalance::compute(records, rules, clock);
    if (!result.failedFiles.isEmpty()) {
        // All failures are listed before the command stops, so that several bad files can be put
        // right in one go.
        for (const QString& failure : result.failedFiles)
            err << plain(failure) << Qt::endl;
        return kFailed;
    }
    // One weekday with a target above 0 is enough to keep the notice away. Only the current plan
    // is asked, not earlier ones, and the notice does not change the result or the status.
    bool anyTarget = false;
    for (int day = 1; day <= 7; ++day)
        anyTarget = anyTarget || rules.plan.current().targetMinutes(day, rules.pauseMinutes) > 0;
    if (!anyTarget)
        err << QStringLiteral("Es ist keine Arbeitszeit eingestellt (WorkingTime): jeder Tag zählt ganz als "
                              "Mehrarbeit.")
            << Qt::endl;
    if (!result.faultyDays.isEmpty())
        err << QStringLiteral("Fehlerhafte Tage, nicht mitgezählt: ")
            << result.faultyDays.join(QStringLiteral(", ")) << Qt::endl;
    // The start may come from --from or from the settings. With --from the opening balance printed
    // next is 0, because run resets it.
    if (rules.from.isValid())
        out << QStringLiteral("Ab: ") << GermanCalendar::formatDate(rules.from) << u'\n';
    out << QStringLiteral("Startsaldo: ") << FlexBalance::text(rules.startMinutes) << u'\n';
    out << QStringLiteral("Gezählte Tage: ") << result.countedDays << u'\n';
    out << QStringLiteral("Gleitzeit: ") << FlexBalance::text(result.minutes) << u'\n';
    if (!result.unrecorded.isEmpty())
        out << QStringLiteral("Ohne Eintrag, ") << FlexBalance::unrecordedText(result.unrecorded) << u'\n';
    out.flush();
    return kOk;
}

int LogCommand::run(const QStringList& arguments, QTextStream& out, QTextStream& err) const
{
    auto failWith = [&err](const QString& message) {
        err << plain(message) << Qt::endl;
        return kFailed;
    };

    // Asked before CommandLine::parse, so the arguments of a calendar subcommand are never judged
    // by the rules of the log subcommands.
    if (CalendarCommand::handles(arguments))
        return CalendarCommand(m_settings, m_clock, m_dataDir.isEmpty() ? AppPaths::dataDir() : m_dataDir)
            .run(arguments, out, err);

    CommandLine line;
    const QString bad = CommandLine::parse(arguments, line);
    if (!bad.isEmpty()) {
        err << bad << Qt::endl << QStringLiteral("Hilfe: kalotrix-log --help") << Qt::endl;
        return kFailed;
    }
    // Stands before the help, so version wins when both are given. Both return before any log is
    // looked up and work without one.
    if (line.version) {
        out << QStringLiteral("kalotrix-log %1.%2.%3\n")
                   .arg(KALOTRIX_VERSION_MAJOR)
                   .arg(KALOTRIX_VERSION_MINOR)
                   .arg(KALOTRIX_VERSION_PATCH);
        out.flush();
        return kOk;
    }
    if (line.help) {
        out << CommandLine::usage() << u'\n' << CalendarCommand::usage();
        out.flush();
        return kOk;
    }

    // The log is the only record of the year's work: no command writes over it.
    const QList<SharedLogFolder::Source> records = sources(line.files);
    // Every record is compared, not just the named file: with a shared folder the output could be
    // another computer's log. Being here, the guard holds for every subcommand that takes an
    // output, merge included.
    for (const SharedLogFolder::Source& s : records) {
        if (!line.output.isEmpty() && sameFile(line.output, s.path))
            return failWith(QStringLiteral("Die Ausgabedatei '") + line.output +
                            (s.path == line.file ? QStringLiteral("' ist die Logdatei selbst")
                                                 : QStringLiteral("' ist eine der gelesenen Logdateien")) +
                            QStringLiteral("; sie wird nicht überschrieben."));
    }
    QStringList copies;
    for (const SharedLogFolder::Source& s : records) {
        if (s.conflictCopy)
            copies.append(QFileInfo(s.path).fileName());
    }
    if (!copies.isEmpty())
        err << QStringLiteral("Hinweis: ") << plain(AnalysisTexts::conflictCopiesNotice(copies)) << Qt::endl;
    // The year comes from the first named file alone; without a year above 0 no notice is given.
    // Like the conflict copies, links are only reported and do not stop the command.
    if (const SharedLogFolder shared = sharedFolder(); shared.isOn() && records.size() > 0) {
        const int year = shared.yearOf(line.file);
        const QString links =
            year > 0 ? SharedLogFolder::linksNotice(shared.folder(), shared.linksIn(year)) : QString();
        if (!links.isEmpty())
            err << QStringLiteral("Hinweis: ") << links << Qt::endl;
    }
    // Leaves before the rule settings are read, since merging bytes uses none of them; their
    // warnings therefore do not appear for a merge.
    if (line.command == CommandLine::Command::Merge)
        return merge(line, records, err);

    // Unreadable settings of the opt-in rules read as their defaults: say so, naming them.
    QStringList unreadable = RuleSettings::check(m_settings);
    // Called only for its warnings; the plan itself is read again below for the statistics.
    PlanHistory::read(m_settings, &unreadable);
    for (const QString& warning : unreadable)
        err << QStringLiteral("Warnung: ") << warning << Qt::endl;

    const AnalysisSettings settings = AnalysisSettings::read(m_settings);
    // An explicit 0 counts as given: with a setting of 30, an option of 0 yields 0, and only an
    // unset option yields 30.
    const int pauseMinutes = line.pauseMinutes.value_or(settings.PauseMinutes);
    // The option can only switch the rule on; a setting that is on cannot be switched off from the
    // command line.
    const bool legalBreak = line.legalBreak || RuleSettings::isOn(m_settings, SettingsKeys::LegalBreak);
    if (line.command == CommandLine::Command::Balance) {
        FlexBalance::Rules rules = FlexBalance::read(m_settings);
        rules.pauseMinutes = pauseMinutes;
        rules.legalBreak = legalBreak;
        if (line.from.isValid()) {
            // Another start than the settings' has no known balance before it.
            rules.from = line.from;
            rules.startMinutes = 0;
        }
        if (line.calendar || RuleSettings::isOn(m_settings, SettingsKeys::CalendarBalance)) {
            // The absences lie beside the logs.
            const QDate today = DateOverrideClock(m_clock, line.today).today();
            // The smaller year keeps the range from running backwards: with today in 2025, a start
            // in 2023 gives 2023 to 2025, and a start in 2026 gives 2025 to 2025. Without a start
            // the range is last year and this year.
            const int first =
                rules.from.isValid() ? std::min(rules.from.year(), today.year()) : today.year() - 1;
            QStringList problems;
            rules.calendar = CalendarTarget::read(m_settings, QFileInfo(line.file).absolutePath(), first,
                                                  today.year(), &problems);
            for (const QString& p : problems)
                err << QStringLiteral("Warnung: ") << p << Qt::endl;
        }
        return balance(line, rules, out, err);
    }
    const bool checks =
        line.command == CommandLine::Command::Check || line.command == CommandLine::Command::Repair;
    // The check compares the logged times, which only the regular method shows.
    const bool alternative = !checks && (line.alternative || settings.AlternativeMethod);
    const DateOverrideClock clock(m_clock, line.today);
    const QDate today = clock.today();

    // Several records must all exist, or the result would silently lack one. For a single record
    // the missing file is left to LoadMerged, whose NotFound gives the same message.
    for (const SharedLogFolder::Source& s : records) {
        if (records.size() > 1 && !QFileInfo(s.path).isFile())
            return failWith(AnalysisTexts::fileNotFound(s.path));
    }
    // A single record takes the common path below, where -o names a file and not a folder.
    if (line.command == CommandLine::Command::Repair && records.size() > 1)
        return repairEach(line, records, clock, err);
    DayTable table;
    const LoadResult loaded = LogReader(clock).LoadMerged(records, line.file, alternative, table);
    switch (loaded.status) {
    case LoadResult::Status::Loaded:
        // A log can load and still bring a message; it goes to err and the command continues.
        if (!loaded.message.isEmpty())
            err << plain(loaded.message) << Qt::endl;
        break;
    case LoadResult::Status::NotFound:
        return failWith(AnalysisTexts::fileNotFound(line.file));
    case LoadResult::Status::NoData:
        return failWith(AnalysisTexts::notEnoughData(line.file));
    default:
        return failWith(loaded.message);
    }

    ConsoleMessages messages(err);
    // The selection works on this table, so the marks it sets are what table.isChecked and
    // Statistics::compute see later. The break rule has to be set before the loop, as the
    // selections by break and by working time follow.
    DaySelection selection(table, pauseMinutes);
    selection.setLegalBreak(legalBreak);
    for (const CommandLine::Selection& s : line.selections) {
        if (s.kind == CommandLine::Selection::Kind::LastWeek && !loaded.lastWeekEnabled)
            return failWith(QStringLiteral("Die letzte Arbeitswoche lässt sich nur in der Logdatei des "
                                           "laufenden Jahres und nicht in seiner ersten Woche auswählen."));
        const Outcome selected = select(selection, s, today, messages);
        if (!selected.isDone())
            return failWith(selected.message);
    }

    // The table, check and repair return from here. Stats, CSV, chart and report leave through
    // default, since all four need the statistics.
    switch (line.command) {
    case CommandLine::Command::Table:
        for (int i = 0; i < table.count(); ++i) {
            // Without any selection option every day is printed, whatever its mark.
            if (line.selections.isEmpty() || table.isChecked(i))
                out << DayLine::text(table.day(i)) << u'\n';
        }
        out.flush();
        return kOk;
    case CommandLine::Command::Check:
    case CommandLine::Command::Repair: {
        WorkTimeCheck::Result checked;
        const Outcome outcome = WorkTimeCheck::run(table, checked);
        if (!outcome.isDone())
            return failWith(outcome.message);
        if (line.command == CommandLine::Command::Repair) {
            // Writes the corrected log to the file named by -o, and passes the shared folder
            // along, which repairEach rules out beforehand instead.
            const Outcome saved = WorkTimeCheck::save(line.output, checked.CorrectedLog, sharedFolder());
            return saved.isDone() ? kOk : failWith(saved.message);
        }
        // The merged table gives the overall result, and runEach adds the check of every record on
        // its own, so a difference can be told for the record it is in.
        const QString errors =
            plain(WorkTimeCheck::eachErrorText(checked, WorkTimeCheck::runEach(records, clock)));
        if (errors.isEmpty()) {
            out << AnalysisTexts::workTimesCorrect() << u'\n';
            out.flush();
            return kOk;
        }
        out << errors << u'\n';
        out.flush();
        return kDifferences;
    }
    default:
        break;
    }

    Statistics stats;
    Statistics::Rules rules;
    rules.legalBreak = legalBreak;
    rules.flexTime = RuleSettings::isOn(m_settings, SettingsKeys::FlexTime);
    rules.plan = PlanHistory::read(m_settings);
    if (RuleSettings::isOn(m_settings, SettingsKeys::CalendarBalance)) {
        // The absences lie beside the log.
        rules.calendar = CalendarTarget::read(m_settings, QFileInfo(line.file).absolutePath(),
                                              today.year() - 2, today.year() + 1);
    }
    const Outcome computed = Statistics::compute(table, pauseMinutes, today, stats, rules);
    if (!computed.isDone())
        return failWith(computed.message);
    if (stats.breakWarning)
        err << AnalysisTexts::breakLongerThanWork() << Qt::endl;

    if (line.command == CommandLine::Command::Stats) {
        const QStringList captions = Statistics::captions();
        const QStringList values = stats.values();
        // Captions and values are parallel lists, paired by index, so a new figure has to be added
        // to both at the same place. The same holds for the extra ones.
        for (int i = 0; i < captions.size(); ++i)
            out << captions.at(i) << u' ' << values.at(i) << u'\n';
        const QStringList extraCaptions = stats.extraCaptions();
        const QStringList extraValues = stats.extraValues();
        for (int i = 0; i < extraCaptions.size(); ++i)
            out << extraCaptions.at(i) << u' ' << extraValues.at(i) << u'\n';
        out.flush();
        return kOk;
    }

    // Only the commands that write a file get this far; stats has already returned and may print
    // with no day selected. The test comes before writeFile, so an existing output stays as it
    // was.
    if (stats.SelectedDays.isEmpty())
        return failWith(QStringLiteral("Es sind keine Tage ausgewählt; es wird keine Datei geschrieben."));
    // Taken once, so a file carries one time throughout: the --today date, if given, with the real
    // time of day.
    const QDateTime now = clock.now();
    Outcome written;
    if (line.command == CommandLine::Command::Csv) {
        written = writeFile(line.output, [&](QIODevice& device) {
            return CsvExport::write(device, stats.SelectedDays, alternative, now, line.separator);
        });
    } else if (line.command == CommandLine::Command::Chart) {
        // Takes over the rules the statistics were computed with, so that the chart and the
        // figures of the same log rest on the same targets and breaks.
        ChartData::Rules chartRules;
        chartRules.pauseMinutes = pauseMinutes;
        chartRules.legalBreak = legalBreak;
        chartRules.flexTime = rules.flexTime;
        chartRules.plan = rules.plan;
        chartRules.calendar = rules.calendar;
        const ChartData chart = ChartData::compute(table, today, chartRules);
        // Svg stands unless formatOf sets another format from the output name; its return value is
        // not used.
        ChartExport::Format format = ChartExport::Format::Svg;
        ChartExport::formatOf(line.output, &format);
        written = writeFile(line.output, [&](QIODevice& device) {
            return ChartExport::write(device, format, chart, ChartView::WeekHours);
        });
    } else {
        // Only the report is left here: the other subcommands have returned above or have their
        // own branch.
        const ReportPrinter::Data data{stats.SelectedDays,          alternative, stats.values(),
                                       QSysInfo::machineHostName(), now,         std::nullopt};
        written = writeFile(line.output, [&](QIODevice& device) {
            // The writer draws into the device writeFile supplies, so an aborted PDF is not put in
            // place. It lives inside the lambda and is gone before the file is finished.
            QPdfWriter pdf(&device);
            pdf.setCreator(QStringLiteral("Kalotrix"));
            pdf.setTitle(QStringLiteral("Kalotrix Logdatei ") + QFileInfo(line.file).fileName());
            // The margins are left, top, right and bottom in millimetres; on A4, 210 by 297, they
            // leave 200 by 277 to draw on. The layout is set before print starts to paint, because
            // it applies to the first page only then.
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(5, 10, 5, 10), QPageLayout::Millimeter));
            return ReportPrinter::print(pdf, data);
        });
    }
    return written.isDone() ? kOk : failWith(written.message);
}

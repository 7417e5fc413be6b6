/*
 * Carries out the calendar commands holidays, absence and month. handles() and needsGui() look at
 * the raw arguments before run() parses them; run() then fills an Arguments, refuses options that
 * belong to another command and passes it to holidays(), absence() or month(). These three check
 * their own words first and read settings, absences or logs after that. Lists and confirmations go
 * to out, while warnings and errors go to err, so the output can be piped on its own. run() relies
 * on handles() having been true, because a command it does not compare by name ends up in month().
 */
#include "cli/CalendarCommand.h"

#include "analysis/CalendarTarget.h"
#include "analysis/FlexBalance.h"
#include "analysis/MonthSheet.h"
#include "cli/CommandLine.h"
#include "cli/DateOverrideClock.h"
#include "core/GermanCalendar.h"
#include "core/HolidayCalendar.h"
#include "core/PlanHistory.h"
#include "core/PublicHolidays.h"
#include "core/RuleSettings.h"
#include "core/SettingsStore.h"
#include "report/MonthSheetPrinter.h"
#include "timelog/AtomicFile.h"
#include "timelog/DayAbsenceFile.h"
#include "timelog/DayRecord.h"
#include "timelog/SharedLogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr int kOk = 0;
// Status 1 stays free here: the usage text of kalotrix-log gives it to check, for deviating
// working times.
constexpr int kFailed = 2;
const QStringList kCommands = {QStringLiteral("holidays"), QStringLiteral("absence"),
                               QStringLiteral("month")};

// The command: the first word that is no option and no option's value.
QString firstWord(const QStringList& arguments)
{
    // This list is longer than the one in run(), because these arguments may belong to a command
    // that is not handled here. In "--pause 30 stats DATEI" the 30 must be skipped with its
    // option, or it would pass for the command. A value written as "--state=BY" needs no entry:
    // the whole word starts with a dash and is passed over.
    static const QStringList withValue = {
        QStringLiteral("--state"),   QStringLiteral("--kind"),      QStringLiteral("-o"),
        QStringLiteral("--output"),  QStringLiteral("--separator"), QStringLiteral("--today"),
        QStringLiteral("--pause"),   QStringLiteral("--from"),      QStringLiteral("--month"),
        QStringLiteral("--weekday"), QStringLiteral("--range")};
    for (int i = 0; i < arguments.size(); ++i) {
        if (withValue.contains(arguments.at(i)))
            ++i;
        else if (!arguments.at(i).startsWith(u'-'))
            return arguments.at(i);
    }
    // The empty string is not in kCommands, so arguments without a command are not handled here.
    return {};
}

bool isPdf(const QString& path)
{
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

} // namespace

// The parsed arguments. The defaults stand for "not given", and run() uses that to tell which
// options were typed and to refuse those that do not fit the command.
struct CalendarCommand::Arguments
{
    QString command;
    QStringList positional;
    QString state;
    bool municipal = false;
    // Empty until --kind is read, so that absence add can insist on it instead of entering some
    // default kind.
    std::optional<DayAbsence::Kind> kind;
    bool half = false;
    // Empty means that -o was not given; run() refuses an empty file name, so the two cases cannot
    // mix.
    QString output;
    QChar separator = u',';
    // Needed beside separator, whose default ',' is also a value the user may type.
    bool separatorGiven = false;
    QDate today;
};

// Help and version requests are turned away wherever they stand in the arguments, because run()
// has no branch for them and would report an unknown option.
bool CalendarCommand::handles(const QStringList& arguments)
{
    return !arguments.contains(QStringLiteral("--help")) && !arguments.contains(QStringLiteral("-h")) &&
           !arguments.contains(QStringLiteral("--version")) && kCommands.contains(firstWord(arguments));
}

// Works on the raw words, since it is asked before run() has parsed them. One PDF name after an
// output option is enough: "-o a.pdf -o b.csv" gives true although run() keeps the last name and
// writes a CSV file.
bool CalendarCommand::needsGui(const QStringList& arguments)
{
    if (!handles(arguments) || firstWord(arguments) != QLatin1String("month"))
        return false;
    // Stops one word early because the value is read at i + 1. An -o at the very end has no value,
    // which run() reports.
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        if ((arguments.at(i) == QLatin1String("-o") || arguments.at(i) == QLatin1String("--output")) &&
            isPdf(arguments.at(i + 1)))
            return true;
    }
    // The 9 is the length of "--output=". The short -o needs no such case, as takeOption() splits
    // at '=' for names with two dashes alone.
    for (const QString& a : arguments) {
        if (a.startsWith(QLatin1String("--output=")) && isPdf(a.mid(9)))
            return true;
    }
    return false;
}

QString CalendarCommand::usage()
{
    return QStringLiteral(
        "Kalender:\n"
        "  holidays JAHR [--state XX] [--with-municipal]\n"
        "                           die Feiertage eines Bundeslands (BW BY BE BB HB HH HE MV NI NW RP\n"
        "                           SL SN ST SH TH), je Zeile \"TT.MM.JJJJ Name\"; ohne --state die der\n"
        "                           Einstellungen (Bundesland, eigene Tage)\n"
        "  absence add VON [BIS] --kind urlaub|krank|gleittag|sonstiges [--half]\n"
        "                           trägt Abwesenheiten ein (in einem Zeitraum nur an Arbeitstagen)\n"
        "  absence remove VON [BIS] löscht die Abwesenheiten der Tage\n"
        "  absence list [VON [BIS]] die Abwesenheiten (Vorgabe: das laufende Jahr) und der Urlaub\n"
        "  month MM.JJJJ DATEI... -o AUSGABE\n"
        "                           die Monatsübersicht als PDF- oder CSV-Datei (nach der Endung)\n");
}

// Parses in one pass and stops at the first error. Whether an option suits the command is decided
// after the loop, because options may stand before the command word.
int CalendarCommand::run(const QStringList& arguments, QTextStream& out, QTextStream& err) const
{
    // Returns the status as well, so that a caller can report and leave in one statement. It adds
    // the hint at the help, which the messages of the three commands do without.
    const auto fail = [&err](const QString& message) {
        err << message << Qt::endl << QStringLiteral("Hilfe: kalotrix-log --help") << Qt::endl;
        return kFailed;
    };
    Arguments a;
    // takeOption() gets i by reference and moves it onto the value it consumes, so the loop
    // continues behind that value.
    for (int i = 0; i < arguments.size(); ++i) {
        QString arg = arguments.at(i);
        // The first plain word is the command and the others keep their order in positional. A
        // lone "-" counts as a word, not as an option.
        if (!arg.startsWith(u'-') || arg == QLatin1String("-")) {
            if (a.command.isEmpty())
                a.command = arg;
            else
                a.positional.append(arg);
            continue;
        }
        static const QStringList withValue = {QStringLiteral("--state"),     QStringLiteral("--kind"),
                                              QStringLiteral("-o"),          QStringLiteral("--output"),
                                              QStringLiteral("--separator"), QStringLiteral("--today")};
        QString value;
        // Afterwards arg holds the bare name, so "--state=by" and "--state by" take the same
        // branch below. An empty answer means that nothing was wrong.
        if (const QString bad = CommandLine::takeOption(arguments, i, withValue, arg, value); !bad.isEmpty())
            return fail(bad);
        const auto invalid = [&](const QString& expected) {
            return fail(
                QStringLiteral("Ungültiger Wert '%1' für %2: erwartet wird %3.").arg(value, arg, expected));
        };
        if (arg == QLatin1String("--state")) {
            // Trimmed and put in capitals before the check, so "by" is accepted and stored as
            // "BY".
            a.state = value.trimmed().toUpper();
            if (!PublicHolidays::isState(a.state))
                return invalid(QStringLiteral("ein Bundesland: ") + PublicHolidays::states().join(u' '));
        } else if (arg == QLatin1String("--with-municipal")) {
            a.municipal = true;
        } else if (arg == QLatin1String("--kind")) {
            a.kind = DayAbsence::parseKind(value);
            if (!a.kind)
                return invalid(QStringLiteral("urlaub, krank, gleittag oder sonstiges"));
        } else if (arg == QLatin1String("--half")) {
            a.half = true;
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            if (value.isEmpty())
                return invalid(QStringLiteral("ein Dateiname"));
            a.output = value;
        } else if (arg == QLatin1String("--separator")) {
            if (value != QLatin1String(",") && value != QLatin1String(";"))
                return invalid(QStringLiteral(", oder ;"));
            // The check above leaves strings of exactly one character, so at(0) exists.
            a.separator = value.at(0);
            a.separatorGiven = true;
        } else if (arg == QLatin1String("--today")) {
            a.today = GermanCalendar::parseDate(value);
            if (!a.today.isValid())
                return invalid(QStringLiteral("ein Datum TT.MM.JJJJ"));
        } else {
            return fail(QStringLiteral("Unbekannte Option %1.").arg(arg));
        }
    }
    const bool isMonth = a.command == QLatin1String("month");
    if (!a.output.isEmpty() && !isMonth)
        return fail(
            QStringLiteral("Der Befehl %1 schreibt keine Datei; -o gilt nur für month.").arg(a.command));
    // Without -o the output is empty and no PDF, so "month 12.2026 DATEI --separator ;" passes
    // here and month() then names the real gap, the output file.
    if (a.separatorGiven && !(isMonth && !isPdf(a.output)))
        return fail(QStringLiteral("Die Option --separator gilt nur für month mit einer CSV-Datei."));
    if ((!a.state.isEmpty() || a.municipal) && a.command != QLatin1String("holidays"))
        return fail(QStringLiteral("Die Optionen --state und --with-municipal gelten nur für holidays."));
    if ((a.kind || a.half) && a.command != QLatin1String("absence"))
        return fail(QStringLiteral("Die Optionen --kind und --half gelten nur für absence."));

    if (a.command == QLatin1String("holidays"))
        return holidays(a, out, err);
    if (a.command == QLatin1String("absence"))
        return absence(a, out, err);
    // The remaining command of kCommands.
    return month(a, out, err);
}

// A state from --state replaces the calendar of the settings altogether, so days of the user's own
// do not appear then.
int CalendarCommand::holidays(const Arguments& a, QTextStream& out, QTextStream& err) const
{
    bool ok = false;
    // value(0) gives an empty string when the year is missing; toInt() then leaves ok false, and
    // the check below covers both cases.
    const int year = a.positional.value(0).toInt(&ok);
    if (a.positional.size() != 1 || !ok || year < 1583 || year > 9999) {
        err << QStringLiteral(
                   "Der Befehl holidays braucht ein Jahr von 1583 bis 9999: holidays JAHR --state XX.")
            << Qt::endl;
        return kFailed;
    }
    QList<PublicHolidays::Holiday> list;
    if (!a.state.isEmpty()) {
        list = PublicHolidays::of(year, a.state, a.municipal ? PublicHolidays::AllMunicipal : 0);
    } else {
        QStringList warnings;
        const HolidayCalendar calendar = HolidayCalendar::read(m_settings, &warnings);
        for (const QString& w : warnings)
            err << QStringLiteral("Warnung: ") << w << Qt::endl;
        // With neither --state nor a calendar in the settings this is an error. An empty list with
        // status 0 would look like a year without holidays.
        if (calendar.isEmpty()) {
            err << QStringLiteral(
                       "Es ist kein Bundesland eingestellt (Bundesland); nennen Sie es mit --state XX.")
                << Qt::endl;
            return kFailed;
        }
        list = calendar.holidays(year);
    }
    for (const PublicHolidays::Holiday& h : list)
        out << GermanCalendar::formatDate(h.date) << u' ' << h.name << u'\n';
    out.flush();
    return kOk;
}

// The three actions share the reading of the days and the checks on them. The absences are read
// before add or remove changes the file, and problems met while reading are warnings that do not
// stop the action.
int CalendarCommand::absence(const Arguments& a, QTextStream& out, QTextStream& err) const
{
    const QString action = a.positional.value(0);
    if (action != QLatin1String("add") && action != QLatin1String("remove") &&
        action != QLatin1String("list")) {
        err << QStringLiteral("Der Befehl absence braucht add, remove oder list.") << Qt::endl;
        return kFailed;
    }
    const bool list = action == QLatin1String("list");
    const DateOverrideClock clock(m_clock, a.today);
    const QDate today = clock.today();
    QDate from = GermanCalendar::parseDate(a.positional.value(1));
    // The count tells a missing BIS, which makes the range a single day, from an unreadable one,
    // which stays invalid and is refused below.
    QDate to = a.positional.size() > 2 ? GermanCalendar::parseDate(a.positional.value(2)) : from;
    // Only list may go without dates; it then spans the calendar year of the clock's today, which
    // takes --today into account.
    if (list && a.positional.size() == 1) {
        from = QDate(today.year(), 1, 1);
        to = QDate(today.year(), 12, 31);
    }
    if (a.positional.size() > 3 || !from.isValid() || !to.isValid()) {
        err << QStringLiteral("Der Befehl absence %1 braucht die Tage: VON [BIS] als TT.MM.JJJJ.").arg(action)
            << Qt::endl;
        return kFailed;
    }
    // Bounds the day loops below. The difference may be 366, so 31.12.2025 to 01.01.2027 passes
    // and touches three calendar years; code behind this must not assume that a range stays within
    // one or two.
    if (to < from || from.daysTo(to) > 366) {
        err << QStringLiteral("Der Zeitraum %1 bis %2 ist leer oder länger als ein Jahr.")
                   .arg(GermanCalendar::formatDate(from), GermanCalendar::formatDate(to))
            << Qt::endl;
        return kFailed;
    }
    if (action == QLatin1String("add") && !a.kind) {
        err << QStringLiteral(
                   "Der Befehl absence add braucht die Art: --kind urlaub|krank|gleittag|sonstiges.")
            << Qt::endl;
        return kFailed;
    }
    // remove hands over dates alone, so a kind could not narrow what is deleted. It is refused so
    // that nobody expects that.
    if (!list && a.kind && action == QLatin1String("remove")) {
        err << QStringLiteral("Der Befehl absence remove löscht jede Art; --kind gilt für ihn nicht.")
            << Qt::endl;
        return kFailed;
    }

    QStringList problems;
    // Takes whole years, from the first to the last one touched; the listing below cuts the
    // absences back to the range.
    const CalendarTarget calendar =
        CalendarTarget::read(m_settings, m_dataDir, from.year(), to.year(), &problems);
    for (const QString& p : problems)
        err << QStringLiteral("Warnung: ") << p << Qt::endl;

    if (action == QLatin1String("add")) {
        QList<DayAbsence> days;
        QStringList skipped;
        // Runs upwards, so days.first() is the earliest day entered.
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            // A range holds only working days: weekends and holidays keep their own target.
            const CalendarTarget::Day day = calendar.day(d);
            // The holiday is tested apart from the plan, so it is left out even if its weekday has
            // plan minutes. With a plan for Monday to Friday, a range from Monday to Sunday
            // without holidays enters five days and lists two as skipped.
            if (from != to && (day.planMinutes <= 0 || !day.holiday.isEmpty())) {
                skipped.append(GermanCalendar::formatDate(d));
                continue;
            }
            // A single day was named on purpose, so it is entered even on a day off, with a hint.
            // The reason given is the holiday's name first, then the weekend (dayOfWeek() 6 and
            // 7), then "frei" for a weekday without plan minutes.
            if (from == to && (day.planMinutes <= 0 || !day.holiday.isEmpty()))
                err << QStringLiteral("Hinweis: Der %1 ist kein Arbeitstag (%2); die Abwesenheit zählt dort "
                                      "nichts.")
                           .arg(GermanCalendar::formatDate(d), !day.holiday.isEmpty() ? day.holiday
                                                               : d.dayOfWeek() >= 6
                                                                   ? QStringLiteral("Wochenende")
                                                                   : QStringLiteral("frei"))
                    << Qt::endl;
            // kind has a value here, since add without it was refused above.
            days.append(DayAbsence{d, *a.kind, a.half});
        }
        // Reached by ranges alone, as a single day is appended in either case.
        if (days.isEmpty()) {
            err << QStringLiteral("Der Zeitraum enthält keinen Arbeitstag; es wird nichts eingetragen.")
                << Qt::endl;
            return kFailed;
        }
        // Anything but Written is a failure here, whereas remove below also accepts a result that
        // wrote nothing.
        if (DayAbsenceFile::set(m_dataDir, days) != IniFile::Update::Written) {
            err << QStringLiteral("Die Abwesenheiten konnten nicht in '%1' gespeichert werden.")
                       .arg(QDir(m_dataDir).filePath(DayAbsenceFile::fileName(from.year())))
                << Qt::endl;
            return kFailed;
        }
        out << QStringLiteral("Eingetragen: %1 %2").arg(days.size()).arg(days.size() == 1 ? "Tag" : "Tage")
            << u' ' << days.first().text() << u'\n';
        if (!skipped.isEmpty())
            out << QStringLiteral("Ausgelassen (kein Arbeitstag): ") << skipped.join(QStringLiteral(", "))
                << u'\n';
        out.flush();
        return kOk;
    }
    if (action == QLatin1String("remove")) {
        // Takes weekends and holidays too, because add can put an absence on such a day when it is
        // named singly.
        QList<QDate> days;
        for (QDate d = from; d <= to; d = d.addDays(1))
            days.append(d);
        const IniFile::Update removed = DayAbsenceFile::remove(m_dataDir, days);
        // What is left after these two is either a deletion or a file without entries for these
        // days. Both end with status 0, so removing twice is no error.
        if (removed == IniFile::Update::Failed || removed == IniFile::Update::Locked) {
            err << QStringLiteral("Die Abwesenheiten konnten nicht gelöscht werden.") << Qt::endl;
            return kFailed;
        }
        out << (removed == IniFile::Update::Written
                    ? QStringLiteral("Gelöscht.")
                    : QStringLiteral("An diesen Tagen ist keine Abwesenheit eingetragen."))
            << u'\n';
        out.flush();
        return kOk;
    }
    // The absences are sorted by date: lowerBound() finds the first one not before from, even if
    // from itself has none, and the loop ends at the first one after to.
    for (auto it = calendar.absences().lowerBound(from);
         it != calendar.absences().constEnd() && it.key() <= to; ++it)
        out << GermanCalendar::formatDate(it.key()) << u' ' << it->text() << u'\n';
    const int allowance = m_settings.read(SettingsKeys::VacationDays);
    // The vacation is counted by year and not by the listed days, so a list of March alone still
    // shows the whole year's count.
    for (int year = from.year(); year <= to.year(); ++year) {
        const int taken = calendar.vacationHalfDays(year);
        out << QStringLiteral("Urlaub %1: genommen %2 Tage").arg(year).arg(CalendarTarget::daysText(taken));
        // The allowance is in whole days and taken in half days, hence the doubling: of 30 days
        // with 5 half days taken, 60 - 5 = 55 half days are left, which is 27.5 days. An allowance
        // of 0 leaves this part out.
        if (allowance > 0)
            out << QStringLiteral(", übrig %1 von %2 Tagen")
                       .arg(CalendarTarget::daysText(allowance * 2 - taken))
                       .arg(allowance);
        out << u'\n';
    }
    out.flush();
    return kOk;
}

// Checks the month, the logs and the output name, gathers the rules and the records of the
// account's earlier years, computes the sheet and writes it in the end. A refusal or a failed
// check therefore leaves an existing output file as it was.
int CalendarCommand::month(const Arguments& a, QTextStream& out, QTextStream& err) const
{
    Q_UNUSED(out);
    // "12.2026" gives two parts. A full date such as "01.12.2026" gives three and is refused by
    // the size, and value() answers a missing part with an empty string that toInt() rejects.
    const QStringList parts = a.positional.value(0).split(u'.');
    bool okMonth = false;
    bool okYear = false;
    const int monthNumber = parts.value(0).toInt(&okMonth);
    const int year = parts.value(1).toInt(&okYear);
    if (parts.size() != 2 || !okMonth || !okYear || monthNumber < 1 || monthNumber > 12 || year < 1583 ||
        year > 9999) {
        err << QStringLiteral("Der Befehl month braucht den Monat als MM.JJJJ, etwa 12.2026.") << Qt::endl;
        return kFailed;
    }
    const QStringList files = a.positional.mid(1);
    if (files.isEmpty()) {
        err << QStringLiteral("Es fehlt die Logdatei.") << Qt::endl;
        return kFailed;
    }
    if (a.output.isEmpty()) {
        err << QStringLiteral("Der Befehl month braucht die Ausgabedatei: -o DATEI.pdf oder DATEI.csv.")
            << Qt::endl;
        return kFailed;
    }
    const bool pdf = isPdf(a.output);
    if (!pdf && !a.output.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        err << QStringLiteral(
                   "Der Befehl month schreibt PDF oder CSV: die Ausgabedatei endet auf .pdf oder .csv.")
            << Qt::endl;
        return kFailed;
    }
    for (const QString& file : files) {
        if (!QFileInfo(file).isFile()) {
            err << QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(file) << Qt::endl;
            return kFailed;
        }
        // Canonical paths see through links and "..", so another spelling of the same file is
        // caught. For an output that does not exist yet the path is empty and cannot equal that of
        // a log, which was just found.
        if (QFileInfo(file).canonicalFilePath() == QFileInfo(a.output).canonicalFilePath()) {
            err << QStringLiteral(
                       "Die Ausgabedatei '%1' ist die Logdatei selbst; sie wird nicht überschrieben.")
                       .arg(a.output)
                << Qt::endl;
            return kFailed;
        }
    }
    QStringList warnings = RuleSettings::check(m_settings);
    QStringList history;
    // Called for its messages; the history itself is not kept. The loop below adds just those that
    // check() has not already given, so that a problem is not reported twice.
    PlanHistory::read(m_settings, &history);
    for (const QString& w : std::as_const(history)) {
        if (!warnings.contains(w))
            warnings.append(w);
    }
    const DateOverrideClock clock(m_clock, a.today);
    // The absences lie beside the logs; with a shared log folder in the data folder,
    // and each log of it brings every computer's of its year.
    const SharedLogFolder shared = SharedLogFolder::fromSettings(m_settings, m_dataDir);
    // The first file decides for the whole run where the absences and the earlier years come from.
    const bool merged = shared.isOn() && shared.yearOf(files.first()) != 0;
    const QString folder = merged ? m_dataDir : QFileInfo(files.first()).absolutePath();
    const MonthSheet::Rules rules = MonthSheet::read(m_settings, folder, year, &warnings);
    for (const QString& w : warnings)
        err << QStringLiteral("Warnung: ") << w << Qt::endl;
    // One weekday with a target above 0 is enough to stay silent. Without any the sheet is still
    // written, and the warning tells an absent setting from one that cannot be read.
    bool anyTarget = false;
    for (int day = 1; day <= 7; ++day)
        anyTarget =
            anyTarget || rules.balance.plan.current().targetMinutes(day, rules.balance.pauseMinutes) > 0;
    if (!anyTarget) {
        const QString workingTime = m_settings.readText(SettingsKeys::WorkingTime).trimmed();
        err << QStringLiteral("Warnung: ")
            << (workingTime.isEmpty() || workingTime == QLatin1String("0")
                    ? QStringLiteral("Es ist keine Arbeitszeit eingestellt (WorkingTime): jeder Tag hat das "
                                     "Soll 0:00.")
                    : QStringLiteral("Die Arbeitszeit WorkingTime=%1 ist nicht lesbar (erwartet wird hhmm, "
                                     "etwa 0830): jeder Tag hat das Soll 0:00.")
                          .arg(workingTime))
            << Qt::endl;
    }
    // The carry needs every earlier year of the account: from the same folder, as
    // balance reads them with several files.
    QList<QList<SharedLogFolder::Source>> records;
    // The years from firstYear up to year - 1 supply the carry. If firstYear is year itself, there
    // is nothing to add.
    const int firstYear = FlexBalance::firstYear(folder, rules.balance.from, year);
    if (merged) {
        // For firstYear 2024 and year 2026 this spans 01.01.2024 to 31.12.2025. For firstYear 2026
        // the end would lie before the start, so the result is dropped below.
        records = shared.yearRecords(QDate(firstYear, 1, 1), QDate(year - 1, 12, 31));
        if (firstYear >= year)
            records.clear();
    } else {
        for (int y = firstYear; y < year; ++y) {
            const QString earlier = QDir(folder).filePath(DayRecord::fileName(y));
            // A file that was also named in the arguments is appended by the loop further down;
            // taking it here too would count its days twice. A year without a file is passed over
            // without a message.
            bool given = false;
            for (const QString& file : files)
                given =
                    given || QFileInfo(file).canonicalFilePath() == QFileInfo(earlier).canonicalFilePath();
            if (QFileInfo(earlier).isFile() && !given)
                records.append({SharedLogFolder::sourceOf(earlier)});
        }
    }
    for (const QString& file : files) {
        QList<SharedLogFolder::Source> record = shared.expand(file);
        // Must cover the same years as yearRecords() above. With firstYear 2024 and year 2026, a
        // file of 2025 is skipped, while one of 2026 or of 2023 is still appended.
        if (merged && shared.yearOf(file) < year && shared.yearOf(file) >= firstYear)
            continue; // already read with its year
        records.append(record);
    }
    const MonthSheet sheet = MonthSheet::compute(records, year, monthNumber, rules, clock);
    for (const QString& p : sheet.problems)
        err << QStringLiteral("Warnung: ") << p << Qt::endl;

    const QDateTime now = clock.now();
    // Starts as a failure and becomes done only if the writer succeeded and the file was replaced.
    Outcome written =
        Outcome::failed(QStringLiteral("Die Datei '%1' konnte nicht geschrieben werden.").arg(a.output));
    // Carries the writer's own outcome out of the lambda, since writeWith() returns just a bool.
    // If the writer failed, its message takes the place of the general one.
    Outcome inner;
    const bool replaced = AtomicFile::writeWith(a.output, [&](QIODevice& device) {
        if (!pdf) {
            inner = sheet.writeCsv(device, a.separator, now);
            return inner.isDone();
        }
        inner = MonthSheetPrinter::writePdf(device, sheet, now);
        return inner.isDone();
    });
    if (!inner.isDone())
        written = inner;
    else if (replaced)
        written = Outcome::done();
    if (!written.isDone()) {
        QString message = written.message;
        // Reduced to plain line ends, and trimmed below, so that the message closes with the
        // single line break of Qt::endl.
        message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        err << message.trimmed() << Qt::endl;
        return kFailed;
    }
    return kOk;
}

/*
 * Turns the arguments of kalotrix-log into a CommandLine. parse() first walks through the words,
 * storing options and checking their values one by one, then finds the command among the plain
 * words and tests whether files and options suit it. takeOption() splits an option from its value
 * and also serves CalendarCommand::run(). Errors come back as text ready to print and an empty
 * string means success, so a caller must look at the answer before it uses the result. No file is
 * opened here; whether a log exists is left to the commands.
 */
#include "cli/CommandLine.h"

#include "core/GermanCalendar.h"

#include <utility>

namespace {

// The whole text has to be a decimal number, so "12a" fails. Unreadable and out of range give the
// same empty result, because the caller's message names the expected range for both.
std::optional<int> number(const QString& text, int lo, int hi)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// arg() with three texts replaces the places in one go, so a typed value such as "%2" appears in
// the message as it is.
QString invalidValue(const QString& option, const QString& value, const QString& expected)
{
    return QStringLiteral("Ungültiger Wert '%1' für %2: erwartet wird %3.").arg(value, option, expected);
}

} // namespace

// This text is kept by hand beside parse(): a new option, a changed range or a changed rule there
// has to be repeated here. The calendar commands have their own part in CalendarCommand::usage().
QString CommandLine::usage()
{
    return QStringLiteral(
        "Aufruf: kalotrix-log BEFEHL DATEI... [Optionen]\n"
        "\n"
        "Wertet eine Kalotrix-Logdatei aus. Mehrere Dateien eines Jahres (die Rechner eines\n"
        "gemeinsamen Logordners) werden je Tag zusammengeführt; ist der Logordner eingestellt,\n"
        "liest jeder Befehl zu einer Datei daraus alle Dateien ihres Jahres.\n"
        "\n"
        "Befehle:\n"
        "  table DATEI              die Tage der Tabelle, einer je Zeile (mit Auswahl nur die markierten)\n"
        "  stats DATEI              die Statistik der ausgewählten Tage; mit Einstellung FlexTime=1\n"
        "                           auch \"Gleitzeit:\", die Arbeitszeit weniger dem Soll der Tage\n"
        "  check DATEI              prüft die Arbeitszeiten gegen Beginn und Ende\n"
        "  repair DATEI -o AUSGABE  speichert die korrigierte Logdatei; bei mehreren Logdateien\n"
        "                           (Logordner) ist AUSGABE ein Ordner, in den jede Datei für sich\n"
        "                           korrigiert unter ihrem Namen geht, nie der Logordner selbst\n"
        "  csv DATEI -o AUSGABE     speichert die ausgewählten Tage als CSV-Datei\n"
        "  report DATEI -o AUSGABE  druckt die ausgewählten Tage als PDF-Datei\n"
        "  balance DATEI...         das Gleitzeitkonto über die Logdateien mehrerer Jahre\n"
        "  chart DATEI -o AUSGABE   zeichnet die Stunden je Woche der ausgewählten Tage\n"
        "                           als SVG- oder PNG-Datei (nach der Endung von AUSGABE)\n"
        "  merge DATEI... -o AUSGABE  führt die Dateien eines Jahres zu einer Logdatei zusammen\n"
        "\n"
        "Optionen:\n"
        "  --today TT.MM.JJJJ       wertet zu diesem Datum aus (Vorgabe: heute)\n"
        "  --pause N                Pause je Tag in Minuten (Vorgabe: Einstellung Pause)\n"
        "  --alternative            alternative Berechnung aus den aktiven Minuten\n"
        "                           (Vorgabe: Einstellung AzFormat; nicht mit check und repair)\n"
        "  --legal-break            je Tag mindestens die gesetzliche Pause (30 Minuten über 6,\n"
        "                           45 über 9 Stunden; Vorgabe: Einstellung LegalBreak)\n"
        "  --from TT.MM.JJJJ        balance: zählt ab diesem Tag, ohne Startsaldo\n"
        "                           (Vorgabe: Einstellungen FlexTimeStart und FlexTimeBalance)\n"
        "  --calendar               balance: Soll nach Kalender; jeder Arbeitstag ohne Eintrag,\n"
        "                           Feiertag oder Abwesenheit zählt als fehlend\n"
        "                           (Vorgabe: Einstellung CalendarBalance)\n"
        "  -o, --output DATEI       die Ausgabedatei von repair, csv, report, chart und merge;\n"
        "                           nie eine der gelesenen Logdateien\n"
        "  --separator , oder ;     Trennzeichen der CSV-Datei (Vorgabe: ,)\n"
        "  --version                zeigt die Version\n"
        "\n"
        "Auswahl (Vorgabe: alle Tage; mehrere wirken nacheinander, die letzte gilt):\n"
        "  --month N                Monat 1 bis 12\n"
        "  --weekday Mo|Di|Mi|Do|Fr|Sa|So\n"
        "  --without-break          Tage ohne Pause\n"
        "  --with-break             Tage mit Pause\n"
        "  --range 0|1|2|3          Arbeitszeit weniger als 4, 4 bis 8, 8 bis 9, mehr als 9 Stunden\n"
        "                           (nach Abzug der Pause wie in stats)\n"
        "  --complete-weeks         alle vollständigen Wochen\n"
        "  --incomplete-weeks       alle unvollständigen Wochen\n"
        "  --last-week              die letzte Arbeitswoche (sucht weiter zurück, wenn sie leer ist)\n"
        "\n"
        "Rückgabewert: 0 erfolgreich; 1 check hat abweichende Arbeitszeiten gefunden;\n"
        "2 falsche Argumente, Datei nicht lesbar oder keine Auswertung möglich.\n");
}

// Reads the option at i. "--month=5" gives the name "--month" and the value "5" and leaves i
// alone; "--month 5" gives the same and moves i onto the 5. withValue decides which options take a
// value, so it has to list each one whose value the caller reads. After an error i still stands on
// the option.
QString CommandLine::takeOption(const QStringList& arguments, int& i, const QStringList& withValue,
                                QString& name, QString& value)
{
    name = arguments.at(i);
    // The caller sees an empty value for options that take none.
    value.clear();
    bool inlineValue = false;
    // Names with one dash are not split: "-o=x.csv" stays whole and the caller reports it as
    // unknown.
    if (name.startsWith(QLatin1String("--")) && name.contains(u'=')) {
        // Cuts at the first '=', so "--output=a=b.csv" keeps "a=b.csv" as its value. The value
        // must be taken before the next line shortens name.
        value = name.mid(name.indexOf(u'=') + 1);
        name = name.left(name.indexOf(u'='));
        inlineValue = true;
    }
    if (withValue.contains(name)) {
        if (!inlineValue) {
            // Only the end of the arguments counts as a missing value. A following word is taken
            // even if it starts with a dash, so "-o --version" makes "--version" the file name.
            if (i + 1 >= arguments.size())
                return QStringLiteral("Der Option %1 fehlt ihr Wert.").arg(name);
            value = arguments.at(++i);
        }
    } else if (inlineValue) {
        // An unknown option written with '=' ends here too, as it is not in withValue, and gets
        // this message instead of the one for unknown options.
        return QStringLiteral("Die Option %1 hat keinen Wert.").arg(name);
    }
    return {};
}

// Returns at the first problem, and out may then be partly filled. Options may stand before,
// between or behind the command and its files.
QString CommandLine::parse(const QStringList& arguments, CommandLine& out)
{
    // Starts from the defaults, so that an object used twice keeps nothing of the first call.
    out = CommandLine();
    QStringList positional;
    bool outputGiven = false;
    // The separator has a default that can also be typed, so its value does not tell whether the
    // option was given.
    bool separatorGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        QString arg = arguments.at(i);
        // Ends the parsing at once, without a command or file being set, so the caller has to ask
        // for help and version first. Words behind it are not checked, but an error before it
        // wins: "--pause 999 --help" reports the pause.
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            out.help = true;
            return {};
        }
        if (arg == QLatin1String("--version")) {
            out.version = true;
            return {};
        }
        if (!arg.startsWith(u'-') || arg == QLatin1String("-")) {
            positional.append(arg);
            continue;
        }
        // An option missing here would leave its value empty, and the word behind it would pass
        // for the command or a file.
        static const QStringList withValue = {
            QStringLiteral("--today"),     QStringLiteral("--pause"),   QStringLiteral("--from"),
            QStringLiteral("--month"),     QStringLiteral("--weekday"), QStringLiteral("--range"),
            QStringLiteral("--separator"), QStringLiteral("-o"),        QStringLiteral("--output")};
        QString value;
        if (const QString bad = takeOption(arguments, i, withValue, arg, value); !bad.isEmpty())
            return bad;

        using Kind = Selection::Kind;
        if (arg == QLatin1String("--today")) {
            out.today = GermanCalendar::parseDate(value);
            if (!out.today.isValid())
                return invalidValue(arg, value, QStringLiteral("ein Datum TT.MM.JJJJ"));
        } else if (arg == QLatin1String("--pause")) {
            // Kept as an optional because 0 is a valid pause and differs from no --pause at all.
            out.pauseMinutes = number(value, 0, 255);
            if (!out.pauseMinutes)
                return invalidValue(arg, value, QStringLiteral("eine Zahl von 0 bis 255"));
        } else if (arg == QLatin1String("--alternative")) {
            out.alternative = true;
        } else if (arg == QLatin1String("--legal-break")) {
            out.legalBreak = true;
        } else if (arg == QLatin1String("--calendar")) {
            out.calendar = true;
        } else if (arg == QLatin1String("--from")) {
            out.from = GermanCalendar::parseDate(value);
            if (!out.from.isValid())
                return invalidValue(arg, value, QStringLiteral("ein Datum TT.MM.JJJJ"));
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            if (value.isEmpty())
                return invalidValue(arg, value, QStringLiteral("ein Dateiname"));
            out.output = value;
            outputGiven = true;
        } else if (arg == QLatin1String("--separator")) {
            if (value != QLatin1String(",") && value != QLatin1String(";"))
                return invalidValue(arg, value, QStringLiteral(", oder ;"));
            out.separator = value.at(0);
            separatorGiven = true;
        } else if (arg == QLatin1String("--month")) {
            const auto month = number(value, 1, 12);
            if (!month)
                return invalidValue(arg, value, QStringLiteral("ein Monat von 1 bis 12"));
            // Selections are appended in the order typed, and repeated ones stay in the list; they
            // take effect one after another, so the order matters.
            out.selections.append({Kind::Month, *month, {}});
        } else if (arg == QLatin1String("--weekday")) {
            // 0 stands for an unknown weekday. What is stored is the short name that belongs to
            // the number, not the typed text.
            const int day = GermanCalendar::weekdayNumber(value);
            if (day == 0)
                return invalidValue(arg, value, QStringLiteral("Mo, Di, Mi, Do, Fr, Sa oder So"));
            out.selections.append({Kind::Weekday, 0, GermanCalendar::weekdayShort(day)});
        } else if (arg == QLatin1String("--range")) {
            const auto range = number(value, 0, 3);
            // Asks whether there is a number, not whether it is 0: the range 0 is valid and
            // passes.
            if (!range)
                return invalidValue(arg, value, QStringLiteral("0, 1, 2 oder 3"));
            out.selections.append({Kind::Range, *range, {}});
        } else if (arg == QLatin1String("--without-break")) {
            out.selections.append({Kind::WithoutBreak, 0, {}});
        } else if (arg == QLatin1String("--with-break")) {
            out.selections.append({Kind::WithBreak, 0, {}});
        } else if (arg == QLatin1String("--complete-weeks")) {
            out.selections.append({Kind::CompleteWeeks, 0, {}});
        } else if (arg == QLatin1String("--incomplete-weeks")) {
            out.selections.append({Kind::IncompleteWeeks, 0, {}});
        } else if (arg == QLatin1String("--last-week")) {
            out.selections.append({Kind::LastWeek, 0, {}});
        } else {
            return QStringLiteral("Unbekannte Option %1.").arg(arg);
        }
    }

    if (positional.isEmpty())
        return QStringLiteral(
            "Es fehlt der Befehl (table, stats, check, repair, csv, report, balance, chart oder merge).");
    const QString command = positional.takeFirst();
    // The index in this list is cast to Command, so the order must be that of the enumerators:
    // "table" is 0 and "merge" is 8. A new command needs the same place in both.
    static const QStringList names = {
        QStringLiteral("table"),   QStringLiteral("stats"), QStringLiteral("check"),
        QStringLiteral("repair"),  QStringLiteral("csv"),   QStringLiteral("report"),
        QStringLiteral("balance"), QStringLiteral("chart"), QStringLiteral("merge")};
    const int index = int(names.indexOf(command));
    if (index < 0)
        return QStringLiteral("Unbekannter Befehl '%1'.").arg(command);
    out.command = Command(index);
    if (positional.isEmpty())
        return QStringLiteral("Es fehlt die Logdatei.");
    // files gets the complete list and file its first entry. The copy must come before
    // takeFirst(), which leaves in positional just the others for the loop below.
    out.files = positional;
    out.file = positional.takeFirst();
    // Files of one year are merged; different years only add up in the balance.
    for (const QString& other : std::as_const(positional)) {
        // The last four characters of the names are compared as the year, so a name ending in 2025
        // is refused beside one ending in 2026 unless the command is balance.
        if (out.command != Command::Balance && other.right(4) != out.file.right(4))
            return QStringLiteral("Die Dateien '%1' und '%2' gehören nicht zum selben Jahr; nur balance "
                                  "liest mehrere Jahre.")
                .arg(out.file, other);
    }
    // The date is valid only if --from was given, as an unreadable one has already ended the
    // parsing.
    if (out.from.isValid() && out.command != Command::Balance)
        return QStringLiteral("Die Option --from gilt nur für balance.");
    if (out.calendar && out.command != Command::Balance)
        return QStringLiteral("Die Option --calendar gilt nur für balance.");
    if (out.command == Command::Balance && !out.selections.isEmpty())
        return QStringLiteral("Der Befehl balance zählt alle Tage; Auswahloptionen gelten für ihn nicht.");
    if (out.command == Command::Balance && out.alternative)
        return QStringLiteral("Das Gleitzeitkonto zählt die protokollierte Arbeitszeit; --alternative gilt "
                              "nicht für balance.");

    // These five need -o and the others must not have it; the two checks below enforce both sides.
    const bool writesFile = out.command == Command::Repair || out.command == Command::Csv ||
                            out.command == Command::Report || out.command == Command::Chart ||
                            out.command == Command::Merge;
    if (writesFile && !outputGiven)
        return QStringLiteral("Der Befehl %1 braucht die Ausgabedatei: -o DATEI.").arg(command);
    if (!writesFile && outputGiven)
        return QStringLiteral("Der Befehl %1 schreibt keine Datei; -o gilt nur für repair, csv, report, "
                              "chart und merge.")
            .arg(command);
    // Here -o has been given, so output holds a name. Its ending chooses the format, and capitals
    // such as ".SVG" are accepted.
    if (out.command == Command::Chart && !out.output.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) &&
        !out.output.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return QStringLiteral(
            "Der Befehl chart schreibt SVG oder PNG: die Ausgabedatei endet auf .svg oder .png.");
    if (separatorGiven && out.command != Command::Csv)
        return QStringLiteral("Die Option --separator gilt nur für csv.");
    // pauseMinutes is tested for its presence, so even "--pause 0" is refused. --from, --calendar
    // and --separator were turned away by the checks above, which leaves -o as the message says.
    if (out.command == Command::Merge && (!out.selections.isEmpty() || out.alternative || out.legalBreak ||
                                          out.pauseMinutes || out.today.isValid()))
        return QStringLiteral(
            "Der Befehl merge führt alle Tage zusammen und wertet nichts aus; er nimmt nur -o.");
    // Both commands share the limits below: they look at the days as logged, so a selection, the
    // legal break or the other calculation has no place. --pause and --today remain allowed.
    const bool checks = out.command == Command::Check || out.command == Command::Repair;
    if (checks && !out.selections.isEmpty())
        return QStringLiteral("Der Befehl %1 prüft alle Tage; Auswahloptionen gelten für ihn nicht.")
            .arg(command);
    if (checks && out.legalBreak)
        return QStringLiteral("Die Prüfung vergleicht die protokollierten Zeiten; --legal-break gilt nicht "
                              "für %1.")
            .arg(command);
    if (checks && out.alternative)
        return QStringLiteral("Die Arbeitszeiten lassen sich nur mit der regulären Berechnung prüfen; "
                              "--alternative gilt nicht für %1.")
            .arg(command);
    return {};
}

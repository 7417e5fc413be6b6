/*
 * Runs the log command in process on small hand-written logs and compares its exit code, stdout,
 * stderr and output files with exact German texts and figures. The fixture writes one log and
 * holds the settings and a fixed clock; its run() hands them to a new command per call and keeps
 * what that call printed. Tests change the settings or write further logs between calls, so the
 * order of steps inside a test matters. In the expectations, 0 stands for success, 1 for a check
 * that found differences and 2 for a refused or failed command. Parameterized suites cover wrong
 * arguments and outputs that are the log itself. Two tests start the installed binary as a
 * process, for its environment and for a moved wall clock.
 */
#include "cli/LogCommand.h"

#include "analysis/AnalysisTestSupport.h"
#include "chart/ChartFixture.h"
#include "chart/ChartRenderer.h"
#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/ProgramFolders.h"
#include "support/Requirement.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QXmlStreamReader>
#include <unistd.h>

using namespace analysis_test;

namespace {

// Shared by the fixture's clock and the last section of its log, so that section is the running
// day. It is a Monday in ISO week 51, which the expectations for --last-week depend on.
const QDate kToday(2026, 12, 14);

} // namespace

// The expected totals throughout are sums over this one log, so changing a day here changes
// figures in many tests.
class LogCommandTest : public ::testing::Test
{
protected:
    LogCommandTest()
    {
        log = dir.file("kalotrix.2026");
        // Each day has its part: the 3rd and the 11th are plain days with a break, the 10th is
        // marked as without break and logs 08:40 for a span of 08:43, the 12th has no end and is
        // faulty, and the 14th is today. The last values, 480, 521 and 400 for the finished days,
        // differ from the working times on purpose, so a figure shows which of the two it was
        // computed from.
        TempDir::write(log, day(QDate(2026, 12, 3), "07:30:00", "16:00:00", "08:30", "0", "480") +
                                day(QDate(2026, 12, 10), "08:02:13", "16:45:03", "08:40", "1", "521") +
                                day(QDate(2026, 12, 11), "08:00:00", "15:30:00", "07:30", "0", "400") +
                                section("Samstag, 12.12.2026", {{"Beginn", "09:00:00"}}) +
                                day(kToday, "07:55:00", "09:05:00", "01:10", "0", "70"));
    }

    // Clearing both texts first means that an expectation sees the latest call only. Settings and
    // files are what carries over from one call to the next within a test.
    int run(const QStringList& args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        return LogCommand(settings, clock).run(args, o, e);
    }

    TempDir dir;
    QString log;
    MemorySettingsStore settings;
    // The seconds matter too: the header of the CSV file prints this moment as 09:05:33.
    FakeClock clock{QDateTime(kToday, QTime(9, 5, 33))};
    QString out;
    QString err;
};

TEST_F(LogCommandTest, TableListsTheDaysAndWarnsOfFaultyOnes)
{
    // A faulty day does not fail the command: it is left out of the table and named on stderr,
    // with exit code 0. The running day is left out as well, but without a message.
    EXPECT_EQ(run({"table", log}), 0);
    // The asterisk marks a day without break. The 10th shows the logged 08:40, not the 08:43
    // between its printed times.
    EXPECT_EQ(out, "Do,03.12.26   07:30-16:00 Uhr   08:30 Std.\n"
                   "Do,10.12.26   08:02-16:45 Uhr   08:40 Std.*\n"
                   "Fr,11.12.26   08:00-15:30 Uhr   07:30 Std.\n");
    EXPECT_EQ(err,
              "Die Daten der unten aufgeführten 1 Tage sind fehlerhaft und werden bei der Auswertung nicht "
              "berücksichtigt. Bitte korrigieren Sie die entsprechenden Einträge in der Logdatei: " +
                  log + "\n\n12.12.2026\n");
}

TEST_F(LogCommandTest, SelectionsActInTurnAndTheLastWins)
{
    // The 10th has no break and is listed all the same, because --weekday comes after --with-break
    // and replaces its selection instead of narrowing it.
    EXPECT_EQ(run({"table", log, "--with-break", "--weekday", "Do"}), 0);
    EXPECT_EQ(out,
              "Do,03.12.26   07:30-16:00 Uhr   08:30 Std.\nDo,10.12.26   08:02-16:45 Uhr   08:40 Std.*\n");
    // The range goes by net time: 8:30 and 7:30 less 30 minutes are 8:00 and 7:00 and fall into
    // it, while the 10th keeps its 8:40 because no break is deducted, and falls out. The Friday
    // shows that the earlier --weekday no longer counts.
    EXPECT_EQ(run({"table", log, "--weekday=Do", "--range", "1", "--pause", "30"}), 0);
    EXPECT_EQ(out,
              "Do,03.12.26   07:30-16:00 Uhr   08:30 Std.\nFr,11.12.26   08:00-15:30 Uhr   07:30 Std.\n");
    // The 17th lies in week 51, so last week is week 50 with the 10th and the 11th. The 14th is a
    // finished day by then but belongs to the current week. An option may also stand before the
    // command.
    EXPECT_EQ(run({"--today", "17.12.2026", "table", log, "--last-week"}), 0);
    EXPECT_EQ(out,
              "Do,10.12.26   08:02-16:45 Uhr   08:40 Std.*\nFr,11.12.26   08:00-15:30 Uhr   07:30 Std.\n");
}

TEST_F(LogCommandTest, LastWeekAnswersYes)
{
    // Last week is week 52, which has no entries, so the selection falls back to week 51. With
    // this date the 14th is no longer the running day and can be listed.
    EXPECT_EQ(run({"table", log, "--last-week", "--today", "30.12.2026"}), 0); // week 53
    EXPECT_EQ(out, "Mo,14.12.26   07:55-09:05 Uhr   01:10 Std.\n");
    EXPECT_TRUE(err.contains("Für die letzte Woche (KW 52) gibt es keine Einträge."));
    EXPECT_TRUE(err.contains("Die nächste verfügbare Woche (KW 51) wurde markiert."));
}

TEST_F(LogCommandTest, StatsUseTheSettingsUnlessOverridden)
{
    settings.Save("Pause", "30");
    // The days add up to 24:40; two of them lose 30 minutes, which leaves 23:40, or 1420 minutes.
    // A third of that is 7:53. The week is five times the unrounded average, 2366 minutes or
    // 39:26; five times the rounded 7:53 would give 39:25.
    EXPECT_EQ(run({"stats", log, "--month", "12"}), 0);
    EXPECT_EQ(out, "Zeitraum: 3 Tage\nArbeitszeit: 23 Stunden 40 Minuten\nPause/Tag: 30 Minuten\n"
                   "*Tage ohne Pause: 1 Tage\nDurchschnitt/Tag: 7 Stunden 53 Minuten\n"
                   "Durchschnitt/Woche: 39 Stunden 26 Minuten\n");
    const QString shortDays = dir.file("kurz.2026");
    TempDir::write(shortDays, day(QDate(2026, 12, 11), "08:00:00", "10:00:00", "02:00"));
    // A break of 200 minutes exceeds the 120 minutes worked. The total then stays at 2:00 and the
    // break is shown as 00, instead of a negative time.
    EXPECT_EQ(run({"stats", shortDays, "--pause", "200"}), 0);
    EXPECT_TRUE(out.contains("Arbeitszeit: 2 Stunden 00 Minuten\nPause/Tag: 00 Minuten\n"));
    EXPECT_EQ(err, "Die Pausen sind länger als die Arbeitszeit. Es werden keine Pausen berücksichtigt.\n");

    // With this setting the total comes from the TimeCount values: 480 + 521 + 400 = 1401 minutes,
    // or 23:21. The logged working times would give 24:40.
    settings.Save("AzFormat", "1");
    EXPECT_EQ(run({"stats", log, "--pause", "0"}), 0);
    EXPECT_TRUE(out.contains("Arbeitszeit: 23 Stunden 21 Minuten\n")) << out.toStdString();
}

TEST_F(LogCommandTest, BalanceOverSeveralYears)
{
    // 8:30 less the break of 30 minutes leaves 8:00 owed a day.
    settings.Save("WorkingTime", "0830");
    settings.Save("Pause", "30");
    settings.Save("FlexTimeBalance", "+01:00");
    const QString before = dir.file("kalotrix.2025");
    TempDir::write(before, day(QDate(2025, 12, 30), "08:00:00", "17:00:00", "09:00"));
    EXPECT_EQ(run({"balance", before, log}), 0);
    // The start of +1:00, then +0:30 for the day in 2025, 0:00 for the 3rd, +0:40 for the 10th
    // without break and -1:00 for the 11th make +1:10. The faulty 12th and the running 14th are
    // not among the four days.
    EXPECT_EQ(out, "Startsaldo: +01:00\nGezählte Tage: 4\nGleitzeit: +01:10\n");
    EXPECT_EQ(err, "Fehlerhafte Tage, nicht mitgezählt: 12.12.2026\n");
    // Another start has no known balance before it.
    EXPECT_EQ(run({"balance", "--from", "10.12.2026", before, log}), 0);
    // The configured +01:00 is dropped together with the days before the 10th, leaving +0:40 and
    // -1:00.
    EXPECT_EQ(out, "Ab: 10.12.2026\nStartsaldo: +00:00\nGezählte Tage: 2\nGleitzeit: -00:20\n");
    // At least the legal break: the day without break loses 30 minutes.
    EXPECT_EQ(run({"balance", "--from", "10.12.2026", "--legal-break", log}), 0);
    // The 10th now counts 8:10 instead of 8:40, so it adds +0:10 to the -1:00 of the 11th.
    EXPECT_TRUE(out.endsWith("Gleitzeit: -00:50\n")) << out.toStdString();
    // Without a working time nothing is owed, and the balance says why it only grows.
    settings.Save("WorkingTime", "0");
    EXPECT_EQ(run({"balance", "--from", "10.12.2026", log}), 0);
    // With nothing owed, the net times themselves add up: 8:40 + 7:00 = 15:40.
    EXPECT_TRUE(out.endsWith("Gleitzeit: +15:40\n")) << out.toStdString();
    EXPECT_TRUE(err.startsWith("Es ist keine Arbeitszeit eingestellt (WorkingTime)")) << err.toStdString();
}

TEST_F(LogCommandTest, HandEditedSettingsReadAsMeantOrAreNamed)
{
    // Owed 8 hours a day; logged Thu 03.12 8:00 net, Thu 10.12 8:40 without break, Fri 11.12 7:00 net.
    struct Case
    {
        // Saved on top of a working time of 0830 and a break of 30, so a case can also overwrite
        // these.
        QList<QPair<QString, QString>> settings;
        QString balance; // the last line of balance
        QString warning; // the start of stderr's first line
    };
    // Without changes the days give 0:00, +0:40 and -1:00, so -0:20. A free Friday turns its 7:00
    // into pure gain: 0:40 + 7:00 = 7:40. An unreadable Friday falls back to the general working
    // time, and an unreadable start balance counts as zero; both are named. In the last case the
    // history supplies the target for days before 14.12.; if the new 0530 applied to the 11th, the
    // result would be +2:40.
    const QList<Case> cases = {
        {{}, "Gleitzeit: -00:20\n", ""},
        {{{"WorkingTimeFr", "06:30"}}, "Gleitzeit: +01:40\n", ""}, // 6:00 owed on Friday
        {{{"WorkingTimeFr", "0630"}}, "Gleitzeit: +01:40\n", ""},
        {{{"WorkingTimeFr", "frei"}}, "Gleitzeit: +07:40\n", ""},
        {{{"WorkingTimeFr", "halb"}},
         "Gleitzeit: -00:20\n",
         "Warnung: Die Einstellung WorkingTimeFr=halb ist nicht lesbar"},
        {{{"FlexTimeStart", "2026-12-10"}}, "Gleitzeit: -00:20\n", ""},
        {{{"FlexTimeStart", "2026-12-11"}}, "Gleitzeit: -01:00\n", ""},
        {{{"FlexTimeBalance", "abc"}},
         "Gleitzeit: -00:20\n",
         "Warnung: Die Einstellung FlexTimeBalance=abc ist nicht lesbar"},
        {{{"FlexTimeBalance", "+1:00"}}, "Gleitzeit: +00:40\n", ""},
        // Past days keep the target in force then: a shorter Friday from 14.12 on changes nothing.
        {{{"WorkingTimeFr", "0530"}, {"PlanHistory", "14.12.2026=0830,0830,0830,0830,0830,0830,0830"}},
         "Gleitzeit: -00:20\n",
         ""},
    };
    for (const Case& c : cases) {
        MemorySettingsStore fresh;
        // Replaces the whole store, so that no key of the previous case is left in this one.
        settings = fresh;
        settings.Save("WorkingTime", "0830");
        settings.Save("Pause", "30");
        for (const auto& [key, value] : c.settings)
            settings.Save(key, value);
        EXPECT_EQ(run({"balance", log}), 0);
        EXPECT_TRUE(out.endsWith(c.balance)) << out.toStdString();
        // Needed beside the next check, because every text starts with an empty one: a case that
        // expects no warning is held to that here. Stderr as a whole cannot be compared with an
        // empty text, since the faulty 12th is reported there.
        EXPECT_EQ(err.startsWith("Warnung:"), !c.warning.isEmpty()) << err.toStdString();
        EXPECT_TRUE(err.startsWith(c.warning)) << err.toStdString();
    }
    // A switch as a person writes it.
    settings.Save("FlexTime", "true");
    EXPECT_EQ(run({"stats", log}), 0);
    EXPECT_TRUE(out.contains("Gleitzeit: ")) << out.toStdString();
    // An unreadable switch counts as off, and the warning quotes it as it was written.
    settings.Save("FlexTime", "an und aus");
    EXPECT_EQ(run({"stats", log}), 0);
    EXPECT_FALSE(out.contains("Gleitzeit: ")) << out.toStdString();
    EXPECT_TRUE(err.startsWith("Warnung: Die Einstellung FlexTime=an und aus")) << err.toStdString();
}

TEST_F(LogCommandTest, VersionAndHelpNameWhatTheyShould)
{
    // Built from the same macros as the program's version, so a new version number needs no change
    // here.
    const QString version = QStringLiteral("kalotrix-log %1.%2.%3\n")
                                .arg(KALOTRIX_VERSION_MAJOR)
                                .arg(KALOTRIX_VERSION_MINOR)
                                .arg(KALOTRIX_VERSION_PATCH);
    // The option wins over a complete command: stats prints no figures when --version is given.
    for (const QStringList& args : {QStringList{"--version"}, QStringList{"stats", log, "--version"}}) {
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(out, version);
        EXPECT_EQ(err, "");
    }
    EXPECT_EQ(run({"--help"}), 0);
    for (const char* word : {"Gleitzeit:", "FlexTime", "--version"})
        EXPECT_TRUE(out.contains(word)) << word;
}

TEST_F(LogCommandTest, RangeWithTheLegalRuleSelectsByTheNetTimeShown)
{
    // 9:40 present with 30 minutes of break: 9:10 net, but 9:00 with the legal 40 minutes.
    const QString longDay = dir.file("lang.2026");
    TempDir::write(longDay, day(QDate(2026, 12, 9), "07:00:00", "16:40:00", "09:40"));
    settings.Save("Pause", "30");
    struct Case
    {
        QStringList args;
        bool selected;
    };
    // The two ranges meet at 9:00: exactly 9:00 still belongs to range 2, and 9:10 falls into
    // range 3. The legal rule therefore moves the same day from one range to the other.
    const QList<Case> cases = {{{"--range", "3"}, true},
                               {{"--range", "3", "--legal-break"}, false},
                               {{"--range", "2", "--legal-break"}, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(run(QStringList{"table", longDay} + c.args), 0);
        EXPECT_EQ(out.contains("09.12.26"), c.selected) << c.args.join(' ').toStdString();
    }
    // The total uses the same net time as the selection: 9:40 less 40 minutes.
    EXPECT_EQ(run({"stats", longDay, "--legal-break"}), 0);
    EXPECT_TRUE(out.contains("Arbeitszeit: 9 Stunden 00 Minuten")) << out.toStdString();
}

TEST_F(LogCommandTest, StatsWithTheOptInLines)
{
    EXPECT_EQ(run({"stats", log, "--legal-break", "--pause", "30"}), 0);
    // The legal rule takes 30 minutes from the 10th as well: 8:00 + 8:10 + 7:00 = 23:10. That is
    // 1390 minutes, and five thirds of it are 38:36 a week.
    EXPECT_TRUE(out.contains("Arbeitszeit: 23 Stunden 10 Minuten\n")) << out.toStdString();
    EXPECT_TRUE(out.endsWith("Durchschnitt/Woche: 38 Stunden 36 Minuten\nTage über 10 Stunden: 0 Tage\n"))
        << out.toStdString();
    settings.Save("FlexTime", "1");
    settings.Save("WorkingTime", "0830");
    // Without --legal-break the 10th is back at 8:40, so the balance is +0:40 - 1:00 = -0:20, and
    // the line about days over 10 hours is gone.
    EXPECT_EQ(run({"stats", log, "--pause", "30"}), 0);
    EXPECT_TRUE(out.endsWith("Durchschnitt/Woche: 39 Stunden 26 Minuten\nGleitzeit: -00:20\n"))
        << out.toStdString();
}

TEST_F(LogCommandTest, CheckAndRepair)
{
    // Exit code 1 reports a difference, as distinct from 2 for a command that could not run. The
    // time in brackets is the one computed from the printed minutes, 08:02 to 16:45; the seconds
    // of the log play no part in it.
    EXPECT_EQ(run({"check", log}), 1);
    EXPECT_EQ(out, "Do,10.12.26   08:02-16:45 Uhr   08:40 Std.[08:43]\n");

    // If the check followed this setting, it would compare TimeCount, which differs from the span
    // on all three finished days.
    settings.Save("AzFormat", "1"); // the check always compares the logged times
    const QString repaired = dir.file("repariert");
    EXPECT_EQ(run({"repair", log, "-o", repaired}), 0);
    const QByteArray bytes = TempDir::read(repaired);
    EXPECT_TRUE(bytes.startsWith("[Donnerstag, 03.12.26]\r\nBeginn=07:30\r\n"));
    // The working time is corrected to the span, while TimeCount stays at 521.
    EXPECT_TRUE(bytes.contains("[Donnerstag, 10.12.26]\r\nBeginn=08:02\r\nEnde=16:45\r\nArbeitszeit=08:43\r\n"
                               "NoBreak=1\r\nTimeCount=521\r\n\r\n"));
    // The faulty day is carried over as it stands, so a repair loses no entry. Its heading keeps
    // the four-digit year, whereas checked days get a two-digit one.
    EXPECT_TRUE(bytes.contains("[Samstag, 12.12.2026]\r\nBeginn=09:00:00\r\n\r\n"));
    // The running day also keeps its four-digit year, because its working time is not final yet.
    EXPECT_TRUE(
        bytes.endsWith("\r\n\r\n[Montag, 14.12.2026]\r\nBeginn=07:55\r\nEnde=09:05\r\nArbeitszeit=01:10\r\n"
                       "NoBreak=0\r\nTimeCount=70\r\n"));

    // The repaired file can be read again and has nothing left to correct, although it still holds
    // a faulty day and the running one.
    EXPECT_EQ(run({"check", repaired}), 0);
    EXPECT_EQ(out, "Die Arbeitszeiten sind korrekt.\n");
}

TEST_F(LogCommandTest, CsvAndReportWriteTheirFiles)
{
    const QString csv = dir.file("tage.csv");
    EXPECT_EQ(run({"csv", log, "-o", csv, "--separator", ";", "--without-break"}), 0);
    // Compared as bytes: the umlaut is the single byte E4, not UTF-8, and lines end with CR LF. Of
    // the three finished days only the 10th has no break, so it becomes number 1.
    EXPECT_EQ(TempDir::read(csv),
              "Kalotrix Logdatei-Analyse - Regul\xE4re Berechnung (14.12.2026 09:05:33)\r\n \r\n"
              "Arbeitstag;Wochentag;Datum;Beginn;Ende;Summe;Bemerkung\r\n"
              "1;Do;10.12.26;08:02;16:45;08:40 ;keine Pause\r\n\r\n");
    const QString pdf = dir.file("bericht.pdf");
    EXPECT_EQ(run({"report", log, "-o", pdf}), 0);
    EXPECT_TRUE(TempDir::read(pdf).startsWith("%PDF"));

    // An empty selection is an error, and it is found before the output file is created.
    EXPECT_EQ(run({"csv", log, "-o", dir.file("leer.csv"), "--month", "1"}), 2);
    // The text ends with a line break, so the last section is empty and the one before it is the
    // last line. The warning about the faulty day may stand above it.
    EXPECT_EQ(err.section(u'\n', -2, -2), "Es sind keine Tage ausgewählt; es wird keine Datei geschrieben.");
    EXPECT_FALSE(QFileInfo::exists(dir.file("leer.csv")));
}

struct BadCase
{
    // Becomes part of the test's name, so it has to be unique within the suite and made of letters
    // and digits.
    const char* name;
    QStringList args; // "LOG" stands for the log, "OUT" for an output file
    // Has to occur somewhere in stderr; "LOG" is replaced here too, so a message can quote the
    // path.
    QString message;
};

class LogCommandBadTest : public LogCommandTest, public ::testing::WithParamInterface<BadCase>
{
};

TEST_P(LogCommandBadTest, FailsWithAMessageAndWritesNothing)
{
    QStringList args = GetParam().args;
    // Replaces inside longer arguments as well: "LOG.2025" becomes the log's path with .2025
    // appended, which names a file that does not exist.
    args.replaceInStrings("LOG", log);
    args.replaceInStrings("OUT", dir.file("out"));
    EXPECT_EQ(run(args), 2);
    // A failing command reports on stderr alone, so a script that reads stdout never takes a
    // message for data.
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(err.contains(QString(GetParam().message).replace("LOG", log))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("out")));
}

// Several cases depend on which check comes first. LOG.2027 does not exist, yet table complains
// about the two years, while balance may read several years and gets as far as the missing file.
// OUT has no suffix, so chart rejects its format. 05.01.2027 lies in week 1, where the previous
// week belongs to the log of another year.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LogCommandBadTest,
    ::testing::Values(
        BadCase{"NoCommand",
                {},
                "Es fehlt der Befehl (table, stats, check, repair, csv, report, balance, chart oder merge)."},
        BadCase{"FromOnlyForBalance",
                {"stats", "LOG", "--from", "01.12.2026"},
                "Die Option --from gilt nur für balance."},
        BadCase{"BalanceCountsAllDays",
                {"balance", "LOG", "--month", "12"},
                "Der Befehl balance zählt alle Tage; Auswahloptionen gelten für ihn nicht."},
        BadCase{"BalanceOfAMissingYear",
                {"balance", "LOG", "LOG.2025"},
                "Die Datei 'LOG.2025' wurde nicht gefunden."},
        BadCase{"LegalBreakCheck",
                {"check", "LOG", "--legal-break"},
                "Die Prüfung vergleicht die protokollierten Zeiten; --legal-break gilt nicht für check."},
        BadCase{"UnknownCommand", {"druck", "LOG"}, "Unbekannter Befehl 'druck'."},
        BadCase{"ChartOtherFormat",
                {"chart", "LOG", "-o", "OUT"},
                "Der Befehl chart schreibt SVG oder PNG: die Ausgabedatei endet auf .svg oder .png."},
        BadCase{"ChartNeedsOutput", {"chart", "LOG"}, "Der Befehl chart braucht die Ausgabedatei: -o DATEI."},
        BadCase{"NoFile", {"stats"}, "Es fehlt die Logdatei."},
        BadCase{"UnknownOption", {"stats", "LOG", "--jahr", "2026"}, "Unbekannte Option --jahr."},
        BadCase{"BadMonth",
                {"stats", "LOG", "--month", "13"},
                "Ungültiger Wert '13' für --month: erwartet wird ein Monat von 1 bis 12."},
        BadCase{"BadWeekday",
                {"stats", "LOG", "--weekday", "Xy"},
                "Ungültiger Wert 'Xy' für --weekday: erwartet wird Mo, Di, Mi, Do, Fr, Sa oder So."},
        BadCase{"BadDate",
                {"stats", "LOG", "--today", "31.02.2026"},
                "Ungültiger Wert '31.02.2026' für --today: erwartet wird ein Datum TT.MM.JJJJ."},
        BadCase{"MissingValue", {"stats", "LOG", "--pause"}, "Der Option --pause fehlt ihr Wert."},
        BadCase{"NoOutput", {"csv", "LOG"}, "Der Befehl csv braucht die Ausgabedatei: -o DATEI."},
        BadCase{"BadSeparator",
                {"csv", "LOG", "-o", "OUT", "--separator", "|"},
                "Ungültiger Wert '|' für --separator: erwartet wird , oder ;."},
        BadCase{"AlternativeCheck",
                {"repair", "LOG", "-o", "OUT", "--alternative"},
                "Die Arbeitszeiten lassen sich nur mit der regulären Berechnung prüfen; --alternative gilt "
                "nicht für repair."},
        BadCase{
            "MissingLog", {"csv", "LOG.fehlt", "-o", "OUT"}, "Die Datei 'LOG.fehlt' wurde nicht gefunden."},
        BadCase{"FilesOfTwoYears",
                {"table", "LOG", "LOG.2027"},
                "gehören nicht zum selben Jahr; nur balance liest mehrere Jahre."},
        BadCase{"MergeNeedsOutput", {"merge", "LOG"}, "Der Befehl merge braucht die Ausgabedatei: -o DATEI."},
        BadCase{"MergeAnalysesNothing",
                {"merge", "LOG", "-o", "OUT", "--month", "12"},
                "Der Befehl merge führt alle Tage zusammen und wertet nichts aus; er nimmt nur -o."},
        BadCase{"LastWeekInAnotherYear",
                {"csv", "LOG", "-o", "OUT", "--last-week", "--today", "05.01.2027"},
                "Die letzte Arbeitswoche lässt sich nur in der Logdatei des laufenden Jahres und nicht in "
                "seiner ersten Woche auswählen."}),
    [](const auto& info) { return std::string(info.param.name); });

// No command writes over the log it reads, however the output names it.
struct SameFileCase
{
    const char* name;
    QStringList args; // "LOG" stands for the log, "OUT" for the output as the case makes it
    // A function, because the paths are known only once the fixture has made its folder; it may
    // also create the link that it returns.
    std::function<QString(const QString& dir, const QString& log)> output;
};

// Takes over the fixture's log and run(), so each case starts with a log of its own that it may
// try to overwrite.
class LogCommandSameFileTest : public LogCommandTest, public ::testing::WithParamInterface<SameFileCase>
{
};

TEST_P(LogCommandSameFileTest, RefusesToOverwriteTheLog)
{
    const QByteArray before = TempDir::read(log);
    // Has to run after the log exists and before the command, since a link must already be in
    // place when the command compares the files.
    const QString output = GetParam().output(dir.path(), log);
    QStringList args = GetParam().args;
    args.replaceInStrings("LOG", log);
    args.replaceInStrings("OUT", output);
    EXPECT_EQ(run(args), 2);
    EXPECT_TRUE(out.isEmpty());
    // The message quotes the output as the user typed it, not the path it resolves to.
    EXPECT_EQ(err,
              "Die Ausgabedatei '" + output + "' ist die Logdatei selbst; sie wird nicht überschrieben.\n");
    EXPECT_EQ(TempDir::read(log), before);
    // Equal bytes alone would not show that the log had been replaced by a link to a copy.
    EXPECT_FALSE(QFileInfo(log).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, LogCommandSameFileTest,
    ::testing::Values(SameFileCase{"CsvOnItself",
                                   {"csv", "LOG", "-o", "OUT"},
                                   [](const QString&, const QString& log) { return log; }},
                      SameFileCase{"RepairThroughAnotherPath",
                                   {"repair", "LOG", "--output=OUT"},
                                   [](const QString& dir, const QString&) {
                                       // Leaves the folder and enters it again, so the text
                                       // differs from the log's path while the file is the same;
                                       // comparing the strings would not notice it.
                                       return dir + "/./../" + QFileInfo(dir).fileName() + "/kalotrix.2026";
                                   }},
                      SameFileCase{"ReportThroughASymbolicLink",
                                   {"report", "LOG", "-o", "OUT"},
                                   [](const QString& dir, const QString& log) {
                                       QFile::link(log, dir + "/bericht.pdf");
                                       return dir + "/bericht.pdf";
                                   }},
                      SameFileCase{"CsvThroughAHardLink",
                                   {"csv", "LOG", "-o", "OUT"},
                                   [](const QString& dir, const QString& log) {
                                       ::link(QFile::encodeName(log).constData(),
                                              QFile::encodeName(dir + "/tage.csv").constData());
                                       // A hard link has no target to resolve: both names are
                                       // equal entries for one file, so only the file's identity
                                       // on disk shows that they are the same.
                                       return dir + "/tage.csv";
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The logs of two computers (and a sync service's conflict copy) read as one
// record, named together or found through the shared log folder.
TEST_F(LogCommandTest, SeveralComputersOfOneYearAreMerged)
{
    TempDir shared;
    const QString office = shared.file("kalotrix-office.2026");
    const QString laptop = shared.file("kalotrix-laptop.2026");
    const QString copy = shared.file("kalotrix-office (conflicted copy 2026-12-11).2026");
    TempDir::write(office, day(QDate(2026, 12, 10), "08:00:00", "12:00:00", "04:00", "0", "240"));
    // The copy's shorter version of the same morning must not change the merged day: its 3:00 are
    // not added and its end at 11:00 is not used.
    TempDir::write(copy, day(QDate(2026, 12, 10), "08:00:00", "11:00:00", "03:00", "0", "180"));
    TempDir::write(laptop, day(QDate(2026, 12, 10), "13:00:00", "15:30:00", "02:30", "0", "150") +
                               day(QDate(2026, 12, 11), "09:00:00", "10:00:00", "01:00", "1", "60"));
    // The day runs from the first start to the last end, but its working time is 4:00 + 2:30 =
    // 6:30, without the hour from 12:00 to 13:00.
    const QString merged = "Do,10.12.26   08:00-15:30 Uhr   06:30 Std.\n"
                           "Fr,11.12.26   09:00-10:00 Uhr   01:00 Std.*\n";

    EXPECT_EQ(run({"table", office, laptop}), 0);
    EXPECT_EQ(out, merged);
    // The conflict copy lies in the same folder, but without the LogFolder setting only the two
    // named files are read, so there is nothing to report.
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();

    // With the folder set, one of its files brings the year's others, and the copy is named.
    settings.Save("LogFolder", shared.path());
    EXPECT_EQ(run({"table", laptop}), 0);
    EXPECT_EQ(out, merged);
    EXPECT_TRUE(err.startsWith("Hinweis: Im Logordner liegen Konfliktkopien")) << err.toStdString();
    EXPECT_TRUE(err.contains("kalotrix-office (conflicted copy 2026-12-11).2026"));

    const QString output = dir.file("gesamt.2026");
    EXPECT_EQ(run({"merge", laptop, "-o", output}), 0);
    // TimeCount is added up, 240 + 150 = 390. The additional line keeps the gap of one hour, which
    // start, end and working time alone would not explain; a day from a single computer has no
    // such line.
    EXPECT_EQ(TempDir::read(output),
              day(QDate(2026, 12, 10), "08:00:00", "15:30:00", "06:30", "0", "390") + "Luecke=01:00\r\n" +
                  day(QDate(2026, 12, 11), "09:00:00", "10:00:00", "01:00", "1", "60"));
    EXPECT_EQ(run({"table", output}), 0);
    EXPECT_EQ(out, merged);

    // No input is ever the output, the ones the folder brought included.
    const QByteArray before = TempDir::read(office);
    // The office log is not named as an input here; the shared folder brings it in, and it is
    // protected all the same.
    EXPECT_EQ(run({"merge", laptop, "-o", office}), 2);
    EXPECT_TRUE(err.endsWith("' ist eine der gelesenen Logdateien; sie wird nicht überschrieben.\n"))
        << err.toStdString();
    EXPECT_EQ(TempDir::read(office), before);
}

// The hours per week from the terminal: an SVG that parses and holds the
// three bars to scale, and a PNG of the chart's size.
TEST_F(LogCommandTest, ChartWritesSvgAndPng)
{
    const QString weeks = dir.file("wochen.2026");
    TempDir::write(weeks, chart_test::threeWeeksLog());
    settings.Save("WorkingTime", "0800");
    settings.Save("Pause", "0");
    const QString svg = dir.file("wochen.svg");
    ASSERT_EQ(run({"chart", weeks, "-o", svg}), 0) << err.toStdString();
    EXPECT_TRUE(out.isEmpty());

    // Each rect takes its fill from the innermost group that names one.
    QXmlStreamReader xml(TempDir::read(svg));
    // A stack with one entry per open element: each start pushes its own fill or the inherited
    // one, and each end pops it. The first entry gives the root element something to inherit.
    QStringList fills{QString()};
    QList<QRectF> bars;
    QStringList barFills;
    // The order matters for the last comparison: index 0 is a week that reaches the target, index
    // 1 one below it.
    const QStringList barColours = {ChartRenderer::OverColour.name(), ChartRenderer::UnderColour.name()};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString fill = xml.attributes().value("fill").toString();
            fills.append(fill.isEmpty() ? fills.last() : fill);
            if (xml.name() == QLatin1String("rect") && barColours.contains(fills.last())) {
                const auto a = xml.attributes();
                bars.append(QRectF(a.value("x").toDouble(), a.value("y").toDouble(),
                                   a.value("width").toDouble(), a.value("height").toDouble()));
                barFills.append(fills.last());
            }
        } else if (xml.isEndElement()) {
            fills.removeLast();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The legend's marks share the colours; the bars stand on the plot's base line.
    double base = 0;
    for (const QRectF& r : bars)
        base = std::max(base, r.bottom());
    QList<double> heights;
    QStringList colours;
    for (int i = 0; i < bars.size(); ++i) {
        // In SVG y grows downwards, so the largest bottom edge is the base line. Marks of the
        // legend end higher up and are dropped; half a unit allows for rounding.
        if (qAbs(bars[i].bottom() - base) < 0.5) {
            heights.append(bars[i].height());
            colours.append(barFills[i]);
        }
    }
    ASSERT_EQ(heights.size(), 3);
    EXPECT_NEAR(heights[1] / heights[0], 35.0 / 40.0, 0.001);
    EXPECT_NEAR(heights[2] / heights[0], 45.0 / 40.0, 0.001);
    // The first week has exactly the 40 hours of the target and already gets the colour of the
    // weeks that reach it.
    EXPECT_EQ(colours, QStringList({barColours[0], barColours[1], barColours[0]}));

    // The capital suffix shows that the format is recognised regardless of case. Selecting Mondays
    // changes what is drawn but not the size of the picture.
    const QString png = dir.file("wochen.PNG");
    ASSERT_EQ(run({"chart", weeks, "-o", png, "--weekday", "Mo"}), 0) << err.toStdString();
    EXPECT_EQ(QImage(png, "PNG").size(), QSize(900, 540));
}

TEST_F(LogCommandTest, ErrorsInTheLog)
{
    const QString broken = dir.file("kaputt.2026");
    // The value does not fit into 16 bits with a sign. It stops the whole command instead of
    // counting as one more faulty day.
    TempDir::write(broken, day(QDate(2026, 12, 11), "08:00:00", "16:00:00", "08:00", "0", "99999"));
    EXPECT_EQ(run({"table", broken}), 2);
    EXPECT_EQ(err,
              "Fehler beim Einlesen der Daten. Der Wert TimeCount=99999 im Abschnitt [Freitag, 11.12.2026] "
              "liegt außerhalb des Bereichs von -32768 bis 32767.\n");

    // The only day is the running one, which does not count as finished, so there is nothing to
    // analyse.
    TempDir::write(broken, day(kToday, "08:00:00", "16:00:00", "08:00"));
    EXPECT_EQ(run({"table", broken}), 2);
    EXPECT_EQ(err, "In der Logdatei 'kaputt.2026' sind nicht genügend Daten für eine Analyse gespeichert, es "
                   "wird mindestens ein abgeschlossener Tag benötigt.\n");

    // 1440 lies within the range allowed for reading, so the log loads; the alternative
    // calculation then turns it into 24:00, which is one minute past the last valid time of day.
    TempDir::write(broken, day(QDate(2026, 12, 11), "08:00:00", "16:00:00", "08:00", "0", "1440"));
    EXPECT_EQ(run({"stats", broken, "--alternative"}), 2);
    EXPECT_EQ(err, "Die Arbeitszeit '24:00' vom Fr, 11.12.26 ist keine gültige Uhrzeit.\n");
}

TEST_F(LogCommandTest, InstalledCommandPrintsAReportWithoutADisplay)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the command has to get along with no display and no platform chosen
    // by its caller, as in a cron job.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("XDG_RUNTIME_DIR");
    // Points to a folder of the test, so that the settings of whoever runs the tests cannot
    // influence the result.
    env.insert("XDG_CONFIG_HOME", dir.file("config"));
    p.setProcessEnvironment(env);
    const QString pdf = dir.file("bericht.pdf");
    p.start(KALOTRIX_LOG_BINARY, {"report", log, "-o", pdf, "--weekday", "Fr"});
    // An exit code means something only after the process has ended, so the test stops here if it
    // has not.
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(p.readAllStandardError().contains("XDG_RUNTIME_DIR"));
    EXPECT_TRUE(TempDir::read(pdf).startsWith("%PDF"));
}

// 08:00-12:00 at the office and 13:00-17:00 at home: the check accepts the
// union as the day's working time, the repair never turns the lunch hour into
// work, and the hour between the computers is the day's break.
TEST_F(LogCommandTest, TwoComputersCheckRepairAndTheGapAsBreak)
{
    TempDir shared;
    const QString office = shared.file("kalotrix-office.2026");
    const QString laptop = shared.file("kalotrix-laptop.2026");
    // The gaps to the laptop's times are 60 minutes on the 10th and 10 minutes on the 9th, one
    // longer and one shorter than the usual break of 30.
    TempDir::write(office, day(QDate(2026, 12, 10), "08:00:00", "12:00:00", "04:00", "0", "240") +
                               day(QDate(2026, 12, 9), "08:00:00", "12:00:00", "04:00", "0", "240"));
    TempDir::write(laptop, day(QDate(2026, 12, 10), "13:00:00", "17:00:00", "04:00", "0", "240") +
                               day(QDate(2026, 12, 9), "12:10:00", "16:10:00", "04:00", "0", "240"));
    settings.Save("LogFolder", shared.path());
    const QByteArray officeBytes = TempDir::read(office);
    const QByteArray laptopBytes = TempDir::read(laptop);

    // On the 10th the span from 08:00 to 17:00 is 9:00 and the work 8:00. Comparing only those two
    // would report a difference that is really the gap.
    EXPECT_EQ(run({"check", office}), 0) << out.toStdString();
    // Each computer's file is repaired on its own, into a folder of the user's
    // under its own name: never one merged table, never over a record.
    TempDir repairedDir;
    // Only the office log is named; the shared folder adds the laptop's, and both are written.
    EXPECT_EQ(run({"repair", office, "-o", repairedDir.path()}), 0) << err.toStdString();
    EXPECT_EQ(QDir(repairedDir.path()).entryList({"kalotrix-*.2026"}, QDir::Files),
              QStringList({"kalotrix-laptop.2026", "kalotrix-office.2026"}));
    const QByteArray officeRepaired = TempDir::read(repairedDir.file("kalotrix-office.2026"));
    const QByteArray laptopRepaired = TempDir::read(repairedDir.file("kalotrix-laptop.2026"));
    EXPECT_TRUE(officeRepaired.contains("Beginn=08:00\r\nEnde=12:00\r\nArbeitszeit=04:00\r\n"))
        << officeRepaired.toStdString();
    EXPECT_TRUE(laptopRepaired.contains("Beginn=13:00\r\nEnde=17:00\r\nArbeitszeit=04:00\r\n"))
        << laptopRepaired.toStdString();
    EXPECT_TRUE(laptopRepaired.contains("Beginn=12:10\r\nEnde=16:10\r\nArbeitszeit=04:00\r\n"))
        << laptopRepaired.toStdString();
    EXPECT_EQ(TempDir::read(office), officeBytes);
    EXPECT_EQ(TempDir::read(laptop), laptopBytes);

    // Several records take a folder as their output, and never one that holds a record.
    struct Refused
    {
        QString output;
        const char* message;
    };
    // The first output does not exist and must not be created. The last one is the shared folder
    // spelled differently, so the comparison cannot rest on the text of the path.
    const Refused refused[] = {
        {dir.file("repariert.2026"),
         "werden jede für sich repariert: -o nennt dafür einen vorhandenen Ordner"},
        {shared.path(), "enthält gelesene Logdateien"},
        {shared.path() + "/.", "enthält gelesene Logdateien"},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(run({"repair", office, "-o", r.output}), 2) << r.output.toStdString();
        EXPECT_TRUE(err.contains(r.message)) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.file("repariert.2026")));
        EXPECT_EQ(TempDir::read(office), officeBytes);
        EXPECT_EQ(TempDir::read(laptop), laptopBytes);
        // Hidden files are listed too, so a temporary file left behind by a refused repair would
        // be noticed.
        EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // Pause 30 (or the legal minimum): the one-hour gap is more, nothing is
    // deducted (8:00); the 10-minute gap leaves 20 minutes to deduct (7:40).
    struct Case
    {
        QStringList args;
        const char* total;
    };
    // The gap counts towards the break and only the rest is deducted. With 10 minutes both gaps
    // suffice, so 16:00 remain. With 70 minutes the days lose 10 and 60, which leaves 14:50.
    const Case cases[] = {
        {{"--pause", "30"}, "Arbeitszeit: 15 Stunden 40 Minuten\n"},
        {{"--pause", "0", "--legal-break"}, "Arbeitszeit: 15 Stunden 40 Minuten\n"},
        {{"--pause", "10"}, "Arbeitszeit: 16 Stunden 00 Minuten\n"},
        {{"--pause", "70"}, "Arbeitszeit: 14 Stunden 50 Minuten\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(QStringList{"stats", office} + c.args), 0);
        EXPECT_TRUE(out.contains(c.total)) << c.args.join(' ').toStdString() << "\n" << out.toStdString();
    }
    // A computer's own section that disagrees with its own span is named with it.
    TempDir::write(laptop, day(QDate(2026, 12, 10), "13:00:00", "17:00:00", "05:00", "0", "240"));
    EXPECT_EQ(run({"check", office}), 1);
    // The computer's name in front tells which file to look into, since the table otherwise shows
    // the merged day.
    EXPECT_EQ(out, "(laptop) Do,10.12.26   13:00-17:00 Uhr   05:00 Std.[04:00]\n");
    // Its repair mends that section in the laptop's own output alone; the lunch hour stays out.
    TempDir mended;
    EXPECT_EQ(run({"repair", office, "-o", mended.path()}), 0) << err.toStdString();
    EXPECT_EQ(TempDir::read(mended.file("kalotrix-laptop.2026")),
              "[Donnerstag, 10.12.26]\r\nBeginn=13:00\r\nEnde=17:00\r\nArbeitszeit=04:00\r\nNoBreak=0\r\n"
              "TimeCount=240\r\n");
    EXPECT_EQ(TempDir::read(mended.file("kalotrix-office.2026")), officeRepaired);
    // Puts the laptop's two correct days back, so that the following steps read the folder as it
    // was at the start.
    TempDir::write(laptop, laptopBytes);

    // A link in the folder is not read, and named.
    TempDir elsewhere;
    TempDir::write(elsewhere.file("x"), day(QDate(2026, 12, 8), "06:00:00", "18:00:00", "12:00"));
    // The link's name fits the pattern of the logs and its target is a valid day, so its being a
    // link is the only reason to leave it out.
    ASSERT_TRUE(QFile::link(elsewhere.file("x"), shared.file("kalotrix-evil.2026")));
    EXPECT_EQ(run({"table", office}), 0);
    EXPECT_FALSE(out.contains("08.12.26")) << out.toStdString();
    EXPECT_TRUE(err.contains("weder liest noch beschreibt: kalotrix-evil.2026")) << err.toStdString();

    // The repaired files read together give the same figures: the gap stays a break.
    EXPECT_EQ(run({"stats", repairedDir.file("kalotrix-office.2026"),
                   repairedDir.file("kalotrix-laptop.2026"), "--pause", "30"}),
              0);
    EXPECT_TRUE(out.contains("Arbeitszeit: 15 Stunden 40 Minuten\n")) << out.toStdString();
}

// The real command on a moved clock: the wall clock's day is kept as written in
// each computer's repaired file, a computer that has only that day has nothing
// to repair yet, and the next morning its day is checked and mended.
TEST_F(LogCommandTest, RepairOfTwoComputersKeepsTheRunningDayByTheWallClock)
{
    KALOTRIX_REQUIRE(QFile::exists(ProgramFolders::FakeTimeLibrary), "libfaketime");
    TempDir shared;
    const QString office = shared.file("kalotrix-office.2026");
    const QString laptop = shared.file("kalotrix-laptop.2026");
    // Logs 3:00 for a span of 4:00, so it is visible whether a repair has touched the day. The 9th
    // and the laptop's day are wrong in the same way.
    const QByteArray running = day(QDate(2026, 12, 10), "08:00:00", "12:00:00", "03:00", "0", "180");
    TempDir::write(office, day(QDate(2026, 12, 9), "08:00:00", "12:00:00", "05:00", "0", "240") + running);
    TempDir::write(laptop, day(QDate(2026, 12, 10), "13:00:00", "14:00:00", "09:00", "0", "60"));
    const QByteArray laptopBytes = TempDir::read(laptop);

    // Starts the real command, because the fake clock of the fixture exists only in this process.
    // It overwrites the fixture's err with the text of the process and leaves out alone.
    auto repairAt = [&](const char* now, const QString& output) {
        // The "@" makes the given time a starting point from which the clock runs on, instead of
        // standing still.
        TempDir::write(dir.file("faketime"), QByteArray("@") + now + "\n");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.file("config"));
        env.insert("LD_PRELOAD", ProgramFolders::FakeTimeLibrary);
        env.insert("FAKETIME_TIMESTAMP_FILE", dir.file("faketime"));
        env.insert("FAKETIME_CACHE_DURATION", "1");
        // Leaves the monotonic clock alone, so that timers and timeouts inside the process keep
        // working.
        env.insert("DONT_FAKE_MONOTONIC", "1");
        p.setProcessEnvironment(env);
        p.start(KALOTRIX_LOG_BINARY, {"repair", office, laptop, "-o", output});
        // An ASSERT would return without a value, which a function with a result does not allow.
        EXPECT_TRUE(p.waitForFinished(20000));
        err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };

    TempDir evening;
    EXPECT_EQ(repairAt("2026-12-10 15:00:00", evening.path()), 0) << err.toStdString();
    const QByteArray officeRepaired = TempDir::read(evening.file("kalotrix-office.2026"));
    EXPECT_TRUE(officeRepaired.contains(
        "[Mittwoch, 09.12.26]\r\nBeginn=08:00\r\nEnde=12:00\r\nArbeitszeit=04:00\r\n"))
        << officeRepaired.toStdString();
    // The day is still running at 15:00, so its 3:00 and its four-digit year stay, while the 9th
    // in the same file is corrected from 5:00 to 4:00.
    EXPECT_TRUE(officeRepaired.contains("[Donnerstag, 10.12.2026]\r\nBeginn=08:00\r\nEnde=12:00\r\n"
                                        "Arbeitszeit=03:00\r\n"))
        << officeRepaired.toStdString();
    // The laptop has no day but the running one, so no file is written for it. That is a notice,
    // not an error: the exit code stays 0.
    EXPECT_FALSE(QFileInfo::exists(evening.file("kalotrix-laptop.2026")));
    EXPECT_TRUE(err.contains("'" + laptop + "' hat keinen abgeschlossenen Tag zu prüfen"))
        << err.toStdString();

    TempDir morning;
    EXPECT_EQ(repairAt("2026-12-11 07:00:00", morning.path()), 0) << err.toStdString();
    // After midnight the same section counts as finished: its 9:00 become the 1:00 between 13:00
    // and 14:00, and its heading gets the short year.
    EXPECT_EQ(TempDir::read(morning.file("kalotrix-laptop.2026")),
              "[Donnerstag, 10.12.26]\r\nBeginn=13:00\r\nEnde=14:00\r\nArbeitszeit=01:00\r\nNoBreak=0\r\n"
              "TimeCount=60\r\n");
    EXPECT_TRUE(
        TempDir::read(morning.file("kalotrix-office.2026"))
            .contains("[Donnerstag, 10.12.26]\r\nBeginn=08:00\r\nEnde=12:00\r\nArbeitszeit=04:00\r\n"));
    EXPECT_EQ(TempDir::read(laptop), laptopBytes);
}

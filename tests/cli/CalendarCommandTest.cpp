#include "analysis/AnalysisTestSupport.h"
#include "analysis/FlexBalance.h"
#include "cli/LogCommand.h"
#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

using namespace analysis_test;

namespace {

// An unreadable file yields a marker with its name, so a comparison fails with a telling message
// and cannot pass against empty output.
QByteArray golden(const QString& name)
{
    QFile f(QStringLiteral(KALOTRIX_SOURCE_DIR "/tests/cli/golden/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + name.toUtf8() + '>');
}

} // namespace

// Googletest builds a new fixture for each test, so settings and files changed in one test do not
// reach another.
class CalendarCommandTest : public ::testing::Test
{
protected:
    CalendarCommandTest()
    {
        // 8 hours a day Monday to Friday (08:30 less 30 minutes), weekends off, Lower Saxony;
        // the balance starts on 1 December with 5 hours.
        settings.Save(SettingsKeys::WorkingTime, QStringLiteral("0830"));
        settings.Save(SettingsKeys::Pause, QStringLiteral("30"));
        // A free day has no target, so work on it counts in full as a plus, as on Sunday the 27th
        // in writeDecember().
        settings.Save(SettingsKeys::WorkingTimeSa, QStringLiteral("frei"));
        settings.Save(SettingsKeys::WorkingTimeSo, QStringLiteral("frei"));
        settings.Save(SettingsKeys::Bundesland, QStringLiteral("NI"));
        settings.Save(SettingsKeys::VacationDays, QStringLiteral("30"));
        settings.Save(SettingsKeys::FlexTimeStart, QStringLiteral("01.12.2026"));
        settings.Save(SettingsKeys::FlexTimeBalance, QStringLiteral("+05:00"));
        log = dir.file("kalotrix.2026");
    }

    // Returns the exit code: 0 for success, 2 for the rejected arguments tested below. Both texts
    // are cleared first, so out and err hold the last call only; a test that needs an earlier
    // output has to copy it.
    int run(const QStringList& args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        return LogCommand(settings, clock, dir.path()).run(args, o, e);
    }

    // December 2026: a rest shorter than 11 hours on the 8th, a 10.5-hour day on the 7th,
    // a vacation week, a sick day, an unlogged working day (22nd), a half day of vacation
    // on the 24th, the Christmas holidays, work on the second holiday and the Sunday
    // after it, and a flextime day on the 31st.
    void writeDecember()
    {
        QByteArray text;
        // 8:30 logged less the 30-minute break is exactly the 8-hour target, so these days leave
        // the balance unchanged.
        const auto normal = [&](int d) { text += day(QDate(2026, 12, d), "08:00:00", "16:30:00", "08:30"); };
        for (int d : {1, 2, 3, 4})
            normal(d);
        // 11:00 less the break is 10:30, or 2:30 over the target. The end at 18:00 also leaves
        // only 10:30 of rest before the 04:30 start on the 8th.
        text += day(QDate(2026, 12, 7), "07:00:00", "18:00:00", "11:00");
        text += day(QDate(2026, 12, 8), "04:30:00", "13:00:00", "08:30");
        for (int d : {9, 10, 11, 23})
            normal(d);
        // 4:30 less the break is 4 hours, which together with the half day of vacation fills the
        // 8-hour target.
        text += day(QDate(2026, 12, 24), "08:00:00", "12:30:00", "04:30");
        text += day(QDate(2026, 12, 26), "10:00:00", "12:30:00", "02:30");
        text += day(QDate(2026, 12, 27), "10:00:00", "12:30:00", "02:30");
        for (int d : {28, 29, 30})
            normal(d);
        TempDir::write(log, text);
        // These calls write the absences into the folder beside the log. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_EQ(run({"absence", "add", "14.12.2026", "18.12.2026", "--kind", "urlaub"}), 0)
            << err.toStdString();
        ASSERT_EQ(run({"absence", "add", "21.12.2026", "--kind", "krank"}), 0);
        // The capital letter is deliberate input: the kind is accepted in either case.
        ASSERT_EQ(run({"absence", "add", "24.12.2026", "--kind", "Urlaub", "--half"}), 0);
        ASSERT_EQ(run({"absence", "add", "31.12.2026", "--kind", "gleittag"}), 0);
    }

    TempDir dir;
    QString log;
    MemorySettingsStore settings;
    // A Monday. Between the end of December and this day lie only New Year's Day and a weekend, so
    // no further working day can turn up as unlogged.
    FakeClock clock{QDateTime(QDate(2027, 1, 4), QTime(9, 5, 33))};
    QString out;
    QString err;
};

TEST_F(CalendarCommandTest, HolidaysOfAStateOrOfTheSettings)
{
    ASSERT_EQ(run({"holidays", "2026", "--state", "by"}), 0) << err.toStdString();
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.first(), QStringLiteral("01.01.2026 Neujahr"));
    EXPECT_EQ(lines.at(1), QStringLiteral("06.01.2026 Heilige Drei Könige"));
    // The option may stand before the command, and the state may be in either case. The municipal
    // days appear only on request.
    ASSERT_EQ(run({"--state", "BY", "holidays", "2026", "--with-municipal"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("08.08.2026 Augsburger Friedensfest\n15.08.2026 Mariä Himmelfahrt\n"));

    // Without --state: the settings' state and the user's own days.
    settings.Save(SettingsKeys::ExtraHolidays, QStringLiteral("24.12.2026=Betriebsruhe"));
    // The user's own day is sorted in by date, ahead of the 25th, and Reformationstag comes from
    // the state NI in the settings.
    ASSERT_EQ(run({"holidays", "2026"}), 0);
    EXPECT_TRUE(out.contains("24.12.2026 Betriebsruhe\n25.12.2026 1. Weihnachtstag\n"));
    EXPECT_TRUE(out.contains("31.10.2026 Reformationstag\n"));

    // Each entry must end with exit code 2 and an error containing the given text. The 19th and
    // 20th are a weekend, hence the range without a working day.
    const struct
    {
        QStringList args;
        const char* message;
    } bad[] = {
        {{"holidays", "2026", "--state", "XX"}, "Ungültiger Wert 'XX' für --state"},
        {{"holidays", "zwanzig", "--state", "BY"}, "braucht ein Jahr"},
        {{"holidays", "2026", "--kind", "urlaub"}, "gelten nur für absence"},
        {{"absence", "add", "14.12.2026", "--kind", "kur"}, "urlaub, krank, gleittag oder sonstiges"},
        {{"absence", "add", "14.12.2026"}, "braucht die Art"},
        {{"absence", "add", "18.12.2026", "14.12.2026", "--kind", "krank"}, "ist leer"},
        {{"absence", "add", "19.12.2026", "20.12.2026", "--kind", "krank"}, "keinen Arbeitstag"},
        {{"absence", "move", "14.12.2026"}, "add, remove oder list"},
        {{"month", "13.2026", "x", "-o", "x.csv"}, "MM.JJJJ"},
        {{"month", "12.2026", "@LOG@", "-o", "sheet.txt"}, "endet auf .pdf oder .csv"},
        {{"month", "12.2026", "@LOG@"}, "braucht die Ausgabedatei"},
    };
    for (const auto& b : bad) {
        QStringList args = b.args;
        // The log's path is known only at run time, so the table holds a placeholder. No log is
        // written in this test: the expected messages are about the arguments, not the file.
        args.replaceInStrings(QStringLiteral("@LOG@"), log);
        EXPECT_EQ(run(args), 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(b.message))) << err.toStdString();
    }
    settings.Save(SettingsKeys::Bundesland, QString());
    settings.Save(SettingsKeys::ExtraHolidays, QString());
    // With both the state and the own days emptied, the command fails and its error names the
    // option to give.
    EXPECT_EQ(run({"holidays", "2026"}), 2);
    EXPECT_TRUE(err.contains("--state"));
}

TEST_F(CalendarCommandTest, AbsencesAreAddedListedAndRemovedWithTheVacationLeft)
{
    // A range holds working days only: the weekend and the holidays are left out.
    ASSERT_EQ(run({"absence", "add", "24.12.2026", "01.01.2027", "--kind", "urlaub"}), 0)
        << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("Eingetragen: 5 Tage Urlaub\nAusgelassen (kein Arbeitstag): 25.12.2026, "
                                  "26.12.2026, 27.12.2026, 01.01.2027\n"));
    // The half day replaces the full day already entered for the 31st. That leaves four full days
    // and a half, 4.5 taken and 25.5 of 30 left.
    ASSERT_EQ(run({"absence", "add", "31.12.2026", "--kind", "urlaub", "--half"}), 0);
    ASSERT_EQ(run({"absence", "list", "20.12.2026", "31.01.2027"}), 0);
    EXPECT_EQ(out,
              QStringLiteral("24.12.2026 Urlaub\n28.12.2026 Urlaub\n29.12.2026 Urlaub\n30.12.2026 Urlaub\n"
                             "31.12.2026 Urlaub (halber Tag)\n"
                             "Urlaub 2026: genommen 4,5 Tage, übrig 25,5 von 30 Tagen\n"
                             "Urlaub 2027: genommen 0 Tage, übrig 30 von 30 Tagen\n"));
    ASSERT_EQ(run({"absence", "remove", "28.12.2026", "29.12.2026"}), 0);
    EXPECT_EQ(out, QStringLiteral("Gelöscht.\n"));
    // Removing a day that has no entry is not an error: the exit code stays 0 and only the text
    // differs.
    ASSERT_EQ(run({"absence", "remove", "28.12.2026"}), 0);
    EXPECT_TRUE(out.contains("keine Abwesenheit"));
    ASSERT_EQ(run({"absence", "list"}), 0); // the year of today: 2027
    EXPECT_EQ(out, QStringLiteral("Urlaub 2027: genommen 0 Tage, übrig 30 von 30 Tagen\n"));
    EXPECT_TRUE(QFile::exists(dir.file("abwesenheit.2026")));
    // The range reached into 2027, but its only day there was a holiday, so no file for that year
    // was created.
    EXPECT_FALSE(QFile::exists(dir.file("abwesenheit.2027")));
}

TEST_F(CalendarCommandTest, CalendarBalanceNamesTheUnloggedDays)
{
    writeDecember();
    ASSERT_EQ(run({"balance", log}), 0);
    const QString logged = out;
    // Without the calendar option the unlogged days are not mentioned.
    EXPECT_FALSE(logged.contains("nicht erfasst"));
    ASSERT_EQ(run({"balance", log, "--calendar"}), 0) << err.toStdString();
    // +5:00, +2:30 on the 7th, 2 hours each on the 26th and 27th, 8 hours missing on the 22nd
    // and on the flextime day.
    EXPECT_EQ(out, QStringLiteral("Ab: 01.12.2026\nStartsaldo: +05:00\nGezählte Tage: 16\nGleitzeit: -04:30\n"
                                  "Ohne Eintrag, nicht erfasst: 22.12.2026\n"));
    // The setting has the same effect as --calendar, so the plain command now gives the calendar
    // result.
    settings.Save(SettingsKeys::CalendarBalance, QStringLiteral("1"));
    ASSERT_EQ(run({"balance", log}), 0);
    EXPECT_TRUE(out.contains("Gleitzeit: -04:30\n"));
    // The clock's line counts the same way and says what is missing.
    settings.Save(SettingsKeys::FlexTime, QStringLiteral("1"));
    // The clock's line takes the folder instead of a log path, and gives the number of unlogged
    // days rather than their dates.
    EXPECT_EQ(FlexBalance::clockLine(settings, clock, dir.path()),
              QStringLiteral("Gleitzeit: -04:30 (1 Tag nicht erfasst)"));
}

TEST_F(CalendarCommandTest, MonthlySheetAsCsvAndPdf)
{
    writeDecember();
    const QString csv = dir.file("sheet.csv");
    ASSERT_EQ(run({"month", "12.2026", log, "-o", csv, "--separator", ";"}), 0) << err.toStdString();
    EXPECT_EQ(err, QString());
    EXPECT_EQ(TempDir::read(csv), golden("month.csv"));

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The CSV has been checked by now; without the tool only the PDF part is left out, though the
    // whole test is reported as skipped.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString pdf = dir.file("sheet.pdf");
    ASSERT_EQ(run({"month", "12.2026", log, "-o", pdf}), 0) << err.toStdString();
    QProcess p;
    // The last argument sends the text to standard output, and -layout keeps the columns in place
    // for the comparison.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QByteArray text = p.readAllStandardOutput();
    // One page for 31 days.
    EXPECT_EQ(text.count('\f'), 1);
    EXPECT_EQ(text, golden("month-pdf.txt"));
}

// With a shared log folder the sheet takes every computer's day: one span from the
// office's start to the laptop's end, the gap between them left out.
TEST_F(CalendarCommandTest, MonthlySheetMergesTheComputersOfASharedFolder)
{
    TempDir shared;
    settings.Save(SettingsKeys::LogFolder, shared.path());
    const QString office = shared.file("kalotrix-office.2026");
    TempDir::write(office, day(QDate(2026, 12, 1), "08:00:00", "12:00:00", "04:00"));
    TempDir::write(shared.file("kalotrix-laptop.2026"),
                   day(QDate(2026, 12, 1), "13:00:00", "17:30:00", "04:30"));
    const QString csv = dir.file("sheet.csv");
    ASSERT_EQ(run({"month", "12.2026", office, "-o", csv, "--separator", ";"}), 0) << err.toStdString();
    // The hour between the computers is the day's break: no Pause on top of it.
    EXPECT_TRUE(TempDir::read(csv).contains("Di;01.12.2026;08:00;17:30;00:00;08:30;08:00;+00:30;"))
        << TempDir::read(csv).left(400).toStdString();
}

// With the default week every weekday has the working time; a range still takes the
// working days only, by the calendar's rule, and a single day off is entered with a notice.
TEST_F(CalendarCommandTest, AbsencesInTheDefaultWeekLeaveOutTheWeekend)
{
    settings.Save(SettingsKeys::WorkingTimeSa, QString());
    settings.Save(SettingsKeys::WorkingTimeSo, QString());
    ASSERT_EQ(run({"absence", "add", "04.12.2026", "07.12.2026", "--kind", "urlaub"}), 0)
        << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("Eingetragen: 2 Tage Urlaub\nAusgelassen (kein Arbeitstag): 05.12.2026, "
                                  "06.12.2026\n"));
    EXPECT_EQ(err, QString());
    const struct
    {
        const char* date;
        const char* notice;
    } single[] = {
        {"25.12.2026", "Hinweis: Der 25.12.2026 ist kein Arbeitstag (1. Weihnachtstag)"},
        {"12.12.2026", "Hinweis: Der 12.12.2026 ist kein Arbeitstag (Wochenende)"},
        {"08.12.2026", nullptr},
    };
    for (const auto& s : single) {
        ASSERT_EQ(run({"absence", "add", s.date, "--kind", "krank"}), 0) << err.toStdString();
        EXPECT_EQ(out, QStringLiteral("Eingetragen: 1 Tag Krank\n"));
        if (s.notice)
            EXPECT_TRUE(err.contains(QString::fromUtf8(s.notice))) << err.toStdString();
        else
            EXPECT_EQ(err, QString());
    }
    settings.Save(SettingsKeys::WorkingTimeMi, QStringLiteral("0000"));
    ASSERT_EQ(run({"absence", "add", "09.12.2026", "--kind", "urlaub"}), 0);
    EXPECT_TRUE(err.contains("Hinweis: Der 09.12.2026 ist kein Arbeitstag (frei)")) << err.toStdString();
}

// January's carry reads December from the same folder, as balance does with both files.
TEST_F(CalendarCommandTest, JanuaryCarriesInDecemberFromTheSameFolder)
{
    writeDecember();
    TempDir::write(dir.file("kalotrix.2027"), day(QDate(2027, 1, 4), "08:00:00", "16:30:00", "08:30"));
    const QString csv = dir.file("january.csv");
    ASSERT_EQ(run({"month", "01.2027", dir.file("kalotrix.2027"), "-o", csv, "--separator", ";", "--today",
                   "06.01.2027"}),
              0)
        << err.toStdString();
    const QByteArray text = TempDir::read(csv);
    EXPECT_TRUE(text.contains("\r\n\xdc"
                              "bertrag aus dem Vormonat;-04:30\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n\xdc"
                              "bertrag in den Folgemonat;-12:30\r\n"))
        << text.toStdString();
}

// A working time that cannot be read gives every day the target 0:00: the sheet says so.
TEST_F(CalendarCommandTest, AnUnreadableWorkingTimeIsNamedByTheSheet)
{
    writeDecember();
    settings.Save(SettingsKeys::WorkingTime, QStringLiteral("07:30"));
    ASSERT_EQ(run({"month", "12.2026", log, "-o", dir.file("sheet.csv")}), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("Warnung: Die Arbeitszeit WorkingTime=07:30 ist nicht lesbar"))
        << err.toStdString();
    settings.Save(SettingsKeys::WorkingTime, QStringLiteral("0830"));
    ASSERT_EQ(run({"month", "12.2026", log, "-o", dir.file("sheet.csv")}), 0);
    EXPECT_EQ(err, QString());
}

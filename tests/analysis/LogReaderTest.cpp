/*
 * Hands log text to LogReader and compares the table lines, status and German message that come
 * back with exact expected strings. Tests on a single log mostly pass bytes straight to read(),
 * with day() and section() building the text; the later ones write files into a temporary folder
 * and go through LoadData or LoadMerged. The clock is fixed, because the reader treats the section
 * dated today differently from finished days. Case tables cover good days, faulty days that are
 * skipped, and errors that end the whole read.
 */
#include "analysis/LogReader.h"

#include "AnalysisTestSupport.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace {

// The fixture's clock starts on this date, so a section dated 14.12.2026 counts as the unfinished
// day. Moving it changes the today, menu and merge tests together.
const QDate kToday(2026, 12, 14); // Monday, ISO week 51
const QDate kFriday(2026, 12, 11);
// The tests that pass bytes use this path as a name: one message quotes just 'kalotrix.2026',
// others the full path.
const QString kPath = QStringLiteral("/logs/kalotrix.2026");

// Records what the reader reports and can ask it to stop from inside setValue, so an abort happens
// at a known day without threads or timing.
class Progress : public AnalysisProgress
{
public:
    void begin(const QString& text, int maximum) override
    {
        texts.append(text);
        // Each begin() overwrites the maximum but appends its text, so after a load the list shows
        // all phases while max belongs to the last one.
        max = maximum;
    }
    void setValue(int v) override
    {
        value = v;
        // An abortAt of 0 means no abort. The comparison is >=, so a reader that skips a value
        // still triggers it, and stop stays set afterwards: with abortAt 4, values 1 to 3 pass and
        // 4 raises the flag that aborted() returns.
        if (abortAt > 0 && v >= abortAt)
            stop = true;
    }
    bool aborted() const override { return stop; }

    QStringList texts;
    // Starts at -1 so that a begin() that was not called differs from one called with 0.
    int max = -1;
    int value = 0;
    int abortAt = 0;
    bool stop = false;
};

} // namespace

class LogReaderTest : public ::testing::Test
{
protected:
    LoadResult read(const QByteArray& bytes, bool alternative = false)
    {
        // A fresh table per call lets one test read several logs without rows of the earlier one.
        // A test that needs rows to be there beforehand must call LogReader directly.
        table = DayTable();
        return LogReader(clock).read(bytes, kPath, alternative, table);
    }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < table.count(); ++i)
            out.append(DayLine::text(table.day(i)));
        return out;
    }

    FakeClock clock{QDateTime(kToday, QTime(9, 5, 33))};
    DayTable table;
};

// One section in, one table line out.
struct LineCase
{
    // The generator at the end of each case table turns this into the test's name, so it must be
    // unique within its table and made of letters, digits or underscores, as GoogleTest requires.
    const char* name;
    QByteArray log;
    // Selects the method: false shows the Arbeitszeit value, true works the hours out from the
    // TimeCount minutes.
    bool alternative;
    QString line;
    QString timeCount;
};

class LogReaderLineTest : public LogReaderTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(LogReaderLineTest, ReadsTheDay)
{
    const LineCase& c = GetParam();
    const LoadResult r = read(c.log, c.alternative);
    ASSERT_EQ(r.status, LoadResult::Status::Loaded) << r.message.toStdString();
    // Stops the test here on a wrong row count, since the checks below access row 0.
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(DayLine::text(table.day(0)), c.line);
    EXPECT_EQ(QString::number(table.day(0).timeCount), c.timeCount);
    // A loaded day starts out checked.
    EXPECT_TRUE(table.isChecked(0));
    EXPECT_TRUE(r.message.isEmpty());
}

// The times in the log lose their seconds: 08:02:13 becomes 08:02. By the alternative method,
// TimeCount 521 is 8 x 60 + 41 and gives 08:41, although Arbeitszeit says 08:43; 90 gives 01:30. A
// missing TimeCount reads as 0, which is why the cases built with section() and no such key expect
// "0", while day() writes 500 unless told otherwise. NoBreak adds the star for 1 but not for 2.
INSTANTIATE_TEST_SUITE_P(
    Days, LogReaderLineTest,
    ::testing::Values(
        LineCase{"FourDigitYear", day(kFriday, "08:02:13", "16:45:03", "08:43"), false,
                 "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std.", "500"},
        LineCase{"TwoDigitYear",
                 section("Freitag, 11.12.26",
                         {{"Beginn", "08:02:13"}, {"Ende", "16:45:03"}, {"Arbeitszeit", "08:43"}}),
                 false, "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std.", "0"},
        LineCase{"NoBreakAddsStar", day(kFriday, "08:02:13", "16:45:03", "08:43", "1"), false,
                 "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std.*", "500"},
        LineCase{"NoBreakOtherDigit", day(kFriday, "08:02:13", "16:45:03", "08:43", "2"), false,
                 "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std.", "500"},
        LineCase{"AlternativeTakesTimeCount", day(kFriday, "08:02:13", "16:45:03", "08:43", "0", "521"), true,
                 "Fr,11.12.26   08:02-16:45 Uhr   08:41 Std.", "521"},
        LineCase{"AlternativeNeedsNoArbeitszeit",
                 section("Freitag, 11.12.2026",
                         {{"Beginn", "08:02:13"}, {"Ende", "16:45:03"}, {"TimeCount", "90"}}),
                 true, "Fr,11.12.26   08:02-16:45 Uhr   01:30 Std.", "90"},
        LineCase{"AlternativeWithoutTimeCount",
                 section("Freitag, 11.12.2026", {{"Beginn", "08:02:13"}, {"Ende", "16:45:03"}}), true,
                 "Fr,11.12.26   08:02-16:45 Uhr   00:00 Std.", "0"},
        LineCase{"TimeCountWithoutLeadingZeros", day(kFriday, "08:02:13", "16:45:03", "08:43", "0", "0042"),
                 false, "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std.", "42"},
        LineCase{"NamesMatchInAnyCase",
                 section("FREITAG, 11.12.2026",
                         {{"beginn", "08:02:13"}, {"ENDE", "16:45:03"}, {"arbeitszeit", "08:43"}}),
                 false, "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std.", "0"},
        // An editor may have saved the log with a UTF-8 byte-order mark.
        LineCase{"AfterAByteOrderMark", "\xEF\xBB\xBF" + day(kFriday, "08:02:13", "16:45:03", "08:43"), false,
                 "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std.", "500"},
        LineCase{"FirstKeyOfANameCounts",
                 section("Freitag, 11.12.2026", {{"Beginn", "08:02:13"},
                                                 {"Ende", "16:45:03"},
                                                 {"Arbeitszeit", "08:43"},
                                                 {"Ende", "18:00:00"}}),
                 false, "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std.", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogReaderTest, FirstSectionOfANameCounts)
{
    // The two sections differ in all three times, so a lookup that reached the second one would
    // show 07:00-15:00 and 08:00 Std. in the second line.
    const QByteArray log =
        day(kFriday, "08:02:13", "16:45:03", "08:43") + day(kFriday, "07:00:00", "15:00:00", "08:00");
    ASSERT_TRUE(read(log).loaded());
    // Both headers are days of the file, and both read the first section's keys.
    EXPECT_EQ(lines(), QStringList(2, "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std."));
}

// Sections that give no line but a faulty day.
struct FaultyCase
{
    const char* name;
    QByteArray section;
    // The date as the header writes it, so a two-digit year stays two digits; a header without a
    // date is listed by its whole name.
    QString listed;
};

class LogReaderFaultyTest : public LogReaderTest, public ::testing::WithParamInterface<FaultyCase>
{
};

TEST_P(LogReaderFaultyTest, ListsTheDayAsFaulty)
{
    const FaultyCase& c = GetParam();
    // One valid day has to come first. Without it the status would be AllFaulty and the message a
    // different one.
    const QByteArray good = day(QDate(2026, 12, 10), "08:00:00", "16:00:00", "08:00");
    const LoadResult r = read(good + c.section);
    ASSERT_EQ(r.status, LoadResult::Status::Loaded) << r.message.toStdString();
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(r.faultyCount, 1);
    // Each entry of the list ends in CRLF, and the message ends with this same list after a blank
    // line.
    EXPECT_EQ(r.faultyList, c.listed + "\r\n");
    EXPECT_EQ(r.message,
              "Die Daten der unten aufgeführten 1 Tage sind fehlerhaft und werden bei der Auswertung nicht "
              "berücksichtigt. Bitte korrigieren Sie die entsprechenden Einträge in der Logdatei: " +
                  kPath + "\r\n\r\n" + c.listed + "\r\n");
}

// A faulty day is dropped while the rest of the log still loads. 11.12.2026 is a Friday, so the
// header with Donnerstag contradicts its own date. "8:43" fails for its missing zero and "100:00"
// because it is wider than HH:MM. The byte strings are split before "berstunden" because b and e
// are hex digits and would otherwise be taken into the escape in front of them.
INSTANTIATE_TEST_SUITE_P(
    Sections, LogReaderFaultyTest,
    ::testing::Values(
        FaultyCase{"BeginWithoutEnd", section("Freitag, 11.12.2026", {{"Beginn", "08:02:13"}}), "11.12.2026"},
        FaultyCase{"WorkTimeWithoutLeadingZero", day(kFriday, "08:02:13", "16:45:03", "8:43"), "11.12.2026"},
        FaultyCase{"TwoDigitYearSection",
                   section("Freitag, 11.12.26",
                           {{"Beginn", "08:02:13"}, {"Ende", "16:45:03"}, {"Arbeitszeit", "8:43"}}),
                   "11.12.26"},
        FaultyCase{"WeekdayNotTheDatesOwn",
                   section("Donnerstag, 11.12.2026",
                           {{"Beginn", "08:02:13"}, {"Ende", "16:45:03"}, {"Arbeitszeit", "08:43"}}),
                   "11.12.2026"},
        FaultyCase{"WorkTimeTooLongForTheColumns", day(kFriday, "08:02:13", "16:45:03", "100:00"),
                   "11.12.2026"},
        FaultyCase{"NoDate", section("Notizen", {{"Text", "frei"}}), "Notizen"},
        // Names are shown as UTF-8 when they are valid UTF-8, else in the log's code page.
        FaultyCase{"NameInUtf8",
                   "[\xC3\x9C"
                   "berstunden \xE2\x82\xAC]\r\nText=frei\r\n",
                   "Überstunden €"},
        FaultyCase{"NameInWindows1252",
                   "[\xDC"
                   "berstunden \x80]\r\nText=frei\r\n",
                   "Überstunden €"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogReaderTest, AlternativeMethodWithNegativeTimeCountIsFaulty)
{
    // -5 lies within the 16-bit range, so it does not stop the read; as the work time of the
    // alternative method it makes just this day faulty.
    const LoadResult r = read(day(QDate(2026, 12, 10), "08:00:00", "16:00:00", "08:00") +
                                  day(kFriday, "08:02:13", "16:45:03", "08:43", "0", "-5"),
                              true);
    ASSERT_TRUE(r.loaded());
    EXPECT_EQ(r.faultyList, "11.12.2026\r\n");
}

TEST_F(LogReaderTest, TodayIsNeverListedButKeptForTheRepair)
{
    // Today's section is well formed here, yet it adds neither a row nor a faulty day.
    const LoadResult r = read(day(kFriday, "08:02:13", "16:45:03", "08:43") +
                              day(kToday, "07:55:10", "09:05:00", "01:10", "1", "70"));
    ASSERT_TRUE(r.loaded());
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(r.faultyCount, 0);
    // The kept text has its times cut to minutes, 07:55:10 becoming 07:55, and carries no line
    // break after the last key.
    EXPECT_EQ(table.TodaySection(),
              "[Montag, 14.12.2026]\r\nBeginn=07:55\r\nEnde=09:05\r\nArbeitszeit=01:10\r\n"
              "NoBreak=1\r\nTimeCount=70");
}

TEST_F(LogReaderTest, OnlyTodayGivesTheNotEnoughDataQuestion)
{
    // With no finished day and no faulty one either, the result is NoData, which asks for another
    // file, and not AllFaulty.
    const LoadResult r = read(day(kToday, "07:55:10", "09:05:00", "01:10"));
    EXPECT_EQ(r.status, LoadResult::Status::NoData);
    EXPECT_EQ(
        r.message,
        "In der Logdatei 'kalotrix.2026' sind nicht genügend Daten für eine Analyse gespeichert, es wird "
        "mindestens\nein abgeschlossener Tag benötigt. Möchten Sie eine andere Logdatei öffnen?\n\r\r"
        "Hinweis: Zum Testen der Funktion öffnen Sie bitte die Datei 'kalotrix.test' im "
        "Datenordner von Kalotrix.");
}

TEST_F(LogReaderTest, OnlyFaultyDays)
{
    // The row goes in first and LogReader is called directly, because the fixture's read() would
    // replace the table and the last check could not tell whether the reader had left it alone.
    table.append(*DayRecord::parse(kFriday, u"08:00", u"16:00", u"08:00", false, 1));
    const LoadResult r =
        LogReader(clock).read(section("Freitag, 11.12.2026", {{"Beginn", "08:02:13"}}), kPath, false, table);
    EXPECT_EQ(r.status, LoadResult::Status::AllFaulty);
    EXPECT_EQ(r.message,
              "Die Daten der unten aufgeführten 1 Tage sind fehlerhaft. Es sind nicht genügend Daten "
              "für eine Analyse vorhanden. Bitte korrigieren Sie die entsprechenden Einträge in der "
              "Logdatei: /logs/kalotrix.2026\r\n\r\n11.12.2026\r\n");
    EXPECT_EQ(table.count(), 1) << "a failed read leaves the table alone";
}

// Run-time errors stop the reading with a message.
struct ErrorCase
{
    const char* name;
    QByteArray log;
    QString message;
};

// These values end the read with status Failed, unlike a faulty day, which is listed and skipped.
class LogReaderErrorTest : public LogReaderTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(LogReaderErrorTest, ReportsTheError)
{
    const LoadResult r = read(GetParam().log);
    EXPECT_EQ(r.status, LoadResult::Status::Failed);
    EXPECT_EQ(r.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LogReaderErrorTest,
    ::testing::Values(
        ErrorCase{
            "BracketNearTheStart", "[Mo]\r\nBeginn=08:00:00\r\n",
            "Fehler beim Einlesen der Daten. Vor der Klammer ']' in Zeile 1 steht kein vollständiges Datum."},
        ErrorCase{
            "BracketNearThePreviousOne",
            day(QDate(2026, 12, 10), "08:02:13", "16:45:03", "08:43") + "[Freitag, 11.12.2026]\r\n[x]\r\n",
            "Fehler beim Einlesen der Daten. Vor der Klammer ']' in Zeile 8 steht kein vollständiges Datum."},
        ErrorCase{
            "EmptyNoBreak", day(kFriday, "08:02:13", "16:45:03", "08:43", ""),
            "Fehler beim Einlesen der Daten. Der Wert NoBreak im Abschnitt [Freitag, 11.12.2026] ist leer."},
        ErrorCase{
            "NoBreakNotANumber", day(kFriday, "08:02:13", "16:45:03", "08:43", "ja"),
            "Fehler beim Einlesen der Daten. Der Wert NoBreak=ja im Abschnitt [Freitag, 11.12.2026] ist "
            "keine Zahl."},
        ErrorCase{
            "TimeCountBeyond16Bits", day(kFriday, "08:02:13", "16:45:03", "08:43", "0", "32768"),
            "Fehler beim Einlesen der Daten. Der Wert TimeCount=32768 im Abschnitt [Freitag, 11.12.2026] "
            "liegt außerhalb des Bereichs von -32768 bis 32767."},
        ErrorCase{
            "TimeCountNotANumber", day(kFriday, "08:02:13", "16:45:03", "08:43", "0", "viel"),
            "Fehler beim Einlesen der Daten. Der Wert TimeCount=viel im Abschnitt [Freitag, 11.12.2026] ist "
            "keine Zahl."},
        ErrorCase{"ErrorInTodaysSection", day(kToday, "08:02:13", "16:45:03", "08:43", "x"),
                  "Fehler beim Einlesen der Daten. Der Wert NoBreak=x im Abschnitt [Montag, 14.12.2026] ist "
                  "keine Zahl."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogReaderTest, MenuStateFollowsTheDaysAndTheDate)
{
    // The Sunday has no end time and is therefore faulty. It must not switch on its weekday, so
    // slot 7 stays false below.
    const QByteArray log = day(QDate(2026, 11, 3), "08:00:00", "16:00:00", "08:00") + // Tuesday
                           day(kFriday, "08:00:00", "16:00:00", "08:00") +            // Friday
                           section("Sonntag, 06.12.2026", {{"Beginn", "08:00:00"}});  // faulty
    LoadResult r = read(log);
    ASSERT_TRUE(r.loaded());
    // Indexed by month number, 1 to 12, with slot 0 unused. The weekday array works the same way,
    // from 1 for Monday to 7 for Sunday.
    std::array<bool, 13> months{};
    months[11] = months[12] = true;
    std::array<bool, 8> weekdays{};
    weekdays[2] = weekdays[5] = true;
    EXPECT_EQ(r.months, months);
    EXPECT_EQ(r.weekdays, weekdays);
    EXPECT_EQ(r.caption, "Kalotrix Logdatei-Analyse (2026)");
    // The clock stands in week 51 and the Friday belongs to week 50, so last week can be chosen.
    EXPECT_TRUE(r.lastWeekEnabled);
    EXPECT_TRUE(r.checkEnabled);

    // The same days and the same clock, but with the name kalotrix.test and the alternative
    // method: both menu entries are now off.
    EXPECT_FALSE(LogReader(clock).read(log, "/logs/kalotrix.test", true, table).lastWeekEnabled);
    EXPECT_FALSE(LogReader(clock).read(log, "/logs/kalotrix.test", true, table).checkEnabled);
    // In week 1 the week before lies in 2025, outside this log's year.
    clock.set(QDate(2026, 1, 2), QTime(9, 0)); // week 1
    EXPECT_FALSE(read(log).lastWeekEnabled);
}

TEST_F(LogReaderTest, ProgressAndAbort)
{
    QByteArray log;
    for (int i = 1; i <= 10; ++i)
        log += day(QDate(2026, 11, i), "08:00:00", "16:00:00", "08:00");
    // The eleventh section is today's, which makes the expected maximum of 10 differ from the
    // number of headers.
    log += day(kToday, "08:00:00", "16:00:00", "08:00");
    Progress progress;
    ASSERT_TRUE(LogReader(clock).read(log, kPath, false, table, progress).loaded());
    EXPECT_EQ(progress.texts, QStringList({"Initialisiere...", "Lade Daten..."}));
    EXPECT_EQ(progress.max, 10); // today's section is not counted
    EXPECT_EQ(progress.value, 10);

    Progress closing;
    // Stops at the fourth of ten days, when some have already been read.
    closing.abortAt = 4;
    // The table still holds the ten days of the first run. An aborted read must neither empty it
    // nor add the days it had got to, so the count has to match this copy.
    const DayTable before = table;
    EXPECT_EQ(LogReader(clock).read(log, kPath, false, table, closing).status, LoadResult::Status::Aborted);
    EXPECT_EQ(table.count(), before.count());
}

TEST_F(LogReaderTest, Files)
{
    TempDir dir;
    // Nothing is written under this name, so LoadData finds no file and answers with NotFound and
    // a question instead of an empty result.
    const QString missing = dir.file("kalotrix.2025");
    LoadResult r = LogReader(clock).LoadData(missing, false, table);
    EXPECT_EQ(r.status, LoadResult::Status::NotFound);
    EXPECT_EQ(r.message,
              "Die Datei '" + missing + "' wurde nicht gefunden. Möchten Sie eine andere Logdatei öffnen?");

    const QString path = dir.file("kalotrix.2026");
    ASSERT_TRUE(TempDir::write(path, day(kFriday, "08:02:13", "16:45:03", "08:43")));
    EXPECT_TRUE(LogReader(clock).LoadData(path, false, table).loaded());
    EXPECT_EQ(table.count(), 1);
}

TEST_F(LogReaderTest, LinesEndingInLf)
{
    QByteArray log = day(QDate(2026, 12, 10), "08:00:00", "16:00:00", "08:00") +
                     day(kFriday, "08:02:13", "16:45:03", "08:43");
    // The helper writes CRLF. Replacing it throughout leaves bare LF after headers and keys alike,
    // and the lines must come out the same as from a CRLF log.
    log.replace("\r\n", "\n");
    ASSERT_TRUE(read(log).loaded());
    EXPECT_EQ(lines(), QStringList({"Do,10.12.26   08:00-16:00 Uhr   08:00 Std.",
                                    "Fr,11.12.26   08:02-16:45 Uhr   08:43 Std."}));
}

// A bracket inside a value closes no section: it made a phantom day that the
// repair then wrote as a section of its own, so a second repair differed.
TEST_F(LogReaderTest, BracketInAValueIsNoDay)
{
    // The note directly follows the first day's keys and so belongs to that section. Its text
    // before the bracket is a valid weekday and date, as 07.12.26 is a Monday; a search for ']'
    // alone would take it for a third day.
    const QByteArray log = day(QDate(2026, 12, 10), "08:02:13", "16:45:03", "08:43") +
                           "Notiz=siehe Montag, 07.12.26]\r\n" +
                           day(kFriday, "08:00:00", "16:00:00", "08:00");
    ASSERT_EQ(read(log).status, LoadResult::Status::Loaded);
    ASSERT_EQ(table.count(), 2);
    EXPECT_TRUE(DayLine::text(table.day(0)).startsWith("Do,10.12.26"));
    EXPECT_TRUE(DayLine::text(table.day(1)).startsWith("Fr,11.12.26"));
}

// Files another device put into a shared folder: a huge one is named with its
// size and left unread while the other computers' days still load; a broken
// header reaches the message only as a short printable excerpt.
TEST(SharedFolderReading, HostileFilesInASharedFolder)
{
    TempDir dir;
    const QString office = dir.file("kalotrix-office.2026");
    TempDir::write(office, "[Freitag, 11.12.2026]\r\nBeginn=08:00\r\nEnde=12:00\r\nArbeitszeit=04:00\r\n");
    const QString big = dir.file("kalotrix-big.2026");
    {
        // The inner block closes the file before it is read. Resizing sets the length to
        // 200,000,000 bytes without writing them, which the message rounds in decimal megabytes to
        // 200 MB.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(200LL * 1000 * 1000));
    }
    const QString binary = dir.file("kalotrix-bin.2026");
    // The header holds two control characters and a run of 500 letters before its date. The checks
    // below want neither control character in the message and no run of 100 letters, so a shorter
    // excerpt may appear.
    QByteArray junk("[\x1b]2;owned\x07");
    junk += QByteArray(500, 'A') + "10.12.2026]\r\nBeginn=09:00\r\n";
    TempDir::write(binary, junk);

    FakeClock clock{QDateTime(kToday, QTime(12, 0))};
    DayTable table;
    // Each entry gives a path and the computer's name, which the list of faulty days shows in
    // brackets. The office path is passed once more after the list.
    const LoadResult r = LogReader(clock).LoadMerged(
        {{office, "office", false}, {big, "big", false}, {binary, "bin", false}}, office, false, table);
    ASSERT_TRUE(r.loaded());
    // The one valid day is the office's; the two bad files do not make the merged load fail.
    EXPECT_EQ(r.validCount, 1);
    EXPECT_TRUE(r.message.contains("Die Datei '" + big + "' ist zu groß (200 MB) und wurde nicht gelesen."))
        << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(QChar(0x1b)));
    EXPECT_FALSE(r.message.contains(QChar(0x07)));
    EXPECT_FALSE(r.message.contains(QString(100, 'A')));

    // Named on its own, the huge file is not read either.
    const LoadResult alone = LogReader(clock).LoadData(big, false, table);
    // With no other file to fall back on, the size limit becomes the status of the whole load.
    EXPECT_EQ(alone.status, LoadResult::Status::Unreadable);
    EXPECT_TRUE(alone.message.contains("ist zu groß (200 MB)"));
}

// The message names the file that holds a faulty day, with weekday and computer.
TEST(SharedFolderReading, AFaultyDayNamesItsComputerAndFile)
{
    TempDir dir;
    const QString office = dir.file("kalotrix-office.2026");
    const QString laptop = dir.file("kalotrix-laptop.2026");
    TempDir::write(office, day(kFriday, "08:00:00", "12:00:00", "04:00"));
    // Four days before Monday the 14th is Thursday the 10th, and the unreadable end time makes
    // that day faulty.
    TempDir::write(laptop, day(kToday.addDays(-4), "13:00:00", "kaputt", "01:00"));
    FakeClock clock{QDateTime(kToday, QTime(12, 0))};
    DayTable table;
    const LoadResult r = LogReader(clock).LoadMerged({{office, "office", false}, {laptop, "laptop", false}},
                                                     office, false, table);
    ASSERT_TRUE(r.loaded());
    // Read from several files, a faulty day carries its weekday and computer; a single file lists
    // just 10.12.2026.
    EXPECT_EQ(r.faultyList, "Donnerstag, 10.12.2026 (laptop)\r\n");
    // The path must be the laptop's, where the entry has to be corrected, although the office file
    // is the one passed separately.
    EXPECT_TRUE(r.message.contains("Logdatei: " + laptop + "\r\n")) << r.message.toStdString();
}

// A date that each computer's file repeats is listed as often as one file lists
// it, each time with the merged day: as the single file lists its repeat.
TEST(SharedFolderReading, ADateBothFilesRepeatIsListedAsInOneFile)
{
    TempDir dir;
    const QString office = dir.file("kalotrix-office.2026");
    const QString laptop = dir.file("kalotrix-laptop.2026");
    // Each file holds the Friday twice. The first section of a name counts, so the second ones,
    // with 07:00 and 06:00, must not show up in the result.
    TempDir::write(office, day(kFriday, "08:00:00", "12:00:00", "04:00") +
                               day(kFriday, "07:00:00", "08:00:00", "01:00"));
    TempDir::write(laptop, day(kFriday, "13:00:00", "17:00:00", "04:00") +
                               day(kFriday, "06:00:00", "07:00:00", "01:00"));
    FakeClock clock{QDateTime(kToday, QTime(12, 0))};
    DayTable alone;
    ASSERT_TRUE(LogReader(clock).LoadData(office, false, alone).loaded());
    // The yardstick for the merge: one file with a repeated date gives two rows.
    EXPECT_EQ(alone.count(), 2);
    DayTable table;
    ASSERT_TRUE(LogReader(clock)
                    .LoadMerged({{office, "office", false}, {laptop, "laptop", false}}, office, false, table)
                    .loaded());
    // Four headers in two files still give two rows. Both show the merged day: 08:00-12:00 and
    // 13:00-17:00 become 08:00-17:00 with 4 + 4 = 8 hours, so the gap at noon is not counted as
    // work.
    ASSERT_EQ(table.count(), 2);
    for (int i = 0; i < table.count(); ++i)
        EXPECT_EQ(DayLine::text(table.day(i)), "Fr,11.12.26   08:00-17:00 Uhr   08:00 Std.");
}

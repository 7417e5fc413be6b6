#include "analysis/FlexBalance.h"

#include "analysis/Statistics.h"
#include "AnalysisTestSupport.h"
#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace {

FlexBalance::Rules rules(const QString& workingTime, int pause, bool legal = false)
{
    FlexBalance::Rules r;
    r.plan = WeekPlan(workingTime);
    r.pauseMinutes = pause;
    r.legalBreak = legal;
    return r;
}

} // namespace

class FlexBalanceTest : public ::testing::Test
{
protected:
    FlexBalanceTest()
    {
        // Working time 08:30 with 30 minutes of break: 8 hours owed a day.
        // Wed 30.12.2026 +0:30, Thu 31.12.2026 -1:00 (no break: 7 hours), Fri 01.01.2027 +0:15,
        // Mon 04.01.2027 an unreadable time, Tue 05.01.2027 is today.
        TempDir::write(y2026, day(QDate(2026, 12, 29), "08:00:00", "16:30:00", "08:30") +
                                  day(QDate(2026, 12, 30), "08:00:00", "17:00:00", "09:00") +
                                  day(QDate(2026, 12, 31), "08:00:00", "15:00:00", "07:00", "1"));
        TempDir::write(y2027, day(QDate(2027, 1, 1), "08:00:00", "16:45:00", "08:45") +
                                  day(QDate(2027, 1, 4), "08:00:00", "16:45:00", "08:75") +
                                  day(QDate(2027, 1, 5), "08:00:00", "09:00:00", "01:00"));
    }

    TempDir dir;
    QString y2026 = dir.file("kalotrix.2026");
    QString y2027 = dir.file("kalotrix.2027");
    FakeClock clock{QDateTime(QDate(2027, 1, 5), QTime(9, 0))};
};

TEST_F(FlexBalanceTest, AcrossTheYearWithStartDateStartBalanceAndAFaultyDay)
{
    struct Case
    {
        QDate from;
        qint64 start;
        qint64 minutes;
        int days;
    };
    const QList<Case> cases = {
        {{}, 0, 30 - 60 + 15, 4},                   // every finished day of both files
        {QDate(2026, 12, 30), 0, 30 - 60 + 15, 3},  // from the middle of a file
        {QDate(2026, 12, 31), 90, 90 - 60 + 15, 2}, // with a starting balance
        {QDate(2027, 1, 2), -20, -20, 0},           // nothing logged since
    };
    for (const Case& c : cases) {
        FlexBalance::Rules r = rules("0830", 30);
        r.from = c.from;
        r.startMinutes = c.start;
        const FlexBalance::Result result = FlexBalance::compute({y2026, y2027}, r, clock);
        EXPECT_EQ(result.minutes, c.minutes) << c.from.toString().toStdString();
        EXPECT_EQ(result.countedDays, c.days);
        // The faulty Monday lies after every start: named, never counted.
        EXPECT_EQ(result.faultyDays, QStringList{"04.01.2027"});
        EXPECT_TRUE(result.failedFiles.isEmpty());
    }
}

TEST_F(FlexBalanceTest, WeekdayPlanAndLegalBreak)
{
    FlexBalance::Rules r = rules("0830", 30, true);
    r.plan.current().setDay(5, "0000"); // Friday 01.01.2027 off: all its work is extra
    r.from = QDate(2026, 12, 31);
    // Thu 7:00 without break: the legal 30 minutes still go: 6:30 - 8:00; Fri 8:45 - 30 minutes.
    EXPECT_EQ(FlexBalance::compute({y2026, y2027}, r, clock).minutes, -90 + 8 * 60 + 15);
}

TEST_F(FlexBalanceTest, FaultyDayNamedOnceAndOnlyWithoutAValidEntry)
{
    // 04.01.2027 is faulty in y2027 but valid in a second file; 29.12.2026 is faulty in a third.
    const QString fixed = dir.file("fixed.2027");
    TempDir::write(fixed, day(QDate(2027, 1, 4), "08:00:00", "16:45:00", "08:45"));
    const QString faulty = dir.file("faulty.2026");
    TempDir::write(faulty, day(QDate(2026, 12, 29), "08:00:00", "16:30:00", "08:77"));
    struct Case
    {
        QStringList files;
        QStringList faultyDays;
        int days;
    };
    const QList<Case> cases = {
        {{y2027, fixed}, {}, 2},             // the valid entry of the second file counts
        {{fixed, y2027}, {}, 2},             // in either order
        {{y2027, y2027}, {"04.01.2027"}, 1}, // a file given twice names its day once
        {{faulty, y2026}, {}, 3},            // faulty first, valid later
        {{faulty, faulty, y2027}, {"29.12.2026", "04.01.2027"}, 1},
    };
    for (const Case& c : cases) {
        const FlexBalance::Result result = FlexBalance::compute(c.files, rules("0830", 30), clock);
        EXPECT_EQ(result.faultyDays, c.faultyDays) << c.files.join(u' ').toStdString();
        EXPECT_EQ(result.countedDays, c.days) << c.files.join(u' ').toStdString();
    }
}

TEST(StatisticsRulesTest, LegalRuleNeverCountsMoreWorkThanThePause)
{
    // 30 minutes of break and a short day: without the rule both days lose their 30 minutes.
    struct Case
    {
        QList<Row> rows;
        int pause;
        QString work; // with and without the rule
        QString workLegal;
    };
    const QList<Case> cases = {
        {{{QDate(2026, 12, 7), "08:00"}, {QDate(2026, 12, 8), "00:10"}},
         30,
         "7 Stunden 10 Minuten",
         "7 Stunden 10 Minuten"},
        {{{QDate(2026, 12, 7), "09:50"}, {QDate(2026, 12, 8), "00:10"}},
         30,
         "9 Stunden 00 Minuten",
         "8 Stunden 45 Minuten"}, // the long day loses 45
        {{{QDate(2026, 12, 7), "06:20"}, {QDate(2026, 12, 8), "00:05"}},
         0,
         "6 Stunden 25 Minuten",
         "6 Stunden 05 Minuten"}, // no configured break: only the legal 20 minutes go
    };
    for (const Case& c : cases) {
        const DayTable t = table(c.rows);
        Statistics off;
        ASSERT_TRUE(Statistics::compute(t, c.pause, QDate(2026, 12, 14), off).isDone());
        EXPECT_EQ(off.AZeit, c.work);
        Statistics::Rules legal;
        legal.legalBreak = true;
        Statistics on;
        ASSERT_TRUE(Statistics::compute(t, c.pause, QDate(2026, 12, 14), on, legal).isDone());
        EXPECT_EQ(on.AZeit, c.workLegal);
    }
}

TEST_F(FlexBalanceTest, FilesOfTheYearsCounted)
{
    EXPECT_EQ(FlexBalance::yearFiles(dir.path(), QDate(2025, 6, 1), clock.today()),
              QStringList({y2026, y2027}));
    EXPECT_EQ(FlexBalance::yearFiles(dir.path(), {}, clock.today()), QStringList{y2027});
    const FlexBalance::Result missing =
        FlexBalance::compute({dir.file("kalotrix.2025")}, rules("0830", 30), clock);
    EXPECT_EQ(missing.failedFiles.size(), 1);
}

TEST_F(FlexBalanceTest, ClockLineOnlyWhileKept)
{
    MemorySettingsStore settings;
    settings.Save("WorkingTime", "0830");
    settings.Save("Pause", "30");
    settings.Save("FlexTimeStart", "30.12.2026");
    settings.Save("FlexTimeBalance", "-01:00");
    EXPECT_EQ(FlexBalance::clockLine(settings, clock, dir.path()), "");
    settings.Save("FlexTime", "1");
    EXPECT_EQ(FlexBalance::clockLine(settings, clock, dir.path()),
              "Gleitzeit: -01:15 (ohne 1 fehlerhaften Tag)");
}

TEST(FlexBalanceTextTest, SignedHoursBothWays)
{
    const QList<QPair<qint64, QString>> cases = {
        {205, "+03:25"}, {0, "+00:00"}, {-40, "-00:40"}, {-6000, "-100:00"}};
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(FlexBalance::text(minutes), text);
        qint64 back = 1;
        ASSERT_TRUE(FlexBalance::parse(text, &back)) << text.toStdString();
        EXPECT_EQ(back, minutes);
    }
    qint64 v = 0;
    EXPECT_TRUE(FlexBalance::parse(" 3:05", &v));
    EXPECT_EQ(v, 185);
    for (const char* bad : {"", "+", "3", "03:5", "03:60", "+-1:00", "1:00:00", "a1:00"})
        EXPECT_FALSE(FlexBalance::parse(bad, &v)) << bad;
}

TEST(StatisticsRulesTest, LegalBreakLongDaysAndFlexTime)
{
    // Thu 10:30 present, Fri 6:10 without break, Mon 9:00 present; 30 minutes of break, 8 hours owed.
    const DayTable t = table({{QDate(2026, 12, 10), "10:30"},
                              {QDate(2026, 12, 11), "06:10", true},
                              {QDate(2026, 12, 7), "11:00"}});
    Statistics off;
    ASSERT_TRUE(Statistics::compute(t, 30, QDate(2026, 12, 14), off).isDone());
    EXPECT_TRUE(off.extraCaptions().isEmpty());

    Statistics::Rules rules;
    rules.legalBreak = true;
    rules.flexTime = true;
    rules.plan = WeekPlan("0830");
    Statistics s;
    ASSERT_TRUE(Statistics::compute(t, 30, QDate(2026, 12, 14), s, rules).isDone());
    // 10:30 - 45, 6:10 - 10 (the legal part, though without break), 11:00 - 45.
    EXPECT_EQ(s.TotalMinutes, 585 + 360 + 615);
    EXPECT_EQ(s.values().at(1), "26 Stunden 00 Minuten");
    EXPECT_EQ(s.extraCaptions(), QStringList({"Gleitzeit:", QString::fromUtf8("Tage über 10 Stunden:")}));
    EXPECT_EQ(s.extraValues(), QStringList({"+02:00", "1 Tage (07.12.2026)"}));

    rules.legalBreak = false;
    ASSERT_TRUE(Statistics::compute(t, 30, QDate(2026, 12, 14), s, rules).isDone());
    EXPECT_EQ(s.TotalMinutes, off.TotalMinutes);
    EXPECT_EQ(s.extraValues(), QStringList{"+02:40"}); // 10:00 + 6:10 + 10:30 - 24:00
}

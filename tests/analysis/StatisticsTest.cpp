/*
 * Checks the figures computed from the checked days of a DayTable, both as minutes and as the six
 * captions shown. Most tests go through the local compute(), which insists on success; the last
 * one calls Statistics directly because it expects a failure. The day given as today is passed in
 * as kToday, so results don't depend on when the tests run.
 */
#include "analysis/Statistics.h"

#include "AnalysisTestSupport.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace {

const QDate kToday(2026, 12, 14);

QStringList compute(const DayTable& t, int pause, Statistics* out = nullptr)
{
    // Starts from fresh statistics and hands a copy out on request, for tests that look beyond the
    // captions.
    Statistics s;
    const Outcome o = Statistics::compute(t, pause, kToday, s);
    EXPECT_TRUE(o.isDone()) << o.message.toStdString();
    if (out)
        *out = s;
    return s.values();
}

} // namespace

TEST(StatisticsTest, WorkedExample)
{
    // The first day had no break and keeps 523 minutes; the second gives 450 - 30 = 420, together
    // 943 or 15:43. Half of that is 471.5, cut to 7:51. A week is five such days: 4715 / 2 =
    // 2357.5, cut to 39:17.
    const DayTable t = table({{QDate(2026, 12, 10), "08:43", true}, {QDate(2026, 12, 11), "07:30"}});
    Statistics s;
    EXPECT_EQ(compute(t, 30, &s), QStringList({"2 Tage", "15 Stunden 43 Minuten", "30 Minuten", "1 Tage",
                                               "7 Stunden 51 Minuten", "39 Stunden 17 Minuten"}));
    EXPECT_FALSE(s.breakWarning);
    EXPECT_FALSE(s.pauseGreyed);
    EXPECT_EQ(s.TotalMinutes, 943);
    EXPECT_EQ(s.toolTip, "2 von 2 Tagen ausgewählt ");
    ASSERT_EQ(s.SelectedCount, 2);
    EXPECT_EQ(s.SelectedDays.at(0), (DayEntry{"Do, 10.12.26", "08:00", "16:30", "08:43 Std.*"}));
    EXPECT_EQ(s.SelectedDays.at(1), (DayEntry{"Fr, 11.12.26", "08:00", "16:30", "07:30 Std."}));
}

TEST(StatisticsTest, BreaksLongerThanTheWorkAreNotDeducted)
{
    // Three breaks of 45 minutes make 135, more than the 120 minutes worked, so nothing is
    // deducted at all and the break caption drops to 00.
    const DayTable t = table(
        {{QDate(2026, 12, 9), "00:40"}, {QDate(2026, 12, 10), "00:40"}, {QDate(2026, 12, 11), "00:40"}});
    Statistics s;
    const QStringList v = compute(t, 45, &s);
    EXPECT_TRUE(s.breakWarning);
    EXPECT_TRUE(s.pauseGreyed);
    EXPECT_EQ(v.at(1), "2 Stunden 00 Minuten");
    EXPECT_EQ(v.at(2), "00 Minuten");
}

TEST(StatisticsTest, DaysWithoutBreakKeepTheirTime)
{
    const DayTable t = table({{QDate(2026, 12, 10), "08:00", true}, {QDate(2026, 12, 11), "08:00", true}});
    EXPECT_EQ(compute(t, 30).mid(1, 3), QStringList({"16 Stunden 00 Minuten", "30 Minuten", "2 Tage"}));
}

TEST(StatisticsTest, Captions)
{
    struct Case
    {
        QDate day;
        QString work;
        int pause;
        QString total;
        QString pauseText;
    };
    // The break stays in minutes even beyond an hour: 23:59 less 120 minutes gives 21:59, while
    // the caption still reads 120 Minuten.
    for (const Case& c : {Case{QDate(2026, 12, 11), "00:59", 0, "0 Stunden 59 Minuten", "00 Minuten"},
                          Case{QDate(2026, 12, 11), "08:05", 5, "8 Stunden 00 Minuten", "05 Minuten"},
                          Case{QDate(2026, 12, 11), "23:59", 120, "21 Stunden 59 Minuten", "120 Minuten"}}) {
        const QStringList v = compute(table({{c.day, c.work}}), c.pause);
        EXPECT_EQ(v.at(0), "1 Tage");
        EXPECT_EQ(v.at(1), c.total) << c.work.toStdString();
        EXPECT_EQ(v.at(2), c.pauseText);
    }
    // Averages are cut, never rounded: 7.99 minutes and 2357.5 minutes.
    EXPECT_EQ(Statistics::hoursText(799, 100), "0 Stunden 07 Minuten");
    EXPECT_EQ(Statistics::hoursText(4715, 2), "39 Stunden 17 Minuten");
    EXPECT_EQ(compute(table({{QDate(2026, 12, 10), "00:08"}, {QDate(2026, 12, 11), "00:07"}}), 0).at(4),
              "0 Stunden 07 Minuten");
}

TEST(StatisticsTest, NothingCheckedShowsNotAvailable)
{
    DayTable t = table({{QDate(2026, 12, 10), "08:00"}, {QDate(2026, 12, 11), "08:00"}});
    t.setAllChecked(false);
    Statistics s;
    EXPECT_EQ(compute(t, 30, &s), QStringList(6, "n/a"));
    EXPECT_EQ(s.toolTip, "0 von 2 Tagen ausgewählt ");
    EXPECT_TRUE(s.SelectedDays.isEmpty());
    EXPECT_FALSE(s.pauseGreyed);
}

TEST(StatisticsTest, OnlyCheckedDaysAndNeverToday)
{
    // Today stays checked, so the tool tip counts it and says 2 of 3, but its four hours enter
    // neither the total nor SelectedCount.
    DayTable t = table({{QDate(2026, 12, 10), "01:00"}, {QDate(2026, 12, 11), "02:00"}, {kToday, "04:00"}});
    t.setChecked(0, false);
    Statistics s;
    EXPECT_EQ(compute(t, 0, &s).at(1), "2 Stunden 00 Minuten");
    EXPECT_EQ(s.SelectedCount, 1);
    EXPECT_EQ(s.toolTip, "2 von 3 Tagen ausgewählt ");
}

TEST(StatisticsTest, WorkTimeThatIsNoTimeOfDayFails)
{
    const DayTable t = table({{QDate(2026, 12, 10), "08:00"}, {QDate(2026, 12, 11), "24:00"}});
    Statistics s;
    // Gives a label a known value beforehand, so the test can tell whether the failed run
    // overwrote it although its first day was valid.
    s.ATage = "7 Tage";
    const Outcome o = Statistics::compute(t, 30, kToday, s);
    EXPECT_TRUE(o.isFailed());
    EXPECT_EQ(o.message, "Die Arbeitszeit '24:00' vom Fr, 11.12.26 ist keine gültige Uhrzeit.");
    EXPECT_EQ(s.ATage, "7 Tage") << "the labels keep what they showed";
}

/*
 * Feeds ChartData::compute with rows from the shared three-week fixture and compares the weekly
 * sums and the days it returns. The parameterised test changes the rows or the rules case by case,
 * so each expectation can be read against the Plain case. The second test covers which days count
 * at all. Today is 14.12.2026 in both, after the fixture's weeks 45 to 47.
 */
#include "analysis/ChartData.h"

#include "chart/ChartFixture.h"

#include <functional>
#include <gtest/gtest.h>

using analysis_test::Row;
using chart_test::threeWeeks;
using chart_test::weekDay;

namespace {

struct WeekCase
{
    const char* name;
    // Runs after the 08:00 plan is set, so a case states only its difference.
    std::function<void(QList<Row>&, ChartData::Rules&)> change;
    QList<qint64> net;    // minutes per week
    QList<qint64> target; // minutes per week
};

class ChartWeeksTest : public ::testing::TestWithParam<WeekCase>
{
};

} // namespace

TEST_P(ChartWeeksTest, NetHoursAndTargetPerWeek)
{
    QList<Row> rows = threeWeeks();
    ChartData::Rules rules;
    rules.plan = WeekPlan(QStringLiteral("0800"));
    GetParam().change(rows, rules);
    const ChartData data = ChartData::compute(analysis_test::table(rows), QDate(2026, 12, 14), rules);
    QList<qint64> net;
    QList<qint64> target;
    QList<int> weeks;
    for (const ChartData::Week& w : data.weeks) {
        net.append(w.netMinutes);
        target.append(w.targetMinutes);
        weeks.append(w.isoWeek);
    }
    EXPECT_EQ(net, GetParam().net);
    EXPECT_EQ(target, GetParam().target);
    EXPECT_EQ(weeks, QList<int>({45, 46, 47}));
}

// The plain target is five days of 480 minutes. Without row 7, a day of 420 minutes, week 46 drops
// to 1680 of 1920; the legal break takes 5 * 30 from the net time only.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChartWeeksTest,
    ::testing::Values(
        WeekCase{"Plain", [](QList<Row>&, ChartData::Rules&) {}, {2400, 2100, 2700}, {2400, 2400, 2400}},
        // A day without a section is not held against the week.
        WeekCase{"DayOfVacation",
                 [](QList<Row>& r, ChartData::Rules&) { r.removeAt(7); },
                 {2400, 1680, 2700},
                 {2400, 1920, 2400}},
        WeekCase{"WeekdayPlan",
                 [](QList<Row>&, ChartData::Rules& rules) {
                     // Four days of 480 and a Friday of 360 make 2280.
                     rules.plan.current().setDay(5, QStringLiteral("0600"));
                 },
                 {2400, 2100, 2700},
                 {2280, 2280, 2280}},
        // The break leaves net and target alike, except on a day without break.
        WeekCase{"BreakAndNoBreak",
                 [](QList<Row>& r, ChartData::Rules& rules) {
                     rules.pauseMinutes = 30;
                     // Monday of the first week keeps its 30 minutes: 2400 - 4 * 30 = 2280, while
                     // the target loses 5 * 30 in every week.
                     r[0].noBreak = true;
                 },
                 {2280, 1950, 2550},
                 {2250, 2250, 2250}},
        WeekCase{"LegalBreak",
                 [](QList<Row>&, ChartData::Rules& rules) { rules.legalBreak = true; },
                 {2250, 1950, 2550},
                 {2400, 2400, 2400}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartDataTest, DaysInDateOrderWithoutTodayAndUncheckedDays)
{
    QList<Row> rows = threeWeeks().mid(0, 3);                        // 8 hours each, Monday to Wednesday
    rows.prepend({weekDay(0, 3), "06:00", false, "09:15", "15:15"}); // a later day first in the file
    rows.append({QDate(2026, 12, 14), "02:00"});                     // today
    // Index 1 is Monday after the prepend. Its begin cannot be read, yet its 8 hours still count.
    rows[1].begin = "25:00";
    DayTable table = analysis_test::table(rows);
    table.setChecked(3, false); // Wednesday
    ChartData::Rules rules;
    rules.plan = WeekPlan(QStringLiteral("0800"));
    const ChartData data = ChartData::compute(table, QDate(2026, 12, 14), rules);
    ASSERT_EQ(data.days.size(), 3);
    EXPECT_EQ(data.days[0].date, weekDay(0, 0));
    EXPECT_EQ(data.days[0].beginMinutes, -1) << "no time of day";
    EXPECT_EQ(data.days[0].endMinutes, 16 * 60);
    EXPECT_EQ(data.days[2].date, weekDay(0, 3));
    EXPECT_EQ(data.days[2].beginMinutes, 9 * 60 + 15);
    // The running balance: 0, 0, then two hours short.
    EXPECT_EQ(data.days[1].balanceMinutes, 0);
    // Thursday gives 360 - 480. The unchecked Wednesday adds neither work nor target.
    EXPECT_EQ(data.days[2].balanceMinutes, -120);
    ASSERT_EQ(data.weeks.size(), 1);
    EXPECT_EQ(data.weeks[0].netMinutes, 8 * 60 * 2 + 6 * 60);
}

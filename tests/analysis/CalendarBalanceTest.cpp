#include "analysis/CalendarTarget.h"
#include "analysis/ChartData.h"
#include "analysis/FlexBalance.h"
#include "analysis/Statistics.h"
#include "AnalysisTestSupport.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace {

// Monday to Friday 8 hours of work (08:30 less 30 minutes of break), weekends off, holidays of Lower Saxony.
CalendarTarget calendar(const QMap<QDate, DayAbsence>& absences)
{
    WeekPlan plan(QStringLiteral("0830"));
    plan.setDay(6, QStringLiteral("0000"));
    plan.setDay(7, QStringLiteral("0000"));
    return CalendarTarget(PlanHistory(plan), 30, HolidayCalendar(QStringLiteral("NI"), 0), absences);
}

DayAbsence absence(const QDate& date, DayAbsence::Kind kind, bool half = false)
{
    return {date, kind, half};
}

} // namespace

TEST(CalendarBalanceTest, EachDayHasItsCalendarTarget)
{
    const QDate mon(2026, 12, 14);
    QMap<QDate, DayAbsence> absences;
    for (const DayAbsence& a :
         {absence(mon, DayAbsence::Kind::Urlaub), absence(mon.addDays(1), DayAbsence::Kind::Urlaub, true),
          absence(mon.addDays(2), DayAbsence::Kind::Krank),
          absence(mon.addDays(3), DayAbsence::Kind::Gleittag),
          absence(mon.addDays(4), DayAbsence::Kind::Sonstiges, true),
          // A holiday stays a holiday whatever else is entered.
          absence(QDate(2026, 12, 25), DayAbsence::Kind::Krank)})
        absences.insert(a.date, a);
    const CalendarTarget c = calendar(absences);
    const struct
    {
        QDate date;
        int target;
        bool expectsWork;
    } cases[] = {
        {mon, 0, false},
        {mon.addDays(1), 240, false},
        {mon.addDays(2), 0, false},
        {mon.addDays(3), 480, false},
        {mon.addDays(4), 240, false},
        {mon.addDays(5), 0, false},
        {QDate(2026, 12, 21), 480, true},
        {QDate(2026, 12, 25), 0, false},
        {QDate(2026, 10, 31), 0, false},
        {QDate(2026, 12, 24), 480, true},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(c.targetMinutes(t.date), t.target) << t.date.toString().toStdString();
        EXPECT_EQ(c.day(t.date).expectsWork(), t.expectsWork) << t.date.toString().toStdString();
    }
    EXPECT_EQ(c.vacationHalfDays(2026), 3);
    EXPECT_EQ(CalendarTarget::daysText(3), QStringLiteral("1,5"));
    EXPECT_EQ(CalendarTarget::daysText(-1), QStringLiteral("-0,5"));
}

TEST(CalendarBalanceTest, UnloggedWorkingDaysCountAsMissingAndAreNamed)
{
    TempDir dir;
    const QString log = dir.file("kalotrix.2026");
    // Mon 21.12 +0:30, Tue 22.12 not logged, Wed 23.12 a flextime day, Thu 24.12 a half day
    // of vacation with 4 hours, Fri 25.12 a holiday; Mon 28.12 is today.
    TempDir::write(log, day(QDate(2026, 12, 21), "08:00:00", "17:00:00", "09:00") +
                            day(QDate(2026, 12, 24), "08:00:00", "12:30:00", "04:30") +
                            day(QDate(2026, 12, 28), "08:00:00", "09:00:00", "01:00"));
    QMap<QDate, DayAbsence> absences;
    absences.insert(QDate(2026, 12, 23), absence(QDate(2026, 12, 23), DayAbsence::Kind::Gleittag));
    absences.insert(QDate(2026, 12, 24), absence(QDate(2026, 12, 24), DayAbsence::Kind::Urlaub, true));
    FlexBalance::Rules rules;
    rules.plan = WeekPlan(QStringLiteral("0830"));
    rules.pauseMinutes = 30;
    rules.startMinutes = 60;
    const FakeClock clock(QDateTime(QDate(2026, 12, 28), QTime(9, 0)));

    // Without the calendar only the logged days count, each against its weekday.
    EXPECT_EQ(FlexBalance::compute({log}, rules, clock).minutes, 60 + 30 - 240);

    rules.calendar = calendar(absences);
    const FlexBalance::Result result = FlexBalance::compute({log}, rules, clock);
    EXPECT_EQ(result.minutes, 60 + 30 - 480 - 480 + 0);
    EXPECT_EQ(result.unrecorded, QList<QDate>{QDate(2026, 12, 22)});
    EXPECT_EQ(FlexBalance::unrecordedText(result.unrecorded), QStringLiteral("nicht erfasst: 22.12.2026"));

    // From a start date on, the days before the first entry count too.
    rules.from = QDate(2026, 12, 17);
    EXPECT_EQ(FlexBalance::compute({log}, rules, clock).unrecorded,
              (QList<QDate>{QDate(2026, 12, 17), QDate(2026, 12, 18), QDate(2026, 12, 22)}));
}

TEST(CalendarBalanceTest, WeeklyChartTargetFollowsTheCalendar)
{
    // Week of 21.12.2026: one logged day, a holiday on Friday; the week is over.
    const DayTable t = table({{QDate(2026, 12, 21), "08:30"}});
    ChartData::Rules rules;
    rules.pauseMinutes = 30;
    rules.plan = WeekPlan(QStringLiteral("0830"));
    const QDate today(2027, 1, 4);
    EXPECT_EQ(ChartData::compute(t, today, rules).weeks.first().targetMinutes, 480);
    // Mon to Thu of the plan, Friday 25.12 a holiday, the weekend off: 4 days.
    rules.calendar = calendar({});
    EXPECT_EQ(ChartData::compute(t, today, rules).weeks.first().targetMinutes, 4 * 480);
}

TEST(CalendarBalanceTest, StatisticsBalanceTakesTheCalendarTarget)
{
    // Work on a holiday counts whole; a half day of vacation owes half the target.
    const DayTable t = table({{QDate(2026, 12, 24), "04:30"}, {QDate(2026, 12, 25), "02:30"}});
    QMap<QDate, DayAbsence> absences;
    absences.insert(QDate(2026, 12, 24), absence(QDate(2026, 12, 24), DayAbsence::Kind::Urlaub, true));
    Statistics::Rules rules;
    rules.flexTime = true;
    rules.plan = WeekPlan(QStringLiteral("0830"));
    Statistics stats;
    ASSERT_TRUE(Statistics::compute(t, 30, QDate(2027, 1, 4), stats, rules).isDone());
    EXPECT_EQ(stats.FlexTime, QStringLiteral("-10:00"));
    rules.calendar = calendar(absences);
    ASSERT_TRUE(Statistics::compute(t, 30, QDate(2027, 1, 4), stats, rules).isDone());
    EXPECT_EQ(stats.FlexTime, QStringLiteral("+02:00"));
}

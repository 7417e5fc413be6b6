#include "core/LegalBreak.h"
#include "core/MemorySettingsStore.h"
#include "core/WeekPlan.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"

#include <gtest/gtest.h>

namespace {

struct BreakCase
{
    int presence;     // minutes between start and end
    int legal;        // the legal minimum within it
    int withPause;    // deducted with Pause 15
    int withoutBreak; // deducted on a day of "Heute keine Pause"
};

} // namespace

TEST(LegalBreakTest, MinimumByWorkedTime)
{
    // 5:59, 6:00, 6:01, 9:00, 9:01, 10:30 of work.
    const QList<QPair<int, int>> plan = {{359, 0}, {360, 0}, {361, 30}, {540, 30}, {541, 45}, {630, 45}};
    for (const auto& [work, minimum] : plan)
        EXPECT_EQ(LegalBreak::forWork(work), minimum) << work;

    // The same lengths as logged presence: only the break that the law makes
    // part of them counts, so no longer day ever yields less work.
    const QList<BreakCase> cases = {
        {359, 0, 15, 0},   {360, 0, 15, 0},   {361, 1, 15, 1},   {390, 30, 30, 30},
        {540, 30, 30, 30}, {541, 30, 30, 30}, {571, 31, 31, 31}, {630, 45, 45, 45},
    };
    int lastWork = 0;
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.presence);
        EXPECT_EQ(LegalBreak::inPresence(c.presence), c.legal);
        EXPECT_EQ(LegalBreak::deducted(c.presence, 15, false, true), c.withPause);
        EXPECT_EQ(LegalBreak::deducted(c.presence, 15, true, true), c.withoutBreak);
        // Without the rule only the configured break counts, and none on a day without break.
        EXPECT_EQ(LegalBreak::deducted(c.presence, 15, false, false), 15);
        EXPECT_EQ(LegalBreak::deducted(c.presence, 15, true, false), 0);
        const int work = c.presence - LegalBreak::inPresence(c.presence);
        EXPECT_GE(work, lastWork);
        lastWork = work;
    }
}

TEST(LegalBreakTest, PlannedPresence)
{
    struct Case
    {
        int workingTime, pause;
        bool rule;
        int presence;
    };
    const QList<Case> cases = {
        {480, 0, true, 510},  // 8 hours end 8:30 after the start
        {570, 0, true, 615},  // 9:30 ends after 10:15
        {600, 30, true, 615}, // 9:30 of work and a configured 30 minutes: still 45
        {510, 30, true, 510}, // the configured break is enough
        {540, 60, true, 540}, // and may be longer than the law asks
        {330, 0, true, 330},  // 5:30 needs none
        {480, 0, false, 480}, // the rule off: the working time as it is
        {10, 30, true, 10},   // a working time shorter than its break stays as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(LegalBreak::plannedPresence(c.workingTime, c.pause, c.rule), c.presence) << c.workingTime;
}

TEST(WeekPlanTest, OwnEntryEmptyEntryAndDayOff)
{
    MemorySettingsStore settings;
    settings.Save("WorkingTime", "0830");
    settings.Save("WorkingTimeFr", "0600");
    settings.Save("WorkingTimeSa", "0000");
    settings.Save("WorkingTimeSo", "  ");
    const WeekPlan plan = WeekPlan::read(settings);
    EXPECT_EQ(plan.workingTime(1), "0830"); // no entry
    EXPECT_EQ(plan.workingTime(5), "0600");
    EXPECT_EQ(plan.workingTime(7), "0830"); // blank is empty
    EXPECT_FALSE(plan.isDayOff(5));
    EXPECT_TRUE(plan.isDayOff(6));
    EXPECT_FALSE(plan.isDayOff(7));
    EXPECT_EQ(plan.targetMinutes(1, 30), 480);
    EXPECT_EQ(plan.targetMinutes(5, 30), 330);
    EXPECT_EQ(plan.targetMinutes(6, 30), 0);
    EXPECT_EQ(WeekPlan("0").targetMinutes(1, 30), 0); // nothing configured: nothing owed
    EXPECT_EQ(WeekPlan("0020").targetMinutes(1, 30), 0);
    for (const char* bad : {"0", "830", "2400", "0860", "08:30", "ab00"})
        EXPECT_EQ(WeekPlan::minutesOf(bad), -1) << bad;
}

class PlannedEndTest : public ::testing::Test
{
protected:
    void startAt(const QDate& day, const QTime& t)
    {
        clock.set(day, t);
        model.ActivateProgress();
        model.LoadDayFromStore();
    }

    MemorySettingsStore settings;
    FakeClock clock;
    WorkdayState state;
    FakeMessages messages;
    WorkdayModel model{settings, clock, state, messages};
};

TEST_F(PlannedEndTest, TheDaysWorkingTimeAndTheLegalBreak)
{
    settings.Save("WorkingTime", "0800");
    settings.Save("WorkingTimeFr", "0930");
    startAt(QDate(2026, 12, 17), QTime(8, 0)); // Thursday
    EXPECT_EQ(state.AeStunden * 60 + state.AeMinuten, 16 * 60);
    settings.Save("LegalBreak", "1");
    startAt(QDate(2026, 12, 18), QTime(8, 0)); // Friday: 9:30 of work end after 10:15
    EXPECT_EQ(state.AeStunden * 60 + state.AeMinuten, 18 * 60 + 15);
    EXPECT_EQ(state.DayOff, 0);
    startAt(QDate(2026, 12, 21), QTime(7, 0)); // Monday: 8 hours end after 8:30
    EXPECT_EQ(state.AeStunden * 60 + state.AeMinuten, 15 * 60 + 30);
}

TEST_F(PlannedEndTest, LegalBreakMayNotPushTheEndPastMidnight)
{
    settings.Save("WorkingTime", "0800");
    settings.Save("LegalBreak", "1");
    startAt(QDate(2026, 12, 17), QTime(15, 45)); // 8:30 from 15:45 passes midnight
    EXPECT_EQ(state.WorkingTimeError, 1);
}

TEST_F(PlannedEndTest, DayOffIsLoggedButHasNoWorkingTime)
{
    settings.Save("WorkingTime", "0830");
    settings.Save("WorkingTimeSa", "0000");
    startAt(QDate(2026, 12, 19), QTime(10, 0)); // Saturday
    EXPECT_EQ(state.DayOff, 1);
    EXPECT_EQ(state.WorkingTimeError, 0);
    EXPECT_EQ(state.PlannedMinutes, 0);
    EXPECT_TRUE(model.RemainingTime(10, 5).endOfWork);
    // A restart the same day keeps it a day off.
    state.DayOff = 0;
    startAt(QDate(2026, 12, 19), QTime(11, 0));
    EXPECT_EQ(state.DayOff, 1);
    // The day's flag follows the date, also without a new plan.
    model.updateDayOff(QDate(2026, 12, 21));
    EXPECT_EQ(state.DayOff, 0);
}

TEST_F(PlannedEndTest, NoBreakKeepsTheLegalPartOfTheBreak)
{
    settings.Save("WorkingTime", "0845");
    settings.Save("Pause", "45");
    settings.Save("LegalBreak", "1");
    startAt(QDate(2026, 12, 17), QTime(8, 0)); // 8 hours of work with 45 minutes: end 16:45
    ASSERT_EQ(state.AeStunden * 60 + state.AeMinuten, 16 * 60 + 45);
    messages.answers.append(MessageService::Answer::Yes);
    model.ToggleNoBreak();
    // Only the 15 minutes above the legal 30 go.
    EXPECT_EQ(state.AeStunden * 60 + state.AeMinuten, 16 * 60 + 30);
    ASSERT_EQ(messages.asked.size(), 1);
    EXPECT_TRUE(messages.asked[0].contains("um 15 Minuten vorverlegen?"));
}

#include "core/LegalBreak.h"
#include "core/MemorySettingsStore.h"
#include "core/PlanHistory.h"
#include "core/RuleSettings.h"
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

TEST(RuleSettingsTest, HandWrittenFormsAndUnreadableValues)
{
    struct Case
    {
        const char* key;
        const char* value;
        QString read; // as the reader gives it
        bool warns;
    };
    const QList<Case> cases = {
        {"WorkingTimeFr", "06:30", "0630", false},
        {"WorkingTimeFr", "6:30", "0630", false},
        {"WorkingTimeFr", "0630", "0630", false},
        {"WorkingTimeFr", "frei", "0000", false},
        {"WorkingTimeFr", "0", "0000", false},
        {"WorkingTimeFr", "", "", false},
        {"WorkingTimeFr", "6.5", "", true},
        {"WorkingTimeFr", "25:00", "", true},
        {"FlexTime", "true", "1", false},
        {"FlexTime", "FALSE", "0", false},
        {"FlexTime", "1", "1", false},
        {"FlexTime", "0", "0", false},
        {"FlexTime", "vielleicht", "0", true},
        {"LegalBreak", "ja", "1", false},
        {"FlexTimeStart", "30.12.2025", "30.12.2025", false},
        {"FlexTimeStart", "2025-12-30", "30.12.2025", false},
        {"FlexTimeStart", "morgen", "", true},
        {"FlexTimeBalance", "-1:05", "-65", false},
        {"FlexTimeBalance", "abc", "0", true},
        {"WarningMinutes", "15", "15", false},
        {"WarningMinutes", "300", "0", true},
        {"WarningMinutes", "bald", "0", true},
    };
    for (const Case& c : cases) {
        MemorySettingsStore settings;
        settings.Save(c.key, c.value);
        QStringList warnings;
        const QString key = c.key;
        QString read;
        if (key.startsWith("WorkingTime"))
            read = RuleSettings::dayEntry(settings, SettingsKeys::WorkingTimeFr, &warnings);
        else if (key == "FlexTime")
            read = QString::number(RuleSettings::isOn(settings, SettingsKeys::FlexTime, &warnings));
        else if (key == "LegalBreak")
            read = QString::number(RuleSettings::isOn(settings, SettingsKeys::LegalBreak, &warnings));
        else if (key == "FlexTimeStart")
            read = RuleSettings::startDate(settings, &warnings).toString("dd.MM.yyyy");
        else if (key == "FlexTimeBalance")
            read = QString::number(RuleSettings::startBalance(settings, &warnings));
        else
            read = QString::number(RuleSettings::warningMinutes(settings, &warnings));
        EXPECT_EQ(read, c.read) << c.key << '=' << c.value;
        EXPECT_EQ(RuleSettings::check(settings), warnings) << c.key << '=' << c.value;
        ASSERT_EQ(warnings.size(), c.warns ? 1 : 0) << c.key << '=' << c.value;
        // The line names the key and the value.
        if (c.warns) {
            EXPECT_TRUE(warnings[0].contains(key + '=' + c.value)) << warnings[0].toStdString();
        }
    }
}

TEST(PlanHistoryTest, PastDaysKeepTheTargetOfTheirTime)
{
    MemorySettingsStore settings;
    settings.Save("WorkingTime", "0830");
    const QDate friday(2026, 12, 11);
    const QDate changed(2026, 12, 16);
    // No change, no entry: everything reads as today.
    EXPECT_TRUE(PlanHistory::noteChange(settings, WeekPlan::read(settings), changed));
    EXPECT_FALSE(settings.contains("PlanHistory"));

    const WeekPlan before = WeekPlan::read(settings);
    settings.Save("WorkingTimeFr", "0530");
    ASSERT_TRUE(PlanHistory::noteChange(settings, before, changed));
    // A second change on the same day keeps what was in force before it.
    const WeekPlan second = WeekPlan::read(settings);
    settings.Save("WorkingTime", "0800");
    ASSERT_TRUE(PlanHistory::noteChange(settings, second, changed));
    EXPECT_EQ(settings.Get("PlanHistory"), "16.12.2026=0830,0830,0830,0830,0830,0830,0830");

    const PlanHistory history = PlanHistory::read(settings);
    struct Case
    {
        QDate date;
        int target;
    };
    const QList<Case> cases = {{friday, 480},             // before the change
                               {friday.addDays(-7), 480}, // long before
                               {friday.addDays(4), 480},  // the day before the change
                               {changed, 450},            // Wednesday: the new WorkingTime
                               {friday.addDays(7), 300}}; // the new Friday
    for (const Case& c : cases)
        EXPECT_EQ(history.targetMinutes(c.date, 30), c.target) << c.date.toString().toStdString();

    // The unset plan a first start once recorded is no earlier plan: its days keep today's.
    settings.Save("PlanHistory", "04.01.2027=0,0,0,0,0,0,0");
    EXPECT_EQ(PlanHistory::read(settings).targetMinutes(friday, 30), 300);

    // An unreadable entry is named and left out.
    settings.Save("PlanHistory", "gestern=0830");
    QStringList warnings;
    EXPECT_EQ(PlanHistory::read(settings, &warnings).targetMinutes(friday, 30), 300);
    EXPECT_EQ(warnings.size(), 1);
}

// The time between two computers' spans is a break already taken: only what
// the rule asks beyond it is deducted, and a recorded break inside the spans
// still counts whole.
TEST(LegalBreakTest, TheGapBetweenComputersCountsTowardTheBreak)
{
    struct Case
    {
        const char* name;
        int presence, pause;
        bool legal;
        int recorded, gap, deducted;
    };
    const Case cases[] = {
        {"no gap: as before", 480, 30, false, -1, 0, 30},
        {"an hour's gap covers Pause 30", 480, 30, false, -1, 60, 0},
        {"a gap of exactly the pause", 480, 30, false, -1, 30, 0},
        {"a minute short of it", 480, 30, false, -1, 29, 1},
        {"ten minutes: twenty more", 460, 30, false, -1, 10, 20},
        {"the legal minimum, an hour's gap", 480, 0, true, -1, 60, 0},
        {"the legal 45 from 9:45 on, a 30-minute gap", 585, 0, true, -1, 30, 15},
        {"a recorded break inside the spans stays", 480, 30, false, 40, 60, 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LegalBreak::deducted(c.presence, c.pause, false, c.legal, c.recorded, c.gap), c.deducted)
            << c.name;
    }
}

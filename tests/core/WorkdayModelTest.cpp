/*
 * Checks how a working day is planned from the clock and the settings, how it survives a restart,
 * and how the remaining time is worded. A start calls ActivateProgress and then LoadDayFromStore,
 * after which the shared state holds start, end and planned minutes. The tests change the clock,
 * the settings or the scripted answers between such starts and compare the state with the stored
 * entries. Times are kept as separate hours and minutes, and an end at midnight is hour 24.
 */
#include "core/MemorySettingsStore.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"

#include <gtest/gtest.h>

using Answer = MessageService::Answer;

class WorkdayModelTest : public ::testing::Test
{
protected:
    // Starts the day at the given time with the working time hhmm.
    void startAt(const QTime& t, const QString& workingTime)
    {
        clock.setTime(t);
        settings.Save("WorkingTime", workingTime);
        // The order matters: ActivateProgress settles whether the day is planned anew, and
        // LoadDayFromStore then brings the stored day into the state.
        model.ActivateProgress();
        model.LoadDayFromStore();
    }

    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0))};
    WorkdayState state;
    FakeMessages messages;
    // The model is built from the four members above, so they must be declared before it; members
    // are initialised in the order of their declaration.
    WorkdayModel model{settings, clock, state, messages};
    int logWrites = 0;
    // The lambda runs directly within the signal, so logWrites is up to date as soon as the call
    // on the model returns.
    QMetaObject::Connection c =
        QObject::connect(&model, &WorkdayModel::logEntryDue, [this] { ++logWrites; });
};

TEST_F(WorkdayModelTest, CleanStoreRunsWithDefaults)
{
    model.ActivateProgress();
    model.LoadDayFromStore();
    // The clock stands at 8:00, but without a working time the start is the default 9:30, not the
    // present time. Up to 18:30 that makes 540 minutes.
    EXPECT_EQ(state.AbStunden, 9);
    EXPECT_EQ(state.AbMinuten, 30);
    EXPECT_EQ(state.AeStunden, 18);
    EXPECT_EQ(state.AeMinuten, 30);
    EXPECT_EQ(state.PlannedMinutes, 540);
    EXPECT_EQ(state.WorkingTimeError, 0);
}

TEST_F(WorkdayModelTest, StartAtEightWithEightThirty)
{
    startAt(QTime(8, 0), "0830");
    EXPECT_EQ(state.AbStunden, 8);
    EXPECT_EQ(state.AeStunden, 16);
    EXPECT_EQ(state.AeMinuten, 30);
    EXPECT_EQ(state.PlannedMinutes, 510);
    EXPECT_EQ(model.RemainingTime(8, 0).caption, "8:30 Std.");
    EXPECT_EQ(settings.Get("AWrite"), "14.12.2026");
}

TEST_F(WorkdayModelTest, EndMayReachMidnightButNeverPassIt)
{
    // 15:30 plus 8:30 is exactly 24:00 and still allowed. One minute later the end would fall on
    // the next day, which is an error.
    startAt(QTime(15, 30), "0830");
    EXPECT_EQ(state.AeStunden, 24);
    EXPECT_EQ(state.AeMinuten, 0);
    EXPECT_EQ(state.WorkingTimeError, 0);

    MemorySettingsStore other;
    WorkdayState s2;
    WorkdayModel late(other, clock, s2, messages);
    clock.setTime(QTime(15, 31));
    other.Save("WorkingTime", "0830");
    late.ActivateProgress();
    EXPECT_EQ(s2.WorkingTimeError, 1);
    EXPECT_FALSE(other.contains("AWrite")); // nothing saved, a later start tries again
}

TEST_F(WorkdayModelTest, SecondStartKeepsTheMorning)
{
    startAt(QTime(8, 0), "0830");
    clock.setTime(QTime(11, 0));
    // The shorter working time must not touch the day already begun: its end stays at 16:30. It
    // applies from the next morning, where 7:15 plus 6:00 gives 13:15.
    settings.Save("WorkingTime", "0600");
    model.ActivateProgress();
    model.LoadDayFromStore();
    EXPECT_EQ(state.AbStunden, 8);
    EXPECT_EQ(state.AeStunden, 16);
    // The next day starts anew.
    clock.set(QDate(2026, 12, 15), QTime(7, 15));
    model.ActivateProgress();
    model.LoadDayFromStore();
    EXPECT_EQ(state.AbStunden, 7);
    EXPECT_EQ(state.AeStunden, 13);
    EXPECT_EQ(state.AeMinuten, 15);
}

TEST_F(WorkdayModelTest, MalformedWorkingTimeIsRefused)
{
    startAt(QTime(8, 0), "08x0");
    EXPECT_EQ(model.workingTimeValid(), false);
    EXPECT_EQ(state.WorkingTimeError, 1);
    EXPECT_EQ(state.AbStunden, 9); // the stored start stays
}

TEST_F(WorkdayModelTest, NoBreakYesMovesTheEndAndBack)
{
    startAt(QTime(8, 0), "0830");
    settings.Save("Pause", "30");
    messages.answers = {Answer::Yes};
    model.ToggleNoBreak();
    ASSERT_EQ(messages.asked.size(), 1);
    EXPECT_EQ(messages.asked[0], QString::fromUtf8("Möchten Sie das Arbeitsende von 16:30 Uhr auf 16:00 Uhr "
                                                   "um 30 Minuten vorverlegen?"));
    EXPECT_EQ(state.AeStunden, 16);
    EXPECT_EQ(state.AeMinuten, 0);
    EXPECT_EQ(state.PlannedMinutes, 480);
    EXPECT_EQ(state.NoBreak, 1);
    // AeModified notes by how many minutes the end was moved. Toggling back returns the end to
    // 16:30 and the entry to 0.
    EXPECT_EQ(settings.Get("AeModified"), "30");
    EXPECT_EQ(settings.Get("NoBreak"), "1");
    EXPECT_EQ(logWrites, 1);

    model.ToggleNoBreak();
    EXPECT_EQ(state.AeStunden, 16);
    EXPECT_EQ(state.AeMinuten, 30);
    EXPECT_EQ(state.NoBreak, 0);
    EXPECT_EQ(settings.Get("AeModified"), "0");
    EXPECT_EQ(settings.Get("NoBreak"), "0");
    EXPECT_EQ(logWrites, 2);
}

TEST_F(WorkdayModelTest, NoBreakNoCancelAndTooLongBreak)
{
    startAt(QTime(8, 0), "0830");
    settings.Save("Pause", "30");
    // No refuses the earlier end, not the day without a break: NoBreak is set and 16:30 stays.
    // Cancel, further down, leaves both as they were.
    messages.answers = {Answer::No};
    model.ToggleNoBreak();
    EXPECT_EQ(state.AeMinuten, 30);
    EXPECT_EQ(state.NoBreak, 1);
    model.ToggleNoBreak();

    messages.answers = {Answer::Cancel};
    model.ToggleNoBreak();
    EXPECT_EQ(state.NoBreak, 0);
    // The entry may be missing or hold 0; both mean that the end was not moved.
    EXPECT_FALSE(settings.contains("AeModified") && settings.Get("AeModified") != "0");

    // A planned day of 20 minutes cannot lose a 30-minute break.
    state.AbStunden = 16;
    state.AbMinuten = 10;
    // The start was changed directly in the state, so the planned minutes must be worked out
    // again: 16:10 to 16:30 leaves 20.
    state.recomputePlannedMinutes();
    messages.answers = {Answer::Yes};
    const int writesBefore = logWrites;
    model.ToggleNoBreak();
    ASSERT_EQ(messages.informed.size(), 1);
    EXPECT_TRUE(messages.informed[0].startsWith(QString::fromUtf8("Die Pause ist länger als die Arbeitszeit.")));
    EXPECT_EQ(state.NoBreak, 0);
    EXPECT_EQ(state.AeMinuten, 30);
    // A refused change must not produce a log entry either.
    EXPECT_EQ(logWrites, writesBefore);
}

TEST_F(WorkdayModelTest, NoBreakWithoutPauseAsksNothing)
{
    startAt(QTime(8, 0), "0830");
    // No Pause is configured, so there is no time to take off the end and nothing to ask; the flag
    // alone changes.
    model.ToggleNoBreak();
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(state.NoBreak, 1);
}

TEST_F(WorkdayModelTest, EndRestoredToMidnightStaysMidnight)
{
    startAt(QTime(15, 30), "0830");
    settings.Save("Pause", "30");
    model.ToggleNoBreak();
    EXPECT_EQ(state.AeStunden, 23);
    EXPECT_EQ(state.AeMinuten, 30);
    // The end went from 24:00 to 23:30 and now gets its 30 minutes back. It must read 24:00 again
    // and not 0:00, which would put the end before the start and spoil the 510 planned minutes.
    model.ToggleNoBreak();
    EXPECT_EQ(state.AeStunden, 24);
    EXPECT_EQ(state.AeMinuten, 0);
    EXPECT_EQ(state.PlannedMinutes, 510);
}

TEST_F(WorkdayModelTest, PlannedDaySetByHandIsSavedAndKeptOverARestart)
{
    struct Case
    {
        int abH, abM, aeH, aeM;
        int planned;
        const char* caption; // at 12:00
    };
    // 7:15 to 15:45 makes 510 minutes, of which 3:45 remain at noon. An end at 24:00 counts as
    // 1440 minutes, so 8:00 to midnight gives 960. Where noon lies before the start, the caption
    // is the same as after the end.
    const Case cases[] = {
        {7, 15, 15, 45, 510, "3:45 Std."},
        {12, 0, 12, 0, 0, "Feierabend!"}, // start equal to end
        {8, 0, 24, 0, 960, "12:00 Std."},
        {13, 0, 14, 0, 60, "Feierabend!"}, // before the start
    };
    startAt(QTime(8, 0), "0830");
    for (const Case& c : cases) {
        int changes = 0;
        const QMetaObject::Connection changed =
            QObject::connect(&model, &WorkdayModel::plannedEndChanged, [&] { ++changes; });
        model.setPlannedDay(c.abH, c.abM, c.aeH, c.aeM);
        // The lambda refers to the counter of this round, so the connection must go before the
        // counter does.
        QObject::disconnect(changed);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(state.PlannedMinutes, c.planned) << c.abH << ":" << c.abM;
        EXPECT_EQ(model.RemainingTime(12, 0).caption, c.caption) << c.abH << ":" << c.abM;

        // A second start on the same day keeps what was set.
        state = WorkdayState();
        // The state has just been reset, so the four values can come back only from the settings.
        // The clock still shows the same day, so this start must keep the plan set by hand and not
        // work out one from 0830.
        model.ActivateProgress();
        model.LoadDayFromStore();
        EXPECT_EQ(QList<int>({state.AbStunden, state.AbMinuten, state.AeStunden, state.AeMinuten}),
                  QList<int>({c.abH, c.abM, c.aeH, c.aeM}));
        EXPECT_EQ(state.PlannedMinutes, c.planned);
    }
}

struct RemainingCase
{
    int h, m;
    const char* caption;
    int value;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside the one of WorkdayModelTest.
class RemainingTimeTest : public WorkdayModelTest, public ::testing::WithParamInterface<RemainingCase>
{
};

TEST_P(RemainingTimeTest, CaptionAtTheMinute)
{
    startAt(QTime(8, 0), "0830"); // 08:00 to 16:30
    const RemainingCase& c = GetParam();
    const WorkdayModel::Remaining r = model.RemainingTime(c.h, c.m);
    EXPECT_EQ(r.caption, QString::fromUtf8(c.caption)) << c.h << ":" << c.m;
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.endOfWork, c.value == 0);
}

// Up to 16:30 the minutes are counted: 14:25 leaves 125, shown as 2:05. Exactly 60 still reads as
// hours, 37 as minutes, and a single minute gets a leading zero. One minute before the start the
// value is 0, although the work is still to come.
INSTANTIATE_TEST_SUITE_P(Day, RemainingTimeTest,
                         ::testing::Values(RemainingCase{7, 59, "Feierabend!", 0},
                                           RemainingCase{8, 0, "8:30 Std.", 510},
                                           RemainingCase{14, 25, "2:05 Std.", 125},
                                           RemainingCase{15, 30, "1:00 Std.", 60},
                                           RemainingCase{15, 53, "37 Min.", 37},
                                           RemainingCase{16, 29, "01 Min.", 1}, // 16:29:59
                                           RemainingCase{16, 30, "Feierabend!", 0},
                                           RemainingCase{16, 45, "Feierabend!", 0},
                                           RemainingCase{17, 0, "Feierabend!", 0}));

TEST_F(WorkdayModelTest, TrayText)
{
    startAt(QTime(8, 0), "0830");
    EXPECT_EQ(model.RemainingTime(14, 0).trayText, "Noch 2:30 Std. bis zum Feierabend um 16:30 Uhr ");
    EXPECT_EQ(model.RemainingTime(16, 35).trayText, "Noch Feierabend! bis zum Feierabend um 16:30 Uhr ");
}

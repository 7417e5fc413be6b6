/*
 * Drives WorkdayRules with a fake clock, an in-memory store and a factory that hands out scripted
 * presence sources. A test saves a setting or flips `available`, calls an entry point of the rules
 * and then reads what came out: the number of sources made, the source now held, the notices and
 * the log entries asked for. The apply calls read the store anew, so the Save has to come before
 * them.
 */
#include "core/WorkdayRules.h"

#include "core/AbsenceTracker.h"
#include "core/MemorySettingsStore.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "platform/PresenceSource.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

class FakePresence : public PresenceSource
{
public:
    bool start() override { return available; }
    qint64 idleMilliseconds() override { return 0; }
    bool available = true;
};

// The rules on a day without windows; every source made is counted.
class WorkdayRulesTest : public ::testing::Test
{
protected:
    WorkdayRulesTest()
    {
        settings.Save("AbsenceBreaks", "1");
        QObject::connect(&rules, &WorkdayRules::notice,
                         [this](const QString&, const QString& text) { notices.append(text); });
        QObject::connect(&rules, &WorkdayRules::logEntryDue, [this] { ++logEntries; });
    }

    FakeClock clock;
    MemorySettingsStore settings;
    WorkdayState state;
    FakeMessages messages;
    WorkdayModel model{settings, clock, state, messages};
    AbsenceTracker absence{clock};
    int made = 0;
    bool available = true;
    // Borrowed: the unique_ptr from the factory owns the source, so this pointer is good only
    // until its holder drops it, as the rules do when AbsenceBreaks goes to 0.
    FakePresence* last = nullptr;
    // Declared below the clock, store, state, model and tracker it is given, because members are
    // built in the order of their declaration.
    WorkdayRules rules{{clock, settings, state, model, absence,
                        [this]() -> std::unique_ptr<PresenceSource> {
                            ++made;
                            auto source = std::make_unique<FakePresence>();
                            source->available = available;
                            last = source.get();
                            return source;
                        },
                        [] { return QStringLiteral("Gleitzeit: +1:00"); }}};
    QStringList notices;
    int logEntries = 0;
};

} // namespace

TEST_F(WorkdayRulesTest, TheSourceIsMadeOnceWhileTheRuleStaysOn)
{
    rules.applyPresence();
    rules.applyPresence();
    EXPECT_EQ(made, 1);
    ASSERT_EQ(rules.presence(), last);
    settings.Save("AbsenceBreaks", "0");
    rules.applyPresence();
    EXPECT_EQ(rules.presence(), nullptr);
    settings.Save("AbsenceBreaks", "1");
    rules.applyPresence();
    EXPECT_EQ(made, 2) << "a rule switched on again connects anew";
    EXPECT_NE(rules.presence(), nullptr);
}

TEST_F(WorkdayRulesTest, ASourceThatDoesNotAnswerLeavesTheRuleOffAndIsAskedAgain)
{
    available = false;
    rules.applyPresence();
    EXPECT_EQ(rules.presence(), nullptr);
    available = true;
    // The source that failed to start is not kept, so this second apply asks the factory again and
    // `made` reaches 2.
    rules.applyPresence();
    EXPECT_EQ(made, 2);
    EXPECT_NE(rules.presence(), nullptr);
}

TEST_F(WorkdayRulesTest, OnlyGoingToSleepWritesTheLog)
{
    rules.applyPresence();
    ASSERT_NE(rules.presence(), nullptr);
    // False means waking up, which leaves the log alone; true is the moment before sleep.
    emit last->sleepingChanged(false);
    EXPECT_EQ(logEntries, 0);
    emit last->sleepingChanged(true);
    EXPECT_EQ(logEntries, 1);
}

TEST_F(WorkdayRulesTest, TheRuleOffEndsAnOpenAbsence)
{
    rules.applyPresence();
    emit last->lockedChanged(true);
    ASSERT_TRUE(absence.isOpen());
    settings.Save("AbsenceBreaks", "0");
    rules.applyPresence();
    EXPECT_FALSE(absence.isOpen());
}

TEST_F(WorkdayRulesTest, ProbingAsksOneSourceAtATime)
{
    QList<bool> answers;
    QObject::connect(&rules, &WorkdayRules::presenceProbed, [&](bool on) { answers.append(on); });
    rules.probePresence();
    rules.probePresence(); // still waiting for the first answer
    EXPECT_EQ(made, 1);
    // The answer comes through the event loop. Were it given inside probePresence(), the second
    // call above would find nothing pending and make another source.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, QList<bool>{true});
    available = false;
    rules.probePresence();
    QCoreApplication::processEvents();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(answers, (QList<bool>{true, false}));
    EXPECT_EQ(rules.presence(), nullptr) << "a probe never switches the rule on";
}

TEST_F(WorkdayRulesTest, EachUnreadableValueIsNamedOnceAndANewOneAlone)
{
    settings.Save("FlexTime", "vielleicht");
    rules.applyAtStart();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("FlexTime=vielleicht")) << notices[0].toStdString();
    EXPECT_EQ(state.FlexTimeText, "Gleitzeit: +1:00");
    // The same text is still in the store but has been named already, so the count stays at 1; the
    // new WorkingTimeFr value then raises it to 2 with a notice of its own.
    rules.applyAdvancedSettings();
    EXPECT_EQ(notices.size(), 1);
    settings.Save("WorkingTimeFr", "6.5");
    rules.applyAdvancedSettings();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].contains("WorkingTimeFr=6.5"));
    EXPECT_FALSE(notices[1].contains("FlexTime")) << notices[1].toStdString();
}

/*
 * Drives IdleTimeChoice with fake sources whose answers and failures the test fires by hand, and
 * checks which source ends up chosen. Sources are added in order of preference; after each step of
 * a table row the choice's name and idle time are compared with what that step expects. The choice
 * owns the sources and may delete them on the way, so the tests watch them through QPointers.
 */
#include "platform/IdleTimeChoice.h"

#include "platform/IdleTimeSource.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPointer>

namespace {

// A source that answers when the test says.
class FakeSource : public IdleTimeSource
{
public:
    FakeSource(QString name, bool here, qint64 idle) : m_name(std::move(name)), m_here(here), m_idle(idle) {}
    QString name() const override { return m_name; }
    bool start() override { return m_here; }
    qint64 idleMilliseconds() override { return m_idle; }
    void answer() { emit answered(); }
    void fail() { emit failed(); }

private:
    QString m_name;
    bool m_here;
    qint64 m_idle;
};

struct Step
{
    int source;  // which source acts
    bool answer; // answers or fails
    // The name expected from the choice after this step; empty means that none is chosen and the
    // idle time must be -1.
    const char* chosen;
};

struct Row
{
    const char* what;
    // One entry for each source, in order of preference: what its start() returns.
    std::vector<bool> here;
    // Steps act on one choice in turn and build on each other: in the last row s0 is chosen and
    // then fails, and s1 does not take over.
    std::vector<Step> steps;
};

} // namespace

TEST(IdleTimeChoiceTest, TheFirstInOrderThatAnswersWins)
{
    const Row rows[] = {
        {"the first answers", {true, true, true}, {{0, true, "s0"}}},
        {"a later one waits for those before it",
         {true, true, true},
         {{2, true, ""}, {0, false, ""}, {1, false, "s2"}}},
        {"an earlier one wins over one that answered first",
         {true, true, true},
         {{1, true, ""}, {0, true, "s0"}}},
        {"one not here is skipped", {false, true, true}, {{1, true, "s1"}}},
        {"all fail", {true, true, false}, {{0, false, ""}, {1, false, ""}}},
        {"the chosen one fails later", {true, true}, {{0, true, "s0"}, {0, false, ""}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        IdleTimeChoice choice;
        std::vector<QPointer<FakeSource>> sources;
        for (size_t i = 0; i < row.here.size(); ++i) {
            // The idle times differ, 5, 1005 and 2005 ms, so the value alone tells which source it
            // came from.
            auto s =
                std::make_unique<FakeSource>(QStringLiteral("s%1").arg(i), row.here[i], qint64(i) * 1000 + 5);
            sources.emplace_back(s.get());
            choice.add(std::move(s));
        }
        EXPECT_TRUE(choice.start());
        EXPECT_EQ(choice.idleMilliseconds(), -1);
        for (const Step& step : row.steps) {
            ASSERT_TRUE(sources[step.source]);
            step.answer ? sources[step.source]->answer() : sources[step.source]->fail();
            QCoreApplication::processEvents();
            EXPECT_EQ(choice.name(), QString::fromUtf8(step.chosen));
            const QString chosen = QString::fromUtf8(step.chosen);
            // The digit after the s is the source's index: "s2" gives 2 * 1000 + 5 = 2005.
            EXPECT_EQ(choice.idleMilliseconds(), chosen.isEmpty() ? -1 : chosen.mid(1).toInt() * 1000 + 5);
        }
    }
}

// Those after the chosen one and those that failed hold nothing any more.
TEST(IdleTimeChoiceTest, SourcesNotChosenAreReleased)
{
    IdleTimeChoice choice;
    std::vector<QPointer<FakeSource>> sources;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_unique<FakeSource>(QStringLiteral("s%1").arg(i), true, 0);
        sources.emplace_back(s.get());
        choice.add(std::move(s));
    }
    ASSERT_TRUE(choice.start());
    sources[0]->fail();
    // With s0 out, s1 is chosen at once; s2 has neither answered nor failed and must go all the
    // same.
    sources[1]->answer();
    // Deletions posted with deleteLater() wait for an event loop, which does not run here, so they
    // are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sources[0]);
    EXPECT_TRUE(sources[1]);
    EXPECT_FALSE(sources[2]);
}

TEST(IdleTimeChoiceTest, NothingHereStartsNothing)
{
    IdleTimeChoice choice;
    choice.add(std::make_unique<FakeSource>("x", false, 0));
    EXPECT_FALSE(choice.start());
    EXPECT_EQ(choice.idleMilliseconds(), -1);
}

/*
 * Runs WaylandIdleTime against a compositor process that takes commands on its standard input and
 * reports on its standard output. The fixture starts it, passes its socket name on in
 * WAYLAND_DISPLAY and waits for its lines. The tests look at the idle time, at answers and
 * failures, and at the process's memory map, where the Wayland client library must not stay
 * behind.
 */
#include "platform/gui/linux/WaylandIdleTime.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <QProcess>

namespace {

bool waylandLoaded()
{
    return TempDir::read(QStringLiteral("/proc/self/maps")).contains("libwayland-client");
}

} // namespace

// ext-idle-notify-v1 against a stand-in compositor on a socket of its own.
class WaylandIdleTest : public ::testing::Test
{
protected:
    // A library left over from an earlier test would make the checks for loading and unloading
    // meaningless.
    void SetUp() override { ASSERT_FALSE(waylandLoaded()); }
    void TearDown() override
    {
        if (compositor.state() != QProcess::NotRunning) {
            // The end of its input makes the compositor quit by itself; kill() is only for one
            // that has not done so after 5 s.
            compositor.closeWriteChannel();
            if (!compositor.waitForFinished(5000))
                compositor.kill();
        }
        qunsetenv("WAYLAND_DISPLAY");
    }
    void startCompositor(const QStringList& args = {})
    {
        compositor.start(IDLE_COMPOSITOR, args);
        ASSERT_TRUE(waitFor("ready "));
        const QByteArray line = output.split('\n').first();
        // Drops the six characters of "ready ": "ready wayland-7" leaves wayland-7.
        qputenv("WAYLAND_DISPLAY", line.mid(6).trimmed());
    }
    // Runs the event loop until the compositor has printed `text`.
    bool waitFor(const QByteArray& text)
    {
        return waitUntil(
            [&] {
                // Output adds up between calls, so a line that came earlier still counts; clear it
                // first where only a new one will do.
                output += compositor.readAllStandardOutput();
                return output.contains(text);
            },
            8000);
    }
    void send(const char* command)
    {
        // Otherwise the "sent" of an earlier command would end the wait at once.
        output.clear();
        compositor.write(QByteArray(command) + '\n');
        ASSERT_TRUE(waitFor("sent"));
        waitUntil([] { return false; }, 100); // the event reaches the source
    }
    // Starts the source and returns whether it answered or failed in time; ok then says which. If
    // start() refuses, ok is left as it was.
    bool settle(WaylandIdleTime& source, bool* ok)
    {
        bool answered = false;
        bool failed = false;
        // The lambdas refer to locals here, while the source lives on and may signal later; the
        // connections end with context. They are made before start(), so that no early signal is
        // missed.
        QObject context;
        QObject::connect(&source, &IdleTimeSource::answered, &context, [&] { answered = true; });
        QObject::connect(&source, &IdleTimeSource::failed, &context, [&] { failed = true; });
        if (!source.start())
            return false;
        const bool done = waitUntil([&] { return answered || failed; }, 8000);
        *ok = answered;
        return done;
    }

    QProcess compositor;
    QByteArray output;
    // The source's clock in the first test, moved by hand so that minutes pass without waiting.
    qint64 ms = 1000000;
};

TEST_F(WaylandIdleTest, TheCompositorTellsIdleAndBack)
{
    startCompositor();
    {
        WaylandIdleTime source([this] { return ms; });
        bool ok = false;
        ASSERT_TRUE(settle(source, &ok));
        ASSERT_TRUE(ok);
        EXPECT_TRUE(waylandLoaded());
        ASSERT_TRUE(waitFor("notification 60000"));
        EXPECT_EQ(source.idleMilliseconds(), 0);
        ms += 30000;
        EXPECT_EQ(source.idleMilliseconds(), 30000);
        ms += 30000; // input may have come since: below a minute until the compositor says
        EXPECT_EQ(source.idleMilliseconds(), 59999);
        // The compositor reports idle after a minute without input, so counting goes on from
        // 60000: 20 minutes later it is 21 * 60000.
        send("idle");
        EXPECT_EQ(source.idleMilliseconds(), 60000);
        ms += 20 * 60000;
        EXPECT_EQ(source.idleMilliseconds(), 21 * 60000);
        send("resume");
        EXPECT_EQ(source.idleMilliseconds(), 0);
        // Cleared before the source goes, so that the lines awaited below must come from its end.
        output.clear();
    }
    // Gone with the source: its notification, its connection and the library.
    EXPECT_TRUE(waitFor("destroyed"));
    EXPECT_TRUE(waitFor("gone"));
    EXPECT_FALSE(waylandLoaded());
}

TEST_F(WaylandIdleTest, ACompositorWithoutTheProtocolFails)
{
    startCompositor({"--without-idle"});
    WaylandIdleTime source;
    bool ok = true;
    ASSERT_TRUE(settle(source, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(source.idleMilliseconds(), -1);
    EXPECT_TRUE(waitFor("gone"));
    EXPECT_FALSE(waylandLoaded());
}

TEST_F(WaylandIdleTest, NoCompositorLoadsNothing)
{
    qputenv("WAYLAND_DISPLAY", "kalotrix-no-such-socket");
    WaylandIdleTime source;
    // Without a socket start() itself refuses; no failed() signal has to be awaited.
    EXPECT_FALSE(source.start());
    EXPECT_FALSE(waylandLoaded());
}

TEST_F(WaylandIdleTest, ACompositorThatQuitsEndsTheSource)
{
    startCompositor();
    WaylandIdleTime source;
    bool ok = false;
    ASSERT_TRUE(settle(source, &ok));
    ASSERT_TRUE(ok);
    bool failed = false;
    QObject::connect(&source, &IdleTimeSource::failed, [&] { failed = true; });
    compositor.closeWriteChannel();
    ASSERT_TRUE(compositor.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([&] { return failed; }, 5000));
    EXPECT_EQ(source.idleMilliseconds(), -1);
    // The source still exists here: its failure alone must unload the library.
    EXPECT_FALSE(waylandLoaded());
}

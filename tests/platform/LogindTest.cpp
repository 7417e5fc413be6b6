#include "platform/PresenceSource.h"
#include "support/Requirement.h"
#include "support/WaitUntil.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

// The desktop's presence source against a stand-in logind and screensavers on
// a private bus, which stands in for both the system and the session bus. The
// bus is one for the whole binary: Qt connects to it once per process.
class LogindTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            return;
        bus = new QProcess;
        bus->start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!bus->waitForReadyRead(10000))
            return;
        const QByteArray address = bus->readLine().trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_SESSION_ID", "c1");
        qunsetenv("DISPLAY"); // only the buses: no idle time
    }
    static void TearDownTestSuite()
    {
        if (bus) {
            bus->kill();
            bus->waitForFinished(5000);
        }
        delete bus;
        bus = nullptr;
    }
    void SetUp() override { KALOTRIX_REQUIRE(bus && bus->state() == QProcess::Running, "dbus-daemon"); }
    ~LogindTest() override
    {
        if (logind.state() != QProcess::NotRunning) {
            ::kill(pid_t(logind.processId()), SIGCONT);
            logind.kill();
            logind.waitForFinished(5000);
        }
    }
    void startLogind(const QStringList& options = {})
    {
        logind.start(LOGIND_STANDIN, options);
        ASSERT_TRUE(logind.waitForStarted(5000));
        ASSERT_TRUE(waitForLine("ready"));
    }
    // Waits until the stand-in has written a line starting with `text`; the lines before are kept.
    bool waitForLine(const QByteArray& text, int ms = 5000)
    {
        bool seen = false;
        waitUntil(
            [&] {
                logind.waitForReadyRead(20);
                while (!seen && logind.canReadLine()) {
                    const QByteArray line = logind.readLine().trimmed();
                    lines.append(line);
                    seen = line.startsWith(text);
                }
                return seen;
            },
            ms);
        return seen;
    }
    void send(const QByteArray& command)
    {
        logind.write(command + '\n');
        ASSERT_TRUE(waitForLine("sent"));
        // The signal's way through the bus to us.
        waitUntil([] { return false; }, 300);
    }
    bool told(const QByteArray& text) const
    {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QByteArray& l) { return l.startsWith(text); });
    }

    static inline QProcess* bus = nullptr;
    QProcess logind;
    QList<QByteArray> lines;
};

TEST_F(LogindTest, TheLockRequestTheLockedStateAndEachScreensaverAreToldApart)
{
    startLogind();
    std::unique_ptr<PresenceSource> source = PresenceSource::create();
    QSignalSpy requested(source.get(), &PresenceSource::lockRequested);
    QSignalSpy locked(source.get(), &PresenceSource::lockedChanged);
    ASSERT_TRUE(source->start());
    ASSERT_TRUE(waitForLine("called GetSession"));
    waitUntil([] { return false; }, 300);

    struct Case
    {
        QByteArray command;
        int requests;       // lockRequested, so far
        QList<bool> states; // lockedChanged, in this step
    };
    const Case cases[] = {
        {"lock", 1, {}}, // logind's Lock asks a locker; it is no locked state yet
        {"hint-on", 1, {true}},  {"hint-off", 1, {false}},
        {"unlock", 1, {false}},  {"lock-other", 1, {}}, // another session's
        {"saver-on", 1, {true}}, {"saver-off", 1, {false}},
        {"xfce-on", 1, {true}},  {"xfce-off", 1, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        locked.clear();
        send(c.command);
        waitUntil([&] { return requested.count() >= c.requests && locked.count() >= c.states.size(); }, 5000);
        EXPECT_EQ(requested.count(), c.requests);
        QList<bool> states;
        for (const QList<QVariant>& args : locked)
            states.append(args.at(0).toBool());
        EXPECT_EQ(states, c.states);
    }
}

TEST_F(LogindTest, SuspendIsHeldBackUntilRecordedAndHeldAgainAfterWaking)
{
    startLogind();
    std::unique_ptr<PresenceSource> source = PresenceSource::create();
    QSignalSpy sleeping(source.get(), &PresenceSource::sleepingChanged);
    ASSERT_TRUE(source->start());
    ASSERT_TRUE(waitForLine("called Inhibit"));
    EXPECT_TRUE(waitUntil([&] { return source->sleepAnnounced(); }, 5000));

    // The period is recorded when the signal arrives; only then may logind suspend.
    send("sleep");
    waitUntil([&] { return sleeping.count() >= 1; }, 5000);
    ASSERT_EQ(sleeping.count(), 1);
    EXPECT_TRUE(sleeping.at(0).at(0).toBool());
    EXPECT_TRUE(waitForLine("released"));
    EXPECT_FALSE(source->sleepAnnounced());

    lines.clear();
    send("wake");
    waitUntil([&] { return sleeping.count() >= 2; }, 5000);
    ASSERT_EQ(sleeping.count(), 2);
    EXPECT_FALSE(sleeping.at(1).at(0).toBool());
    EXPECT_TRUE(told("called Inhibit") || waitForLine("called Inhibit"));
    EXPECT_TRUE(waitUntil([&] { return source->sleepAnnounced(); }, 5000));
}

TEST_F(LogindTest, WithoutPermissionNoSuspendIsAnnounced)
{
    startLogind({"--no-inhibit"});
    std::unique_ptr<PresenceSource> source = PresenceSource::create();
    QSignalSpy announced(source.get(), &PresenceSource::sleepAnnouncedChanged);
    ASSERT_TRUE(source->start());
    ASSERT_TRUE(waitForLine("called Inhibit"));
    waitUntil([] { return false; }, 500);
    EXPECT_FALSE(source->sleepAnnounced());
    EXPECT_EQ(announced.count(), 0);
}

TEST_F(LogindTest, ARestartedLogindIsAskedForTheLockAgain)
{
    startLogind();
    std::unique_ptr<PresenceSource> source = PresenceSource::create();
    QSignalSpy locked(source.get(), &PresenceSource::lockedChanged);
    ASSERT_TRUE(source->start());
    ASSERT_TRUE(waitForLine("called GetSession"));
    ASSERT_TRUE(waitUntil([&] { return source->sleepAnnounced(); }, 5000));
    waitForLine("\x01", 300);
    EXPECT_EQ(locked.count(), 0);
    lines.clear();

    // Locked while logind was away: it tells nobody, we ask. The new logind holds no inhibitor of ours.
    send("restart");
    EXPECT_TRUE(waitUntil([&] { return !locked.isEmpty(); }, 5000));
    ASSERT_EQ(locked.count(), 1);
    EXPECT_TRUE(locked.at(0).at(0).toBool());
    EXPECT_TRUE(told("called Inhibit") || waitForLine("called Inhibit"));
    EXPECT_TRUE(waitUntil([&] { return source->sleepAnnounced(); }, 5000));
}

TEST_F(LogindTest, AHungLogindNeverHoldsTheClock)
{
    startLogind();
    // It owns its names and answers nothing any more.
    ASSERT_EQ(::kill(pid_t(logind.processId()), SIGSTOP), 0);

    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    QElapsedTimer run;
    run.start();
    sinceTick.start();
    tick.start();
    {
        std::unique_ptr<PresenceSource> source = PresenceSource::create();
        source->start();
        source->probe();
        std::unique_ptr<PresenceSource> probe = PresenceSource::create();
        probe->probe();
        waitUntil([] { return false; }, 2000);
        longestGap = std::max(longestGap, sinceTick.elapsed());
        // Calls still waiting do not hold up the end.
    }
    longestGap = std::max(longestGap, sinceTick.elapsed());
    // A call that waited would take its 5 s timeout; bench_presence_hang measures the pause itself.
    EXPECT_LT(longestGap, 1000);
    EXPECT_LT(run.elapsed(), 4000);
}

TEST_F(LogindTest, TheProbeAsksOnlyTheBusWhoIsThere)
{
    startLogind();
    std::unique_ptr<PresenceSource> source = PresenceSource::create();
    QSignalSpy probed(source.get(), &PresenceSource::probed);
    source->probe();
    ASSERT_TRUE(waitUntil([&] { return !probed.isEmpty(); }, 5000));
    EXPECT_TRUE(probed.at(0).at(0).toBool());
    EXPECT_EQ(probed.at(0).at(1).toString(),
              "logind, Bildschirmschoner (freedesktop), Xfce-Bildschirmschoner");
    waitForLine("\x01", 300); // reads what else it said
    for (const QByteArray& line : lines)
        EXPECT_FALSE(line.startsWith("called")) << line.toStdString();
}

TEST_F(LogindTest, TheProbeFindsNothingWhereNothingIs)
{
    std::unique_ptr<PresenceSource> source = PresenceSource::create();
    QSignalSpy probed(source.get(), &PresenceSource::probed);
    source->probe();
    ASSERT_TRUE(waitUntil([&] { return !probed.isEmpty(); }, 5000));
    EXPECT_FALSE(probed.at(0).at(0).toBool());
    EXPECT_EQ(probed.at(0).at(1).toString(), "");
}

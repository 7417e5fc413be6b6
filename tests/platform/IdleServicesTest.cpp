#include "platform/gui/linux/MutterIdleTime.h"
#include "platform/gui/linux/ScreenSaverIdleTime.h"
#include "platform/IdleTimeChoice.h"
#include "support/Requirement.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

// Stand-ins for GNOME's idle monitor and KDE's screensaver service, exported on
// a private bus by a connection of the test's own.
class MutterStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    quint64 idle = 0;
    bool hang = false;
    quint64 watchInterval = 0;
    int idleWatches = 0;
    int calls = 0;
    QList<QDBusMessage> held;

public slots:
    quint64 GetIdletime(const QDBusMessage& m)
    {
        ++calls;
        if (hang) {
            // A delayed reply makes QtDBus drop the return value below, so the caller gets no
            // answer.
            m.setDelayedReply(true);
            held.append(m);
        }
        return idle;
    }
    uint AddIdleWatch(quint64 interval)
    {
        watchInterval = interval;
        ++idleWatches;
        // The fixed id that fire(7) refers to as the idle watch.
        return 7;
    }
    // Counts up before returning, so the first watch is 101 and each later one has a new id; a
    // test can tell from activeWatch how many were asked for.
    uint AddUserActiveWatch() { return ++activeWatch; }
    void RemoveWatch(uint) {}

public:
    uint activeWatch = 100;
};

class KdeStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    uint idle = 0;
    int calls = 0;
public slots:
    uint GetSessionIdleTime()
    {
        ++calls;
        return idle;
    }
};

// GNOME's service of the same name: the screensaver's signals, no idle time.
class GnomeScreenSaverStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    bool GetActive() { return false; }
};

class IdleServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KALOTRIX_REQUIRE(!QStandardPaths::findExecutable("dbus-daemon").isEmpty(), "dbus-daemon");
        // --nofork keeps the daemon as the child that TearDown kills, and --print-address writes
        // the address the connections need to its output.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override
    {
        // QtDBus keeps connections by name; without this the next test would be given the old
        // ones, whose daemon is gone.
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        daemon.kill();
        daemon.waitForFinished(5000);
    }
    QDBusConnection service() { return QDBusConnection::connectToBus(address, QStringLiteral("service")); }
    QDBusConnection client() { return QDBusConnection::connectToBus(address, QStringLiteral("client")); }
    void offerMutter()
    {
        // The object comes before the name, so whoever sees the name appear can call it at once.
        ASSERT_TRUE(service().registerObject("/org/gnome/Mutter/IdleMonitor/Core", &mutter,
                                             QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service().registerService("org.gnome.Mutter.IdleMonitor"));
    }
    void offerScreenSaver(QObject* object)
    {
        ASSERT_TRUE(service().registerObject("/org/freedesktop/ScreenSaver", object,
                                             QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service().registerService("org.freedesktop.ScreenSaver"));
    }
    void fire(uint watch)
    {
        QDBusMessage m = QDBusMessage::createSignal("/org/gnome/Mutter/IdleMonitor/Core",
                                                    "org.gnome.Mutter.IdleMonitor", "WatchFired");
        m.setArguments({watch});
        service().send(m);
        settle();
    }
    // The signal, the calls it leads to and their answers all go through the bus.
    static void settle()
    {
        waitUntil([] { return false; }, 300);
    }
    // Returns whether the source reached a verdict within 8 seconds, with *ok telling an answer
    // from a failure. When start() refuses, *ok keeps the caller's value. The context object ends
    // the connections on return, because the lambdas refer to locals.
    template <typename Source> bool settled(Source& source, bool* ok)
    {
        bool answered = false;
        bool failed = false;
        QObject context;
        QObject::connect(&source, &IdleTimeSource::answered, &context, [&] { answered = true; });
        QObject::connect(&source, &IdleTimeSource::failed, &context, [&] { failed = true; });
        if (!source.start())
            return false;
        const bool done = waitUntil([&] { return answered || failed; }, 8000);
        *ok = answered;
        return done;
    }

    QProcess daemon;
    QString address;
    qint64 ms = 1000000; // the sources' monotonic clock
    MutterStandIn mutter;
    KdeStandIn kde;
};

TEST_F(IdleServicesTest, MutterIsReadOnceThenKeptByItsWatches)
{
    offerMutter();
    mutter.idle = 5000;
    MutterIdleTime source(client(), [this] { return ms; });
    EXPECT_EQ(source.idleMilliseconds(), -1);
    bool ok = false;
    ASSERT_TRUE(settled(source, &ok));
    ASSERT_TRUE(ok);
    EXPECT_EQ(mutter.watchInterval, quint64(MutterIdleTime::WatchMilliseconds));
    EXPECT_EQ(source.idleMilliseconds(), 5000);
    ms += 30000;
    EXPECT_EQ(source.idleMilliseconds(), 35000);
    // Input after the reading shows no sooner than the next idle watch: below a minute.
    ms += 40000;
    // 5000 + 30000 + 40000 would be 75000; the value is held at 59999 until the idle watch fires.
    EXPECT_EQ(source.idleMilliseconds(), 59999);
    fire(7); // a minute without input
    EXPECT_EQ(source.idleMilliseconds(), 60000);
    EXPECT_EQ(mutter.calls, 1); // nothing polled while present
    ms += 20 * 60000;
    mutter.idle = 21 * 60000;
    // 60000 plus 20 minutes, still carried on from the firing; this read also sends the question
    // whose answer settle() lets in.
    EXPECT_EQ(source.idleMilliseconds(), 21 * 60000);
    settle();
    EXPECT_EQ(mutter.calls, 2); // away: read again in case the return's signal is lost
    EXPECT_EQ(source.idleMilliseconds(), 21 * 60000);
    fire(101); // the user is back
    EXPECT_EQ(source.idleMilliseconds(), 0);
    ms += 5000;
    EXPECT_EQ(source.idleMilliseconds(), 5000);
    fire(101); // gone with its first firing
    ms += 1000;
    EXPECT_EQ(source.idleMilliseconds(), 6000);
    EXPECT_EQ(mutter.calls, 2);
}

// The signal of the return is lost: a reading while away, at most once a minute, ends it.
TEST_F(IdleServicesTest, MutterAwayIsReadAgainAtMostOnceAMinute)
{
    offerMutter();
    MutterIdleTime source(client(), [this] { return ms; });
    bool ok = false;
    ASSERT_TRUE(settled(source, &ok));
    ASSERT_TRUE(ok);
    ms += 60000;
    fire(7);
    mutter.idle = 3000; // back three seconds ago, and no WatchFired came
    struct Row
    {
        qint64 step;
        int calls;
        qint64 expected;
    };
    // CheckEveryMilliseconds counts from the firing at 60000: one short of it gives 60000 + 54999
    // = 114999 and no call. The read at the bound sends the second call but still returns the old
    // count, 115000; the answer of 3000 shows in the next read and then grows to 13000.
    for (const Row& row : {Row{MutterIdleTime::CheckEveryMilliseconds - 1, 1, 114999}, Row{1, 2, 115000},
                           Row{0, 2, 3000}, Row{10000, 2, 13000}}) {
        SCOPED_TRACE(row.step);
        ms += row.step;
        EXPECT_EQ(source.idleMilliseconds(), row.expected);
        settle();
        EXPECT_EQ(mutter.calls, row.calls);
    }
}

// gnome-shell restarted (X11: Alt+F2 r): the new monitor knows none of our watches.
TEST_F(IdleServicesTest, ARestartedMonitorGetsNewWatches)
{
    offerMutter();
    MutterIdleTime source(client(), [this] { return ms; });
    bool ok = false;
    ASSERT_TRUE(settled(source, &ok));
    ASSERT_TRUE(ok);
    EXPECT_EQ(mutter.idleWatches, 1);
    ASSERT_TRUE(service().unregisterService("org.gnome.Mutter.IdleMonitor"));
    settle();
    EXPECT_EQ(source.idleMilliseconds(), -1);
    MutterStandIn restarted;
    QDBusConnection other = QDBusConnection::connectToBus(address, QStringLiteral("restarted"));
    ASSERT_TRUE(other.registerObject("/org/gnome/Mutter/IdleMonitor/Core", &restarted,
                                     QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(other.registerService("org.gnome.Mutter.IdleMonitor"));
    restarted.idle = 2000;
    settle();
    EXPECT_EQ(restarted.idleWatches, 1);
    EXPECT_EQ(source.idleMilliseconds(), 2000);
    QDBusConnection::disconnectFromBus(QStringLiteral("restarted"));
}

TEST_F(IdleServicesTest, MutterIdleAtStartWaitsForTheNextInput)
{
    offerMutter();
    // Already past the one-minute watch, so the source counts as away from its first reading: 20
    // minutes plus the minute added below, with no cap at 59999.
    mutter.idle = 20 * 60000;
    MutterIdleTime source(client(), [this] { return ms; });
    bool ok = false;
    ASSERT_TRUE(settled(source, &ok));
    ASSERT_TRUE(ok);
    ms += 60000;
    EXPECT_EQ(source.idleMilliseconds(), 21 * 60000);
    settle();
    // 101 means one watch for the user's return was asked for.
    EXPECT_EQ(mutter.activeWatch, 101u);
    fire(101);
    EXPECT_EQ(source.idleMilliseconds(), 0);
}

TEST_F(IdleServicesTest, AMissingMonitorFails)
{
    MutterIdleTime source(client());
    // Starts as true so that the check below passes only if settled() changed it.
    bool ok = true;
    ASSERT_TRUE(settled(source, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(source.idleMilliseconds(), -1);
}

// A monitor that owns its name and never answers: reads do not wait for it.
TEST_F(IdleServicesTest, AHungMonitorNeverBlocksARead)
{
    offerMutter();
    mutter.hang = true;
    MutterIdleTime source(client());
    ASSERT_TRUE(source.start());
    // The question has to be under way, or the reads below would not meet the hung call.
    ASSERT_TRUE(waitUntil([&] { return mutter.calls == 1; }, 5000));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(source.idleMilliseconds(), -1);
    EXPECT_LT(t.elapsed(), 250);
}

TEST_F(IdleServicesTest, KdeIsAskedAtMostOnceAMinute)
{
    offerScreenSaver(&kde);
    kde.idle = 4000;
    ScreenSaverIdleTime source(client(), [this] { return ms; });
    bool ok = false;
    ASSERT_TRUE(settled(source, &ok));
    ASSERT_TRUE(ok);
    EXPECT_EQ(kde.calls, 1);
    EXPECT_EQ(source.idleMilliseconds(), 4000);

    struct Row
    {
        qint64 step;     // ms since the last row
        int calls;       // questions sent by then
        qint64 expected; // what the read gives
    };
    // Not seen until the source asks again: 4000 + 54999 = 58999, then 59000 at the bound, which
    // sends the question. The read 10 ms later gives 100 + 10 = 110.
    kde.idle = 100;
    // The read at the bound asks; the answer is there for the next read.
    for (const Row& row : {Row{ScreenSaverIdleTime::AskEveryMilliseconds - 1, 1, 58999}, Row{1, 2, 59000},
                           Row{10, 2, 110}, Row{30000, 2, 30110}}) {
        ms += row.step;
        const qint64 got = source.idleMilliseconds();
        settle();
        SCOPED_TRACE(row.step);
        EXPECT_EQ(kde.calls, row.calls);
        EXPECT_EQ(got, row.expected);
    }
}

TEST_F(IdleServicesTest, GnomesScreenSaverServiceWithoutIdleTimeFails)
{
    GnomeScreenSaverStandIn gnome;
    // The name has an owner here, so the failure has to come from the missing method.
    offerScreenSaver(&gnome);
    ScreenSaverIdleTime source(client());
    bool ok = true;
    ASSERT_TRUE(settled(source, &ok));
    EXPECT_FALSE(ok);
}

// Both answer on GNOME with a KDE service beside it: Mutter comes first.
TEST_F(IdleServicesTest, TheChoiceTakesTheFirstThatAnswers)
{
    offerMutter();
    offerScreenSaver(&kde);
    // Different values, so that the idle time also shows which source was taken.
    mutter.idle = 1000;
    kde.idle = 2000;
    IdleTimeChoice choice;
    choice.add(std::make_unique<MutterIdleTime>(client()));
    choice.add(std::make_unique<ScreenSaverIdleTime>(client()));
    ASSERT_TRUE(choice.start());
    ASSERT_TRUE(waitUntil([&] { return !choice.name().isEmpty(); }, 5000));
    EXPECT_EQ(choice.name(), "GNOME (Mutter)");
    // These sources use their own clock, so real time adds to the 1000; below 2000 it cannot be
    // KDE's reading.
    EXPECT_GE(choice.idleMilliseconds(), 1000);
    EXPECT_LT(choice.idleMilliseconds(), 2000);
}

TEST_F(IdleServicesTest, KdeWhereMutterIsMissing)
{
    offerScreenSaver(&kde);
    kde.idle = 2000;
    IdleTimeChoice choice;
    choice.add(std::make_unique<MutterIdleTime>(client()));
    choice.add(std::make_unique<ScreenSaverIdleTime>(client()));
    ASSERT_TRUE(choice.start());
    // The name stays empty until a source has answered; Mutter's has to fail first, as it was
    // added first.
    ASSERT_TRUE(waitUntil([&] { return !choice.name().isEmpty(); }, 5000));
    EXPECT_EQ(choice.name(), "KDE Plasma (ScreenSaver)");
    EXPECT_GE(choice.idleMilliseconds(), 2000);
}

#include "IdleServicesTest.moc"

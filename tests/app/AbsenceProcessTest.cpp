#include "support/ProgramFolders.h"
#include "support/Requirement.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

// The real program with absences as breaks, on a private bus that stands in
// for the system bus, a stand-in logind on it, and its clock on libfaketime.
class AbsenceProcessTest : public ::testing::Test, protected ProgramFolders
{
protected:
    AbsenceProcessTest() : ProgramFolders("offscreen")
    {
        useFakeTime(QDateTime(day, QTime(12, 0, 0)));
        openDay(day);
        setting("LogMode", "1");
        setting("FirstStart", "0");
        setting("AbsenceBreaks", "1");
        env.insert("XDG_SESSION_ID", "c1");
        env.remove("DISPLAY");
    }
    ~AbsenceProcessTest() override
    {
        for (QProcess* p : {&program, &logind, &bus}) {
            if (p->state() != QProcess::NotRunning) {
                ::kill(pid_t(p->processId()), SIGCONT);
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    void SetUp() override { startBus(); }
    void startBus(const QStringList& logindOptions = {})
    {
        KALOTRIX_REQUIRE(QFile::exists(FakeTimeLibrary), "libfaketime");
        KALOTRIX_REQUIRE(!QStandardPaths::findExecutable("dbus-daemon").isEmpty(), "dbus-daemon");
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(bus.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", address);
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        logind.setProcessEnvironment(env);
        logind.start(LOGIND_STANDIN, logindOptions);
        ASSERT_TRUE(logind.waitForReadyRead(10000));
        ASSERT_EQ(logind.readLine().trimmed(), "ready");
    }
    // Moves the clock, and gives the program time to read it (once a second at most).
    void moveClockTo(const QTime& t)
    {
        setTime(QDateTime(day, t));
        QThread::msleep(2500);
    }
    // Sends a command and waits until the stand-in has sent it; what else it told is kept in `told`.
    void send(const char* command)
    {
        logind.write(QByteArray(command) + '\n');
        bool sent = false;
        ASSERT_TRUE(waitUntil(
            [&] {
                logind.waitForReadyRead(100);
                while (!sent && logind.canReadLine()) {
                    const QByteArray line = logind.readLine();
                    sent = line.startsWith("sent");
                    if (!sent)
                        told += line;
                }
                return sent;
            },
            5000));
        QThread::msleep(1500);
    }
    // The stand-in's other lines so far ("called ...", "released").
    QByteArray takeTold()
    {
        logind.waitForReadyRead(200);
        while (logind.canReadLine())
            told += logind.readLine();
        return std::exchange(told, {});
    }
    bool waitUntilRunning()
    {
        return waitUntil([this] { return stored("ErrorCheck") == "0"; }, 20000);
    }

    const QDate day{2026, 12, 14};
    QProcess bus;
    QProcess logind;
    QProcess program;
    QByteArray told;
    int m_inputMoves = 0;
};

TEST_F(AbsenceProcessTest, OffTheProgramDoesNotAskLogind)
{
    setting("AbsenceBreaks", "0");
    program.setProcessEnvironment(env);
    program.start(KALOTRIX_BIN, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntilRunning());
    QThread::msleep(2000);
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    logind.waitForReadyRead(500);
    EXPECT_FALSE(logind.readAll().contains("called"));
    EXPECT_TRUE(logged(day, "Abwesenheit").isEmpty());
}

TEST_F(AbsenceProcessTest, LockAndSuspendFromLogindBecomeBreaksAndHoldTheEnd)
{
    program.setProcessEnvironment(env);
    program.start(KALOTRIX_BIN, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntilRunning());
    QThread::msleep(1500); // the presence source connects after start-up
    logind.waitForReadyRead(5000);
    ASSERT_TRUE(logind.readAll().contains("called GetSession"));

    moveClockTo(QTime(12, 1, 0));
    send("lock");
    moveClockTo(QTime(12, 38, 0));
    send("unlock");
    EXPECT_EQ(logged(day, "Abwesenheit"), "12:01-12:38");
    EXPECT_EQ(logged(day, "Pausenzeit"), "00:37");

    // A lock of another session opens no absence: else the sleep would join it from 13:00 on.
    moveClockTo(QTime(13, 0, 0));
    send("lock-other");
    moveClockTo(QTime(13, 30, 0));
    send("sleep");
    moveClockTo(QTime(14, 30, 0));
    send("wake");
    EXPECT_EQ(logged(day, "Abwesenheit"), "12:01-12:38;13:30-14:30");
    EXPECT_EQ(logged(day, "Pausenzeit"), "01:37");

    // A locker that tells only the session bus' screensaver service.
    moveClockTo(QTime(15, 0, 0));
    send("saver-on");
    moveClockTo(QTime(15, 20, 0));
    send("saver-off");
    EXPECT_EQ(logged(day, "Abwesenheit"), "12:01-12:38;13:30-14:30;15:00-15:20");
    EXPECT_EQ(logged(day, "Pausenzeit"), "01:57");

    // Locked at 17:05 and left on: the day-end write keeps the end.
    moveClockTo(QTime(17, 5, 0));
    send("lock");
    moveClockTo(QTime(23, 58, 57));
    QThread::msleep(3000); // past the day-end write at 23:59:00
    EXPECT_TRUE(logged(day, "Ende").startsWith("17:05")) << logged(day, "Ende").toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_TRUE(logged(day, "Ende").startsWith("17:05")) << logged(day, "Ende").toStdString();
}

// A logind that owns its name but never answers: the clock runs on and an exit does not wait.
TEST_F(AbsenceProcessTest, AHungLogindFreezesNeitherTheStartNorTheExit)
{
    ASSERT_EQ(::kill(pid_t(logind.processId()), SIGSTOP), 0);
    program.setProcessEnvironment(env);
    QElapsedTimer started;
    started.start();
    program.start(KALOTRIX_BIN, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntilRunning());
    // The log's periodic write follows the clock: the day's end moves while logind thinks.
    moveClockTo(QTime(12, 30, 0));
    EXPECT_LT(started.elapsed(), 15000);
    QElapsedTimer stopping;
    stopping.start();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_LT(stopping.elapsed(), 3000);
    EXPECT_TRUE(logged(day, "Ende").startsWith("12:30")) << logged(day, "Ende").toStdString();
}

// Without the right to delay a suspend, the wall clock running ahead of the
// monotonic one (libfaketime moves only the first) is the suspend.
class AbsenceWithoutInhibitTest : public AbsenceProcessTest
{
protected:
    void SetUp() override { startBus({"--no-inhibit"}); }
};

TEST_F(AbsenceWithoutInhibitTest, ASuspendNobodyAnnouncedIsRecordedFromTheClocks)
{
    program.setProcessEnvironment(env);
    program.start(KALOTRIX_BIN, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntilRunning());
    QThread::msleep(1500);
    ASSERT_TRUE(takeTold().contains("called Inhibit"));

    moveClockTo(QTime(13, 5, 0));
    EXPECT_EQ(logged(day, "Abwesenheit"), "12:00-13:05");
    EXPECT_EQ(logged(day, "Pausenzeit"), "01:05");
    // A jump shorter than the threshold is no break.
    moveClockTo(QTime(13, 19, 0));
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(logged(day, "Abwesenheit"), "12:00-13:05");
}

// The real X server's idle time, which runs in real time: the minute's poll is waited for.
// A lock request nobody confirms ends at the first input after it; a confirmed lock that
// reaches midnight and is never unlocked lets the new day begin at its first input.
TEST_F(AbsenceProcessTest, InputEndsALockRequestAndBeginsTheNewDayDespiteALock)
{
    const QString display = qEnvironmentVariable("KALOTRIX_TEST_DISPLAY");
    KALOTRIX_REQUIRE(!display.isEmpty(), "an X server");
    KALOTRIX_REQUIRE(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool");
    env.insert("DISPLAY", display);
    const auto input = [&] {
        QProcess xdotool;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DISPLAY", display);
        xdotool.setProcessEnvironment(e);
        xdotool.start("xdotool", {"mousemove", "--", QString::number(100 + m_inputMoves % 50), "200"});
        xdotool.waitForFinished(5000);
        ++m_inputMoves;
    };
    input(); // the idle time starts small, so that it opens no absence of its own
    program.setProcessEnvironment(env);
    program.start(KALOTRIX_BIN, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntilRunning());
    QThread::msleep(1500);
    ASSERT_TRUE(takeTold().contains("called Inhibit")); // the clock may move: it is no suspend

    moveClockTo(QTime(12, 1, 0));
    send("lock"); // i3lock under xss-lock: no LockedHint, no Unlock
    moveClockTo(QTime(12, 38, 0));
    input();
    EXPECT_TRUE(waitUntil([&] { return !logged(day, "Abwesenheit").isEmpty(); }, 70000));
    EXPECT_EQ(logged(day, "Abwesenheit"), "12:01-12:38");

    moveClockTo(QTime(17, 5, 0));
    send("hint-on"); // locked, and the unlock is lost
    setTime(QDateTime(day.addDays(1), QTime(7, 30, 0)));
    QThread::msleep(2500);
    EXPECT_TRUE(logged(day.addDays(1), "Beginn").isEmpty());
    input();
    EXPECT_TRUE(waitUntil([&] { return !logged(day.addDays(1), "Beginn").isEmpty(); }, 70000));
    EXPECT_TRUE(logged(day.addDays(1), "Beginn").startsWith("07:3"))
        << logged(day.addDays(1), "Beginn").toStdString();
    EXPECT_TRUE(logged(day, "Ende").startsWith("17:05")) << logged(day, "Ende").toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
}

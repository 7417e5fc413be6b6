#include "core/GermanCalendar.h"
#include "timelog/IniFile.h"
#include "support/TempDir.h"
#include "timelog/DayRecord.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include "support/Requirement.h"

#include <gtest/gtest.h>

#include <csignal>

// The real program in its own process, offscreen, with private folders, on a
// clock of its own: libfaketime fakes the wall clock only, so the timers keep
// real time, as after a suspend. Writing a new time into the file moves it.
class ProcessTest : public ::testing::Test
{
protected:
    static constexpr const char* kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

    ProcessTest()
    {
        for (const char* d : {"home", "config/Kalotrix", "data", "runtime"})
            QDir().mkpath(dir.file(d));
        QFile::setPermissions(dir.file("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", dir.file("home"));
        env.insert("XDG_CONFIG_HOME", dir.file("config"));
        env.insert("KALOTRIX_HOME", dir.file("data"));
        env.insert("XDG_RUNTIME_DIR", dir.file("runtime"));
        timeFile = dir.file("faketime");
        env.insert("LD_PRELOAD", kFakeTime);
        env.insert("FAKETIME_TIMESTAMP_FILE", timeFile);
        env.insert("FAKETIME_CACHE_DURATION", "1");
        env.insert("DONT_FAKE_MONOTONIC", "1");
        setTime(QDateTime(today, QTime(10, 0, 0)));
        // Today's entry is open already, so no notice waits at start.
        logPath = dir.file("data/" + DayRecord::fileName(today.year()));
        section = DayRecord::sectionName(today);
        IniFile::writeString(logPath, section, "Beginn", "08:00:00");
        setting("LogMode", "1");
        setting("LWrite", GermanCalendar::formatDate(today));
        setting("ABeginn", "08:00:00");
        setting("FirstStart", "0");
    }
    void SetUp() override
    {
        KALOTRIX_REQUIRE(QFile::exists(kFakeTime), "libfaketime");
    }
    void setTime(const QDateTime& t) { TempDir::write(timeFile, "@" + t.toString("yyyy-MM-dd HH:mm:ss").toUtf8()); }
    // Moves the program's clock and waits until it has read the new time.
    void moveClockTo(const QDateTime& t)
    {
        setTime(t);
        QThread::msleep(1500);
    }
    void setting(const QString& key, const QString& value)
    {
        QSettings s(dir.file("config/Kalotrix/Kalotrix.conf"), QSettings::IniFormat);
        s.setValue("Settings/" + key, value);
    }
    QString stored(const QString& key)
    {
        QSettings s(dir.file("config/Kalotrix/Kalotrix.conf"), QSettings::IniFormat);
        return s.value("Settings/" + key).toString();
    }
    QString logged(const QDate& day, const char* key)
    {
        return IniFile::readString(dir.file("data/" + DayRecord::fileName(day.year())), DayRecord::sectionName(day),
                                   key);
    }
    void start(QProcess& p)
    {
        p.setProcessEnvironment(env);
        p.start(KALOTRIX_BIN, {});
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    // Start-up has ended once ErrorCheck reads 0.
    bool waitUntilRunning()
    {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (stored("ErrorCheck") == "0")
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    const QDate today{2026, 12, 14};
    TempDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString timeFile;
    QString logPath;
    QString section;
};

TEST_F(ProcessTest, ASecondInstanceEndsAtOnceAndChangesNothing)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(waitUntilRunning());

    const QByteArray before = TempDir::read(dir.file("config/Kalotrix/Kalotrix.conf"));
    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(TempDir::read(dir.file("config/Kalotrix/Kalotrix.conf")), before);
    first.kill();
    first.waitForFinished(10000);
}

// Each of the signals a session's end or a user sends ends the program in order:
// the log gets the moment of the signal, not an earlier write.
TEST_F(ProcessTest, TermHupAndIntEndInOrderWithTheLastWrite)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        setTime(QDateTime(today, QTime(10, 0, 0)));
        setting("ErrorCheck", "");
        QProcess p;
        start(p);
        ASSERT_TRUE(waitUntilRunning());
        EXPECT_TRUE(IniFile::readString(logPath, section, "Ende").startsWith("10:0"));
        moveClockTo(QDateTime(today, QTime(12, 34, 0)));
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        // libfaketime restarts its clock when it rereads the time: allow it a few seconds.
        const QTime end = QTime::fromString(IniFile::readString(logPath, section, "Ende"), "HH:mm:ss");
        EXPECT_GE(end, QTime(12, 33, 50)) << end.toString().toStdString();
        EXPECT_LE(end, QTime(12, 34, 30)) << end.toString().toStdString();
        EXPECT_EQ(IniFile::readString(logPath, section, "Arbeitszeit"),
                  QTime(0, 0).addSecs((end.hour() - 8) * 3600 + end.minute() * 60).toString("HH:mm"));
        EXPECT_EQ(stored("ErrorCheck"), "1");
        EXPECT_EQ(stored("FormVisible"), "true");
        EXPECT_FALSE(stored("MainLeft").isEmpty());
    }
}

TEST_F(ProcessTest, KilledProcessLeavesTheCrashMarkAndTheLockIsTakenOver)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(waitUntilRunning());
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(stored("ErrorCheck"), "0"); // the next start reports it

    setting("ErrorCheck", "");
    QProcess again;
    start(again);
    // The dead owner's lock does not keep the new instance out: it gets through its start.
    EXPECT_TRUE(waitUntilRunning());
    EXPECT_EQ(again.state(), QProcess::Running);
    ::kill(pid_t(again.processId()), SIGTERM);
    ASSERT_TRUE(again.waitForFinished(10000));
    EXPECT_EQ(stored("ErrorCheck"), "1");
}

// A day opened by the program itself, as every morning.
class MovedClockProcessTest : public ProcessTest
{
protected:
    MovedClockProcessTest() { setting("LWrite", ""); }
    bool waitForSection(const QDate& day, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (!logged(day, "Beginn").isEmpty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }
};

TEST_F(MovedClockProcessTest, MidnightAndASuspendToTheNextMorningOpenTheNewDay)
{
    const QDate fri(2026, 12, 18), sat(2026, 12, 19), sun(2026, 12, 20);
    setTime(QDateTime(fri, QTime(23, 59, 55)));
    QProcess p;
    start(p);
    ASSERT_TRUE(waitUntilRunning());
    EXPECT_TRUE(logged(fri, "Beginn").startsWith("23:59:5"));

    // Running through midnight.
    ASSERT_TRUE(waitForSection(sat, 15000));
    EXPECT_TRUE(logged(sat, "Beginn").startsWith("00:00:0")) << logged(sat, "Beginn").toStdString();
    EXPECT_TRUE(logged(fri, "Ende").startsWith("23:59:5")); // started after 23:59:00

    // A suspend from 23:59:30 to 08:00 the next morning.
    setTime(QDateTime(sat, QTime(23, 59, 30)));
    QThread::msleep(2500);
    setTime(QDateTime(sun, QTime(8, 0, 0)));
    ASSERT_TRUE(waitForSection(sun, 15000));
    EXPECT_TRUE(logged(sun, "Beginn").startsWith("08:00:0")) << logged(sun, "Beginn").toStdString();
    EXPECT_TRUE(logged(sat, "Ende").startsWith("23:59:")) << logged(sat, "Ende").toStdString();

    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_TRUE(logged(sun, "Ende").startsWith("08:00:")) << logged(sun, "Ende").toStdString();
    EXPECT_EQ(stored("ErrorCheck"), "1");
}

// The first start's question is open on a real X server when the signal comes.
TEST_F(ProcessTest, SigtermDuringTheStartUpQuestionEndsOnceAndInOrder)
{
    const QString display = qEnvironmentVariable("KALOTRIX_TEST_DISPLAY");
    KALOTRIX_REQUIRE(!display.isEmpty() && !QStandardPaths::findExecutable("xdotool").isEmpty(),
                     "the test X server and xdotool");
    setting("FirstStart", "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    QProcess p;
    start(p);
    // The question is the program's first window.
    bool asking = false;
    QDeadlineTimer deadline(20000);
    while (!asking && !deadline.hasExpired()) {
        QProcess search;
        search.setProcessEnvironment(env);
        search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(p.processId())},
                     QIODevice::ReadOnly);
        search.waitForFinished(5000);
        asking = !search.readAllStandardOutput().trimmed().isEmpty();
        if (!asking)
            QThread::msleep(20);
    }
    ASSERT_TRUE(asking);
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(stored("ErrorCheck"), "1");  // no crash report at the next start
    EXPECT_EQ(stored("FirstStart"), "1");  // the question comes again
    EXPECT_NE(stored("FormVisible"), "false");
}

TEST_F(ProcessTest, WithoutAnXServerWaylandIsTriedNext)
{
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.insert("WAYLAND_DISPLAY", "kalotrix-test-none");
    QProcess p;
    start(p);
    // Neither X nor Wayland answers here: only the attempts can be seen.
    ASSERT_TRUE(p.waitForFinished(20000));
    const QByteArray err = p.readAllStandardError();
    EXPECT_TRUE(err.contains("plugin \"wayland\"")) << err.toStdString();

    // A platform the user chose is kept.
    env.insert("QT_QPA_PLATFORM", "kalotrix-test-none");
    QProcess chosen;
    start(chosen);
    ASSERT_TRUE(chosen.waitForFinished(20000));
    const QByteArray chosenErr = chosen.readAllStandardError();
    EXPECT_TRUE(chosenErr.contains("plugin \"kalotrix-test-none\"")) << chosenErr.toStdString();
    EXPECT_FALSE(chosenErr.contains("plugin \"xcb\"")) << chosenErr.toStdString();
}

#include "core/GermanCalendar.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"
#include "timelog/DayRecord.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

// The real program in its own process, offscreen, with private folders.
class ProcessTest : public ::testing::Test
{
protected:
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
        // Today's entry is open already, so no notice waits at start.
        const QDate today = QDate::currentDate();
        logPath = dir.file("data/" + DayRecord::fileName(today.year()));
        section = DayRecord::sectionName(today);
        IniFile::writeString(logPath, section, "Beginn", "00:00:01");
        setting("LogMode", "1");
        setting("LWrite", GermanCalendar::formatDate(today));
        setting("ABeginn", "00:00:01");
        setting("FirstStart", "0");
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

    TempDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString logPath;
    QString section;
};

TEST_F(ProcessTest, SigtermEndsInOrderAndASecondInstanceChangesNothing)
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

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stored("ErrorCheck"), "1");
    EXPECT_EQ(stored("FormVisible"), "true");
    EXPECT_FALSE(stored("MainLeft").isEmpty());
    EXPECT_FALSE(IniFile::readString(logPath, section, "Ende").isEmpty());
}

TEST_F(ProcessTest, KilledProcessLeavesTheCrashMarkAndTheLockIsTakenOver)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(waitUntilRunning());
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(stored("ErrorCheck"), "0"); // the next start reports it

    QProcess again;
    start(again);
    // The dead owner's lock does not keep the new instance out.
    EXPECT_FALSE(again.waitForFinished(1500));
    ::kill(pid_t(again.processId()), SIGTERM);
    ASSERT_TRUE(again.waitForFinished(10000));
    EXPECT_EQ(stored("ErrorCheck"), "1");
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

#include "core/DefaultSounds.h"
#include "core/GermanCalendar.h"
#include "support/ProgramFolders.h"
#include "support/Requirement.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "timelog/DayRecord.h"
#include "timelog/IniFile.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>
#include <QThread>

// The real program in its own process, offscreen, with private folders, on a
// clock of its own: libfaketime fakes the wall clock only, so the timers keep
// real time, as after a suspend. Writing a new time into the file moves it.
class ProcessTest : public ::testing::Test, protected ProgramFolders
{
protected:
    ProcessTest() : ProgramFolders("offscreen")
    {
        useFakeTime(QDateTime(today, QTime(10, 0, 0)));
        logPath = logFile(today.year());
        section = DayRecord::sectionName(today);
        openDay(today);
        setting("LogMode", "1");
        setting("FirstStart", "0");
    }
    void SetUp() override { KALOTRIX_REQUIRE(QFile::exists(FakeTimeLibrary), "libfaketime"); }
    // Moves the program's clock and gives it time to read the new one (it
    // looks at most once a second; a loaded machine may take longer).
    void moveClockTo(const QDateTime& t)
    {
        setTime(t);
        QThread::msleep(3000);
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
        return waitUntil([this] { return stored("ErrorCheck") == "0"; }, 20000);
    }

    const QDate today{2026, 12, 14};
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

// The sounds' libraries (Qt Multimedia with the sound server's client, and
// libcanberra) and the update's (Qt Network, libzip with libcrypto, libsodium)
// cost memory and start time; they are loaded at the first sound or update.
TEST_F(ProcessTest, StartLoadsNoSoundOrUpdateLibrary)
{
    QProcess p;
    start(p);
    ASSERT_TRUE(waitUntilRunning());
    QThread::msleep(1500); // the first ticks
    const QByteArray maps = TempDir::read(QStringLiteral("/proc/%1/maps").arg(p.processId()));
    ASSERT_TRUE(maps.contains("libQt6Widgets"));
    for (const char* library :
         {"libQt6Multimedia", "libpulse", "kalotrix-sound", "libcanberra", "libQt6Network", "libzip",
          "libcrypto", "libsodium", "kalotrix-update", "libXss"})
        EXPECT_FALSE(maps.contains(library)) << library;
    p.kill();
    p.waitForFinished(10000);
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
    moveClockTo(QDateTime(sat, QTime(23, 59, 30)));
    setTime(QDateTime(sun, QTime(8, 0, 0)));
    ASSERT_TRUE(waitForSection(sun, 15000));
    EXPECT_TRUE(logged(sun, "Beginn").startsWith("08:00:0")) << logged(sun, "Beginn").toStdString();
    // The last second the program saw of Saturday: an Ende from the night before
    // (00:00:…) would lose the day's time up to the suspend.
    const QString satEnd = logged(sat, "Ende");
    EXPECT_TRUE(satEnd.startsWith("23:59:3")) << satEnd.toStdString();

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
    EXPECT_EQ(stored("ErrorCheck"), "1"); // no crash report at the next start
    EXPECT_EQ(stored("FirstStart"), "1"); // the question comes again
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

// A new user's end of work, played by the real program into a PulseAudio null
// sink of its own and recorded from the sink's monitor: what a user would hear.
struct SoundCase
{
    const char* name;
    QStringList ownFormat; // sox's output options for the user's own feierabend.wav; empty: none
    bool soundTheme;       // the desktop has a sound theme with a bell
    double minPeak, maxPeak;
    int bursts; // separate sounds heard
};

void PrintTo(const SoundCase& c, std::ostream* os)
{
    *os << c.name;
}

class SoundProcessTest : public MovedClockProcessTest, public ::testing::WithParamInterface<SoundCase>
{
protected:
    static constexpr int Rate = 44100;

    SoundProcessTest()
    {
        env.insert("PULSE_SERVER", "unix:" + dir.file("runtime/pulse/native"));
        setting("FirstStart", "1");
        setting("Signal", "1");
        setting("AeStunden", "16");
        setting("AeMinuten", "30");
        // The tools run on the real clock.
        tools = env;
        for (const char* key :
             {"LD_PRELOAD", "FAKETIME_TIMESTAMP_FILE", "FAKETIME_CACHE_DURATION", "DONT_FAKE_MONOTONIC"})
            tools.remove(key);
    }
    ~SoundProcessTest() override
    {
        for (QProcess* p : {&recorder, &pulse}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    QString missingTools() const
    {
        QStringList missing;
        if (!QFile::exists(FakeTimeLibrary))
            missing << "libfaketime";
        for (const char* tool : {"pulseaudio", "parec", "sox", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                missing << tool;
        if (!QFile::exists("/usr/lib/x86_64-linux-gnu/libcanberra.so.0"))
            missing << "libcanberra0";
        if (!QFile::exists("/usr/share/sounds/freedesktop/stereo/bell.oga"))
            missing << "sound-theme-freedesktop";
        if (qEnvironmentVariable("KALOTRIX_TEST_DISPLAY").isEmpty())
            missing << "the test X server";
        return missing.join(", ");
    }
    bool run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(tools);
        p.start(program, args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool startPulse()
    {
        pulse.setProcessEnvironment(tools);
        pulse.setStandardOutputFile(QProcess::nullDevice());
        pulse.setStandardErrorFile(dir.file("pulse.log"));
        pulse.start("pulseaudio",
                    {"-n", "--daemonize=no", "--exit-idle-time=-1", "--load=module-null-sink sink_name=null",
                     "--load=module-native-protocol-unix"});
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && pulse.state() != QProcess::NotRunning) {
            if (QFileInfo(dir.file("runtime/pulse/native")).exists())
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    bool startRecording()
    {
        recorder.setProcessEnvironment(tools);
        recorder.setStandardOutputFile(dir.file("heard.raw"));
        recorder.start("parec", {"-d", "null.monitor", "--format=s16le", "--rate=" + QString::number(Rate),
                                 "--channels=1", "--latency-msec=20"});
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && recorder.state() != QProcess::NotRunning) {
            if (QFileInfo(dir.file("heard.raw")).size() > 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    // The first start's question, answered "No" by the keyboard as a user would.
    bool declineTheQuestion(const QProcess& p)
    {
        QDeadlineTimer deadline(20000);
        bool seen = false;
        while (!deadline.hasExpired()) {
            QProcess search;
            search.setProcessEnvironment(tools);
            search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(p.processId())});
            search.waitForFinished(5000);
            const QString window =
                QString::fromUtf8(search.readAllStandardOutput()).split('\n').value(0).trimmed();
            if (window.isEmpty()) {
                if (seen)
                    return true;
                QThread::msleep(50);
                continue;
            }
            seen = true;
            run("xdotool", {"windowfocus", window});
            run("xdotool", {"key", "Escape"});
            QThread::msleep(300);
            if (stored("FirstStart") == "0")
                return true;
        }
        return false;
    }

    struct Heard
    {
        double peak = 0; // of full scale, as sox's "Maximum amplitude"
        int bursts = 0;
    };
    // Sounds apart by 300 ms of silence count separately.
    static Heard listen(const QByteArray& raw)
    {
        Heard h;
        const qsizetype n = raw.size() / 2;
        const qsizetype window = Rate / 100;
        int quietWindows = 1000;
        for (qsizetype w = 0; w * window < n; ++w) {
            int loudest = 0;
            for (qsizetype i = w * window; i < std::min(n, (w + 1) * window); ++i)
                loudest =
                    std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(raw.constData() + 2 * i))));
            h.peak = std::max(h.peak, loudest / 32768.0);
            if (loudest > 32768 / 50) {
                if (quietWindows >= 30)
                    ++h.bursts;
                quietWindows = 0;
            } else {
                ++quietWindows;
            }
        }
        return h;
    }

    QProcessEnvironment tools;
    QProcess pulse;
    QProcess recorder;
};

TEST_P(SoundProcessTest, EndOfWorkIsHeard)
{
    const SoundCase& c = GetParam();
    const QString missing = missingTools();
    if (!missing.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "missing: " << missing.toStdString();
        GTEST_SKIP() << "missing: " << missing.toStdString();
    }
    const QString own = dir.file("data/feierabend.wav");
    if (!c.ownFormat.isEmpty()) {
        ASSERT_TRUE(run("sox", QStringList{"-n"} + c.ownFormat +
                                   QStringList{own, "synth", "1", "sine", "440", "vol", "0.15"}));
    }
    const QByteArray ownBytes = TempDir::read(own);
    ASSERT_TRUE(startPulse()) << TempDir::read(dir.file("pulse.log")).toStdString();

    const QDate day(2026, 12, 17);
    setTime(QDateTime(day, QTime(16, 0, 0)));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", qEnvironmentVariable("KALOTRIX_TEST_DISPLAY"));
    tools.insert("DISPLAY", qEnvironmentVariable("KALOTRIX_TEST_DISPLAY"));
    if (!c.soundTheme) {
        QDir().mkpath(dir.file("share"));
        env.insert("XDG_DATA_DIRS", dir.file("share"));
    }
    QProcess p;
    start(p);
    ASSERT_TRUE(declineTheQuestion(p));
    ASSERT_TRUE(waitUntilRunning());
    EXPECT_EQ(TempDir::read(dir.file("data/wecker.wav")), DefaultSounds::alarm());
    EXPECT_EQ(TempDir::read(own), c.ownFormat.isEmpty() ? DefaultSounds::endOfWork() : ownBytes);

    ASSERT_TRUE(startRecording());
    setTime(QDateTime(day, QTime(16, 29, 58)));
    QThread::msleep(9000); // the end of work, and four beeps a second apart after it
    recorder.terminate();
    ASSERT_TRUE(recorder.waitForFinished(5000));
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));

    const Heard heard = listen(TempDir::read(dir.file("heard.raw")));
    std::printf("%s: maximum amplitude %.4f, %d sounds\n", c.name, heard.peak, heard.bursts);
    EXPECT_GE(heard.peak, c.minPeak);
    EXPECT_LE(heard.peak, c.maxPeak);
    EXPECT_EQ(heard.bursts, c.bursts);
}

INSTANTIATE_TEST_SUITE_P(
    NewUser, SoundProcessTest,
    ::testing::Values(
        // The chime made by the program, peaking at half of full scale.
        SoundCase{"DefaultChime", {}, true, 0.4, 0.6, 1},
        // The user's own quieter tone, 16-bit, plays instead.
        SoundCase{"OwnFileWins", {"-b", "16"}, true, 0.1, 0.2, 1},
        // 32-bit integer PCM, which QSoundEffect cannot decode: the first fallback's four beeps,
        // with the theme's bell (freedesktop's peaks near 0.3) ...
        SoundCase{"UndecodableFileRingsTheBell", {"-e", "signed-integer", "-b", "32"}, true, 0.05, 0.5, 4},
        // ... or, without a sound theme, with the program's own tone at 0.6.
        SoundCase{
            "UndecodableFileBeepsWithoutATheme", {"-e", "signed-integer", "-b", "32"}, false, 0.55, 0.65, 4}),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

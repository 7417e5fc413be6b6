/*
 * Steps an injected clock through chosen seconds, calls the tick after each move and checks what
 * it did to the face, the pop-ups, the sounds and the log. Recording classes act as the display,
 * pop-up and sound services and keep the calls; the log goes to a temporary directory and is read
 * back from the year's file. One fixture holds a working day from 08:00 to 16:30, a second adds
 * the log with a notice whose wait moves the clock. Much turns on seconds: a short gap is caught
 * up, a long one is a jump. Window placement is checked apart, as a plain calculation.
 */
#include "core/ClockFace.h"
#include "core/ClockTick.h"
#include "core/DesktopPlacement.h"
#include "core/MemorySettingsStore.h"
#include "core/PopUpService.h"
#include "core/SoundService.h"
#include "core/TrayIconState.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "platform/AppPaths.h"
#include "timelog/IniFile.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"
#include "timelog/DayRecord.h"
#include "timelog/LogNotice.h"
#include "timelog/LogWriter.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct PopUpCall
{
    QString header, text;
    int seconds;
    bool replace;
};

class RecordingPopUp : public PopUpService
{
public:
    void ShowPopUp(const QString& h, const QString& t, int s, bool r) override { calls.append({h, t, s, r}); }
    QList<PopUpCall> calls;
};

class RecordingSound : public SoundService
{
public:
    bool hasAudioOutput() const override { return output; }
    // Keeps the bare file name, as the directory differs from run to run. The true means accepted,
    // not played to the end: a file that cannot be decoded is told later by playbackFailed.
    bool play(const QString& path) override
    {
        played.append(path.section('/', -1));
        return true;
    }
    void beep() override { ++beeps; }
    bool output = true;
    QStringList played;
    int beeps = 0;
};

class RecordingFace : public ClockFace
{
public:
    void showTime(int h, int m, int s, const QString& wd) override
    {
        time = QTime(h, m, s);
        weekday = wd;
    }
    void showRemaining(const WorkdayModel::Remaining& r) override { remaining = r; }
    void keepOnDesktop() override { ++placed; }
    QTime time;
    QString weekday;
    WorkdayModel::Remaining remaining;
    int placed = 0;
};

} // namespace

class ClockTickTest : public ::testing::Test
{
protected:
    ClockTickTest()
    {
        state.AbStunden = 8;
        state.AeStunden = 16;
        state.AeMinuten = 30;
        state.recomputePlannedMinutes();
        state.Meldung = 1;
        state.Signal = 1;
        // The stored day, for a tick that starts a new day as a start would.
        settings.Save("AbStunden", "8");
        settings.Save("AeStunden", "16");
        settings.Save("AeMinuten", "30");
    }
    // Ticks at each given time of the clock's day.
    void tickAt(std::initializer_list<QTime> times)
    {
        for (const QTime& t : times) {
            clock.setTime(t);
            tick.Tick();
        }
    }
    // Only the file's presence counts: the recording sound service never opens it.
    void touch(const QString& name) { TempDir::write(dir.file(name), "RIFF"); }

    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 18), QTime(16, 29, 0))}; // a Friday
    WorkdayState state;
    FakeMessages messages;
    WorkdayModel model{settings, clock, state, messages};
    LogWriter log{settings, clock, state, dir.path()};
    RecordingPopUp popUp;
    RecordingSound sound;
    RecordingFace face;
    ClockTick tick{{clock, settings, state, model, log, popUp, sound, face, dir.path()}};
};

// At 14:00:07 there are 2:29:53 left to 16:30, and the caption says 2:30: the seven seconds do not
// reduce it.
TEST_F(ClockTickTest, ShowsTimeWeekdayAndRemaining)
{
    tickAt({QTime(14, 0, 7)});
    EXPECT_EQ(face.time, QTime(14, 0, 7));
    EXPECT_EQ(face.weekday, "Fr");
    EXPECT_EQ(face.remaining.caption, "2:30 Std.");
    EXPECT_EQ(face.placed, 1);
    EXPECT_TRUE(popUp.calls.isEmpty());
}

// The signal repeats with each tick outside 08:00:00 to 16:29:59, unlike the pop-up, which belongs
// to the one second 16:30:00. 08:00:00 is already work and 16:30:00 no longer is.
TEST_F(ClockTickTest, EveryTickAfterThePlannedEndIsAnEndOfWorkEvent)
{
    struct Case
    {
        QTime at;
        bool endOfWork;
    };
    const Case cases[] = {
        {QTime(7, 59, 59), true}, // before the start the bar shows "Feierabend!" too
        {QTime(8, 0, 0), false},  {QTime(16, 29, 59), false}, {QTime(16, 30, 0), true},
        {QTime(16, 30, 1), true}, {QTime(23, 0, 0), true},
    };
    for (const Case& c : cases) {
        int events = 0;
        const QMetaObject::Connection counted =
            QObject::connect(&tick, &ClockTick::endOfWork, [&] { ++events; });
        tickAt({c.at});
        // The lambda refers to this round's counter, so it has to be gone before the counter is,
        // and before the next round adds its own.
        QObject::disconnect(counted);
        EXPECT_EQ(events, c.endOfWork ? 1 : 0) << c.at.toString().toStdString();
        EXPECT_EQ(face.remaining.endOfWork, c.endOfWork);
    }
}

// Ticks at 16:29:59, 16:30:00 and 16:30:01 give one pop-up and one sound, from the middle one. The
// wish depends on the date: a weekend on Friday the 18th, an evening on Thursday the 17th.
TEST_F(ClockTickTest, EndOfWorkGreetsTheWeekendOnTheLastWorkingDay)
{
    touch("feierabend.wav");
    tickAt({QTime(16, 29, 59), QTime(16, 30, 0), QTime(16, 30, 1)});
    ASSERT_EQ(popUp.calls.size(), 1);
    EXPECT_EQ(popUp.calls[0].header, "Sie haben Feierabend!");
    EXPECT_EQ(popUp.calls[0].text, QString::fromUtf8("Wir haben jetzt 16:30 Uhr. Sie arbeiten heute seit 08:00 Uhr. "
                                                     "Kalotrix wünscht Ihnen ein schönes Wochenende."));
    EXPECT_EQ(popUp.calls[0].seconds, 60);
    EXPECT_FALSE(popUp.calls[0].replace);
    EXPECT_EQ(sound.played, QStringList{"feierabend.wav"});
    EXPECT_EQ(face.remaining.caption, "Feierabend!");

    clock.set(QDate(2026, 12, 17), QTime(16, 30, 0)); // Thursday
    tick.Tick();
    ASSERT_EQ(popUp.calls.size(), 2);
    EXPECT_TRUE(popUp.calls[1].text.endsWith(QString::fromUtf8("einen schönen Feierabend.")));
}

TEST_F(ClockTickTest, MessageTimeSetting)
{
    // Text that is no number, an empty value and a negative one fall back to 60 seconds; 0 is
    // accepted as it stands.
    const QList<QPair<QString, int>> cases = {{"abc", 60}, {"", 60}, {"0", 0}, {"120", 120}, {"-5", 60}};
    for (const auto& c : cases) {
        settings.Save("MessageTime", c.first);
        // A new day for each value, so 16:30:00 is a second the tick has not handled yet;
        // otherwise no further pop-up would come.
        clock.set(clock.now().date().addDays(1), QTime(16, 30, 0));
        tick.Tick();
        ASSERT_FALSE(popUp.calls.isEmpty());
        EXPECT_EQ(popUp.calls.last().seconds, c.second) << c.first.toStdString();
    }
}

TEST_F(ClockTickTest, AlarmAndEndOfWorkInTheSameMinute)
{
    touch("wecker.wav");
    touch("feierabend.wav");
    state.AlarmEnabled = 1;
    state.AlarmStunden = 16;
    state.AlarmMinuten = 30;
    tickAt({QTime(16, 30, 0)});
    EXPECT_EQ(sound.played, QStringList({"wecker.wav", "feierabend.wav"}));
    ASSERT_EQ(popUp.calls.size(), 2);
    EXPECT_EQ(popUp.calls[0].header, "Wecker");
    EXPECT_EQ(popUp.calls[0].text, "Die von Ihnen eingestellte Weckzeit wurde erreicht. Wir haben jetzt 16:30 Uhr. "
                                   "Klicken Sie hier, um den Wecker zu konfigurieren.");
    // Both ask without replacing: the pop-up keeps the alarm's and drops the second.
    EXPECT_FALSE(popUp.calls[0].replace);
    EXPECT_FALSE(popUp.calls[1].replace);
}

TEST_F(ClockTickTest, MissedSecondsFireOnceButJumpsDoNotReplay)
{
    // The second 16:30:00 gets no tick of its own; 16:30:01 makes up for it, and the repeated
    // 16:30:02 adds nothing.
    tickAt({QTime(16, 29, 59), QTime(16, 30, 1), QTime(16, 30, 2), QTime(16, 30, 2)});
    EXPECT_EQ(popUp.calls.size(), 1);

    popUp.calls.clear();
    tickAt({QTime(16, 25, 0), QTime(16, 35, 0)}); // a jump over the end: nothing replayed
    EXPECT_TRUE(popUp.calls.isEmpty());
}

// The number of beeps depends on the run, not on the sound asked for: ActivateSound(1) gives four
// the first time and three the last, and the run between gives three, so the total goes 4, 7, 10.
// Each run is set going by another cause: no output, no file, and a file found undecodable after
// play() had accepted it.
TEST_F(ClockTickTest, SoundFallsBackToBeepsFourThenThree)
{
    sound.output = false;
    touch("feierabend.wav");
    tick.ActivateSound(1);
    EXPECT_TRUE(tick.isBeeping());
    for (int i = 0; i < 6 && tick.isBeeping(); ++i)
        tick.BeepTick();
    EXPECT_EQ(sound.beeps, 4);
    EXPECT_FALSE(tick.isBeeping());

    sound.output = true; // an output but no file: beeps again
    tick.ActivateSound(0);
    for (int i = 0; i < 6 && tick.isBeeping(); ++i)
        tick.BeepTick();
    EXPECT_EQ(sound.beeps, 7);
    EXPECT_TRUE(sound.played.isEmpty());

    // Accepted, but found undecodable after play() returned: beeps all the same.
    tick.ActivateSound(1);
    EXPECT_EQ(sound.played, QStringList{"feierabend.wav"});
    EXPECT_FALSE(tick.isBeeping());
    emit sound.playbackFailed();
    for (int i = 0; i < 6 && tick.isBeeping(); ++i)
        tick.BeepTick();
    EXPECT_EQ(sound.beeps, 10);
}

// Sixty ticks from 23:00:00 end at 23:00:59, and with AutoSaveTicks at 60 the last of them writes,
// so Ende is 23:00:59. The day-end write then makes it 23:59, which is 59 minutes after the start.
TEST_F(ClockTickTest, LogRunsThroughMidnightAndWritesPeriodically)
{
    settings.Save("LogMode", "1");
    state.LogMode = 1;
    state.AutoSaveTicks = 60;
    clock.set(QDate(2026, 12, 18), QTime(23, 0, 0));
    log.ActivateLogfile();
    state.ABeginn = settings.Get("ABeginn");
    const QString year = dir.file("kalotrix.2026");
    for (int i = 0; i < 60; ++i) {
        tick.Tick();
        clock.advance(1);
    }
    EXPECT_EQ(IniFile::readString(year, "Freitag, 18.12.2026", "Ende"), "23:00:59");

    tickAt({QTime(23, 58, 59), QTime(23, 59, 1)}); // the day-end write of a missed 23:59:00
    EXPECT_EQ(IniFile::readString(year, "Freitag, 18.12.2026", "Ende").left(5), "23:59");
    EXPECT_EQ(IniFile::readString(year, "Freitag, 18.12.2026", "Arbeitszeit"), "00:59");
    clock.set(QDate(2026, 12, 19), QTime(0, 0, 0));
    tick.Tick();
    EXPECT_EQ(IniFile::readString(year, "Samstag, 19.12.2026", "Beginn"), "00:00:00");
}

// Screens are given in pixels and windows in twips. With small fonts the window is held inside the
// work area and drawn to a near edge: 100 by 150 twips goes to 0, 0, and 1285 pixels on B goes to
// its left edge 1280. With large fonts the limit is the whole screen and a near edge does not
// draw: y 100 stays 100, and off B's corner the window ends at 1080, not at the work area's 1050.
TEST(DesktopPlacement, KeepsTheWindowOnItsScreen)
{
    using DesktopPlacement::keepOnDesktop;
    constexpr int t = DesktopPlacement::TwipsPerPixel;
    const int w = 1725, h = 1605;
    // Each with a panel below; B lies right of A, C below A, D left of A.
    const QRect screenA(0, 0, 1280, 1024), workA(0, 0, 1280, 1000);
    const QRect screenB(1280, 0, 1920, 1080), workB(1280, 0, 1920, 1050);
    // C begins at y 1024 and D at x -1920, so limits measured from 0, 0 instead of the screen's
    // own corner would fail here.
    const QRect screenC(0, 1024, 1280, 1024), workC(0, 1024, 1280, 1000);
    const QRect screenD(-1920, 0, 1920, 1080), workD(-1920, 0, 1920, 1050);
    struct Case
    {
        const char* what;
        QRect screen;
        QRect work;
        QPoint window; // twips
        bool smallFonts;
        QPoint expected;
    };
    // clang-format off
    const Case cases[] = {
        {"A, half off the right edge", screenA, workA, {1250 * t, 300 * t}, true, {1280 * t - w, 300 * t}},
        {"A, below the panel's top", screenA, workA, {300 * t, 950 * t}, true, {300 * t, 1000 * t - h}},
        {"A, within the margin of the top-left corner", screenA, workA, {100, 150}, true, {0, 0}},
        {"A, well inside", screenA, workA, {4000, 4000}, true, {4000, 4000}},
        {"B, well inside", screenB, workB, {2000 * t, 400 * t}, true, {2000 * t, 400 * t}},
        {"B, near its left edge", screenB, workB, {1285 * t, 400 * t}, true, {1280 * t, 400 * t}},
        {"B, half off its right edge", screenB, workB, {3150 * t, 400 * t}, true, {3200 * t - w, 400 * t}},
        {"C, near its top", screenC, workC, {300 * t, 1030 * t}, true, {300 * t, 1024 * t}},
        {"C, below its panel", screenC, workC, {300 * t, 2000 * t}, true, {300 * t, 2024 * t - h}},
        {"D, well inside", screenD, workD, {-1000 * t, 400 * t}, true, {-1000 * t, 400 * t}},
        {"D, near its left edge", screenD, workD, {-1915 * t, 400 * t}, true, {-1920 * t, 400 * t}},
        // Large fonts: only kept inside the screen.
        {"A, large fonts", screenA, workA, {1250 * t, 100}, false, {1280 * t - w, 100}},
        {"B, large, well inside", screenB, workB, {2000 * t, 400 * t}, false, {2000 * t, 400 * t}},
        {"B, large, off a corner", screenB, workB, {3150 * t, 1070 * t}, false, {3200 * t - w, 1080 * t - h}},
        {"C, large, off the bottom", screenC, workC, {300 * t, 2040 * t}, false, {300 * t, 2048 * t - h}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(keepOnDesktop(QRect(c.window, QSize(w, h)), c.work, c.screen, c.smallFonts), c.expected)
            << c.what;
}

namespace {

// The notice's wait, with a clock that moves while it waits.
class MovingNotice : public LogNotice
{
public:
    explicit MovingNotice(FakeClock& clock) : m_clock(clock) {}
    void showNotice() override { ++shown; }
    // Moves the clock first and runs the callback afterwards, so a tick inside the wait sees the
    // later time, as it would from a timer served while the program waits.
    void waitSeconds(int seconds) override
    {
        ++waits;
        m_clock.advance(seconds);
        if (tickDuringWait)
            tickDuringWait();
    }
    void showResult(bool opened) override { results.append(opened); }
    int shown = 0;
    int waits = 0;
    QList<bool> results;
    std::function<void()> tickDuringWait;

private:
    FakeClock& m_clock;
};

} // namespace

// Adds the log, its notice and the connection through which the model takes over a day the log has
// opened. WorkingTime 0830 is a length: a start at 08:00 ends at 16:30.
class ClockTickDayTest : public ClockTickTest
{
protected:
    ClockTickDayTest()
    {
        settings.Save("LogMode", "1");
        settings.Save("WorkingTime", "0830");
        state.LogMode = 1;
        log.setNotice(&notice);
        QObject::connect(&log, &LogWriter::dayOpened, &model, &WorkdayModel::adoptOpenedDay);
    }
    // Starts the day as start-up does.
    void startAt(const QDateTime& t)
    {
        clock.set(t);
        // The plan is made before the log is opened, while the clock still shows the time of the
        // start: opening a day shows the notice, whose wait moves the clock by two seconds.
        model.ActivateProgress();
        log.ActivateLogfile();
        model.LoadDayFromStore();
    }
    QString logged(const QDate& day, const char* key) const
    {
        return IniFile::readString(dir.file(QStringLiteral("kalotrix.%1").arg(day.year())),
                                   DayRecord::sectionName(day), key);
    }
    int endOfWorkPopUps() const
    {
        int n = 0;
        for (const PopUpCall& c : popUp.calls)
            n += c.header == "Sie haben Feierabend!";
        return n;
    }

    MovingNotice notice{clock};
};

// Each row starts the program, ticks, then moves the clock by the given
// milliseconds before each further tick.
TEST_F(ClockTickDayTest, EverySecondOnceAndEveryNewDayOpened)
{
    // One start and the gaps between ticks. An invalid newDay skips the log checks. 16:29:59.004
    // plus 999 ms is 16:30:00.003, so the end is met by its own tick; from 16:29:30 a gap of 60 s
    // is still caught up and 61 s is not. In the last row 23:59:30.600 runs on by 3 s to
    // 23:59:33.600, the old day's Ende, and 100 s more give 00:01:13.600, the new day's Beginn.
    struct Row
    {
        const char* name;
        QDateTime start;
        QList<qint64> stepsMs;
        int endOfWork; // end-of-work pop-ups seen
        QDate newDay;         // a day whose log section must exist afterwards
        const char* newBegin; // its Beginn
        const char* oldEnd;   // the start day's Ende afterwards
    };
    const QDate fri(2026, 12, 18), sat(2026, 12, 19);
    const QList<Row> rows = {
        {"999 ms across the end of work", QDateTime(fri, QTime(16, 29, 59, 4)), {999}, 1, {}, "", nullptr},
        {"ticks inside one second", QDateTime(fri, QTime(16, 29, 59, 950)), {40, 500, 400, 59}, 1, {}, "", nullptr},
        {"a late tick skips the second", QDateTime(fri, QTime(16, 29, 58, 900)), {1200, 1000}, 1, {}, "", nullptr},
        {"60 s late is caught up", QDateTime(fri, QTime(16, 29, 30)), {60000}, 1, {}, "", nullptr},
        {"61 s late is a jump", QDateTime(fri, QTime(16, 29, 30)), {61000}, 0, {}, "", nullptr},
        {"a jump of hours", QDateTime(fri, QTime(9, 0, 0)), {8 * 3600 * 1000}, 0, {}, "", nullptr},
        {"through midnight, 999 ms ticks", QDateTime(fri, QTime(23, 58, 58, 500)),
         {999, 999, 999, 999, 999, 999, 999, 999, 999, 999}, 0, {}, "", nullptr},
        {"suspend 23:00 to 08:00", QDateTime(fri, QTime(23, 0, 0)), {9 * 3600 * 1000}, 0, sat, "08:00:00",
         "23:00:00"},
        {"suspend 23:59:30 to 00:01:15", QDateTime(fri, QTime(23, 59, 30)), {105000}, 0, sat, "00:01:15",
         "23:59:30"},
        // The program ran a few seconds before the jump: the old day ends at the last second seen.
        {"runs to 23:00:03, suspend to 08:00", QDateTime(fri, QTime(23, 0, 0, 250)),
         {1000, 1000, 1000, 9 * 3600 * 1000}, 0, sat, "08:00:03", "23:00:03"},
        {"runs to 23:59:33, suspend past midnight", QDateTime(fri, QTime(23, 59, 30, 600)),
         {999, 1001, 1000, 100000}, 0, sat, "00:01:13", "23:59:33"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh program for each row, without the notice's wait.
        TempDir rowDir;
        MemorySettingsStore rowSettings;
        rowSettings.Save("LogMode", "1");
        rowSettings.Save("WorkingTime", "0830");
        WorkdayState st;
        st.LogMode = 1;
        st.Meldung = 1;
        WorkdayModel rowModel{rowSettings, clock, st, messages};
        LogWriter rowLog{rowSettings, clock, st, rowDir.path()};
        RecordingPopUp rowPopUp;
        RecordingFace rowFace;
        // Shares the clock, the messages and the sound with the fixture and has the rest to
        // itself, so no row sees the log or the settings of another.
        ClockTick t{{clock, rowSettings, st, rowModel, rowLog, rowPopUp, sound, rowFace, rowDir.path()}};
        clock.set(r.start);
        rowModel.ActivateProgress();
        rowLog.ActivateLogfile();
        // The end of work lies at 16:30 on the days that test it.
        st.AbStunden = 8;
        st.AbMinuten = 0;
        st.AeStunden = 16;
        st.AeMinuten = 30;
        st.recomputePlannedMinutes();
        t.Tick();
        for (qint64 ms : r.stepsMs) {
            clock.advanceMs(ms);
            t.Tick();
        }
        int popUps = 0;
        for (const PopUpCall& c : rowPopUp.calls)
            popUps += c.header == "Sie haben Feierabend!";
        EXPECT_EQ(popUps, r.endOfWork);
        const auto loggedRow = [&](const QDate& day, const char* key) {
            return IniFile::readString(AppPaths::join(rowDir.path(), DayRecord::fileName(day.year())),
                                       DayRecord::sectionName(day), key);
        };
        if (r.newDay.isValid()) {
            EXPECT_EQ(loggedRow(r.newDay, "Beginn"), r.newBegin);
            EXPECT_EQ(loggedRow(r.start.date(), "Ende"), r.oldEnd);
            // The plan is today's, as at a start: the countdown shows today's end.
            EXPECT_EQ(QTime(st.AbStunden, st.AbMinuten).toString("HH:mm"), QString(r.newBegin).left(5));
            EXPECT_FALSE(rowFace.remaining.endOfWork);
        }
    }
}

// The 61st step of 999 ms reaches 00:00:00.639 and opens Saturday; the notice's wait of two
// seconds makes its Beginn 00:00:02. Unlike after a jump over midnight, the plan from 15:00 stays.
// The two waits counted are the start's and midnight's.
TEST_F(ClockTickDayTest, RunningThroughMidnightKeepsThePlanAndOpensTheDay)
{
    startAt(QDateTime(QDate(2026, 12, 18), QTime(15, 0, 0)));
    state.ABeginn = settings.Get("ABeginn");
    clock.set(QDate(2026, 12, 18), QTime(23, 58, 59, 700));
    tick.Tick();
    for (int i = 0; i < 62; ++i) {
        clock.advanceMs(999);
        tick.Tick();
    }
    EXPECT_EQ(logged(QDate(2026, 12, 18), "Ende"), "23:59:00");
    EXPECT_EQ(logged(QDate(2026, 12, 19), "Beginn"), "00:00:02"); // after the notice's two seconds
    EXPECT_EQ(state.AbStunden, 15); // the plan is not renewed
    EXPECT_EQ(notice.waits, 2);
}

// The last tick comes at 00:00:00.599 and the wait takes it to 00:00:02. Ende keeps the caught-up
// 23:59:00 although that tick came at 23:59:59, as the entry carries the second it stands for.
TEST_F(ClockTickDayTest, NewYearsEveWritesTheNewYearsFile)
{
    startAt(QDateTime(QDate(2026, 12, 31), QTime(9, 0, 0)));
    clock.set(QDate(2026, 12, 31), QTime(23, 58, 59, 600));
    tick.Tick();
    clock.advance(60); // a late tick: 23:59:00 is caught up
    tick.Tick();
    clock.set(QDate(2027, 1, 1), QTime(0, 0, 0, 599));
    tick.Tick();
    EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2027"), "Freitag, 01.01.2027", "Beginn"), "00:00:02");
    EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2026"), "Freitag, 01.01.2027", "Beginn"), "");
    EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2026"), "Donnerstag, 31.12.2026", "Ende"), "23:59:00");
}

// The start at 23:59:58 plus the two seconds of waiting is midnight, so year, section and Beginn
// are taken after the wait and no file for 2026 appears.
TEST_F(ClockTickDayTest, TheNoticesWaitCrossingNewYearChoosesTheNewYearsFile)
{
    startAt(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2027"), "Freitag, 01.01.2027", "Beginn"), "00:00:00");
    EXPECT_FALSE(QFile::exists(dir.file("kalotrix.2026")));
    EXPECT_EQ(state.LogFileName, "kalotrix.2027");
}

TEST_F(ClockTickDayTest, ATickDuringTheNoticesWaitIsCaughtUpNotReentered)
{
    startAt(QDateTime(QDate(2026, 12, 18), QTime(9, 0, 0)));
    state.AbStunden = 23; // the end of work 00:01 comes during the wait
    state.AeStunden = 24;
    state.AeMinuten = 0;
    state.recomputePlannedMinutes();
    int reentries = 0;
    clock.set(QDate(2026, 12, 18), QTime(23, 59, 59, 500));
    tick.Tick();
    // Runs inside the tick that is opening Saturday. An inner tick that worked through the seconds
    // itself would announce the end twice, once here and once in the outer tick, which goes on to
    // 00:00:02 after the wait.
    notice.tickDuringWait = [&] {
        ++reentries;
        tick.Tick();
    };
    clock.advanceMs(600); // 00:00:00.100; the wait moves it to 00:00:02.100
    tick.Tick();
    notice.tickDuringWait = nullptr;
    EXPECT_EQ(reentries, 1);
    EXPECT_EQ(face.time, QTime(0, 0, 2)); // the time shown is the one after the wait
    ASSERT_EQ(endOfWorkPopUps(), 1);
    // The 24:00 end is announced on the next day, but the work ended on Friday.
    EXPECT_TRUE(popUp.calls.last().text.endsWith(QString::fromUtf8("ein schönes Wochenende.")));
    clock.advanceMs(1000);
    tick.Tick(); // 00:00:03: the seconds 00:00:01 and 00:00:02 were handled once
    EXPECT_EQ(endOfWorkPopUps(), 1);
}

// At 08:00 the plan ends at 16:30, and giving up the 30-minute break moves that to 16:00. The flag
// and the stored 30 minutes hold for one day and must be gone on the next, whether it begins at
// midnight or with a start, and whether or not a log is written. Then the switch on the 16th finds
// 16:30 again and gives 16:00.
TEST_F(ClockTickDayTest, YesterdaysNoBreakDoesNotMoveTodaysEnd)
{
    for (bool logOn : {true, false}) {
        SCOPED_TRACE(logOn);
        settings.Save("LogMode", logOn ? "1" : "0");
        state.LogMode = logOn;
        startAt(QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)));
        settings.Save("Pause", "30");
        messages.answers = {MessageService::Answer::Yes};
        model.ToggleNoBreak();
        ASSERT_EQ(state.NoBreak, 1);
        ASSERT_EQ(settings.Get("AeModified"), "30");

        // Midnight in a running program, and a start on the next day.
        clock.set(QDate(2026, 12, 14), QTime(23, 59, 59));
        tick.Tick();
        clock.set(QDate(2026, 12, 15), QTime(0, 0, 0));
        tick.Tick();
        EXPECT_EQ(state.NoBreak, 0);
        EXPECT_EQ(settings.Get("NoBreak"), "0");
        EXPECT_EQ(settings.Get("AeModified"), "0");

        // Puts the old values back, as a program ended on a day without a break would leave them
        // in the store.
        settings.Save("NoBreak", "1");
        settings.Save("AeModified", "30");
        startAt(QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
        state.NoBreak = settings.GetByte("NoBreak", 0); // as start-up reads it
        EXPECT_EQ(state.NoBreak, 0);
        EXPECT_EQ(settings.Get("AeModified"), "0");
        messages.answers = {MessageService::Answer::Yes};
        model.ToggleNoBreak(); // switches the break off today: earlier, never later
        EXPECT_EQ(QTime(state.AeStunden, state.AeMinuten), QTime(16, 0));
    }
}

// The log wins over the store for a day it already holds; without an entry for today the store's 1
// is dropped and the day starts at 0.
TEST_F(ClockTickDayTest, AReopenedDayKeepsTheLogsNoBreakANewDayStartsWithout)
{
    struct Case
    {
        const char* name;
        const char* logged; // today's NoBreak in the log, or none
        const char* stored; // NoBreak in a store that lost the day
        int expected;
    };
    const Case cases[] = {
        {"ReopenedWithNoBreak", "1", "0", 1},
        {"ReopenedWithBreak", "0", "1", 0},
        {"NewDay", nullptr, "1", 0},
    };
    const QDate today(2026, 12, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own file, or the day written by the one before would be reopened.
        QFile::remove(dir.file("kalotrix.2026"));
        if (c.logged)
            TempDir::write(dir.file("kalotrix.2026"),
                           QByteArray("[Dienstag, 15.12.2026]\r\nBeginn=07:40:00\r\nEnde=09:10:00\r\n"
                                      "Arbeitszeit=01:30\r\nNoBreak=") +
                               c.logged + "\r\nTimeCount=90\r\n");
        // The store's last write is yesterday's, so its NoBreak does not belong to today.
        settings.Save("LWrite", "14.12.2026");
        settings.Save("NoBreak", c.stored);
        clock.set(today, QTime(9, 30, 0));
        // Both loads come before the log is opened, so the value found there can replace the
        // stored one.
        log.LoadFromStore();
        model.LoadNoBreakFromStore();
        log.ActivateLogfile();
        EXPECT_EQ(state.NoBreak, c.expected);
        EXPECT_EQ(logged(today, "NoBreak"), QString::number(c.expected));
    }
}

TEST_F(ClockTickDayTest, ASettingsStoreThatCannotBeWrittenTurnsTheTrayRedOnce)
{
    startAt(QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)));
    tick.Tick();
    EXPECT_EQ(state.SettingsError, 0);
    settings.setFailSaves(true);
    // Three failing ticks show that the notice comes once while the error lasts; the first tick
    // after saving works again clears the flag.
    for (int i = 0; i < 3; ++i) {
        clock.advance(1);
        tick.Tick();
    }
    EXPECT_EQ(state.SettingsError, 1);
    int notices = 0;
    for (const PopUpCall& c : popUp.calls)
        notices += c.header == "Einstellungen nicht gespeichert";
    EXPECT_EQ(notices, 1);
    TrayIconState tray;
    const TrayIconState::Picture picture =
        tray.UpdateTrayIcon(state, face.remaining.trayText, clock.time(), true).picture;
    EXPECT_TRUE(picture == TrayIconState::Picture::Red1 || picture == TrayIconState::Picture::Red2);
    settings.setFailSaves(false);
    clock.advance(1);
    tick.Tick();
    EXPECT_EQ(state.SettingsError, 0);
}

// The warning has a second of its own, the end minus the minutes: 16:30 less 10 is 16:20:00.
// Meldung 0 switches off the end's pop-up and not the warning, while Signal governs the warning's
// sound.
TEST_F(ClockTickTest, WarningBeforeTheEndIsCaughtUpAfterALateTick)
{
    touch("feierabend.wav");
    state.WarningMinutes = 10;
    state.Meldung = 0;
    // The tick of 16:20:00 comes late: 16:20:01 handles the missed second.
    tickAt({QTime(16, 19, 59), QTime(16, 20, 1), QTime(16, 20, 2)});
    ASSERT_EQ(popUp.calls.size(), 1);
    EXPECT_EQ(popUp.calls[0].header, "Noch 10 Minuten bis zum Feierabend");
    EXPECT_EQ(popUp.calls[0].text, "Wir haben jetzt 16:20 Uhr. Sie haben um 16:30 Uhr Feierabend.");
    EXPECT_EQ(sound.played, QStringList{"feierabend.wav"});

    state.Signal = 0;
    state.WarningMinutes = 1;
    // Nearly nine minutes on is a jump, yet the second of the tick itself is still handled, so
    // 16:29:00 warns.
    tickAt({QTime(16, 29, 0)});
    ASSERT_EQ(popUp.calls.size(), 2);
    EXPECT_EQ(popUp.calls[1].header, "Noch 1 Minute bis zum Feierabend");
    EXPECT_EQ(sound.played.size(), 1); // no sound without Signal
}

// A warning 30 minutes before 16:30 falls on 16:00:00, ten minutes before work starts at 16:10,
// and is left out. The first three ticks cover that second and the start itself.
TEST_F(ClockTickTest, NoWarningBeforeTheStartOfWork)
{
    state.AbStunden = 16;
    state.AbMinuten = 10;
    state.recomputePlannedMinutes(); // 20 minutes of work
    state.Meldung = 0;
    state.WarningMinutes = 30; // would be 16:00, before the start
    tickAt({QTime(15, 59, 59), QTime(16, 0, 0), QTime(16, 10, 0)});
    EXPECT_TRUE(popUp.calls.isEmpty());
    state.WarningMinutes = 0;
    tickAt({QTime(16, 20, 0)});
    EXPECT_TRUE(popUp.calls.isEmpty());
}

// Meldung and Signal are both 1 from the fixture, so the silence at 16:25:00, five minutes before
// the end, and at 16:30:00 comes from DayOff. It is set when midnight opens Saturday with its
// stored time 0000; the caption still follows the old plan.
TEST_F(ClockTickTest, DayOffHasNoNoticeNoWarningAndNoSound)
{
    touch("feierabend.wav");
    settings.Save("WorkingTimeSa", "0000");
    state.WarningMinutes = 5;
    // Friday runs through midnight into a Saturday off: the old plan runs on, its notices do not.
    clock.set(QDate(2026, 12, 18), QTime(23, 59, 59));
    tick.Tick();
    clock.set(QDate(2026, 12, 19), QTime(0, 0, 0));
    tick.Tick();
    EXPECT_EQ(state.DayOff, 1);
    tickAt({QTime(16, 25, 0), QTime(16, 30, 0)});
    EXPECT_TRUE(popUp.calls.isEmpty());
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_EQ(face.remaining.caption, "Feierabend!");
}

/*
 * Plays days of locks, suspends, idle times and ticks against the absence tracker, the clock tick
 * and the log writer, and compares what ends up in the log file. A table of steps drives each day:
 * a step moves the injected wall and monotonic clocks, sets the idle time and calls the tracker or
 * the tick, or it reads a key back from the file. The tracker's signals are wired to the log, so
 * breaks reach the file without a call from the test. Two further tests use the tracker alone, for
 * suspends found by comparing clocks and for the break reminder.
 */
#include "core/AbsenceTracker.h"
#include "core/ClockFace.h"
#include "core/ClockTick.h"
#include "core/MemorySettingsStore.h"
#include "core/PopUpService.h"
#include "core/SoundService.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/SilentServices.h"
#include "support/TempDir.h"
#include "timelog/IniFile.h"
#include "timelog/LogWriter.h"

#include <gtest/gtest.h>

namespace {

class BlankFace : public ClockFace
{
public:
    void showTime(int, int, int, const QString&) override {}
    void showRemaining(const WorkdayModel::Remaining&) override {}
    void keepOnDesktop() override {}
};

const QDate Friday(2026, 12, 18);
const QDate Saturday(2026, 12, 19);
const QString FridaySection = QStringLiteral("Freitag, 18.12.2026");
const QString SaturdaySection = QStringLiteral("Samstag, 19.12.2026");

enum class Do
{
    Tick, // the clock's tick, which also writes the log
    Lock,
    Unlock,
    Request,   // logind's `Lock`: a request no state may confirm
    Resume,    // the tick after a suspend nobody announced: the monotonic clock stood still
    LateSleep, // logind's sleep signal only after the resume
    Sleep,
    Wake,
    Poll, // the minute's poll of the idle time
    Check // the key `key` of `section` holds `value`
};

// One entry of a day's script. Actions use the time and the idle fields; a Check uses the three
// strings and leaves the time null. The pointers are not owned, so what they point to must outlive
// the step.
struct Step
{
    QTime at;
    Do what;
    // The value stays in force until a later step replaces it and does not grow as the clock
    // moves, so a poll that should see more idle time has to say so. Zero is a real value and
    // means input right now.
    int idleMinutes = -1; // the idle time the desktop tells from now on; -1: unchanged
    bool nextDay = false;
    const char* section = nullptr;
    const char* key = nullptr;
    const char* value = nullptr; // nullptr: the key is missing
    int idleSeconds = -1;        // as idleMinutes, in seconds
};

Step at(int h, int m, Do what, int idle = -1, bool nextDay = false)
{
    return {QTime(h, m), what, idle, nextDay};
}
Step atIdle(int h, int m, int s, Do what, int idleSeconds, bool nextDay = false)
{
    return {QTime(h, m, s), what, -1, nextDay, nullptr, nullptr, nullptr, idleSeconds};
}
Step tickNext(int h, int m, int s = 0)
{
    return {QTime(h, m, s), Do::Tick, -1, true};
}
Step expect(const QString& section, const char* key, const char* value)
{
    // The step keeps a bare pointer. When the list grows it moves the QByteArray objects but not
    // the characters they refer to, so pointers handed out earlier stay valid.
    static QList<QByteArray> names; // keeps the section's name alive for the step
    names.append(section.toLatin1());
    return {{}, Do::Check, -1, false, names.last().constData(), key, value};
}
Step friday(const char* key, const char* value)
{
    return expect(FridaySection, key, value);
}

struct Case
{
    const char* name;
    QList<Step> steps;
};

} // namespace

// The program's wiring of the absences on the injected clock, the log in a file
// opened on Friday at 08:00.
struct AbsenceDay
{
    AbsenceDay()
    {
        settings.Save("LogMode", "1");
        settings.Save("AbStunden", "8");
        settings.Save("AeStunden", "16");
        state.LogMode = 1;
        state.AbStunden = 8;
        state.AeStunden = 16;
        state.recomputePlannedMinutes();
        state.AutoSaveTicks = 1; // every tick writes the log
        log.setAbsence(&absence);
        tick.setAbsence(&absence);
        // Both lambdas read the members when they are called, so run() changes what the tracker
        // sees just by assigning to them.
        absence.setIdleQuery([this] { return idleMs; });
        absence.setMonotonicQuery([this] { return monotonicMs; });
        absence.setSleepFromClocks(true);
        // Each tick lets the tracker compare the wall clock with the monotonic one, which is how a
        // Resume step is noticed without any sleep signal.
        QObject::connect(&tick, &ClockTick::ticked, &absence, &AbsenceTracker::checkClocks);
        QObject::connect(&absence, &AbsenceTracker::absenceEnded, &log, &LogWriter::addAbsence);
        // Writes the log as soon as the user is back, so a Check right after an Unlock at 12:38
        // already finds Ende 12:38:00 with no tick between them.
        QObject::connect(&absence, &AbsenceTracker::presenceResumed, &log, &LogWriter::WriteLogEntry);
        // Opens Friday's section at the clock's 08:00. ABeginn is copied only afterwards, because
        // nothing in this constructor saves that key itself.
        log.ActivateLogfile();
        state.ABeginn = settings.Get("ABeginn");
    }

    // Time first, then idle time, then the action: the tracker and the tick read both while they
    // run, so a step's action must find them already set.
    void run(const Step& s)
    {
        // A Check carries a null time; letting it through would move the clock to a time the
        // script never gave.
        if (s.what != Do::Check) {
            const QDateTime to(s.nextDay ? Saturday : Friday, s.at);
            // During a suspend the monotonic clock stands still.
            const bool afterSuspend = s.what == Do::Resume || s.what == Do::Wake || s.what == Do::LateSleep;
            // Must run before the clock is set, since it measures from the old time. A tick at
            // 12:00 and a Resume at 13:05 move the wall clock by 3,900,000 ms and the monotonic
            // one by 1,000 ms, which leaves 3,899,000 ms of suspend to find. A Wake or LateSleep
            // adds nothing, and other steps move both clocks equally.
            monotonicMs += s.what == Do::Resume ? 1000 : afterSuspend ? 0 : clock.now().msecsTo(to);
            clock.set(to);
        }
        if (s.idleMinutes >= 0)
            idleMs = qint64(s.idleMinutes) * 60 * 1000;
        if (s.idleSeconds >= 0)
            idleMs = qint64(s.idleSeconds) * 1000;
        switch (s.what) {
        case Do::Tick:
        case Do::Resume:
            tick.Tick();
            break;
        case Do::Request:
            absence.requestLock();
            break;
        case Do::Lock:
        case Do::Unlock:
            absence.setLocked(s.what == Do::Lock);
            break;
        case Do::Sleep:
        case Do::LateSleep:
        case Do::Wake:
            // Sleep and LateSleep make the same call; they differ in the clocks, as a LateSleep
            // arrives when the suspend is already over and the monotonic clock has stood still.
            absence.setSleeping(s.what != Do::Wake);
            break;
        case Do::Poll:
            absence.poll();
            break;
        case Do::Check: {
            const QString value = IniFile::readString(dir.file("kalotrix.2026"), s.section, s.key);
            // A missing key and an empty value read alike, so nullptr accepts both.
            if (s.value)
                EXPECT_EQ(value.toStdString(), s.value) << s.section << " " << s.key;
            else
                EXPECT_TRUE(value.isEmpty()) << s.section << " " << s.key << "=" << value.toStdString();
            break;
        }
        }
    }

    // Members are built in this order and later ones are given references to earlier ones, so the
    // clock, the settings and the state must stay above what uses them.
    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(Friday, QTime(8, 0, 0))};
    WorkdayState state;
    FakeMessages messages;
    WorkdayModel model{settings, clock, state, messages};
    LogWriter log{settings, clock, state, dir.path()};
    SilentPopUp popUp;
    SilentSound sound;
    BlankFace face;
    ClockTick tick{{clock, settings, state, model, log, popUp, sound, face, dir.path()}};
    AbsenceTracker absence{clock};
    qint64 idleMs = 0;
    qint64 monotonicMs = 0;
};

// While an absence is open the log's Ende stays at its beginning; once it is over Ende runs on
// and, if it was long enough, the period is logged and counted. Idle time of 15 minutes seen at
// 12:15 began at 12:00, so Ende holds at 12:00:00 and Arbeitszeit at 04:00; a poll at 12:40 with 1
// minute idle puts the return at 12:39, which gives a Pausenzeit of 39 minutes.
TEST(AbsenceTest, LocksSuspendAndIdleTimeBecomeBreaksAndHoldTheEnd)
{
    // The fixture sets no threshold, so the rows rest on the tracker's own 15 minutes: 12:01 to
    // 12:15 is dropped, 12:00 to 12:15 counts. Overlapping causes join into one period: a lock
    // from 12:05 to 12:25 and 20 minutes of idle time seen at 12:15 give 11:55 as the start, and
    // the input at 12:50 is the end. An absence still open when the day ends leaves Ende at its
    // start and adds no break.
    const Case cases[] = {
        {"idle 14 minutes is no break",
         {at(12, 14, Do::Poll, 14), at(12, 15, Do::Poll, 0), at(16, 0, Do::Tick), friday("Ende", "16:00:00"),
          friday("Abwesenheit", nullptr), friday("Pausenzeit", nullptr)}},
        {"idle 15 minutes began 15 minutes before it was seen",
         {at(12, 15, Do::Poll, 15), at(12, 20, Do::Tick), friday("Ende", "12:00:00"),
          friday("Arbeitszeit", "04:00"), at(12, 40, Do::Poll, 1), friday("Ende", "12:40:00"),
          at(16, 0, Do::Tick), friday("Abwesenheit", "12:00-12:39"), friday("Pausenzeit", "00:39")}},
        {"a lock from 12:01 to 12:38, and a second one",
         {at(12, 1, Do::Lock), at(12, 30, Do::Tick), friday("Ende", "12:01:00"), at(12, 38, Do::Unlock),
          friday("Ende", "12:38:00"), at(15, 10, Do::Lock), at(15, 27, Do::Unlock), at(16, 0, Do::Tick),
          friday("Abwesenheit", "12:01-12:38;15:10-15:27"), friday("Pausenzeit", "00:54"),
          friday("Ende", "16:00:00")}},
        {"a lock shorter than the threshold is no break",
         {at(12, 1, Do::Lock), at(12, 15, Do::Unlock), at(16, 0, Do::Tick), friday("Abwesenheit", nullptr)}},
        {"suspend across lunch",
         {at(12, 0, Do::Tick), at(12, 0, Do::Sleep), at(13, 5, Do::Tick), friday("Ende", "12:00:00"),
          at(13, 5, Do::Wake), friday("Ende", "13:05:00"), friday("Abwesenheit", "12:00-13:05"),
          friday("Pausenzeit", "01:05")}},
        {"locked at 17:05 and left on: the day-end write keeps the end",
         {at(17, 5, Do::Lock), at(23, 58, Do::Tick), at(23, 59, Do::Tick), friday("Ende", "17:05:00"),
          friday("Arbeitszeit", "09:05"), friday("Abwesenheit", nullptr)}},
        {"locked through midnight, unlocked the next morning: the new day begins then",
         {at(17, 5, Do::Lock), at(23, 59, Do::Tick), tickNext(0, 0),
          expect(SaturdaySection, "Beginn", nullptr), tickNext(7, 0),
          expect(SaturdaySection, "Beginn", nullptr), at(7, 30, Do::Unlock, 0, true), tickNext(7, 30),
          expect(SaturdaySection, "Beginn", "07:30:00"), friday("Ende", "17:05:00"),
          friday("Abwesenheit", nullptr), expect(SaturdaySection, "Abwesenheit", nullptr)}},
        {"asleep through midnight: the day ends where the sleep began",
         {at(22, 0, Do::Tick), at(22, 0, Do::Sleep), tickNext(6, 59),
          expect(SaturdaySection, "Beginn", nullptr), at(6, 59, Do::Wake, 0, true), tickNext(6, 59, 1),
          expect(SaturdaySection, "Beginn", "06:59:01"), friday("Ende", "22:00:00")}},
        {"a lock during idle time makes one period",
         {at(12, 15, Do::Poll, 15), at(12, 20, Do::Lock), at(12, 40, Do::Unlock, 0), at(16, 0, Do::Tick),
          friday("Abwesenheit", "12:00-12:40"), friday("Pausenzeit", "00:40")}},
        {"exactly the threshold: a lock",
         {at(12, 0, Do::Lock), at(12, 15, Do::Unlock), at(16, 0, Do::Tick),
          friday("Abwesenheit", "12:00-12:15"), friday("Pausenzeit", "00:15")}},
        {"exactly the threshold: a suspend",
         {at(12, 0, Do::Sleep), at(12, 15, Do::Wake), at(16, 0, Do::Tick),
          friday("Abwesenheit", "12:00-12:15")}},
        {"exactly the threshold: idle time seen when it ends",
         {atIdle(12, 15, 0, Do::Poll, 15 * 60), atIdle(12, 15, 30, Do::Poll, 30), at(16, 0, Do::Tick),
          friday("Abwesenheit", "12:00-12:15")}},
        {"a lock request nothing confirms ends at the first input after it",
         {at(12, 1, Do::Request, 0), at(12, 30, Do::Poll, 29), at(12, 31, Do::Tick),
          friday("Ende", "12:01:00"), at(12, 39, Do::Poll, 1), friday("Ende", "12:39:00"),
          at(16, 0, Do::Tick), friday("Ende", "16:00:00"), friday("Abwesenheit", "12:01-12:38"),
          friday("Pausenzeit", "00:37")}},
        {"the key that asked for the lock is no return",
         {at(12, 1, Do::Request, 0), atIdle(12, 1, 30, Do::Poll, 27), at(12, 30, Do::Poll, 29),
          at(12, 40, Do::Poll, 0), at(16, 0, Do::Tick), friday("Abwesenheit", "12:01-12:40")}},
        {"a lock request confirmed by the state waits for the unlock",
         {at(12, 1, Do::Request, 0), atIdle(12, 1, 2, Do::Lock, 2), at(12, 10, Do::Poll, 9),
          atIdle(12, 10, 40, Do::Poll, 0), at(12, 30, Do::Poll, 19), at(12, 38, Do::Unlock, 0),
          at(16, 0, Do::Tick), friday("Abwesenheit", "12:01-12:38")}},
        {"one touch of the mouse at the lock screen does not end the break",
         {at(12, 0, Do::Lock, 0), at(12, 10, Do::Poll, 10), atIdle(12, 11, 0, Do::Poll, 30),
          atIdle(12, 12, 0, Do::Poll, 90), atIdle(12, 13, 0, Do::Poll, 150), at(12, 30, Do::Tick),
          friday("Ende", "12:00:00"), at(12, 40, Do::Unlock, 0), at(16, 0, Do::Tick),
          friday("Abwesenheit", "12:00-12:40")}},
        {"minutes of input while the lock is still reported end it from the first input",
         {at(12, 0, Do::Lock, 0), at(12, 30, Do::Poll, 30), at(12, 38, Do::Poll, 0), at(12, 39, Do::Poll, 0),
          at(12, 40, Do::Poll, 0), at(12, 40, Do::Tick), friday("Ende", "12:00:00"), at(12, 41, Do::Poll, 0),
          at(12, 42, Do::Tick), friday("Ende", "12:42:00"), at(16, 0, Do::Tick),
          friday("Abwesenheit", "12:00-12:38"), friday("Pausenzeit", "00:38")}},
        {"input going on is input at least every 2 minutes: at exactly 2 minutes it is not",
         {at(12, 0, Do::Lock, 0), at(12, 30, Do::Poll, 30), at(12, 38, Do::Poll, 0),
          atIdle(12, 43, 0, Do::Poll, 120), at(12, 50, Do::Unlock, 0), at(16, 0, Do::Tick),
          friday("Abwesenheit", "12:00-12:50")}},
        {"input going on is input at least every 2 minutes: a second less is",
         {at(12, 0, Do::Lock, 0), at(12, 30, Do::Poll, 30), at(12, 38, Do::Poll, 0),
          atIdle(12, 43, 0, Do::Poll, 119), at(12, 50, Do::Unlock, 0), at(16, 0, Do::Tick),
          friday("Abwesenheit", "12:00-12:38")}},
        {"a lock request at night and work the next morning: the new day begins",
         {at(17, 5, Do::Request, 0),
          at(23, 59, Do::Poll, 414),
          at(23, 59, Do::Tick),
          tickNext(0, 0),
          expect(SaturdaySection, "Beginn", nullptr),
          {QTime(7, 31), Do::Poll, 0, true},
          tickNext(7, 31, 1),
          expect(SaturdaySection, "Beginn", "07:31:01"),
          friday("Ende", "17:05:00"),
          friday("Abwesenheit", nullptr)}},
        {"locked through midnight, the unlock lost: the first input of the morning begins the day",
         {at(17, 5, Do::Lock, 0),
          at(23, 59, Do::Tick),
          tickNext(0, 0),
          {QTime(7, 0), Do::Poll, 0, true},
          tickNext(7, 0, 1),
          expect(SaturdaySection, "Beginn", "07:00:01"),
          friday("Ende", "17:05:00")}},
        {"a suspend nobody announced: the wall clock ran ahead",
         {at(12, 0, Do::Tick), at(13, 5, Do::Resume), friday("Ende", "13:05:00"),
          friday("Abwesenheit", "12:00-13:05"), friday("Pausenzeit", "01:05")}},
        {"exactly the threshold: a suspend nobody announced",
         {at(12, 0, Do::Tick), at(12, 15, Do::Resume), friday("Abwesenheit", "12:00-12:15")}},
        {"a suspend announced in time is counted once",
         {at(12, 0, Do::Tick), at(12, 0, Do::Sleep), at(13, 5, Do::Wake), at(13, 5, Do::Resume),
          at(16, 0, Do::Tick), friday("Abwesenheit", "12:00-13:05")}},
        {"a suspend whose resume tick comes before logind's signal is counted once",
         {at(12, 0, Do::Tick), at(12, 0, Do::Sleep), at(13, 5, Do::Resume), at(13, 5, Do::Wake),
          at(16, 0, Do::Tick), friday("Abwesenheit", "12:00-13:05")}},
        {"a late announcement after the resume still keeps the suspend",
         {at(12, 0, Do::Tick), at(13, 5, Do::LateSleep), at(13, 5, Do::Resume), at(13, 5, Do::Wake),
          at(16, 0, Do::Tick), friday("Abwesenheit", "12:00-13:05")}},
        {"idle time that began before a lock and ended after it",
         {at(12, 5, Do::Lock), at(12, 15, Do::Poll, 20), at(12, 25, Do::Unlock), at(12, 50, Do::Poll, 0),
          at(16, 0, Do::Tick), friday("Abwesenheit", "11:55-12:50")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row gives it an empty directory and a clock back at Friday 08:00,
        // so nothing logged by one row reaches the next.
        AbsenceDay day;
        for (const Step& s : c.steps)
            day.run(s);
    }
}

// A wall clock a minute ahead of the monotonic one between two ticks is a suspend; less is a late tick.
TEST(AbsenceTrackerTest, ASuspendFromTheClocksNeedsAMinuteAhead)
{
    struct Case
    {
        qint64 wallMs;
        qint64 monotonicMs;
        bool sleepFromClocks;
        bool suspend;
    };
    const Case cases[] = {
        {61000, 1000, true, true},       // exactly 60 s ahead
        {60999, 1001, true, false},      // 59.998 s
        {3600000, 1000, true, true},     // an hour asleep
        {3600000, 1000, false, false},   // logind announces suspends: the clocks are not asked
        {3600000, 3600000, true, false}, // the clock was set: both ran
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallMs);
        FakeClock clock{QDateTime(Friday, QTime(12, 0, 0))};
        AbsenceTracker tracker(clock);
        // One minute, so that the shortest suspend in the table, 61 s of wall time, is long enough
        // to be reported.
        tracker.setThresholdMinutes(1);
        qint64 monotonic = 0;
        tracker.setMonotonicQuery([&] { return monotonic; });
        tracker.setSleepFromClocks(c.sleepFromClocks);
        QList<QPair<QDateTime, QDateTime>> ended;
        QObject::connect(&tracker, &AbsenceTracker::absenceEnded,
                         [&](const QDateTime& from, const QDateTime& to) {
                             ended.append({from, to});
                         });
        // The first call gives the tracker its starting pair, 12:00:00 and 0 ms; the second
        // measures the two advances from it, which is why a found suspend starts at 12:00:00.
        tracker.checkClocks();
        clock.advanceMs(c.wallMs);
        monotonic += c.monotonicMs;
        tracker.checkClocks();
        if (c.suspend) {
            ASSERT_EQ(ended.size(), 1);
            EXPECT_EQ(ended.at(0).first, QDateTime(Friday, QTime(12, 0, 0)));
            EXPECT_EQ(ended.at(0).second, clock.now());
        } else {
            EXPECT_TRUE(ended.isEmpty());
        }
        EXPECT_FALSE(tracker.isOpen());
    }
}

// The six hours run without a break and the nine hours are time worked. With a break from 10:00 to
// 10:15 the first notice comes at 10:15 plus six hours, 16:15, and the second at 08:00 plus nine
// hours plus the 15 minutes, 17:15. Breaks of 30 and 15 minutes reach 45, which leaves the second
// notice out. A lock of 14 minutes does not restart the six hours, still 14:00, but is not work
// either, so the nine end at 17:14.
TEST(AbsenceTrackerTest, ReminderAfterSixAndNineHours)
{
    struct Reminder
    {
        const char* name;
        QList<QPair<QTime, QTime>> breaks;
        QList<QPair<QTime, QString>> expected; // the poll's time and its notice
    };
    const QString six = AbsenceTracker::sixHoursText();
    const QString nine = AbsenceTracker::nineHoursText();
    const Reminder cases[] = {
        {"no break", {}, {{QTime(14, 0), six}, {QTime(17, 0), nine}}},
        {"15 minutes at ten: six hours after it",
         {{QTime(10, 0), QTime(10, 15)}},
         {{QTime(16, 15), six}, {QTime(17, 15), nine}}},
        {"45 minutes in all: no second notice",
         {{QTime(12, 0), QTime(12, 30)}, {QTime(15, 0), QTime(15, 15)}},
         {{QTime(21, 15), six}}},
        {"14 minutes count as no break",
         {{QTime(10, 0), QTime(10, 14)}},
         {{QTime(14, 0), six}, {QTime(17, 14), nine}}},
    };
    for (const Reminder& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock{QDateTime(Friday, QTime(8, 0))};
        AbsenceTracker tracker(clock);
        // Lower than the 14 minutes of the last row, so that row shows the reminder's own bound of
        // 15 minutes and not the tracker's threshold.
        tracker.setThresholdMinutes(5);
        tracker.setReminder(true);
        tracker.startDay(clock.now());
        QList<QPair<QTime, QString>> notices;
        QObject::connect(&tracker, &AbsenceTracker::reminderDue, [&](const QString& text) {
            notices.append({clock.time(), text});
        });
        qsizetype next = 0;
        // Polls once a minute from 08:01 to 22:59. The bound also matters to the loop itself,
        // since QTime wraps at midnight and would never grow past it.
        for (QTime t(8, 1); t < QTime(23, 0); t = t.addSecs(60)) {
            clock.setTime(t);
            // The lock changes before the poll of the same minute, so that poll already sees it.
            // The index moves on when a break ends, so breaks must be listed in order and must not
            // overlap.
            if (next < c.breaks.size() && c.breaks.at(next).first == t)
                tracker.setLocked(true);
            if (next < c.breaks.size() && c.breaks.at(next).second == t) {
                tracker.setLocked(false);
                ++next;
            }
            tracker.poll();
        }
        EXPECT_EQ(notices, c.expected);
    }
}

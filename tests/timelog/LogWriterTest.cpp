/*
 * Drives the log writer through start-ups, minute ticks, midnight, a restart and failing files, on
 * a fake clock, an in-memory settings store and a temporary folder. The fixture's start-up helper
 * opens the day, loads saved values into the shared state and writes the first entry; the tests
 * then move the clock, call the writer and read back files, settings and state. Opening a day goes
 * through a fake notice whose wait moves the clock instead of sleeping, so the logged start lies
 * two seconds after the time set.
 */
#include "core/MemorySettingsStore.h"
#include "core/WorkdayState.h"
#include "timelog/IniFile.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "timelog/LogNotice.h"
#include "timelog/LogWriter.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The notice as the tests drive it: the wait advances the clock, and may press Escape.
class FakeNotice : public LogNotice
{
public:
    explicit FakeNotice(FakeClock& clock) : m_clock(clock) {}
    void showNotice() override { ++shown; }
    void waitSeconds(int seconds) override
    {
        // Runs before the clock moves, so the callback acts while the writer is still inside its
        // wait and the day is not opened yet.
        if (duringWait)
            duringWait();
        // From 08:02:11 the two-second wait leads to the Beginn of 08:02:13 that the first test
        // expects.
        m_clock.advance(seconds);
    }
    void showResult(bool opened) override { results.append(opened); }

    int shown = 0;
    QList<bool> results;
    std::function<void()> duringWait;

private:
    FakeClock& m_clock;
};

} // namespace

class LogWriterTest : public ::testing::Test
{
protected:
    LogWriterTest() { settings.Save("LogMode", "1"); }

    // The start-up steps that concern the log.
    void start()
    {
        state.LogMode = settings.GetByte("LogMode", 0);
        writer.ActivateLogfile();
        // Opening the day stores ABeginn in the settings, so it is read after that; read earlier,
        // the state would get an empty or old begin.
        state.ABeginn = settings.Get("ABeginn", "");
        state.TimeCount = settings.GetInt16("TimeCount", 0);
        state.NoBreak = settings.GetByte("NoBreak", 0);
        writer.WriteLogEntry();
    }
    QString key(const QString& section, const QString& k)
    {
        // The path comes from the writer, so after a change of year this reads the new file. A
        // missing key gives a marker text, which sets it apart from an empty value.
        return IniFile::readString(writer.logFilePath(), section, k, "<missing>");
    }
    QByteArray fileBytes() { return TempDir::read(dir.file("kalotrix.2026")); }

    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 2, 11))};
    WorkdayState state;
    FakeNotice notice{clock};
    // Declared last, because it is handed the settings, clock, state and notice above, which have
    // to be built before it and destroyed after it.
    LogWriter writer{settings, clock, state, dir.path(), &notice};
};

TEST_F(LogWriterTest, FirstStartOpensTheDay)
{
    start();
    EXPECT_EQ(notice.shown, 1);
    EXPECT_EQ(notice.results, QList<bool>{true});
    EXPECT_EQ(state.LogFileName, "kalotrix.2026");
    EXPECT_EQ(fileBytes(), QByteArray("[Montag, 14.12.2026]\r\nBeginn=08:02:13\r\nEnde=08:02:13\r\n"
                                      "Arbeitszeit=00:00\r\nNoBreak=0\r\nTimeCount=0\r\n"));
    EXPECT_EQ(settings.Get("LWrite"), "14.12.2026");
    EXPECT_EQ(settings.Get("ABeginn"), "08:02:13");
    EXPECT_EQ(state.LogError, 0);

    // A second start the same day opens nothing new and refreshes the keys.
    clock.setTime(QTime(9, 30, 5));
    start();
    EXPECT_EQ(notice.shown, 1);
    EXPECT_EQ(key("Montag, 14.12.2026", "Beginn"), "08:02:13");
    EXPECT_EQ(key("Montag, 14.12.2026", "Ende"), "09:30:05");
    EXPECT_EQ(key("Montag, 14.12.2026", "Arbeitszeit"), "01:28");
}

TEST_F(LogWriterTest, WorkingTimeCountsClockMinutes)
{
    clock.setTime(QTime(8, 2, 57));
    start(); // Beginn 08:02:59 after the wait
    EXPECT_EQ(state.ABeginn, "08:02:59");
    // One second has passed, but the clock minute went from 02 to 03, so one minute counts.
    clock.setTime(QTime(8, 3, 0));
    writer.WriteLogEntry();
    EXPECT_EQ(key("Montag, 14.12.2026", "Arbeitszeit"), "00:01");
    // The clock set back before the start: no negative garbage.
    clock.setTime(QTime(7, 0, 0));
    writer.WriteLogEntry();
    EXPECT_EQ(key("Montag, 14.12.2026", "Arbeitszeit"), "00:00");
}

TEST_F(LogWriterTest, SwitchedOffAtThreeStopsWriting)
{
    start();
    clock.setTime(QTime(15, 0, 0));
    // Switching off writes a last entry with the current time, which is why Ende is 15:00:00
    // without a separate write.
    writer.ToggleLogFunction();
    EXPECT_EQ(settings.Get("LogMode"), "0");
    EXPECT_EQ(key("Montag, 14.12.2026", "Ende"), "15:00:00");
    clock.setTime(QTime(16, 0, 0));
    writer.WriteLogEntry();
    writer.CountMinute();
    EXPECT_EQ(key("Montag, 14.12.2026", "Ende"), "15:00:00");
    EXPECT_EQ(settings.Get("TimeCount"), "0");

    // Switched on again the same day: the day stays open, nothing new until the next write.
    writer.ToggleLogFunction();
    EXPECT_EQ(notice.shown, 1);
    EXPECT_EQ(key("Montag, 14.12.2026", "Ende"), "15:00:00");
}

TEST_F(LogWriterTest, RunThroughMidnightAndNewYear)
{
    clock.set(QDate(2026, 12, 31), QTime(22, 0, 0));
    start();
    clock.setTime(QTime(23, 59, 0));
    writer.WriteLogEntry();
    clock.set(QDate(2027, 1, 1), QTime(0, 0, 0));
    // The old day gets no further entry at midnight, so it keeps the Ende of its last write, and
    // 23:59 less 22:00 gives 01:59.
    writer.ActivateLogfile();
    const QString old = dir.file("kalotrix.2026");
    EXPECT_EQ(IniFile::readString(old, "Donnerstag, 31.12.2026", "Ende"), "23:59:00");
    EXPECT_EQ(IniFile::readString(old, "Donnerstag, 31.12.2026", "Arbeitszeit"), "01:59");
    EXPECT_EQ(state.LogFileName, "kalotrix.2027");
    EXPECT_EQ(key("Freitag, 01.01.2027", "Beginn"), "00:00:02");
    EXPECT_EQ(key("Freitag, 01.01.2027", "Arbeitszeit"), "00:00");
}

TEST_F(LogWriterTest, MinuteCounterSurvivesARestart)
{
    start();
    writer.CountMinute();
    writer.CountMinute();
    EXPECT_EQ(state.TimeCount, 2);
    WorkdayState fresh;
    fresh.LogMode = 1;
    LogWriter again(settings, clock, fresh, dir.path(), &notice);
    // The fresh state knows nothing of the two minutes counted before, so a result of 3 has to
    // build on the count stored in the settings.
    again.CountMinute();
    EXPECT_EQ(fresh.TimeCount, 3);
    EXPECT_EQ(settings.Get("TimeCount"), "3");
}

TEST_F(LogWriterTest, EscapeDuringTheWaitKeepsTheDayClosed)
{
    // Set before start(), which runs the whole opening. The entry that start() writes afterwards
    // must find the log switched off and leave the file without content.
    notice.duringWait = [this] { writer.SuppressByEscape(); };
    start();
    EXPECT_TRUE(fileBytes().isEmpty());
    EXPECT_EQ(settings.Get("LogMode"), "0");
    EXPECT_EQ(state.LogMode, 0);
    EXPECT_FALSE(settings.contains("LWrite"));
}

TEST_F(LogWriterTest, OldSingleLogIsTakenOver)
{
    clock.set(QDate(2027, 1, 4), QTime(8, 0, 0));
    // The old file holds a day of 2026, yet its content goes into the file of 2027, the year of
    // this start, and the new day is added there.
    TempDir::write(dir.file("kalotrix.log"), "[Montag, 14.12.2026]\r\nBeginn=08:00:00\r\n");
    start();
    EXPECT_FALSE(QFile::exists(dir.file("kalotrix.log")));
    const QString year = dir.file("kalotrix.2027");
    EXPECT_EQ(IniFile::readString(year, "Montag, 14.12.2026", "Beginn"), "08:00:00");
    EXPECT_EQ(IniFile::readString(year, "Montag, 04.01.2027", "Beginn"), "08:00:02");
}

TEST_F(LogWriterTest, UnwritableLogLosesNothingAndRecovers)
{
    start();
    const QByteArray before = fileBytes();
    const QString path = dir.file("kalotrix.2026");
    QFile::setPermissions(path, QFile::ReadOwner);
    clock.setTime(QTime(10, 0, 0));
    writer.WriteLogEntry();
    EXPECT_EQ(state.LogError, 1);
    EXPECT_EQ(fileBytes(), before);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The clock has stood still since the failed write, so the retry brings the same 10:00:00 and
    // the day misses nothing.
    writer.WriteLogEntry();
    EXPECT_EQ(state.LogError, 0);
    EXPECT_EQ(key("Montag, 14.12.2026", "Ende"), "10:00:00");
}

TEST_F(LogWriterTest, FileInTheWayFailsTheOpeningAndRetries)
{
    const QString blocked = dir.file("blocked");
    TempDir::write(blocked, "not a folder");
    LogWriter stuck(settings, clock, state, blocked, &notice);
    state.LogMode = 1;
    stuck.ActivateLogfile();
    EXPECT_EQ(notice.results, QList<bool>{false});
    EXPECT_EQ(state.LogError, 1);
    EXPECT_FALSE(settings.contains("LWrite")); // tried again at the next opening

    QFile::remove(blocked);
    stuck.ActivateLogfile();
    EXPECT_EQ(state.LogError, 0);
    // Both attempts wait two seconds: the failed one moved the clock from 08:02:11 to 08:02:13,
    // and the second one to 08:02:15.
    EXPECT_EQ(IniFile::readString(blocked + "/kalotrix.2026", "Montag, 14.12.2026", "Beginn"), "08:02:15");
}

/*
 * Runs the working-time check over small hand-made logs and compares the corrected text, the error
 * list and the saved file with exact expectations. A log passes from LogReader into a DayTable,
 * from there through WorkTimeCheck::run into a Result, and its CorrectedLog through fileContent or
 * save back to bytes. Several tests read the corrected text in again, so the check's output must
 * stay valid input for the reader. The saving tests work on real files in temporary folders and
 * cover locking, symbolic links and the shared folder.
 */
#include "analysis/WorkTimeCheck.h"

#include "analysis/LogReader.h"
#include "AnalysisTestSupport.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "timelog/FileLock.h"
#include "timelog/IniFile.h"
#include "timelog/SharedLogFolder.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>

using namespace analysis_test;

namespace {

// A Monday. The reader gets this date through the fake clock, and a section of this day keeps its
// four-digit year in the corrected log.
const QDate kToday(2026, 12, 14);

} // namespace

// GoogleTest builds a new fixture for each test, so clock and table start fresh and no days carry
// over.
class WorkTimeCheckTest : public ::testing::Test
{
protected:
    // Reads into the member table, not a local one, so that a test can compare that table with a
    // later reading. Both steps are expected to succeed; a test about a failing run has to call
    // reader and check itself. A faulty section does not count as a failed load here.
    WorkTimeCheck::Result check(const QByteArray& log)
    {
        const LoadResult loaded = LogReader(clock).read(log, "kalotrix.2026", false, table);
        EXPECT_TRUE(loaded.loaded()) << loaded.message.toStdString();
        WorkTimeCheck::Result r;
        const Outcome o = WorkTimeCheck::run(table, r);
        EXPECT_TRUE(o.isDone()) << o.message.toStdString();
        return r;
    }

    FakeClock clock{QDateTime(kToday, QTime(9, 0))};
    DayTable table;
};

TEST_F(WorkTimeCheckTest, CorrectTimesGiveNoError)
{
    // The seconds are dropped before subtracting: 16:45 - 08:02 = 08:43 matches the log, while
    // 16:45:03 - 08:02:13 would be only 08:42:50.
    const WorkTimeCheck::Result r =
        check(day(QDate(2026, 12, 11), "08:02:13", "16:45:03", "08:43", "0", "521"));
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(r.errorText, "");
    // Two-digit years and times without seconds, as in the table.
    EXPECT_EQ(r.CorrectedLog, "[Freitag, 11.12.26]\r\nBeginn=08:02\r\nEnde=16:45\r\nArbeitszeit=08:43\r\n"
                              "NoBreak=0\r\nTimeCount=521");
    // The corrected text ends without a line break; fileContent adds the closing one.
    EXPECT_EQ(WorkTimeCheck::fileContent(r.CorrectedLog), r.CorrectedLog + "\r\n");
}

TEST_F(WorkTimeCheckTest, DifferingDaysAreListedAndCorrected)
{
    // Only the middle day differs: 16:45 - 08:02 = 08:43 against the logged 08:40. The others
    // agree, 08:30 and 01:05. A TimeCount of 7 beside 08:30 hours is no error, and it is copied
    // unchanged.
    const WorkTimeCheck::Result r =
        check(day(QDate(2026, 12, 10), "07:00:00", "15:30:00", "08:30", "1", "7") +
              day(QDate(2026, 12, 11), "08:02:13", "16:45:03", "08:40", "1", "521") +
              day(kToday, "07:55:10", "09:00:00", "01:05", "0", "65"));
    EXPECT_EQ(r.errorCount, 1);
    EXPECT_EQ(r.errorText, "Fr,11.12.26   08:02-16:45 Uhr   08:40 Std.[08:43]");
    EXPECT_EQ(r.CorrectedLog, "[Donnerstag, 10.12.26]\r\nBeginn=07:00\r\nEnde=15:30\r\nArbeitszeit=08:30\r\n"
                              "NoBreak=1\r\nTimeCount=7\r\n\r\n"
                              "[Freitag, 11.12.26]\r\nBeginn=08:02\r\nEnde=16:45\r\nArbeitszeit=08:43\r\n"
                              "NoBreak=1\r\nTimeCount=521\r\n\r\n"
                              "[Montag, 14.12.2026]\r\nBeginn=07:55\r\nEnde=09:00\r\nArbeitszeit=01:05\r\n"
                              "NoBreak=0\r\nTimeCount=65");
}

TEST_F(WorkTimeCheckTest, EndBeforeBeginIsShownAndLeftAlone)
{
    // A negative span has no corrected value, so the note in brackets takes the place of the time.
    // The day still counts as an error.
    const WorkTimeCheck::Result r = check(day(QDate(2026, 12, 11), "16:45:00", "08:02:00", "08:43"));
    EXPECT_EQ(r.errorCount, 1);
    EXPECT_EQ(r.errorText, "Fr,11.12.26   16:45-08:02 Uhr   08:43 Std.[Ende vor Beginn]");
    EXPECT_TRUE(r.CorrectedLog.contains("Arbeitszeit=08:43\r\n"));
}

// The first day after a byte-order mark is checked and repaired like any other,
// and the repaired log keeps the mark.
TEST_F(WorkTimeCheckTest, ByteOrderMarkHidesNoDay)
{
    // The mark is a literal of its own, put directly before the first section header, where a
    // reader that did not skip it would miss the header.
    const WorkTimeCheck::Result r =
        check("\xEF\xBB\xBF" + day(QDate(2026, 12, 10), "08:00:00", "16:00:00", "07:40") +
              day(QDate(2026, 12, 11), "08:00:00", "16:00:00", "08:00"));
    EXPECT_EQ(r.errorText, "Do,10.12.26   08:00-16:00 Uhr   07:40 Std.[08:00]");
    EXPECT_TRUE(r.CorrectedLog.startsWith("\xEF\xBB\xBF[Donnerstag, 10.12.26]\r\nBeginn=08:00\r\n"));
    DayTable again;
    ASSERT_TRUE(
        LogReader(clock).read(WorkTimeCheck::fileContent(r.CorrectedLog), "x", false, again).loaded());
    EXPECT_EQ(again.count(), 2);
}

TEST_F(WorkTimeCheckTest, FaultySectionsStayWhereTheyWere)
{
    // No Ende, so the section never becomes a day of the table. It must come out as it went in,
    // with its seconds and four-digit year, while its neighbours are rewritten in the short form.
    const QByteArray faulty = "[Mittwoch, 09.12.2026]\r\nBeginn=08:10:00\r\n";
    const WorkTimeCheck::Result r =
        check("; Notizen\r\n" + day(QDate(2026, 12, 8), "08:00:00", "16:00:00", "08:00") + faulty +
              "\r\n\r\n" + day(QDate(2026, 12, 10), "08:00:00", "16:00:00", "08:00"));
    // Sections end up one blank line apart, however many there were: the two extra line breaks
    // after the faulty section shrink to one. The leading comment line keeps its place.
    EXPECT_EQ(r.CorrectedLog, "; Notizen\r\n\r\n"
                              "[Dienstag, 08.12.26]\r\nBeginn=08:00\r\nEnde=16:00\r\nArbeitszeit=08:00\r\n"
                              "NoBreak=0\r\nTimeCount=500\r\n\r\n"
                              "[Mittwoch, 09.12.2026]\r\nBeginn=08:10:00\r\n\r\n"
                              "[Donnerstag, 10.12.26]\r\nBeginn=08:00\r\nEnde=16:00\r\nArbeitszeit=08:00\r\n"
                              "NoBreak=0\r\nTimeCount=500");
    // Read back, the repaired log gives the same table and still names the faulty day.
    DayTable again;
    const LoadResult reread =
        LogReader(clock).read(WorkTimeCheck::fileContent(r.CorrectedLog), "x", false, again);
    EXPECT_EQ(reread.faultyList, "09.12.2026\r\n");
    // Asserted, not just expected, because the loop indexes both tables by the same count.
    ASSERT_EQ(again.count(), table.count());
    for (int i = 0; i < table.count(); ++i)
        EXPECT_EQ(again.day(i), table.day(i));
}

TEST_F(WorkTimeCheckTest, BeginThatIsNoTimeOfDayFails)
{
    // The logged 01:00 agrees with 26:00 - 25:00, so a plain subtraction would find nothing wrong;
    // the failure has to come from the hour itself.
    LogReader(clock).read(day(QDate(2026, 12, 11), "25:00:00", "26:00:00", "01:00"), "x", false, table);
    WorkTimeCheck::Result r;
    // A value the run would not produce by itself, to show that a failed run leaves the caller's
    // result untouched.
    r.errorCount = 7;
    const Outcome o = WorkTimeCheck::run(table, r);
    EXPECT_EQ(o.message, "Der Beginn '25:00' vom Fr, 11.12.26 ist keine gültige Uhrzeit.");
    EXPECT_EQ(r.errorCount, 7);
}

TEST_F(WorkTimeCheckTest, SaveWritesTheFileOrNothing)
{
    TempDir dir;
    const QString path = dir.file("kalotrix.2026");
    ASSERT_TRUE(WorkTimeCheck::save(path, "[Freitag, 11.12.26]\r\nBeginn=08:02").isDone());
    EXPECT_EQ(TempDir::read(path), "[Freitag, 11.12.26]\r\nBeginn=08:02\r\n");

    // With the file read-only the save has to fail, and the second read shows that the old content
    // is still whole.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    const Outcome o = WorkTimeCheck::save(path, "neu");
    EXPECT_EQ(o.message, "Die Datei '" + path + "' konnte nicht gespeichert werden.");
    EXPECT_EQ(TempDir::read(path), "[Freitag, 11.12.26]\r\nBeginn=08:02\r\n");
}

// The repair takes the kernel lock the log writer takes: it waits while the
// writer holds it, and the lock file the writer leaves is neither an obstacle
// nor removed.
TEST_F(WorkTimeCheckTest, SaveSharesTheLogWritersLock)
{
    TempDir dir;
    const QString path = dir.file("kalotrix.2026");
    ASSERT_TRUE(IniFile::writeString(path, "Montag, 14.12.2026", "Beginn", "08:00:00"));
    ASSERT_TRUE(QFileInfo::exists(path + ".lock"));
    ASSERT_TRUE(WorkTimeCheck::save(path, "[A]").isDone());
    EXPECT_EQ(TempDir::read(path), "[A]\r\n");
    EXPECT_TRUE(QFileInfo::exists(path + ".lock"));

    using Clock = std::chrono::steady_clock;
    // A lock object separate from the one save uses, so the two compete although they live in one
    // process.
    FileLock writer(path + ".lock");
    ASSERT_TRUE(writer.tryLock(0));
    std::atomic<Clock::rep> releasedAt{0};
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Noted before the unlock: afterwards, save could finish first and savedAt would seem too
        // early even though it had waited.
        releasedAt = Clock::now().time_since_epoch().count();
        writer.unlock();
    });
    const Outcome saved = WorkTimeCheck::save(path, "[B]");
    // Taken before the join. After it, the time would lie behind the release even if save had not
    // waited.
    const Clock::rep savedAt = Clock::now().time_since_epoch().count();
    holder.join();
    EXPECT_TRUE(saved.isDone()) << saved.message.toStdString();
    EXPECT_GE(savedAt, releasedAt.load());
    EXPECT_EQ(TempDir::read(path), "[B]\r\n");
    EXPECT_TRUE(QFileInfo::exists(path + ".lock"));
}

// A log that is a symbolic link stays one; the repair goes to its target.
TEST_F(WorkTimeCheckTest, SaveWritesThroughASymbolicLink)
{
    TempDir dir;
    const QString target = dir.file("kalotrix.2026");
    const QString link = dir.file("link.2026");
    ASSERT_TRUE(TempDir::write(target, "[alt]\r\n"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(WorkTimeCheck::save(link, "[neu]").isDone());
    // A save that put a new file in place of the path would turn the link into a plain file and
    // leave the target at its old content.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TempDir::read(target), "[neu]\r\n");
}

// Saved into a shared log folder, the repair leaves nothing but the file there:
// it takes the writer's lock in the data folder and keeps the backup beside it.
TEST_F(WorkTimeCheckTest, SaveIntoTheSharedFolderKeepsLockAndBackupAtHome)
{
    TempDir data;
    TempDir shared;
    const SharedLogFolder folder(shared.path(), "laptop", data.path());
    const QString path = folder.ownFile(2026);
    ASSERT_TRUE(TempDir::write(path, "[alt]\r\n"));
    // Nobody releases this lock while save runs on the same thread, so save must give up with a
    // message instead of waiting for good.
    FileLock writer(folder.lockFile(2026));
    ASSERT_TRUE(writer.tryLock(0));
    const Outcome locked = WorkTimeCheck::save(path, "[neu]", folder);
    EXPECT_FALSE(locked.isDone());
    EXPECT_TRUE(locked.message.contains("gesperrt")) << locked.message.toStdString();
    writer.unlock();

    ASSERT_TRUE(WorkTimeCheck::save(path, "[neu]", folder).isDone());
    EXPECT_EQ(TempDir::read(path), "[neu]\r\n");
    // The backup holds what the file contained before the successful save.
    EXPECT_EQ(TempDir::read(folder.backupFile(2026)), "[alt]\r\n");
    // Hidden files are listed too, so a lock or temporary file with a leading dot would also show
    // up.
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kalotrix-laptop.2026"});
}

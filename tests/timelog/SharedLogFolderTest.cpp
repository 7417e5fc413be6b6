/*
 * Covers the shared folder's naming rules and the writer that works in it. The plain tests check
 * how file names map to a computer and a year, how host names become part of a file name, which
 * files make up a year's sources and how the local log is copied over. The fixture tests run a
 * writer from 19:00 and check that it leaves other computers' files alone while taking the day's
 * start from them. One of them kills a writing process again and again to show that the log stays
 * whole.
 */
#include "timelog/SharedLogFolder.h"

#include "core/MemorySettingsStore.h"
#include "core/WorkdayState.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "timelog/IniDocument.h"
#include "timelog/IniFile.h"
#include "timelog/LogWriter.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QSysInfo>
#include <sys/wait.h>
#include <unistd.h>

TEST(SharedLogFolderTest, NamesOfTheFolderFiles)
{
    struct Case
    {
        const char* name;
        const char* computer; // empty: not a log of 2026
        bool copy;
    };
    // The computer name may hold hyphens, so my-pc2 stays whole, and what is cut off is a sync
    // service's copy mark. Case matters, as the last row shows, and an empty name or a further
    // ending after the year rules a file out.
    const QList<Case> cases = {
        {"kalotrix-office.2026", "office", false},
        {"kalotrix-Büro-PC.2026", "Büro-PC", false},
        {"kalotrix-Büro-PC (conflicted copy 2026-12-14).2026", "Büro-PC", true},
        {"kalotrix-my-pc2.2026", "my-pc2", false},
        {"kalotrix-pc (conflicted copy 2026-12-14).2026", "pc", true},          // Dropbox, Nextcloud
        {"kalotrix-pc (Max's conflicted copy 2026-12-14).2026", "pc", true},    // Dropbox
        {"kalotrix-pc.sync-conflict-20261214-101010-ABCDEFG.2026", "pc", true}, // Syncthing
        {"kalotrix-pc_conflict-20261214-101010.2026", "pc", true},              // ownCloud
        {"kalotrix-office.2027", "", false},
        {"kalotrix.2026", "", false},
        {"kalotrix-.2026", "", false},
        {".~kalotrix-office.2026.tmp", "", false},
        {"kalotrix-office.2026.tmp", "", false},
        {"kalotrix-office.2026.bak", "", false},
        {"Kalotrix-office.2026", "", false},
    };
    for (const Case& c : cases) {
        SharedLogFolder::Source s;
        const bool found = SharedLogFolder::classify(c.name, 2026, &s);
        EXPECT_EQ(found, *c.computer != 0) << c.name;
        if (found) {
            EXPECT_EQ(s.computer, c.computer) << c.name;
            EXPECT_EQ(s.conflictCopy, c.copy) << c.name;
        }
    }
}

TEST(SharedLogFolderTest, ComputerNameFromTheHostName)
{
    // A run of blanks, dots, slashes and the like becomes one hyphen, then hyphens at both ends
    // go; if nothing is left the name is pc. A hyphen in the host name is kept beside the new one:
    // in $(rm -rf ~) the blank and the real hyphen give rm--rf.
    const QList<QPair<QString, QString>> cases = {{"office", "office"},
                                                  {"Max-PC", "Max-PC"},
                                                  {"laptop.local", "laptop-local"},
                                                  {"Max's Laptop", "Max-s-Laptop"},
                                                  {"büro_2", "büro-2"},
                                                  {"..", "pc"},
                                                  {"", "pc"},
                                                  {"a  b", "a-b"},
                                                  {"Büro PC", "Büro-PC"},
                                                  {"Straße", "Straße"},
                                                  {"a/b", "a-b"},
                                                  {"ab", "ab"},
                                                  {"../x", "x"},
                                                  {"$(rm -rf ~)", "rm--rf"}};
    for (const auto& [host, name] : cases)
        EXPECT_EQ(SharedLogFolder::computerNameOf(host), name) << host.toStdString();
    MemorySettingsStore settings;
    settings.Save("ComputerName", "desk top");
    // A stored name goes through the same rule, so a blank typed into the setting does not reach
    // the file name.
    EXPECT_EQ(SharedLogFolder::computerName(settings), "desk-top");
}

TEST(SharedLogFolderTest, SourcesOfAYear)
{
    TempDir data;
    TempDir shared;
    for (const char* name :
         {"kalotrix-office.2026", "kalotrix-laptop.2026", "kalotrix-laptop.2027",
          "kalotrix-office (conflicted copy 2026-12-14).2026", ".~kalotrix-office.2026.tmp", "notes.txt"})
        TempDir::write(shared.file(name), "[x]\r\n");
    TempDir::write(data.file("kalotrix.2026"), "[x]\r\n");
    const SharedLogFolder folder(shared.path(), "office", data.path());

    QStringList found;
    // Each entry reads file:computer, with a star for a conflict copy. The local log comes first
    // and counts as office, the computer name this folder was built with.
    for (const SharedLogFolder::Source& s : folder.sources(2026))
        found << QDir(s.path).dirName() + u':' + s.computer + (s.conflictCopy ? "*" : "");
    EXPECT_EQ(found, QStringList({"kalotrix.2026:office", "kalotrix-laptop.2026:laptop",
                                  "kalotrix-office (conflicted copy 2026-12-14).2026:office*",
                                  "kalotrix-office.2026:office"}));
    EXPECT_EQ(folder.sources(2027).size(), 1);
    EXPECT_TRUE(folder.sources(2025).isEmpty());

    EXPECT_EQ(folder.yearOf(shared.file("kalotrix-office.2026")), 2026);
    EXPECT_EQ(folder.yearOf(shared.file("kalotrix-new.2027")), 2027); // not there yet
    EXPECT_EQ(folder.yearOf(data.file("kalotrix.2026")), 2026);
    // The same file name gets 2026 in the shared folder and 0 here: in the local folder it is the
    // name without a computer that counts.
    EXPECT_EQ(folder.yearOf(data.file("kalotrix-office.2026")), 0);
    EXPECT_EQ(folder.yearOf(shared.file("notes.txt")), 0);
    // A file elsewhere stands alone; the folder's own brings the whole year.
    EXPECT_EQ(folder.expand(data.file("kalotrix-office.2026")).size(), 1);
    EXPECT_EQ(folder.expand(shared.file("kalotrix-laptop.2026")).size(), 4);
    EXPECT_EQ(SharedLogFolder().expand(shared.file("kalotrix-laptop.2026")).size(), 1);
}

TEST(SharedLogFolderTest, CopiesTheLocalLogOnceAndKeepsIt)
{
    TempDir data;
    TempDir shared;
    const SharedLogFolder folder(shared.path(), "office", data.path());
    EXPECT_EQ(folder.copyLocalLog(2026), SharedLogFolder::Copy::NoLocalLog);
    TempDir::write(data.file("kalotrix.2026"), "[Montag, 14.12.2026]\r\nBeginn=08:00:00\r\n");
    EXPECT_EQ(folder.copyLocalLog(2026), SharedLogFolder::Copy::Copied);
    EXPECT_EQ(TempDir::read(shared.file("kalotrix-office.2026")), TempDir::read(data.file("kalotrix.2026")));
    EXPECT_TRUE(QFile::exists(data.file("kalotrix.2026")));
    // Changing the local log after the copy shows that a later call leaves the shared file as it
    // is, so entries written there since are not overwritten.
    TempDir::write(data.file("kalotrix.2026"), "changed");
    EXPECT_EQ(folder.copyLocalLog(2026), SharedLogFolder::Copy::AlreadyThere);
    EXPECT_NE(TempDir::read(shared.file("kalotrix-office.2026")), "changed");
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kalotrix-office.2026"});
}

// One computer named laptop, whose day begins at 19:00 so that another computer can have worked
// earlier on the same date. Settings, clock and state are declared before the writer because it
// refers to them.
class SharedLogWriterTest : public ::testing::Test
{
protected:
    SharedLogWriterTest()
    {
        settings.Save("LogMode", "1");
        settings.Save("LogFolder", shared.path());
        settings.Save("ComputerName", "laptop");
    }
    void start()
    {
        state.LogMode = 1;
        writer.ActivateLogfile();
        state.TimeCount = 0;
        state.NoBreak = 0;
        writer.WriteLogEntry();
    }
    QString own(const char* key) const
    {
        return IniFile::readString(shared.file("kalotrix-laptop.2026"), "Montag, 14.12.2026", key,
                                   "<missing>");
    }

    TempDir data;
    TempDir shared;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(19, 0, 0))};
    WorkdayState state;
    LogWriter writer{settings, clock, state, data.path()};
};

TEST_F(SharedLogWriterTest, WritesOnlyItsOwnFileAndStartsTheDayWithTheFirstComputer)
{
    const QByteArray office = "[Montag, 14.12.2026]\r\nBeginn=08:01:00\r\nEnde=12:00:00\r\n";
    TempDir::write(shared.file("kalotrix-office.2026"), office);
    // Asked before our writer has opened its day, so the answer can come from the office file
    // alone.
    EXPECT_EQ(writer.loggedBegin(QDate(2026, 12, 14)), QTime(8, 1));
    start();
    EXPECT_EQ(writer.logFilePath(), shared.file("kalotrix-laptop.2026"));
    // The countdown runs from the office's start, the own file keeps its own span.
    EXPECT_EQ(state.ABeginn, "08:01:00");
    EXPECT_EQ(settings.Get("ABeginn"), "08:01:00");
    clock.setTime(QTime(20, 30, 0));
    writer.WriteLogEntry();
    EXPECT_EQ(own("Beginn"), "19:00:00");
    EXPECT_EQ(own("Ende"), "20:30:00");
    // 20:30 less 19:00 is 01:30; the office hours from 08:01 to 12:00 stay out of this file and
    // are left to the merge.
    EXPECT_EQ(own("Arbeitszeit"), "01:30");
    EXPECT_EQ(TempDir::read(shared.file("kalotrix-office.2026")), office);
    // Lock and backup stay at home; the synced folder holds the logs only.
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"kalotrix-laptop.2026", "kalotrix-office.2026"}));
    EXPECT_TRUE(QFile::exists(data.file("kalotrix-laptop.2026.lock")));
    EXPECT_TRUE(QFile::exists(data.file("kalotrix-laptop.2026.bak")));
    EXPECT_FALSE(QFile::exists(data.file("kalotrix.2026")));
}

TEST_F(SharedLogWriterTest, SwitchingTheFolderOnCarriesTodayOver)
{
    settings.Save("LogFolder", "");
    start();
    EXPECT_EQ(writer.logFilePath(), data.file("kalotrix.2026"));
    settings.Save("LogFolder", shared.path());
    clock.setTime(QTime(19, 45, 0));
    writer.WriteLogEntry();
    EXPECT_EQ(own("Beginn"), "19:00:00");
    EXPECT_EQ(own("Ende"), "19:45:00");
    // The local file keeps what it had at the switch: the day was copied, not moved, and later
    // writes go to the shared file.
    EXPECT_EQ(IniFile::readString(data.file("kalotrix.2026"), "Montag, 14.12.2026", "Ende"), "19:00:00");
}

TEST_F(SharedLogWriterTest, TheComputersNameIsChosenOnce)
{
    settings.Save("ComputerName", "");
    start();
    // With no stored name the host name is used, put through computerNameOf, and then saved, so
    // that later runs find the same name and go on in the same file.
    const QString name = SharedLogFolder::computerNameOf(QSysInfo::machineHostName());
    EXPECT_EQ(settings.Get("ComputerName"), name);
    EXPECT_EQ(writer.logFilePath(), shared.file("kalotrix-" + name + ".2026"));
}

// A writer killed in the middle of its writes leaves its file whole, old or new,
// and at most its hidden temporary file, which the next write takes up again.
TEST_F(SharedLogWriterTest, KilledWriterLeavesNoFileForTheSyncService)
{
    start();
    const QString path = shared.file("kalotrix-laptop.2026");
    for (int round = 0; round < 40; ++round) {
        // The child works on its own copy of clock and writer but on the same files, so the
        // parent's clock stays at 19:00.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int m = 1;; ++m) {
                // The remainder keeps the clock between 19:00 and 22:19; without it the loop could
                // pass midnight and write into another day.
                clock.setTime(QTime(19, 0, 0).addSecs(60 * (m % 200)));
                writer.WriteLogEntry();
            }
            _exit(0);
        }
        // The delay grows from 1000 to 12700 microseconds over the 40 rounds, so the kill falls at
        // different points of the child's work.
        usleep(1000 + 300 * round);
        // SIGKILL can't be caught, so no destructor or handler tidies up in the child.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before its files are read, and it leaves no zombie
        // process behind.
        waitpid(child, &status, 0);
        const std::optional<IniDocument> doc = IniFile::load(path);
        ASSERT_TRUE(doc.has_value());
        ASSERT_EQ(doc->value("Montag, 14.12.2026", "Beginn"), "19:00:00");
        // The five keys are Beginn, Ende, Arbeitszeit, NoBreak and TimeCount; fewer would mean a
        // file cut short.
        ASSERT_EQ(doc->keys("Montag, 14.12.2026").size(), 5);
        for (const QString& name : QDir(shared.path()).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(name == "kalotrix-laptop.2026" || name == ".~kalotrix-laptop.2026.tmp")
                << name.toStdString();
        SharedLogFolder::Source s;
        EXPECT_FALSE(SharedLogFolder::classify(".~kalotrix-laptop.2026.tmp", 2026, &s));
    }
    // Whatever temporary file the last kill left must be gone after one ordinary write.
    writer.WriteLogEntry();
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kalotrix-laptop.2026"});
}

// A folder the dialog may store: a file can be made, replaced and removed there.
TEST(SharedLogFolderTest, WritableFolders)
{
    TempDir dir;
    EXPECT_TRUE(SharedLogFolder::writable(dir.path()));
    // Whatever the check creates to try the folder must be gone again, or the sync service would
    // pick it up.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // /proc takes no new files, not even from root, so this holds whichever user runs the tests.
    EXPECT_FALSE(SharedLogFolder::writable("/proc"));
    EXPECT_FALSE(SharedLogFolder::writable(dir.file("fehlt")));
}

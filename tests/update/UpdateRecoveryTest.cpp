/*
 * Checks what a program start does about an update that an earlier run left behind. UpdateRecovery
 * gets the install, library and data folders, resume does the work, and takeNotice then returns
 * the one text for the user, empty when there is nothing to tell. The fixture lays out the
 * leftovers on disk, and startOnce plays a complete start, so calling it twice shows whether a
 * notice is repeated. Tests that look between the steps use UpdateRecovery themselves.
 */
#include "update/UpdateRecovery.h"

#include "support/TempDir.h"
#include "update/FileHash.h"
#include "update/UpdateManifest.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateWorkFolder.h"
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {

// An installed program and what an update left in the data folder, for the
// start's work in this process.
class UpdateRecoveryTest : public ::testing::Test
{
protected:
    UpdateRecoveryTest()
    {
        QDir().mkpath(install);
        QDir().mkpath(data);
        TempDir::write(install + "/kalotrix", oldProgram);
    }
    // A work folder with the new program and its list; `pid` marks it.
    QString leaveWork(qint64 pid = 999999999)
    {
        const QString work = UpdateWorkFolder::create(data);
        TempDir::write(work + "/kalotrix", newProgram);
        UpdateManifest m;
        m.entries.append({"kalotrix", FileHash::sha256(newProgram), false, 0755});
        m.save(work);
        // The default pid lies far above the highest one Linux hands out (4194304), so it always
        // stands for an updater that is no longer running.
        UpdateWorkFolder::markInUse(work, pid);
        return work;
    }
    QString startOnce()
    {
        // A new object each time, like a new process: what one start passes on to the next has to
        // come from the folders.
        UpdateRecovery start(install, lib, data);
        start.resume();
        return start.takeNotice();
    }

    // Stays first, because the paths below are derived from it when they are initialised.
    TempDir dir;
    QString install = dir.file("bin");
    QString lib = dir.file("lib/kalotrix");
    QString data = dir.file("data");
    QByteArray oldProgram = UpdateTestSupport::programWithVersion("Kalotrix", 1, 5, 3);
    QByteArray newProgram = UpdateTestSupport::programWithVersion("Kalotrix", 1, 5, 4);
};

} // namespace

TEST_F(UpdateRecoveryTest, OneNoticeHoweverMuchWasLeft)
{
    // The leftovers are made by functions, so that each case touches the data folder only in its
    // own turn and not while the table is built.
    const struct
    {
        const char* what;
        std::function<void()> leave;
        QString notice;
    } cases[] = {
        {"a failed outcome and the folder it kept",
         [&] {
             leaveWork();
             // The folder alone would be told as an interrupted update; with a saved outcome, only
             // the outcome is told.
             UpdateOutcome{"1.5.4", false, "Kalotrix wurde nicht beendet."}.save(data);
         },
         "Das Update auf Version 1.5.4 ist fehlgeschlagen: Kalotrix wurde nicht beendet."},
        {"a success whose folder stayed",
         [&] {
             leaveWork();
             // After a success there is nothing to tell, but the folder still has to go.
             UpdateOutcome{"1.5.4", true, {}}.save(data);
         },
         {}},
        {"two dead updaters' folders",
         [&] {
             leaveWork();
             leaveWork();
         },
         "Das Update auf Version 1.5.4 wurde unterbrochen und nicht installiert."},
        {"a folder without a program", [&] { UpdateWorkFolder::create(data); },
         "Das Update wurde unterbrochen und nicht installiert."},
        {"nothing", [] {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        EXPECT_EQ(startOnce(), c.notice);
        // The next case depends on this too, since all of them share one data folder.
        EXPECT_TRUE(UpdateWorkFolder::leftovers(data).isEmpty());
        EXPECT_EQ(startOnce(), "") << "told once";
    }
}

TEST_F(UpdateRecoveryTest, AFolderALiveUpdaterUsesIsLeftAloneAndNotTold)
{
    // This test's own pid is certain to belong to a live process.
    const QString work = leaveWork(::getpid());
    EXPECT_EQ(startOnce(), "");
    EXPECT_TRUE(QFileInfo::exists(work + "/kalotrix"));
}

TEST_F(UpdateRecoveryTest, AJournalThatCannotBeEndedIsToldAtEveryStart)
{
    leaveWork();
    const QString journal = install + "/.kalotrix-update.journal";
    // A usable entry holds the new hash, the old hash and the path, as the next test writes it.
    // Here "x" and "y" stand in place of the hashes, and the journal must count as unreadable.
    TempDir::write(journal, "kalotrix-update-journal 1\nstate forward\nentry x y /etc/passwd\n");
    const QString notice =
        QStringLiteral("Das Update auf Version 1.5.4 wurde unterbrochen und konnte nicht "
                       "beendet werden: Das Journal \"%1\" ist unlesbar; es bleibt liegen.")
            .arg(journal);
    UpdateRecovery start(install, lib, data);
    start.resume();
    EXPECT_FALSE(start.finishedInstall());
    EXPECT_EQ(start.takeNotice(), notice);
    // The set may be mixed: that is no news to keep quiet about.
    EXPECT_TRUE(QFileInfo::exists(journal));
    // The journal still lies there, so the notice returns, this time without the version.
    EXPECT_EQ(startOnce(),
              QStringLiteral("Das Update wurde unterbrochen und konnte nicht beendet werden: Das Journal "
                             "\"%1\" ist unlesbar; es bleibt liegen.")
                  .arg(journal));
    EXPECT_EQ(TempDir::read(install + "/kalotrix"), oldProgram);
}

// After a start finished the install, the new program's start tells it, or,
// when the new program did not start, this one does, asking for a restart.
TEST_F(UpdateRecoveryTest, AFinishedInstallIsToldByTheProgramThatRuns)
{
    for (const bool newProgramStarts : {true, false}) {
        SCOPED_TRACE(newProgramStarts ? "the new program starts" : "the new program does not start");
        // The round before has put the new program here, so the old one must be restored for the
        // journal's old hash to fit again.
        TempDir::write(install + "/kalotrix", oldProgram);
        leaveWork();
        // The state just before the exchange: the new file waits beside the old one, and the
        // journal says to go forward. resume has to complete it.
        TempDir::write(install + "/kalotrix.new", newProgram);
        TempDir::write(install + "/.kalotrix-update.journal",
                       "kalotrix-update-journal 1\nstate forward\nentry " + FileHash::sha256(newProgram) +
                           ' ' + FileHash::sha256(oldProgram) + ' ' +
                           QFile::encodeName(install + "/kalotrix") + '\n');
        UpdateRecovery start(install, lib, data);
        start.resume();
        ASSERT_TRUE(start.finishedInstall());
        EXPECT_EQ(TempDir::read(install + "/kalotrix"), newProgram);
        ASSERT_TRUE(start.handOver());
        if (newProgramStarts) {
            // A second UpdateRecovery plays the new program's start and receives the notice that
            // was handed over.
            EXPECT_EQ(startOnce(), "Das Update auf Version 1.5.4 wurde abgeschlossen.");
        } else {
            // Withdraws the handed-over notice so that this process can tell it; the last check of
            // the loop shows that no later start repeats it.
            start.takeBack();
            EXPECT_EQ(start.takeNotice(),
                      "Das Update auf Version 1.5.4 wurde abgeschlossen. Bitte starten Sie "
                      "Kalotrix neu, damit die neue Version läuft.");
        }
        EXPECT_TRUE(UpdateWorkFolder::leftovers(data).isEmpty());
        EXPECT_EQ(startOnce(), "") << "told once";
    }
}

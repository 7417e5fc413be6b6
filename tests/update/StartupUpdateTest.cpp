/*
 * Drives StartupUpdate through three situations at program start: an install cut off near its end,
 * nothing left over, and a configured local update folder. The fixture builds an install and a
 * data folder under a temporary directory and passes in lambdas that record launches and lock
 * handling instead of performing them. A test sets the fixture's flags, calls resume() or
 * runLocalUpdate(), then compares the return value, the recorded calls and the emitted signals.
 * What a later start would say is read through an UpdateRecovery over the same folders.
 */
#include "update/StartupUpdate.h"

#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"
#include "update/FileHash.h"
#include "update/ModuleUpdateBackend.h"
#include "update/UpdateManifest.h"
#include "update/UpdateRecovery.h"
#include "update/UpdateSwitches.h"
#include "update/UpdateWorkFolder.h"
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

// A start that finds an install cut off after its files took their places:
// the running program is the old one.
class StartupUpdateTest : public ::testing::Test
{
protected:
    StartupUpdateTest()
    {
        QDir().mkpath(install);
        QDir().mkpath(data);
        TempDir::write(install + "/kalotrix", oldProgram);
    }
    // The journal entry lists the new hash, the old hash and the target path. The installed file
    // is not written here: it has to hold oldProgram already, or the second hash would not
    // describe it.
    void leaveFinishedInstall()
    {
        const QString work = UpdateWorkFolder::create(data);
        TempDir::write(work + "/kalotrix", newProgram);
        UpdateManifest m;
        m.entries.append({"kalotrix", FileHash::sha256(newProgram), false, 0755});
        m.save(work);
        UpdateWorkFolder::markInUse(work, 999999999);
        TempDir::write(install + "/kalotrix.new", newProgram);
        TempDir::write(install + "/.kalotrix-update.journal",
                       "kalotrix-update-journal 1\nstate forward\nentry " + FileHash::sha256(newProgram) +
                           ' ' + FileHash::sha256(oldProgram) + ' ' +
                           QFile::encodeName(install + "/kalotrix") + '\n');
    }
    // The lambdas read programStarts and lockFree when they are called, so the flags count as they
    // stand during resume(), not as they stood when the object was built.
    StartupUpdate::Services services()
    {
        return {clock,
                settings,
                messages,
                data,
                install,
                {},
                backend,
                [this](const QString& program) {
                    started.append(program);
                    return programStarts;
                },
                [this] { ++released; },
                [this] {
                    // Attempts are counted even when they fail: with lockFree false the table
                    // still expects taken to be 1.
                    ++taken;
                    return lockFree;
                }};
    }

    // Must stay declared before install and data: members are initialised in declaration order,
    // and both call dir.file().
    TempDir dir;
    QString install = dir.file("bin");
    QString data = dir.file("data");
    QByteArray oldProgram = UpdateTestSupport::programWithVersion("Kalotrix", 1, 5, 3);
    QByteArray newProgram = UpdateTestSupport::programWithVersion("Kalotrix", 1, 5, 4);
    FakeClock clock;
    MemorySettingsStore settings;
    FakeMessages messages;
    ModuleUpdateBackend backend;
    bool programStarts = true;
    bool lockFree = true;
    QStringList started;
    int released = 0;
    int taken = 0;
};

} // namespace

TEST_F(StartupUpdateTest, AFinishedInstallHandsOverOrRunsOn)
{
    const QString finished = QStringLiteral("Das Update auf Version 1.5.4 wurde abgeschlossen.");
    const QString restart = finished + " Bitte starten Sie Kalotrix neu, damit die neue Version läuft.";
    struct Row
    {
        const char* name;
        bool programStarts;
        bool lockFree;
        // The expected result of resume(): true means this process has to end, false that it runs
        // on and tells the outcome itself.
        bool ends;
        int taken;
        QString toldHere; // by this start's notice
        QString toldNext; // by the next start
    };
    // The outcome is told exactly once per row, here or by the next start. In the second row the
    // launch fails and the lock is taken back, so resume() returns false and the restart text
    // appears here. In the third the lock is gone, so this start ends silently and the next one
    // reports.
    const Row rows[] = {
        {"the new program starts", true, true, true, 0, "", finished},
        {"it does not start: this one runs on", false, true, false, 1, restart, ""},
        {"it does not start, another took the lock", false, false, true, 1, "", finished},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one set of folders, so the old program and the leftovers are laid down
        // anew each time.
        TempDir::write(install + "/kalotrix", oldProgram);
        leaveFinishedInstall();
        programStarts = row.programStarts;
        lockFree = row.lockFree;
        started.clear();
        released = taken = 0;
        QStringList notices;
        StartupUpdate start(services());
        QObject::connect(&start, &StartupUpdate::notice, [&](const QString& title, const QString& text) {
            EXPECT_EQ(title, "Kalotrix-Update");
            notices.append(text);
        });
        EXPECT_EQ(start.resume(), row.ends);
        EXPECT_EQ(started, QStringList{QDir(install).filePath("kalotrix")});
        EXPECT_EQ(released, 1) << "the new program needs the lock";
        EXPECT_EQ(taken, row.taken);
        if (!row.ends)
            start.tellOutcome();
        EXPECT_EQ(notices, row.toldHere.isEmpty() ? QStringList{} : QStringList{row.toldHere});
        // Stands in for the next start, working on whatever this one left in the same folders.
        UpdateRecovery next(install, dir.file("lib/kalotrix"), data);
        next.resume();
        EXPECT_EQ(next.takeNotice(), row.toldNext);
    }
}

TEST_F(StartupUpdateTest, NothingLeftNeitherRestartsNorTells)
{
    StartupUpdate start(services());
    QStringList notices;
    QObject::connect(&start, &StartupUpdate::notice,
                     [&](const QString&, const QString& text) { notices << text; });
    EXPECT_FALSE(start.resume());
    start.tellOutcome();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(released, 0);
    EXPECT_TRUE(notices.isEmpty());
}

// The callback's answer matters only once a folder is set: the first row requests an exit, yet the
// start runs on and no signal is emitted. In the last row the existing folder is still reported
// before the run ends.
TEST_F(StartupUpdateTest, TheLocalFolderIsCheckedOnlyWhenOneIsSet)
{
    struct Row
    {
        const char* name;
        QString folder;
        bool exitRequested;
        bool runsOn;
        QList<bool> checked;
    };
    QDir().mkpath(dir.file("updates"));
    const Row rows[] = {
        {"no folder set", "", true, true, {}},
        {"a missing folder", dir.file("gone"), false, true, {false}},
        {"a folder", dir.file("updates"), false, true, {true}},
        {"ended while asking", dir.file("updates"), true, false, {true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings.Save("UpdatePath", row.folder);
        UpdateSwitches switches(settings, messages);
        StartupUpdate start(services());
        QList<bool> checked;
        QObject::connect(&start, &StartupUpdate::localFolderChecked, [&](bool exists) { checked << exists; });
        EXPECT_EQ(start.runLocalUpdate(switches, [&] { return row.exitRequested; }), row.runsOn);
        EXPECT_EQ(checked, row.checked);
    }
}

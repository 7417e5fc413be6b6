/*
 * Runs the updater inside the test process against a small installation in a temporary directory
 * and checks the files, the exit code, the log and the stored outcome. The fixture writes the old
 * files and holds the new ones in `release`; prepare() puts these and a manifest into a work
 * folder, and run() lets an Updater install from there. Program starts are recorded in `started`
 * instead of happening, and UpdateOutcome::take() reads what the updater left in the data folder.
 * A last test, without the fixture, covers which work folders are cleared away as leftovers.
 */
#include "update/Updater.h"

#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "update/FileHash.h"
#include "update/UpdateManifest.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateWorkFolder.h"
#include "UpdateTestSupport.h"

#include <future>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using UpdateTestSupport::ReleaseFile;

// An installation (bin/ and lib/kalotrix/) and a prepared work folder, for
// the updater's work in this process: its lock, its program start and its
// outcome are the test's.
class UpdaterTest : public ::testing::Test
{
protected:
    UpdaterTest()
    {
        QDir().mkpath(bin);
        QDir().mkpath(lib);
        // The old content is "old " plus the file name, so installedIsOld() can rebuild it from
        // the name alone.
        for (const char* name : {"kalotrix", "kalotrix-updater", "kalotrix-log"})
            TempDir::write(bin + '/' + name, QByteArray("old ") + name);
        for (const char* name : {"kalotrix-update.so", "kalotrix-sound.so", "kalotrix-svg.so"})
            TempDir::write(lib + '/' + name, QByteArray("old ") + name);
        // A trailing true marks a library: it belongs in `lib`, an entry without it in `bin`. The
        // outcomes checked below name the same version, 1.5.9, as the two programs built here.
        release = {{"kalotrix", UpdateTestSupport::programWithVersion("Kalotrix", 1, 5, 9)},
                   {"kalotrix-updater", UpdateTestSupport::programWithVersion("KalotrixUpdater", 1, 5, 9)},
                   {"kalotrix-log", "new kalotrix-log"},
                   // A module of another interface: nothing of the running program loads it.
                   {"kalotrix-update.so", TempDir::read(KALOTRIX_OTHER_MODULE), true},
                   {"kalotrix-sound.so", "new sound module", true},
                   {"kalotrix-svg.so", "new svg module", true}};
    }

    // A null `list` stands for the matching manifest of `release`. The test is isNull(), not
    // isEmpty(), so an empty but non-null list would be written as it is.
    QString prepare(const QByteArray& list = {})
    {
        const QString work = UpdateWorkFolder::create(data);
        for (const ReleaseFile& f : release)
            TempDir::write(work + '/' + f.name, f.content);
        TempDir::write(work + "/kalotrix-update.manifest",
                       list.isNull() ? UpdateTestSupport::manifestOf(release) : list);
        return work;
    }
    int run(const QString& work, std::function<void(Updater::Options&)> change = {})
    {
        Updater::Options o;
        o.ownFolder = bin;
        o.argument = work;
        o.logPath = data + "/kalotrix-updater.log";
        o.lockPath = lockPath;
        o.dataDir = data;
        // Much shorter than the 600 ms for which a later test holds the lock, so that test can
        // tell this wait from the wait for a living process.
        o.wait = std::chrono::milliseconds(200);
        // Reports success without launching anything. Entries pile up over several runs, so a test
        // that runs the updater twice must clear `started` in between.
        o.startProgram = [this](const QString& program) {
            started << program;
            return true;
        };
        // Applied last, so a test can override any of the options set above.
        if (change)
            change(o);
        return Updater(clock, o).run();
    }
    bool installedIsNew() const
    {
        for (const ReleaseFile& f : release)
            if (TempDir::read((f.library ? lib : bin) + '/' + f.name) != f.content)
                return false;
        return true;
    }
    // Also counts the files in `lib`: the three old modules must be the only ones, so a new file
    // or a visible backup left behind there fails the check.
    bool installedIsOld() const
    {
        for (const ReleaseFile& f : release)
            if (TempDir::read((f.library ? lib : bin) + '/' + f.name) != "old " + f.name)
                return false;
        return QDir(lib).entryList(QDir::Files).size() == 3;
    }
    QString log() const { return QString::fromUtf8(TempDir::read(data + "/kalotrix-updater.log")); }

    // Must stay the first member: the paths below are initialised from it, in the order of
    // declaration.
    TempDir dir;
    QString bin = dir.file("install/bin");
    QString lib = dir.file("install/lib/kalotrix");
    QString data = dir.file("data");
    QString lockPath = dir.file("kalotrix.lock");
    FakeClock clock;
    QList<ReleaseFile> release;
    QStringList started;
};

} // namespace

TEST_F(UpdaterTest, TheWholeSetIsInstalledAndTheNewProgramStarts)
{
    const QString work = prepare();
    ASSERT_EQ(run(work), 0) << log().toStdString();
    EXPECT_TRUE(installedIsNew());
    EXPECT_TRUE(QFileInfo(bin + "/kalotrix").isExecutable());
    EXPECT_EQ(started, QStringList{bin + "/kalotrix"});
    EXPECT_FALSE(QFileInfo::exists(work));
    const auto outcome = UpdateOutcome::take(data);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(outcome->version, "1.5.9");
    EXPECT_EQ(outcome->notice(), "");
}

// Every failure keeps the old set, restarts the old program and leaves its
// reason for the program's next start.
TEST_F(UpdaterTest, FailuresKeepTheOldSetRestartTheProgramAndLeaveTheirReason)
{
    // A list that sends the program to the library folder, in the first list
    // format, as an older program's work folder would hold it.
    QByteArray v1 = "kalotrix-update-manifest 1\n";
    // The libraries and the main program get "system", the other two programs "file", so just the
    // main program is misplaced. The hashes are those of the real contents, so a mismatch cannot
    // be what gets the list refused.
    for (const ReleaseFile& f : release)
        v1 += (f.library || f.name == "kalotrix" ? "system " : "file ") + FileHash::sha256(f.content) + ' ' +
              f.name + '\n';

    const struct
    {
        const char* what;
        QByteArray list;
        std::function<void(Updater::Options&)> change;
        QString reason;
    } cases[] = {
        {"a list that sends the program to the library folder",
         v1,
         {},
         "Im Ordner \"%1\" fehlt eine gültige Dateiliste."},
        {"a file changed after the renames",
         {},
         [&](Updater::Options& o) {
             // Runs once the new files are in place and spoils one of them. The whole set must
             // then go back, not just the spoiled file, as installedIsOld() checks below.
             o.afterRename = [&] { TempDir::write(lib + "/kalotrix-svg.so", "changed"); };
         },
         "Die Datei \"" + lib + "/kalotrix-svg.so\" ist nach dem Update nicht die erwartete."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one fixture; the first has to leave the old set intact for the second
        // to start from it.
        started.clear();
        const QString work = prepare(c.list);
        EXPECT_EQ(run(work, c.change), 1);
        EXPECT_TRUE(installedIsOld());
        // This is where the first case's list would have put the main program.
        EXPECT_FALSE(QFileInfo::exists(lib + "/kalotrix"));
        EXPECT_EQ(started, QStringList{bin + "/kalotrix"});
        EXPECT_FALSE(log().contains("Das Update wurde installiert.")) << log().toStdString();
        const auto outcome = UpdateOutcome::take(data);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->ok);
        // The folder's name is known only after prepare(), so it is filled in here. QString::arg()
        // warns about a text without a place marker, hence the check.
        const QString reason = c.reason.contains("%1") ? c.reason.arg(work) : c.reason;
        EXPECT_EQ(outcome->notice(), "Das Update auf Version 1.5.9 ist fehlgeschlagen: " + reason);
        EXPECT_FALSE(UpdateOutcome::take(data)) << "told once";
        UpdateWorkFolder::remove(work);
    }
}

TEST_F(UpdaterTest, AnEndingProgramIsWaitedForAsLongAsItLives)
{
    // The program (here: this process) holds its lock longer than the wait
    // for a lock without a live holder; it ends after 600 ms.
    QLockFile program(lockPath);
    // With 0 the lock does not go stale through its age, however long the test holds it.
    program.setStaleLockTime(0);
    ASSERT_TRUE(program.tryLock(0));
    const QString work = prepare();
    // Runs in a second thread, because this one must release the lock while the updater is
    // waiting.
    auto updater = std::async(std::launch::async, [&] { return run(work); });
    // Three times the 200 ms set in run(): an updater that applied that wait to a living holder
    // would already have given up.
    QThread::msleep(600);
    program.unlock();
    EXPECT_EQ(updater.get(), 0) << log().toStdString();
    EXPECT_TRUE(installedIsNew());
    EXPECT_TRUE(log().contains(QStringLiteral("Warte auf das Ende von Kalotrix (Prozess %1).")
                                   .arg(QCoreApplication::applicationPid())));

    // One that never ends is given up on at last; it is started again all the same.
    ASSERT_TRUE(program.tryLock(0));
    // Drops the start recorded by the successful run above.
    started.clear();
    const QString second = prepare();
    // The lock stays held throughout, so this call returns only because `maxWait` runs out, and no
    // second thread is needed.
    EXPECT_EQ(run(second, [](Updater::Options& o) { o.maxWait = std::chrono::milliseconds(300); }), 1);
    EXPECT_EQ(started, QStringList{bin + "/kalotrix"});
    // The first run's success was not taken, so this also shows that the later outcome is the one
    // reported.
    const auto outcome = UpdateOutcome::take(data);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->notice(),
              "Das Update auf Version 1.5.9 ist fehlgeschlagen: Kalotrix wurde nicht beendet.");
}

TEST(UpdateWorkFolderTest, LeftoversGoButNotAFolderAnUpdaterStillUses)
{
    TempDir dir;
    const QString dead = UpdateWorkFolder::create(dir.path());
    const QString unmarked = UpdateWorkFolder::create(dir.path());
    const QString used = UpdateWorkFolder::create(dir.path());
    QDir().mkpath(dir.file("$tempdata"));
    // A process that has ended: a child that exited at once.
    const pid_t child = ::fork();
    // _exit() skips the exit handlers and buffered output the child inherited from the test. The
    // waitpid() after it reaps the child; until then its process number would still exist as a
    // zombie.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(UpdateWorkFolder::markInUse(dead, child));
    ASSERT_TRUE(UpdateWorkFolder::markInUse(used, ::getpid()));
    // Two go: the one marked by the ended child and the one without a mark. The folder marked by
    // this living process stays, as does "$tempdata", which UpdateWorkFolder::create() did not
    // make.
    EXPECT_EQ(UpdateWorkFolder::removeLeftovers(dir.path()), 2);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(unmarked));
    EXPECT_TRUE(QFileInfo::exists(used));
    EXPECT_TRUE(QFileInfo::exists(dir.file("$tempdata")));
}

/*
 * Runs the real updater on a four-file installation in a scratch folder and checks that the
 * installed files end as one complete set, old or new, wherever SIGKILL lands. The constructor
 * prepares both sets in memory, and reset() must come before each run because it rebuilds the
 * installation, the work folder and its manifest from them. The tests then compare installed(),
 * read from disk, with hashes() of a set. After a kill, one test recovers by running the updater
 * again, the other through UpdateRecovery inside the test process.
 */
#include "support/TempDir.h"
#include "update/FileHash.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateManifest.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateRecovery.h"
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <signal.h>
#include <sys/stat.h>

namespace {

using Set = QMap<QString, QByteArray>; // path below the install root -> SHA-256

// An installation (bin/ and lib/kalotrix/) that the real updater replaces from
// a work folder, killed with SIGKILL at random moments.
class UpdaterKillTest : public ::testing::Test
{
protected:
    UpdaterKillTest()
    {
        // Stripped, as installed, and small to copy 400 times.
        const QString stripped = scratch.filePath("kalotrix-updater");
        if (!UpdateTestSupport::stripInto(QStringLiteral(KALOTRIX_UPDATER_BIN), stripped))
            QFile::copy(QStringLiteral(KALOTRIX_UPDATER_BIN), stripped);
        const QByteArray program = TempDir::read(stripped);
        // Fills 64 KiB with the seed and changes every 61st byte to the low byte of index times
        // seed: for 'a' (97), byte 61 becomes 5917 mod 256 = 29. Each seed gives other content, so
        // no two of these files share a hash.
        const auto noise = [](char seed) {
            QByteArray b(64 * 1024, seed);
            for (int i = 0; i < b.size(); i += 61)
                b[i] = char(i * seed);
            return b;
        };
        // Both sets have the same four paths and differ in the content of each, so a half-replaced
        // installation equals neither.
        oldFiles = {{"bin/kalotrix", "#!/bin/sh\n# old\nexit 0\n"},
                    {"bin/kalotrix-updater", program},
                    {"bin/kalotrix-log", noise('a')},
                    {"lib/kalotrix/libhelper.so", noise('b')}};
        // A new updater: the same program with other bytes behind it.
        newFiles = {{"bin/kalotrix", UpdateTestSupport::programWithVersion("Kalotrix", 9, 8, 7,
                                                                           "#!/bin/sh\n# new\nexit 0\n")},
                    {"bin/kalotrix-updater", program + noise('c')},
                    {"bin/kalotrix-log", noise('d')},
                    {"lib/kalotrix/libhelper.so", noise('e')}};
        // The XDG rules want the runtime folder to be accessible to its owner alone, hence mode
        // 0700.
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("KALOTRIX_HOME", scratch.filePath("data"));
    }

    static Set hashes(const QMap<QString, QByteArray>& files)
    {
        Set s;
        for (auto it = files.begin(); it != files.end(); ++it)
            s.insert(it.key(), FileHash::sha256(it.value()));
        return s;
    }
    Set installed() const
    {
        Set s;
        // Hidden and System entries count as well, so a leftover file below the root makes the set
        // differ from both expected ones.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            s.insert(QDir(root).relativeFilePath(path), FileHash::sha256OfFile(path));
        }
        return s;
    }
    void reset()
    {
        QDir(root).removeRecursively();
        QDir(work).removeRecursively();
        // The outcome file lies outside the work folder, so it needs its own removal; one left
        // from an earlier round would be read as the result of this one.
        QFile::remove(data + '/' + UpdateOutcome::FileName);
        UpdateManifest manifest;
        for (auto it = oldFiles.begin(); it != oldFiles.end(); ++it) {
            const QString path = root + '/' + it.key();
            QDir().mkpath(QFileInfo(path).path());
            TempDir::write(path, it.value());
            // Qt keeps permissions as hex digits for owner, user, group and other: 0x7755 is
            // rwxr-xr-x. The updater is started from this copy and needs the execute bit.
            QFile::setPermissions(path, QFileDevice::Permissions(0x7755));
        }
        QDir().mkpath(work);
        for (auto it = newFiles.begin(); it != newFiles.end(); ++it) {
            // The work folder is flat: lib/kalotrix/libhelper.so lies there as libhelper.so, and
            // the manifest's last field tells that it belongs under lib/. File names must
            // therefore be unique across bin/ and lib/.
            const QString name = QFileInfo(it.key()).fileName();
            TempDir::write(work + '/' + name, it.value());
            manifest.entries.append({name, FileHash::sha256(it.value()), it.key().startsWith("lib/")});
        }
        manifest.save(work);
    }
    QProcess* startUpdater()
    {
        // The caller owns the process. It runs the installed copy, so the updater has to replace
        // its own running program file.
        auto* p = new QProcess;
        p->setProcessEnvironment(env);
        p->setProgram(root + "/bin/kalotrix-updater");
        p->setArguments({work});
        p->start();
        // Only a started process has an id that the tests can send the signal to.
        p->waitForStarted();
        return p;
    }
    int runUpdater()
    {
        std::unique_ptr<QProcess> p(startUpdater());
        p->waitForFinished(30000);
        return p->exitCode();
    }

    // In memory where there is /dev/shm: the test is about the order of the
    // steps, and a busy disk's fsync would make 400 runs take minutes.
    static QString scratchBase()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable() ? QStringLiteral("/dev/shm/kalotrix-kill-XXXXXX")
                                               : QDir::tempPath() + QStringLiteral("/kalotrix-kill-XXXXXX");
    }
    // Must stay the first member: the paths below are initialised from it, and it is destroyed
    // after them.
    QTemporaryDir scratch{scratchBase()};
    QString root = scratch.filePath("install");
    QString data = scratch.filePath("data");
    QString work = scratch.filePath("data/$temp4711");
    QString runtime = scratch.filePath("run");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QMap<QString, QByteArray> oldFiles;
    QMap<QString, QByteArray> newFiles;
};

} // namespace

TEST_F(UpdaterKillTest, AnInstallRunsToTheEnd)
{
    reset();
    EXPECT_EQ(runUpdater(), 0);
    // Equality covers paths as well as content, so this also proves that no journal or temporary
    // file stayed below the root.
    EXPECT_EQ(installed(), hashes(newFiles));
    EXPECT_FALSE(QFileInfo::exists(work)) << "the work folder is removed";
    EXPECT_TRUE(QFileInfo(root + "/bin/kalotrix").isExecutable());
}

TEST_F(UpdaterKillTest, KilledAtRandomTheSetIsOldOrNewAfterTheNextRun)
{
    // How long one whole run takes here, to kill anywhere inside it.
    reset();
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(runUpdater(), 0);
    // Microseconds, at least 1000, so that the random bound below is never zero.
    const qint64 full = qMax<qint64>(t.nsecsElapsed() / 1000, 1000);

    const Set before = hashes(oldFiles);
    const Set after = hashes(newFiles);
    int journals = 0;
    int olds = 0;
    int news = 0;
    for (int i = 0; i < 200; ++i) {
        reset();
        std::unique_ptr<QProcess> p(startUpdater());
        // The range goes a tenth beyond the measured run: with 20000 us the sleep is 0 to 21999
        // us, so some kills come at the very end or after it.
        QThread::usleep(QRandomGenerator::global()->bounded(quint64(full * 11 / 10)));
        ::kill(pid_t(p->processId()), SIGKILL);
        // The process must be gone before the folder is looked at, or the journal could still
        // change.
        p->waitForFinished(10000);
        if (QFileInfo::exists(root + "/bin/" + UpdateInstaller::JournalName))
            ++journals;

        // The next run finishes or undoes the interrupted one (and installs
        // again when its work folder is still there).
        runUpdater();
        const Set now = installed();
        ASSERT_TRUE(now == before || now == after)
            << "run " << i << ": " << QStringList(now.keys()).join(' ').toStdString();
        // The hashes say nothing about permissions, so the execute bit is checked separately.
        ASSERT_TRUE(QFileInfo(root + "/bin/kalotrix").isExecutable()) << i;
        (now == before ? olds : news)++;
    }
    RecordProperty("journals", journals);
    std::printf("one run %lld us; kills that left a journal: %d; old sets %d, new sets %d\n", full, journals,
                olds, news);
    // The kills must have hit the installation itself, not only the start.
    EXPECT_GT(journals, 0);
}

TEST_F(UpdaterKillTest, KilledAtRandomTheNextStartTellsOnceWhatBecameOfIt)
{
    reset();
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(runUpdater(), 0);
    const qint64 full = qMax<qint64>(t.nsecsElapsed() / 1000, 1000);

    const Set before = hashes(oldFiles);
    const Set after = hashes(newFiles);
    // The version in both texts is the one the constructor builds into the new bin/kalotrix.
    const QString interrupted = "Das Update auf Version 9.8.7 wurde unterbrochen und nicht installiert.";
    const QString completed = "Das Update auf Version 9.8.7 wurde abgeschlossen.";
    QMap<QString, int> phases;
    for (int i = 0; i < 200; ++i) {
        reset();
        std::unique_ptr<QProcess> p(startUpdater());
        QThread::usleep(QRandomGenerator::global()->bounded(quint64(full * 11 / 10)));
        ::kill(pid_t(p->processId()), SIGKILL);
        p->waitForFinished(10000);
        // Journal and outcome must be read before resume(), which changes what the kill left
        // behind.
        const QByteArray journal = TempDir::read(root + "/bin/" + UpdateInstaller::JournalName);
        const bool told = TempDir::read(data + '/' + UpdateOutcome::FileName).contains("\nok\n");
        // The journal's state decides first; the outcome and the manifest only count when it names
        // neither state.
        const QString phase = journal.contains("state prepare")   ? "writing the new files"
                              : journal.contains("state forward") ? "renaming"
                              : told                              ? "done"
                              : QFileInfo::exists(work + "/kalotrix-update.manifest") ? "without a journal"
                                                                                      : "unknown";

        // The program's next start, as it runs under its lock. When it finished
        // the install it hands over to the new program, whose start tells it.
        UpdateRecovery start(root + "/bin", root + "/lib/kalotrix", data);
        start.resume();
        // Only a journal that had reached "state forward" is carried through to the new set; after
        // a kill in "state prepare" the start must not report a finished install.
        ASSERT_EQ(start.finishedInstall(), journal.contains("state forward")) << i;
        QString notice;
        if (start.finishedInstall()) {
            ASSERT_TRUE(start.handOver()) << i;
            // A second object stands for the new program's start and gets nothing but the same
            // three folders.
            UpdateRecovery newProgram(root + "/bin", root + "/lib/kalotrix", data);
            newProgram.resume();
            notice = newProgram.takeNotice();
        } else {
            notice = start.takeNotice();
        }
        const Set now = installed();
        ASSERT_TRUE(now == before || now == after) << "run " << i << ", " << phase.toStdString() << ": "
                                                   << QStringList(now.keys()).join(' ').toStdString();
        // A kill during the renaming leaves no "ok", so the new set comes with the completed text.
        // With "ok" already written the new set needs no notice, and the old set always expects
        // the interrupted text.
        const QString expected = now == before ? interrupted : told ? QString() : completed;
        ASSERT_EQ(notice, expected) << "run " << i << ", " << phase.toStdString();
        // Unlike a further updater run, this start must not leave the work folder for another
        // installation.
        ASSERT_FALSE(QFileInfo::exists(work)) << i;
        ASSERT_FALSE(QFileInfo::exists(data + '/' + UpdateOutcome::FileName)) << i;

        // One more start on the same folders must find nothing left to tell.
        UpdateRecovery again(root + "/bin", root + "/lib/kalotrix", data);
        again.resume();
        ASSERT_EQ(again.takeNotice(), "") << "run " << i << ": told once";
        ++phases[phase + (now == before ? " (old set)" : " (new set)")];
    }
    for (auto it = phases.begin(); it != phases.end(); ++it)
        std::printf("killed %s: %d\n", qPrintable(it.key()), it.value());
    // A missing key counts as 0, so at least one kill must have hit one of the two journal phases.
    EXPECT_GT(phases.value("writing the new files (old set)") + phases.value("renaming (new set)"), 0);
}

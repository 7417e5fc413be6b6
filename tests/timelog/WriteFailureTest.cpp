/*
 * Checks that a rewrite of the log either succeeds whole or leaves the old file, and that two
 * processes can write into one log together. The parameterized test seeds a log, breaks something
 * through the case's hooks, lets a forked child attempt one write and takes LogError from its exit
 * code, then mends the cause and writes again in the parent. Dropped rights, resource limits and
 * armed faults apply in the child and end with it. The last two tests cover lost keys and the
 * order of fsync and rename.
 */
#include "core/MemorySettingsStore.h"
#include "core/WorkdayState.h"
#include "timelog/IniDocument.h"
#include "timelog/IniFile.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "timelog/FileLock.h"
#include "timelog/LogWriter.h"
#include "timelog/SyscallFaults.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child process and returns its exit code.
int inChild(const std::function<int()>& body)
{
    // The child gets a copy of the parent's memory, so the body can use everything it captured,
    // but what it changes there is lost to the parent. Only files and the low eight bits of the
    // return value come back.
    const pid_t child = fork();
    // 254 and 255 stand for trouble with the process itself, so neither can be mistaken for a
    // LogError of 0 or 1.
    if (child < 0)
        return 254;
    // _exit skips the exit handlers and the destructors in the parent's frames, so the child
    // neither removes the test's folder nor runs on into the remaining tests.
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Another process that holds the log's lock until it is killed.
pid_t g_lockHolder = -1;

// The pipe makes the caller wait: read() blocks until the other process has tried the lock, so the
// lock is held on return. Without it the tested write could get there first.
void holdLockElsewhere(const QString& log)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    g_lockHolder = fork();
    ASSERT_GE(g_lockHolder, 0);
    if (g_lockHolder == 0) {
        // The endless loop below never leaves this scope, so the lock object is not destroyed
        // before the process is killed.
        FileLock lock(log + ".lock");
        const char ok = lock.tryLock(0) ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        for (;;)
            pause();
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    close(ready[0]);
    close(ready[1]);
}

void releaseLockElsewhere()
{
    // The guard matters because kill() with -1 would signal every process this one may signal. It
    // also makes a second call do nothing.
    if (g_lockHolder > 0) {
        kill(g_lockHolder, SIGKILL);
        // Waiting makes sure the process is gone before the mending write tries the lock.
        waitpid(g_lockHolder, nullptr, 0);
        g_lockHolder = -1;
    }
}

// Only builds the hook. The fault is armed when the hook runs in the child, so the parent's later
// write is not hit.
std::function<void()> injected(SyscallFaults::Fault fault)
{
    return [fault] { SyscallFaults::arm(fault); };
}

void nothing(const QString&, const QString&) {}

// Root passes every permission check: the child gives up its rights first.
void dropRoot()
{
    // The group goes first, because after setuid the process may no longer change it.
    if (geteuid() == 0) {
        (void)!setgid(65534);
        (void)!setuid(65534);
    }
}

// breakIt runs in the parent before the fork, inTheChild in the forked copy just before the write,
// and mend in the parent afterwards. inTheChild may be null; the other two are called unchecked.
struct FailureCase
{
    const char* name;
    std::function<void(const QString& dir, const QString& log)> breakIt;
    std::function<void()> inTheChild;
    std::function<void(const QString& dir, const QString& log)> mend;
};

} // namespace

class WriteFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

// Each way a write can fail keeps the old file byte for byte, reports LogError,
// and the next successful write clears it.
TEST_P(WriteFailureTest, OldFileStaysFailureIsReportedNextWriteClears)
{
    const FailureCase& c = GetParam();
    TempDir dir;
    // Others may read and enter the folder, so that a child that gave up root can still reach the
    // log.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    MemorySettingsStore settings;
    settings.Save("LogMode", "1");
    FakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)));
    WorkdayState state;
    state.LogMode = 1;
    LogWriter writer(settings, clock, state, dir.path());
    writer.ActivateLogfile();
    state.ABeginn = settings.Get("ABeginn");
    const QString log = writer.logFilePath();
    // A year's worth of days, so that a full disk strikes mid-write.
    IniFile::update(log, [](IniDocument& doc) {
        // 300 entries of "Beginn=08:00:00" are at least 300 * 15 = 4500 bytes, more than the 4096
        // that the disk-full case allows.
        for (int d = 1; d <= 300; ++d)
            doc.setValue(QStringLiteral("Tag %1").arg(d), "Beginn", "08:00:00");
        return true;
    });
    const QByteArray before = TempDir::read(log);

    c.breakIt(dir.path(), log);
    // With the clock moved on, a write that got through would change the file, so equal bytes
    // really prove that the old one stayed.
    clock.setTime(QTime(9, 0, 0));
    const int logError = inChild([&] {
        if (c.inTheChild)
            c.inTheChild();
        writer.WriteLogEntry();
        return state.LogError;
    });
    EXPECT_EQ(logError, 1) << c.name;
    EXPECT_EQ(TempDir::read(log), before) << c.name;
    // Asks for a file, not for mere existence: in one case a folder of this name stands in the way
    // until mend removes it.
    EXPECT_FALSE(QFileInfo(log + ".tmp").isFile()) << c.name;

    c.mend(dir.path(), log);
    // The child's LogError never reached this process, so it is set by hand; the 0 below then
    // shows that the successful write cleared it.
    state.LogError = 1;
    writer.WriteLogEntry();
    EXPECT_EQ(state.LogError, 0) << c.name;
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Ende"), "09:00:00") << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WriteFailureTest,
    ::testing::Values(
        // The lock can be had: the write fails at its temporary file.
        FailureCase{"folder not writable",
                    [](const QString& dir, const QString& log) {
                        QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
                        // The lock file stays writable for others while the folder loses its write
                        // permission, so the child passes the lock and fails at creating the
                        // temporary file.
                        QFile::setPermissions(log + ".lock", QFile::ReadOwner | QFile::WriteOwner |
                                                                 QFile::ReadOther | QFile::WriteOther);
                        QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                       QFile::ExeOther);
                    },
                    dropRoot,
                    [](const QString& dir, const QString&) {
                        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    }},
        FailureCase{"file read-only",
                    [](const QString&, const QString& log) { QFile::setPermissions(log, QFile::ReadOwner); },
                    nullptr,
                    [](const QString&, const QString& log) {
                        QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner);
                    }},
        FailureCase{"disk full",
                    [](const QString&, const QString&) {},
                    [] {
                        // By default SIGXFSZ kills the process. Ignored, the write beyond the
                        // limit fails with an error that the writer can report.
                        signal(SIGXFSZ, SIG_IGN);
                        const rlimit limit{4096, 4096};
                        setrlimit(RLIMIT_FSIZE, &limit);
                    },
                    [](const QString&, const QString&) {}},
        FailureCase{"temporary file in the way",
                    [](const QString&, const QString& log) { QDir().mkpath(log + ".tmp/x"); },
                    nullptr,
                    [](const QString&, const QString& log) { QDir(log + ".tmp").removeRecursively(); }},
        FailureCase{"fsync fails", nothing, injected(SyscallFaults::Fault::FailFsync), nothing},
        FailureCase{"close fails", nothing, injected(SyscallFaults::Fault::FailClose), nothing},
        FailureCase{"rename fails", nothing, injected(SyscallFaults::Fault::FailRename), nothing},
        FailureCase{"lock held past the time-out", [](const QString&, const QString& log) { holdLockElsewhere(log); },
                    nullptr, [](const QString&, const QString&) { releaseLockElsewhere(); }}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores: "lock held past the time-out"
        // becomes "lock_held_past_the_time_out".
        QString n = QString::fromLatin1(info.param.name);
        n.replace(u' ', u'_').replace(u'-', u'_');
        return n.toStdString();
    });

// Two processes writing different keys into one log lose none of them.
TEST(TwoWriters, EveryKeyOfBothArrives)
{
    TempDir dir;
    const QString log = dir.file("kalotrix.2026");
    const auto writer = [&](const char* prefix) {
        return inChild([&] {
            for (int i = 0; i < 500; ++i) {
                if (!IniFile::writeString(log, "Montag, 14.12.2026", QStringLiteral("%1%2").arg(prefix).arg(i),
                                          QString::number(i)))
                    return 1;
            }
            return 0;
        });
    };
    int results[2] = {-1, -1};
    // inChild waits for its child, so one more fork is needed for the two writers to overlap:
    // process `a` waits for its writer while the parent runs "b".
    const pid_t a = fork();
    ASSERT_GE(a, 0);
    if (a == 0)
        _exit(writer("a"));
    results[1] = writer("b");
    int status = 0;
    waitpid(a, &status, 0);
    results[0] = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    const std::optional<IniDocument> doc = IniFile::load(log);
    ASSERT_TRUE(doc.has_value());
    int present = 0;
    for (int i = 0; i < 500; ++i) {
        // Each key found with its own number adds 1, so 2 * 500 = 1000 means that none was lost or
        // mixed up.
        present += doc->value("Montag, 14.12.2026", QStringLiteral("a%1").arg(i)) == QString::number(i);
        present += doc->value("Montag, 14.12.2026", QStringLiteral("b%1").arg(i)) == QString::number(i);
    }
    EXPECT_EQ(present, 1000);
}

// A rewrite is durable: the temporary file reaches the disk before it replaces
// the log, and the folder's new entry after.
TEST(AtomicWrite, SyncsTheFileBeforeTheRenameAndTheFolderAfter)
{
    TempDir dir;
    const QString log = dir.file("kalotrix.2026");
    ASSERT_TRUE(IniFile::writeString(log, "Montag, 14.12.2026", "Beginn", "08:00:00"));
    // The first write created the log; clearing here leaves only the calls of the rewrite.
    SyscallFaults::clear();
    ASSERT_TRUE(IniFile::writeString(log, "Montag, 14.12.2026", "Ende", "09:00:00"));
    // -1 means not seen. A missing folder sync needs no check of its own, as -1 fails the last
    // comparison.
    int fileSync = -1, rename = -1, folderSync = -1;
    const auto& calls = SyscallFaults::calls();
    for (int i = 0; i < int(calls.size()); ++i) {
        if (calls[i].name == "fsync" && calls[i].onTemporary)
            fileSync = i;
        if (calls[i].name == "rename" && calls[i].onTemporary)
            rename = i;
        if (calls[i].name == "fsync" && calls[i].onFolder)
            folderSync = i;
    }
    ASSERT_GE(fileSync, 0);
    ASSERT_GE(rename, 0);
    EXPECT_LT(fileSync, rename);
    EXPECT_GT(folderSync, rename);
}

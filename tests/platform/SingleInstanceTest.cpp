/*
 * Checks that a lock file admits one owner at a time, and that its default place is a folder
 * private to the user. The lock tests take a scratch path through tryLock() and probe it with
 * further SingleInstance objects, once against an owner in a forked child. The path tests hand
 * scratch folders to the code, either through the environment with ScopedEnv or straight to
 * defaultLockPath(), and then check the chosen path and, with modeOf(), the folder's permission
 * bits.
 */
#include "platform/SingleInstance.h"

#include "support/TempDir.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sets an environment variable for one scope, and puts the old value back.
class ScopedEnv
{
public:
    // A null value unsets the variable, while an empty one sets it to nothing, so QString() and
    // QString("") are different cases. The old state is read in the initializer list, before the
    // body changes it.
    ScopedEnv(const char* name, const QString& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    QByteArray m_old;
    // Keeps a variable that was unset apart from one that was set but empty.
    bool m_had;
};

// Permission bits of a file or folder, links not followed.
mode_t modeOf(const QString& path)
{
    struct stat st;
    // The mask drops the file type but keeps the sticky and set-id bits, so 01700 would not pass
    // for 0700. A missing path gives 0, which fails a comparison with 0700 too.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(SingleInstance, SecondInstanceIsRefusedAndAKilledOwnersLockIsTakenOver)
{
    TempDir dir;
    const QString path = dir.file("kalotrix.lock");
    {
        // The inner scope ends the first owner's life, which frees the path for the child below.
        SingleInstance first(path);
        ASSERT_TRUE(first.tryLock());
        SingleInstance second(path);
        EXPECT_FALSE(second.tryLock());
    }

    // The child reports through this pipe after its tryLock(), and the parent's read() waits for
    // that byte, so the check on `blocked` cannot run before the lock is taken.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance owner(path);
        const char ok = owner.tryLock() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        // Keeps the owner alive with its lock until SIGKILL, which runs no destructor, so the lock
        // is never released in the orderly way.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    SingleInstance blocked(path);
    EXPECT_FALSE(blocked.tryLock());
    kill(child, SIGKILL);
    // Reaps the child. Until then its process id would still exist as a zombie when `next` looks
    // at the lock.
    waitpid(child, nullptr, 0);
    SingleInstance next(path);
    EXPECT_TRUE(next.tryLock());
    close(ready[0]);
    close(ready[1]);
}

TEST(SingleInstance, WithoutARuntimeFolderTheLockIsTheUsersOwn)
{
    // Shared by all three rounds: the first has the private folder made, the later ones find it
    // already there.
    TempDir tmp;
    const QString own = tmp.path() + QStringLiteral("/kalotrix-%1").arg(getuid());
    // Unset, empty, and naming a folder that does not exist.
    for (const QString& runtime : {QString(), QString(""), tmp.file("gone")}) {
        // Both variables must be set before the instance is constructed, as it settles its path
        // then. They are put back at the end of each round.
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime);
        ScopedEnv tempDir("TMPDIR", tmp.path());
        SingleInstance instance;
        EXPECT_EQ(instance.path(), own + "/kalotrix.lock") << runtime.toStdString();
        EXPECT_TRUE(instance.tryLock());
        EXPECT_EQ(modeOf(own), 0700u);
    }
}

TEST(SingleInstance, DefaultLockPath)
{
    const uid_t me = getuid();
    // Folders made by this process belong to `me`, so asking on behalf of this id makes them
    // another user's without needing root.
    const uid_t other = me + 4242;
    struct Case
    {
        const char* what;
        uid_t uid;
        std::function<void(const TempDir&)> prepare;
        const char* expected; // in the scratch folder; %1 the user id
    };
    // mkpath() creates missing parents too, but its mode depends on the umask; chmod() then sets
    // the exact bits.
    const auto mkdir = [](const QString& path, mode_t mode) {
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    const std::vector<Case> cases = {
        {"the user's runtime folder", me, [&](const TempDir& d) { mkdir(d.file("run"), 0700); },
         "run/kalotrix.lock"},
        {"no runtime folder: a private folder in the temporary folder",
         me,
         {},
         "tmp/kalotrix-%1/kalotrix.lock"},
        {"a private folder left open is closed and used", me,
         [&](const TempDir& d) { mkdir(d.file("tmp/kalotrix-%1").arg(me), 0777); },
         "tmp/kalotrix-%1/kalotrix.lock"},
        // Another user got the names first (from the view of user `other`).
        {"another user's runtime folder and private folder: the fallback folder", other,
         [&](const TempDir& d) {
             mkdir(d.file("run"), 0700);
             mkdir(d.file("tmp/kalotrix-%1").arg(other), 0700);
         },
         "data/kalotrix.lock"},
        {"a link in the private folder's place is not followed", me,
         [&](const TempDir& d) {
             // The target is open to everyone and must stay unused: the link occupies the private
             // folder's name, so the choice falls to the data folder.
             mkdir(d.file("elsewhere"), 0777);
             ASSERT_TRUE(QFile::link(d.file("elsewhere"), d.file("tmp/kalotrix-%1").arg(me)));
         },
         "data/kalotrix.lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        // Only the temporary folder is always there. "run" exists just where a case makes it, and
        // "data" is left for defaultLockPath() to create, as the isDir() check below expects.
        ASSERT_TRUE(QDir().mkpath(d.file("tmp")));
        // Calling an empty std::function would throw.
        if (c.prepare)
            c.prepare(d);
        const QString path =
            SingleInstance::defaultLockPath(d.file("run"), d.file("tmp"), d.file("data"), c.uid);
        EXPECT_EQ(path, d.file(QString::fromLatin1(c.expected).arg(c.uid)));
        const QString folder = QFileInfo(path).path();
        // isDir() follows links, so a link to a folder needs the second test.
        EXPECT_TRUE(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink());
        if (folder.startsWith(d.file("tmp"))) {
            EXPECT_EQ(modeOf(folder), 0700u);
        }
    }
    // Where only another user's runtime folder is in the way, the private folder serves.
    if (geteuid() == 0) {
        // Giving a folder to another user needs root. Unlike the case above, the private folder's
        // name is still free here.
        TempDir d;
        ASSERT_TRUE(QDir().mkpath(d.file("tmp")));
        mkdir(d.file("run"), 0700);
        ASSERT_EQ(::chown(QFile::encodeName(d.file("run")).constData(), other, other), 0);
        EXPECT_EQ(SingleInstance::defaultLockPath(d.file("run"), d.file("tmp"), d.file("data"), me),
                  d.file(QStringLiteral("tmp/kalotrix-%1/kalotrix.lock").arg(me)));
    }
}

// The lock is held for the whole run: its age never makes it stale while the owner lives.
TEST(SingleInstance, AnOldLockOfARunningOwnerStillRefuses)
{
    TempDir dir;
    const QString path = dir.file("kalotrix.lock");
    SingleInstance first(path);
    ASSERT_TRUE(first.tryLock());
    QFile lock(path);
    // ReadWrite does not truncate, so the lock's contents stay and only its age changes.
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(lock.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    lock.close();
    // Makes sure the new time took effect, with ten minutes to spare; otherwise the refusal below
    // would prove nothing about old locks.
    ASSERT_LT(QFileInfo(path).lastModified(), QDateTime::currentDateTime().addSecs(-3000));
    SingleInstance second(path);
    EXPECT_FALSE(second.tryLock());
}

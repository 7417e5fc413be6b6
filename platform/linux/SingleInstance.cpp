#include "platform/SingleInstance.h"

#include "platform/AppPaths.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QThread>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLockName = QStringLiteral("kalotrix.lock");

bool isFolderOf(const QString& folder, uid_t uid)
{
    struct stat st;
    return !folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == uid;
}

// The folder itself, not a link someone put in its place, owned by `uid` and
// closed to everybody else.
bool makePrivateFolder(const QString& folder, uid_t uid)
{
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString SingleInstance::defaultLockPath(const QString& runtimeDir, const QString& tempDir,
                                        const QString& fallbackDir, uid_t uid)
{
    if (isFolderOf(runtimeDir, uid))
        return runtimeDir + u'/' + kLockName;
    // The temporary folder is shared by all users: a lock there of its own
    // name would let one user's clock keep every other user's from starting.
    const QString own = tempDir + QStringLiteral("/kalotrix-") + QString::number(uid);
    if (makePrivateFolder(own, uid))
        return own + u'/' + kLockName;
    QDir().mkpath(fallbackDir);
    return fallbackDir + u'/' + kLockName;
}

SingleInstance::SingleInstance(const QString& lockPath)
    : m_path(lockPath.isEmpty() ? defaultLockPath(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(),
                                                  AppPaths::dataDir(), ::getuid())
                                : lockPath),
      m_lock(m_path)
{
    // Held for the whole run: only a dead owner makes it stale.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryLock()
{
    if (m_lock.tryLock(0))
        return true;
    // A holder killed while it wrote the lock leaves a file that names no
    // process, which QLockFile never takes for stale. A live holder names
    // itself within moments.
    qint64 pid = 0;
    QString host;
    QString app;
    if (m_lock.error() != QLockFile::LockFailedError || m_lock.getLockInfo(&pid, &host, &app))
        return false;
    QThread::msleep(100);
    if (m_lock.getLockInfo(&pid, &host, &app) || !m_lock.removeStaleLockFile())
        return false;
    return m_lock.tryLock(0);
}

qint64 SingleInstance::holder()
{
    qint64 pid = 0;
    QString host;
    QString app;
    if (!m_lock.getLockInfo(&pid, &host, &app) || pid <= 0)
        return 0;
    // EPERM: alive, but another user's.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM ? pid : 0;
}

#pragma once

#include <QLockFile>
#include <QString>
#include <sys/types.h>

// Keeps a second instance from running: a lock file held for the whole run.
// A lock left by a killed process is taken over at once.
class SingleInstance
{
public:
    // The lock at defaultLockPath() unless a path is given.
    explicit SingleInstance(const QString& lockPath = {});

    // False when another running instance holds the lock.
    bool tryLock();
    void unlock() { m_lock.unlock(); }
    QString path() const { return m_path; }
    // The process the lock file names while it is alive, else 0.
    qint64 holder();

    // The user's own lock, which no other user can hold or replace: in
    // `runtimeDir` when that is a folder of `uid`; else in `tempDir`/kalotrix-<uid>,
    // a folder only `uid` may enter (made when missing); else, when someone else
    // got that name first, in `fallbackDir`.
    static QString defaultLockPath(const QString& runtimeDir, const QString& tempDir,
                                   const QString& fallbackDir, uid_t uid);

private:
    QString m_path;
    QLockFile m_lock;
};

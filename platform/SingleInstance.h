#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second instance from running: a lock file held for the whole run.
// A lock left by a killed process is taken over at once.
class SingleInstance
{
public:
    // The lock in $XDG_RUNTIME_DIR (else the temporary folder) unless a path is given.
    explicit SingleInstance(const QString& lockPath = {});

    // False when another running instance holds the lock.
    bool tryLock();
    QString path() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};

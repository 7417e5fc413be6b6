#pragma once

#include <QString>

// An exclusive lock on a file beside the one to protect, held by the kernel:
// it is released the moment its holder ends, however it ends, so a killed
// writer never leaves a stale lock behind.
class FileLock
{
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits up to `timeoutMs` for the lock; false when it could not be had.
    bool tryLock(int timeoutMs);
    void unlock();

private:
    QString m_path;
    int m_fd = -1;
};

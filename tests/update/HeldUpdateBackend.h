#pragma once

#include "updatemodule/LinkedUpdateBackend.h"

#include <atomic>
#include <mutex>
#include <QCoreApplication>
#include <QList>
#include <QSemaphore>
#include <QThread>

// The linked update libraries, recording the thread of every verification
// and extraction; with `hold` set, an extraction on a worker waits until `release()`.
class HeldUpdateBackend : public UpdateBackend
{
public:
    std::unique_ptr<UpdateTransfer> transfer(const UpdateLimits& limits, UpdateTransfer::Handlers handlers,
                                             QString* error) override
    {
        return m_linked.transfer(limits, std::move(handlers), error);
    }
    bool isOnline() override { return true; }
    bool verify(const QByteArray& message, const QByteArray& signatureLine,
                const QString& publicKeyBase64) override
    {
        record();
        return m_linked.verify(message, signatureLine, publicKeyBase64);
    }
    UnzipArchive::Result extract(const QByteArray& archive, const QString& destination,
                                 const QByteArray& password, const UnzipArchive::Limits& limits) override
    {
        record();
        // Never on the main thread: that would only hang the test.
        if (hold && QThread::currentThread() != QCoreApplication::instance()->thread()) {
            m_entered.release();
            m_gate.acquire();
        }
        return m_linked.extract(archive, destination, password, limits);
    }

    // Whether an extraction reached the gate within `ms`.
    bool held(int ms) { return m_entered.tryAcquire(1, ms); }
    void release() { m_gate.release(); }
    QList<QThread*> threads() const
    {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

    std::atomic<bool> hold{false};

private:
    void record()
    {
        std::lock_guard lock(m_mutex);
        m_threads.append(QThread::currentThread());
    }

    LinkedUpdateBackend m_linked;
    mutable std::mutex m_mutex;
    QList<QThread*> m_threads;
    QSemaphore m_entered;
    QSemaphore m_gate;
};

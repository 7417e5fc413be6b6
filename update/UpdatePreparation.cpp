#include "update/UpdatePreparation.h"

#include "update/UpdateWorkFolder.h"

#include <atomic>
#include <fcntl.h>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <unistd.h>

struct UpdatePreparation::Work
{
    Job job;
    UpdatePackage::Result result;
    std::atomic<bool> done{false};
    bool cancelled = false; // on the owner's thread only
};

UpdatePreparation::UpdatePreparation(UpdateBackend& backend, QObject* parent)
    : QObject(parent), m_backend(backend)
{
    qRegisterMetaType<UpdatePackage::Result>();
}

UpdatePreparation::~UpdatePreparation()
{
    cancel();
}

UpdatePackage::Result UpdatePreparation::run(UpdateBackend& backend, const Job& job)
{
    UpdatePackage::Input input = job.input;
    const int fd = ::open(QFile::encodeName(job.archive).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        input.archive = UpdatePackage::readArchive(fd, job.maxArchive);
        ::close(fd);
    }
    QFile::remove(job.archive);
    return UpdatePackage::prepare(backend, input, job.workFolder);
}

void UpdatePreparation::start(Job job)
{
    Q_ASSERT(!m_work);
    auto work = std::make_shared<Work>();
    work->job = std::move(job);
    m_work = work;
    UpdateBackend& backend = m_backend;
    QThread* thread = QThread::create([work, &backend] {
        work->result = run(backend, work->job);
        work->done = true;
    });
    // Back on this thread, unless cancelled meanwhile.
    connect(thread, &QThread::finished, this, [this, work] {
        if (m_work != work)
            return;
        m_work.reset();
        emit finished(work->result);
    });
    // Whatever became of the owner: the thread goes, and a cancelled preparation's folder.
    connect(thread, &QThread::finished, thread, [thread, work] {
        if (work->cancelled)
            UpdateWorkFolder::remove(work->job.workFolder);
        thread->deleteLater();
    });
    // The program does not end under a running worker, whose backend it owns.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, thread, [thread, work] {
            thread->wait();
            if (work->cancelled)
                UpdateWorkFolder::remove(work->job.workFolder);
        });
    }
    thread->start();
}

void UpdatePreparation::cancel()
{
    if (!m_work)
        return;
    m_work->cancelled = true;
    // Done already, its report still queued: the folder goes now.
    if (m_work->done)
        UpdateWorkFolder::remove(m_work->job.workFolder);
    m_work.reset();
}

#pragma once

// moc cannot parse the concepts that <compare> brings.
#ifndef Q_MOC_RUN
#include "update/UpdatePackage.h"
#endif

#include <memory>
#include <QObject>

class UpdateBackend;

// Reads the downloaded archive and prepares it (UpdatePackage) on a worker
// thread: up to 256 MiB are read, verified, extracted and hashed there, so the
// clock keeps ticking. The result comes back to the owner's thread once, by
// `finished`. A preparation that is cancelled, or whose owner goes, runs to
// its end and then removes its work folder.
class UpdatePreparation : public QObject
{
    Q_OBJECT
public:
    struct Job
    {
        QString archive;       // the downloaded Update.zip, removed once read
        qint64 maxArchive = 0; // bytes read at most
        QString workFolder;
        UpdatePackage::Input input; // `archive` is filled from the file
    };

    // `backend` must outlive any preparation that runs; the program's end waits for it.
    explicit UpdatePreparation(UpdateBackend& backend, QObject* parent = nullptr);
    ~UpdatePreparation() override;

    void start(Job job);
    bool running() const { return m_work != nullptr; }
    // No `finished` for the running preparation; its work folder goes when it is done.
    void cancel();

    // What the worker does, here and now: the work before it had a thread.
    static UpdatePackage::Result run(UpdateBackend& backend, const Job& job);

signals:
    void finished(const UpdatePackage::Result& result);

private:
    struct Work;

    UpdateBackend& m_backend;
    std::shared_ptr<Work> m_work;
};

Q_DECLARE_METATYPE(UpdatePackage::Result)

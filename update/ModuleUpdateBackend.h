#pragma once

#include "update/UpdateBackend.h"

#include <memory>
#include <mutex>

// The update's libraries from the module `kalotrix-update.so`, loaded at the
// first call and kept loaded (its code runs the objects it made). Without the
// module every request fails with a message that names it, no signature is
// valid and no archive is extracted. The first call may come from the worker
// that prepares an update: the module is loaded once, whichever thread asks.
class ModuleUpdateBackend : public UpdateBackend
{
public:
    // `modulePath` empty: the module beside the sound module, found from the
    // program's own folder (in the build tree as installed).
    explicit ModuleUpdateBackend(QString modulePath = {});
    ~ModuleUpdateBackend() override;

    std::unique_ptr<UpdateTransfer> transfer(const UpdateLimits& limits, UpdateTransfer::Handlers handlers,
                                             QString* error) override;
    bool isOnline() override;
    bool verify(const QByteArray& message, const QByteArray& signatureLine,
                const QString& publicKeyBase64) override;
    UnzipArchive::Result extract(const QByteArray& archive, const QString& destination,
                                 const QByteArray& password, const UnzipArchive::Limits& limits) override;

    // Loads the module if that was not tried yet; null and `error()` set on failure.
    UpdateBackend* loaded();
    const QString& error() const { return m_error; }
    const QString& modulePath() const { return m_modulePath; }

private:
    void load();

    QString m_modulePath;
    std::once_flag m_loadOnce;
    QString m_error;
    std::unique_ptr<UpdateBackend> m_backend;
};

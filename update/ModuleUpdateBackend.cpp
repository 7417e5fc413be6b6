/*
 * Passes each update request on to an object made by a loaded module. Each request first goes
 * through loaded(), which runs load() behind a once-flag; the outcome, a backend or none, then
 * holds for the life of this object. Without a backend, transfer() and extract() hand back the
 * stored load error, verify() answers false and isOnline() answers true.
 */
#include "update/ModuleUpdateBackend.h"

#include "platform/InstallLocation.h"
#include "platform/ModuleLoader.h"

ModuleUpdateBackend::ModuleUpdateBackend(QString modulePath) : m_modulePath(std::move(modulePath))
{
    if (m_modulePath.isEmpty())
        m_modulePath = InstallLocation::modulePath(ModuleLoader::updateModule());
}

ModuleUpdateBackend::~ModuleUpdateBackend() = default;

UpdateBackend* ModuleUpdateBackend::loaded()
{
    // A second thread that arrives during the load waits here until it ends, so m_backend and
    // m_error are read only after load() wrote them. A load that ends without a backend uses up
    // the flag too, so there is no second try.
    std::call_once(m_loadOnce, [this] { load(); });
    return m_backend.get();
}

void ModuleUpdateBackend::load()
{
    const auto create = reinterpret_cast<CreateUpdateBackend>(
        ModuleLoader::resolve(m_modulePath, QStringLiteral("Das Update-Modul"), updateBackendInterfaceName,
                              updateBackendInterface, createUpdateBackendName, &m_error));
    if (create)
        m_backend.reset(create());
    if (!m_backend)
        qWarning("Kalotrix: no update module: %s", qPrintable(m_error));
}

std::unique_ptr<UpdateTransfer>
ModuleUpdateBackend::transfer(const UpdateLimits& limits, UpdateTransfer::Handlers handlers, QString* error)
{
    if (UpdateBackend* backend = loaded())
        return backend->transfer(limits, std::move(handlers), error);
    if (error)
        *error = m_error;
    return nullptr;
}

bool ModuleUpdateBackend::isOnline()
{
    // Without the module the attempt itself fails and names the module.
    UpdateBackend* backend = loaded();
    return !backend || backend->isOnline();
}

bool ModuleUpdateBackend::verify(const QByteArray& message, const QByteArray& signatureLine,
                                 const QString& publicKeyBase64)
{
    UpdateBackend* backend = loaded();
    return backend && backend->verify(message, signatureLine, publicKeyBase64);
}

UnzipArchive::Result ModuleUpdateBackend::extract(const QByteArray& archive, const QString& destination,
                                                  const QByteArray& password,
                                                  const UnzipArchive::Limits& limits)
{
    if (UpdateBackend* backend = loaded())
        return backend->extract(archive, destination, password, limits);
    return {false, m_error, {}};
}

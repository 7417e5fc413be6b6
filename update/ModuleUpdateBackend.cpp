#include "update/ModuleUpdateBackend.h"

#include "platform/InstallLocation.h"

#include <QLibrary>

ModuleUpdateBackend::ModuleUpdateBackend(QString modulePath) : m_modulePath(std::move(modulePath))
{
    if (m_modulePath.isEmpty())
        m_modulePath = InstallLocation::modulePath(QStringLiteral("kalotrix-update.so"));
}

ModuleUpdateBackend::~ModuleUpdateBackend() = default;

UpdateBackend* ModuleUpdateBackend::loaded()
{
    std::call_once(m_loadOnce, [this] { load(); });
    return m_backend.get();
}

void ModuleUpdateBackend::load()
{
    QLibrary module(m_modulePath);
    const auto version = reinterpret_cast<UpdateBackendInterface>(module.resolve(updateBackendInterfaceName));
    const auto create = reinterpret_cast<CreateUpdateBackend>(module.resolve(createUpdateBackendName));
    if (!version || !create) {
        m_error =
            QStringLiteral("Das Update-Modul konnte nicht geladen werden: %1").arg(module.errorString());
    } else if (version() != updateBackendInterface) {
        // A module of another release would be called through the wrong table.
        m_error = QStringLiteral("Das Update-Modul \"%1\" gehört zu einer anderen Version von Kalotrix.")
                      .arg(m_modulePath);
    } else {
        m_backend.reset(create());
    }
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

/*
 * Implements the backend by forwarding each call to the module's own classes, with the network
 * manager as its only state. The online check, the signature check and the extraction need nothing
 * from this object, so they work before any transfer was made.
 */
#include "updatemodule/LinkedUpdateBackend.h"

#include "updatemodule/NetworkTransfer.h"
#include "updatemodule/OnlineState.h"
#include "updatemodule/UpdateSignature.h"
#include "updatemodule/ZipExtractor.h"

#include <QNetworkAccessManager>

// Defined here, where QNetworkAccessManager is a complete type, as the unique_ptr in the header
// needs for deleting it.
LinkedUpdateBackend::LinkedUpdateBackend() = default;
LinkedUpdateBackend::~LinkedUpdateBackend() = default;

std::unique_ptr<UpdateTransfer> LinkedUpdateBackend::transfer(const UpdateLimits& limits,
                                                              UpdateTransfer::Handlers handlers, QString*)
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    // The caller owns the transfer, which keeps a reference to the manager; the error argument is
    // left unset.
    return std::make_unique<NetworkTransfer>(*m_network, limits, std::move(handlers));
}

bool LinkedUpdateBackend::isOnline()
{
    return OnlineState::IsOnline();
}

bool LinkedUpdateBackend::verify(const QByteArray& message, const QByteArray& signatureLine,
                                 const QString& publicKeyBase64)
{
    return UpdateSignature::verify(message, signatureLine, publicKeyBase64);
}

UnzipArchive::Result LinkedUpdateBackend::extract(const QByteArray& archive, const QString& destination,
                                                  const QByteArray& password,
                                                  const UnzipArchive::Limits& limits)
{
    return ZipExtractor::extract(archive, destination, password, limits);
}

#pragma once

#include "update/UpdateBackend.h"

#include <memory>

class QNetworkAccessManager;

// The update's libraries called directly: what the update module hands the
// program, and what the tests and the publishing command link.
class LinkedUpdateBackend : public UpdateBackend
{
public:
    LinkedUpdateBackend();
    ~LinkedUpdateBackend() override;

    std::unique_ptr<UpdateTransfer> transfer(const UpdateLimits& limits, UpdateTransfer::Handlers handlers,
                                             QString* error) override;
    bool isOnline() override;
    bool verify(const QByteArray& message, const QByteArray& signatureLine,
                const QString& publicKeyBase64) override;
    UnzipArchive::Result extract(const QByteArray& archive, const QString& destination,
                                 const QByteArray& password, const UnzipArchive::Limits& limits) override;

private:
    // Made at the first request; it outlives every transfer made here.
    std::unique_ptr<QNetworkAccessManager> m_network;
};

#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures of update files (libsodium's crypto_sign_detached). A
// signature is stored as one line of base64, so that it can never begin with
// "<!" and pass for a server's page about a missing file; keys are base64 too.
namespace UpdateSignature {

struct KeyPair
{
    QByteArray publicKey; // base64 of 32 bytes: the value of UpdatePublicKey
    QByteArray secretKey; // base64 of 64 bytes: stays with the publisher
};
KeyPair generateKeyPair();

// The signature line of `message` (base64 and a line feed); empty when the
// secret key is unreadable.
QByteArray sign(const QByteArray& message, const QByteArray& secretKeyBase64);

// True only for a well-formed key and a signature of exactly `message` by it.
bool verify(const QByteArray& message, const QByteArray& signatureLine, const QString& publicKeyBase64);

// Whether a public key setting is usable at all.
bool isValidPublicKey(const QString& publicKeyBase64);

} // namespace UpdateSignature

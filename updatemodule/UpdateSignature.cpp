/*
 * Wraps libsodium's detached signatures with base64 at the borders. Keys and signatures coming in
 * pass through decode(), which demands the exact byte length, so the library's fixed-size reads
 * stay inside their buffers. The signing, checking and key-making functions give up with an empty
 * or false result when ready() reports that the library could not start.
 */
#include "updatemodule/UpdateSignature.h"

#include <sodium.h>

namespace {

bool ready()
{
    // sodium_init() returns 1 when already initialised, so only negative values are failures; the
    // static runs it once.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QByteArray decode(const QByteArray& base64, qsizetype size)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        base64.trimmed(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // The trimming above accepts the line feed that sign() appends. An empty result clearly means
    // failure, because the expected sizes are above zero.
    if (!decoded || decoded.decoded.size() != size)
        return {};
    return decoded.decoded;
}

} // namespace

namespace UpdateSignature {

KeyPair generateKeyPair()
{
    if (!ready())
        return {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    KeyPair pair{QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64(),
                 QByteArray(reinterpret_cast<const char*>(sk), sizeof sk).toBase64()};
    // A plain memset of a buffer about to go out of scope could be optimised away. The base64 copy
    // is already made.
    sodium_memzero(sk, sizeof sk);
    return pair;
}

QByteArray sign(const QByteArray& message, const QByteArray& secretKeyBase64)
{
    QByteArray sk = decode(secretKeyBase64, crypto_sign_SECRETKEYBYTES);
    if (!ready() || sk.isEmpty())
        return {};
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.constData()),
                         quint64(message.size()), reinterpret_cast<const unsigned char*>(sk.constData()));
    // sk is the sole holder of its bytes, so data() wipes them in place and not a detached copy.
    sodium_memzero(sk.data(), size_t(sk.size()));
    return QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toBase64() + '\n';
}

bool isValidPublicKey(const QString& publicKeyBase64)
{
    // Checks the form only: strict base64 of 32 bytes.
    return !decode(publicKeyBase64.toLatin1(), crypto_sign_PUBLICKEYBYTES).isEmpty();
}

bool verify(const QByteArray& message, const QByteArray& signatureLine, const QString& publicKeyBase64)
{
    const QByteArray pk = decode(publicKeyBase64.toLatin1(), crypto_sign_PUBLICKEYBYTES);
    const QByteArray sig = decode(signatureLine, crypto_sign_BYTES);
    if (!ready() || pk.isEmpty() || sig.isEmpty())
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       quint64(message.size()),
                                       reinterpret_cast<const unsigned char*>(pk.constData())) == 0;
}

} // namespace UpdateSignature

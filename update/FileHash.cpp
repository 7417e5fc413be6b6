/*
 * Hashes bytes or a file, which is read in blocks; even empty input gives 64 digits, so an empty
 * result can only mean failure.
 */
#include "update/FileHash.h"

#include <QCryptographicHash>
#include <QFile>

namespace FileHash {

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray sha256OfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result().toHex();
}

} // namespace FileHash

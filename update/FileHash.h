#pragma once

#include <QByteArray>
#include <QString>

// SHA-256 in lower-case hex, as sha256sum writes it.
namespace FileHash {

QByteArray sha256(const QByteArray& bytes);
// Empty when the file cannot be read.
QByteArray sha256OfFile(const QString& path);

} // namespace FileHash

#include "update/UpdatePackage.h"

#include "update/FileHash.h"
#include "update/UpdateBackend.h"
#include "update/UpdateManifest.h"
#include "update/UpdateTexts.h"
#include "update/VersionInfo.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <unistd.h>

namespace UpdatePackage {

QByteArray readArchive(int fd, qint64 maxBytes)
{
    QByteArray bytes;
    char buffer[64 * 1024];
    qint64 at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            return bytes;
        at += n;
        if (at > maxBytes)
            return {};
        bytes.append(buffer, n);
    }
}

Result prepare(UpdateBackend& backend, const Input& in, const QString& workFolder)
{
    Result r;
    if (in.publicKey.trimmed().isEmpty() || !backend.verify(in.archive, in.signature, in.publicKey)) {
        r.error = UpdateTexts::notVerified();
        return r;
    }
    if (!in.systemFile.isEmpty() && !UpdateManifest::isInstallableName(in.systemFile)) {
        r.error = QStringLiteral("Der Name der Systemdatei \"%1\" ist unzulässig.").arg(in.systemFile);
        return r;
    }
    const UnzipArchive::Result unzip = backend.extract(in.archive, workFolder, in.password, in.limits);
    if (!unzip.ok) {
        r.error = unzip.error;
        return r;
    }
    // The version comes from the signed archive, so an old release cannot be replayed.
    const QString program = QDir(workFolder).filePath(QStringLiteral("kalotrix"));
    const auto version = VersionInfo::readFileVersion(program);
    if (!unzip.files.contains(QStringLiteral("kalotrix")) ||
        VersionInfo::ReadProductName(program) != QStringLiteral("Kalotrix") || !version) {
        r.error = QStringLiteral("Das Update enthält kein Programm Kalotrix.");
        return r;
    }
    r.version = version->version();
    if (!(r.version > in.running)) {
        r.error = QStringLiteral("Das Update enthält keine neuere Version (%1).").arg(r.version.text());
        return r;
    }
    UpdateManifest manifest;
    for (const QString& name : unzip.files) {
        if (!UpdateManifest::isInstallableName(name)) {
            r.error = QStringLiteral("Das Update enthält die unzulässige Datei \"%1\".").arg(name);
            return r;
        }
        manifest.entries.append(
            {name, FileHash::sha256OfFile(QDir(workFolder).filePath(name)), name == in.systemFile});
    }
    if (!manifest.save(workFolder)) {
        r.error = QStringLiteral("Das Update konnte nicht gespeichert werden.");
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace UpdatePackage

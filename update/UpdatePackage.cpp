/*
 * Checks an update archive in stages, each able to end the work with an error for the user:
 * signature, system file name, extraction, file list, files, program version. The stages up to the
 * extraction return directly; the later ones go through refuse(), which also takes the extracted
 * list away. Only when all have passed is the list written back and the result marked ok.
 */
#include "update/UpdatePackage.h"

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
        // An explicit offset leaves the descriptor's own position alone, so the read begins at
        // byte 0 wherever that stands.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            return bytes;
        at += n;
        // Exactly `maxBytes` still pass; one byte more gives up the whole archive rather than
        // return a cut one.
        if (at > maxBytes)
            return {};
        bytes.append(buffer, n);
    }
}

Result prepare(UpdateBackend& backend, const Input& in, const QString& workFolder)
{
    Result r;
    // A blank key refuses here, without asking the backend.
    if (in.publicKey.trimmed().isEmpty() || !backend.verify(in.archive, in.signature, in.publicKey)) {
        r.error = UpdateTexts::notVerified();
        return r;
    }
    QString systemFile = in.systemFile;
    while (systemFile.endsWith(u'\n') || systemFile.endsWith(u'\r'))
        systemFile.chop(1);
    if (!systemFile.isEmpty() && !UpdateManifest::isInstallableName(systemFile)) {
        r.error = QStringLiteral("Der Name der Systemdatei \"%1\" ist unzulässig.").arg(systemFile);
        return r;
    }
    const UnzipArchive::Result unzip = backend.extract(in.archive, workFolder, in.password, in.limits);
    if (!unzip.ok) {
        r.error = unzip.error;
        return r;
    }
    // Where each file goes comes from the signed list, never from the server's text files.
    const QString listName = QLatin1String(UpdateManifest::FileName);
    // A refused update leaves no list behind that an updater would take for a prepared one.
    const auto refuse = [&](const QString& why) {
        QFile::remove(QDir(workFolder).filePath(listName));
        r.error = why;
        return r;
    };
    const auto manifest = unzip.files.contains(listName) ? UpdateManifest::load(workFolder) : std::nullopt;
    if (!manifest)
        return refuse(QStringLiteral("Das Update enthält keine gültige Dateiliste."));
    // One unlisted file refuses the whole update; the list itself is exempt, as it need not name
    // itself.
    for (const QString& name : unzip.files) {
        if (name != listName && !manifest->find(name))
            return refuse(QStringLiteral("Das Update enthält die nicht aufgeführte Datei \"%1\".").arg(name));
    }
    QString why;
    if (!manifest->verify(workFolder, &why))
        return refuse(why);
    why = manifest->checkRelease(systemFile);
    if (!why.isEmpty())
        return refuse(why);
    // The version comes from the signed archive, so an old release cannot be replayed.
    const QString program = QDir(workFolder).filePath(QStringLiteral("kalotrix"));
    const auto version = VersionInfo::readFileVersion(program);
    if (VersionInfo::ReadProductName(program) != QStringLiteral("Kalotrix") || !version)
        return refuse(QStringLiteral("Das Update enthält kein Programm Kalotrix."));
    // Set before the comparison, so a refusal as too old also reports the version. An equal one is
    // refused too: 2.1 over 2.1 is not newer.
    r.version = version->version();
    if (!(r.version > in.running))
        return refuse(QStringLiteral("Das Update enthält keine neuere Version (%1).").arg(r.version.text()));
    if (!manifest->save(workFolder))
        return refuse(QStringLiteral("Das Update konnte nicht gespeichert werden."));
    r.ok = true;
    return r;
}

} // namespace UpdatePackage

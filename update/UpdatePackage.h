#pragma once

#include "update/ProgramVersion.h"
#include "update/UnzipArchive.h"

class UpdateBackend;

#include <QByteArray>
#include <QString>

// The Internet update's archive, made ready for the updater: its signature
// checked, extracted into the work folder, its signed file list (which names
// every file's destination) matching the files, its program newer than the
// running one, and the list written for the updater. Nothing is extracted
// before the signature has been checked, and both work on the same bytes.
// Free of GUI and shared state: it may run on a worker thread.
namespace UpdatePackage {

struct Result
{
    bool ok = false;
    QString error;          // German, for the user
    ProgramVersion version; // of the archive's program
};

struct Input
{
    QByteArray archive;   // Update.zip, read once from its file
    QByteArray signature; // Update.zip.sig
    QString publicKey;    // UpdatePublicKey
    QByteArray password;  // ArchivePassword
    // winsysdir.dat: a bare name or empty, line ends ignored. It decides
    // nothing: it must name a file the signed list sends to the library folder.
    QString systemFile;
    ProgramVersion running = ProgramVersion::current();
    UnzipArchive::Limits limits;
};

// The signature and the extraction are the backend's.
Result prepare(UpdateBackend& backend, const Input& input, const QString& workFolder);

// Reads an archive through an open file descriptor (e.g. of the downloaded
// Update.zip in the work folder), at most `maxBytes`; empty on failure.
QByteArray readArchive(int fd, qint64 maxBytes = qint64(512) * 1024 * 1024);

} // namespace UpdatePackage

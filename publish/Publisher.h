#pragma once

#include <QByteArray>
#include <QString>

// Builds a release for the update server and for a local update folder from a
// staged install (cmake --install … --prefix <stage>). A release is the whole
// set: the three programs of <stage>/bin and every module of
// <stage>/lib/kalotrix, with their file list (UpdateManifest: destination,
// SHA-256, mode).
// - <out>/software/update/kalotrix/: version.dat, info.dat, history.dat,
//   winsysdir.dat, Update.zip (the set and its list, encrypted with the
//   archive password) and Update.zip.sig;
// - <out>/local/: the set, its list, SHA256SUMS (of all of them) and SHA256SUMS.sig.
class Publisher
{
public:
    struct Release
    {
        QString stage; // the staged prefix, holding bin/ and lib/kalotrix/
        QString out;
        QByteArray secretKey; // base64, from the key file
        QByteArray password;  // the archive password
        QByteArray info;      // info.dat; empty: "Kalotrix <version>"
        QByteArray history;   // history.dat
        QString systemFile;   // winsysdir.dat: a module's name, or empty
    };

    // Writes the secret key (mode 0600, never over an existing file) and
    // "<file>.pub"; the public key, or empty and `error` set.
    static QByteArray generateKey(const QString& secretKeyFile, QString* error);
    // What keygen prints for a public key: the setting's line and the build option's.
    static QByteArray keyLines(const QByteArray& publicKey);
    // False and `error` set when the stage is unfit: no version information,
    // a minor version above 9, a RUNPATH into a build tree.
    static bool publish(const Release& release, QString* error);

    // The RUNPATH and RPATH entries of an ELF file; `ok` false when it is no ELF file.
    static QStringList runPaths(const QString& elfPath, bool* ok);
};

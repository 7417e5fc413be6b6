#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The list of files a release installs: name, destination, SHA-256 and mode.
// The publisher puts it into the signed archive (and lists it in the signed
// SHA256SUMS of a local folder), so that where every file goes is signed; the
// update checks it against the files and hands it to the updater in the work
// folder. The same class reads and writes the publisher's SHA256SUMS
// (sha256sum's format).
class UpdateManifest
{
public:
    static constexpr const char* FileName = "kalotrix-update.manifest";
    static constexpr const char* SumsName = "SHA256SUMS";
    static constexpr const char* SumsSignatureName = "SHA256SUMS.sig";

    struct Entry
    {
        QString name;        // a bare file name
        QByteArray sha256;   // lower-case hex
        bool system = false; // goes into the private library folder
        int mode = 0;        // 0644 or 0755; 0: the installer decides (lists without modes)
    };
    QList<Entry> entries;

    const Entry* find(const QString& name) const;

    QByteArray serialize() const;
    static std::optional<UpdateManifest> parse(const QByteArray& text);
    static std::optional<UpdateManifest> load(const QString& folder);
    // Through AtomicFile.
    bool save(const QString& folder) const;

    QByteArray sums() const;
    static std::optional<UpdateManifest> parseSums(const QByteArray& text);

    // Whether every listed file in `folder` has its hash; `why` names the first that has not.
    bool verify(const QString& folder, QString* why = nullptr) const;
    // The same for an installation: each file at its destination.
    bool verifyInstalled(const QString& installDir, const QString& libraryDir, QString* why = nullptr) const;

    // Whether this list is a release the program may install, with `systemFile`
    // (the server's winsysdir.dat, may be empty) agreeing with it; else the
    // German reason. A release is the whole set: the three programs, which
    // always go into the program folder, and every module the program loads,
    // in the library folder.
    QString checkRelease(const QString& systemFile = {}) const;

    // A bare name the update may install: no separators, not ".", "..", no
    // control characters, and none of the names the installer itself uses.
    static bool isInstallableName(const QString& name);
    // kalotrix, kalotrix-updater and kalotrix-log: never library files.
    static QStringList programNames();
    static bool isProgramName(const QString& name);
};

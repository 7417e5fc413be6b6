#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

// The list of files an update installs, with their SHA-256: written into the
// work folder once the update has been verified, read again by the updater.
// The same class reads and writes the publisher's SHA256SUMS (sha256sum's format).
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

    // A bare name the update may install: no separators, not ".", "..", no
    // control characters, and none of the names the installer itself uses.
    static bool isInstallableName(const QString& name);
};

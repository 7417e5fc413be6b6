#pragma once

#include "timelog/IniFile.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class SettingsStore;

// The log folder that several computers share through a sync service. Each
// computer writes only its own "kalotrix-<name>.YYYY" there; its temporary file
// is a dot name that sync services leave alone, and its lock and backup stay in
// the local data folder. Readers take every computer's file of the year, the
// sync services' conflict copies of them and the local "kalotrix.YYYY".
class SharedLogFolder
{
public:
    struct Source
    {
        QString path;
        QString computer;          // whose record it is
        bool conflictCopy = false; // a copy a sync service made of that computer's file
    };

    SharedLogFolder() = default; // off
    SharedLogFolder(QString folder, QString computer, QString dataDir);
    // The folder as the settings name it; off when "Logordner" is empty.
    static SharedLogFolder fromSettings(const SettingsStore& settings, const QString& dataDir);

    bool isOn() const { return !m_folder.isEmpty(); }
    QString folder() const { return m_folder; }
    QString computer() const { return m_computer; }

    // Letters (umlauts included), digits and "-" of a host name, every other
    // character made "-"; never empty.
    static QString computerNameOf(const QString& hostName);
    // The stored name, else the host name's, in the form above.
    static QString computerName(const SettingsStore& settings);

    // "kalotrix-<name>.YYYY"
    static QString fileName(const QString& computer, int year);
    // This computer's file of the year in the folder.
    QString ownFile(int year) const;
    // The write of ownFile(year): the lock and the backup in the data folder,
    // the temporary file as a dot name beside the file.
    QString lockFile(int year) const;
    QString backupFile(int year) const;
    QString tempFile(int year) const;
    // The same places for a write of any file in the folder (a repair saved
    // there); nothing for a file elsewhere.
    std::optional<IniFile::Places> placesFor(const QString& path) const;

    // A log of `year` in the folder, by its name: whose it is and whether a sync
    // service made it as a conflict copy. False for any other name.
    static bool classify(const QString& fileName, int year, Source* out);
    // Every record of `year`: the local "kalotrix.YYYY" first when it exists (as
    // this computer's), then the folder's logs by name.
    QList<Source> sources(int year) const;
    // The records of the years from `from`'s (or `today`'s) to `today`'s that have a file.
    QList<QList<Source>> yearRecords(const QDate& from, const QDate& today) const;
    // `path` and, while the folder is on and `path` is one of its year's
    // records, every other record of that year.
    QList<Source> expand(const QString& path) const;
    // A file named on its own: whose it is by its name ("kalotrix-<name>.YYYY"
    // and its conflict copies), else its name stands for the computer.
    static Source sourceOf(const QString& path);
    enum class Copy
    {
        Copied,
        NoLocalLog,
        AlreadyThere,
        Failed
    };
    // This year's local log copied to this computer's file in the folder; the
    // local file stays, and a file already in the folder is never replaced.
    Copy copyLocalLog(int year) const;
    // The file names of the sync services' conflict copies of `year`.
    QStringList conflictCopies(int year) const;
    // The names among `names` not named in a notice before; they count as named from now on.
    static QStringList unnoticedCopies(SettingsStore& settings, const QStringList& names);
    // Whether this computer's file of `year` can be read and written: the
    // folder is there, readable and writable, and the file is absent or a plain file.
    enum class Reach
    {
        Ok,
        Away,        // no folder, or one that cannot be read or written
        OwnIsLink,   // a symbolic link stands where the file should be
        OwnNotAFile, // a folder or another kind of file stands there
        OwnUnreadable,
        OwnTooLarge, // larger than any log: never read, never replaced
        TempIsLink   // a symbolic link stands where the temporary file goes
    };
    Reach reach(int year) const;
    // Whether a file can be created, replaced and removed in `folder`, as every
    // write of a log does there (a folder in /proc or on a read-only mount cannot).
    static bool writable(const QString& folder);
    // The names in the folder that look like logs of `year` (or their temporary
    // files) but are symbolic links: never read, never written through.
    QStringList linksIn(int year) const;
    // "Im Logordner … sind symbolische Verknüpfungen …: <names>", empty for none.
    static QString linksNotice(const QString& folder, const QStringList& links);
    // The year whose record `path` belongs to (the folder's logs and the local
    // yearly file), else 0.
    int yearOf(const QString& path) const;

private:
    QString m_folder;
    QString m_computer;
    QString m_dataDir;
};

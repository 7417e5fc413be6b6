#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

#include "timelog/AtomicFile.h"

class IniDocument;

// The profile routines on a file. Every write takes the lock beside the file
// ("<name>.lock", a kernel lock that every writer of the log shares; the file
// itself is never removed), reads the whole file, changes the keys in memory and
// replaces the file atomically ("<name>.tmp" in the same folder, written, synced,
// then renamed), so that the file always holds either the old or the new
// content; the old content stays as "<name>.bak". A file that is a symbolic link
// is written through the link: the lock, the temporary file and the backup lie
// beside its target, and the link stays. Failures return false and leave the
// file as it was; nothing throws.
class IniFile
{
public:
    using KeyValues = QList<QPair<QString, QString>>;

    // The key's value (trimmed, at most 254 characters), or `def`.
    static QString readString(const QString& path, const QString& section, const QString& key,
                              const QString& def = {});
    static bool writeString(const QString& path, const QString& section, const QString& key,
                            const QString& value);
    // Several keys of one section in one atomic replacement.
    static bool writeStrings(const QString& path, const QString& section, const KeyValues& values);

    enum class Update { Written, Unchanged, Failed, Locked };
    // Reads the file under its lock, lets `change` edit it and writes it back
    // when `change` returns true.
    static Update update(const QString& path, const std::function<bool(IniDocument&)>& change);
    // The same with the lock, the temporary file and the backup where `places`
    // say (a log in a synced folder keeps its lock and backup at home).
    struct Places
    {
        QString lock;
        AtomicFile::Places files;
    };
    static Update update(const QString& path, const Places& places,
                         const std::function<bool(IniDocument&)>& change);

    // The parsed file; an empty document when it does not exist, nothing when
    // it exists but cannot be read.
    static std::optional<IniDocument> load(const QString& path);
    // Writes the bytes atomically under the file's lock: Written, Locked when
    // another writer held the lock for `timeoutMs`, or Failed.
    static Update replaceLocked(const QString& path, const QByteArray& content,
                                int timeoutMs = LockTimeoutMs);
    // The same with the lock, the temporary file and the backup where `places` say.
    static Update replaceLocked(const QString& path, const QByteArray& content, const Places& places,
                                int timeoutMs = LockTimeoutMs);
    // Writes the bytes atomically; the caller holds the lock or needs none.
    static bool replaceContent(const QString& path, const QByteArray& content);

    static constexpr int LockTimeoutMs = 3000;
};

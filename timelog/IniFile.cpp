/*
 * Reads and changes INI files through IniDocument and AtomicFile, keeping nothing in memory
 * between calls. The string writers end in update(), which resolves and checks the target, takes
 * the lock, loads, lets the callback edit and writes. replaceLocked() goes the same way without
 * loading, and replaceContent() takes no lock itself.
 */
#include "timelog/IniFile.h"

#include "timelog/AtomicFile.h"
#include "timelog/FileLock.h"
#include "timelog/IniDocument.h"
#include "timelog/LogFileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

// NotFound gives an empty document, so that a first write can start from nothing. Unreadable and
// TooLarge give nullopt, which update() must keep apart from an empty file, or it would write over
// the content.
std::optional<IniDocument> IniFile::load(const QString& path)
{
    const LogFileBytes::Result read = LogFileBytes::read(path);
    if (read.status == LogFileBytes::Status::NotFound)
        return IniDocument();
    if (read.status != LogFileBytes::Status::Read)
        return std::nullopt;
    return IniDocument(read.bytes);
}

QString IniFile::readString(const QString& path, const QString& section, const QString& key,
                            const QString& def)
{
    const std::optional<IniDocument> doc = load(path);
    if (!doc)
        return def.left(IniDocument::MaxValueLength);
    return doc->value(section, key, def);
}

bool IniFile::writeString(const QString& path, const QString& section, const QString& key,
                          const QString& value)
{
    return writeStrings(path, section, {{key, value}});
}

bool IniFile::writeStrings(const QString& path, const QString& section, const KeyValues& values)
{
    // The callback returns true even when the values are equal, so the file is written anyway.
    // Locked and Failed both come back as false.
    return update(path, [&](IniDocument& doc) {
               for (const auto& kv : values)
                   doc.setValue(section, kv.first, kv.second);
               return true;
           }) == Update::Written;
}

IniFile::Update IniFile::update(const QString& path, const std::function<bool(IniDocument&)>& change)
{
    // The lock's name comes from the resolved target, so a writer using a link and one using the
    // file itself meet at the same lock.
    const QString target = AtomicFile::target(path);
    return update(path, {target + QStringLiteral(".lock"), {{}, target + QStringLiteral(".bak")}}, change);
}

namespace {

// The file a write with `places` replaces; empty when it must not be touched.
QString writeTarget(const QString& path, const AtomicFile::Places& places)
{
    if (!places.noFollow)
        return AtomicFile::target(path);
    return AtomicFile::isLink(path) ? QString() : QFileInfo(path).absoluteFilePath();
}

} // namespace

IniFile::Update IniFile::update(const QString& path, const Places& places,
                                const std::function<bool(IniDocument&)>& change)
{
    const QString target = writeTarget(path, places.files);
    if (!AtomicFile::replaceable(target))
        return Update::Failed;
    // Keeps a second writer (a repair) from losing our keys or we its.
    FileLock lock(places.lock);
    // Taken before load() and in scope until the return: loading first could lose keys that
    // another writer stores in between. The callback runs under the lock too, so a slow one keeps
    // other writers waiting.
    if (!lock.tryLock(LockTimeoutMs))
        return Update::Locked;
    std::optional<IniDocument> doc = load(target);
    if (!doc)
        return Update::Failed; // never write over a file that cannot be read back
    if (!change(*doc))
        return Update::Unchanged;
    return AtomicFile::write(target, doc->toByteArray(), places.files) ? Update::Written : Update::Failed;
}

// Nothing is loaded or merged: `content` becomes the whole file. The lock keeps this write from
// falling between the load and the write of an update().
IniFile::Update IniFile::replaceLocked(const QString& path, const QByteArray& content, int timeoutMs)
{
    const QString target = AtomicFile::target(path);
    if (!AtomicFile::replaceable(target))
        return Update::Failed;
    FileLock lock(target + QStringLiteral(".lock"));
    if (!lock.tryLock(timeoutMs))
        return Update::Locked;
    return replaceContent(target, content) ? Update::Written : Update::Failed;
}

IniFile::Update IniFile::replaceLocked(const QString& path, const QByteArray& content, const Places& places,
                                       int timeoutMs)
{
    const QString target = writeTarget(path, places.files);
    if (!AtomicFile::replaceable(target))
        return Update::Failed;
    FileLock lock(places.lock);
    if (!lock.tryLock(timeoutMs))
        return Update::Locked;
    return AtomicFile::write(target, content, places.files) ? Update::Written : Update::Failed;
}

bool IniFile::replaceContent(const QString& path, const QByteArray& content)
{
    return AtomicFile::write(path, content, AtomicFile::Backup::Keep);
}

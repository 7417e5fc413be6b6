#include "timelog/IniFile.h"

#include "timelog/FileLock.h"
#include "timelog/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rename is durable only once the folder's entry is on disk too.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isReadOnlyFile(const QFileInfo& info)
{
    // Permission bits, not access(): a read-only log stays untouched even for root.
    constexpr auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.exists() && info.isFile() && !(info.permissions() & writeBits);
}

// The previous content stays as "<name>.bak": a hard link costs no copying.
void keepBackup(const QByteArray& target)
{
    const QByteArray backup = target + ".bak";
    if (::access(target.constData(), F_OK) != 0)
        return;
    ::unlink(backup.constData());
    if (::link(target.constData(), backup.constData()) != 0)
        QFile::copy(QFile::decodeName(target), QFile::decodeName(backup));
}

} // namespace

std::optional<IniDocument> IniFile::load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return IniDocument();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return IniDocument(bytes);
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
    return update(path, [&](IniDocument& doc) {
               for (const auto& kv : values)
                   doc.setValue(section, kv.first, kv.second);
               return true;
           }) == Update::Written;
}

QString IniFile::writeTarget(const QString& path)
{
    QFileInfo info(path);
    // The kernel gives up after 40 links as well.
    for (int links = 0; info.isSymLink(); ++links) {
        if (links == 40)
            return {};
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

IniFile::Update IniFile::update(const QString& path, const std::function<bool(IniDocument&)>& change)
{
    const QString target = writeTarget(path);
    if (target.isEmpty())
        return Update::Failed;
    const QFileInfo info(target);
    if (info.isDir() || isReadOnlyFile(info))
        return Update::Failed;
    // Keeps a second writer (a repair) from losing our keys or we its.
    FileLock lock(target + QStringLiteral(".lock"));
    if (!lock.tryLock(LockTimeoutMs))
        return Update::Locked;
    std::optional<IniDocument> doc = load(target);
    if (!doc)
        return Update::Failed; // never write over a file that cannot be read back
    if (!change(*doc))
        return Update::Unchanged;
    return replaceContent(target, doc->toByteArray()) ? Update::Written : Update::Failed;
}

IniFile::Update IniFile::replaceLocked(const QString& path, const QByteArray& content, int timeoutMs)
{
    const QString target = writeTarget(path);
    if (target.isEmpty())
        return Update::Failed;
    const QFileInfo info(target);
    if (info.isDir() || isReadOnlyFile(info))
        return Update::Failed;
    FileLock lock(target + QStringLiteral(".lock"));
    if (!lock.tryLock(timeoutMs))
        return Update::Locked;
    return replaceContent(target, content) ? Update::Written : Update::Failed;
}

bool IniFile::replaceContent(const QString& path, const QByteArray& content)
{
    const QString resolved = writeTarget(path);
    if (resolved.isEmpty())
        return false;
    const QFileInfo info(resolved);
    if (info.isDir() || isReadOnlyFile(info))
        return false;
    // One temporary file of a fixed name beside the target, so that the rename
    // stays within one file system: a writer killed mid-write leaves at most
    // this one behind, and the next write simply reuses it.
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray temp = target + ".tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat old = {};
    if (::stat(target.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = true;
    for (qsizetype done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        keepBackup(target);
    if (!ok || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    syncFolder(info.absolutePath());
    return true;
}

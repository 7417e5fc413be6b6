#include "timelog/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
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
void keepBackup(const QByteArray& target, const QByteArray& backup)
{
    if (::access(target.constData(), F_OK) != 0)
        return;
    ::unlink(backup.constData());
    if (::link(target.constData(), backup.constData()) != 0)
        QFile::copy(QFile::decodeName(target), QFile::decodeName(backup));
}

} // namespace

QString AtomicFile::target(const QString& path)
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

bool AtomicFile::replaceable(const QString& target)
{
    const QFileInfo info(target);
    return !target.isEmpty() && !info.isDir() && !isReadOnlyFile(info);
}

bool AtomicFile::write(const QString& path, const QByteArray& content, Backup backup)
{
    Places places;
    if (backup == Backup::Keep)
        places.backup = target(path) + QStringLiteral(".bak");
    return write(path, content, places);
}

bool AtomicFile::isLink(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {

// Opens the temporary file of a write that follows no link: a stale plain file
// is removed, anything else there (a link, a folder) is left alone and fails.
int openFreshTemp(const QByteArray& temp)
{
    struct stat st = {};
    if (::lstat(temp.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::unlink(temp.constData()) != 0)
            return -1;
    }
    return ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

} // namespace

bool AtomicFile::write(const QString& path, const QByteArray& content, const Places& places)
{
    const QString resolved = places.noFollow ? QFileInfo(path).absoluteFilePath() : target(path);
    if (!replaceable(resolved))
        return false;
    const QFileInfo info(resolved);
    // One temporary file of a fixed name beside the target, so that the rename
    // stays within one file system: a writer killed mid-write leaves at most
    // this one behind, and the next write simply reuses it.
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const QByteArray temp = places.temp.isEmpty() ? file + ".tmp" : QFile::encodeName(places.temp);
    struct stat old = {};
    const bool existed =
        (places.noFollow ? ::lstat(file.constData(), &old) : ::stat(file.constData(), &old)) == 0;
    if (places.noFollow && existed && !S_ISREG(old.st_mode))
        return false;
    const int fd = places.noFollow ? openFreshTemp(temp)
                                   : ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (existed)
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
    if (ok && !places.backup.isEmpty())
        keepBackup(file, QFile::encodeName(places.backup));
    if (!ok || ::rename(temp.constData(), file.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    syncFolder(info.absolutePath());
    return true;
}

bool AtomicFile::writeWith(const QString& path, const std::function<bool(QIODevice&)>& produce, Backup backup)
{
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    if (!produce(buffer))
        return false;
    buffer.close();
    return write(path, content, backup);
}

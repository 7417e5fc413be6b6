/*
 * Unpacks a zip archive held in memory in three passes: check the entries, write each accepted one
 * to a temporary file, then rename the temporaries. Item i of the checked list belongs to
 * temporary i, which is how the last pass finds the names. Once the folder is open, files are
 * created, renamed and removed through its descriptor, not its path. Errors leave through the fail
 * lambda, and Closer releases the archive and the folder on every return.
 */
#include "updatemodule/ZipExtractor.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        // write() may take less than asked: of 65536 bytes it may accept 40000, and the loop goes
        // on with the other 25536. A call interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Holds what extract() must release on each of its returns. The archive is opened read-only, so
// discarding it loses nothing.
struct Closer
{
    zip_t* za = nullptr;
    int dir = -1;
    ~Closer()
    {
        if (za)
            zip_discard(za);
        if (dir >= 0)
            ::close(dir);
    }
};

} // namespace

UnzipArchive::Result ZipExtractor::extract(const QByteArray& archive, const QString& destination,
                                           const QByteArray& password, const Limits& limits)
{
    Result result;
    const auto fail = [&](const QString& why) {
        result.ok = false;
        result.error = why;
        result.files.clear();
        return result;
    };
    const QString damaged = QStringLiteral("Das Archiv ist beschädigt.");

    Closer c;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller; libzip reads them in place, so `archive` has to live
    // as long as c.za.
    zip_source_t* source =
        zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!source)
        return fail(damaged);
    c.za = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!c.za) {
        // The archive takes over the source only when opening succeeds.
        zip_source_free(source);
        return fail(damaged);
    }
    if (!password.isEmpty())
        zip_set_default_password(c.za, password.constData());

    const zip_int64_t count = zip_get_num_entries(c.za, 0);
    if (count < 0)
        return fail(damaged);
    if (count > limits.maxEntries)
        return fail(QStringLiteral("Das Archiv enthält zu viele Einträge (%1, höchstens %2).")
                        .arg(count)
                        .arg(limits.maxEntries));

    // Every entry is checked before anything is written.
    struct Entry
    {
        zip_uint64_t index;
        QString name;
        zip_uint64_t size;
    };
    QList<Entry> entries;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Both fields are required because the name check and the size limits below rest on them.
        if (zip_stat_index(c.za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            return fail(damaged);
        const QString raw = QString::fromUtf8(st.name);
        QString why;
        bool folder = false;
        const QString name = UnzipArchive::bareName(raw, &why, &folder);
        if (name.isEmpty())
            return fail(why);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(c.za, zip_uint64_t(i), 0, &opsys, &attributes) != 0)
            return fail(damaged);
        if (opsys == ZIP_OPSYS_UNIX) {
            // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF,
            // whose type 0xA000 is a symbolic link and is refused. Type 0 means that no type was
            // recorded and passes as a file.
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFDIR)
                folder = true;
            else if (type != 0 && type != S_IFREG)
                return fail(
                    QStringLiteral("Das Archiv enthält eine Verknüpfung oder ein Gerät: \"%1\"").arg(name));
        } else if (attributes & 0x10) { // the DOS folder attribute
            folder = true;
        }
        // Folder entries count towards maxEntries but yield no file.
        if (folder)
            continue;
        // The first comparison keeps the cast to qint64 in range. With a limit of 100 and 60 bytes
        // so far, an entry of 50 is refused.
        if (st.size > zip_uint64_t(limits.maxTotalBytes) || total + qint64(st.size) > limits.maxTotalBytes)
            return fail(QStringLiteral("Das Archiv ist zu groß."));
        total += qint64(st.size);
        entries.append({zip_uint64_t(i), name, st.size});
    }

    const QByteArray dirName = QFile::encodeName(destination);
    ::mkdir(dirName.constData(), 0700);
    // The result of mkdir is ignored since the folder may exist already; this open decides.
    // O_NOFOLLOW refuses a symbolic link in its place, and the descriptor stays with the same
    // folder even if the path changes later.
    c.dir = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (c.dir < 0)
        return fail(QStringLiteral("Der Ordner \"%1\" konnte nicht geöffnet werden.").arg(destination));

    // Each entry goes into a temporary file first; the names are given only
    // when all have been read to their end (which checks their CRC).
    const QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QList<QByteArray> temporaries;
    const auto removeTemporaries = [&] {
        for (const QByteArray& t : temporaries)
            ::unlinkat(c.dir, t.constData(), 0);
    };
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 written = 0;
    for (const Entry& e : entries) {
        const QByteArray temporary =
            ".kalotrix-unzip-" + token + '-' + QByteArray::number(temporaries.size());
        // O_EXCL refuses an existing name, so the file written is new; 0600 keeps it to this user.
        const int fd = ::openat(c.dir, temporary.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            removeTemporaries();
            return fail(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(e.name));
        }
        // Listed only once created, so removeTemporaries() deletes nothing that was not made here.
        temporaries.append(temporary);
        zip_file_t* zf = zip_fopen_index(c.za, e.index, 0);
        QString why;
        if (!zf) {
            const int code = zip_error_code_zip(zip_get_error(c.za));
            why = code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD
                      ? QStringLiteral("Das Kennwort des Archivs ist falsch.")
                      : damaged;
        } else {
            zip_uint64_t got = 0;
            for (;;) {
                const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
                if (n < 0) {
                    // A wrong password may pass the one-byte check: only the CRC tells.
                    const int code = zip_error_code_zip(zip_file_get_error(zf));
                    why = code == ZIP_ER_CRC && !password.isEmpty()
                              ? damaged + QStringLiteral(" Oder das Kennwort ist falsch.")
                              : damaged;
                    break;
                }
                // The loop runs on to 0, not just to the declared size, because the CRC is
                // compared at the end of the stream.
                if (n == 0)
                    break;
                got += zip_uint64_t(n);
                written += n;
                // A stream that yields more than its entry declares is a bomb or damaged.
                if (got > e.size || written > limits.maxTotalBytes) {
                    why = QStringLiteral("Das Archiv ist zu groß oder beschädigt.");
                    break;
                }
                if (!writeAll(fd, buffer.constData(), n)) {
                    why = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(e.name);
                    break;
                }
            }
            // Fewer bytes than declared are damage too; more were caught in the loop.
            if (why.isEmpty() && got != e.size)
                why = damaged;
            if (zip_fclose(zf) != 0 && why.isEmpty())
                why = damaged;
        }
        // Closed whether or not reading failed; a late write error may show up only here.
        if (::close(fd) != 0 && why.isEmpty())
            why = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(e.name);
        if (!why.isEmpty()) {
            removeTemporaries();
            return fail(why);
        }
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Replaces an existing file of that name. If two entries share a name, the later one wins
        // and the list holds it once.
        if (::renameat(c.dir, temporaries[i].constData(), c.dir,
                       QFile::encodeName(entries[i].name).constData()) != 0) {
            removeTemporaries();
            return fail(
                QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(entries[i].name));
        }
        if (!result.files.contains(entries[i].name))
            result.files.append(entries[i].name);
    }
    result.ok = true;
    return result;
}

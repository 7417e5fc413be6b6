/*
 * Checks a staged install and turns it into a signed update set. publish() first collects
 * everything in memory: it refuses an unfit stage, reads each file with its hash and mode, and
 * adds the file list as one more file. Only then does it create folders, build the archive, sign,
 * and write both output trees, so a refused stage leaves the output folder untouched. runPaths()
 * finds library paths that point into a build tree, and generateKey() makes the key pair whose
 * secret half publish() signs with.
 */
#include "publish/Publisher.h"

#include "platform/ModuleLoader.h"
#include "timelog/AtomicFile.h"
#include "update/FileHash.h"
#include "update/UpdateManifest.h"
#include "update/VersionInfo.h"
#include "updatemodule/UpdateSignature.h"

#include <elf.h>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QByteArray readFile(const QString& path, bool* ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// Copies a T from offset, or returns false when it would reach past the end. The offset is
// compared first because the subtraction is unsigned: with 90 bytes and offset 100 it would wrap
// to a huge number and pass.
template <typename T> bool at(const QByteArray& b, quint64 offset, T* out)
{
    if (offset > quint64(b.size()) || quint64(b.size()) - offset < sizeof(T))
        return false;
    memcpy(out, b.constData() + offset, sizeof(T));
    return true;
}

// AtomicFile::write is given no mode, so chmod sets it afterwards, exactly and whatever the umask.
// If chmod fails, the new file is already in place.
bool writeFile(const QString& path, const QByteArray& bytes, int mode)
{
    if (!AtomicFile::write(path, bytes))
        return false;
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

} // namespace

// Walks the section headers to each dynamic section and looks its strings up in the section that
// sh_link names. ok turns true only at the end, so an early return means failure, while a file
// without such entries gives an empty list with ok true.
QStringList Publisher::runPaths(const QString& elfPath, bool* ok)
{
    *ok = false;
    bool read = false;
    const QByteArray b = readFile(elfPath, &read);
    Elf64_Ehdr eh;
    if (!read || !at(b, 0, &eh) || memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    QStringList paths;
    for (int i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh;
        if (!at(b, eh.e_shoff + quint64(i) * eh.e_shentsize, &sh))
            return {};
        if (sh.sh_type != SHT_DYNAMIC)
            continue;
        Elf64_Shdr strtab;
        if (!at(b, eh.e_shoff + quint64(sh.sh_link) * eh.e_shentsize, &strtab))
            return {};
        for (quint64 off = 0; off + sizeof(Elf64_Dyn) <= sh.sh_size; off += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d;
            if (!at(b, sh.sh_offset + off, &d) || d.d_tag == DT_NULL)
                break;
            if (d.d_tag == DT_RUNPATH || d.d_tag == DT_RPATH) {
                // d_val is an offset into the string table. Checking the start is enough: the text
                // ends at the latest at the NUL that QByteArray keeps behind its data.
                const quint64 s = strtab.sh_offset + d.d_un.d_val;
                if (s >= quint64(b.size()))
                    return {};
                const QString value = QString::fromUtf8(b.constData() + s);
                paths += value.split(u':', Qt::SkipEmptyParts);
            }
        }
    }
    *ok = true;
    return paths;
}

QByteArray Publisher::generateKey(const QString& secretKeyFile, QString* error)
{
    const UpdateSignature::KeyPair pair = UpdateSignature::generateKeyPair();
    if (pair.publicKey.isEmpty()) {
        fail(error, QStringLiteral("libsodium could not be initialised"));
        return {};
    }
    const QByteArray name = QFile::encodeName(secretKeyFile);
    // O_EXCL makes the test for an existing file and its creation one step, so an older key is
    // never overwritten; O_NOFOLLOW refuses a symbolic link as the last part of the path.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(error, QStringLiteral("cannot create %1 (it must not exist yet)").arg(secretKeyFile));
        return {};
    }
    const QByteArray line = pair.secretKey + '\n';
    // fchmod gives 0600 even where the umask took bits away. A short write counts as failure, and
    // fsync brings the secret key to disk before the public one is handed out.
    const bool ok = ::fchmod(fd, 0600) == 0 &&
                    ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
    // close stands first in the condition so that it runs in either case. A partial file is
    // removed, or O_EXCL would refuse the next attempt.
    if (::close(fd) != 0 || !ok) {
        ::unlink(name.constData());
        fail(error, QStringLiteral("cannot write %1").arg(secretKeyFile));
        return {};
    }
    if (!AtomicFile::write(secretKeyFile + QStringLiteral(".pub"), pair.publicKey + '\n')) {
        fail(error, QStringLiteral("cannot write %1.pub").arg(secretKeyFile));
        return {};
    }
    return pair.publicKey;
}

QByteArray Publisher::keyLines(const QByteArray& publicKey)
{
    return "UpdatePublicKey=" + publicKey + "\n-DKALOTRIX_UPDATE_PUBLIC_KEY=" + publicKey + '\n';
}

bool Publisher::publish(const Release& r, QString* error)
{
    const QString bin = QDir(r.stage).filePath(QStringLiteral("bin"));
    const QString program = QDir(bin).filePath(QStringLiteral("kalotrix"));
    const QString updater = QDir(bin).filePath(QStringLiteral("kalotrix-updater"));
    if (VersionInfo::ReadProductName(program) != QStringLiteral("Kalotrix"))
        return fail(error, QStringLiteral("%1 carries no version information of Kalotrix").arg(program));
    if (VersionInfo::ReadProductName(updater) != QStringLiteral("KalotrixUpdater"))
        return fail(error,
                    QStringLiteral("%1 carries no version information of KalotrixUpdater").arg(updater));
    const auto fileVersion = VersionInfo::readFileVersion(program);
    if (!fileVersion)
        return fail(error, QStringLiteral("%1 has no file version").arg(program));
    const ProgramVersion version = fileVersion->version();
    // The Internet check reads a single digit after the first dot.
    if (version.minor > 9)
        return fail(error,
                    QStringLiteral("minor version %1 is above 9: the update check could never announce it")
                        .arg(version.minor));
    // What goes into a release: the three programs and every module, the whole set.
    struct File
    {
        QString name;
        QByteArray bytes;
        bool library = false;
        int mode = 0644;
    };
    QList<File> files;
    const QString lib = QDir(r.stage).filePath(QStringLiteral("lib/kalotrix"));
    // The listing decides what is shipped: files beyond moduleNames() join the release too.
    // Sorting by name keeps the order the same from run to run.
    QStringList modules = QDir(lib).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : ModuleLoader::moduleNames())
        if (!modules.contains(name))
            return fail(error, QStringLiteral("%1 is missing: a release carries every module")
                                   .arg(QDir(lib).filePath(name)));
    if (!r.systemFile.isEmpty() && !modules.contains(r.systemFile))
        return fail(error, QStringLiteral("the system file must be a file in %1: %2").arg(lib, r.systemFile));
    QList<std::pair<QString, bool>> sources;
    for (const QString& name : UpdateManifest::programNames())
        sources.append({QDir(bin).filePath(name), false});
    for (const QString& name : modules)
        sources.append({QDir(lib).filePath(name), true});
    for (const auto& [path, library] : sources) {
        const QString name = QFileInfo(path).fileName();
        // Archive and local folder are flat, so a module named like a program would clash with it
        // there.
        if (!UpdateManifest::isInstallableName(name) || (library && UpdateManifest::isProgramName(name)))
            return fail(error, QStringLiteral("%1 cannot be part of a release").arg(path));
        bool ok = false;
        const QStringList paths = runPaths(path, &ok);
        if (!ok)
            return fail(error, QStringLiteral("%1 is no 64-bit ELF file").arg(path));
        // $ORIGIN stands for the folder of the file that carries the entry, so such paths survive
        // moving the install; /build/lib would not.
        for (const QString& p : paths)
            if (!p.startsWith(QStringLiteral("$ORIGIN")))
                return fail(error,
                            QStringLiteral("%1 has the RUNPATH %2: publish an installed stage, not a build")
                                .arg(path, p));
        const QByteArray bytes = readFile(path, &ok);
        if (!ok)
            return fail(error, QStringLiteral("cannot read %1").arg(path));
        const bool executable = QFileInfo(path).permissions().testFlag(QFileDevice::ExeOwner);
        // Programs get 0755 whatever the stage says; a module gets 0755 only when its owner may
        // execute it, otherwise 0644.
        files.append({name, bytes, library, library && !executable ? 0644 : 0755});
    }
    // The signed list of the release: every file's destination, hash and mode.
    UpdateManifest manifest;
    for (const File& f : files)
        manifest.entries.append({f.name, FileHash::sha256(f.bytes), f.library, f.mode});
    // Appended after the loop, so the list has no entry for itself. From here on it is packed,
    // summed and copied like the other files.
    files.append({QLatin1String(UpdateManifest::FileName), manifest.serialize(), false, 0644});

    // A trial signature: the real ones below rely on this test of the key. It runs before the
    // folders are created, so an unreadable key leaves no output.
    if (UpdateSignature::sign(QByteArray("x"), r.secretKey).isEmpty())
        return fail(error, QStringLiteral("the secret key is unreadable"));

    const QString server = QDir(r.out).filePath(QStringLiteral("software/update/kalotrix"));
    const QString local = QDir(r.out).filePath(QStringLiteral("local"));
    if (!QDir().mkpath(server) || !QDir().mkpath(local))
        return fail(error, QStringLiteral("cannot create %1").arg(r.out));

    // The archive, encrypted with the archive password, with the programs' modes.
    const QString zipPath = QDir(server).filePath(QStringLiteral("Update.zip"));
    const QString zipTemp = zipPath + QStringLiteral(".part");
    // A leftover from an interrupted run would make ZIP_EXCL fail.
    QFile::remove(zipTemp);
    int zerr = 0;
    zip_t* za = zip_open(QFile::encodeName(zipTemp).constData(), ZIP_CREATE | ZIP_EXCL, &zerr);
    if (!za)
        return fail(error, QStringLiteral("cannot create %1").arg(zipTemp));
    for (const File& f : files) {
        // The last argument 0 leaves the bytes in the ownership of files. libzip reads them only
        // in zip_close, so files must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za, f.bytes.constData(), zip_uint64_t(f.bytes.size()), 0);
        const zip_int64_t idx =
            src ? zip_file_add(za, f.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        // A source belongs to the archive only once zip_file_add succeeds; before that it has to
        // be freed here.
        if (idx < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(za);
            return fail(error, QStringLiteral("cannot add %1 to the archive").arg(f.name));
        }
        // The Unix mode sits in the upper 16 bits of the attributes, and 0100000 marks a regular
        // file: 0100755 is 0x81ED, stored as 0x81ED0000.
        if (zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_TRAD_PKWARE, r.password.constData()) != 0 ||
            zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t((0100000 | f.mode) << 16)) != 0) {
            zip_discard(za);
            return fail(error, QStringLiteral("cannot encrypt %1").arg(f.name));
        }
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return fail(error, QStringLiteral("cannot write %1").arg(zipTemp));
    }
    bool ok = false;
    // Read back so that the signature covers the very bytes written as Update.zip. The .part file
    // is removed before ok is looked at, so it goes in both cases.
    const QByteArray archive = readFile(zipTemp, &ok);
    QFile::remove(zipTemp);
    if (!ok)
        return fail(error, QStringLiteral("cannot read %1").arg(zipTemp));

    // The local folder carries the same set, its list among the signed sums.
    UpdateManifest sums;
    // files now includes the list, so that gets a sum as well. The library flag is false
    // throughout, as modules lie beside the programs here.
    for (const File& f : files)
        sums.entries.append({f.name, FileHash::sha256(f.bytes), false});
    const QByteArray sumsText = sums.sums();

    const QByteArray info = r.info.isEmpty() ? ("Kalotrix " + version.text().toUtf8()) : r.info;
    // Both signatures are computed while this table is filled, so writing starts only when every
    // content is ready. A failed write keeps the files written before it.
    const struct
    {
        QString path;
        QByteArray bytes;
    } outputs[] = {
        {QDir(server).filePath(QStringLiteral("version.dat")), version.text().toUtf8()},
        {QDir(server).filePath(QStringLiteral("info.dat")), info},
        {QDir(server).filePath(QStringLiteral("history.dat")), r.history},
        {QDir(server).filePath(QStringLiteral("winsysdir.dat")), r.systemFile.toUtf8()},
        {zipPath, archive},
        {zipPath + QStringLiteral(".sig"), UpdateSignature::sign(archive, r.secretKey)},
        {QDir(local).filePath(QLatin1String(UpdateManifest::SumsName)), sumsText},
        {QDir(local).filePath(QLatin1String(UpdateManifest::SumsSignatureName)),
         UpdateSignature::sign(sumsText, r.secretKey)},
    };
    for (const auto& o : outputs)
        if (!AtomicFile::write(o.path, o.bytes))
            return fail(error, QStringLiteral("cannot write %1").arg(o.path));
    for (const File& f : files)
        if (!writeFile(QDir(local).filePath(f.name), f.bytes, f.mode))
            return fail(error, QStringLiteral("cannot write %1").arg(QDir(local).filePath(f.name)));
    return true;
}

#pragma once

#include "update/VersionBlock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <zip.h>

namespace UpdateTestSupport {

// A stand-in program file carrying version information.
inline QByteArray programWithVersion(const char* product, int major, int minor, int revision,
                                     const QByteArray& body = "#!/bin/sh\nexit 0\n")
{
    const VersionBlock::Block b = VersionBlock::build({product, std::uint16_t(major), std::uint16_t(minor), 0,
                                                       std::uint16_t(revision), product, "kalotrix"});
    return body + "# " + QByteArray(reinterpret_cast<const char*>(b.bytes.data()), qsizetype(b.size)) + '\n';
}

// An archive written by libzip, every entry encrypted with `password`.
inline QByteArray encryptedZip(const QList<std::pair<QByteArray, QByteArray>>& files, const char* password,
                               bool store = false)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(out);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : files) {
        zip_source_t* s = zip_source_buffer(za, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t i = zip_file_add(za, name.constData(), s, 0);
        zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, password);
        if (store)
            zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    zip_close(za);
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    QByteArray bytes(size, '\0');
    zip_source_read(out, bytes.data(), zip_uint64_t(size));
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

} // namespace UpdateTestSupport

#include "platform/ModuleLoader.h"
#include "update/FileHash.h"
#include "update/UpdateManifest.h"

namespace UpdateTestSupport {

// One file of a release: its name, content and whether it goes into the library folder.
struct ReleaseFile
{
    QByteArray name;
    QByteArray content;
    bool library = false;
};

// `files` made a whole release: stand-ins for the programs and modules it lacks.
inline QList<ReleaseFile> wholeSet(QList<ReleaseFile> files)
{
    const auto has = [&](const QString& name) {
        for (const ReleaseFile& f : files)
            if (f.name == name.toUtf8())
                return true;
        return false;
    };
    for (const QString& name : UpdateManifest::programNames())
        if (!has(name))
            files.append({name.toUtf8(), "#!/bin/sh\n# " + name.toUtf8() + "\nexit 0\n"});
    for (const QString& name : ModuleLoader::moduleNames())
        if (!has(name))
            files.append({name.toUtf8(), "module " + name.toUtf8(), true});
    return files;
}
// `files` without the one named `name`.
inline QList<ReleaseFile> without(QList<ReleaseFile> files, const QByteArray& name)
{
    files.removeIf([&](const ReleaseFile& f) { return f.name == name; });
    return files;
}

// The file list a publisher writes for `files`.
inline QByteArray manifestOf(const QList<ReleaseFile>& files)
{
    UpdateManifest m;
    for (const ReleaseFile& f : files)
        m.entries.append(
            {QString::fromUtf8(f.name), FileHash::sha256(f.content), f.library, f.library ? 0644 : 0755});
    return m.serialize();
}

// An encrypted archive of `files` with their list, as a publisher makes it;
// `list` replaces the list when given.
inline QByteArray releaseZip(const QList<ReleaseFile>& files, const char* password,
                             const QByteArray& list = {})
{
    QList<std::pair<QByteArray, QByteArray>> entries;
    for (const ReleaseFile& f : files)
        entries.append({f.name, f.content});
    entries.append({UpdateManifest::FileName, list.isNull() ? manifestOf(files) : list});
    return encryptedZip(entries, password);
}

} // namespace UpdateTestSupport

#include "update/VersionInfo.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <signal.h>

namespace UpdateTestSupport {

// Gives a program file another version, as a newer release would carry.
inline bool setVersion(QByteArray& program, int major, int minor, int revision)
{
    const qsizetype at = VersionInfo::fixedInfoOffset(program);
    if (at < 0)
        return false;
    const auto put = [&](qsizetype offset, quint32 v) {
        for (int i = 0; i < 4; ++i)
            program[at + offset + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(8, quint32(major) << 16 | quint32(minor));
    put(12, quint32(revision));
    put(16, quint32(major) << 16 | quint32(minor));
    put(20, quint32(revision));
    return true;
}

// Waits until a live process of `program` holds the single-instance lock at
// `lockPath`, as after the updater started it; its pid, or 0 after `ms`.
inline qint64 waitForProgramHoldingLock(const QString& lockPath, const QString& program, int ms = 30000)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QLockFile lock(lockPath);
        qint64 pid = 0;
        QString host, name;
        if (lock.getLockInfo(&pid, &host, &name) && ::kill(pid_t(pid), 0) == 0 &&
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program)
            return pid;
        QThread::msleep(50);
    }
    return 0;
}

// A stripped copy of a built program, as an installation holds it.
inline bool stripInto(const QString& program, const QString& out)
{
    const QString strip = QStandardPaths::findExecutable(QStringLiteral("strip"));
    if (strip.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(out).path());
    return QProcess::execute(strip, {QStringLiteral("-o"), out, program}) == 0;
}

} // namespace UpdateTestSupport

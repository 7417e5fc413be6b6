/*
 * Measures how long preparing an update keeps the main thread's event loop from ticking. main
 * builds one encrypted archive with its file list, then gives each of the two runs a work folder,
 * an archive copy and a signature of its own, made before the measurement starts. measure drives
 * both runs in the same way; they differ only in the work passed in. The exit code tells whether
 * both preparations succeeded, not whether the gap goal was met.
 */
#include "update/FileHash.h"
#include "update/ProgramVersion.h"
#include "update/UpdateManifest.h"
#include "update/UpdatePreparation.h"
#include "update/UpdateWorkFolder.h"
#include "update/VersionBlock.h"
#include "updatemodule/LinkedUpdateBackend.h"
#include "updatemodule/UpdateSignature.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <zip.h>

// The longest gap between two ticks of a 10 ms timer on the thread that runs
// the clock, while an update of 200 MB is read, verified, extracted and
// hashed: once on that thread, as the dialog did it, and once through
// UpdatePreparation's worker. Usage: bench_update_prepare [megabytes]
namespace {

constexpr int kTickMs = 10;

QByteArray programFile(const ProgramVersion& v)
{
    const VersionBlock::Block b =
        VersionBlock::build({"Kalotrix", std::uint16_t(v.major), std::uint16_t(v.minor), 0,
                             std::uint16_t(v.revision), "Kalotrix", "kalotrix"});
    // The shell leaves at `exit 0`, so the binary version block behind the `#` is never run as
    // script.
    return QByteArray("#!/bin/sh\nexit 0\n# ") +
           QByteArray(reinterpret_cast<const char*>(b.bytes.data()), qsizetype(b.size)) + '\n';
}

// Incompressible, as a release's binaries nearly are once deflated.
QByteArray payload(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A non-zero start is required: shifts and xors keep a zero at zero forever. Being constant,
    // it yields the same payload in each run.
    quint64 x = 0x9E3779B97F4A7C15ull;
    // The buffer starts uninitialised, and a tail under 8 bytes would stay so. main asks for whole
    // megabytes of 1,000,000 bytes, each 125,000 steps, so no tail is left.
    for (qint64 i = 0; i + 8 <= size; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        memcpy(bytes.data() + i, &x, 8);
    }
    return bytes;
}

bool writeArchive(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& files)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    for (const auto& [name, bytes] : files) {
        // libzip does not copy the buffer and reads it only in zip_close, so the byte arrays in
        // `files` must live until then.
        zip_source_t* s = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t i = zip_file_add(za, name.constData(), s, 0);
        if (i < 0 || zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 1) != 0 ||
            zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, "pw") != 0) {
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

struct Run
{
    qint64 longestGapMs = 0; // beyond the interval
    int ticks = 0;
    qint64 elapsedMs = 0;
    UpdatePackage::Result result;
};

// Ticks while `work` runs; `work` reports through the callback it is given.
Run measure(const std::function<void(std::function<void(const UpdatePackage::Result&)>)>& work)
{
    Run run;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // With ticks at 40 and 340 ms the gap is 340 - 40 - 10 = 290. While the thread is blocked
        // no tick arrives; the first one afterwards records the whole delay.
        run.longestGapMs = qMax(run.longestGapMs, now - last - kTickMs);
        last = now;
        ++run.ticks;
    });
    clock.start();
    tick.start();
    // The work starts from inside the running loop, after about three ticks, so a blocking call
    // delays a timer that is already going.
    QTimer::singleShot(3 * kTickMs, [&] {
        work([&](const UpdatePackage::Result& r) {
            run.result = r;
            run.elapsedMs = clock.elapsed();
            // A few more ticks, so that the gap after the report counts too.
            QTimer::singleShot(5 * kTickMs, &loop, &QEventLoop::quit);
        });
    });
    loop.exec();
    return run;
}

void print(const char* how, const Run& run)
{
    std::printf("%-22s longest gap %6lld ms beyond the %d ms tick, %5d ticks, %6lld ms in all%s%s\n", how,
                static_cast<long long>(run.longestGapMs), kTickMs, run.ticks,
                static_cast<long long>(run.elapsedMs),
                run.result.ok ? "" : ", FAILED: ", run.result.ok ? "" : qPrintable(run.result.error));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    // On a real disk, in the working folder.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-update-XXXXXX")));
    const ProgramVersion running = ProgramVersion::current();
    const ProgramVersion newer{running.major, running.minor, running.revision + 1};
    const QString zipPath = dir.filePath(QStringLiteral("Update.zip"));
    const QByteArray program = programFile(newer);
    const QByteArray big = payload(megabytes * 1000 * 1000);
    // The signed file list a publisher puts into every release.
    UpdateManifest list;
    // The hashes are those of the plain contents, before compression and encryption. The list goes
    // into the archive too but has no entry for itself.
    list.entries = {{QStringLiteral("kalotrix"), FileHash::sha256(program), false, 0755},
                    {QStringLiteral("kalotrix-log"), FileHash::sha256(big), false, 0755}};
    if (!writeArchive(zipPath, {{"kalotrix", program},
                                {"kalotrix-log", big},
                                {UpdateManifest::FileName, list.serialize()}})) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 1;
    }
    QFile zip(zipPath);
    if (!zip.open(QIODevice::ReadOnly))
        return 1;
    // The signature is made over the archive's bytes as they lie on disk, so they are read back
    // after zip_close.
    const QByteArray archive = zip.readAll();
    zip.close();
    const UpdateSignature::KeyPair key = UpdateSignature::generateKeyPair();
    LinkedUpdateBackend backend;

    const auto job = [&] {
        UpdatePreparation::Job j;
        j.workFolder = UpdateWorkFolder::create(dir.filePath(QStringLiteral("data")));
        j.archive = QDir(j.workFolder).filePath(QStringLiteral("Update.zip"));
        QFile::copy(zipPath, j.archive);
        j.maxArchive = qint64(256) * 1024 * 1024;
        j.input.signature = UpdateSignature::sign(archive, key.secretKey);
        j.input.publicKey = QString::fromLatin1(key.publicKey);
        j.input.password = "pw";
        j.input.running = running;
        return j;
    };
    std::printf("update of %lld MB (archive %.1f MB) prepared: read, verified, extracted, hashed\n",
                static_cast<long long>(megabytes), double(archive.size()) / 1e6);

    const UpdatePreparation::Job inline_ = job();
    // run returns its result on this thread, so `done` is called before the loop can tick again.
    const Run before = measure([&](auto done) { done(UpdatePreparation::run(backend, inline_)); });
    UpdateWorkFolder::remove(inline_.workFolder);
    print("on the clock's thread:", before);

    UpdatePreparation preparation(backend);
    const UpdatePreparation::Job worker = job();
    const Run after = measure([&](auto done) {
        // The connected callback refers to locals of measure, which stays in its loop until the
        // report has come in; a later start on this object would call it after they are gone.
        QObject::connect(&preparation, &UpdatePreparation::finished, done);
        preparation.start(worker);
    });
    UpdateWorkFolder::remove(worker.workFolder);
    print("on a worker:", after);
    std::printf("goal: under 250 ms on a worker: %s\n", after.longestGapMs < 250 ? "met" : "NOT met");
    return before.result.ok && after.result.ok ? 0 : 1;
}

#pragma once

#include "update/UnzipArchive.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <QByteArray>
#include <QString>
#include <QUrl>

// The limits of every request to the update server.
struct UpdateLimits
{
    int maxRedirects = 5;
    qint64 maxText = 64 * 1024;
    qint64 maxArchive = qint64(256) * 1024 * 1024;
    std::chrono::milliseconds stall{30000}; // without data
    // The whole request, however the server paces its bytes: a text file
    // within `textDeadline`; the archive at `minRate` bytes per second of its
    // announced length (of `maxArchive` when none is announced), and never in
    // less than `archiveDeadline`.
    std::chrono::milliseconds textDeadline{60000};
    std::chrono::milliseconds archiveDeadline{300000};
    qint64 minRate = 16 * 1024;

    // The deadline of an archive of `length` bytes (negative: unknown).
    std::chrono::milliseconds archiveDeadlineFor(qint64 length) const
    {
        // Beyond the cap the transfer fails anyway.
        const qint64 bytes = length < 0 ? maxArchive : std::min(length, maxArchive);
        const auto byRate = std::chrono::milliseconds(minRate > 0 ? bytes * 1000 / minRate : 0);
        return std::max(archiveDeadline, byRate);
    }
};

// How a request to the update server ended.
struct UpdateFetchResult
{
    bool ok = false;
    bool aborted = false;
    // Text requests: the body; empty for an HTTP error status (a missing file).
    QByteArray text;
    QString error; // why it failed, for the user
};

// One request at a time to the update server, reporting through its handlers
// on the GUI thread, never blocking it.
class UpdateTransfer
{
public:
    struct Handlers
    {
        // `total` is -1 while the size is unknown.
        std::function<void(qint64 received, qint64 total)> progress;
        std::function<void(const UpdateFetchResult& result)> finished;
    };

    virtual ~UpdateTransfer() = default;
    virtual void getText(const QUrl& url) = 0;
    // Streams the body into `destination`, a file that must not exist yet.
    virtual void download(const QUrl& url, const QString& destination) = 0;
    // Stops the running request at once; `finished` reports it as aborted.
    virtual void abort() = 0;
    virtual bool busy() const = 0;
};

// The update's work that needs Qt Network, libzip and libsodium. The program
// reaches it through this interface only: it lives in a module loaded when an
// update is checked or installed, so that the clock's start loads none of
// those libraries (about 3.5 MB of every running clock).
class UpdateBackend
{
public:
    virtual ~UpdateBackend() = default;
    // Null, with `error` set, when the update's libraries are not available.
    virtual std::unique_ptr<UpdateTransfer> transfer(const UpdateLimits& limits,
                                                     UpdateTransfer::Handlers handlers, QString* error) = 0;
    // False only when the system reports no network at all.
    virtual bool isOnline() = 0;
    // True only for a well-formed key and a signature of exactly `message` by it.
    virtual bool verify(const QByteArray& message, const QByteArray& signatureLine,
                        const QString& publicKeyBase64) = 0;
    // Extracts an update archive, all or nothing (see UnzipArchive).
    virtual UnzipArchive::Result extract(const QByteArray& archive, const QString& destination,
                                         const QByteArray& password, const UnzipArchive::Limits& limits) = 0;
};

// The module's exported functions. The interface version guards against a
// module left from another release of the program.
inline constexpr int updateBackendInterface = 2;
using UpdateBackendInterface = int (*)();
using CreateUpdateBackend = UpdateBackend* (*)();
inline constexpr char updateBackendInterfaceName[] = "kalotrix_update_backend_interface";
inline constexpr char createUpdateBackendName[] = "kalotrix_create_update_backend";

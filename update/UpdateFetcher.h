#pragma once

#include "update/UpdateBackend.h"

#include <memory>
#include <QObject>
#include <QUrl>

// One request at a time to the update server, never blocking the window:
// a text file into memory, or the archive streamed into a file. Redirects are
// followed at most `maxRedirects` times and never from https to http; a
// transfer that brings no data for `stall`, or outlasts its deadline (see
// UpdateLimits), ends with an error. A download
// that fails or is aborted leaves no partial file behind. The transfer itself
// is the backend's, made at the first request: the update module is loaded
// only when the server is asked.
class UpdateFetcher : public QObject
{
    Q_OBJECT
public:
    using Limits = UpdateLimits;
    using Result = UpdateFetchResult;

    explicit UpdateFetcher(UpdateBackend& backend, Limits limits = {}, QObject* parent = nullptr);
    ~UpdateFetcher() override;

    void getText(const QUrl& url);
    void download(const QUrl& url, const QString& destination);
    // Stops the running request at once; `finished` reports it as aborted.
    void abort();
    bool busy() const { return m_transfer && m_transfer->busy(); }
    const Limits& limits() const { return m_limits; }

signals:
    // `total` is -1 while the size is unknown.
    void progress(qint64 received, qint64 total);
    void finished(const UpdateFetcher::Result& result);

private:
    bool ready();

    UpdateBackend& m_backend;
    Limits m_limits;
    std::unique_ptr<UpdateTransfer> m_transfer;
};

Q_DECLARE_METATYPE(UpdateFetcher::Result)

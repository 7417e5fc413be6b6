/*
 * Hands requests to a transfer that the backend makes at the first request and that is kept for
 * later ones; the transfer's handlers are re-emitted as this object's signals.
 */
#include "update/UpdateFetcher.h"

#include <QTimer>

UpdateFetcher::UpdateFetcher(UpdateBackend& backend, Limits limits, QObject* parent)
    : QObject(parent), m_backend(backend), m_limits(limits)
{
}

UpdateFetcher::~UpdateFetcher() = default;

bool UpdateFetcher::ready()
{
    if (m_transfer)
        return true;
    QString error;
    m_transfer =
        m_backend.transfer(m_limits,
                           {[this](qint64 received, qint64 total) { emit progress(received, total); },
                            [this](const Result& result) { emit finished(result); }},
                           &error);
    // While the backend gives no transfer, m_transfer stays null and the next request asks it
    // again. The caller's request is then dropped and ends in finished().
    if (m_transfer)
        return true;
    // Reported like any failed request: after the caller has returned.
    QTimer::singleShot(0, this, [this, error] { emit finished({false, false, {}, error}); });
    return false;
}

void UpdateFetcher::getText(const QUrl& url)
{
    if (ready())
        m_transfer->getText(url);
}

void UpdateFetcher::download(const QUrl& url, const QString& destination)
{
    if (ready())
        m_transfer->download(url, destination);
}

void UpdateFetcher::abort()
{
    if (m_transfer)
        m_transfer->abort();
}

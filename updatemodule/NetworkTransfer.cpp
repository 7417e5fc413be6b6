/*
 * Runs one HTTP request at a time and reports its end through the finished handler. getText() and
 * download() both lead to start(); the reply's signals then drive onReadyRead() and onFinished(),
 * while two timers watch for silence and for the total time. Success goes straight to done();
 * errors during a request and aborts pass through fail(), which removes the partial file first.
 * m_reply is set only while a request runs, so it serves as the busy flag and tells late calls to
 * do nothing.
 */
#include "updatemodule/NetworkTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <unistd.h>

NetworkTransfer::NetworkTransfer(QNetworkAccessManager& network, UpdateLimits limits, Handlers handlers)
    : m_network(network), m_limits(limits), m_handlers(std::move(handlers))
{
    const auto timedOut = [this] {
        fail(QStringLiteral("Der Update-Server antwortet nicht (Zeitüberschreitung)."));
    };
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, timedOut);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, timedOut);
}

NetworkTransfer::~NetworkTransfer()
{
    // Disconnected first, because abort() emits finished at once and would call into an object
    // being destroyed. The finished handler is not called from here.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // done() resets m_toFile, so this removes only the file of an unfinished download.
    if (m_toFile && m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

void NetworkTransfer::getText(const QUrl& url)
{
    m_toFile = false;
    start(url);
}

void NetworkTransfer::download(const QUrl& url, const QString& destination)
{
    m_toFile = true;
    m_file.setFileName(destination);
    // The destination is new: an existing file is never written through.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_toFile = false;
        // Reported from the event loop, so that the handler never runs inside download(); with
        // `this` as context the call is dropped if the transfer is destroyed before.
        QTimer::singleShot(0, this, [this, destination] {
            done({false,
                  false,
                  {},
                  QStringLiteral("Die Datei \"%1\" konnte nicht angelegt werden.").arg(destination)});
        });
        return;
    }
    start(url);
}

void NetworkTransfer::start(const QUrl& url)
{
    Q_ASSERT(!m_reply);
    m_text.clear();
    m_received = 0;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network.get(request);
    // Memory stays bounded however fast the server sends.
    m_reply->setReadBufferSize(256 * 1024);
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkTransfer::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64, qint64) { m_stall.start(); });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        m_stall.start();
        armDeadline();
    });
    // Sets the interval that the bare m_stall.start() calls reuse.
    m_stall.start(m_limits.stall);
    // Must come before armDeadline(), which subtracts the time elapsed since here.
    m_started.start();
    armDeadline();
}

void NetworkTransfer::armDeadline()
{
    // Counted from the request, redirects included; the archive's grows with
    // the length the server announces.
    std::chrono::milliseconds deadline = m_limits.textDeadline;
    if (m_toFile) {
        const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        deadline = m_limits.archiveDeadlineFor(length.isValid() ? length.toLongLong() : -1);
    }
    // With a deadline of 60 s and headers after 2 s the timer gets 58 s; a deadline already passed
    // gives 0 and fires at the next turn of the event loop.
    m_deadline.start(std::chrono::milliseconds(std::max<qint64>(0, deadline.count() - m_started.elapsed())));
}

void NetworkTransfer::onReadyRead()
{
    if (!m_reply)
        return;
    m_stall.start();
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (!m_toFile) {
        if (m_received > m_limits.maxText)
            return fail(QStringLiteral("Die Antwort des Update-Servers ist zu groß."));
        m_text += chunk;
        return;
    }
    // Checked before the write, so the file never grows past the limit.
    if (m_received > m_limits.maxArchive)
        return fail(QStringLiteral("Das Update ist zu groß."));
    // Straight to the disk: the download never piles up in memory.
    if (m_file.write(chunk) != chunk.size() || !m_file.flush())
        return fail(
            QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(m_file.fileName()));
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Qt decodes a compressed body, so m_received counts decoded bytes and cannot be compared with
    // the announced length; progress then gets -1 as the total.
    const bool encoded = !m_reply->rawHeader("Content-Encoding").isEmpty();
    if (m_handlers.progress)
        m_handlers.progress(m_received, length.isValid() && !encoded ? length.toLongLong() : -1);
}

void NetworkTransfer::onFinished()
{
    if (!m_reply)
        return;
    // Takes the bytes still buffered. This may itself fail and clear m_reply, hence the second
    // test.
    onReadyRead();
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = m_reply->error();
    const QString errorText = m_reply->errorString();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const bool encoded = !m_reply->rawHeader("Content-Encoding").isEmpty();
    // Tested before the error, since Qt also reports these statuses as network errors and a
    // missing text file would then fail. The body of an error page may have gone into the
    // archive's file by now; fail() removes it.
    if (status >= 400) {
        // A missing text file is no transfer error; a missing archive is.
        if (!m_toFile)
            return done({true, false, {}, {}});
        return fail(QStringLiteral("Der Update-Server meldet den Status %1.").arg(status));
    }
    if (error != QNetworkReply::NoError)
        return fail(QStringLiteral("Der Update-Server ist nicht erreichbar: %1").arg(errorText));
    // A body cut short: the length the server announced decides. Without it
    // the body was read to its end, and the signature decides.
    if (length.isValid() && !encoded && length.toLongLong() != m_received)
        return fail(QStringLiteral("Die Übertragung wurde unterbrochen."));
    if (m_toFile) {
        // The data has to reach the disk, not just the caches, before success is reported.
        if (!m_file.flush() || m_file.handle() < 0 || ::fsync(m_file.handle()) != 0) {
            return fail(
                QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(m_file.fileName()));
        }
        m_file.close();
    }
    done({true, false, m_toFile ? QByteArray() : m_text, {}});
}

void NetworkTransfer::abort()
{
    if (m_reply)
        fail({}, true);
}

void NetworkTransfer::fail(const QString& error, bool aborted)
{
    if (m_toFile) {
        m_file.close();
        m_file.remove();
    }
    done({false, aborted, {}, error});
}

void NetworkTransfer::done(UpdateFetchResult result)
{
    m_stall.stop();
    m_deadline.stop();
    if (m_reply) {
        // Without the disconnect, abort() would re-enter onFinished().
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_toFile = false;
    m_text.clear();
    // Called last, when busy() is already false and a downloaded file is closed or removed.
    if (m_handlers.finished)
        m_handlers.finished(result);
}

#pragma once

#include <chrono>
#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;

// The limits of every request to the update server.
struct UpdateLimits
{
    int maxRedirects = 5;
    qint64 maxText = 64 * 1024;
    qint64 maxArchive = qint64(256) * 1024 * 1024;
    std::chrono::milliseconds stall{30000}; // without data
};

// One request at a time to the update server, never blocking the window:
// a text file into memory, or the archive streamed into a file. Redirects are
// followed at most `maxRedirects` times and never from https to http; a
// transfer that brings no data for `stall` ends with an error. A download
// that fails or is aborted leaves no partial file behind.
class UpdateFetcher : public QObject
{
    Q_OBJECT
public:
    using Limits = UpdateLimits;
    struct Result
    {
        bool ok = false;
        bool aborted = false;
        // Text requests: the body; empty for an HTTP error status (a missing file).
        QByteArray text;
        QString error; // why it failed, for the user
    };

    explicit UpdateFetcher(QNetworkAccessManager& network, Limits limits = {}, QObject* parent = nullptr);
    ~UpdateFetcher() override;

    void getText(const QUrl& url);
    void download(const QUrl& url, const QString& destination);
    // Stops the running request at once; `finished` reports it as aborted.
    void abort();
    bool busy() const { return m_reply != nullptr; }
    const Limits& limits() const { return m_limits; }

signals:
    // `total` is -1 while the size is unknown.
    void progress(qint64 received, qint64 total);
    void finished(const UpdateFetcher::Result& result);

private:
    void start(const QUrl& url);
    void onReadyRead();
    void onFinished();
    void fail(const QString& error, bool aborted = false);
    void done(Result result);

    QNetworkAccessManager& m_network;
    Limits m_limits;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stall;
    QFile m_file;
    bool m_toFile = false;
    QByteArray m_text;
    qint64 m_received = 0;
};

Q_DECLARE_METATYPE(UpdateFetcher::Result)

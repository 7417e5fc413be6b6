#pragma once

#include "update/UpdateBackend.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;

// A request to the update server through Qt Network: a text file into
// memory, or the archive streamed into a file. Redirects are followed at most
// `maxRedirects` times and never from https to http; a transfer that brings
// no data for `stall`, or that has not ended by its deadline (a server may
// drip one byte at a time), ends with an error. A download that fails or is
// aborted leaves no partial file behind.
class NetworkTransfer : public QObject, public UpdateTransfer
{
public:
    NetworkTransfer(QNetworkAccessManager& network, UpdateLimits limits, Handlers handlers);
    ~NetworkTransfer() override;

    void getText(const QUrl& url) override;
    void download(const QUrl& url, const QString& destination) override;
    void abort() override;
    bool busy() const override { return m_reply != nullptr; }

private:
    void start(const QUrl& url);
    void armDeadline();
    void onReadyRead();
    void onFinished();
    void fail(const QString& error, bool aborted = false);
    void done(UpdateFetchResult result);

    QNetworkAccessManager& m_network;
    UpdateLimits m_limits;
    Handlers m_handlers;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stall;
    QTimer m_deadline;
    QElapsedTimer m_started;
    QFile m_file;
    bool m_toFile = false;
    QByteArray m_text;
    qint64 m_received = 0;
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 that serves a folder (as the publishing
// command writes it), plainly or over TLS with a throw-away CA, and that
// misbehaves on request, file by file.
class TestUpdateServer : public QObject
{
    Q_OBJECT
public:
    enum class Mode
    {
        Normal,
        NotFound,     // 404 with an HTML page
        Body,         // the given body instead of the file
        Cut,          // announces the whole length, sends half, closes
        Stall,        // sends the headers and a little, then nothing
        RedirectLoop, // 302 to itself
        RedirectTo,   // 302 to `target`
        NoLength,     // no Content-Length: the end of the connection ends the body
        Gzip,         // Content-Encoding: gzip
        Drip,         // announces the whole length, sends one byte every `dripMs` (of `body` if given)
        Endless,      // no Content-Length, and a body that never ends, as fast as it is read
    };
    struct Rule
    {
        Mode mode = Mode::Normal;
        QByteArray body;
        QUrl target;
        int dripMs = 100;
    };

    // A CA and a server certificate for 127.0.0.1, made with the openssl
    // command in `folder`, the CA trusted by this process from then on;
    // false when that failed.
    struct Tls
    {
        QSslCertificate ca;
        QSslCertificate certificate;
        QSslKey key;
    };
    static bool makeCertificates(const QString& folder, Tls* tls);

    // `root` is served at "/"; with `tls` the server speaks https.
    explicit TestUpdateServer(QString root, const Tls* tls = nullptr, QObject* parent = nullptr);
    ~TestUpdateServer() override;

    bool listening() const;
    // The base address, e.g. "http://127.0.0.1:4711".
    QString base() const;
    // Rules by file name (the last part of the path).
    QHash<QString, Rule> rules;
    // The paths asked for, in order.
    QStringList requests;

private:
    void serve(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QString& path);

    QString m_root;
    bool m_tls = false;
    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_requests; // what each connection sent so far
};

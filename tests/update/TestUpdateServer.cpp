/*
 * Serves files from a root folder over HTTP or HTTPS on the loopback address, misbehaving on
 * request so that a client's error handling can be exercised. Each accepted socket gets a buffer
 * in m_requests; once a complete header has arrived, respond() logs the path and answers by the
 * rule stored under its last segment. For HTTPS, makeCertificates() has to run first, as it fills
 * the Tls the constructor takes. Everything runs on signals, so the owning thread needs a running
 * event loop.
 */
#include "TestUpdateServer.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <zlib.h>

namespace {

// Window bits of 31 select zlib's largest window plus a gzip wrapper. The buffer is sized from
// deflateBound(), so one deflate() call with Z_FINISH completes the stream, and total_out then
// trims the unused tail.
QByteArray gzip(const QByteArray& data)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Runs one command with folder as working directory, so the relative file names in args land
// there. A program that cannot be started, crashes, exceeds 30 seconds or exits non-zero gives
// false.
bool openssl(const QString& folder, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

bool TestUpdateServer::makeCertificates(const QString& folder, Tls* tls)
{
    QFile ext(QDir(folder).filePath(QStringLiteral("san.ext")));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1\n") < 0)
        return false;
    // Closing flushes the buffered text; openssl reads this file by name in the last step.
    ext.close();
    const bool ok =
        openssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
                         "ca.pem", "-days", "2", "-subj", "/CN=Kalotrix Test CA"}) &&
        openssl(folder, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
                         "server.csr", "-subj", "/CN=127.0.0.1"}) &&
        openssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                         "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "san.ext"});
    if (!ok)
        return false;
    // An unreadable file yields empty bytes, hence a null certificate or key, which the check
    // below turns into false.
    const auto read = [&](const char* name) {
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    tls->ca = QSslCertificate(read("ca.pem"));
    tls->certificate = QSslCertificate(read("server.pem"));
    tls->key = QSslKey(read("server.key"), QSsl::Rsa);
    if (tls->ca.isNull() || tls->certificate.isNull() || tls->key.isNull())
        return false;
    // Changes the default for the whole process: connections that take the default configuration
    // from now on accept this CA. It is not undone here.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(tls->ca);
    QSslConfiguration::setDefaultConfiguration(trusting);
    return true;
}

TestUpdateServer::TestUpdateServer(QString root, const Tls* tls, QObject* parent)
    : QObject(parent), m_root(std::move(root)), m_tls(tls != nullptr)
{
    if (tls) {
        auto* server = new QSslServer(this);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(tls->certificate);
        config.setPrivateKey(tls->key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(config);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    // Drains the queue, since several connections may be waiting by the time the slot runs.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    // Port 0 lets the system choose a free port, which base() reads back. A failure shows only
    // through listening().
    m_server->listen(QHostAddress::LocalHost, 0);
}

// The keys are copied and the map emptied first. Disconnecting each socket from this object then
// keeps its deletion from calling the destroyed handler, which would touch m_requests.
TestUpdateServer::~TestUpdateServer()
{
    const QList<QTcpSocket*> held = m_requests.keys();
    m_requests.clear();
    for (QTcpSocket* s : held) {
        s->disconnect(this);
        s->abort();
        delete s;
    }
}

bool TestUpdateServer::listening() const
{
    return m_server->isListening();
}

QString TestUpdateServer::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(m_server->serverPort());
}

void TestUpdateServer::serve(QTcpSocket* socket)
{
    m_requests.insert(socket, {});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        QByteArray& request = m_requests[socket];
        request += socket->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
        request = request.mid(end + 4);
        respond(socket, first.size() > 1 ? QString::fromLatin1(first[1]) : QString());
    });
    connect(socket, &QObject::destroyed, this, [this, socket] { m_requests.remove(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void TestUpdateServer::respond(QTcpSocket* socket, const QString& path)
{
    requests.append(path);
    const QString name = path.section(u'/', -1);
    // Looked up by the last segment alone, so "/a/version.dat" and "/b/version.dat" share a rule.
    // A name without one gets a default Rule.
    const Rule rule = rules.value(name);
    QFile file(QDir(m_root).filePath(path.mid(1)));
    // Body mode uses the rule's bytes even when empty; Drip falls back to the file when it has
    // none. The other modes that send content need a file under the root and otherwise end in the
    // 404 below.
    const bool given = rule.mode == Mode::Body || (rule.mode == Mode::Drip && !rule.body.isEmpty());
    QByteArray body = given ? rule.body : QByteArray();
    bool found = given;
    if (!found && !path.contains(QStringLiteral("..")) && file.open(QIODevice::ReadOnly)) {
        body = file.readAll();
        found = true;
    }
    // The added line break ends the header, so head must already end in one. disconnectFromHost()
    // closes only after pending data has been written.
    const auto send = [socket](const QByteArray& head, const QByteArray& data, bool close = true) {
        socket->write(head + "\r\n" + data);
        if (close)
            socket->disconnectFromHost();
    };
    const QByteArray ok =
        "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
    const QByteArray length = "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Redirects are answered before the 404 check and so need no file. RedirectLoop points back at
    // the requested path, which meets the same rule again.
    switch (rule.mode) {
    case Mode::RedirectLoop:
        return send("HTTP/1.1 302 Found\r\nConnection: close\r\nContent-Length: 0\r\nLocation: " +
                        path.toLatin1() + "\r\n",
                    {});
    case Mode::RedirectTo:
        return send("HTTP/1.1 302 Found\r\nConnection: close\r\nContent-Length: 0\r\nLocation: " +
                        rule.target.toEncoded() + "\r\n",
                    {});
    default:
        break;
    }
    if (!found || rule.mode == Mode::NotFound) {
        const QByteArray page = "<!DOCTYPE html>\n<html><body><h1>404 Not Found</h1></body></html>\n";
        return send(
            "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Type: text/html\r\nContent-Length: " +
                QByteArray::number(page.size()) + "\r\n",
            page);
    }
    switch (rule.mode) {
    // Cut and Stall both announce the full length. For 10 bytes, Cut sends 5 and closes, while
    // Stall sends 2 and keeps the connection open, leaving the client to time out.
    case Mode::Cut:
        return send(ok + length, body.left(body.size() / 2));
    case Mode::Stall:
        return send(ok + length, body.left(body.size() / 4), false);
    case Mode::NoLength:
        // Without a length, only the closing connection marks the end of the body.
        return send(ok, body);
    case Mode::Drip: {
        send(ok + length, {}, false);
        // The timer belongs to the socket and dies with it. Each tick sends one byte and a further
        // tick closes, so 3 bytes take four ticks.
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(rule.dripMs);
        return;
    }
    case Mode::Endless: {
        send(ok, {}, false);
        const QByteArray chunk(64 * 1024, 'e');
        // Refills up to 256 KiB whenever data drains, so memory stays bounded: from an empty
        // buffer, four chunks are queued. Sending stops when the client disconnects.
        const auto more = [socket, chunk] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024)
                socket->write(chunk);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        return;
    }
    case Mode::Gzip: {
        // Content-Length has to count the packed bytes, not the body's.
        const QByteArray packed = gzip(body);
        return send(ok + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(packed.size()) +
                        "\r\n",
                    packed);
    }
    default:
        return send(ok + length, body);
    }
}

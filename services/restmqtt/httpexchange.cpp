/*
 * Drives one request from start() to a single finished(). After its turn has come, begin() sends
 * the request over a kept socket or has connectAnew() open one; readSome() then feeds the incoming
 * bytes to the reader, whose state decides between fail() and finish(). A whole reply, an error, a
 * close and the timeout all end in finish(), where m_finished lets only the first of them count
 * and the socket is kept or dropped.
 */
#include "httpexchange.h"

#include "httpconnections.h"

#include <QDebug>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

// The connection is read this much at a time, and buffers no more.
constexpr qint64 PieceBytes = 64 * 1024;

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool HttpExchange::canAsk(const QUrl &url)
{
    const bool http = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    return url.isValid() && (http || isHttps(url)) && !url.host().isEmpty();
}

HttpExchange::HttpExchange(const QUrl &url, const QByteArray &method, const QByteArray &body, qint64 maxBodyBytes,
                           int timeoutMs, HttpConnections *connections, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_method(method)
    , m_body(body)
    , m_timeoutMs(timeoutMs)
    , m_maxBodyBytes(maxBodyBytes)
    , m_connections(connections)
    , m_reader(std::make_unique<HttpReplyReader>(maxBodyBytes))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fail(QStringLiteral("Operation canceled")); });
}

HttpExchange::~HttpExchange()
{
    // Gone before its reply: nothing is told of it any more.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

// A URL that cannot be asked fails right here, so finished() may be emitted before start()
// returns: connect to it first.
void HttpExchange::start()
{
    // The time runs from here, so waiting for a turn counts too. If it runs out in the queue,
    // begin() later finds m_finished set and declines the place.
    m_timeout.start(m_timeoutMs);
    if (!canAsk(m_url)) {
        fail(QStringLiteral("no http or https URL"));
        return;
    }
    if (isHttps(m_url) && !QSslSocket::supportsSsl()) {
        fail(QStringLiteral("TLS is not available"));
        return;
    }
    if (m_connections)
        m_connections->whenFree(m_url, this, [this] { return begin(); });
    else
        begin();
}

bool HttpExchange::begin()
{
    if (m_finished)
        return false;
    m_begun = true;
    if (QAbstractSocket *kept = m_connections ? m_connections->take(m_url) : nullptr) {
        // The peer may have closed the kept connection just now; until a first byte arrives,
        // askedAnew() may repeat the request.
        m_keptAndSilent = true;
        use(kept);
        // A kept socket is connected, and encrypted for https, so no signal has to be awaited
        // before writing.
        m_socket->write(requestBytes());
    } else {
        connectAnew();
    }
    return true;
}

void HttpExchange::connectAnew()
{
    QSslSocket *tls = isHttps(m_url) ? new QSslSocket : nullptr;
    use(tls ? static_cast<QAbstractSocket *>(tls) : new QTcpSocket);
    // With a full buffer the socket stops reading from the network until readSome() empties it.
    // The limit stays with the socket when it is kept for later exchanges.
    m_socket->setReadBufferSize(PieceBytes);
    const QByteArray request = requestBytes();
    if (tls) {
        // The errors are only logged: as nothing calls ignoreSslErrors(), Qt ends the handshake
        // and the failure arrives through errorOccurred.
        connect(tls, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
                [](const QList<QSslError> &errors) {
                    qDebug() << "ssl error occurs:===";
                    for (const QSslError &error : errors)
                        qDebug() << error.errorString();
                    qDebug() << "======";
                });
        // encrypted comes after a successful handshake, so nothing of the request goes to a peer
        // whose certificate was refused.
        connect(tls, &QSslSocket::encrypted, this, [this, request] { m_socket->write(request); });
        tls->connectToHostEncrypted(m_url.host(), quint16(m_url.port(443)));
    } else {
        connect(m_socket, &QAbstractSocket::connected, this, [this, request] { m_socket->write(request); });
        m_socket->connectToHost(m_url.host(), quint16(m_url.port(80)));
    }
}

void HttpExchange::use(QAbstractSocket *socket)
{
    m_socket = socket;
    m_socket->setParent(this);
    connect(m_socket, &QAbstractSocket::readyRead, this, &HttpExchange::readSome);
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpExchange::connectionClosed);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A close by the peer is the regular end of a body without a length, so the reader judges
        // it. The disconnected signal that follows finds m_finished set or the socket replaced.
        if (error == QAbstractSocket::RemoteHostClosedError)
            connectionClosed();
        else if (!askedAnew())
            fail(m_socket->errorString());
    });
}

bool HttpExchange::askedAnew()
{
    if (m_finished || !m_keptAndSilent)
        return false;
    // Cleared here and not set by connectAnew(), so there is one repeat at most. The timeout is
    // not restarted: both tries share the same time.
    m_keptAndSilent = false;
    // Without this, abort() could report the old socket's end to connectionClosed() as if it were
    // the new one's.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    // The new reply needs a reader that holds nothing of the old connection.
    m_reader = std::make_unique<HttpReplyReader>(m_maxBodyBytes);
    connectAnew();
    return true;
}

QByteArray HttpExchange::requestBytes() const
{
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    QByteArray head = m_method + ' ' + target + " HTTP/1.1\r\nHost: " + host
                      + "\r\nContent-Type: application/json\r\nAccept-Encoding: gzip, identity\r\n";
    // An empty POST thus says "Content-Length: 0", while a GET without a body sends no length.
    if (!m_body.isEmpty() || m_method != "GET")
        head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    return head + (m_connections ? "\r\n" : "Connection: close\r\n\r\n") + m_body;
}

void HttpExchange::readSome()
{
    char piece[PieceBytes];
    // m_finished is tested first because finish() sets m_socket to null, which may happen in the
    // middle of this loop.
    while (!m_finished && m_socket->bytesAvailable() > 0) {
        const qint64 got = m_socket->read(piece, sizeof piece);
        if (got <= 0)
            break;
        // A reply has begun, so from now on the request must not be repeated.
        m_keptAndSilent = false;
        const HttpReplyReader::State state = m_reader->read(piece, got);
        if (state == HttpReplyReader::State::Failed)
            fail(m_reader->fault());
        else if (state == HttpReplyReader::State::Done)
            finish();
    }
}

void HttpExchange::connectionClosed()
{
    if (m_finished)
        return;
    // The last bytes may still be in the buffer when the close is told; they can complete the
    // reply, or show that the kept connection was not silent.
    readSome();
    if (m_finished || askedAnew())
        return;
    // Only the reader knows whether the close ended a body properly or cut the reply short.
    if (m_reader->closed() == HttpReplyReader::State::Failed)
        fail(m_reader->fault());
    else
        finish();
}

void HttpExchange::fail(const QString &error)
{
    if (m_finished)
        return;
    m_error = error;
    qDebug() << "Rest got error :" << error;
    finish();
}

void HttpExchange::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_timeout.stop();
    if (m_socket) {
        // abort() or a later event of a kept socket must not come back into this exchange.
        m_socket->disconnect(this);
        // After a timeout or an error in the middle of a reply the reader is not done, so the
        // connection is dropped and its late bytes cannot reach another exchange.
        if (m_connections && m_reader->leavesConnectionOpen()) {
            m_connections->keep(m_url, m_socket);
        } else {
            m_socket->abort();
            m_socket->deleteLater();
        }
        m_socket = nullptr;
    }
    // The next exchange with the peer may take the connection kept.
    if (m_begun && m_connections)
        m_connections->ended(m_url);
    emit finished();
}

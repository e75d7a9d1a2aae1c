/*
 * Shares out the places and the open sockets of each peer. An exchange enters through whenFree(),
 * runs at once or queues, and gives its place back through ended(), which passes it to the next
 * one waiting. Apart from that count, keep() and take() move idle sockets into and out of m_idle,
 * and a socket in there is owned and watched by this object.
 */
#include "httpconnections.h"

#include <QAbstractSocket>
#include <QTimer>
#include <QUrl>

namespace {

// The name of the timer that closes an idle connection, beside the
// socket's own timers.
const QString IdleTimer = QStringLiteral("idle connection");

} // namespace

HttpConnections::HttpConnections(QObject *parent)
    : QObject(parent)
{
}

HttpConnections::~HttpConnections()
{
    for (QAbstractSocket *socket : qAsConst(m_idle)) {
        // abort() can emit disconnected, which would run close() and change m_idle under this
        // loop.
        socket->disconnect(this);
        socket->abort();
    }
}

QString HttpConnections::peerOf(const QUrl &url)
{
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    return QStringLiteral("%1://%2:%3")
        .arg(https ? QStringLiteral("https") : QStringLiteral("http"), url.host().toLower())
        .arg(url.port(https ? 443 : 80));
}

void HttpConnections::whenFree(const QUrl &url, QObject *exchange, const std::function<bool()> &begin)
{
    const QString peer = peerOf(url);
    int &running = m_running[peer];
    if (running < MaxPerPeer) {
        if (begin())
            ++running;
    } else {
        m_waiting[peer].enqueue({exchange, begin});
    }
}

void HttpConnections::ended(const QUrl &url)
{
    const QString peer = peerOf(url);
    QQueue<Waiting> &waiting = m_waiting[peer];
    // A waiter that begins takes over the place, so the count stays: with 6 running and 1 waiting
    // it is still 6 afterwards. Waiters that are gone or decline are passed over, and only an
    // empty queue lowers the count.
    while (!waiting.isEmpty()) {
        const Waiting next = waiting.dequeue();
        if (next.exchange && next.begin())
            return;
    }
    m_waiting.remove(peer);
    if (--m_running[peer] <= 0)
        m_running.remove(peer);
}

QAbstractSocket *HttpConnections::take(const QUrl &url)
{
    const QString peer = peerOf(url);
    while (QAbstractSocket *socket = m_idle.take(peer)) {
        socket->disconnect(this);
        delete socket->findChild<QTimer *>(IdleTimer, Qt::FindDirectChildrenOnly);
        // Bytes already waiting here would be taken for the start of the next reply, so such a
        // connection is dropped and the next kept one is tried.
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) {
            socket->setParent(nullptr);
            return socket;
        }
        socket->abort();
        socket->deleteLater();
    }
    return nullptr;
}

void HttpConnections::keep(const QUrl &url, QAbstractSocket *socket)
{
    socket->setParent(this);
    // MaxIdle counts the idle connections of all peers together.
    if (m_idle.size() >= MaxIdle || socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_idle.insert(peerOf(url), socket);
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { close(socket); });
    connect(socket, &QAbstractSocket::readyRead, this, [this, socket] { close(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] { close(socket); });
    // As a child of the socket the timer goes away with it; its name lets take() find and delete
    // it.
    auto *idle = new QTimer(socket);
    idle->setObjectName(IdleTimer);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, this, [this, socket] { close(socket); });
    idle->start(IdleMs);
}

void HttpConnections::close(QAbstractSocket *socket)
{
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
        if (it.value() == socket) {
            m_idle.erase(it);
            break;
        }
    }
    // Disconnected first, so that abort() does not lead back into close(); deleteLater() because a
    // signal of this very socket may be what brought us here.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

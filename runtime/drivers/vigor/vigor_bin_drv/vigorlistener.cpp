#include "vigorlistener.h"

#include "apppaths.h"
#include "drivervigorbin.h"
#include "driverthread.h"
#include "vigorbin.h"

#include <QNetworkDatagram>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QtDebug>

QString VigorListener::Settings::fileName()
{
    return AppPaths::filePath(QStringLiteral("vigor_passthrough.ini"));
}

VigorListener::Settings VigorListener::Settings::load()
{
    Settings settings;
    const QSettings file(fileName(), QSettings::IniFormat);
    const QHostAddress address(file.value(QStringLiteral("address")).toString());
    if (!address.isNull())
        settings.address = address;
    settings.tcpPort = quint16(file.value(QStringLiteral("tcp_port"), settings.tcpPort).toUInt());
    settings.udpPort = quint16(file.value(QStringLiteral("udp_port"), settings.udpPort).toUInt());
    settings.peers = ListedPeers::fromSetting(file, QStringLiteral("peers"));
    return settings;
}

VigorListener::VigorListener(DriverVigorBin *driver, AbstractDeviceInterface *channel, const Settings &settings)
    : m_driver(driver)
    , m_channel(channel)
    , m_settings(settings)
    , m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("VigorListener"));
    // Moved only onto a thread that runs: the call below waits for it.
    m_threadFailure = DriverThread::start(m_thread, QStringLiteral("VS pass-through"));
    if (!m_threadFailure.isEmpty())
        return;
    moveToThread(m_thread);
    QMetaObject::invokeMethod(this, "createTcpSocketServer", Qt::BlockingQueuedConnection);
}

VigorListener::~VigorListener()
{
    if (!m_thread->isRunning()) {
        delete m_thread;
        return;
    }
    // The sockets are closed in their own thread, after the exchange in
    // progress; the listener comes back to be deleted here.
    QThread *owner = QThread::currentThread();
    QMetaObject::invokeMethod(this, [this, owner] {
        delete m_server;
        delete m_udp;
        moveToThread(owner);
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void VigorListener::createTcpSocketServer()
{
    m_clock.start();
    m_rest = new QTimer(this);
    m_rest->setSingleShot(true);
    m_rest->setTimerType(Qt::PreciseTimer);
    connect(m_rest, &QTimer::timeout, this, &VigorListener::serveWaiting);
    if (m_settings.peers.isEmpty()) {
        qWarning("VS pass-through: no peer is listed (\"peers\" in %s); not served", qPrintable(Settings::fileName()));
        return;
    }

    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &VigorListener::createTcpServerConnection);
    // A port of 0 in the settings takes any free one: the served ports are told.
    if (m_server->listen(m_settings.address, m_settings.tcpPort)) {
        m_tcpPort = m_server->serverPort();
        qInfo("VS pass-through: TCP port %u served", m_tcpPort);
    } else
        qWarning("VS pass-through: TCP port %u is not served: %s", m_settings.tcpPort,
                 qPrintable(m_server->errorString()));

    m_udp = new QUdpSocket(this);
    connect(m_udp, &QUdpSocket::readyRead, this, &VigorListener::receieveUDPData);
    if (m_udp->bind(m_settings.address, m_settings.udpPort)) {
        m_udpPort = m_udp->localPort();
        qInfo("VS pass-through: UDP port %u served", m_udpPort);
    } else {
        qWarning("VS pass-through: UDP port %u is not served: %s", m_settings.udpPort,
                 qPrintable(m_udp->errorString()));
        // An unbound socket serves nobody and is asked for nothing.
        delete m_udp;
        m_udp = nullptr;
    }
}

void VigorListener::createTcpServerConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (!mayUse(socket->peerAddress())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // What waits while the pass-through rests stays with the system.
        socket->setReadBufferSize(VigorBin::MaxRequestSize);
        connect(socket, &QTcpSocket::disconnected, this, &VigorListener::closeSocketConnection);
        connect(socket, &QTcpSocket::readyRead, this, &VigorListener::receieveSocketData);
    }
}

void VigorListener::closeSocketConnection()
{
    if (QObject *socket = sender())
        socket->deleteLater();
}

void VigorListener::receieveSocketData()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (socket && !resting())
        serveTcp(socket);
}

void VigorListener::receieveUDPData()
{
    if (!resting())
        serveUdp();
}

bool VigorListener::serveTcp(QTcpSocket *socket)
{
    // One frame a turn: what follows it is the next request, served on a
    // later turn, so that the PLC never gets requests whose replies nobody
    // waits for. A frame not yet whole waits for its rest unless it fills
    // what the PLC takes at once.
    const QByteArray waiting = socket->peek(VigorBin::MaxRequestSize);
    int length = VigorBin::RequestFrameLength(waiting);
    if (length == 0) {
        if (waiting.size() < VigorBin::MaxRequestSize)
            return false;
        length = waiting.size();
    }
    const QByteArray reply = exchange(socket->read(length));
    if (!reply.isEmpty()) {
        socket->write(reply);
        socket->flush();
    }
    return true;
}

bool VigorListener::serveUdp()
{
    QByteArray request;
    QHostAddress sender;
    quint16 senderPort = 0;
    // A frame may come in pieces; a datagram's bytes after its frame are
    // dropped, as another request would get a reply nobody waits for.
    while (VigorBin::RequestFrameLength(request) == 0 && m_udp->hasPendingDatagrams()) {
        if (!request.isEmpty() && request.size() + m_udp->pendingDatagramSize() > VigorBin::MaxRequestSize)
            break;
        const QNetworkDatagram datagram = m_udp->receiveDatagram();
        if (!mayUse(datagram.senderAddress()))
            continue;
        request += datagram.data();
        sender = datagram.senderAddress();
        senderPort = quint16(datagram.senderPort());
    }
    if (request.isEmpty())
        return false;
    if (const int length = VigorBin::RequestFrameLength(request))
        request.truncate(length);
    const QByteArray reply = exchange(request);
    if (!reply.isEmpty())
        m_udp->writeDatagram(reply, sender, senderPort);
    return true;
}

bool VigorListener::mayUse(const QHostAddress &peer)
{
    if (m_settings.peers.contains(peer))
        return true;
    const QString address = peer.toString();
    if (!m_refusedTold.contains(address)) {
        m_refusedTold.insert(address);
        qWarning("VS pass-through: %s is not a listed peer; refused", qPrintable(address));
    }
    return false;
}

bool VigorListener::resting()
{
    if (m_clock.elapsed() >= m_restUntilMs)
        return false;
    if (!m_waitingTold) {
        m_waitingTold = true;
        qWarning("VS pass-through: its clients keep the line busy; their requests wait so that the panel's poll "
                 "keeps its share of the line");
    }
    return true;
}

void VigorListener::serveWaiting()
{
    // A timer may fire a little early.
    if (resting()) {
        m_rest->start(int(m_restUntilMs - m_clock.elapsed()));
        return;
    }
    // TCP clients and UDP take turns; among the TCP clients, the one after
    // the last served. A turn that sends nothing (datagrams of unlisted
    // peers only, a frame not yet whole) passes to the next: no event would
    // come for a request that waits behind it.
    QList<QTcpSocket *> waiting;
    if (m_server) {
        for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>()) {
            if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() > 0)
                waiting.append(socket);
        }
    }
    bool udpWaits = m_udp && m_udp->hasPendingDatagrams();
    m_udpTurn = !m_udpTurn;
    while (udpWaits || !waiting.isEmpty()) {
        if (udpWaits && (m_udpTurn || waiting.isEmpty())) {
            // It reads until a frame is whole or no datagram waits.
            udpWaits = false;
            if (serveUdp())
                return;
        } else if (serveTcp(waiting.takeAt(m_tcpTurn++ % waiting.size()))) {
            return;
        }
    }
    // Nothing waited that could be sent: the clients no longer keep the line.
    m_waitingTold = false;
}

QByteArray VigorListener::exchange(const QByteArray &request)
{
    if (request.isEmpty())
        return QByteArray();
    PassThroughCost cost;
    QString failure;
    const QByteArray reply = m_driver->passThrough(m_channel, request, &cost, &failure);
    if (reply.isEmpty())
        qDebug("VS pass-through: nothing passed back: %s", qPrintable(failure));
    // The poll has the line for a while; what came meanwhile is served then.
    // What the exchange cost the poll's next read is paid out of the rest,
    // and the poll keeps its share beside it.
    const qint64 restMs = RestFactor * (cost.heldMs + cost.pollMs) + cost.pollMs;
    m_restUntilMs = m_clock.elapsed() + restMs;
    m_rest->start(int(restMs));
    return reply;
}

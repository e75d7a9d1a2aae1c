#include "vigorlistener.h"

#include "apppaths.h"
#include "drivervigorbin.h"

#include <QNetworkDatagram>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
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
    return settings;
}

VigorListener::VigorListener(DriverVigorBin *driver, AbstractDeviceInterface *channel, const Settings &settings)
    : m_driver(driver)
    , m_channel(channel)
    , m_settings(settings)
    , m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("VigorListener"));
    moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
    QMetaObject::invokeMethod(this, "createTcpSocketServer", Qt::BlockingQueuedConnection);
}

VigorListener::~VigorListener()
{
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
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &VigorListener::createTcpServerConnection);
    if (m_server->listen(m_settings.address, m_settings.tcpPort))
        m_tcpPort = m_server->serverPort();
    else
        qWarning("VS pass-through: TCP port %u is not served: %s", m_settings.tcpPort,
                 qPrintable(m_server->errorString()));

    m_udp = new QUdpSocket(this);
    connect(m_udp, &QUdpSocket::readyRead, this, &VigorListener::receieveUDPData);
    if (m_udp->bind(m_settings.address, m_settings.udpPort))
        m_udpPort = m_udp->localPort();
    else
        qWarning("VS pass-through: UDP port %u is not served: %s", m_settings.udpPort,
                 qPrintable(m_udp->errorString()));
}

void VigorListener::createTcpServerConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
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
    if (!socket)
        return;
    const QByteArray reply = exchange(socket->readAll());
    if (reply.isEmpty())
        return;
    socket->write(reply);
    socket->flush();
}

void VigorListener::receieveUDPData()
{
    QByteArray request;
    QHostAddress sender;
    quint16 senderPort = 0;
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram();
        request += datagram.data();
        sender = datagram.senderAddress();
        senderPort = quint16(datagram.senderPort());
    }
    const QByteArray reply = exchange(request);
    if (!reply.isEmpty())
        m_udp->writeDatagram(reply, sender, senderPort);
}

QByteArray VigorListener::exchange(const QByteArray &request)
{
    if (request.isEmpty())
        return QByteArray();
    const QByteArray reply = m_driver->passThrough(m_channel, request);
    if (reply.isEmpty())
        qDebug("rsp error");
    return reply;
}

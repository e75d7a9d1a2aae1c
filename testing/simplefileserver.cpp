/*
 * Answers file requests over loopback TCP: a new connection is wired to serve, which cuts the
 * incoming bytes into fixed frames, records and announces the name in each, and sends back what
 * fileOf finds in the folder. The work is driven by socket signals, so an event loop must run for
 * requests to be answered.
 */
#include "simplefileserver.h"

#include <QFile>
#include <QTcpSocket>
#include <QtEndian>

namespace {
constexpr int FrameSize = 64;
}

SimpleFileServer::SimpleFileServer(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *peer = m_server.nextPendingConnection()) {
            connect(peer, &QTcpSocket::readyRead, peer, [this, peer] { serve(peer); });
            connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
}

bool SimpleFileServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void SimpleFileServer::serve(QTcpSocket *peer)
{
    // A partial frame stays in the socket's buffer until more bytes arrive.
    while (peer->bytesAvailable() >= FrameSize) {
        const QByteArray request = peer->read(FrameSize);
        const QByteArray field = request.mid(8);
        const QString name = QString::fromLocal8Bit(field.left(field.indexOf('\0')));
        m_requests << name;
        // Emitted before the file is read, so a directly connected slot can still change what gets
        // sent.
        emit requested(name);
        const QByteArray file = fileOf(name);
        QByteArray head(FrameSize, '\0');
        qToLittleEndian<qint32>(2, head.data());
        qToLittleEndian<qint32>(file.size(), head.data() + 4);
        peer->write(head + file);
    }
}

QByteArray SimpleFileServer::fileOf(const QString &name) const
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return QByteArray();
    QFile file(m_folder.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/*
 * Builds a zero-filled buffer, overlays the two header words and the path, and sends it to a port
 * looked up again at each send.
 */
#include "updatedatagram.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <QtEndian>

namespace UpdateDatagram {

QByteArray build(const QString &localUpdatePath)
{
    QByteArray datagram(Size, '\0');
    qToLittleEndian<quint32>(Magic, datagram.data());
    qToLittleEndian<quint32>(Command, datagram.data() + 4);
    const QByteArray path = localUpdatePath.toLatin1().left(PathBytes);
    // Replaces as many bytes as it inserts, so the size stays 48: a 10-byte path fills bytes 8 to
    // 17, and 18 to 47 stay zero.
    datagram.replace(8, path.size(), path);
    return datagram;
}

quint16 port()
{
    bool ok = false;
    const uint configured = qEnvironmentVariable("HMI_UPDATER_PORT").toUInt(&ok);
    // Unset, non-numeric, 0 and values above 65535 all fall back to the default port.
    return ok && configured > 0 && configured <= 0xffff ? quint16(configured) : UpdaterPort;
}

void send(const QString &localUpdatePath)
{
    QUdpSocket socket;
    socket.writeDatagram(build(localUpdatePath), QHostAddress(QHostAddress::LocalHost), port());
}

} // namespace UpdateDatagram

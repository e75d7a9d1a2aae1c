/*
 * Holds a link's port parameters and its list of IP/port pairs, and streams both. Reading or
 * changing a pair first resolves index -1 to the current one and then checks the range, so an
 * empty list is answered with an empty text or port 0. The two stream operators mirror each other
 * field by field; a change to one must be made in the other as well.
 */
#include "devicesetting.h"

#include <QDataStream>
#include <QDebug>

DeviceSetting::DeviceSetting(device_type type, const QString &portName, int baudRate, int dataBits, int stopBits,
                             int parity)
    : deviceType(type), portName(portName), baudRate(baudRate), dataBits(dataBits), stopBits(stopBits),
      parity(parity)
{
}

DeviceSetting::DeviceSetting(device_type type, const QString &portName, int baudRate, int dataBits, int stopBits,
                             int parity, int hmiStationId, const QString &driverName)
    : DeviceSetting(type, portName, baudRate, dataBits, stopBits, parity)
{
    // A constructor that delegates cannot also initialize members, so these are assigned here.
    this->hmiStationId = hmiStationId;
    this->driverName = driverName;
}

void DeviceSetting::setCurrentIPIndex(int index)
{
    if (isValidIndex(index))
        m_currentIPIndex = index;
}

void DeviceSetting::setSocketData(const QList<QPair<QString, QString> > &pairs)
{
    m_socketList.clear();
    // Text that is no number or lies above 65535 gives port 0; the pair is kept all the same.
    for (const auto &pair : pairs)
        m_socketList.append(Socket(pair.first, pair.second.toUShort(nullptr, 10)));
}

QString DeviceSetting::socketIP(int index) const
{
    // The stored index may itself lie outside the list, for instance after the pairs were replaced
    // by fewer, so the range check follows the resolving.
    index = resolvedIndex(index);
    return isValidIndex(index) ? m_socketList.at(index).first : QString();
}

quint16 DeviceSetting::port(int index) const
{
    index = resolvedIndex(index);
    return isValidIndex(index) ? m_socketList.at(index).second : 0;
}

void DeviceSetting::setSocketIP(const QString &ip, int index)
{
    index = resolvedIndex(index);
    if (isValidIndex(index))
        m_socketList[index].first = ip;
}

void DeviceSetting::setPort(unsigned short port, int index)
{
    index = resolvedIndex(index);
    if (isValidIndex(index))
        m_socketList[index].second = port;
}

void DeviceSetting::dump() const
{
    qDebug() << "type:" << int(deviceType) << "string:" << portName << "baudrate:" << baudRate
             << "databits:" << dataBits << "stopbits:" << stopBits << "parity:" << parity
             << "linkID:" << linkId << "current ip:" << socketIP() << "current port:" << port();
}

QDataStream &operator<<(QDataStream &stream, const DeviceSetting &setting)
{
    stream << qint32(setting.deviceType) << setting.portName << qint32(setting.baudRate)
           << qint32(setting.dataBits) << qint32(setting.stopBits) << qint32(setting.parity)
           << qint32(setting.hmiStationId) << qint32(setting.linkId) << qint32(setting.currentIPIndex());
    const QList<DeviceSetting::Socket> sockets = setting.socketList();
    // The count goes ahead of the pairs, as the reader needs it to know where they end.
    stream << qint32(sockets.size());
    for (const auto &socket : sockets)
        stream << socket.first << socket.second;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, DeviceSetting &setting)
{
    qint32 type = 0, baudRate = 0, dataBits = 0, stopBits = 0, parity = 0, hmiStationId = 0, linkId = 0;
    qint32 currentIndex = 0, count = 0;
    QString portName;
    stream >> type >> portName >> baudRate >> dataBits >> stopBits >> parity >> hmiStationId >> linkId
           >> currentIndex >> count;

    // A damaged count must not make us read (and allocate) on and on.
    QList<DeviceSetting::Socket> sockets;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        DeviceSetting::Socket socket;
        stream >> socket.first >> socket.second;
        // A pair cut off by the end of the data is dropped.
        if (stream.status() == QDataStream::Ok)
            sockets.append(socket);
    }

    setting.deviceType = device_type(type);
    setting.portName = portName;
    setting.baudRate = baudRate;
    setting.dataBits = dataBits;
    setting.stopBits = stopBits;
    setting.parity = parity;
    setting.hmiStationId = hmiStationId;
    setting.linkId = linkId;
    setting.m_socketList = sockets;
    // Must follow the new list, against which the index is checked: with two pairs, 1 is taken,
    // while 5 leaves the index the setting had before.
    setting.setCurrentIPIndex(currentIndex);
    return stream;
}

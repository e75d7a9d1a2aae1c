#ifndef DEVICESETTING_H
#define DEVICESETTING_H

#include "devicetypes.h"

#include <QList>
#include <QPair>
#include <QString>

class QDataStream;

// The port of a link: the kind of channel, the serial parameters and, for
// Ethernet links, the IP/port pairs with the one in use.
class DeviceSetting
{
public:
    using Socket = QPair<QString, quint16>;

    DeviceSetting(device_type type, const QString &portName, int baudRate, int dataBits, int stopBits,
                  int parity);
    DeviceSetting(device_type type, const QString &portName, int baudRate, int dataBits, int stopBits,
                  int parity, int hmiStationId, const QString &driverName);

    int currentIPIndex() const { return m_currentIPIndex; }
    // Takes `index` only when it names a pair.
    void setCurrentIPIndex(int index);

    QList<Socket> socketList() const { return m_socketList; }
    // Replaces the pairs; the second text of each is the port in decimal
    // (0 when it is none). The current index is left alone.
    void setSocketData(const QList<QPair<QString, QString> > &pairs);

    // Index -1 means the current pair; an index outside the list gives an
    // empty text / port 0, and the setters change nothing.
    QString socketIP(int index = -1) const;
    quint16 port(int index = -1) const;
    void setSocketIP(const QString &ip, int index = -1);
    void setPort(unsigned short port, int index = -1);

    void dump() const;

    device_type deviceType;
    QString portName;       // serial device path, or "ETHERNET"
    int baudRate;
    int dataBits;
    int stopBits;           // channel code: 0 one, 2 two
    int parity;             // channel code: 0 none, 1 odd, 2 even, 4 space
    int hmiStationId = 0;
    QString driverName;
    int linkId = -1;

private:
    friend QDataStream &operator>>(QDataStream &stream, DeviceSetting &setting);

    int resolvedIndex(int index) const { return index == -1 ? m_currentIPIndex : index; }
    bool isValidIndex(int index) const { return index >= 0 && index < m_socketList.size(); }

    int m_currentIPIndex = 0;
    QList<Socket> m_socketList;
};

// driverName does not travel.
QDataStream &operator<<(QDataStream &stream, const DeviceSetting &setting);
QDataStream &operator>>(QDataStream &stream, DeviceSetting &setting);

#endif // DEVICESETTING_H

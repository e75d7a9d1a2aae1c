/*
 * Reads rows of the LINK table into LinkTuple values and derives the channel kind and the port
 * name from them. The query stores the columns unchecked; deviceType() and portName() later
 * interpret hmiPort and rsxxx, so they work on a tuple filled by hand as well. Both split hmiPort
 * at the thousands: 1002 is serial port 2 and 2000 is Ethernet.
 */
#include "linktuple.h"

#include "serialline.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

enum PortKind { SerialPort = 1, EthernetPort = 2 };

} // namespace

device_type LinkTuple::deviceType(int driverFlags, bool offline) const
{
    if (offline)
        return DEVICE_NONE;
    // An equality, not a bit test: a driver flagged DEVICE_UDP | DEVICE_TCP goes on to the kind
    // its port gives.
    if (driverFlags == DEVICE_UDP)
        return DEVICE_UDP;
    switch (hmiPort / 1000) {
    case SerialPort:
        switch (rsxxx) {
        case 1:
            return DEVICE_RS232;
        case 2:
            return DEVICE_RS422;
        case 4:
            return DEVICE_RS485;
        default:
            return DEVICE_NONE;
        }
    case EthernetPort:
        return DEVICE_TCP;
    default:
        return DEVICE_NONE;
    }
}

QString LinkTuple::portName() const
{
    if (hmiPort >= EthernetPort * 1000)
        return QStringLiteral("ETHERNET");
    // The index counts from zero, so 1002 gives 1. The range is not checked: 999 gives 998.
    return SerialLine::instance()->portPath(hmiPort % 1000 - 1);
}

bool LINKtoLinkTuple(QSqlQuery &query, QList<LinkTuple> &list)
{
    if (!query.exec(QStringLiteral("SELECT LINKID, DISPLAYNAME, HMIPORT, DRIVER, RSXXX, BAUDRATE, DATABIT, STOPBIT, "
                                   "PARITY, HMI_STATION_ID, UPDATE_INTERVAL, ENABLED FROM LINK WHERE DRIVER IS NOT "
                                   "NULL AND DRIVER <> '' AND ENABLED = 1;"))) {
        qDebug() << "get link list failed" << query.lastError().text();
        return false;
    }
    const int before = list.size();
    while (query.next()) {
        LinkTuple tuple;
        tuple.linkId = query.value(0).toInt();
        tuple.displayName = query.value(1).toString();
        tuple.hmiPort = query.value(2).toInt();
        tuple.driver = query.value(3).toString();
        tuple.rsxxx = query.value(4).toInt();
        tuple.baudRate = query.value(5).toInt();
        tuple.dataBit = query.value(6).toInt();
        tuple.stopBit = query.value(7).toInt();
        tuple.parity = query.value(8).toInt();
        tuple.hmiStationId = query.value(9).toInt();
        tuple.updateInterval = query.value(10).toInt();
        tuple.enabled = query.value(11).toBool();
        list.append(tuple);
    }
    // Rows the list held before the call stay and do not count as success.
    return list.size() > before;
}

bool specialCaseSerialDriver(const QString &driver)
{
    return driver == QLatin1String("barcode");
}

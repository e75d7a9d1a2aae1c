#ifndef LINKTUPLE_H
#define LINKTUPLE_H

#include "devicetypes.h"

#include <QList>
#include <QString>

class QSqlQuery;

// One enabled row of the project's LINK table.
struct LinkTuple
{
    int linkId = -1;
    QString displayName;
    // Thousands: 1 serial, 2 Ethernet; for a serial link the rest is the
    // one-based port number.
    int hmiPort = 0;
    QString driver;
    // Serial line type: 1 RS-232, 2 RS-422, 3 none, 4 RS-485.
    int rsxxx = 0;
    int baudRate = 0;
    int dataBit = 0;
    int stopBit = 0;
    int parity = 0;
    int hmiStationId = 0;
    int updateInterval = 0;
    bool enabled = false;

    // The channel kind; a driver that speaks nothing but UDP gets UDP, and
    // offline simulation needs no channel at all.
    device_type deviceType(int driverFlags, bool offline) const;
    // "ETHERNET", or the panel's serial device of the port.
    QString portName() const;
};

// Runs the query of the enabled links with a driver and appends one tuple
// per row. False when the query fails or yields no row.
bool LINKtoLinkTuple(QSqlQuery &query, QList<LinkTuple> &list);

// Links of this driver are served by the serial input service.
bool specialCaseSerialDriver(const QString &driver);

#endif // LINKTUPLE_H

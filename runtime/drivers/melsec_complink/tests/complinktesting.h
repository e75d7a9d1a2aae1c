#ifndef COMPLINKTESTING_H
#define COMPLINKTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QString>

// Computer-link frames as a PLC sends them, written out here so the tests
// do not build their expectations with the code they test.

inline QByteArray crlfIf(bool format4)
{
    return format4 ? QByteArray("\r\n") : QByteArray();
}

inline QByteArray sumText(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += uchar(c);
    return QByteArray::number(sum & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// ENQ, the fields, their sum, and CR LF in format 4.
inline QByteArray request(const QByteArray &fields, bool format4 = false)
{
    return '\x05' + fields + sumText(fields) + crlfIf(format4);
}

// STX, station, PC number, data, ETX, sum.
inline QByteArray dataReply(const QByteArray &data, bool format4 = false, const QByteArray &route = "00FF")
{
    const QByteArray summed = route + data + '\x03';
    return '\x02' + summed + sumText(summed) + crlfIf(format4);
}

inline QByteArray ackReply(bool format4 = false, const QByteArray &route = "00FF")
{
    return '\x06' + route + crlfIf(format4);
}

inline QByteArray nakReply(const QByteArray &code, bool format4 = false, const QByteArray &route = "00FF")
{
    return '\x15' + route + code + crlfIf(format4);
}

// A command as link control hands it to a driver.
inline CommunicatorCommand complinkCommand(const QString &address, CommunicatorCommand::DataType type,
                                           int length = 1)
{
    return driverCommand(address, type, length);
}

#endif // COMPLINKTESTING_H

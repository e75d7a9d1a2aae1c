#ifndef SERVOTESTING_H
#define SERVOTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "drivertools.h"

#include <QByteArray>
#include <QString>

inline QByteArray intBytes(int value)
{
    return intToByteArray(value);
}

// A LustBus read reply of the station of character `station` ("A" for 1):
// STX, `text`, ETX and the exclusive OR of the bytes after STX.
inline QByteArray lustReadReply(const QByteArray &text, char station = 'A')
{
    const QByteArray checked = text + '\x03';
    char check = 0;
    for (char c : checked)
        check ^= c;
    return station + ('\x02' + checked) + check;
}

#endif // SERVOTESTING_H

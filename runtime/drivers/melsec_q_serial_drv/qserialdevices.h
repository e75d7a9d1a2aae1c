#ifndef QSERIALDEVICES_H
#define QSERIALDEVICES_H

#include <QString>

// The devices a Q-series CPU's serial port names: a table of rows, each a
// device name with its number (decimal, or hexadecimal for X, Y, B, W, SB,
// SW, DX, DY and ZR) matched against the whole address text, upper-case,
// tried in order, the first match giving the row's one-byte device code.
struct QSerialDevice
{
    enum Parse { Parsed, NoRow, OutOfRange };

    int row = -1;
    unsigned char code = 0;
    bool isBit = false;
    quint16 number = 0;
};

// The device of an address text, or why there is none: no row matches, or
// its number does not fit the request's 16-bit field.
QSerialDevice::Parse QSerialParseDevice(const QString &address, QSerialDevice &device);

#endif // QSERIALDEVICES_H

#ifndef MRJ4TESTFRAMES_H
#define MRJ4TESTFRAMES_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

// MR-J4-A frames written out for the tests, apart from the driver's
// builders: the 8-bit sum of the bytes after the first control character,
// ETX included, as two upper-case hexadecimal characters.
inline QByteArray j4Sum(const QByteArray &text)
{
    unsigned sum = 0;
    for (const char c : text)
        sum += static_cast<unsigned char>(c);
    return QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}

// SOH, station character, command, STX, data number, data, ETX, sum.
inline QByteArray j4Request(char station, const QByteArray &command, const QByteArray &dataNo,
                            const QByteArray &data = {})
{
    const QByteArray text = station + command + '\x02' + dataNo + data + '\x03';
    return '\x01' + text + j4Sum(text);
}

// STX, station character, error code, data, ETX, sum.
inline QByteArray j4Reply(char station, const QByteArray &data = {}, char code = 'A')
{
    const QByteArray text = QByteArray(1, station) + code + data + '\x03';
    return '\x02' + text + j4Sum(text);
}

// A value's bytes as the driver hands them over: low byte first.
template<typename T>
QByteArray lowByteFirst(T value)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

#endif // MRJ4TESTFRAMES_H

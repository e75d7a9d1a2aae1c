#ifndef HANDY2KTESTING_H
#define HANDY2KTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>

// A record text as the controller sends it: the fields in pattern order,
// padded with spaces to `length` (51 makes the shortest frame).
inline QByteArray handyText(const char *fields = "010212345678231231235959C 12.5Nm 1.25 -3 .5", int length = 51)
{
    return QByteArray(fields).leftJustified(length, ' ');
}

// A frame of `text`: lead byte, text, ETX and the sum of text and ETX
// (plus `sumError`).
inline QByteArray handyFrame(const QByteArray &text, char sumError = 0, char lead = '\x02')
{
    QByteArray frame = lead + text + '\x03';
    unsigned char sum = 0;
    for (int i = 1; i < frame.size(); ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(frame.at(i)));
    return frame + char(sum + static_cast<unsigned char>(sumError));
}

// The float at `offset`; -1 when the bytes end before it.
inline float floatAt(const QByteArray &bytes, int offset = 0)
{
    if (bytes.size() < offset + 4)
        return -1.0f;
    return qFromLittleEndian<float>(reinterpret_cast<const uchar *>(bytes.constData()) + offset);
}

inline QByteArray floatBytes(float value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, reinterpret_cast<uchar *>(bytes.data()));
    return bytes;
}

#endif // HANDY2KTESTING_H

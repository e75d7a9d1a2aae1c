#ifndef FXTESTFRAMES_H
#define FXTESTFRAMES_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>

// Frames of the FX programming port written out by the tests themselves:
// STX, the text, ETX and the two-digit sum of text and ETX; and commands.
inline QByteArray fxTestFrame(const QByteArray &text, bool lowerCaseSum = false)
{
    unsigned sum = 3;
    for (const char c : text)
        sum += static_cast<unsigned char>(c);
    QByteArray digits = QByteArray::number(sum % 256, 16).rightJustified(2, '0');
    return '\x02' + text + '\x03' + (lowerCaseSum ? digits : digits.toUpper());
}

// The reply to a read: the data bytes as upper-case hex digits, framed.
inline QByteArray fxTestReply(const QByteArray &data)
{
    return fxTestFrame(data.toHex().toUpper());
}

#endif // FXTESTFRAMES_H

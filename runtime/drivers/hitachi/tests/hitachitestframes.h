#ifndef HITACHITESTFRAMES_H
#define HITACHITESTFRAMES_H

#include "testcommands.h"

#include <QByteArray>
#include <QList>

// Hitachi frames written out for the tests, apart from the driver's
// builders.

// A serial request: STX, the text, the sum of the text's bytes as two
// upper-case hexadecimal characters, CR.
inline QByteArray hitachiFrame(const QByteArray &text)
{
    unsigned sum = 0;
    for (const char c : text)
        sum += static_cast<unsigned char>(c);
    return '\x02' + text + QByteArray::number(sum & 0xFF, 16).toUpper().rightJustified(2, '0') + '\r';
}

// A serial answer carrying `data` behind its 13-character head.
inline QByteArray hitachiAnswer(const QByteArray &data)
{
    return hitachiFrame("0FFFF0000000" + data);
}

const QByteArray hitachiPoll("\x05" "01\r");
const QByteArray hitachiAcknowledgement("\x06\x06");

// The handshake's frames as they go out: request, poll, request, poll.
inline QList<QByteArray> hitachiHandshake()
{
    return {QByteArray("\x02" "0FFFF00001002CB\r"), hitachiPoll, QByteArray("\x02" "0FFFF00001601D0\r"), hitachiPoll};
}

#endif // HITACHITESTFRAMES_H

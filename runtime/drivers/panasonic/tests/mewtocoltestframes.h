#ifndef MEWTOCOLTESTFRAMES_H
#define MEWTOCOLTESTFRAMES_H

#include "testcommands.h"

#include <QByteArray>

// MEWTOCOL-COM frames written out for the tests, apart from the driver's
// builders: the text, the XOR of its characters as two upper-case
// hexadecimal characters, CR. Requests and answers share the shape.
inline QByteArray mewFrame(const QByteArray &text)
{
    unsigned char bcc = 0;
    for (const char c : text)
        bcc ^= static_cast<unsigned char>(c);
    return text + QByteArray::number(bcc, 16).toUpper().rightJustified(2, '0') + '\r';
}

#endif // MEWTOCOLTESTFRAMES_H

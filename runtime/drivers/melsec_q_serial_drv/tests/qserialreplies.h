#ifndef QSERIALREPLIES_H
#define QSERIALREPLIES_H

#include "bytesum.h"
#include "dleescape.h"

#include <QByteArray>

// Replies of a Q-series CPU's serial port, made here from the frames' rules
// rather than by the driver's own builders.

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// DLE STX, the escaped bytes, DLE ETX and their sum.
inline QByteArray framed(const QByteArray &bytes)
{
    return hex("1002") + EscapedDLE(bytes) + hex("1003") + byteSumDigits(bytes);
}

// A reply with `mark` at byte 20 and `data` 8 bytes after it.
inline QByteArray cpuReply(const QByteArray &data, const char *mark = "8401")
{
    return framed(hex("0000fc000000111100ffff0300000000") + hex("0600") + hex(mark) + hex("000000000000") + data);
}

// The acknowledgement of a write.
inline QByteArray writeAck()
{
    return cpuReply(QByteArray(), "9401");
}

// A start-up reply naming the CPU with `identification` in byte 7.
inline QByteArray startupReply(char identification)
{
    return hex("1002fffffc0200") + identification + hex("00001003");
}

#endif // QSERIALREPLIES_H

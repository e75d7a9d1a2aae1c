#ifndef CTCTESTFRAMES_H
#define CTCTESTFRAMES_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>

// CTC frames written out for the tests, apart from the driver's builders.

inline unsigned char ctcComplementOfSum(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (const char c : bytes)
        sum += static_cast<unsigned char>(c);
    return static_cast<unsigned char>(0xFF - (sum & 0xFF));
}

inline QByteArray ctcBytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes += char(value);
    return bytes;
}

// A request: 0x01, count, payload, checksum, 0xFF.
inline QByteArray ctcRequest(const QByteArray &payload)
{
    return QByteArray(1, '\x01') + char(payload.size() + 2) + payload + char(ctcComplementOfSum(payload)) + '\xFF';
}

// A reply: count, code, data, checksum, 0xFF.
inline QByteArray ctcReply(unsigned char code, const QByteArray &data = {})
{
    const QByteArray body = char(code) + data;
    return char(body.size() + 2) + body + char(ctcComplementOfSum(body)) + '\xFF';
}

// The reply to a write.
inline QByteArray ctcDone()
{
    return ctcReply(100);
}

// The data of a variable read's reply: variable, type, then the value at
// reply byte 24 or the text length at 14 and the text at 24.
inline QByteArray ctcVariableData(int variable, int type, const QByteArray &value)
{
    QByteArray data;
    data += char(variable & 0xFF);
    data += char(variable >> 8);
    data += char(type);
    data += QByteArray(3, '\0');
    data += QByteArray(24 - 2 - data.size(), '\0');
    data += value;
    return data.leftJustified(246, '\0');
}

inline QByteArray ctcTextData(int variable, const QByteArray &text, int length)
{
    QByteArray data = ctcVariableData(variable, 4, text);
    data[14 - 2] = char(length & 0xFF);
    data[15 - 2] = char(length >> 8);
    return data;
}

#endif // CTCTESTFRAMES_H

#ifndef FRA700TESTFRAMES_H
#define FRA700TESTFRAMES_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QString>

// Computer-link frames written out for the tests, apart from the driver's
// builders. The sum is the 8-bit sum of the text's characters as two
// upper-case hexadecimal digits.
inline QByteArray fraSum(const QByteArray &text)
{
    unsigned sum = 0;
    for (const char c : text)
        sum += static_cast<unsigned char>(c);
    return QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}

// ENQ, station, code, wait digit and data as `text`, sum, CR.
inline QByteArray fraRequest(const QByteArray &text)
{
    return '\x05' + text + fraSum(text) + '\r';
}

// STX, station and data digits as `text`, ETX, sum, CR.
inline QByteArray fraData(const QByteArray &text)
{
    return '\x02' + text + '\x03' + fraSum(text) + '\r';
}

inline QByteArray fraAck(const QByteArray &station)
{
    return '\x06' + station + '\r';
}

inline QByteArray fraNak(const QByteArray &station, char error)
{
    return '\x15' + station + error + '\r';
}

#endif // FRA700TESTFRAMES_H

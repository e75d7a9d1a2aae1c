#ifndef FENMARTESTFRAMES_H
#define FENMARTESTFRAMES_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QString>

// FB frames written out for the tests, apart from the driver's builders:
// STX, the text, the 8-bit sum of STX and the text as two upper-case
// hexadecimal characters, ETX. Requests and replies share the shape.
inline QByteArray fbFrame(const QByteArray &text)
{
    QByteArray frame = QByteArray(1, '\x02') + text;
    unsigned sum = 0;
    for (const char c : frame)
        sum += static_cast<unsigned char>(c);
    frame += QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
    frame += '\x03';
    return frame;
}

// A reply of station 1 to `command` that carried it out, with `data`.
inline QByteArray fbsReply(const char *command, const QByteArray &data = {})
{
    return fbFrame(QByteArray("01") + command + '0' + data);
}

// The station whose area the scripted PLC names "station:area" ("2:R").
inline int stationOf(const char *area)
{
    return QString::fromLatin1(area).section(QLatin1Char(':'), 0, 0).toInt();
}

#endif // FENMARTESTFRAMES_H

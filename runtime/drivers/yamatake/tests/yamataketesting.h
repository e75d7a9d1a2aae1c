#ifndef YAMATAKETESTING_H
#define YAMATAKETESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>

// A CPL frame around `text` (what stands between STX and ETX), its
// checksum worked out here: the two's complement of the 8-bit sum.
inline QByteArray cplFrame(const QByteArray &text)
{
    QByteArray frame = '\x02' + text + '\x03';
    unsigned sum = 0;
    for (char c : frame)
        sum += quint8(c);
    frame += QByteArray::number((256 - sum % 256) % 256, 16).toUpper().rightJustified(2, '0');
    return frame + "\r\n";
}

// A reply of station 1 with `endCode` and `data`.
inline QByteArray cplReply(const QByteArray &data = QByteArray(), const QByteArray &endCode = "00",
                           const QByteArray &station = "01")
{
    return cplFrame(station + "00X" + endCode + data);
}

inline CommunicatorCommand wordCommand(const char *address, int length = 1)
{
    return driverCommand(address, CommunicatorCommand::WordType, length);
}

inline CommunicatorCommand bitCommand(const char *address, int length = 1)
{
    return driverCommand(address, CommunicatorCommand::BitType, length);
}

#endif // YAMATAKETESTING_H

#ifndef TORQUETESTING_H
#define TORQUETESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "threadedtestline.h"
#include "torqueframes.h"

#include <QByteArray>

// An access to `address` of `length` items of `type`.
inline CommunicatorCommand torqueCommand(const QString &address,
                                         CommunicatorCommand::DataType type = CommunicatorCommand::ByteType,
                                         int length = 1)
{
    return driverCommand(address, type, length);
}

// A 48-byte reply of `code`, `fields` placed at their byte, sealed with its
// sum and end byte.
inline QByteArray torqueReply(quint8 code, const QList<QPair<int, QByteArray>> &fields = {})
{
    QByteArray frame(TorqueFrames::FrameSize, '\0');
    frame[0] = char(code);
    for (const auto &field : fields)
        frame.replace(field.first, field.second.size(), field.second);
    frame[46] = char(TorqueFrames::checkSum(frame));
    frame[47] = char(0xFF - code);
    return frame;
}

#endif // TORQUETESTING_H

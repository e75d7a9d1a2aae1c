#ifndef COMPLINKSERIALLINK_H
#define COMPLINKSERIALLINK_H

#include "serialdevicelink.h"

// The scripted computer-link PLC (its options choose the format, the line
// and the station) on a serial link at 19200 baud with a station time-out
// of `TimeoutMs` and no retry.
class ComplinkSerialLink : public SerialDeviceLink
{
public:
    explicit ComplinkSerialLink(const QStringList &deviceArguments)
        : SerialDeviceLink(QStringLiteral("melsec_complink/complinkdevice.py"), deviceArguments, 19200)
    {
    }
};

#endif // COMPLINKSERIALLINK_H

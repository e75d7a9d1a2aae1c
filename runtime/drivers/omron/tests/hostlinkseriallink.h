#ifndef HOSTLINKSERIALLINK_H
#define HOSTLINKSERIALLINK_H

#include "hostlinkanswers.h"
#include "serialdevicelink.h"

// The scripted Omron controller on its Host Link side (its options choose
// the mode it starts in) on a serial link with a station time-out of
// `TimeoutMs`, unit 0 and 3 retries.
class HostLinkSerialLink : public SerialDeviceLink
{
public:
    explicit HostLinkSerialLink(const QStringList &deviceArguments = {})
        : SerialDeviceLink(QStringLiteral("omron/finsdevice.py"), deviceArguments, 9600,
                           DriverSetting(TimeoutMs, 3, 0, 0))
    {
    }

    // Reads `command` until it gives the value `hexValue` (see SerialDeviceLink).
    bool readsResume(DriverInterface &driver, const CommunicatorCommand &command, const QByteArray &hexValue,
                     int waitMs = ResumeWaitMs)
    {
        return SerialDeviceLink::readsResume(driver, command, QByteArray::fromHex(hexValue), waitMs);
    }
};

#endif // HOSTLINKSERIALLINK_H

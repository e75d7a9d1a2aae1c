#ifndef FXSERIALLINK_H
#define FXSERIALLINK_H

#include "fxprogportdriver.h"
#include "fxtestframes.h"
#include "serialdevicelink.h"

// The scripted FX controller (its options choose the line) on a serial
// link with a station time-out of `TimeoutMs` and no retry.
class FxSerialLink : public SerialDeviceLink
{
public:
    // The time-out of the exchanges that meet silence or a fault, whose
    // quiet waits last one each. The controller answers at once, but a
    // machine loaded by builds may hold it (and the pty pair's relay) up
    // for a good part of a second.
    static constexpr int TimeoutMs = 1000;

    explicit FxSerialLink(const QStringList &deviceArguments = {})
        : SerialDeviceLink(QStringLiteral("melsec_fx/fx2ndevice.py"), deviceArguments, 9600,
                           DriverSetting(TimeoutMs, 0, 0, 0))
    {
    }

    void useRetries(int retries) { useStation(retries, 0); }

    // Reads D0 with `driver` until it gives `value` (see SerialDeviceLink).
    bool readsResume(FxProgPortDriver &driver, const QByteArray &value, int waitMs = ResumeWaitMs)
    {
        return SerialDeviceLink::readsResume(driver, driverCommand("D0", CommunicatorCommand::WordType), value, waitMs);
    }
};

#endif // FXSERIALLINK_H

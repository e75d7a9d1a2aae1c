#ifndef HOSTLINKSERIALLINK_H
#define HOSTLINKSERIALLINK_H

#include "devicesetting.h"
#include "driverinterface.h"
#include "driversetting.h"
#include "hostlinkanswers.h"
#include "interface.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The scripted Omron controller on its Host Link side (its options choose
// the mode it starts in) on one end of a socat pty pair, and on the other
// the link's serial channel as link control opens it, with a station
// time-out of `TimeoutMs`, unit 0 and 3 retries. The line is 8N1: a pty
// keeps eight data bits whatever it is told, and refuses seven.
class HostLinkSerialLink
{
public:
    static constexpr int TimeoutMs = 300;

    explicit HostLinkSerialLink(const QStringList &deviceArguments = {})
        : device(QStringLiteral("omron/finsdevice.py"), deviceArguments)
    {
    }

    void start()
    {
        ASSERT_TRUE(m_pair.start()) << qPrintable(m_pair.lastError());
        ASSERT_TRUE(device.startSerial(m_pair.slaveSide())) << qPrintable(device.lastError());
        m_line = std::make_unique<DeviceSetting>(DEVICE_RS232, m_pair.masterSide(), 9600, 8, 0, 0);
        ASSERT_TRUE(channel.init(m_line.get(), &m_station) && channel.connect()) << qPrintable(channel.getLastError());
    }

    // Reads `command` with `driver` until it gives `hexValue`, within `waitMs`;
    // every value that comes before must be that value too (a failed read
    // gives none).
    bool readsResume(DriverInterface &driver, const CommunicatorCommand &command, const QByteArray &hexValue,
                     int waitMs = 8000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(waitMs)) {
            const QByteArray read = driver.read(&channel, command).toHex();
            if (!read.isEmpty() && (read != hexValue || driver.hasError())) {
                ADD_FAILURE() << "a wrong value in between: " << read.constData();
                return false;
            }
            if (read == hexValue)
                return true;
        }
        return false;
    }

    ScriptedDevice device;
    Interface channel;

private:
    PtyPair m_pair;
    std::unique_ptr<DeviceSetting> m_line;
    DriverSetting m_station{TimeoutMs, 3, 0, 0};
};

#endif // HOSTLINKSERIALLINK_H

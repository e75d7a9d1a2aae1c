#ifndef SERIALLINK_H
#define SERIALLINK_H

#include "devicesetting.h"
#include "driverinterface.h"
#include "driversetting.h"
#include "interface.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A driver's serial link to a scripted device: the device on one end of a
// socat pty pair and, on the other, the link's serial channel as link
// control opens it, with the station setting link control applies before
// each call. A pty takes no parity, so the line runs 8N1.
class SerialLink
{
public:
    SerialLink(const QString &script, const QStringList &arguments, int timeoutMs)
        : device(script, arguments)
        , m_station(timeoutMs, 0, 0, 0)
    {
    }

    // Starts the pair and the device and opens the channel. Wrap in
    // ASSERT_NO_FATAL_FAILURE.
    void start()
    {
        ASSERT_TRUE(m_pair.start()) << qPrintable(m_pair.lastError());
        ASSERT_TRUE(device.startSerial(m_pair.slaveSide())) << qPrintable(device.lastError());
        m_line = std::make_unique<DeviceSetting>(DEVICE_RS232, m_pair.masterSide(), 9600, 8, 0, 0);
        ASSERT_TRUE(channel.init(m_line.get(), &m_station) && channel.connect()) << qPrintable(channel.getLastError());
    }

    // The node of the next calls.
    void useStation(int station, int retries = 0)
    {
        m_station.stationId = station;
        m_station.retry = retries;
        channel.applyConfig(&m_station);
    }

    // Reads `command` with `driver` until it gives `value` without error,
    // within `waitMs`; every value that comes before must be that value too
    // (a failed read gives none).
    bool readsResume(DriverInterface &driver, const CommunicatorCommand &command, const QByteArray &value,
                     int waitMs = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(waitMs)) {
            const QByteArray got = driver.read(&channel, command);
            if (!got.isEmpty() && got != value) {
                ADD_FAILURE() << "a wrong value in between: " << got.toHex().constData();
                return false;
            }
            if (got == value && !driver.hasError())
                return true;
        }
        return false;
    }

    ScriptedDevice device;
    Interface channel;

private:
    PtyPair m_pair;
    std::unique_ptr<DeviceSetting> m_line;
    DriverSetting m_station;
};

#endif // SERIALLINK_H

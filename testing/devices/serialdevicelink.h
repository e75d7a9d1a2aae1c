#ifndef SERIALDEVICELINK_H
#define SERIALDEVICELINK_H

#include "devicesetting.h"
#include "driverinterface.h"
#include "driversetting.h"
#include "interface.h"
#include "linerelay.h"
#include "linkstation.h"
#include "ptypair.h"
#include "readsresume.h"
#include "scripteddevice.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A scripted device (`script` with its options) on one end of a socat pty
// pair, and on the other the link's serial channel as link control opens
// it: 8N1 at `baud` (a pty keeps eight data bits whatever it is told, and
// refuses seven), with the station setting `station` (time-out, retries,
// station number).
class SerialDeviceLink
{
public:
    static constexpr int TimeoutMs = 300;
    // The time-out of exchanges a test wants answered (see LinkStation).
    static constexpr int AnswerTimeoutMs = LinkStation::AnswerTimeoutMs;

    SerialDeviceLink(const QString &script, const QStringList &deviceArguments, int baud = 9600,
                     const DriverSetting &station = DriverSetting(TimeoutMs, 0, 0, 0))
        : device(script, deviceArguments)
        , m_baud(baud)
        , m_station(channel, station)
    {
    }

    // Starts the pair and the device and opens the channel.
    void start()
    {
        ASSERT_TRUE(m_pair.start()) << qPrintable(m_pair.lastError());
        ASSERT_NO_FATAL_FAILURE(startOn(m_pair.slaveSide(), m_pair.masterSide()));
    }
    // The same with the started serial `relay` between the channel and the
    // device in place of the pair, so that the test shapes the device's
    // replies on their way.
    void startThrough(const LineRelay &relay) { ASSERT_NO_FATAL_FAILURE(startOn(relay.deviceSide(), relay.driverSide())); }

    // The retries and the node of the next calls, as link control applies
    // them before each call.
    void useStation(int retries, int station = 0) { m_station.useStation(retries, station); }
    // The reply time-out of the next calls, and the two a test switches
    // between (see LinkStation).
    void useTimeout(int ms) { m_station.useTimeout(ms); }
    void waitForEveryAnswer() { m_station.waitForEveryAnswer(); }
    void useShortTimeout() { m_station.useShortTimeout(); }
    void useTimeoutFor(const ExpectedFault &fault) { m_station.useTimeoutFor(fault); }
    void useTimeoutFor(bool endsAtTimeout) { m_station.useTimeoutFor(endsAtTimeout); }

    // Reads `command` with `driver` until it gives `value` without an
    // error, within `waitMs`; every value that comes before must be that
    // value too (a failed read gives none).
    bool readsResume(DriverInterface &driver, const CommunicatorCommand &command, const QByteArray &value,
                     int waitMs = ResumeWaitMs)
    {
        return ::readsResume(driver, channel, command, value, waitMs);
    }

    ScriptedDevice device;
    Interface channel;

private:
    void startOn(const QString &deviceSide, const QString &channelSide)
    {
        ASSERT_TRUE(device.startSerial(deviceSide)) << qPrintable(device.lastError());
        m_line = std::make_unique<DeviceSetting>(DEVICE_RS232, channelSide, m_baud, 8, 0, 0);
        ASSERT_TRUE(channel.init(m_line.get(), m_station.setting()) && channel.connect())
            << qPrintable(channel.getLastError());
    }

    PtyPair m_pair;
    std::unique_ptr<DeviceSetting> m_line;
    int m_baud;
    LinkStation m_station;
};

#endif // SERIALDEVICELINK_H

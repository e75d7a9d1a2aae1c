#ifndef COMPLINKSERIALLINK_H
#define COMPLINKSERIALLINK_H

#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The scripted computer-link PLC (its options choose the format, the line
// and the station) on one end of a socat pty pair, and on the other the
// link's serial channel as link control opens it, with a station time-out
// of `TimeoutMs` and no retry.
class ComplinkSerialLink
{
public:
    static constexpr int TimeoutMs = 300;

    explicit ComplinkSerialLink(const QStringList &deviceArguments)
        : device(QStringLiteral("melsec_complink/complinkdevice.py"), deviceArguments)
    {
    }

    // Starts the pair and the PLC and opens the channel.
    void start()
    {
        ASSERT_TRUE(m_pair.start()) << qPrintable(m_pair.lastError());
        ASSERT_TRUE(device.startSerial(m_pair.slaveSide())) << qPrintable(device.lastError());
        m_line = std::make_unique<DeviceSetting>(DEVICE_RS232, m_pair.masterSide(), 19200, 8, 0, 0);
        ASSERT_TRUE(channel.init(m_line.get(), &m_station) && channel.connect()) << qPrintable(channel.getLastError());
    }

    void useStation(int retries, int station = 0)
    {
        m_station.retry = retries;
        m_station.stationId = station;
        channel.applyConfig(&m_station);
    }

    ScriptedDevice device;
    Interface channel;

private:
    PtyPair m_pair;
    std::unique_ptr<DeviceSetting> m_line;
    DriverSetting m_station{TimeoutMs, 0, 0, 0};
};

#endif // COMPLINKSERIALLINK_H

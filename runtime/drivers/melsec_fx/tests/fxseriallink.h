#ifndef FXSERIALLINK_H
#define FXSERIALLINK_H

#include "devicesetting.h"
#include "driversetting.h"
#include "fxprogportdriver.h"
#include "fxtestframes.h"
#include "interface.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The scripted FX controller (its options choose the line) on one end of a
// socat pty pair, and on the other the link's serial channel as link
// control opens it, with a station time-out of `TimeoutMs` and no retry.
class FxSerialLink
{
public:
    static constexpr int TimeoutMs = 300;

    explicit FxSerialLink(const QStringList &deviceArguments = {})
        : device(QStringLiteral("melsec_fx/fx2ndevice.py"), deviceArguments)
    {
    }

    // Starts the pair and the controller and opens the channel.
    void start()
    {
        ASSERT_TRUE(m_pair.start()) << qPrintable(m_pair.lastError());
        ASSERT_TRUE(device.startSerial(m_pair.slaveSide())) << qPrintable(device.lastError());
        m_line = std::make_unique<DeviceSetting>(DEVICE_RS232, m_pair.masterSide(), 9600, 8, 0, 0);
        ASSERT_TRUE(channel.init(m_line.get(), &m_station) && channel.connect()) << qPrintable(channel.getLastError());
    }

    void useRetries(int retries)
    {
        m_station.retry = retries;
        channel.applyConfig(&m_station);
    }

    // Reads D0 with `driver` until it gives `value`, within `waitMs`; every
    // value that comes before must be that value too (a failed read gives
    // none).
    bool readsResume(FxProgPortDriver &driver, const QByteArray &value, int waitMs = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(waitMs)) {
            const QByteArray read = driver.read(&channel, fxCommand("D0", CommunicatorCommand::WordType));
            if (!read.isEmpty() && read != value) {
                ADD_FAILURE() << "a wrong value in between: " << read.toHex().constData();
                return false;
            }
            if (read == value && !driver.hasError())
                return true;
        }
        return false;
    }

    ScriptedDevice device;
    Interface channel;

private:
    PtyPair m_pair;
    std::unique_ptr<DeviceSetting> m_line;
    DriverSetting m_station{TimeoutMs, 0, 0, 0};
};

#endif // FXSERIALLINK_H

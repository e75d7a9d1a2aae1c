#ifndef SERIALDEVICETEST_H
#define SERIALDEVICETEST_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driversetting.h"
#include "interface.h"
#include "scripteddevice.h"
#include "serialdevicelink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A family's `Driver` on the serial link to the family's scripted device
// (see SerialDeviceLink), the link opened before each case, and the calls
// the cases make through the link's channel. A family's fixture names its
// device and line and adds only what is its own.
template <class Driver>
class SerialDeviceTest : public ::testing::Test
{
protected:
    SerialDeviceTest(const QString &script, const QStringList &deviceArguments, int baud = 9600,
                     const DriverSetting &station = DriverSetting(SerialDeviceLink::TimeoutMs, 0, 0, 0))
        : m_link(script, deviceArguments, baud, station)
    {
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_link.start()); }

    // The node's setting of the next calls, as link control applies it.
    void useStation(int station, int retries = 0) { m_link.useStation(retries, station); }
    // The reply time-out of the next calls.
    void useTimeout(int ms) { m_link.useTimeout(ms); }
    // See SerialDeviceLink.
    void waitForEveryAnswer() { m_link.waitForEveryAnswer(); }
    void useShortTimeout() { m_link.useShortTimeout(); }
    void useTimeoutFor(const ExpectedFault &fault) { m_link.useTimeoutFor(fault); }

    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&channel, driverCommand(address, type, length));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, int length, const QByteArray &value)
    {
        return driver.write(&channel, driverCommand(address, type, length), value);
    }
    // See SerialDeviceLink::readsResume().
    bool readsResume(const CommunicatorCommand &command, const QByteArray &value, int waitMs = ResumeWaitMs)
    {
        return m_link.readsResume(driver, command, value, waitMs);
    }

private:
    SerialDeviceLink m_link;

protected:
    ScriptedDevice &device = m_link.device;
    Interface &channel = m_link.channel;
    Driver driver;
};

#endif // SERIALDEVICETEST_H

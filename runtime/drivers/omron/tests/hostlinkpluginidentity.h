#ifndef HOSTLINKPLUGINIDENTITY_H
#define HOSTLINKPLUGINIDENTITY_H

#include "devicesetting.h"
#include "driverplugintesting.h"
#include "driversetting.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

// What a Host Link plug-in says of itself.
struct HostLinkPluginIdentity
{
    const char *library;
    const char *className;
    const char *name;
    const char *vender;
    int blockSize;
    int bitBlockSize;
    int totalSize;
    device_type portType;
    int stopBits;
};

// Loads the built plug-in as link control does and checks its answers,
// with what every Host Link plug-in shares: RS-232, RS-422 and RS-485,
// "RS232,9600,EVEN,7,2", COM2 at 9600 7E, 500 ms, 3 retries, station 0, no
// address taken. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void expectHostLinkPlugin(const HostLinkPluginIdentity &p)
{
    SCOPED_TRACE(p.library);
    QLibrary library;
    std::unique_ptr<DriverInterface> driver;
    ASSERT_NO_FATAL_FAILURE(loadBuiltDriver(library, QLatin1String(p.library), p.className, driver));
    EXPECT_EQ(driver->name(), QLatin1String(p.name));
    EXPECT_EQ(driver->vender(), QLatin1String(p.vender));
    EXPECT_EQ(driver->getVersionNumber(), QStringLiteral("1.0.0"));
    EXPECT_EQ(driver->supportedCommunicationFlags(), 112);
    EXPECT_EQ(driver->getStringBasedDefaultDriverSetting(), QStringLiteral("RS232,9600,EVEN,7,2"));
    EXPECT_EQ(driver->totalSize(), p.totalSize);
    EXPECT_EQ(driver->getBlockAccessSize(), p.blockSize);
    EXPECT_EQ(driver->getBitBlockAccessSize(), p.bitBlockSize);
    EXPECT_FALSE(driver->validation(QStringLiteral("D100")));
    const std::unique_ptr<DriverSetting> station(driver->getDefaultDriverSetting());
    EXPECT_EQ(station->timeout, 500);
    EXPECT_EQ(station->retry, 3);
    EXPECT_EQ(station->stationId, 0);
    EXPECT_EQ(station->delay, 0);
    const std::unique_ptr<DeviceSetting> port(driver->getDefaultSerialDeviceSetting());
    ASSERT_TRUE(port);
    EXPECT_EQ(port->deviceType, p.portType);
    EXPECT_EQ(port->portName, QStringLiteral("COM2"));
    EXPECT_EQ(port->baudRate, 9600);
    EXPECT_EQ(port->dataBits, 7);
    EXPECT_EQ(port->stopBits, p.stopBits);
    EXPECT_EQ(port->parity, 2);
}

#endif // HOSTLINKPLUGINIDENTITY_H

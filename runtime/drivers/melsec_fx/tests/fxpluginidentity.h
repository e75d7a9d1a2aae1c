#ifndef FXPLUGINIDENTITY_H
#define FXPLUGINIDENTITY_H

#include "devicesetting.h"
#include "driverplugintesting.h"
#include "driversetting.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

// What an FX programming-port plug-in says of itself.
struct FxPluginIdentity
{
    const char *library;
    const char *className;
    const char *name;
    const char *vender;
    int flags;
    const char *version;
    int totalSize;
    bool proposesPort;  // RS-422 9600 7E1 on COM2
};

// Loads the built plug-in as link control does and checks its answers,
// with what every FX plug-in shares: 62 bytes or 496 bits a request,
// "RS422,9600,EVEN,7,1", 500 ms, 3 retries, no address taken. Wrap in
// ASSERT_NO_FATAL_FAILURE.
inline void expectFxPlugin(const FxPluginIdentity &p)
{
    SCOPED_TRACE(p.library);
    QLibrary library;
    std::unique_ptr<DriverInterface> driver;
    ASSERT_NO_FATAL_FAILURE(loadBuiltDriver(library, QLatin1String(p.library), p.className, driver));
    EXPECT_STREQ(pluginRoot(library)->metaObject()->className(), p.className);
    EXPECT_EQ(driver->name(), QLatin1String(p.name));
    EXPECT_EQ(driver->vender(), QLatin1String(p.vender));
    EXPECT_EQ(driver->supportedCommunicationFlags(), p.flags);
    EXPECT_EQ(driver->getVersionNumber(), QLatin1String(p.version));
    EXPECT_EQ(driver->totalSize(), p.totalSize);
    EXPECT_EQ(driver->getBlockAccessSize(), 62);
    EXPECT_EQ(driver->getBitBlockAccessSize(), 496);
    EXPECT_EQ(driver->getStringBasedDefaultDriverSetting(), QStringLiteral("RS422,9600,EVEN,7,1"));
    EXPECT_FALSE(driver->validation(QStringLiteral("D100")));
    const std::unique_ptr<DeviceSetting> port(driver->getDefaultSerialDeviceSetting());
    ASSERT_EQ(port != nullptr, p.proposesPort);
    if (port) {
        EXPECT_EQ(port->deviceType, DEVICE_RS422);
        EXPECT_EQ(port->portName, QStringLiteral("COM2"));
        EXPECT_EQ(port->baudRate, 9600);
        EXPECT_EQ(port->dataBits, 7);
        EXPECT_EQ(port->stopBits, 0);
        EXPECT_EQ(port->parity, 2);
    }
    const std::unique_ptr<DriverSetting> station(driver->getDefaultDriverSetting());
    EXPECT_EQ(station->timeout, 500);
    EXPECT_EQ(station->retry, 3);
    EXPECT_EQ(station->stationId, 0);
    EXPECT_EQ(station->delay, 0);
}

#endif // FXPLUGINIDENTITY_H

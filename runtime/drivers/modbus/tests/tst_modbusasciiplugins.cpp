// The three Modbus ASCII plug-in libraries, loaded by file name as link
// control loads them, and what their drivers answer before any traffic.
#include "devicesetting.h"
#include "driverinterface.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "driversetting.h"
#include "scriptedchannel.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

TEST(ModbusAsciiPlugins, CreateDriverGivesDriversWithTheirAnswers)
{
    const struct
    {
        const char *library;
        const char *name;
        const char *className;
        const char *vender;
        const char *lineSettings;
    } plugins[] = {
        {"mb_ascii_slave_drv", "Modbus ASCII Devices", "DriverMbAsciiSlave", "Modbus", "RS485,9600,NONE,8,1"},
        {"safe_mb_ascii_slave_drv", "Modbus ASCII Devices (Not Optimized)", "DriverSafeMbAsciiSlave",
         "Modbus", "RS485,9600,NONE,8,1"},
        {"dvp_modbus_ascii_drv", "DVP Modbus ASCII", "DriverDvpModbusAscii", "Delta", "RS232,9600,EVEN,7,1"},
    };
    for (const auto &plugin : plugins) {
        QLibrary library(builtDriverPath(QString::fromLatin1(plugin.library)));
        QString error;
        const auto create = loadCreateDriver(library, &error);
        ASSERT_TRUE(create) << plugin.library << ": " << qPrintable(error);
        std::unique_ptr<DriverInterface> driver(create());
        ASSERT_TRUE(driver);
        EXPECT_EQ(driver->name(), QString::fromLatin1(plugin.name));
        EXPECT_STREQ(driver->getThisObject()->metaObject()->className(), plugin.className);
        EXPECT_TRUE(driver->getThisObject()->qt_metacast(DriverInterface_iid));
        EXPECT_EQ(driver->vender(), QString::fromLatin1(plugin.vender));
        EXPECT_EQ(driver->getStringBasedDefaultDriverSetting(), QString::fromLatin1(plugin.lineSettings));
        EXPECT_EQ(driver->getVersionNumber(), QStringLiteral("1.0.0"));
        EXPECT_EQ(driver->totalSize(), 1024);
        EXPECT_EQ(driver->getBlockAccessSize(), 1024);
        EXPECT_EQ(driver->getBitBlockAccessSize(), 1024);
        EXPECT_EQ(driver->supportedCommunicationFlags(), 112);
        EXPECT_FALSE(driver->validation(QStringLiteral("HR1")));
        EXPECT_FALSE(driver->hasError());

        std::unique_ptr<DeviceSetting> device(driver->getDefaultSerialDeviceSetting());
        EXPECT_EQ(device->deviceType, DEVICE_RS485);
        EXPECT_EQ(device->portName, QStringLiteral("COM2"));
        EXPECT_EQ(device->baudRate, 9600);
        EXPECT_EQ(device->dataBits, 8);
        EXPECT_EQ(device->stopBits, 0);
        EXPECT_EQ(device->parity, 0);
        std::unique_ptr<DriverSetting> setting(driver->getDefaultDriverSetting());
        EXPECT_EQ(setting->timeout, 500);
        EXPECT_EQ(setting->retry, 3);
        EXPECT_EQ(setting->stationId, 1);
        EXPECT_EQ(setting->delay, 0);

        // Starting the link leaves the channel alone.
        ScriptedChannel channel;
        EXPECT_TRUE(driver->initialize(&channel));
        EXPECT_EQ(channel.flushes, 0);
        EXPECT_TRUE(channel.sent.isEmpty());

        ASSERT_NO_FATAL_FAILURE(checkPluginRootAndVerificationData(library)) << plugin.library;
        // Only the entry points leave the library.
        EXPECT_FALSE(library.resolve("_ZN11ModbusAscii9PackFrameEPcihRK10QByteArray"));
        ASSERT_NO_FATAL_FAILURE(checkOnlyEntryPointsExported(library.fileName())) << plugin.library;
        driver.reset();
    }
}

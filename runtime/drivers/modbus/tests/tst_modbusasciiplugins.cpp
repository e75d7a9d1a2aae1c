// The three Modbus ASCII plug-in libraries, loaded by file name as link
// control loads them, and what their drivers answer before any traffic.
#include "devicesetting.h"
#include "driverinterface.h"
#include "driverplugin.h"
#include "driversetting.h"
#include "scriptedchannel.h"

#include <QDir>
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
        {"libmb_ascii_slave_drv.so", "Modbus ASCII Devices", "DriverMbAsciiSlave", "Modbus", "RS485,9600,NONE,8,1"},
        {"libsafe_mb_ascii_slave_drv.so", "Modbus ASCII Devices (Not Optimized)", "DriverSafeMbAsciiSlave",
         "Modbus", "RS485,9600,NONE,8,1"},
        {"libdvp_modbus_ascii_drv.so", "DVP Modbus ASCII", "DriverDvpModbusAscii", "Delta", "RS232,9600,EVEN,7,1"},
    };
    const QDir drivers(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(QStringLiteral("drivers")));
    for (const auto &plugin : plugins) {
        QLibrary library(drivers.filePath(QString::fromLatin1(plugin.library)));
        ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
        const auto create = reinterpret_cast<CreateDriverFunction>(library.resolve("CreateDriver"));
        ASSERT_TRUE(create) << plugin.library;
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

        EXPECT_TRUE(library.resolve("qt_plugin_instance"));
        EXPECT_TRUE(library.resolve("qt_plugin_query_verification_data"));
        // Only the entry points leave the library.
        EXPECT_FALSE(library.resolve("_ZN11ModbusAscii9PackFrameEPcihRK10QByteArray"));
        driver.reset();
    }
}

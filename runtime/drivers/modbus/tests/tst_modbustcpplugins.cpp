// The four TCP plug-in libraries, loaded by file name as link control loads
// them, and what their drivers answer before any traffic.
#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "driverinterface.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "driversetting.h"
#include "tcplink.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

TEST(ModbusTcpPlugins, CreateDriverGivesDriversWithTheirTcpAnswers)
{
    const struct
    {
        const char *library;
        const char *name;
        const char *className;
        const char *port;
        int timeout;
        device_type defaultDevice;
        bool followsConnection;
    } plugins[] = {
        {"mb_rtu_over_tcp_drv", "Modbus RTU Devices over TCP", "DriverMbRtuSlaveOverTcp", "23", 3000,
         DEVICE_RS232, true},
        {"safe_mb_rtu_over_tcp_drv", "Modbus RTU Devices over TCP (Not Optimized)",
         "DriverSafeMbRtuSlaveOverTcp", "23", 500, DEVICE_RS232, true},
        {"mb_tcp_slave_drv", "Modbus TCP Devices", "DriverMbTcpSlave", "502", 3000, DEVICE_TCP, true},
        {"safe_mb_tcp_slave_drv", "Modbus TCP Devices (Not Optimized)", "DriverSafeMbTcpSlave", "502",
         3000, DEVICE_TCP, false},
    };
    // A closed TCP channel: nobody has connected it yet.
    TcpLink closed(1);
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
        EXPECT_EQ(driver->vender(), QStringLiteral("Modbus"));
        EXPECT_EQ(driver->getVersionNumber(), QStringLiteral("1.0.0"));
        EXPECT_EQ(driver->totalSize(), 0x44000);
        EXPECT_EQ(driver->supportedCommunicationFlags(), 256);
        EXPECT_EQ(driver->getStringBasedDefaultDriverSetting(), QString::fromLatin1(plugin.port));
        EXPECT_EQ(driver->getBlockAccessSize(), 125);
        EXPECT_EQ(driver->getBitBlockAccessSize(), 2000);
        EXPECT_FALSE(driver->validation(QStringLiteral("HR1")));

        const std::unique_ptr<DriverSetting> station(driver->getDefaultDriverSetting());
        EXPECT_EQ(station->timeout, plugin.timeout) << plugin.library;
        EXPECT_EQ(station->retry, 3);
        EXPECT_EQ(station->stationId, 1);
        EXPECT_EQ(station->delay, 0);
        const std::unique_ptr<DeviceSetting> device(driver->getDefaultSerialDeviceSetting());
        EXPECT_EQ(device->deviceType, plugin.defaultDevice) << plugin.library;
        EXPECT_EQ(device->portName, QStringLiteral("COM2"));
        EXPECT_EQ(device->baudRate, 9600);
        EXPECT_EQ(device->parity, 2);

        EXPECT_TRUE(driver->initialize(&closed.channel));
        EXPECT_FALSE(closed.channel.isConnected());
        EXPECT_EQ(driver->isConnected(&closed.channel), !plugin.followsConnection) << plugin.library;
        ASSERT_NO_FATAL_FAILURE(checkPluginRootAndVerificationData(library)) << plugin.library;
        // Only the entry points leave the library.
        ASSERT_NO_FATAL_FAILURE(checkOnlyEntryPointsExported(library.fileName())) << plugin.library;
        driver.reset();
    }
}

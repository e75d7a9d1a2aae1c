// The four TCP plug-in libraries, loaded by file name as link control loads
// them, and what their drivers answer before any traffic.
#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "driverinterface.h"
#include "driverplugin.h"
#include "driversetting.h"
#include "tcplink.h"

#include <QDir>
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
        {"libmb_rtu_over_tcp_drv.so", "Modbus RTU Devices over TCP", "DriverMbRtuSlaveOverTcp", "23", 3000,
         DEVICE_RS232, true},
        {"libsafe_mb_rtu_over_tcp_drv.so", "Modbus RTU Devices over TCP (Not Optimized)",
         "DriverSafeMbRtuSlaveOverTcp", "23", 500, DEVICE_RS232, true},
        {"libmb_tcp_slave_drv.so", "Modbus TCP Devices", "DriverMbTcpSlave", "502", 3000, DEVICE_TCP, true},
        {"libsafe_mb_tcp_slave_drv.so", "Modbus TCP Devices (Not Optimized)", "DriverSafeMbTcpSlave", "502",
         3000, DEVICE_TCP, false},
    };
    const QDir drivers(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(QStringLiteral("drivers")));
    // A closed TCP channel: nobody has connected it yet.
    TcpLink closed(1);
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
        EXPECT_EQ(driver->vender(), QStringLiteral("Modbus"));
        EXPECT_EQ(driver->getVersionNumber(), QStringLiteral("1.0.0"));
        EXPECT_EQ(driver->totalSize(), 0x44000);
        EXPECT_EQ(driver->supportedCommunicationFlags(), 256);
        EXPECT_EQ(driver->getStringBasedDefaultDriverSetting(), QString::fromLatin1(plugin.port));
        EXPECT_EQ(driver->getBlockAccessSize(), 125);
        EXPECT_EQ(driver->getBitBlockAccessSize(), 2008);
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
        EXPECT_TRUE(library.resolve("qt_plugin_instance"));
        EXPECT_TRUE(library.resolve("qt_plugin_query_verification_data"));
        driver.reset();
    }
}

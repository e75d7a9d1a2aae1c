// Every Modbus plug-in library loads by file name and hands out its driver
// through CreateDriver, as link control loads it.
#include "driverinterface.h"
#include "driverplugin.h"

#include <QDir>
#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

TEST(ModbusDriverPlugins, CreateDriverGivesTheDriver)
{
    const struct
    {
        const char *library;
        const char *name;
        const char *className;
    } plugins[] = {
        {"libmb_rtu_slave_drv.so", "Modbus RTU Devices", "DriverMbRTUSlave"},
        {"libsafe_mb_rtu_slave_drv.so", "Modbus RTU Devices (Not Optimized)", "DriverSafeMbRTUSlave"},
        {"libteco_modbus_servo_drv.so", "Teco Modbus Servo", "DriverTecoModbusServo"},
        {"libteco_plc_drv.so", "TECO PLC", "DriverTecoPlc"},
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
        EXPECT_EQ(driver->getBlockAccessSize(), 125);
        EXPECT_STREQ(driver->getThisObject()->metaObject()->className(), plugin.className);
        EXPECT_TRUE(driver->getThisObject()->qt_metacast(DriverInterface_iid));
        EXPECT_TRUE(library.resolve("qt_plugin_instance"));
        EXPECT_TRUE(library.resolve("qt_plugin_query_verification_data"));
        // Only the entry points leave the library.
        EXPECT_FALSE(library.resolve("_Z22MbRTUSlaveParseAddressRK7QStringR10QByteArrayRtRh"));
        driver.reset();
    }
}

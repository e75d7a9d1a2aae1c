// Every Modbus plug-in library loads by file name and hands out its driver
// through CreateDriver, as link control loads it.
#include "driverinterface.h"
#include "driverplugin.h"
#include "driverplugintesting.h"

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
        {"mb_rtu_slave_drv", "Modbus RTU Devices", "DriverMbRTUSlave"},
        {"safe_mb_rtu_slave_drv", "Modbus RTU Devices (Not Optimized)", "DriverSafeMbRTUSlave"},
        {"teco_modbus_servo_drv", "Teco Modbus Servo", "DriverTecoModbusServo"},
        {"teco_plc_drv", "TECO PLC", "DriverTecoPlc"},
    };
    for (const auto &plugin : plugins) {
        QLibrary library(builtDriverPath(QString::fromLatin1(plugin.library)));
        QString error;
        const auto create = loadCreateDriver(library, &error);
        // A library that fails to load ends the whole test, so the entries after it are not tried.
        ASSERT_TRUE(create) << plugin.library << ": " << qPrintable(error);
        std::unique_ptr<DriverInterface> driver(create());
        ASSERT_TRUE(driver);
        EXPECT_EQ(driver->name(), QString::fromLatin1(plugin.name));
        EXPECT_EQ(driver->getBlockAccessSize(), 125);
        EXPECT_STREQ(driver->getThisObject()->metaObject()->className(), plugin.className);
        // The cast by interface id succeeds only if the driver's class declares the interface to
        // Qt's meta-object system; inheriting from it is not enough.
        EXPECT_TRUE(driver->getThisObject()->qt_metacast(DriverInterface_iid));
        // A fatal failure inside a helper returns only from that helper; this macro ends the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(checkPluginRootAndVerificationData(library)) << plugin.library;
        // Only the entry points leave the library.
        EXPECT_FALSE(library.resolve("_Z22MbRTUSlaveParseAddressRK7QStringR10QByteArrayRtRh"));
        ASSERT_NO_FATAL_FAILURE(checkOnlyEntryPointsExported(library.fileName())) << plugin.library;
        // The driver's code lives in the library, so the driver goes while the library is still
        // loaded.
        driver.reset();
    }
}

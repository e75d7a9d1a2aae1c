#ifndef KVPLUGINTESTING_H
#define KVPLUGINTESTING_H

#include "devicesetting.h"
#include "driverbase.h"
#include "driverplugintesting.h"
#include "driversetting.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

// Loads the built plug-in lib<library>.so as link control does and checks
// that its driver, of class `className`, gives the fixed answers of
// `expected`, takes no address for validation and starts without an error.
inline void expectFixedAnswers(const char *library, const char *className, const DriverIdentity &expected)
{
    QLibrary plugin;
    std::unique_ptr<DriverInterface> driver;
    ASSERT_NO_FATAL_FAILURE(loadBuiltDriver(plugin, QLatin1String(library), className, driver));
    EXPECT_EQ(driver->name(), QLatin1String(expected.name));
    EXPECT_EQ(driver->vender(), QLatin1String(expected.vender));
    EXPECT_EQ(driver->getVersionNumber(), QLatin1String(expected.version));
    EXPECT_EQ(driver->supportedCommunicationFlags(), expected.communicationFlags);
    EXPECT_EQ(driver->getStringBasedDefaultDriverSetting(), QLatin1String(expected.defaultSetting));
    EXPECT_EQ(driver->totalSize(), expected.totalSize);
    EXPECT_EQ(driver->getBlockAccessSize(), expected.blockSize);
    EXPECT_EQ(driver->getBitBlockAccessSize(), expected.bitBlockSize);
    EXPECT_FALSE(driver->validation(QStringLiteral("DM100")));
    EXPECT_TRUE(driver->initialize(nullptr));
    EXPECT_FALSE(driver->hasError());
    EXPECT_TRUE(driver->getLastError().isEmpty());
    const std::unique_ptr<DriverSetting> station(driver->getDefaultDriverSetting());
    EXPECT_EQ(station->timeout, expected.station.timeout);
    EXPECT_EQ(station->retry, expected.station.retry);
    EXPECT_EQ(station->stationId, expected.station.stationId);
    EXPECT_EQ(station->delay, expected.station.delay);
    const std::unique_ptr<DeviceSetting> device(driver->getDefaultSerialDeviceSetting());
    EXPECT_EQ(device->deviceType, expected.serial.type);
    EXPECT_EQ(device->portName, QLatin1String(expected.serial.portName));
    EXPECT_EQ(device->baudRate, expected.serial.baudRate);
    EXPECT_EQ(device->dataBits, expected.serial.dataBits);
    EXPECT_EQ(device->stopBits, expected.serial.stopBits);
    EXPECT_EQ(device->parity, expected.serial.parity);
}

#endif // KVPLUGINTESTING_H

#include "devicesetting.h"
#include "driversetting.h"
#include "linksettingsinfo.h"

#include <gtest/gtest.h>

#include <memory>

TEST(LinkSettingsInfo, PortAsTheOperatorKnowsIt)
{
    const struct
    {
        const char *port;
        const char *shown;
    } cases[] = {
        {"/dev/ttyO0", "COM1"},
        {"/dev/ttyO1", "COM2"},
        {"/dev/ttyO3", "COM4"},
        {"/dev/ttyO12", "COM13"},
        {"/tmp/panel-root/dev/ttyO1", "COM2"},
        {"/dev/ttyOx", "COM1"},  // not a number reads as 0
        {"ETHERNET", "ETHERNET"},
        {"/dev/ttyS1", "/dev/ttyS1"},
        {"/dev/ttyo1", "/dev/ttyo1"}, // the prefix is case-sensitive
    };
    for (const auto &c : cases) {
        DeviceSetting device(DEVICE_RS232, c.port, 9600, 8, 0, 0);
        EXPECT_EQ(LinkSettingsInfo(&device, {}).HMIPortToDevStr(), c.shown) << c.port;
    }
}

TEST(LinkSettingsInfo, WithoutDeviceSettings)
{
    const LinkSettingsInfo info(nullptr, {});
    EXPECT_EQ(info.baudRate(), -1);
    EXPECT_EQ(info.dataBits(), -1);
    EXPECT_EQ(info.stopBits(), -1);
    EXPECT_EQ(info.parity(), -1);
    EXPECT_EQ(info.driverName(), "");
    EXPECT_EQ(info.HMIPortToDevStr(), "");
    EXPECT_EQ(info.sockIP(0), "");
    EXPECT_EQ(info.numberOfDodes(), 0);
    EXPECT_EQ(info.stationID(0), -1);
}

TEST(LinkSettingsInfo, ReadsDeviceAndStationSettings)
{
    DeviceSetting device(DEVICE_RS485, "/dev/ttyO2", 19200, 7, 2, 1, 0, "mb_rtu_slave_drv");
    device.setSocketData({{"10.0.0.5", "502"}, {"10.0.0.6", "503"}});
    device.setCurrentIPIndex(1);
    auto first = std::make_unique<DriverSetting>(1000, 1, 4, 0, QString(), 0, "Boiler", true);
    auto second = std::make_unique<DriverSetting>(1000, 1, 9, 0, QString(), 0, "Pump", true);
    const QHash<int, DriverSetting *> stations = {{4, first.get()}, {9, second.get()}, {11, nullptr}};

    const LinkSettingsInfo info(&device, stations);
    EXPECT_EQ(info.baudRate(), 19200);
    EXPECT_EQ(info.dataBits(), 7);
    EXPECT_EQ(info.stopBits(), 2);
    EXPECT_EQ(info.parity(), 1);
    EXPECT_EQ(info.driverName(), "mb_rtu_slave_drv");
    EXPECT_EQ(info.HMIPortToDevStr(), "COM3");
    EXPECT_EQ(info.numberOfDodes(), 3);
    EXPECT_EQ(info.stationID(9), 9);
    EXPECT_EQ(info.nodeName(4), "Boiler");
    EXPECT_EQ(info.stationID(11), -1);
    EXPECT_EQ(info.nodeName(11), "");
    EXPECT_EQ(info.stationID(5), -1);
    // The current pair, whatever station is asked.
    EXPECT_EQ(info.sockIP(4), "10.0.0.6");
    EXPECT_EQ(info.sockIP(9), "10.0.0.6");
}

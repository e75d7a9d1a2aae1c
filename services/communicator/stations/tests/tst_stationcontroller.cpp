#include "communicatorcommand.h"
#include "devicesetting.h"
#include "nulldriver.h"
#include "socketnodeswitch.h"
#include "stationcontroller.h"
#include "testchannel.h"

#include <gtest/gtest.h>

namespace {

CommunicatorCommand commandAt(const QString &address)
{
    CommunicatorCommand command;
    command.address = address;
    return command;
}

} // namespace

TEST(StationController, RedirectionTable)
{
    StationController controller;
    controller.setReplaceStationID(2, 5);
    controller.setReplaceStationID(3, 0);
    controller.setReplaceStationID(4, 6);
    controller.setReplaceStationID(4, -1); // undone
    const int want[][2] = {{1, 1}, {2, 5}, {3, 0}, {4, 4}};
    for (const auto &pair : want)
        EXPECT_EQ(controller.getStationID(pair[0]), pair[1]) << pair[0];
}

TEST(StationController, CommandStationUsesDefaultWithoutPrefix)
{
    StationController controller;
    controller.setReplaceStationID(7, 8);
    bool enabled = false;
    EXPECT_EQ(controller.getStationIdFromCommand(commandAt("D100"), 7, enabled), 8);
    EXPECT_TRUE(enabled);

    controller.setDisconnect(7);
    EXPECT_EQ(controller.getStationIdFromCommand(commandAt("D100"), 7, enabled), 8);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(controller.getStationIdFromCommand(commandAt("3-D100"), 7, enabled), 3);
    EXPECT_TRUE(enabled);
}

TEST(StationController, DisconnectActsOnTheStationTheProjectNames)
{
    StationController controller;
    controller.setReplaceStationID(2, 5);
    bool enabled = false;

    controller.setDisconnect(5);
    EXPECT_EQ(controller.getStationIdFromCommand(commandAt("2-D100"), 0, enabled), 5);
    EXPECT_TRUE(enabled);

    controller.setDisconnect(2);
    controller.getStationIdFromCommand(commandAt("2-D100"), 0, enabled);
    EXPECT_FALSE(enabled);
}

TEST(StationController, ToggleTwiceRestores)
{
    StationController controller;
    controller.toggleConnect(1);
    EXPECT_TRUE(controller.stationNeedDisconnect(1));
    controller.toggleConnect(1);
    EXPECT_FALSE(controller.stationNeedDisconnect(1));

    controller.setDisconnect(2);
    controller.toggleConnect(2);
    controller.toggleConnect(2);
    EXPECT_TRUE(controller.stationNeedDisconnect(2));
    controller.setConnect(2);
    EXPECT_FALSE(controller.stationNeedDisconnect(2));
}

TEST(StationController, AutoDisconnectOnlyForMarkedStations)
{
    StationController controller;
    controller.processAutoDisconnect(1);
    EXPECT_FALSE(controller.stationNeedDisconnect(1));

    controller.setAutoDisconnect(1);
    EXPECT_TRUE(controller.isAutoDisconnect(1));
    EXPECT_FALSE(controller.stationNeedDisconnect(1));
    controller.processAutoDisconnect(1);
    EXPECT_TRUE(controller.stationNeedDisconnect(1));
    controller.setConnect(1);
    EXPECT_FALSE(controller.stationNeedDisconnect(1));

    controller.clearAutoDisconnect(1);
    controller.processAutoDisconnect(1);
    EXPECT_FALSE(controller.isAutoDisconnect(1));
    EXPECT_FALSE(controller.stationNeedDisconnect(1));
}

namespace {

// A channel that only records what the address switch does to it.
class RecordingChannel : public TestChannel
{
public:
    explicit RecordingChannel(DeviceSetting *setting) : m_setting(setting) {}

    int disconnects = 0;

    int read(char *, int) override { return 0; }
    int write(char *, int) override { return 0; }
    void disconnect() override { ++disconnects; }
    DeviceSetting *getDeviceSetting() override { return m_setting; }
    bool configure(IoCtlCode, QVariant) override { return false; }
    device_type getDeviceType() override { return DEVICE_TCP; }
    bool isConnected() override { return disconnects == 0; }
    bool isSupportBlockRW() override { return false; }
    int getTimeout() override { return 0; }

private:
    DeviceSetting *m_setting;
};

// A driver that records the device settings it is told about.
class RecordingDriver : public NullDriver
{
public:
    QList<const DeviceSetting *> changes;
    QList<int> indexesSeen;

    bool deviceSettingChanged(const DeviceSetting *setting) override
    {
        changes.append(setting);
        indexesSeen.append(setting ? setting->currentIPIndex() : -2);
        return true;
    }
};

} // namespace

TEST(SocketNodeSwitch, ClosesChannelSwitchesAddressAndTellsDriver)
{
    const struct
    {
        int index;
        int expectedIndex;
    } cases[] = {{1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto &c : cases) {
        DeviceSetting setting(DEVICE_TCP, "ETHERNET", 0, 0, 0, 0);
        setting.setSocketData({{"10.0.0.1", "502"}, {"10.0.0.2", "502"}, {"10.0.0.3", "502"}});
        RecordingChannel channel(&setting);
        RecordingDriver driver;

        EXPECT_TRUE(switchSocketNode(&channel, &driver, c.index));
        EXPECT_EQ(channel.disconnects, 1) << c.index;
        EXPECT_EQ(setting.currentIPIndex(), c.expectedIndex) << c.index;
        ASSERT_EQ(driver.changes.size(), 1) << c.index;
        EXPECT_EQ(driver.changes.first(), &setting);
        // The driver learns of the change after the index moved.
        EXPECT_EQ(driver.indexesSeen.first(), c.expectedIndex);
    }
}

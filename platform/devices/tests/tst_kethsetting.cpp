// The fixed Ethernet address in the settings memory and its application.
#include "commandrunner.h"
#include "devicetesting.h"
#include "kethsetting.h"
#include "machinechanges.h"

namespace {

class KEthSettingTest : public DeviceTest
{
protected:
    KEthSetting *eth = KEthSetting::getInstance();
    // As a panel's own firmware: the address reaches ifconfig and route.
    MachineChanges::Scope panelFirmware{true};
    RecordingCommandRunner runner;
};

TEST_F(KEthSettingTest, NumbersLieAtTheirIndexes)
{
    eth->setIP({192, 168, 1, 10});
    eth->setNetmask({255, 255, 255, 0, 7, 7});
    eth->setGateway({192, 168, 1, 1});
    KSetting *settings = KSetting::getInstance();
    const int expected[] = {192, 168, 1, 10, 192, 168, 1, 1, 255, 255, 255, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(settings->getSettingValue(KSetting::IpAddress + i), expected[i]) << i;
    EXPECT_EQ(settings->getSettingValue(86), 0);
    const struct
    {
        int (KEthSetting::*get)(int) const;
        int n;
        int value;
    } cases[] = {{&KEthSetting::getIP, 1, 192},     {&KEthSetting::getIP, 4, 10},
                 {&KEthSetting::getIP, 0, -1},      {&KEthSetting::getIP, 5, -1},
                 {&KEthSetting::getGateway, 2, 168}, {&KEthSetting::getNetmask, 3, 255},
                 {&KEthSetting::getNetmask, 4, 0},   {&KEthSetting::getNetmask, -1, -1}};
    for (const auto &c : cases)
        EXPECT_EQ((eth->*c.get)(c.n), c.value) << c.n;
}

TEST_F(KEthSettingTest, AShortListStoresNothing)
{
    KSetting *settings = savedSettings();
    eth->setIP({10, 0, 0});
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(eth->getIP(n), 0) << n;
    EXPECT_FALSE(settings->isSavePending());
}

TEST_F(KEthSettingTest, TheSwitchOffRunsNothing)
{
    eth->setIP({192, 168, 1, 10});
    eth->setNetmask({255, 255, 255, 0});
    eth->setGateway({192, 168, 1, 1});
    EXPECT_EQ(eth->applyEthSetting(), 0);
    EXPECT_TRUE(runner.commands().isEmpty());
}

TEST_F(KEthSettingTest, TheStoredAddressGoesToIfconfigAndRouteAsArgumentLists)
{
    eth->setIP({192, 168, 1, 10});
    eth->setNetmask({255, 255, 255, 0});
    eth->setGateway({192, 168, 1, 1});
    KSetting::getInstance()->setSettingValue(KSetting::FixedAddressSwitch, 1);
    runner.answer("route", "", 7);
    EXPECT_EQ(eth->applyEthSetting(), 7);
    EXPECT_EQ(runner.commands(),
              QList<QStringList>({{"ifconfig", "eth0", "192.168.1.10", "netmask", "255.255.255.0", "up"},
                                  {"route", "add", "default", "gw", "192.168.1.1"}}));
}

TEST_F(KEthSettingTest, ANumberOutOfRangeKeepsItsCommandFromRunning)
{
    KSetting::getInstance()->setSettingValue(KSetting::FixedAddressSwitch, 1);
    const struct
    {
        QList<int> ip, mask, gateway;
        QList<QStringList> commands;
        int result;
    } cases[] = {
        {{10, 0, 0, 2}, {255, 0, 0, 0}, {10, 0, 0, 300},
         {{"ifconfig", "eth0", "10.0.0.2", "netmask", "255.0.0.0", "up"}}, -1},
        {{10, 0, 256, 2}, {255, 0, 0, 0}, {10, 0, 0, 1}, {{"route", "add", "default", "gw", "10.0.0.1"}}, 0},
        {{10, 0, 0, 2}, {255, 0, 0, 999}, {10, 0, 0, 1}, {{"route", "add", "default", "gw", "10.0.0.1"}}, 0},
    };
    for (const auto &c : cases) {
        runner.clear();
        eth->setIP(c.ip);
        eth->setNetmask(c.mask);
        eth->setGateway(c.gateway);
        EXPECT_EQ(eth->applyEthSetting(), c.result);
        EXPECT_EQ(runner.commands(), c.commands);
    }
}

} // namespace

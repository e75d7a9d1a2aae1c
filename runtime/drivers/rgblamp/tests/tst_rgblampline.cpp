// The RGB lamp driver on the serial channel, the controller's end of a
// socat pty pair held by the test: each change arrives as one frame, and a
// write on a line that is gone fails instead of counting as sent.
#include "devicesetting.h"
#include "drivercommand.h"
#include "driversetting.h"
#include "interface.h"
#include "ptyline.h"
#include "rgblamp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CommunicatorCommand lampCommand(const char *address)
{
    return driverCommand(address, CommunicatorCommand::WordType, 1);
}

QByteArray level(int value)
{
    return QByteArray(1, char(value)) + QByteArray(1, '\0');
}

class RgbLampLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
        port = std::make_unique<DeviceSetting>(DEVICE_RS232, line.runtimeSide(), 9600, 8, 0, 0);
        ASSERT_TRUE(channel.init(port.get(), &station) && channel.connect()) << qPrintable(channel.getLastError());
    }

    PtyLine line;
    DriverSetting station{500, 3, 0, 0};
    std::unique_ptr<DeviceSetting> port;
    Interface channel;
    RgbLamp lamp;
};

} // namespace

TEST_F(RgbLampLine, TheControllerReceivesOneFramePerChange)
{
    ASSERT_TRUE(lamp.write(&channel, lampCommand("add"), level(2)));
    ASSERT_TRUE(lamp.write(&channel, lampCommand("R"), level(10)));
    ASSERT_TRUE(lamp.write(&channel, lampCommand("R"), level(10)));
    ASSERT_TRUE(lamp.write(&channel, lampCommand("G"), level(20)));
    ASSERT_TRUE(lamp.write(&channel, lampCommand("B"), level(30)));
    EXPECT_EQ(line.device().drain(300).toHex(), "a50602a00a0000b25a"
                                                "a50602a00a1400c65a"
                                                "a50602a00a141ee45a");
}

TEST_F(RgbLampLine, AWriteOnALineThatIsGoneFails)
{
    line.cut();
    EXPECT_FALSE(lamp.write(&channel, lampCommand("G"), level(20)));
    EXPECT_TRUE(lamp.hasError());
    EXPECT_EQ(lamp.read(&channel, lampCommand("G")).toHex(), "0000");
}

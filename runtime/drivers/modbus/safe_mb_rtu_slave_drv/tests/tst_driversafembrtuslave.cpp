// The unoptimized Modbus RTU master: no project database, byte commands of
// every area read as registers.
#include "driversafembrtuslave.h"
#include "fakemodbusslave.h"
#include "scriptedchannel.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <gtest/gtest.h>

namespace {

// Runs the driver against a fake slave that answers each recorded request, with an application
// folder that holds no project database.
class SafeMbRtuDriverTest : public ::testing::Test
{
protected:
    SafeMbRtuDriverTest()
    {
        channel.setResponder([this](const QByteArray &request) { return slave.answer(request); });
    }

    TempAppDir emptyApp;   // no project database at all
    FakeModbusSlave slave;
    ScriptedChannel channel;
    DriverSafeMbRTUSlave driver;
};

} // namespace

TEST_F(SafeMbRtuDriverTest, NameAndSharedAnswers)
{
    EXPECT_EQ(driver.name(), QStringLiteral("Modbus RTU Devices (Not Optimized)"));
    EXPECT_EQ(driver.vender(), QStringLiteral("Modbus"));
    EXPECT_EQ(driver.getBitBlockAccessSize(), 2000);
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS485,9600,EVEN,8,1"));
    EXPECT_TRUE(driver.qt_metacast("DriverSafeMbRTUSlave"));
    // Without valid bit addresses there is nothing to tell the driver which coils or inputs exist.
    EXPECT_EQ(driver.validBitAddresses(), nullptr);
}

TEST_F(SafeMbRtuDriverTest, BitAreaBytesAreReadAsInputRegisters)
{
    slave.inputRegisters[0] = 0x0201;
    // All three addresses mean offset 0, and two bytes fit in one register, so each gives the same
    // function 4 request.
    for (const char *address : {"DI1", "DO1", "FN5DO1"}) {
        channel.sent.clear();
        EXPECT_EQ(driver.read(&channel, modbusCommand(1, 2, address)), hexBytes("0102")) << address;
        ASSERT_EQ(channel.sent.size(), 1) << address;
        // Skips the station byte and leaves out the CRC behind the request.
        EXPECT_EQ(channel.sent.first().mid(1, 5), hexBytes("0400000001")) << address;
    }
}

TEST_F(SafeMbRtuDriverTest, BitsStillReadAsBits)
{
    slave.inputs[3] = true;
    // Input 3 is bit 3 of the first byte, 08; sixteen bits fill two bytes.
    EXPECT_EQ(driver.read(&channel, modbusCommand(0, 16, "DI1")), hexBytes("0800"));
    EXPECT_EQ(channel.sent.first().mid(1, 5), hexBytes("0200000010"));
}

TEST_F(SafeMbRtuDriverTest, WorksWithoutAnyProjectDatabase)
{
    ASSERT_TRUE(driver.write(&channel, modbusCommand(2, 2, "HR1"), hexBytes("34127856")))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 2, "HR1")), hexBytes("34127856"));
    EXPECT_FALSE(driver.hasError());
    // The round trip alone would also pass if both directions swapped the bytes, so the stored
    // value is checked too.
    EXPECT_EQ(slave.holding[1], 0x5678);
}

// The unoptimized Modbus ASCII driver: the dispatch of commands to
// requests, the refusals, the reply checks and the attempt loop.
#include "asciiframes.h"
#include "driversafembasciislave.h"
#include "drivercases.h"
#include "fakemodbusslave.h"
#include "scriptedchannel.h"
#include "testcommands.h"

#include <gtest/gtest.h>

namespace {

// Couples the driver to a fake slave through a scripted channel, so that a test can check the
// requests sent as well as the slave's memory afterwards. Tests that need a silent or wrong slave
// replace the responder.
class SafeMbAsciiTest : public ::testing::Test
{
protected:
    SafeMbAsciiTest()
    {
        channel.setResponder([this](const QByteArray &request) { return asciiAnswer(slave, request); });
    }

    // The unit of request i without the station.
    QByteArray unit(int i) const { return asciiUnit(channel.sent.value(i)); }

    // Declared before the channel, whose responder refers to it, so it is destroyed after the
    // channel.
    FakeModbusSlave slave;
    ScriptedChannel channel;
    DriverSafeMbAsciiSlave driver;
};

} // namespace

// Each case gives a command, the request expected without its station, and the bytes returned.
// Addresses count from 1 and requests from 0, so HR100 asks for register 99, the 0x63 in
// 0300630001. Its value 0x1234 comes back low byte first, as 3412.
TEST_F(SafeMbAsciiTest, ReadsGoToTheRequestsOfTheirAreaAndType)
{
    slave.holding[0] = 0x4241;
    slave.holding[1] = 0x4443;
    slave.holding[2] = 0x0045;
    slave.holding[9] = 0x0008;
    slave.holding[39] = 0xAAAA;
    slave.holding[40] = 0xBBBB;
    slave.holding[99] = 0x1234;
    slave.inputRegisters[0] = 0x0201;
    // Bits are packed from the lowest up: coil 2 alone among three reads as 04, input 4 alone
    // among sixteen as 10 00.
    slave.coils[2] = true;
    slave.inputs[4] = true;
    const std::vector<DriverReadCase> cases = {
        {"words", modbusCommand(2, 1, "HR100"), "0300630001", "3412"},
        {"input registers", modbusCommand(2, 1, "IR1"), "0400000001", "0102"},
        // One register per character, the first 5 bytes kept.
        {"text", modbusCommand(5, 5, "HR1"), "0300000005", "4142434445"},
        {"bytes", modbusCommand(1, 2, "FN6HR1"), "0300000002", "4142"},
        {"bytes of inputs", modbusCommand(1, 1, "DI1"), "0400000001", "01"},
        {"register bit", modbusCommand(0, 1, "HR10.3"), "0300090001", "01"},
        {"coils", modbusCommand(0, 3, "DO1"), "0100000003", "04"},
        {"FN5 coils", modbusCommand(6, 3, "FN5DO1"), "0100000003", "04"},
        {"inputs", modbusCommand(6, 16, "DI1"), "0200000010", "1000"},
        {"any D area", modbusCommand(0, 1, "DX5"), "0200040001", "01"},
        {"dword", modbusCommand(3, 1, "HR40"), "0300270002", "AAAABBBB"},
        {"swapped dword", modbusCommand(3, 1, "HRSW40"), "0300270002", "BBBBAAAA"},
    };
    ASSERT_NO_FATAL_FAILURE(expectReads(driver, channel, asciiUnit, cases));
}

// Data bytes fill registers low byte first, and an odd last byte is completed with zero: 414243
// becomes 0x4241 and 0x0043. The dword 01020304 goes out as 0x0201, 0x0403, and HRSW exchanges
// these two registers.
TEST_F(SafeMbAsciiTest, WritesGoToTheRequestsOfTheirAreaAndType)
{
    // The two register bit cases share this register and depend on their order. Setting bit 3
    // turns 0x0100 into 0x0108; the FN6 case then reads 0x0108 and adds bit 4, which gives 0x0118.
    slave.holding[9] = 0x0100;
    const std::vector<DriverWriteCase> cases = {
        {"coils", modbusCommand(0, 3, "DO10"), "05", {"0F000900030105"}},
        {"FN5 coils", modbusCommand(0, 3, "FN5DO1"), "05", {"050000FF00", "0500010000", "050002FF00"}},
        {"register bit", modbusCommand(0, 1, "HR10.3"), "01", {"0300090001", "10000900010201 08"}},
        {"FN6 register bit", modbusCommand(0, 1, "FN6HR10.4"), "01", {"0300090001", "0600090118"}},
        {"bytes", modbusCommand(1, 3, "HR1"), "414243", {"10000000020442410043"}},
        {"FN6 bytes", modbusCommand(1, 3, "FN6HR1"), "414243", {"0600004241", "0600010043"}},
        {"words", modbusCommand(2, 2, "HR1"), "01000200", {"10000000020400010002"}},
        {"FN6 words", modbusCommand(2, 2, "FN6HR1"), "01000200", {"0600000001", "0600010002"}},
        {"dword", modbusCommand(3, 1, "HR10"), "01020304", {"100009000204 02010403"}},
        {"swapped dword", modbusCommand(3, 1, "HRSW10"), "01020304", {"100009000204 04030201"}},
        {"FN6 swapped dword", modbusCommand(3, 1, "FN6HRSW10"), "01020304", {"0600090403", "06000A0201"}},
    };
    ASSERT_NO_FATAL_FAILURE(expectWrites(driver, channel, asciiUnit, cases));
    // Left by the FN5 case, whose data 05 is binary 101. The DO10 case writes coils 9 to 11 and
    // doesn't touch these.
    EXPECT_TRUE(slave.coils[0] && !slave.coils[1] && slave.coils[2]);
}

// Bit 250 counted from HR1 is bit 10 of register 15, since 250 = 15 * 16 + 10. The 20 bits fill
// bits 10 to 15 there and run on into bits 0 to 13 of register 16.
TEST_F(SafeMbAsciiTest, RegisterBitsRunOnAcrossRegisters)
{
    for (int i = 0; i < 17; ++i)
        slave.holding[i] = 0x5555;
    // Bits 0 to 5 set, 6 to 19 clear.
    ASSERT_TRUE(driver.write(&channel, modbusCommand(6, 20, "HR1.250"), hexBytes("3F0000")))
        << qPrintable(driver.getLastError());
    ASSERT_EQ(channel.sent.size(), 2);
    // The read and the write back both span 17 registers (0x11) from HR1, 34 data bytes (0x22),
    // though the bits lie in the last two.
    EXPECT_EQ(unit(0), hexBytes("0300000011"));
    EXPECT_EQ(unit(1).left(6), hexBytes("100000001122"));
    EXPECT_EQ(slave.holding[14], 0x5555);
    // 0x5555 with bits 10 to 15 set is 0xFD55, and with bits 0 to 13 cleared it is 0x4000: bits
    // outside the range survive.
    EXPECT_EQ(slave.holding[15], 0xFD55);
    EXPECT_EQ(slave.holding[16], 0x4000);
}

TEST_F(SafeMbAsciiTest, AreasThatTakeNoSuchWriteAreRefusedUnsent)
{
    // The last two cases fail on range, not on area: 65536 is the last address, so a second coil
    // or register would lie past the end.
    const struct
    {
        CommunicatorCommand command;
        const char *error;
    } cases[] = {
        {modbusCommand(0, 1, "DI5"), "can't write any bit to DI5"},
        {modbusCommand(1, 2, "IR1"), "can't write any word to IR1"},
        {modbusCommand(5, 2, "DO1"), "can't write any word to DO1"},
        {modbusCommand(2, 1, "IR1"), "can't write any word to IR1"},
        {modbusCommand(3, 1, "HRX1"), "can't write any double word to HRX1"},
        {modbusCommand(3, 1, "IR1"), "can't write any double word to IR1"},
        {modbusCommand(4, 1, "HR1"), "unsupported data type: HR1"},
        {modbusCommand(0, 2, "DO65536"), "can't write 2 bits to DO65536"},
        {modbusCommand(2, 2, "HR65536"), "can't write any word to HR65536"},
    };
    for (const auto &c : cases) {
        // The data is much longer than the commands need, yet the DO65536 text speaks of 2 bits:
        // the count comes from the command.
        EXPECT_FALSE(driver.write(&channel, c.command, QByteArray(512, '\0')));
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError().toStdString(), c.error);
    }
    // A double word of a data type no Modbus device carries is an error, not an empty value.
    EXPECT_TRUE(driver.read(&channel, modbusCommand(4, 1, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("unsupported data type: HR1"));
    // One more than the 2000 bits a Modbus read request may ask for.
    EXPECT_TRUE(driver.read(&channel, modbusCommand(0, 2001, "DI1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can't read 2001 bits from DI1"));
    // Holds for the refused writes and the refused reads alike.
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(SafeMbAsciiTest, FailuresKeepTheTextOfTheReply)
{
    // The exception reply has a correct LRC (01 + 83 + 02 = 86 hex, and 7A completes it to 100),
    // so its code is what gets reported. The bad LRC reply would need FA, as its bytes add up to
    // 06.
    const struct
    {
        const char *name;
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"short", ":0103", "packet loss"},
        {"other station", asciiFrame(hexBytes("0203020000")), "invalid station id:2"},
        {"exception", ":0183027A\r\n", "exception code: 02H"},
        {"other function", asciiFrame(hexBytes("0104020000")), "invalid response"},
        {"bad LRC", ":0103020000FF\r\n", "checksum error"},
    };
    for (const auto &c : cases) {
        channel.setResponder([&](const QByteArray &) { return c.reply; });
        EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "HR1")).isEmpty()) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        EXPECT_EQ(driver.getLastError().toStdString(), c.error) << c.name;
    }
}

TEST_F(SafeMbAsciiTest, SilentSlaveIsAskedRetryCountPlusOneTimesAfterTheDelay)
{
    channel.setRetryTimes(3);
    channel.setDelay(20);
    channel.setResponder([](const QByteArray &) { return QByteArray(); });
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 10, "HR100")).isEmpty());
    ASSERT_EQ(channel.sent.size(), 4);
    // The bound is 1 ms below the delay, to allow for rounding in the time stamps.
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(channel.sentAtMs.at(i) - channel.sentAtMs.at(i - 1), 19);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));

    // The next command starts clear.
    channel.setResponder([this](const QByteArray &request) { return asciiAnswer(slave, request); });
    // Two zero bytes are a real answer from an unset register; a failed read would return an empty
    // array.
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 1, "HR1")), hexBytes("0000"));
    EXPECT_FALSE(driver.hasError());
}

// Data 07 asks for three coils and only the first request is answered. The failure at coil 1 ends
// the write: the request for coil 2 is not sent, and the one for coil 1 is not repeated.
TEST_F(SafeMbAsciiTest, CoilByCoilWritesStopAtTheFirstFailure)
{
    int answered = 0;
    channel.setResponder([&](const QByteArray &request) {
        return answered++ == 0 ? asciiAnswer(slave, request) : QByteArray();
    });
    EXPECT_FALSE(driver.write(&channel, modbusCommand(0, 3, "FN5DO1"), hexBytes("07")));
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(unit(1), hexBytes("050001FF00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));
}

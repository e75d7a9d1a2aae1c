// The TECO servo driver: the broadcast registers 60000 to 60010, one byte
// per bit in bit writes, registers for byte reads, the station check.
#include "drivertecomodbusservo.h"
#include "fakemodbusslave.h"
#include "scriptedchannel.h"
#include "testcommands.h"

#include <gtest/gtest.h>

namespace {

QByteArray word(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + char(value >> 8);
}

class TecoServoTest : public ::testing::Test
{
protected:
    TecoServoTest()
    {
        channel.setResponder([this](const QByteArray &request) { return slave.answer(request); });
    }

    bool writeWord(const char *address, quint16 value)
    {
        return driver.write(&channel, modbusCommand(2, 1, address), word(value));
    }

    // Registers 60000 to 60003 hold 3 stations 5, 6 and 7.
    void listStations567()
    {
        ASSERT_TRUE(writeWord("HR60000", 3));
        ASSERT_TRUE(driver.write(&channel, modbusCommand(2, 3, "HR60001"), word(5) + word(6) + word(7)));
    }

    int station(int request) const { return uchar(channel.sent.value(request).at(0)); }
    QByteArray head(int i) const { return channel.sent.value(i).mid(1, 5); }

    FakeModbusSlave slave{{1, 5, 6, 7, 17}};
    ScriptedChannel channel;
    DriverTecoModbusServo driver;
};

} // namespace

TEST_F(TecoServoTest, Answers)
{
    EXPECT_EQ(driver.name(), QStringLiteral("Teco Modbus Servo"));
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS485,9600,NONE,8,2"));
    EXPECT_EQ(driver.vender(), QStringLiteral("Modbus"));
    EXPECT_TRUE(driver.qt_metacast("DriverTecoModbusServo"));
}

TEST_F(TecoServoTest, TableWritesSendNothingAndTheBroadcastGoesToEachListedStation)
{
    channel.setDelay(40);
    ASSERT_TRUE(writeWord("HR60000", 3));
    ASSERT_TRUE(driver.write(&channel, modbusCommand(2, 3, "HR60001"), word(5) + word(6) + word(7)));
    ASSERT_TRUE(writeWord("HR60009", 5));
    EXPECT_TRUE(channel.sent.isEmpty());

    ASSERT_TRUE(writeWord("HR60010", 500)) << qPrintable(driver.getLastError());
    ASSERT_EQ(channel.sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(station(i), 5 + i);
        EXPECT_EQ(head(i), hexBytes("10051300 01")) << i;
        EXPECT_EQ(channel.sent.at(i).mid(6, 3), hexBytes("0201F4")) << i;
    }
    EXPECT_GE(channel.sentAtMs.at(1) - channel.sentAtMs.at(0), 35);
    EXPECT_EQ(driver.specialRegisters().entry(10), 500);
    EXPECT_EQ(slave.register1300ByStation.value(7), 500);

    // The read-back asks the first station.
    slave.holding[1299] = 321;
    channel.sent.clear();
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 1, "HR60010")), word(321));
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(station(0), 5);
    EXPECT_EQ(head(0), hexBytes("0305130001"));
}

TEST_F(TecoServoTest, FunctionSixBroadcastAndFunctionSixTableWrites)
{
    listStations567();
    ASSERT_TRUE(writeWord("FN6HR60009", 5));
    EXPECT_TRUE(channel.sent.isEmpty());
    ASSERT_TRUE(writeWord("FN6HR60010", 77));
    ASSERT_EQ(channel.sent.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(head(i), hexBytes("060513004D")) << i;
}

TEST_F(TecoServoTest, RetriedBroadcastGoesOnAtTheFailedStation)
{
    listStations567();
    channel.setRetryTimes(2);
    bool sixSilent = true;
    channel.setResponder([&](const QByteArray &request) {
        if (uchar(request.at(0)) == 6 && sixSilent) {
            sixSilent = false;
            return QByteArray();
        }
        return slave.answer(request);
    });
    ASSERT_TRUE(writeWord("HR60010", 42)) << qPrintable(driver.getLastError());
    ASSERT_EQ(channel.sent.size(), 4);
    EXPECT_EQ(station(0), 5);
    EXPECT_EQ(station(1), 6);
    EXPECT_EQ(station(2), 6);
    EXPECT_EQ(station(3), 7);
    EXPECT_EQ(driver.specialRegisters().entry(10), 42);
}

TEST_F(TecoServoTest, FailedBroadcastKeepsTheOldValue)
{
    listStations567();
    ASSERT_TRUE(writeWord("HR60010", 1));
    channel.setResponder([&](const QByteArray &request) {
        return uchar(request.at(0)) == 7 ? QByteArray() : slave.answer(request);
    });
    EXPECT_FALSE(writeWord("HR60010", 2));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response (write 1 word to 1-HR60010)"));
    EXPECT_EQ(driver.specialRegisters().entry(10), 1);
}

TEST_F(TecoServoTest, EmptyListStoresAndReadsTheValueWithoutTraffic)
{
    ASSERT_TRUE(writeWord("HR60010", 1234));
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 1, "HR60010")), word(1234));
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 10, "HR60000")).size(), 20);
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(TecoServoTest, ReadBackComesFromTheReadBackStation)
{
    ASSERT_TRUE(writeWord("HR60000", 2));
    // A bit write is the way to a read-back station above 8: word writes keep it at 8.
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 1, "HR60009.0"), hexBytes("01")));
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 1, "HR60009.4"), hexBytes("01")));
    EXPECT_EQ(driver.specialRegisters().entry(9), 17);
    slave.holding[1299] = 99;
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 1, "HR60010")), word(99));
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(station(0), 17);
}

TEST_F(TecoServoTest, StationCountAndReadBackStationAreKeptInRange)
{
    ASSERT_TRUE(writeWord("HR60009", 20));
    EXPECT_EQ(driver.specialRegisters().entry(9), 8);
    ASSERT_TRUE(writeWord("HR60000", 12));
    EXPECT_EQ(driver.specialRegisters().entry(0), 12);
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 1, "HR60002.0"), hexBytes("01")));
    EXPECT_EQ(driver.specialRegisters().entry(0), 8);
    ASSERT_TRUE(writeWord("HR60000", 3));
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 1, "HR60000.5"), hexBytes("00")));
    EXPECT_EQ(driver.specialRegisters().entry(0), 8);
    ASSERT_TRUE(writeWord("HR60000", 3));
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 1, "HR60002.0"), hexBytes("01")));
    EXPECT_EQ(driver.specialRegisters().entry(0), 3);
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(TecoServoTest, BroadcastTakesAtMostEightStations)
{
    ASSERT_TRUE(writeWord("HR60000", 12));
    QByteArray stations;
    for (int s = 1; s <= 8; ++s)
        stations += word(1);
    ASSERT_TRUE(driver.write(&channel, modbusCommand(2, 8, "HR60001"), stations));
    ASSERT_TRUE(writeWord("HR60009", 1));
    ASSERT_TRUE(writeWord("HR60010", 9));
    EXPECT_EQ(channel.sent.size(), 8);
}

TEST_F(TecoServoTest, BitWriteTo60010BroadcastsTheBits)
{
    listStations567();
    slave.holding[1299] = 0x0001;
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 1, "HR60010.2"), hexBytes("01")))
        << qPrintable(driver.getLastError());
    ASSERT_EQ(channel.sent.size(), 6);
    EXPECT_EQ(head(0), hexBytes("0305130001"));
    EXPECT_EQ(head(1), hexBytes("1005130001"));
    EXPECT_EQ(station(4), 7);
    EXPECT_EQ(slave.holding[1299], 0x0005);
    EXPECT_EQ(driver.specialRegisters().entry(10), 0x0004);
}

TEST_F(TecoServoTest, OnlyTheStartOfARequestDecides)
{
    slave.holding[59998] = 1;
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 3, "HR59999")).size(), 6);
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(head(0), hexBytes("03EA5E0003"));
    channel.sent.clear();
    EXPECT_EQ(driver.read(&channel, modbusCommand(0, 1, "HR60000.3")).size(), 1);
    EXPECT_EQ(driver.read(&channel, modbusCommand(1, 2, "HR60000")).size(), 2);
    EXPECT_EQ(driver.read(&channel, modbusCommand(3, 1, "HR60000")).size(), 4);
    ASSERT_TRUE(driver.write(&channel, modbusCommand(3, 1, "HR60000"), hexBytes("01000000")));
    EXPECT_EQ(channel.sent.size(), 4);
}

TEST_F(TecoServoTest, RequestsRunningPastTheTableAreRefused)
{
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 2, "HR60010")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can't read any word from HR60010 (read 2 word(s) from 1-HR60010)"));
    EXPECT_FALSE(driver.write(&channel, modbusCommand(2, 2, "HR60010"), word(1) + word(2)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can't write any word to HR60010 (write 2 word to 1-HR60010)"));
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(TecoServoTest, BitWritesTakeOneBytePerBit)
{
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 1, "DO10"), hexBytes("010001")));
    EXPECT_EQ(channel.sent.last().mid(1, 7), hexBytes("0F000900030105"));
    channel.sent.clear();
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 1, "FN5DO10"), hexBytes("010001")));
    ASSERT_EQ(channel.sent.size(), 3);
    EXPECT_EQ(head(0), hexBytes("050009FF00"));
    EXPECT_EQ(head(1), hexBytes("05000A0000"));
    EXPECT_EQ(head(2), hexBytes("05000BFF00"));
}

TEST_F(TecoServoTest, ByteReadsOfBitAreasReadInputRegisters)
{
    slave.inputRegisters[4] = 0x0201;
    EXPECT_EQ(driver.read(&channel, modbusCommand(1, 2, "DI5")), hexBytes("0102"));
    EXPECT_EQ(head(0), hexBytes("0400040001"));
}

TEST_F(TecoServoTest, FunctionSixSeriesHasNoPauseButBitWriteBackHasOne)
{
    channel.setDelay(50);
    ASSERT_TRUE(driver.write(&channel, modbusCommand(2, 4, "FN6HR1"), QByteArray(8, '\x01')));
    ASSERT_EQ(channel.sent.size(), 4);
    EXPECT_LT(channel.sentAtMs.at(3) - channel.sentAtMs.at(0), 45);
    channel.sent.clear();
    channel.sentAtMs.clear();
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 2, "FN6HR1.15"), hexBytes("0101")));
    ASSERT_EQ(channel.sent.size(), 3);
    EXPECT_GE(channel.sentAtMs.at(1) - channel.sentAtMs.at(0), 45);
    EXPECT_GE(channel.sentAtMs.at(2) - channel.sentAtMs.at(1), 45);
}

TEST_F(TecoServoTest, WideStationFailsEveryPlainOperation)
{
    channel.setStation(300);
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid slave id:300 (read 1 word(s) from 44-HR1)"));
    EXPECT_FALSE(driver.write(&channel, modbusCommand(0, 1, "DO1"), hexBytes("01")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid slave id:300 (write 1 bit to 44-DO1)"));
    EXPECT_TRUE(channel.sent.isEmpty());
    // The broadcast names its stations itself.
    ASSERT_TRUE(writeWord("HR60000", 1));
    ASSERT_TRUE(writeWord("HR60001", 5));
    EXPECT_TRUE(writeWord("HR60010", 3));
    EXPECT_EQ(channel.sent.size(), 1);
}

TEST_F(TecoServoTest, BroadcastToStationZeroIsSentWithoutReply)
{
    ASSERT_TRUE(writeWord("HR60000", 2));
    ASSERT_TRUE(driver.write(&channel, modbusCommand(2, 2, "HR60001"), word(0) + word(5)));
    ASSERT_TRUE(writeWord("HR60010", 8)) << qPrintable(driver.getLastError());
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(station(0), 0);
    EXPECT_EQ(slave.register1300ByStation.value(5), 8);
    // Reading back from station 0 is refused.
    channel.sent.clear();
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 1, "HR60010")), word(8));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid slave id:0 (read 1 word(s) from 1-HR60010)"));
    EXPECT_TRUE(driver.hasError());
    EXPECT_TRUE(channel.sent.isEmpty());
}

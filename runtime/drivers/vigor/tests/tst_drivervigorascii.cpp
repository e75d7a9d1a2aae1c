// The ASCII driver on a scripted channel: memory addresses, the requests with
// their sums, bit reads out of bytes, one force per bit, split accesses, and
// the reply checks with their texts and attempts.
#include "drivervigorascii.h"
#include "scriptedchannel.h"
#include "vigorascii.h"
#include "vigortesting.h"

#include <gtest/gtest.h>

using namespace Vigor;

namespace {

// A small ASCII PLC: a read of n bytes at address a answers the bytes
// a + i (low byte), writes and forces are accepted.
QByteArray asciiAnswer(const QByteArray &request)
{
    if (request.size() < 8)
        return QByteArray();
    const QByteArray station = request.mid(1, 2);
    if (request.mid(3, 2) == "51") {
        const int address = request.mid(5, 4).toInt(nullptr, 16);
        const int count = request.mid(9, 2).toInt(nullptr, 16);
        QByteArray data;
        for (int i = 0; i < count; ++i)
            data.append(char(address + i));
        return asciiFrame(station + "5100" + data.toHex().toUpper());
    }
    return asciiFrame(station + request.mid(3, 2) + "00");
}

class DriverVigorAsciiTest : public ::testing::Test
{
protected:
    void SetUp() override { plc.setResponder(asciiAnswer); }

    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&plc, driverCommand(address, type, length));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, int length, const QByteArray &data)
    {
        return driver.write(&plc, driverCommand(address, type, length), data);
    }

    ScriptedChannel plc;
    DriverVigorAscii driver;
};

} // namespace

TEST(VigorAsciiAddress, DevicesMapToTheirMemoryAddresses)
{
    const struct
    {
        const char *symbol;
        int number;
        int address;
    } cases[] = {
        {"X", 15, 0x0001},   {"Y", 8, 0x0041},     {"S", 17, 0x0302},    {"M", 3, 0x0080},
        {"M", 9000, 0x03E0}, {"M", 8999, 0x04E4},  {"TS", 8, 0x0381},    {"CS", 0, 0x03A0},
        {"TC", 9, 0x0781},   {"CC", 16, 0x07A2},   {"T", 3, 0x1406},     {"C", 1, 0x1802},
        {"HC", 0, 0x16E0},   {"HC", 2, 0x16E8},    {"D", 100, 0x1CC8},   {"D", 8999, 0x624E},
        {"D", 9000, 0x1600}, {"D", 40000, 0x0830}, {"Q", 1, -1},         {"", 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetDataAddr(c.symbol, c.number), c.address) << c.symbol << c.number;
    EXPECT_EQ(GetContactAddr("Y", 8), 0x0208);
    EXPECT_EQ(GetContactAddr("M", 3), 0x0403);
    EXPECT_EQ(ExtractDevAddr(QStringLiteral("X17")), 15);
    EXPECT_EQ(ExtractDevAddr(QStringLiteral("d100")), 100);
    EXPECT_EQ(GetSafeDataSize("D", 3), 4);
    EXPECT_EQ(GetSafeDataSize("HC", 5), 8);
    EXPECT_EQ(GetSafeDataSize("M", 3), 3);
}

TEST(VigorAsciiFrames, RequestsCarryHexadecimalFieldsAndTheirSum)
{
    EXPECT_EQ(PackReadContinuousDataCmd(1, 0x1CC8, 4), "\x02" "01511CC804\x03" "1D");
    EXPECT_EQ(PackWriteContinuousDataCmd(1, 0x1CC8, "\x12\xab"), asciiFrame("01611CC8" "02" "12AB"));
    EXPECT_EQ(PackForceBitsCmd(2, 0x0208, true), asciiFrame("02700208"));
    EXPECT_EQ(PackForceBitsCmd(2, 0x0208, false), asciiFrame("02710208"));
    EXPECT_EQ(PackWriteContinuousDataCmd(1, 0, QByteArray(MaxWriteBytes, 'a')).size(), 14 + 2 * MaxWriteBytes);
    EXPECT_TRUE(PackWriteContinuousDataCmd(1, 0, QByteArray(MaxWriteBytes + 1, 'a')).isEmpty());
    EXPECT_TRUE(PackReadContinuousDataCmd(1, 0, MaxReadBytes + 1).isEmpty());
}

TEST_F(DriverVigorAsciiTest, ReadsAskWholeCellsAndAnswerWhatWasAsked)
{
    EXPECT_EQ(read("D100", CommunicatorCommand::WordType, 2).toHex(), "c8c9cacb");
    EXPECT_EQ(plc.sent.at(0), "\x02" "01511CC804\x03" "1D");
    EXPECT_EQ(read("D100", CommunicatorCommand::ByteType).toHex(), "c8");
    EXPECT_EQ(plc.sent.at(1).mid(5, 6), "1CC802");
    EXPECT_EQ(read("HC1", CommunicatorCommand::DWordType).toHex(), "e4e5e6e7");
    EXPECT_EQ(plc.flushes, 3);
    EXPECT_FALSE(driver.hasError());
}

TEST_F(DriverVigorAsciiTest, BitReadsShiftTheBytesToTheFirstDevice)
{
    // M3 to M12 in 2 bytes at 0x0080 (0x80, 0x81): bit 0 is M3.
    EXPECT_EQ(read("M3", CommunicatorCommand::BitRunType, 10).toHex(), "3000");
    EXPECT_EQ(plc.sent.at(0).mid(3, 8), "51008002");
    EXPECT_EQ(read("X17", CommunicatorCommand::BitType).toHex(), "00");
    EXPECT_EQ(plc.sent.at(1).mid(3, 8), "51000101");
}

TEST_F(DriverVigorAsciiTest, WritesMoveBytesAndForceEachBit)
{
    EXPECT_TRUE(write("D100", CommunicatorCommand::ByteType, 1, "\x12"));
    EXPECT_EQ(plc.sent.at(0), asciiFrame("01611CC8" "02" "1200"));
    EXPECT_TRUE(write("Y10", CommunicatorCommand::BitRunType, 3, "\x05"));
    ASSERT_EQ(plc.sent.size(), 4);
    EXPECT_EQ(plc.sent.at(1), asciiFrame("01700208"));
    EXPECT_EQ(plc.sent.at(2), asciiFrame("01710209"));
    EXPECT_EQ(plc.sent.at(3), asciiFrame("0170020A"));

    // The second force's reply is cut: the third is not sent and the loop
    // starts over.
    plc.sent.clear();
    plc.setRetryTimes(1);
    plc.answerInTurn({asciiFrame("017000"), QByteArray("\x02" "0171\x03", 6), asciiFrame("017000"), asciiFrame("017100"),
                      asciiFrame("017000")});
    EXPECT_TRUE(write("Y10", CommunicatorCommand::BitRunType, 3, "\x05"));
    ASSERT_EQ(plc.sent.size(), 5);
    EXPECT_EQ(plc.sent.at(2), asciiFrame("01700208"));
}

// A read's answer (a late one) is no write's answer, nor a force's.
TEST_F(DriverVigorAsciiTest, AWriteTakesOnlyTheAnswerOfItsOwnCommand)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        const char *text;
    } cases[] = {
        {"D100", CommunicatorCommand::ByteType, "read D100: invalid response"},
        {"Y10", CommunicatorCommand::BitType, "read Y10: invalid response"},
    };
    for (const auto &c : cases) {
        plc.answerInTurn({asciiFrame("015100C8")});
        EXPECT_FALSE(write(c.address, c.type, 1, "\x01")) << c.address;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text));
    }
}

TEST_F(DriverVigorAsciiTest, LongAccessesAreSplitWithinTheBuffers)
{
    EXPECT_EQ(read("D0", CommunicatorCommand::WordType, 150).size(), 300);
    ASSERT_EQ(plc.sent.size(), 3);
    EXPECT_EQ(plc.sent.at(1).mid(5, 6), "1C8080");
    EXPECT_EQ(plc.sent.at(2).mid(5, 6), "1D002C");
    plc.sent.clear();
    EXPECT_EQ(read("M0", CommunicatorCommand::BlockType, 200).size(), 200);
    ASSERT_EQ(plc.sent.size(), 2);
    EXPECT_EQ(plc.sent.at(0).mid(5, 6), "008081");
    EXPECT_EQ(plc.sent.at(1).mid(5, 6), "010147");
    plc.sent.clear();
    EXPECT_TRUE(write("D0", CommunicatorCommand::BlockType, 300, QByteArray(300, '\x7f')));
    ASSERT_EQ(plc.sent.size(), 3);
    for (const QByteArray &frame : plc.sent)
        EXPECT_LE(frame.size(), CommandBufferSize);
    EXPECT_EQ(plc.sent.at(2).mid(5, 6), "1D002C");
}

TEST_F(DriverVigorAsciiTest, SymbolsOfNoDeviceClassAreRefusedAndNothingIsSent)
{
    EXPECT_TRUE(read("Q5", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read Q5: invalid address"));
    EXPECT_FALSE(write("R5", CommunicatorCommand::BitType, 1, "\x01"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read R5: invalid address"));
    EXPECT_TRUE(read("5", CommunicatorCommand::BitType).isEmpty());
    EXPECT_TRUE(plc.sent.isEmpty());
}

TEST_F(DriverVigorAsciiTest, BadRepliesFailWithTheirTextAfterEveryAttemptAndValuesResume)
{
    QByteArray wrongSum = asciiFrame("01510012");
    wrongSum[wrongSum.size() - 1] = wrongSum.at(wrongSum.size() - 1) == '0' ? '1' : '0';
    const struct
    {
        QByteArray reply;
        const char *text;
        int attempts = 3;
    } cases[] = {
        // The PLC's error answer is not asked again.
        {asciiFrame("015103"), "read D100: error code = 03", 1},
        {asciiFrame("01517F"), "read D100: error code = 7F", 1},
        {QByteArray("\x02" "0151\x03", 6), "read D100: packet loss"},
        {QByteArray(), "read D100: PLC no response"},
        {wrongSum, "read D100 : check sum error"},
        {asciiFrame("025100C8C9"), "read D100: invalid station"},
        // A write's echo, as long as the read's answer.
        {asciiFrame("016100C8C9"), "read D100: invalid response"},
        {asciiFrame("015100C8"), "read D100: invalid response length"},
        {asciiFrame("015100C8ZZ"), "read D100: invalid response length"},
    };
    plc.setRetryTimes(2);
    for (const auto &c : cases) {
        plc.sent.clear();
        plc.answerInTurn({c.reply});
        EXPECT_TRUE(read("D100", CommunicatorCommand::WordType).isEmpty()) << c.text;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text));
        EXPECT_EQ(plc.sent.size(), c.attempts) << c.text;
        EXPECT_EQ(driver.lastErrorKind(), c.attempts == 1 ? DriverInterface::ErrorKind::AddressRefused
                                                          : DriverInterface::ErrorKind::DeviceFailure)
            << c.text;

        plc.setResponder(asciiAnswer);
        EXPECT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), "c8c9") << c.text;
        EXPECT_FALSE(driver.hasError());
    }
}

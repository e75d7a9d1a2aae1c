// The TECO TSDA plug-in: its commands and their sums, the address texts,
// and the driver on a scripted drive: R5 and L5 by the access's size, W5
// and M5, bits inside one parameter, the reply checks and the accesses one
// parameter cannot serve.
#include "drivertecoasciiservo.h"
#include "scriptedchannel.h"
#include "servotesting.h"
#include "tecoframes.h"

#include <gtest/gtest.h>

namespace {

QByteArray summed(const QByteArray &text)
{
    quint8 sum = 0;
    for (char c : text)
        sum += quint8(c);
    return text + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

// The answer to an R5 (4 digits) or L5 (8 digits) with `digits`.
QByteArray valueReply(const QByteArray &digits)
{
    return summed("0" + digits);
}

class TecoTsdaTest : public ::testing::Test
{
protected:
    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&drive, driverCommand(address, type, length));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, const QByteArray &data, int length = 1)
    {
        return driver.write(&drive, driverCommand(address, type, length), data);
    }

    ScriptedChannel drive;
    DriverTecoAsciiServo driver;
};

} // namespace

TEST(TecoTsdaFrames, CommandsEndWithTheSumOfTheirBytes)
{
    EXPECT_EQ(TecoAsciiServo::packR5(0x21), QByteArray("R521EA"));
    EXPECT_EQ(TecoAsciiServo::packL5(0x10), summed("L510"));
    EXPECT_EQ(TecoAsciiServo::packW5(0x21, 0x012C), summed("W521012C"));
    EXPECT_EQ(TecoAsciiServo::packM5(0x10, 0xFFFFFF06), summed("M510FFFFFF06"));
    EXPECT_TRUE(TecoAsciiServo::checksumHolds(valueReply("012C")));
    EXPECT_TRUE(TecoAsciiServo::checksumHolds(summed("0abcd").toLower()));
    EXPECT_FALSE(TecoAsciiServo::checksumHolds(valueReply("012C").replace(0, 1, "1")));
    QByteArray value;
    ASSERT_TRUE(TecoAsciiServo::l5Value(valueReply("0001E240"), value));
    EXPECT_EQ(value, intBytes(123456));
    EXPECT_FALSE(TecoAsciiServo::r5Value(summed("0G12C"), value));
}

TEST(TecoTsdaFrames, AddressesNameOneParameterInHexadecimal)
{
    const struct
    {
        const char *address;
        bool ok;
        quint8 param;
        bool wide;
    } words[] = {
        {"W21", true, 0x21, false}, {"DW10", true, 0x10, true}, {"dwFF", true, 0xFF, true},
        {"w21", true, 0x01, true},  {"W", false, 0, false},     {"W100", false, 0, false},
        {"WZZ", false, 0, false},   {"W-1", false, 0, false},
    };
    for (const auto &w : words) {
        quint8 param = 0;
        bool wide = false;
        EXPECT_EQ(TecoAsciiServo::parseAddress(QLatin1String(w.address), param, wide), w.ok) << w.address;
        if (w.ok) {
            EXPECT_EQ(param, w.param) << w.address;
            EXPECT_EQ(wide, w.wide) << w.address;
        }
    }
    const struct
    {
        const char *address;
        bool ok;
        quint8 param;
        int bit;
    } bits[] = {
        {"W21.3", true, 0x21, 3}, {"DW10.17", true, 0x10, 17}, {"dw10.17", true, 0x10, 17},
        {"W21", false, 0, 0},     {"W21.", false, 0, 0},       {"WXY.3", false, 0, 0},
        {"W21.x", false, 0, 0},
    };
    for (const auto &b : bits) {
        quint8 param = 0;
        int bit = 0;
        EXPECT_EQ(TecoAsciiServo::parseBitAddress(QLatin1String(b.address), param, bit), b.ok) << b.address;
        if (b.ok) {
            EXPECT_EQ(param, b.param) << b.address;
            EXPECT_EQ(bit, b.bit) << b.address;
        }
    }
}

TEST_F(TecoTsdaTest, TheAccessSizeChoosesR5OrL5)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QByteArray request;
        QByteArray reply;
        QByteArray value;
    } cases[] = {
        {"W21", CommunicatorCommand::WordType, 1, "R521EA", valueReply("012C"), QByteArray("\x2c\x01")},
        {"W21", CommunicatorCommand::WordType, 2, summed("L521"), valueReply("0001E240"), intBytes(123456)},
        {"W21", CommunicatorCommand::ByteType, 1, "R521EA", valueReply("012C"), QByteArray("\x2c")},
        {"W21", CommunicatorCommand::ByteType, 3, summed("L521"), valueReply("0001E240"), intBytes(123456).left(3)},
        {"W21", CommunicatorCommand::DWordType, 1, summed("L521"), valueReply("FFFFFFFE"), intBytes(-2)},
        {"DW10", CommunicatorCommand::ByteType, 3, summed("L510"), valueReply("0001E240"), intBytes(123456).left(3)},
        {"DW10", CommunicatorCommand::WordType, 1, summed("L510"), valueReply("0001E240"), QByteArray("\x40\xe2")},
        {"DW10", CommunicatorCommand::BlockType, 6, summed("L510"), valueReply("0001e240"),
         intBytes(123456) + QByteArray(2, '\0')},
    };
    for (const auto &c : cases) {
        drive.answerInTurn({c.reply});
        drive.sent.clear();
        EXPECT_EQ(read(c.address, c.type, c.length), c.value) << c.address << " " << c.length;
        EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
        EXPECT_EQ(drive.sent, QList<QByteArray>{c.request}) << c.address << " " << c.length;
    }
}

TEST_F(TecoTsdaTest, AWParameterHoldsTwoWordsAtMost)
{
    const struct
    {
        CommunicatorCommand::DataType type;
        int length;
    } cases[] = {
        {CommunicatorCommand::ByteType, 5}, {CommunicatorCommand::BlockType, 0}, {CommunicatorCommand::WordType, 3},
        {CommunicatorCommand::WordType, 0},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(read("W21", c.type, c.length).isEmpty()) << c.length;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read W21> invalid data length"));
    }
    EXPECT_TRUE(drive.sent.isEmpty());
}

TEST_F(TecoTsdaTest, WritesCarryTheWholeValueOfTheParameter)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QByteArray data;
        QByteArray request;
    } cases[] = {
        {"W21", CommunicatorCommand::WordType, 1, QByteArray("\x2c\x01"), summed("W521012C")},
        {"W21", CommunicatorCommand::ByteType, 1, QByteArray("\x7f"), summed("W521007F")},
        {"W21", CommunicatorCommand::DWordType, 1, intBytes(-250), summed("M521FFFFFF06")},
        {"DW10", CommunicatorCommand::WordType, 1, QByteArray("\x2c\x01"), summed("M5100000012C")},
    };
    for (const auto &c : cases) {
        drive.answerInTurn({"%"});
        drive.sent.clear();
        EXPECT_TRUE(write(c.address, c.type, c.data, c.length)) << c.address << qPrintable(driver.getLastError());
        EXPECT_EQ(drive.sent, QList<QByteArray>{c.request}) << c.address;
    }
    // No data is no value: nothing is sent.
    drive.sent.clear();
    EXPECT_FALSE(write("W21", CommunicatorCommand::WordType, QByteArray()));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write W21> invalid data length"));
    EXPECT_FALSE(write("DW10", CommunicatorCommand::DWordType, QByteArray()));
    EXPECT_TRUE(drive.sent.isEmpty());
}

TEST_F(TecoTsdaTest, BitsAreServedInsideOneParameter)
{
    // W3.14 with 4 bits spans 18 bits: an L5 read.
    drive.answerInTurn({valueReply("0003C000")});
    EXPECT_EQ(read("W3.14", CommunicatorCommand::BitRunType, 4), QByteArray("\x0f"));
    EXPECT_EQ(drive.sent, QList<QByteArray>{summed("L503")});
    // Bit 14 of 0xC000 alone, without bit 15 above it.
    drive.answerInTurn({valueReply("C000")});
    EXPECT_EQ(read("W3.14", CommunicatorCommand::BitType), QByteArray("\x01"));
    EXPECT_EQ(drive.sent.last(), summed("R503"));

    drive.sent.clear();
    EXPECT_TRUE(read("W3.30", CommunicatorCommand::BitRunType, 3).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read W3.30> invalid bit length"));
    EXPECT_FALSE(write("DW3.0", CommunicatorCommand::BitRunType, QByteArray(5, '\xff'), 33));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write DW3.0> invalid bit length"));
    EXPECT_TRUE(read("W3", CommunicatorCommand::BitType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read W3> invalid bit address"));
    EXPECT_TRUE(drive.sent.isEmpty());

    // Read, set bit 3, write back with W5; past 16 bits with L5 and M5.
    drive.answerInTurn({valueReply("0100"), "%"});
    EXPECT_TRUE(write("W21.3", CommunicatorCommand::BitType, "\x01")) << qPrintable(driver.getLastError());
    EXPECT_EQ(drive.sent, (QList<QByteArray>{"R521EA", summed("W5210108")}));
    drive.sent.clear();
    drive.answerInTurn({valueReply("00000001"), "%"});
    EXPECT_TRUE(write("DW10.16", CommunicatorCommand::BitType, "\x01"));
    EXPECT_EQ(drive.sent, (QList<QByteArray>{summed("L510"), summed("M51000010001")}));
}

TEST_F(TecoTsdaTest, EveryMisbehaviourIsItsTextAndNeverAValue)
{
    const struct
    {
        QByteArray reply;
        bool write;
        const char *error;
    } cases[] = {
        {QByteArray(), false, "read W21> Servo no response"},
        {"!", false, "read W21> Servo communication error"},
        {valueReply("012C") + "00", false, "read W21> invalid response from Servo"},
        {valueReply("012C").left(5), false, "read W21> Servo comm packet loss"},
        {valueReply("012C").replace(1, 1, "1"), false, "read W21> Servo comm checksum error"},
        {QByteArray(), true, "write W21> no response from Servo"},
        {"!", true, "write W21> communication error"},
        {"?", true, "write W21> invalid response"},
    };
    for (const auto &c : cases) {
        drive.answerInTurn({c.reply});
        if (c.write)
            EXPECT_FALSE(write("W21", CommunicatorCommand::WordType, "\x01\x02"));
        else
            EXPECT_TRUE(read("W21", CommunicatorCommand::WordType).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
    }
}

TEST_F(TecoTsdaTest, AttemptsRepeatTheCommandAndValuesResume)
{
    drive.setRetryTimes(3);
    drive.sent.clear();
    EXPECT_TRUE(read("W21", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(drive.sent.size(), 4);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read W21> Servo no response"));
    drive.sent.clear();
    drive.answerInTurn({"!", valueReply("012C").left(3), valueReply("012C")});
    EXPECT_EQ(read("W21", CommunicatorCommand::WordType), QByteArray("\x2c\x01"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(drive.sent.size(), 3);
}

TEST_F(TecoTsdaTest, EightByteAndUnknownAccessesAreNotServed)
{
    EXPECT_TRUE(read("DW10", CommunicatorCommand::QWordType).isEmpty());
    EXPECT_FALSE(write("DW10", CommunicatorCommand::QWordType, QByteArray(8, '\1')));
    EXPECT_FALSE(write("DW10", CommunicatorCommand::InvalidType, QByteArray(8, '\1')));
    EXPECT_TRUE(drive.sent.isEmpty());
}

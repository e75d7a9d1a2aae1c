// Modbus ASCII frames: the request packers, the LRC, address texts and the
// reading of reply frames.
#include "modbusascii.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Room for a frame of 513 characters and its terminating zero.
constexpr int requestBufferSize = 514;

const unsigned char *bytes(const QByteArray &data)
{
    // The pointer is good only while the array lives and is unchanged, so callers pass named
    // arrays, not temporaries.
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

TEST(ModbusAscii, PackersWriteTheFramesOfEachFunction)
{
    // Register values are handed over low byte first and sent high byte first, so FF 00 appears as
    // 00FF in the fn6 frame. Coil bytes keep their order: CD 01 is sent as CD01.
    const QByteArray fn6Value = QByteArray::fromHex("FF00");
    const QByteArray coils = QByteArray::fromHex("CD01");
    const QByteArray registers = QByteArray::fromHex("01000A00");
    // The two digits before the line end are the LRC. For the first read 01+03+00+00+00+0A is 0E,
    // whose two's complement is F2.
    const struct
    {
        const char *name;
        std::function<int(char *, int)> pack;
        const char *frame;
    } cases[] = {
        {"read", [](char *b, int s) { return ModbusAscii::PackReadDevicesCmd(b, s, 1, 3, 0, 10); },
         ":01030000000AF2\r\n"},
        {"read coils", [](char *b, int s) { return ModbusAscii::PackReadDevicesCmd(b, s, 0x11, 1, 0x13, 0x25); },
         ":110100130025B6\r\n"},
        {"fn5 on", [](char *b, int s) { return ModbusAscii::PackFn5Cmd(b, s, 1, 0x13, true); },
         ":01050013FF00E8\r\n"},
        {"fn5 off", [](char *b, int s) { return ModbusAscii::PackFn5Cmd(b, s, 1, 0x13, false); },
         ":010500130000E7\r\n"},
        {"fn6", [&](char *b, int s) { return ModbusAscii::PackFn6Cmd(b, s, 1, 1, bytes(fn6Value)); },
         ":0106000100FFF9\r\n"},
        {"fn15", [&](char *b, int s) { return ModbusAscii::PackFn15Cmd(b, s, 1, 0x13, bytes(coils), 10); },
         ":010F0013000A02CD0103\r\n"},
        {"fn16", [&](char *b, int s) { return ModbusAscii::PackFn16Cmd(b, s, 1, 1, bytes(registers), 2); },
         ":011000010002040001000ADD\r\n"},
    };
    for (const auto &c : cases) {
        char buffer[requestBufferSize];
        const int length = c.pack(buffer, requestBufferSize);
        EXPECT_EQ(QByteArray(buffer, length), QByteArray(c.frame)) << c.name;
        EXPECT_EQ(length, int(qstrlen(c.frame))) << c.name;
        // The terminating zero is written but not counted in the returned length, so the buffer
        // needs one byte more than the frame.
        EXPECT_EQ(buffer[length], '\0') << c.name;
    }
}

TEST(ModbusAscii, FramesAtTheLimitsFitAndLargerOnesAreRefused)
{
    char buffer[requestBufferSize];
    // Both arrays also cover the refused sizes, 124 registers and 1976 coils, so no call is given
    // less data than it names.
    const QByteArray words(2 * 124, '\x5A');
    const QByteArray coils(247, '\x5A');
    // A colon, two digits for each of 8 + 246 bytes and the line end make 1 + 508 + 2 = 511
    // characters. 1968 coils fill 246 bytes too and come to the same length.
    EXPECT_EQ(ModbusAscii::PackFn16Cmd(buffer, requestBufferSize, 1, 0, bytes(words), 123), 511);
    EXPECT_EQ(ModbusAscii::PackFn15Cmd(buffer, requestBufferSize, 1, 0, bytes(coils), 1968), 511);
    // One register more is 515 characters; 1976 coils are 513 plus the
    // terminating zero.
    EXPECT_EQ(ModbusAscii::PackFn16Cmd(buffer, requestBufferSize, 1, 0, bytes(words), 124), 0);
    // A refused frame leaves an empty string in the buffer.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(ModbusAscii::PackFn15Cmd(buffer, 513, 1, 0, bytes(coils), 1976), 0);
    // The read frame has 17 characters and needs 18 with its zero: one size fails, the next fits.
    EXPECT_EQ(ModbusAscii::PackReadDevicesCmd(buffer, 17, 1, 3, 0, 10), 0);
    EXPECT_EQ(ModbusAscii::PackReadDevicesCmd(buffer, 18, 1, 3, 0, 10), 17);
}

TEST(ModbusAscii, GenerateLrc)
{
    EXPECT_EQ(ModbusAscii::GenerateLRC("", 0), 0);
    EXPECT_EQ(ModbusAscii::GenerateLRC("0103", -2), 0);
    // 01+03+02+00+0A is 10 hex, and its two's complement is F0.
    EXPECT_EQ(ModbusAscii::GenerateLRC("010302000A", 10), 0xF0);
    // Digits of either case.
    EXPECT_EQ(ModbusAscii::GenerateLRC("01050013ff00", 12), 0xE8);
    // An odd length completes its last pair from the next character.
    EXPECT_EQ(ModbusAscii::GenerateLRC("0103", 3), ModbusAscii::GenerateLRC("0103", 4));
}

TEST(ModbusAscii, ParseAddress)
{
    // Here a missing dot leaves the bit at 99. Unlike ModbusAddress::parse(), this parser takes
    // the bit of HR.3 although the number is missing. Offsets wrap at 16 bits, so IR65537 gives 0,
    // and text behind the digits, as in HR1x, is ignored.
    const struct
    {
        const char *text;
        const char *area;
        int offset;
        int bit;   // the value before the call is 99
    } cases[] = {
        {"HR100", "HR", 99, 99},       {"hr7", "hr", 6, 99},         {"FN6HR1", "FN6HR", 0, 99},
        {"HR5.12", "HR", 4, 12},       {"DO0", "DO", 0xFFFF, 99},    {"HR", "HR", 0xFFFF, 99},
        {"HR.3", "HR", 0xFFFF, 3},     {"HR10.", "HR", 9, 0},        {"IR65537", "IR", 0, 99},
        {"HR1.300", "HR", 0, 300 % 256}, {"fn5do2", "fn5do", 1, 99}, {"HRSW40", "HRSW", 39, 99},
        {"HR1x", "HR", 0, 99},
    };
    for (const auto &c : cases) {
        QByteArray area;
        unsigned short offset = 0;
        unsigned char bit = 99;
        ModbusAscii::ParseAddress(QString::fromLatin1(c.text), area, offset, bit);
        EXPECT_EQ(area, QByteArray(c.area)) << c.text;
        EXPECT_EQ(offset, c.offset) << c.text;
        EXPECT_EQ(bit, c.bit) << c.text;
    }
}

TEST(ModbusAscii, ValidateRspLrc)
{
    const QByteArray frame(":010302000AF0\r\n");
    EXPECT_TRUE(ModbusAscii::ValidateRspLRC(frame.constData(), frame.size()));
    EXPECT_EQ(ModbusAscii::GetStationId(frame.constData()), 1);
    // Walks over each hex digit between the colon and the line end. Changing one digit shifts one
    // byte by less than 256, so the sum can't come out the same.
    for (int position = 1; position < frame.size() - 2; ++position) {
        QByteArray changed = frame;
        changed[position] = changed.at(position) == '1' ? '2' : '1';
        EXPECT_FALSE(ModbusAscii::ValidateRspLRC(changed.constData(), changed.size())) << position;
    }
    // Whatever the last two characters are.
    const QByteArray other(":010302000AF0xy");
    EXPECT_TRUE(ModbusAscii::ValidateRspLRC(other.constData(), other.size()));
    // Four characters are too few to hold a frame, although they begin like a good one.
    EXPECT_FALSE(ModbusAscii::ValidateRspLRC(frame.constData(), 4));
}

TEST(ModbusAscii, RspToWordsAndBits)
{
    const QByteArray frame(":010304000A0001ED\r\n");
    QByteArray words(4, '\0');
    ASSERT_TRUE(ModbusAscii::RspToWords(frame.constData(), words));
    // Each register turns from high byte first to low byte first: 000A becomes 0A 00. The bit
    // conversion below keeps the order of the bytes.
    EXPECT_EQ(words, QByteArray::fromHex("0A000100"));
    QByteArray bits(4, '\0');
    ASSERT_TRUE(ModbusAscii::RspToBits(frame.constData(), bits));
    EXPECT_EQ(bits, QByteArray::fromHex("000A0001"));

    // The output's size limits the conversion and stays as it is.
    QByteArray shortWords(3, '\x7F');
    ASSERT_TRUE(ModbusAscii::RspToWords(frame.constData(), shortWords));
    // Three bytes hold the first register and only the low byte of the second.
    EXPECT_EQ(shortWords, QByteArray::fromHex("0A0001"));
    QByteArray longBits(6, '\x7F');
    ASSERT_TRUE(ModbusAscii::RspToBits(frame.constData(), longBits));
    // The reply carries four data bytes, so the last two keep their fill.
    EXPECT_EQ(longBits, QByteArray::fromHex("000A00017F7F"));

    // A well-formed reply with a byte count of 0: both conversions report failure instead of an
    // empty success.
    const QByteArray empty(":010300FC\r\n");
    EXPECT_FALSE(ModbusAscii::RspToWords(empty.constData(), words));
    EXPECT_FALSE(ModbusAscii::RspToBits(empty.constData(), bits));
}

TEST(ModbusAscii, ToLongInverse)
{
    QByteArray data = QByteArray::fromHex("0102030405060708");
    ModbusAscii::ToLongInverse(data);
    // The two 16-bit halves of each four bytes change places; the bytes within a half don't.
    EXPECT_EQ(data, QByteArray::fromHex("0304010207080506"));
}

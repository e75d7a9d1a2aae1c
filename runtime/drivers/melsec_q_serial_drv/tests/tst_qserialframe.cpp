// The device table and the frames with their vectors: rows and codes, the
// requests byte for byte, DLE doubling and the sum, and the rules by which
// a reply ends and is judged.
#include "qserialdevices.h"
#include "qserialframe.h"
#include "qserialreplies.h"

#include <gtest/gtest.h>

// The cases cover all 28 rows, 0 to 27. Prefixes that begin alike must not shadow each other:
// "SB1F" belongs to SB and not to S, "DX10" to DX and not to D, and "ZR10" to ZR and not to Z.
TEST(QSerialDevices, EachRowTakesItsAddressesWithItsCodeAndBase)
{
    // The base goes with the row: "X1F" is 0x1F and "BA0" is device B with number 0xA0, while
    // "L12" is decimal 12. R and ZR differ as well: "R32767" is decimal and "ZR10" is 0x10.
    // "D65535" and "ZRFFFF" are the largest 16-bit numbers in either base.
    const struct
    {
        const char *address;
        int row;
        int code;
        bool isBit;
        int number;
    } cases[] = {
        {"SM400", 0, 0x91, true, 400},   {"SD9999", 1, 0xA9, false, 9999}, {"X1F", 2, 0x9C, true, 0x1F},
        {"Yff", 3, 0x9D, true, 0xFF},    {"M0", 4, 0x90, true, 0},         {"L12", 5, 0x92, true, 12},
        {"F7", 6, 0x93, true, 7},        {"V3", 7, 0x94, true, 3},         {"BA0", 8, 0xA0, true, 0xA0},
        {"D100", 9, 0xA8, false, 100},   {"W1FF", 10, 0xB4, false, 0x1FF}, {"TS5", 11, 0xC1, true, 5},
        {"TC5", 12, 0xC0, true, 5},      {"TN5", 13, 0xC2, false, 5},      {"SS2", 14, 0xC7, true, 2},
        {"SC2", 15, 0xC6, true, 2},      {"SN2", 16, 0xC8, false, 2},      {"CS9", 17, 0xC4, true, 9},
        {"CC9", 18, 0xC3, true, 9},      {"CN9", 19, 0xC5, false, 9},      {"SB1F", 20, 0xA1, true, 0x1F},
        {"SW7FF", 21, 0xB5, false, 0x7FF}, {"S8", 22, 0x98, true, 8},      {"DX10", 23, 0xA2, true, 0x10},
        {"DY2A", 24, 0xA3, true, 0x2A},  {"Z15", 25, 0xCC, false, 15},     {"R32767", 26, 0xAF, false, 32767},
        {"ZR10", 27, 0xB0, false, 0x10}, {"ZRFFFF", 27, 0xB0, false, 0xFFFF}, {"D65535", 9, 0xA8, false, 65535},
    };
    for (const auto &c : cases) {
        QSerialDevice device;
        // A failed parse ends the test here, since the fields compared below would then say
        // nothing about the row.
        ASSERT_EQ(QSerialParseDevice(QLatin1String(c.address), device), QSerialDevice::Parsed) << c.address;
        EXPECT_EQ(device.row, c.row) << c.address;
        EXPECT_EQ(device.code, c.code) << c.address;
        EXPECT_EQ(device.isBit, c.isBit) << c.address;
        EXPECT_EQ(device.number, c.number) << c.address;
    }
}

// NoRow means that no row takes the text in its full length; OutOfRange means that a row does, but
// its number exceeds 65535. "D65536" and "ZR10000" (0x10000) are each one too many.
TEST(QSerialDevices, TextsNoRowTakesWholeAndNumbersBeyond16BitsAreRefused)
{
    // The length of a number is part of its row's pattern: "Z15" is taken but "Z100" is not, and
    // "X12345" has a digit too many. Device letters must be upper case ("d100" fails), although
    // hexadecimal digits may be lower case, as in "Yff".
    const struct
    {
        const char *address;
        QSerialDevice::Parse parse;
    } cases[] = {
        // ':' to '`' lie between '0' and 'f' but are no hexadecimal digits.
        {"X:", QSerialDevice::NoRow},       {"Y@", QSerialDevice::NoRow},      {"B`1", QSerialDevice::NoRow},
        {"X12345", QSerialDevice::NoRow},   {"d100", QSerialDevice::NoRow},    {"D100 ", QSerialDevice::NoRow},
        {"1-D100", QSerialDevice::NoRow},   {"D", QSerialDevice::NoRow},       {"Z100", QSerialDevice::NoRow},
        {"Q5", QSerialDevice::NoRow},       {"", QSerialDevice::NoRow},        {"SB1000", QSerialDevice::NoRow},
        {"D65536", QSerialDevice::OutOfRange}, {"R99999", QSerialDevice::OutOfRange},
        {"ZR10000", QSerialDevice::OutOfRange},
    };
    for (const auto &c : cases) {
        QSerialDevice device;
        EXPECT_EQ(QSerialParseDevice(QLatin1String(c.address), device), c.parse) << c.address;
        // The row is -1 after OutOfRange too, although a row's pattern did match, so it cannot be
        // used as a table index after either refusal.
        EXPECT_EQ(device.row, -1) << c.address;
    }
}

// Numbers go low byte first: D100 is "6400". In the reads the length "0e00" is 14, the bytes from
// "0401" to the point count before doubling. In the writes it is the fourth argument as given: 18
// becomes "1200" and 15 "0f00".
TEST(QSerialFrame, RequestsOfTheVectors)
{
    // The sum covers what lies between DLE STX and DLE ETX and is sent as two ASCII digits. For
    // D100 the bytes add up to 1087, which is 0x3F modulo 256, so the frame ends with "3F", the
    // bytes 33 46.
    const struct
    {
        const char *what;
        QByteArray request;
        const char *bytes;
    } cases[] = {
        {"one word of D100", QSerialReadRequest(0xA8, 100, 1),
         "1002" "0000fc000000111100ffff0300000000" "0e00" "0401" "00000000" "a800" "6400" "0000" "0100" "1003" "3346"},
        // Number 0x10 and point count 16, each doubled, summed once.
        {"one word of DX10", QSerialReadRequest(0xA2, 0x10, 16),
         "1002" "0000fc000000111100ffff0300000000" "0e00" "0401" "00000000" "a200" "101000" "0000" "101000" "1003"
         "4634"},
        {"one word 0x1010 to D100", QSerialWriteRequest(0xA8, 100, 1, 18, hex("1010")),
         "1002" "0000fc000000111100ffff0300000000" "1200" "1401" "00000000" "a800" "6400" "0000" "0100" "10101010"
         "1003" "3733"},
        {"one bit to M0", QSerialWriteRequest(0x90, 0, 1, 15, hex("01")),
         "1002" "0000fc000000111100ffff0300000000" "0f00" "1401" "00000000" "9000" "0000" "0000" "0100" "01" "1003"
         "4435"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.request.toHex(), QByteArray(c.bytes)) << c.what;
    // The startup request has a zero byte before its DLE STX and ends at DLE ETX, with no sum
    // behind it.
    EXPECT_EQ(QSerialStartupRequest().toHex(), QByteArray("001002fffffc021003"));
}

TEST(QSerialFrame, TheSumCountsADoubledDleOnce)
{
    // Three bytes count as 0x10 + 0x01 = 0x11, and two doubled pairs below as 0x20.
    EXPECT_EQ(QSerialSumOf("\x10\x10\x01", 3), QByteArray("11"));
    EXPECT_EQ(QSerialSumOf("\x10\x10\x10\x10", 4), QByteArray("20"));
    // 0xFF + 0x02 is 0x101; only the low byte is kept, with its leading zero, so the text is two
    // digits long here too.
    EXPECT_EQ(QSerialSumOf("\xff\x02", 2), QByteArray("01"));
    EXPECT_EQ(QSerialSumOf("", 0), QByteArray("00"));
}

TEST(QSerialFrame, AReadReplyGivesItsDataUndoubledOnlyWhenWholeAndSummed)
{
    QByteArray data;
    // The data holds 0x10 twice in a row and once more at its end, right before the closing DLE
    // ETX. Undoubling at the wrong place, or taking the end too early, would lose bytes here.
    ASSERT_TRUE(QSerialReadReplyData(cpuReply(hex("3412 1010 0310")), data));
    EXPECT_EQ(data.toHex(), QByteArray("341210100310"));
    // Whatever follows the sum of the last DLE ETX is cut off.
    ASSERT_TRUE(QSerialReadReplyData(cpuReply(hex("ab")) + "ZZ", data));
    EXPECT_EQ(data.toHex(), QByteArray("ab"));

    QByteArray badSum = cpuReply(hex("3412"));
    // Swapping between '0' and '1' makes sure the digit really changes, whatever the sum was.
    badSum[badSum.size() - 1] = badSum.at(badSum.size() - 1) == '0' ? '1' : '0';
    QByteArray noMark = cpuReply(hex("3412"), "8501");
    // This frame does hold 84 01, but as its first content, so only the position of the mark can
    // refuse it.
    const QByteArray markTooEarly = framed(hex("8401") + QByteArray(20, '\x00'));
    // Each case breaks one condition of a good reply. In the last, 240 data bytes behind a head of
    // at least 20 exceed 256, so the cut takes the end of the frame away.
    const struct
    {
        const char *what;
        QByteArray reply;
    } refused[] = {
        {"a bad sum", badSum},
        {"no 84 01 mark", noMark},
        {"84 01 before byte 20", markTooEarly},
        {"under 20 bytes", cpuReply(QByteArray()).left(19)},
        {"no DLE ETX", cpuReply(hex("3412")).replace(hex("1003"), hex("1004"))},
        {"no DLE STX", cpuReply(hex("3412")).mid(2)},
        {"cut after 256 bytes", cpuReply(QByteArray(240, '\x01')).left(256)},
    };
    for (const auto &c : refused)
        EXPECT_FALSE(QSerialReadReplyData(c.reply, data)) << c.what;
}

TEST(QSerialFrame, AWriteIsAcceptedByItsMarkAndSum)
{
    EXPECT_TRUE(QSerialWriteAccepted(writeAck()));
    // 84 01 marks a read reply; a write must not pass for accepted on it.
    EXPECT_FALSE(QSerialWriteAccepted(cpuReply(QByteArray(), "8401")));
    QByteArray badSum = writeAck();
    // Here the next-to-last byte is changed, where the read test changed the last.
    badSum[badSum.size() - 2] = badSum.at(badSum.size() - 2) == '0' ? '1' : '0';
    EXPECT_FALSE(QSerialWriteAccepted(badSum));
    // An acknowledgement cut short is refused, whether 21 or 30 bytes of it have arrived.
    EXPECT_FALSE(QSerialWriteAccepted(writeAck().left(21)));
    EXPECT_FALSE(QSerialWriteAccepted(writeAck().left(30)));
}

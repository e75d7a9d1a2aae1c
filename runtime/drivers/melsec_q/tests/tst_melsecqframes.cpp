// The MC-protocol frame layer: address texts, device codes, the request
// frames of the three formats and the checks of their replies.
#include "melsecqdevice.h"
#include "melsecqtesting.h"
#include "qna3cframe.h"
#include "qna3eframe.h"
#include "qna3easciiframe.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The parser appends to the name, so it has to start from a fresh device. EXPECT and not ASSERT,
// because ASSERT returns without a value and does not compile in a function that returns one;
// after a failure the device goes back as the parser left it.
MelsecQDevice device(const char *address)
{
    MelsecQDevice parsed;
    EXPECT_TRUE(MelsecQParseDeviceStr(QLatin1String(address), parsed.name, parsed.number)) << address;
    return parsed;
}

const char ENQ = 0x05;

// A 3C frame: ENQ, the fields, their sum and CR LF.
QByteArray frame3c(const QByteArray &fields, const char *sum)
{
    // The sum is handed in as text and not computed, so each case pins the two digits the packer
    // has to work out.
    return QByteArray(1, ENQ) + fields + sum + "\r\n";
}

} // namespace

TEST(MelsecQDevice, AddressTextsSplitIntoNameAndNumber)
{
    // Letters of either case name the same device, and the longer name wins: SM400 is SM, not S.
    // The base of the number depends on the device: SD12 is 12, but SB7FF is 0x7FF; Z3 counts in
    // decimal and ZR10 is 0x10.
    const struct
    {
        const char *address;
        const char *name;
        quint32 number;
    } cases[] = {
        {"D100", "D", 100},      {"d100", "D", 100},       {"DX1F", "DX", 0x1F},   {"dy7ff", "DY", 0x7FF},
        {"SM400", "SM", 400},    {"SB7FF", "SB", 0x7FF},   {"sw1A", "SW", 0x1A},   {"SD12", "SD", 12},
        {"S5", "S", 5},          {"ZR10", "ZR", 0x10},     {"ZR70000", "ZR", 0x70000}, {"Z3", "Z", 3},
        {"TN5", "TN", 5},        {"T5", "T", 5},           {"ts9", "TS", 9},       {"CN200", "CN", 200},
        {"X1F", "X", 0x1F},      {"Yff", "Y", 0xFF},       {"B10", "B", 0x10},     {"W1FF", "W", 0x1FF},
        {"M8191", "M", 8191},    {"L7", "L", 7},           {"R32767", "R", 32767}, {"F1", "F", 1},
        {"V2", "V", 2},          {"SC1", "SC", 1},         {"SN2", "SN", 2},       {"SS3", "SS", 3},
        {"TC4", "TC", 4},        {"CS6", "CS", 6},         {"CC7", "CC", 7},
        // A number part that does not convert counts as 0.
        {"D1x", "D", 0},         {"XG", "X", 0},
    };
    for (const auto &c : cases) {
        // Both outputs start filled. The parser appends the upper-case name to what is there, and
        // it sets the number even where that is 0, as for D1x.
        QByteArray name("prefix:");
        quint32 number = 12345678;
        ASSERT_TRUE(MelsecQParseDeviceStr(QLatin1String(c.address), name, number)) << c.address;
        EXPECT_EQ(name, QByteArray("prefix:") + c.name) << c.address;
        EXPECT_EQ(number, c.number) << c.address;
    }
}

TEST(MelsecQDevice, TextsThatNameNoDeviceAreRefusedUntouched)
{
    // D, S and Z are refused unless a digit follows: neither the A of ZA1 nor the sign of d-5 will
    // do. X is less strict, as XG passes above with number 0. The outputs change only on success.
    for (const char *address : {"DA1", "S-1", "D", "S", "Z", "ZA1", "Z-1", "d-5", ""}) {
        QByteArray name("kept");
        quint32 number = 77;
        EXPECT_FALSE(MelsecQParseDeviceStr(QLatin1String(address), name, number)) << address;
        EXPECT_EQ(name, QByteArray("kept")) << address;
        EXPECT_EQ(number, 77u) << address;
    }
}

TEST(MelsecQDevice, NineDevicesCountInHexadecimal)
{
    // The first letter does not decide: ZR is hexadecimal and Z is not, DX is and D is not, SB and
    // SW are and SM and SD are not. The whole name has to be compared.
    for (const char *name : {"B", "W", "X", "Y", "DX", "DY", "SB", "SW", "ZR"})
        EXPECT_TRUE(MelsecQDeviceAddrIsHex(name)) << name;
    for (const char *name : {"D", "M", "R", "SM", "SD", "TN", "CN", "Z", "T", "L"})
        EXPECT_FALSE(MelsecQDeviceAddrIsHex(name)) << name;
}

TEST(MelsecQDevice, BinaryCodesOfTheTable)
{
    // A timer has a code only with its second letter, as TN, TS or TC. The bare T gets 0 below,
    // although the address parser accepts T5.
    const struct
    {
        const char *name;
        unsigned char code;
    } table[] = {
        {"B", 0xA0},  {"CC", 0xC3}, {"CN", 0xC5}, {"CS", 0xC4}, {"D", 0xA8},  {"DX", 0xA2}, {"DY", 0xA3},
        {"F", 0x93},  {"L", 0x92},  {"M", 0x90},  {"R", 0xAF},  {"S", 0x98},  {"SB", 0xA1}, {"SC", 0xC6},
        {"SD", 0xA9}, {"SM", 0x91}, {"SN", 0xC8}, {"SS", 0xC7}, {"SW", 0xB5}, {"TC", 0xC0}, {"TN", 0xC2},
        {"TS", 0xC1}, {"V", 0x94},  {"W", 0xB4},  {"X", 0x9C},  {"Y", 0x9D},  {"Z", 0xCC},  {"ZR", 0xB0},
    };
    for (const auto &row : table)
        EXPECT_EQ(QnA3xFrameGetBinaryCode(row.name), row.code) << row.name;
    // Outside the table: the PLC judges code 0.
    for (const char *name : {"T", "C", "A", "DA", "ZZ", "Q", ""})
        EXPECT_EQ(QnA3xFrameGetBinaryCode(name), 0) << name;
}

TEST(MelsecQDevice, AsciiCodesStandInAStarForAMissingLetter)
{
    const struct
    {
        const char *name;
        const char *code;
    } cases[] = {{"D", "D*"}, {"M", "M*"}, {"X", "X*"}, {"T", "T*"}, {"TN", "TN"}, {"ZR", "ZR"}, {"SM", "SM"}};
    for (const auto &c : cases) {
        // Filled with question marks so that the string comparison also proves the zero written
        // behind the two characters. The value returned is the second one: a star for D, N for TN.
        char code[3] = {'?', '?', '?'};
        EXPECT_EQ(QnA3xFrameGetAsciiCode(c.name, code), c.code[1]) << c.name;
        EXPECT_STREQ(code, c.code);
    }
}

TEST(QnA3EFrame, RequestsInBinary)
{
    const struct
    {
        // The leading 4 lands behind the data length as 04 00. The number is three bytes, low byte
        // first: 0x123456 goes out as 56 34 12.
        QByteArray request;
        const char *expected;
    } cases[] = {
        {QnA3EFramePackReadWordsCmd(4, "D", 100, 2), "500000ffff03000c00040001040000640000a80200"},
        {QnA3EFramePackReadBitsCmd(4, "M", 0x123456, 3), "500000ffff03000c000400010401005634129003 00"},
        // A name outside the table goes out with code 0.
        {QnA3EFramePackReadWordsCmd(4, "T", 5, 1), "500000ffff03000c00040001040000050000000100"},
        {QnA3EFramePackWriteWordsCmd(4, "D", 100, hex("3412")),
         "500000ffff03000e00040001140000640000a801003412"},
        {QnA3EFramePackWriteBitsCmd(4, "M", 10, hex("05"), 3), "500000ffff03000e000400011401000a000090030010 10"},
        // Only the low three bytes of the number fit the head device field.
        {QnA3EFramePackWriteWordsCmd(4, "ZR", 0x70000, hex("0100")),
         "500000ffff03000e0004000114000000 0007b001000100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.request.toHex(), QByteArray(c.expected).replace(' ', "")) << c.expected;
}

TEST(QnA3EFrame, ReplyLengthsAndHeads)
{
    // Eleven bytes come before the data: nine up to the data length and two of end code. Two words
    // add 4 and make 15; three points need two bytes, as four do, and make 13.
    EXPECT_EQ(QnA3EFrameGetReadWordsRspLen(2), 15);
    EXPECT_EQ(QnA3EFrameGetReadBitsRspLen(3), 13);
    EXPECT_EQ(QnA3EFrameGetReadBitsRspLen(4), 13);

    const QByteArray reply = hex("d00000ffff030006000000341278 56");
    int dataLength = 0;
    ASSERT_TRUE(QnA3EFrameParseRspHeader(reply.constData(), 20, dataLength));
    EXPECT_EQ(dataLength, 6);
    EXPECT_EQ(QnA3EFrameRspEndCode(hex("d00000ffff03000200 59c0").constData()), 0xC059);

    // The room counts the nine bytes of the head as well: 9 and a length of 12 make 21, over the
    // 20 given, while the length 11 at the end of the test fills it exactly.
    const struct
    {
        const char *head;
        int capacity;
    } refused[] = {
        {"d10000ffff03000600", 20}, // subheader
        {"d00001ffff03000600", 20}, // network
        {"d00000feff03000600", 20}, // PC
        {"d00000ffff04000600", 20}, // module
        {"d00000ffff03010600", 20}, // module station
        {"d00000ffff03000000", 20}, // no end code
        {"d00000ffff03000100", 20}, // half an end code
        {"d00000ffff03000c00", 20}, // longer than the room
    };
    for (const auto &c : refused) {
        const QByteArray head = hex(c.head).leftJustified(9, '\0');
        // The -1 shows that a refused head leaves the caller's length alone.
        dataLength = -1;
        EXPECT_FALSE(QnA3EFrameParseRspHeader(head.constData(), c.capacity, dataLength)) << c.head;
        EXPECT_EQ(dataLength, -1);
    }
    EXPECT_TRUE(QnA3EFrameParseRspHeader(hex("d00000ffff03000b00").constData(), 20, dataLength));
}

TEST(QnA3EFrame, BitRepliesCarryTwoPointsAByte)
{
    EXPECT_EQ(QnA3EFrameRspToBits(hex("1010").constData(), 3), hex("05"));
    // The pointer is to the data, not to the head of the frame. The high nibble comes first: 01 11
    // reads as 0, 1, 1, 1, which sets bits 1 to 3 and gives 0E.
    EXPECT_EQ(QnA3EFrameRspToBits(hex("0111").constData(), 4), hex("0e"));
    // Nine points take five bytes. The tenth nibble is on as well but lies beyond the count, so
    // the second byte is 01 and not 03.
    EXPECT_EQ(QnA3EFrameRspToBits(hex("1111111111").constData(), 9), hex("ff01"));
    // Any non-zero nibble is on.
    EXPECT_EQ(QnA3EFrameRspToBits(hex("f0").constData(), 2), hex("01"));
}

TEST(QnA3EAsciiFrame, RequestsInAscii)
{
    char buffer[1047];
    // The packing call runs while this table is built and writes the shared buffer, so a second
    // row would overwrite the frame of the first. The next table stores its calls instead and runs
    // each one just before its check.
    const struct
    {
        int length;
        const char *expected;
    } cases[] = {
        {QnA3EAsciiFramePackReadWordsCmd(buffer, sizeof buffer, 4, device("D100"), 2),
         "500000FF03FF000018000404010000D*0001000002"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.length, int(qstrlen(c.expected)));
        // A failed pack returns -1, and QByteArray takes a negative size to mean "up to the
        // terminating zero". The lower bound of 0 gives an empty text instead of what an earlier
        // call left in the buffer.
        EXPECT_EQ(QByteArray(buffer, qMax(0, c.length)), QByteArray(c.expected));
    }

    const struct
    {
        std::function<int(char *, int)> pack;
        const char *expected;
    } frames[] = {
        {[](char *b, int n) { return QnA3EAsciiFramePackReadBitsCmd(b, n, 4, device("X1F"), 3); },
         "500000FF03FF000018000404010001X*00001F0003"},
        {[](char *b, int n) { return QnA3EAsciiFramePackReadWordsCmd(b, n, 4, device("TN5"), 1); },
         "500000FF03FF000018000404010000TN0000050001"},
        {[](char *b, int n) {
             // The count of words gives the length of the data, not a terminating zero; the ZR
             // case below needs that, as its second byte is 0. Here 34 12 CD AB becomes 1234ABCD,
             // and the data length is 24 and 8, or 0020.
             return QnA3EAsciiFramePackWriteWordsCmd(b, n, 4, device("D100"), "\x34\x12\xcd\xab", 2);
         },
         "500000FF03FF000020000414010000D*00010000021234ABCD"},
        {[](char *b, int n) { return QnA3EAsciiFramePackWriteBitsCmd(b, n, 4, device("M10"), "\x05", 3); },
         "500000FF03FF00001B000414010001M*0000100003101"},
        {[](char *b, int n) { return QnA3EAsciiFramePackWriteWordsCmd(b, n, 4, device("ZR70000"), "\x01\x00", 1); },
         "500000FF03FF00001C000414010000ZR07000000010001"},
    };
    for (const auto &f : frames) {
        const int length = f.pack(buffer, sizeof buffer);
        EXPECT_EQ(QByteArray(buffer, qMax(0, length)), QByteArray(f.expected));
        // The frame and one byte more must fit.
        EXPECT_EQ(f.pack(buffer, length), -1) << f.expected;
        // A frame of 42 characters is refused with room for 42 and packed with room for 43.
        EXPECT_EQ(f.pack(buffer, length + 1), length) << f.expected;
    }
}

TEST(QnA3EAsciiFrame, ReplyHeads)
{
    const QByteArray read = "D00000FF03FF00000C00001A2B3C4D";
    int dataLength = 0;
    quint16 endCode = 1;
    ASSERT_TRUE(QnA3EAsciiFrameParseReadWordsRspHeader(read.constData(), read.size(), 2, dataLength, endCode));
    EXPECT_EQ(dataLength, 12);
    EXPECT_EQ(endCode, 0);
    EXPECT_EQ(QnA3EAsciiFrameParseRspLen(dataLength), read.size());
    EXPECT_EQ(QnA3EAsciiFrameRspToWords(read.constData(), 2), hex("2b1a4d3c"));
    // Three words would announce 4 and 12, or 16, and this reply says 12. With end code 0 the data
    // length has to match the points asked for.
    EXPECT_FALSE(QnA3EAsciiFrameParseReadWordsRspHeader(read.constData(), read.size(), 3, dataLength, endCode));
    // Shorter than its data length announces.
    EXPECT_FALSE(QnA3EAsciiFrameParseRspHeader(read.constData(), read.size() - 1, dataLength, endCode));

    const QByteArray bits = "D00000FF03FF0000070000101";
    ASSERT_TRUE(QnA3EAsciiFrameParseReadBitsRspHeader(bits.constData(), bits.size(), 3, dataLength, endCode));
    EXPECT_EQ(QnA3EAsciiFrameRspToBits(bits.constData(), 3), hex("05"));
    EXPECT_FALSE(QnA3EAsciiFrameParseReadBitsRspHeader(bits.constData(), bits.size(), 2, dataLength, endCode));

    const QByteArray refusal = "D00000FF03FF000016C059" "00FF03FF00" "0401" "0000";
    // The second argument is the room for the reply, not the length of the text: the refusal has
    // 18 and 22, or 40 characters, and is checked against 1047.
    ASSERT_TRUE(QnA3EAsciiFrameParseRspHeader(refusal.constData(), 1047, dataLength, endCode));
    EXPECT_EQ(endCode, 0xC059);
    EXPECT_EQ(dataLength, 22);
    // A refusal answers a read of any length with its error information.
    for (const int points : {1, 2, 4, 18, 256}) {
        endCode = 0;
        // The points are not held against a refusal: one word would announce 8 and 256 words far
        // more than a reply may, yet both calls accept the 22 and deliver the end code.
        EXPECT_TRUE(QnA3EAsciiFrameParseReadWordsRspHeader(refusal.constData(), 1047, points, dataLength, endCode))
            << points;
        EXPECT_EQ(endCode, 0xC059);
        EXPECT_TRUE(QnA3EAsciiFrameParseReadBitsRspHeader(refusal.constData(), 1047, points, dataLength, endCode))
            << points;
        EXPECT_EQ(dataLength, 22);
    }

    const QByteArray ack = "D00000FF03FF0000040000";
    ASSERT_TRUE(QnA3EAsciiFrameParseRspHeader(ack.constData(), ack.size(), dataLength, endCode));
    EXPECT_EQ(endCode, 0);

    // A data length is good from 4 to 256: 0 and 3 cannot hold the end code, and 257 and 260 are
    // refused although 1047 bytes of room would take them. The others have a bad digit in the
    // length or end code, another subheader or station, or stop after the route.
    for (const char *head : {"D00000FF03FF0000000000", "D00000FF03FF0001040000", "D00000FF03FF0001010000",
                             "D00000FF03FF00000300000", "D00000FF03FF0000040ZZZ", "D00000FF03FF00000G0000",
                             "D10000FF03FF0000040000", "D00000FF03FF01000400000", "D00000FF03FF00"}) {
        EXPECT_FALSE(QnA3EAsciiFrameParseRspHeader(head, 1047, dataLength, endCode)) << head;
    }
    // A word read of 64 points would announce 260.
    EXPECT_FALSE(QnA3EAsciiFrameParseReadWordsRspHeader("D00000FF03FF0001040000", 1047, 64, dataLength, endCode));
}

TEST(QnA3EAsciiFrame, MalformedDataIsNoValue)
{
    // One bad digit in the second word discards the good first word too. An empty result is how
    // the caller tells bad data from zeros.
    EXPECT_TRUE(QnA3EAsciiFrameRspToWords("D00000FF03FF00000C00001A2B3G4D", 2).isEmpty());
    EXPECT_TRUE(QnA3EAsciiFrameRspToBits("D00000FF03FF00000700001x1", 3).isEmpty());
    EXPECT_EQ(QnA3EAsciiFrameRspToWords("D00000FF03FF00000C0000abcdef01", 2), hex("cdab01ef"));
}

TEST(QnA3CFrame, RequestsInFormat4)
{
    // The longest bit write has ENQ, 30 characters of fields, 243 points, two of sum and CR LF:
    // 278 bytes, and one more has to fit.
    char buffer[279];
    const struct
    {
        // The two numbers behind the room are the station and the panel, both written in
        // hexadecimal: 0x1F and 0x02 make the route F91F00FF02.
        std::function<int(char *, int)> pack;
        QByteArray expected;
    } frames[] = {
        {[](char *b, int n) { return QnA3CFramePackReadWordsCmd(b, n, 0, 0, device("D100"), 2); },
         frame3c("F90000FF0004010000D*0001000002", "01")},
        {[](char *b, int n) { return QnA3CFramePackReadBitsCmd(b, n, 0x1F, 0x02, device("X1F"), 3); },
         frame3c("F91F00FF0204010001X*00001F0003", "46")},
        {[](char *b, int n) { return QnA3CFramePackWriteBitsCmd(b, n, 0, 0, device("M10"), "\x05", 3); },
         frame3c("F90000FF0014010001M*0000100003101", "9F")},
        {[](char *b, int n) { return QnA3CFramePackWriteWordsCmd(b, n, 1, 0, device("D100"), "\x34\x12", 1); },
         frame3c("F90100FF0014010000D*00010000011234", "CC")},
    };
    for (const auto &f : frames) {
        const int length = f.pack(buffer, sizeof buffer);
        EXPECT_EQ(QByteArray(buffer, qMax(0, length)), f.expected);
        EXPECT_EQ(f.pack(buffer, length), -1);
    }
    // Sixteen bytes surround the data: STX and ten of route ahead, ETX, the sum and CR LF behind.
    // Two words add 8, one point adds 1.
    EXPECT_EQ(QnA3CFrameGetReadWordsRspLen(2), 24);
    EXPECT_EQ(QnA3CFrameGetReadBitsRspLen(1), 17);
}

TEST(QnA3CFrame, ReplyChecks)
{
    const QByteArray reply = QByteArray("\x02") + "F90000FF001A2B3C4D" + "\x03" + "02\r\n";
    ASSERT_EQ(reply.size(), 24);
    EXPECT_TRUE(QnA3CFrameRspSumIsValid(reply.constData(), reply.size()));
    EXPECT_TRUE(QnA3CFrameRspStationIs(reply.constData(), 0));
    EXPECT_TRUE(QnA3CFrameRspSelfStationIs(reply.constData(), 0));
    EXPECT_EQ(QnA3CFrameRspToWords(reply.constData(), 2), hex("2b1a4d3c"));

    QByteArray badSum = reply;
    badSum[20] = '3';
    EXPECT_FALSE(QnA3CFrameRspSumIsValid(badSum.constData(), badSum.size()));
    QByteArray otherStation = reply;
    // The changed digit no longer agrees with the sum, yet the station check still answers: it
    // looks at the route alone, so a caller has to check the sum separately.
    otherStation[4] = '1';
    EXPECT_FALSE(QnA3CFrameRspStationIs(otherStation.constData(), 0));
    EXPECT_TRUE(QnA3CFrameRspStationIs(otherStation.constData(), 1));
    QByteArray otherPanel = reply;
    // Position 9 is the high digit of the panel, so "00" becomes "A0".
    otherPanel[9] = 'A';
    EXPECT_FALSE(QnA3CFrameRspSelfStationIs(otherPanel.constData(), 0));
    EXPECT_TRUE(QnA3CFrameRspSelfStationIs(otherPanel.constData(), 0xA0));

    // This reply ends at ETX, without sum or CR LF: the conversion needs just the three characters
    // from position 11. "101" sets bits 0 and 2.
    const QByteArray bits = QByteArray("\x02") + "F90000FF00101" + "\x03";
    EXPECT_EQ(QnA3CFrameRspToBits(bits.constData(), 3), hex("05"));
    EXPECT_TRUE(QnA3CFrameRspToBits((QByteArray("\x02") + "F90000FF001?1").constData(), 3).isEmpty());
}

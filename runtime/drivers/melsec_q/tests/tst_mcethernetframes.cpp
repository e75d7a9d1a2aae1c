// The 1E frames of the FX3U Ethernet adapter and the SLMP frames of the
// FX5U built-in port: device codes, address parsing, requests and replies,
// with the protocol's own example bytes.
#include "fx3uethadpframe.h"
#include "fx5ubuiltineth.h"
#include "melsecqtesting.h"

#include <gtest/gtest.h>

using namespace Fx5uBuiltinEth;

// ---------------------------------------------------------------- 1E frames

TEST(Fx3uEthAdpFrame, DevicesByFirstLetterAndDataType)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        const char *code; // hex; null: refused
        quint32 number;
        bool is32bitsCounter;
    } cases[] = {
        {"D100", CommunicatorCommand::WordType, "2044", 100, false},
        {"d100", CommunicatorCommand::WordType, "2044", 100, false},
        {"R7", CommunicatorCommand::WordType, "2052", 7, false},
        {"M8000", CommunicatorCommand::BitType, "204d", 8000, false},
        {"S9", CommunicatorCommand::BitType, "2053", 9, false},
        {"X17", CommunicatorCommand::BitType, "2058", 15, false},
        {"Y20", CommunicatorCommand::WordType, "2059", 16, false},
        {"TN10", CommunicatorCommand::WordType, "4e54", 10, false},
        {"tn10", CommunicatorCommand::WordType, "4e54", 10, false},
        {"T10", CommunicatorCommand::BitType, "5354", 10, false},
        {"C5", CommunicatorCommand::BitType, "5343", 5, false},
        {"C5", CommunicatorCommand::WordType, "4e43", 5, false},
        {"C200", CommunicatorCommand::DWordType, "4e43", 200, true},
        {"CN200", CommunicatorCommand::WordType, "4e43", 200, true},
        {"C199", CommunicatorCommand::DWordType, "4e43", 199, false},
        {"C200", CommunicatorCommand::BitType, "5343", 200, false},
        {"C200", CommunicatorCommand::BitRunType, "4e43", 200, true},
        {"W0", CommunicatorCommand::WordType, nullptr, 0, false},
        {"L5", CommunicatorCommand::BitType, nullptr, 0, false},
        {"TS1", CommunicatorCommand::BitType, nullptr, 0, false},
        {"T", CommunicatorCommand::BitType, nullptr, 0, false},
        {"Z0", CommunicatorCommand::WordType, nullptr, 0, false},
        {"", CommunicatorCommand::WordType, nullptr, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.address) + " type " + std::to_string(c.type));
        Fx3uEthAdpDevice device;
        const bool served = Fx3uEthAdpParseDevice(driverCommand(QLatin1String(c.address), c.type), device);
        ASSERT_EQ(served, c.code != nullptr);
        if (!served)
            continue;
        EXPECT_EQ(QByteArray(device.code, 2).toHex(), QByteArray(c.code));
        EXPECT_EQ(device.number, c.number);
        EXPECT_EQ(device.is32bitsCounter, c.is32bitsCounter);
    }
    // Octal for X and Y only; a text that is no number gives 0.
    EXPECT_EQ(Fx3uEthAdpGetHeadDeviceNum(QStringLiteral("X18")), 0u);
    EXPECT_EQ(Fx3uEthAdpGetHeadDeviceNum(QStringLiteral("X177")), 127u);
    EXPECT_EQ(Fx3uEthAdpGetHeadDeviceNum(QStringLiteral("D18")), 18u);
    EXPECT_EQ(Fx3uEthAdpGetHeadDeviceNum(QStringLiteral("D")), 0u);
    for (const char *address : {"D100", "TN10", "X17", "CN200", "d0"})
        EXPECT_TRUE(Fx3uEthAdpHasDeviceNumber(QLatin1String(address))) << address;
    for (const char *address : {"X18", "D", "TN", "D1A", "M1-"})
        EXPECT_FALSE(Fx3uEthAdpHasDeviceNumber(QLatin1String(address))) << address;
}

TEST(Fx3uEthAdpFrame, RequestsOfTheExamples)
{
    Fx3uEthAdpDevice d100;
    ASSERT_TRUE(Fx3uEthAdpParseDevice(driverCommand("D100", CommunicatorCommand::WordType, 2), d100));
    EXPECT_EQ(Fx3uEthAdpPackRequest(Fx3uEthAdpReadWords, d100, 2), hex("01 ff 0a00 64000000 2044 02 00"));
    Fx3uEthAdpDevice x17;
    ASSERT_TRUE(Fx3uEthAdpParseDevice(driverCommand("X17", CommunicatorCommand::BitType, 3), x17));
    EXPECT_EQ(Fx3uEthAdpPackRequest(Fx3uEthAdpReadBits, x17, 3), hex("00 ff 0a00 0f000000 2058 03 00"));
    EXPECT_EQ(Fx3uEthAdpPackRequest(Fx3uEthAdpWriteWords, d100, 1, hex("3412")),
              hex("03 ff 0a00 64000000 2044 01 00 3412"));

    EXPECT_TRUE(Fx3uEthAdpRspAnswers(0x81, Fx3uEthAdpReadWords));
    EXPECT_FALSE(Fx3uEthAdpRspAnswers(0x80, Fx3uEthAdpReadWords));
    EXPECT_FALSE(Fx3uEthAdpRspAnswers(0x83, Fx3uEthAdpWriteBits));
    // A request's own subheader is no reply.
    EXPECT_FALSE(Fx3uEthAdpRspAnswers(0x01, Fx3uEthAdpReadWords));
}

// -------------------------------------------------------------- SLMP frames

TEST(Fx5uBuiltinEthFrame, AddressesParseByTheirLeadingLetters)
{
    const struct
    {
        const char *address;
        const char *name;
        quint32 number;
    } cases[] = {
        {"D100", "D", 100},   {"SD10", "SD", 10},  {"SW1F", "SW", 0x1F}, {"sb1f", "SB", 0x1F},
        {"X17", "X", 15},     {"y7", "Y", 7},      {"B1F", "B", 0x1F},   {"W10", "W", 0x10},
        {"LCN3", "LCN", 3},   {"lcn3", "lcn", 3},  {"TN5", "TN", 5},     {"Z2", "Z", 2},
        {"SM400", "SM", 400}, {"S10", "S", 10},    {"SS10", "S", 0},     {"LZ0", "LZ", 0},
        {"X18", "X", 0},      {"D", "D", 0},       {"U1\\G100", "U", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        QByteArray name;
        quint32 number = 99;
        EXPECT_TRUE(ParseAddress(QLatin1String(c.address), name, number));
        EXPECT_EQ(name, QByteArray(c.name));
        EXPECT_EQ(number, c.number);
    }
}

TEST(Fx5uBuiltinEthFrame, ARestThatIsNoNumberIsTold)
{
    const struct
    {
        const char *address;
        bool converts;
    } cases[] = {
        {"D100", true}, {"SW1F", true}, {"X17", true}, {"lcn3", true}, {"SM400", true}, {"B1f", true},
        {"SS10", false}, {"SC1", false}, {"SN5", false}, {"X18", false}, {"D", false}, {"u1\\g100", false},
        {"D1A", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        QByteArray name;
        quint32 number = 0;
        ParseAddress(QLatin1String(c.address), name, number);
        EXPECT_EQ(AddressNumberConverts(QLatin1String(c.address), name), c.converts);
    }
}

TEST(Fx5uBuiltinEthFrame, DeviceCodesWithoutRegardToCase)
{
    const struct
    {
        const char *name;
        unsigned char code;
    } cases[] = {
        {"B", 0xA0},   {"CC", 0xC3},  {"CN", 0xC5},  {"CS", 0xC4},   {"D", 0xA8},    {"F", 0x93},
        {"G", 0xAB},   {"L", 0x92},   {"LCC", 0x54}, {"LCN", 0x56},  {"lcn", 0x56},  {"LCS", 0x55},
        {"LSTC", 0x58}, {"LSTN", 0x5A}, {"LSTS", 0x59}, {"LTC", 0x50}, {"LTN", 0x52}, {"LTS", 0x51},
        {"LZ", 0x62},  {"M", 0x90},   {"R", 0xAF},   {"S", 0x98},    {"SB", 0xA1},   {"SC", 0xC6},
        {"SD", 0xA9},  {"SM", 0x91},  {"SN", 0xC8},  {"SS", 0xC7},   {"SW", 0xB5},   {"TC", 0xC0},
        {"TN", 0xC2},  {"TS", 0xC1},  {"V", 0x94},   {"W", 0xB4},    {"X", 0x9C},    {"y", 0x9D},
        {"Z", 0xCC},   {"U", 0x00},   {"ZR", 0x00},  {"", 0x00},     {"LCNX", 0x00}, {"A", 0x00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetDeviceCode(QByteArray(c.name)), c.code);
        EXPECT_EQ(GetDeviceCode(QLatin1String(c.name)), c.code);
    }
}

TEST(Fx5uBuiltinEthFrame, RequestsOfTheExamples)
{
    EXPECT_EQ(PackReadWordsCmd(100, 0xA8, 2), hex("5000 00 ff ff03 00 0c00 0000 0104 0000 640000 a8 0200"));
    EXPECT_EQ(PackCmdHeader(10), hex("5000 00 ff ff03 00 0c00 0000"));
    EXPECT_EQ(PackReadBitsCmdBody(0x20, 0x90, 5), hex("0104 0100 200000 90 0500"));
    // Bits 1, 1, 0.
    EXPECT_EQ(PackWriteBitsCmdBody(0, 0x90, 3, hex("03")), hex("0114 0100 000000 90 0300 1100"));
    EXPECT_EQ(PackWriteWordsCmdBody(0x123456, 0xA8, 1, hex("3412")), hex("0114 0000 563412 a8 0100 3412"));
    EXPECT_EQ(PackRandomReadCmdBody({}, {{0, 0xA8}, {1, 0xA8}}), hex("0304 0000 00 02 000000a8 010000a8"));
    EXPECT_EQ(PackRandomReadCmdBody({{5, 0xA8}}, {}), hex("0304 0000 01 00 050000a8"));
    EXPECT_EQ(PackRandomWriteCmdBody({{7, 0xA8, 0xABCD1234}}, {{0, 0x62, 1}, {1, 0x62, 2}}),
              hex("0214 0000 01 02 070000a8 3412 00000062 01000000 01000062 02000000"));
    EXPECT_EQ(PackReadModAccessDevCmdBody(1, 100, 1), hex("0104 8000 0000 010000 ab 0000 6400 f9 0100"));
    EXPECT_EQ(PackWriteModAccessDevCmd(2, 0xFFFF, 1, hex("0900")),
              hex("5000 00 ff ff03 00 1500 0000 0114 8000 0000 020000 ab 0000 ffff f9 0100 0900"));
    // The whole request is the head and the body.
    const QByteArray body = PackRandomReadCmdBody({}, {{10, 0x56}});
    EXPECT_EQ(PackRandomReadCmd({}, {{10, 0x56}}), PackCmdHeader(body.size()) + body);
}

TEST(Fx5uBuiltinEthFrame, RepliesAreBoundedByTheirHeadAndTheBuffer)
{
    const QByteArray words = hex("d000 00 ff ff03 00 0600 0000 2b1a4d3c");
    EXPECT_TRUE(CheckRspHeader(words));
    quint16 endCode = 1;
    EXPECT_TRUE(CheckRspEndCode(words, endCode));
    EXPECT_EQ(endCode, 0);
    EXPECT_EQ(GetRspBodyLen(words), 4);
    EXPECT_EQ(ReadRspToByteArray(words), hex("2b1a4d3c"));
    EXPECT_EQ(ReadBitsRspToByteArray(hex("d000 00 ff ff03 00 0600 0000 10010011"), 8), hex("c9"));

    const QByteArray empty = hex("d000 00 ff ff03 00 0200 0000");
    EXPECT_EQ(GetRspBodyLen(empty), 0);
    EXPECT_TRUE(ReadRspToByteArray(empty).isEmpty());

    const QByteArray refused = hex("d000 00 ff ff03 00 0b00 51c0 00ffff0300 0104 0000");
    EXPECT_FALSE(CheckRspEndCode(refused, endCode));
    EXPECT_EQ(endCode, 0xC051);

    EXPECT_FALSE(CheckRspHeader(hex("d100 00 ff ff03 00 0200 0000")));
    EXPECT_FALSE(CheckRspHeader(hex("d000 00 ff ff04 00 0200 0000")));
    EXPECT_FALSE(CheckRspHeader(hex("d000 00")));
    // The largest head that fits the 2048-byte buffer, and one beyond.
    EXPECT_EQ(GetRspBodyLen(hex("d000 00 ff ff03 00 f707 0000")), 2037);
    EXPECT_EQ(GetRspBodyLen(hex("d000 00 ff ff03 00 f807 0000")), -1);
    EXPECT_LT(GetRspBodyLen(hex("d000 00 ff ff03 00 0100 00")), 0);
    EXPECT_LT(GetRspBodyLen(hex("d000 00 ff")), 0);
    // Data announced but not held is not invented.
    EXPECT_EQ(ReadRspToByteArray(hex("d000 00 ff ff03 00 0600 0000 2b1a")), hex("2b1a"));

    // Two points a byte: three points need two bytes.
    const QByteArray onePair = hex("d000 00 ff ff03 00 0300 0000 10");
    EXPECT_EQ(ReadBitsRspToByteArray(onePair, 2), hex("01"));
    EXPECT_TRUE(ReadBitsRspToByteArray(onePair, 3).isEmpty());
    EXPECT_EQ(ReadBitsRspToByteArray(hex("d000 00 ff ff03 00 0400 0000 1110"), 3), hex("07"));
}

// The FINS/TCP request packing: the header, the node address request, the
// memory area reads and writes with their offsets, and the area codes.
#include "finsethframes.h"

#include <gtest/gtest.h>

namespace {

// Starts out zeroed, so a test can tell whether a refused request wrote anything.
struct Buffer
{
    unsigned char bytes[FinsEthMaxRequest] = {};
    // Two characters stand for one byte, which is why the tests below cut at twice the byte
    // offset.
    QByteArray hex(int size) const { return QByteArray(reinterpret_cast<const char *>(bytes), size).toHex(); }
};

TEST(FinsEthFrames, AWordReadOfTenWordsOfDm100)
{
    Buffer buffer;
    // The arguments 1, 5, 1 are the destination node, the source node and the SID. The length
    // field counts what follows it: 34 bytes less the first 8 is 26, or 0x1a.
    const int size = FinsEthPackReadWordsCmd(buffer.bytes, 1, 5, 1, "D", 100, 10);
    ASSERT_EQ(size, 34);
    EXPECT_EQ(buffer.hex(size), QByteArray("46494e53" "0000001a" "00000002" "00000000"
                                           "800002000100000500010101820064" "00000a"));
}

TEST(FinsEthFrames, TheNodeAddressRequestAsksWithTheClientsNode)
{
    Buffer buffer;
    // Here the length is 20 - 8 = 12, or 0x0c, and the last four bytes hold the client's node.
    ASSERT_EQ(FinsEthPackNodeAddrCmd(buffer.bytes, 0), 20);
    EXPECT_EQ(buffer.hex(20), QByteArray("46494e53" "0000000c" "00000000" "00000000" "00000000"));
    ASSERT_EQ(FinsEthPackNodeAddrCmd(buffer.bytes, 0x12), 20);
    EXPECT_EQ(buffer.hex(20).right(8), QByteArray("00000012"));
}

TEST(FinsEthFrames, WordAreasByPrefix)
{
    // Only the full "CIO", in any case, selects that area; "C" and "CI" mean the counters. "DR"
    // must win over "D", and a bare "E" or "IR" has no word area here.
    const struct { const char *prefix; int area; } cases[] = {
        {"CIO", 0xB0}, {"cio", 0xB0}, {"CiO", 0xB0}, {"C", 0x89}, {"c", 0x89}, {"CI", 0x89},
        {"W", 0xB1},   {"H", 0xB2},   {"A", 0xB3},   {"D", 0x82}, {"d", 0x82}, {"DR", 0xBC}, {"dr", 0xBC},
        {"EM", 0x98},  {"em", 0x98},  {"T", 0x89},   {"E", FinsNoArea}, {"X", FinsNoArea},
        {"IR", FinsNoArea}, {"", FinsNoArea},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FinsWordAreaCode(c.prefix), c.area) << c.prefix;
}

TEST(FinsEthFrames, BitAreasByAddressText)
{
    // The whole address is matched, not a cut prefix. TS5 goes to the completion flags, but T5
    // shares the area of TK2, and DR3 falls under D.
    const struct { const char *address; int area; } cases[] = {
        {"CIO10015", 0x30}, {"cio5", 0x30}, {"C5", 0x09},  {"CS5", 0x09}, {"W3", 0x31}, {"H3", 0x32},
        {"A3", 0x33},       {"D10015", 0x02}, {"DR3", 0x02}, {"EM100", 0x0A}, {"TS5", 0x09}, {"ts5", 0x09},
        {"TK2", 0x06},      {"T5", 0x06},   {"E100", FinsNoArea}, {"IR2", FinsNoArea}, {"", FinsNoArea},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FinsBitAreaCode(QLatin1String(c.address)), c.area) << c.address;
}

TEST(FinsEthFrames, WordReadsAddTheCounterAndDataRegisterOffsets)
{
    // Counters are moved up by 0x8000 and data registers by 0x0200: C5 becomes 0x8005 and DR3
    // 0x0203. For C 0x8005 the sum is 0x10005, of which 0x0005 is kept.
    const struct { const char *prefix; int number; const char *areaAndAddress; } cases[] = {
        {"CIO", 10, "b0000a"}, {"cio", 10, "b0000a"}, {"C", 5, "898005"}, {"c", 5, "898005"},
        {"DR", 3, "bc0203"},   {"T", 7, "890007"},    {"D", 100, "820064"}, {"W", 0, "b10000"},
        // The counter offset wraps modulo 65536.
        {"C", 0x8005, "890005"},
    };
    for (const auto &c : cases) {
        Buffer buffer;
        ASSERT_EQ(FinsEthPackReadWordsCmd(buffer.bytes, 1, 5, 9, c.prefix, c.number, 2), 34) << c.prefix;
        // Byte 28 is the area code, followed by two address bytes; byte 31 is the bit number, then
        // the count.
        EXPECT_EQ(buffer.hex(34).mid(2 * 28, 6), QByteArray(c.areaAndAddress)) << c.prefix << c.number;
        EXPECT_EQ(buffer.hex(34).mid(2 * 31), QByteArray("000002")) << c.prefix;
    }
    Buffer buffer;
    // An unknown prefix gives length 0 and leaves the start of the buffer untouched, so there is
    // nothing to send.
    EXPECT_EQ(FinsEthPackReadWordsCmd(buffer.bytes, 1, 5, 9, "X", 1, 1), 0);
    EXPECT_EQ(buffer.hex(4), QByteArray("00000000"));
}

TEST(FinsEthFrames, BitStatusReadsOfCompletionAndTaskFlags)
{
    const struct { const char *address; int number; const char *areaAndAddress; } cases[] = {
        {"CS5", 5, "098005"}, {"cs5", 5, "098005"}, {"TS5", 5, "090005"}, {"TK2", 2, "060002"},
    };
    for (const auto &c : cases) {
        Buffer buffer;
        // The area comes from the address text but the number is passed separately; only the
        // counter flags get the 0x8000 offset.
        ASSERT_EQ(FinsEthPackReadBitStatusCmd(buffer.bytes, QLatin1String(c.address), 1, 5, 3, c.number, 10), 34);
        EXPECT_EQ(buffer.hex(34).mid(2 * 26), QByteArray("0101") + c.areaAndAddress + "00000a") << c.address;
    }
}

TEST(FinsEthFrames, IndexRegistersAreReadFromTheirArea)
{
    Buffer buffer;
    // Register 2 is addressed as 0x0102, so the packer adds 0x0100.
    ASSERT_EQ(FinsEthPackReadIRCmd(buffer.bytes, 1, 5, 3, 2, 1), 34);
    EXPECT_EQ(buffer.hex(34).mid(2 * 26), QByteArray("0101dc010200" "0001"));
}

TEST(FinsEthFrames, WritesCarryTheirValuesHighByteFirst)
{
    Buffer buffer;
    const unsigned short words[] = {0x2A3B, 0x0102};
    ASSERT_EQ(FinsEthPackMemAreaWriteWordsCmd(buffer.bytes, 1, 5, 7, 0x82, 100, words, 2), 38);
    EXPECT_EQ(buffer.hex(38), QByteArray("46494e53" "0000001e" "00000002" "00000000"
                                         "80000200010000050007" "0102" "82006400" "0002" "2a3b0102"));

    const unsigned int registers[] = {0x11223344};
    // The address arrives with its offset already added, unlike in the read above. The count is of
    // registers, 1, although four data bytes follow.
    ASSERT_EQ(FinsEthPackMemAreaWriteDWordsCmd(buffer.bytes, 1, 5, 8, 0xDC, 0x0102, registers, 1), 38);
    EXPECT_EQ(buffer.hex(38).mid(2 * 4, 8), QByteArray("0000001e"));
    EXPECT_EQ(buffer.hex(38).mid(2 * 26), QByteArray("0102" "dc010200" "0001" "11223344"));
}

TEST(FinsEthFrames, BitWritesSendOneBytePerBit)
{
    Buffer buffer;
    const unsigned char bits[] = {0x05, 0x01};
    // Bits are taken from the lowest up: 0x05 sets the first and third data bytes, and bit 0 of
    // the second byte is the ninth. The size is 34 + 9 = 43, and the start bit 15 travels as 0f.
    ASSERT_EQ(FinsEthPackMemAreaWriteBitsCmd(buffer.bytes, 1, 5, 2, 0x02, 100, 15, bits, 9), 43);
    EXPECT_EQ(buffer.hex(43).mid(2 * 4, 8), QByteArray("00000023"));
    EXPECT_EQ(buffer.hex(43).mid(2 * 26), QByteArray("0102" "0200640f" "0009" "010001000000000001"));
}

TEST(FinsEthFrames, NodesSidAndAreaTakeTheirLowByte)
{
    Buffer buffer;
    // Each argument has a bit set above its field, which must be dropped: 0x205 goes out as 05,
    // 0x1FF as ff. The address and the count keep 16 bits, so 0x10064 becomes 0x0064.
    ASSERT_EQ(FinsEthPackMemAreaReadCmd(buffer.bytes, 0x101, 0x205, 0x1FF, 0x182, 0x10064, 0x100, 0x1000A), 34);
    EXPECT_EQ(buffer.hex(34).mid(2 * 16), QByteArray("8000020001000005" "00ff0101" "82006400000a"));
}

} // namespace

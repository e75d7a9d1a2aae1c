/*
 * Pins the checksum and CRC routines to known results, from plain sums up to CRC-32. The
 * byte-at-a-time update functions are driven through small loops that hold the start value and any
 * final complement, so a test states the whole recipe of a CRC and not just its step. Lambdas then
 * give the 16-bit variants one common shape, and the same two inputs go through each of them.
 */
#include "checksum.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

const QByteArray checkString("123456789");

const unsigned char *bytes(const QByteArray &text)
{
    return reinterpret_cast<const unsigned char *>(text.constData());
}

using Update16 = unsigned short (*)(unsigned short, char);

// Feeds the text through `update` one byte at a time from `start`; an empty text gives `start`
// back. A final complement is left to the caller, as the DNP variant needs one and the others do
// not.
unsigned short run16(Update16 update, unsigned short start, const QByteArray &text)
{
    unsigned short crc = start;
    for (char c : text)
        crc = update(crc, c);
    return crc;
}

// CRC-32 starts from all ones and ends complemented. The mask keeps 32 bits, since unsigned long
// may be 64 bits wide and the complement would set its upper half.
unsigned long crc32Of(const QByteArray &text)
{
    unsigned long crc = 0xFFFFFFFFul;
    for (char c : text)
        crc = update_crc_32(crc, c);
    return ~crc & 0xFFFFFFFFul;
}

} // namespace

TEST(Checksum, SimpleSums)
{
    // 0xFF + 0x02 is 0x101: the 8-bit sum keeps 0x01, the 16-bit one the carry as well.
    const unsigned char data[] = {0xFF, 0x02};
    EXPECT_EQ(UInt8CheckSum(data, 2), 0x01);
    EXPECT_EQ(UShortCheckSum(data, 2), 0x0101);
    EXPECT_EQ(XorUInt8CheckSum(data, 2), 0xFD);
    // A length of zero or below reads nothing and gives 0.
    for (int len : {0, -3}) {
        EXPECT_EQ(UInt8CheckSum(data, len), 0);
        EXPECT_EQ(UShortCheckSum(data, len), 0);
        EXPECT_EQ(XorUInt8CheckSum(data, len), 0);
        EXPECT_EQ(LRCCheckSum(data, len), 0);
        EXPECT_EQ(CRC16Calculate(data, len), 0);
    }
}

// The LRC makes the 8-bit sum of a Modbus ASCII frame's bytes, LRC
// included, come to 0.
TEST(Checksum, ModbusLrc)
{
    // For 010302000A the bytes add up to 0x10, so the LRC is 0xF0 and both together come to 0x100,
    // which is 0 in eight bits.
    const struct
    {
        const char *hex;
        unsigned char lrc;
    } cases[] = {
        {"010302000A", 0xF0}, {"01030000000A", 0xF2}, {"01050013FF00", 0xE8}, {"FF02", 0xFF}, {"00", 0x00},
    };
    for (const auto &c : cases) {
        const QByteArray data = QByteArray::fromHex(c.hex);
        EXPECT_EQ(LRCCheckSum(bytes(data), data.size()), c.lrc) << c.hex;
        EXPECT_EQ(uchar(UInt8CheckSum(bytes(data), data.size()) + c.lrc), 0) << c.hex;
    }
}

// Check values of the CRC catalogue (confirmed with python3-crcmod).
TEST(Checksum, CatalogueCheckValues)
{
    const auto arc = [](const QByteArray &t) -> unsigned long { return CRC16Calculate(bytes(t), t.size()); };
    const auto modbus = [](const QByteArray &t) -> unsigned long { return run16(update_crc_16, 0xFFFF, t); };
    const auto kermit = [](const QByteArray &t) -> unsigned long { return run16(update_crc_kermit, 0, t); };
    const auto xmodem = [](const QByteArray &t) -> unsigned long { return run16(update_crc_ccitt, 0, t); };
    // The complement is made in int, so the cast brings it back to 16 bits before it is compared.
    const auto dnp = [](const QByteArray &t) -> unsigned long {
        return static_cast<unsigned short>(~run16(update_crc_dnp, 0, t));
    };

    EXPECT_EQ(arc(checkString), 0xBB3Du);
    EXPECT_EQ(modbus(checkString), 0x4B37u);
    EXPECT_EQ(kermit(checkString), 0x2189u);
    EXPECT_EQ(xmodem(checkString), 0x31C3u);
    EXPECT_EQ(crc32Of(checkString), 0xCBF43926u);
    EXPECT_EQ(dnp(checkString), 0xEA82u);

    const QByteArray abc("ABC");
    EXPECT_EQ(arc(abc), 0x4521u);
    EXPECT_EQ(modbus(abc), 0x8550u);
    EXPECT_EQ(kermit(abc), 0x59E3u);
    EXPECT_EQ(xmodem(abc), 0x3994u);
    EXPECT_EQ(crc32Of(abc), 0xA3830348u);
    EXPECT_EQ(dnp(abc), 0xD35Au);
}

TEST(Checksum, CrcCcittStartsFromAnyValue)
{
    // CRC-16/CCITT-FALSE is the same step from 0xFFFF.
    EXPECT_EQ(run16(update_crc_ccitt, 0xFFFF, checkString), 0x29B1);
}

// The SICK CRC has no catalogue entry; these steps follow from its rule by hand.
TEST(Checksum, SickSteps)
{
    // Each step shifts the CRC left, XORs 0x8005 if the top bit was set, then XORs the previous
    // byte (high) and the current one (low). 0x8001 becomes 0x0002, then 0x8007, and with 0x2010
    // gives 0xA017.
    struct Case { unsigned short crc; unsigned char c; unsigned char previous; unsigned short next; };
    const Case cases[] = {
        {0x0000, 0x01, 0x00, 0x0001},
        {0x0001, 0x02, 0x01, 0x0100},
        {0x8000, 0x00, 0x00, 0x8005},
        {0x8001, 0x10, 0x20, 0xA017},
        {0xFFFF, 0xFF, 0xFF, 0x8004},
    };
    for (const Case &c : cases)
        EXPECT_EQ(update_crc_sick(c.crc, char(c.c), char(c.previous)), c.next) << std::hex << c.crc;
}

// The running CRC-32 against values python3's zlib.crc32 gives for the same
// bytes; a value goes on across a split as zlib's does.
TEST(Checksum, RunningCrc32MatchesZlib)
{
    QByteArray all(256, '\0');
    for (int i = 0; i < all.size(); ++i)
        all[i] = char(i);
    const struct
    {
        QByteArray bytes;
        unsigned long crc;
    } cases[] = {
        {QByteArray(checkString), 0xCBF43926ul},
        {QByteArray(), 0x00000000ul},
        {QByteArray(1, '\0'), 0xD202EF8Dul},
        {QByteArray(4, '\xFF'), 0xFFFFFFFFul},
        {QByteArray::fromHex("2176fecb070001"), 0x0DDDA2A2ul},
        {all, 0x29058C73ul},
    };
    for (const auto &c : cases) {
        const auto *data = reinterpret_cast<const unsigned char *>(c.bytes.constData());
        EXPECT_EQ(crc_calculate(data, c.bytes.size(), crc_reset()), c.crc) << c.bytes.toHex().constData();
        // Nine bytes split into four and five; the empty input runs with two lengths of 0.
        const int half = c.bytes.size() / 2;
        EXPECT_EQ(crc32(crc32(crc_reset(), data, half), data + half, c.bytes.size() - half), c.crc);
    }
    EXPECT_EQ(crc_reset(), 0ul);
    // Null data gives the start value and drops the running one, whatever the length says.
    EXPECT_EQ(crc32(0x12345678ul, nullptr, 4), 0ul);
}

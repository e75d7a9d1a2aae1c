// The FINS commands every transport carries, and the EM bank areas.
#include "finsmemory.h"

#include <gtest/gtest.h>

namespace {

struct Buffer
{
    unsigned char bytes[64] = {};
    QByteArray hex(int size) const { return QByteArray(reinterpret_cast<const char *>(bytes), size).toHex(); }
};

TEST(FinsMemory, TheCommandsAndTheirParameters)
{
    Buffer b;
    ASSERT_EQ(FinsPackMemAreaRead(b.bytes, 0x82, 100, 0, 2), FinsMemAreaCommandSize);
    EXPECT_EQ(b.hex(8), QByteArray("0101820064000002"));

    const unsigned short words[] = {0x0102, 0xABCD};
    ASSERT_EQ(FinsPackMemAreaWriteWords(b.bytes, 0x82, 100, words, 2), 12);
    EXPECT_EQ(b.hex(12), QByteArray("010282006400" "0002" "0102abcd"));

    const unsigned int registers[] = {0x11223344};
    ASSERT_EQ(FinsPackMemAreaWriteDWords(b.bytes, 0xDC, 0x103, registers, 1), 12);
    EXPECT_EQ(b.hex(12), QByteArray("0102dc010300" "0001" "11223344"));

    const unsigned char bits[] = {0x05};
    ASSERT_EQ(FinsPackMemAreaWriteBits(b.bytes, 0x30, 1, 5, bits, 3), 11);
    EXPECT_EQ(b.hex(11), QByteArray("010230000105" "0003" "010001"));

    ASSERT_EQ(FinsPackRun(b.bytes, FinsMonitorMode), FinsRunCommandSize);
    EXPECT_EQ(b.hex(5), QByteArray("0401ffff02"));

    const unsigned char flags[] = {0x01};
    ASSERT_EQ(FinsPackForcedSetReset(b.bytes, FinsCompletionFlagArea, 5, flags, 2),
              FinsForcedCommandSize + 2 * FinsForcedFlagSize);
    EXPECT_EQ(b.hex(16), QByteArray("2301" "0002" "8001090005" "00" "8000090006" "00"));
}

TEST(FinsMemory, EmBanksHaveTheirAreasUpToBank18)
{
    const struct { int bank; int words; int bits; } cases[] = {
        {0, 0xA0, 0x20}, {2, 0xA2, 0x22}, {15, 0xAF, 0x2F}, {16, 0x60, 0xE0}, {0x18, 0x68, 0xE8},
        {0x19, FinsNoArea, FinsNoArea}, {-1, FinsNoArea, FinsNoArea},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FinsEmBankWordArea(c.bank), c.words) << c.bank;
        EXPECT_EQ(FinsEmBankBitArea(c.bank), c.bits) << c.bank;
    }
}

} // namespace

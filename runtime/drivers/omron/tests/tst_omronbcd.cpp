// BCD values both ways, and the values and digits BCD cannot hold.
#include "omronbcd.h"

#include <gtest/gtest.h>

namespace {

// Values and digits both lie low byte first, so fa 00 is 250 and its digits 0250 are stored as 50
// 02. The row of four bytes holds two words, 0 and 1, and shows that their order is kept.
TEST(OmronBcd, WordsAndDoubleWordsBothWays)
{
    const struct { QByteArray values; QByteArray bcd; } words[] = {
        {QByteArray::fromHex("fa00"), QByteArray::fromHex("5002")},     // 250 as 0250
        {QByteArray::fromHex("0f27"), QByteArray::fromHex("9999")},     // 9999
        {QByteArray::fromHex("00000100"), QByteArray::fromHex("00000100")},
    };
    for (const auto &c : words) {
        QByteArray out;
        ASSERT_TRUE(uint16sToBcds(c.values, &out));
        EXPECT_EQ(out.toHex(), c.bcd.toHex());
        ASSERT_TRUE(bcdToUInt16s(c.bcd, &out));
        EXPECT_EQ(out.toHex(), c.values.toHex());
    }
    QByteArray out;
    // 12345678 as the words 5678 (low) and 1234.
    ASSERT_TRUE(uint32sToBcds(QByteArray::fromHex("4e61bc00"), &out));
    EXPECT_EQ(out.toHex(), QByteArray("78563412"));
    ASSERT_TRUE(bcdToUInt32s(QByteArray::fromHex("78563412"), &out));
    EXPECT_EQ(out.toHex(), QByteArray("4e61bc00"));
}

TEST(OmronBcd, ValuesBeyondTheDigitsAndDigitsAboveNineAreRefused)
{
    // A refused conversion must leave the output as it was, so one buffer goes through all the
    // calls and is compared at the end.
    QByteArray out = "kept";
    EXPECT_FALSE(uint16sToBcds(QByteArray::fromHex("1027"), &out));           // 10000
    // Catches a converter that hands over the first word before it finds the second too large.
    EXPECT_FALSE(uint16sToBcds(QByteArray::fromHex("0000" "98ff"), &out));    // 65432 behind a good one
    EXPECT_FALSE(uint32sToBcds(QByteArray::fromHex("00e1f505"), &out));       // 100000000
    EXPECT_FALSE(bcdToUInt16s(QByteArray::fromHex("0a00"), &out));
    EXPECT_FALSE(bcdToUInt32s(QByteArray::fromHex("000000f0"), &out));
    // Empty input, or a length that is no whole number of values, is refused too.
    EXPECT_FALSE(uint16sToBcds(QByteArray(), &out));
    EXPECT_FALSE(uint16sToBcds(QByteArray(3, '\0'), &out));
    EXPECT_FALSE(bcdToUInt32s(QByteArray(2, '\0'), &out));
    EXPECT_EQ(out, QByteArray("kept"));
}

} // namespace

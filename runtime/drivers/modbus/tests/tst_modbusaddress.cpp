// Address texts: area, 0-based offset and bit number, and the area tests.
#include "modbusaddress.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(ModbusAddress, ParsesAreaOffsetAndBit)
{
    // The offset is the trailing number less one, in 16 bits: HR100 gives 99, and HR0 or a missing
    // number wraps to 0xFFFF, the same offset as the valid IR65536. Digits inside the area, as in
    // FN6HR20, stay with the area. The bit keeps its low eight bits, so 300 becomes 44, and
    // without an element number it stays 0.
    const struct
    {
        const char *text;
        const char *area;
        int offset;
        int bit;
    } cases[] = {
        {"HR100", "HR", 99, 0},
        {"FN6HR20", "FN6HR", 19, 0},
        {"HR5.12", "HR", 4, 12},
        {"DO1", "DO", 0, 0},
        {"HRSW40", "HRSW", 39, 0},
        {"fn5do7", "fn5do", 6, 0},
        {"HR0", "HR", 0xFFFF, 0},
        {"HR", "HR", 0xFFFF, 0},
        {"HR.3", "HR", 0xFFFF, 0},
        {"IR65536", "IR", 0xFFFF, 0},
        {"HR1.300", "HR", 0, 300 & 0xFF},
        {"F12DO5", "F12DO", 4, 0},
    };
    for (const auto &c : cases) {
        const ModbusAddress address = ModbusAddress::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(address.area, QByteArray(c.area)) << c.text;
        EXPECT_EQ(address.offset, c.offset) << c.text;
        EXPECT_EQ(address.bit, c.bit) << c.text;
    }
}

TEST(ModbusAddress, BitNumberIsLeftAloneWithoutADot)
{
    QByteArray area;
    unsigned short offset = 0;
    // Starts at a value that neither call would write, so an untouched bit shows. A dot with
    // nothing after it does write, and gives 0.
    unsigned char bit = 7;
    MbRTUSlaveParseAddress(QStringLiteral("HR10"), area, offset, bit);
    EXPECT_EQ(bit, 7);
    MbRTUSlaveParseAddress(QStringLiteral("HR10."), area, offset, bit);
    EXPECT_EQ(bit, 0);
}

TEST(ModbusArea, PrefixTestsIgnoreCase)
{
    EXPECT_TRUE(ModbusArea::isCoils("do"));
    EXPECT_TRUE(ModbusArea::isCoils("FN5DO"));
    EXPECT_FALSE(ModbusArea::isCoils("DI"));
    EXPECT_TRUE(ModbusArea::isHoldingRegisters("HRSW"));
    EXPECT_TRUE(ModbusArea::isHoldingRegisters("fn6hrsw"));
    EXPECT_FALSE(ModbusArea::isHoldingRegisters("IR"));
    EXPECT_TRUE(ModbusArea::isBits("Di"));
    // One letter is not enough to name a bit area.
    EXPECT_FALSE(ModbusArea::isBits("D"));
    // This test takes a whole address, number included, where the ones above take the area alone.
    EXPECT_TRUE(ModbusArea::hasSwappedWords(QStringLiteral("hrsw40")));
    EXPECT_FALSE(ModbusArea::hasSwappedWords(QStringLiteral("HR40")));
}

// Elements are numbered 1 to 65536: a number past that names none, and is
// refused rather than taken modulo 65536 as another register.
TEST(ModbusAddress, ANumberPastTheAddressSpaceIsBeyondIt)
{
    // Leading zeros don't count, nor does a bit number after the dot, and an unknown area such as
    // ZZ is judged by its number alone. HR and HR0 are not beyond, although they parse to 0xFFFF.
    // 4294967297 is 2^32 + 1, which 32-bit arithmetic would wrap to 1 and accept.
    const struct
    {
        const char *text;
        bool beyond;
    } cases[] = {
        {"HR1", false},          {"HR65536", false},       {"IR000065536", false}, {"HR65537", true},
        {"HR99999", true},       {"FN6HR70000", true},     {"DO99999", true},      {"HR65537.3", true},
        {"HR4294967297", true},  {"HR", false},            {"HR0", false},         {"ZZ99999", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ModbusAddress::isBeyondAddressSpace(QString::fromLatin1(c.text)), c.beyond) << c.text;
}

// The in-place area test answers as the parsed address's area does, for
// short and long area letters, either case, and characters Latin-1 has not.
TEST(ModbusAddress, TheAreaTestInPlaceAgreesWithTheParsedArea)
{
    // The two long texts differ in their first letter only: letters after a known prefix don't
    // matter, but the prefix has to stand at the start.
    const QStringList texts{QStringLiteral("HR1"),          QStringLiteral("hr40"),
                            QStringLiteral("FN6HRSW12"),    QStringLiteral("FN5DO3"),
                            QStringLiteral("DI7"),          QStringLiteral("IR000065536"),
                            QStringLiteral("D100"),         QStringLiteral("ZZ99"),
                            QStringLiteral(""),             QStringLiteral("12"),
                            QStringLiteral("HRSWABCDEFGHIJKLMNOP1"), QStringLiteral("XRSWABCDEFGHIJKLMNOP1"),
                            QStringLiteral("H\u00e9R1"),    QStringLiteral("\u4e2dHR1"),
                            QStringLiteral("F")};
    for (const QString &text : texts)
        EXPECT_EQ(ModbusAddress::namesKnownArea(text), ModbusArea::isKnown(ModbusAddress::parse(text).area))
            << qPrintable(text);
    // The loop only compares two functions and would pass if both were wrong alike; these two
    // lines pin one answer of each kind.
    EXPECT_TRUE(ModbusAddress::namesKnownArea(QStringLiteral("HRSWABCDEFGHIJKLMNOP1")));
    EXPECT_FALSE(ModbusAddress::namesKnownArea(QStringLiteral("ZZ99")));
}

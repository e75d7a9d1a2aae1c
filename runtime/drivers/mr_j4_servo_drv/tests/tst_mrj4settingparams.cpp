// The setting parameters: group codes, the table of formats and
// decimal-point codes, and the converters both ways.
#include "mrj4settingparams.h"
#include "mrj4testframes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Table = J4ASettingParamTable;

// Gives nullptr for a parameter that is not in the table. A letter without a group gets code 255,
// and its key finds nothing either. The number must fit in a byte, since the cast would wrap 256
// to 0.
const Table::Parameter *parameter(char group, int number)
{
    return Table::instance().find(J4ASettingParamKey(J4AGetSettingParamGroupCode(QByteArray("P") + group),
                                                     quint8(number)));
}

} // namespace

TEST(MrJ4SettingParams, GroupCodesComeFromTheSecondCharacter)
{
    // A known group's code is its letter's distance from 'A', in either case: 'f' gives 5 and 'L'
    // gives 11. Not every letter is a group: 'G' and 'Z' give 255, as does a prefix too short to
    // have a second character.
    const struct
    {
        const char *prefix;
        int code;
    } cases[] = {{"PA", 0}, {"pa", 0}, {"PB", 1}, {"PC", 2}, {"PD", 3}, {"PE", 4}, {"Pf", 5},
                 {"PL", 11}, {"PG", 255}, {"P", 255}, {"", 255}, {"PZ", 255}};
    for (const auto &c : cases)
        EXPECT_EQ(J4AGetSettingParamGroupCode(c.prefix), c.code) << c.prefix;
    // The group code is the high byte and the number the low one: group 1 and number 25 = 0x19
    // make 0x0119.
    EXPECT_EQ(J4ASettingParamKey(1, 25), 0x0119);
}

TEST(MrJ4SettingParams, TheTableHolds188ParametersOfSevenFormats)
{
    // The rows below are only samples, so this count is what catches a parameter added to or
    // dropped from the rest of the table.
    EXPECT_EQ(Table::instance().size(), 188);
    const struct
    {
        char group;
        int number;
        Table::ReadConverter read;
        // Reading and writing do not pair one to one: the float and double readers share
        // J4ASettingParamFromFloat, and F25 is read as a signed byte but written through the
        // 16-bit signed converter.
        Table::WriteConverter write;
        // 0 marks an integer; 2 stands for one decimal and 3 for two.
        int pointCode;
    } cases[] = {
        {'A', 1, J4ASettingParamToUInt16, J4ASettingParamFromUInt16, 0},
        {'A', 2, J4ASettingParamToUInt8, J4ASettingParamFromUInt8, 0},
        {'A', 7, J4ASettingParamToUInt32, J4ASettingParamFromUInt32, 0},
        {'A', 11, J4ASettingParamToFloat, J4ASettingParamFromFloat, 2},
        {'A', 26, J4ASettingParamToUInt16, J4ASettingParamFromUInt16, 0},
        {'B', 6, J4ASettingParamToDouble, J4ASettingParamFromFloat, 3},
        {'B', 7, J4ASettingParamToDouble, J4ASettingParamFromFloat, 2},
        {'B', 21, J4ASettingParamToFloat, J4ASettingParamFromFloat, 3},
        {'B', 25, J4ASettingParamToUInt16, J4ASettingParamFromUInt16, 0},
        {'B', 44, J4ASettingParamToDouble, J4ASettingParamFromFloat, 3},
        {'B', 59, J4ASettingParamToFloat, J4ASettingParamFromFloat, 3},
        {'B', 60, J4ASettingParamToDouble, J4ASettingParamFromFloat, 2},
        {'C', 13, J4ASettingParamToDouble, J4ASettingParamFromFloat, 2},
        {'C', 35, J4ASettingParamToFloat, J4ASettingParamFromFloat, 2},
        {'C', 37, J4ASettingParamToInt16, J4ASettingParamFromInt16, 0},
        {'C', 54, J4ASettingParamToInt16, J4ASettingParamFromInt16, 0},
        {'C', 60, J4ASettingParamToUInt16, J4ASettingParamFromUInt16, 0},
        {'D', 34, J4ASettingParamToUInt16, J4ASettingParamFromUInt16, 0},
        {'E', 41, J4ASettingParamToUInt8, J4ASettingParamFromUInt8, 0},
        {'F', 25, J4ASettingParamToInt8, J4ASettingParamFromInt16, 0},
        {'F', 31, J4ASettingParamToUInt16, J4ASettingParamFromUInt16, 0},
    };
    for (const auto &c : cases) {
        const Table::Parameter *found = parameter(c.group, c.number);
        // This must be an ASSERT, because the lines after it dereference the pointer.
        ASSERT_NE(found, nullptr) << c.group << c.number;
        EXPECT_EQ(found->read, c.read) << c.group << c.number;
        EXPECT_EQ(found->write, c.write) << c.group << c.number;
        EXPECT_EQ(found->pointCode, c.pointCode) << c.group << c.number;
    }
    // Mostly the numbers next to a group's ends, such as A0 and A27, or E40 just before E41. L1
    // has a valid group code, 11, but no table entry, while G1 fails already at its group.
    const struct
    {
        char group;
        int number;
    } unknown[] = {{'A', 0}, {'A', 27}, {'B', 61}, {'C', 61}, {'D', 35}, {'E', 1}, {'E', 40}, {'F', 1},
                   {'F', 32}, {'L', 1}, {'G', 1}};
    for (const auto &u : unknown)
        EXPECT_EQ(parameter(u.group, u.number), nullptr) << u.group << u.number;
}

TEST(MrJ4SettingParams, ExactlyTheDecimalParametersHaveAPointCode)
{
    int coded = 0;
    for (const char group : {'A', 'B', 'C', 'D', 'E', 'F'}) {
        // The counter is an int because an eight-bit one would wrap from 255 to 0 and the loop
        // would never end. Numbers without an entry are skipped, so gaps in a group do no harm.
        for (int number = 0; number <= 255; ++number) {
            const Table::Parameter *found = parameter(group, number);
            if (!found)
                continue;
            // The write converter identifies a decimal parameter, since both the float and the
            // double format are written through this one.
            const bool decimal = found->write == J4ASettingParamFromFloat;
            EXPECT_EQ(found->pointCode != 0, decimal) << group << number;
            coded += found->pointCode != 0;
        }
    }
    // Without a total, the loop would also pass if no parameter were found at all.
    EXPECT_EQ(coded, 32);
}

TEST(MrJ4SettingParams, ReadConvertersGiveTheValueBytesLowByteFirst)
{
    // The narrow converters take the low end of the eight value characters: from 0x123456AB the
    // byte is AB and the word 56AB, given as ab 56. The four format characters do not appear in
    // the result.
    const struct
    {
        Table::ReadConverter convert;
        const char *data;
        const char *bytes; // hex
    } cases[] = {
        {J4ASettingParamToUInt8, "0000123456AB", "ab"},
        {J4ASettingParamToInt8, "0000FFFFFFFE", "fe"},
        {J4ASettingParamToUInt16, "0000123456AB", "ab56"},
        {J4ASettingParamToInt16, "0000FFFFFFFB", "fbff"},
        {J4ASettingParamToUInt32, "0000123456AB", "ab563412"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.convert(c.data).toHex(), QByteArray(c.bytes)) << c.data;

    // The converter gets nothing but the reply's data, so the decimal point comes from the format
    // there: code 3 turns 0x64 = 100 into 1.0. Comparing exact bytes works because 1.0, -10.0,
    // 12.5 and -1.25 are all exact in binary.
    EXPECT_EQ(J4ASettingParamToDouble("000300000064"), lowByteFirst<double>(1.0));
    EXPECT_EQ(J4ASettingParamToDouble("0002FFFFFF9C"), lowByteFirst<double>(-10.0));
    EXPECT_EQ(J4ASettingParamToFloat("00020000007D"), lowByteFirst<float>(12.5f));
    EXPECT_EQ(J4ASettingParamToFloat("0003FFFFFF83"), lowByteFirst<float>(-1.25f));
}

TEST(MrJ4SettingParams, WriteConvertersPrintTwelveCharacters)
{
    const struct
    {
        const char *name;
        Table::WriteConverter convert;
        // Low byte first, and not always as long as the format. A byte takes the first of two, and
        // a word of one byte is filled up with zeros. A signed value uses the first two of four
        // bytes, but one byte alone is not sign-extended, so 0xC8 stays 200; three bytes are
        // refused.
        QByteArray value;
        // Ends up as the last format digit and also scales the value: 12.5 with code 2 is sent as
        // 125 = 0x7D. The scaled number is cut, not rounded: -1.257 with code 3 is -125.7 and goes
        // out as -125 = 0xFFFFFF83.
        int code;
        // Sets the third format character to 1, next to the point code: "0010" for an integer,
        // "0012" for a decimal with code 2.
        bool mode;
        // Decimals are refused when they are neither four nor eight bytes long, not finite, or too
        // large once scaled: 3e8 with code 2 becomes 3e9, above the signed 32-bit limit of
        // 2147483647.
        const char *text; // empty: refused
    } cases[] = {
        {"byte 10", J4ASettingParamFromUInt8, QByteArray("\x0a\x01", 2), 0, false, "00000000000A"},
        {"byte, mode 1", J4ASettingParamFromUInt8, QByteArray("\xff", 1), 0, true, "0010000000FF"},
        {"word", J4ASettingParamFromUInt16, QByteArray("\x34\x12", 2), 0, false, "000000001234"},
        {"word of one byte", J4ASettingParamFromUInt16, QByteArray("\x34", 1), 0, true, "001000000034"},
        {"double word", J4ASettingParamFromUInt32, QByteArray("\x78\x56\x34\x12", 4), 0, false, "000012345678"},
        {"double word of three", J4ASettingParamFromUInt32, QByteArray("\x78\x56\x34", 3), 0, false, "000000345678"},
        {"-5", J4ASettingParamFromInt16, QByteArray("\xfb\xff", 2), 0, false, "0000FFFFFFFB"},
        {"-5 of four bytes", J4ASettingParamFromInt16, QByteArray("\xfb\xff\x00\x00", 4), 0, false, "0000FFFFFFFB"},
        {"byte 200", J4ASettingParamFromInt16, QByteArray("\xc8", 1), 0, false, "0000000000C8"},
        {"three bytes signed", J4ASettingParamFromInt16, QByteArray("\x01\x02\x03", 3), 0, false, ""},
        {"12.5 code 2", J4ASettingParamFromFloat, lowByteFirst<float>(12.5f), 2, false, "00020000007D"},
        {"12.5 double, mode 1", J4ASettingParamFromFloat, lowByteFirst<double>(12.5), 2, true, "00120000007D"},
        {"-1.257 code 3", J4ASettingParamFromFloat, lowByteFirst<double>(-1.257), 3, false, "0003FFFFFF83"},
        {"1.0 code 3", J4ASettingParamFromFloat, lowByteFirst<double>(1.0), 3, false, "000300000064"},
        {"decimal of two bytes", J4ASettingParamFromFloat, QByteArray("\x01\x02", 2), 2, false, ""},
        {"NaN", J4ASettingParamFromFloat, lowByteFirst<double>(std::nan("")), 2, false, ""},
        {"infinite", J4ASettingParamFromFloat, lowByteFirst<float>(std::numeric_limits<float>::infinity()), 2, false, ""},
        {"beyond 32 bits", J4ASettingParamFromFloat, lowByteFirst<double>(3e8), 2, false, ""},
        {"no bytes", J4ASettingParamFromUInt16, QByteArray(), 0, false, ""},
    };
    for (const auto &c : cases) {
        // Twelve characters and the terminating zero, which the comparison below relies on to find
        // the end.
        char text[13] = {};
        const bool converted = c.convert(c.value, static_cast<unsigned char>(c.code), c.mode, text, int(sizeof text));
        EXPECT_EQ(converted, *c.text != '\0') << c.name;
        // After a refusal only the return value is tested; what the buffer then holds is left
        // open.
        if (converted) {
            EXPECT_EQ(QByteArray(text), QByteArray(c.text)) << c.name;
        }
    }
}

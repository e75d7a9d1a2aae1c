/*
 * Checks the conversion between number texts and tag values: parsing with a width check,
 * formatting at the tag width, and placing a decimal point into a row of digits. Parsing reports
 * through two flags, one for a number that does not fit and one for text that is no number, and
 * the tests keep the two apart. Tables of cases drive parameterized tests, and a round trip ties
 * parsing and formatting together.
 */
#include "tagnumbertext.h"
#include "tagvaluecodec.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TagDataType;

namespace {

// Where ok is false the expected value is 0, the result parse gives for a refused number.
struct ParseCase
{
    int type;
    const char *text;
    int base;
    bool ok;
    qlonglong value;
};

class ParseNumberText : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseNumberText, ChecksTheNumberAgainstTheTagWidth)
{
    const ParseCase c = GetParam();
    // Both flags start with the wrong answer, so the test fails if parse leaves either unwritten.
    bool ok = !c.ok; // must be overwritten
    bool notNumber = true;
    const qlonglong value = TagNumberText::parse(c.type, QString::fromLatin1(c.text), ok, c.base, notNumber);
    EXPECT_FALSE(notNumber);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(value, c.value);
}

// In bases 2, 8 and 16 the digits are the raw bits at the tag's width: hex 80 is 128, which an
// Int8 reads as -128. In base 10 the text is the value itself, so 200 is refused for an Int8. A
// minus sign is accepted in base 10 only, and there only for types that can be negative. Hex 10000
// needs 17 bits and so fails for both 16-bit types. Float with hex A shows two steps: it is a
// number in base 16, but then fails as a decimal integer.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, ParseNumberText,
    ::testing::Values(
        ParseCase{Int8, "80", 16, true, -128}, ParseCase{Int8, "FF", 16, true, -1},
        ParseCase{Int8, "377", 8, true, -1}, ParseCase{Int8, "11111111", 2, true, -1},
        ParseCase{Int8, "100000000", 2, false, 0}, ParseCase{Int8, "-1", 10, true, -1},
        ParseCase{Int8, "-1", 16, false, 0}, ParseCase{Int8, "200", 10, false, 0},
        ParseCase{Int8, "-128", 10, true, -128}, ParseCase{Int8, "-129", 10, false, 0},
        ParseCase{UInt8, "255", 10, true, 255}, ParseCase{UInt8, "256", 10, false, 0},
        ParseCase{UInt8, "-1", 10, false, 0}, ParseCase{UInt8, "ff", 16, true, 255},
        ParseCase{Int16, "8000", 16, true, -32768}, ParseCase{Int16, "32767", 10, true, 32767},
        ParseCase{Int16, "-32769", 10, false, 0}, ParseCase{Int16, "10000", 16, false, 0},
        ParseCase{UInt16, "FFFF", 16, true, 65535}, ParseCase{UInt16, "177777", 8, true, 65535},
        ParseCase{UInt16, "10000", 16, false, 0},
        ParseCase{Int32, "FFFFFFFF", 16, true, -1}, ParseCase{Int32, "-2147483648", 10, true, -2147483648LL},
        ParseCase{Int32, "2147483648", 10, false, 0}, ParseCase{Int32, "100000000", 16, false, 0},
        ParseCase{Int32, "-5", 8, false, 0},
        ParseCase{UInt32, "4294967295", 10, true, 4294967295LL}, ParseCase{UInt32, "4294967296", 10, false, 0},
        ParseCase{UInt32, "ffffffff", 16, true, 4294967295LL},
        ParseCase{Int64, "-9223372036854775808", 10, true, std::numeric_limits<qlonglong>::min()},
        ParseCase{Int64, "7fffffffffffffff", 16, true, std::numeric_limits<qlonglong>::max()},
        // 63 binary digits: longer than a panel text, yet a 64-bit tag takes it as it is.
        ParseCase{Int64, "111111111111111111111111111111111111111111111111111111111111111", 2, true,
                  std::numeric_limits<qlonglong>::max()},
        ParseCase{UInt64, "-5", 10, false, 0}, ParseCase{UInt64, "12", 8, true, 10},
        // Bit, FLOAT, DOUBLE and Ascii must read as decimal integers as well.
        ParseCase{Bit, "1", 2, true, 1}, ParseCase{Bit, "10", 2, true, 10}, ParseCase{Float, "12", 10, true, 12},
        ParseCase{Float, "A", 16, false, 0}, ParseCase{Double, "-7", 10, true, -7},
        ParseCase{Ascii, "-1", 10, false, 0}, ParseCase{Ascii, "65", 10, true, 65}));

TEST(TagNumberText, TextThatIsNoNumberLeavesOkAlone)
{
    // Run with both starting values, since one alone could not tell an untouched flag from one
    // written with the same value. Callers must therefore look at notNumber before they trust ok.
    for (bool before : {true, false}) {
        bool ok = before;
        bool notNumber = false;
        EXPECT_EQ(TagNumberText::parse(Int8, "xyz", ok, 10, notNumber), 0);
        EXPECT_TRUE(notNumber);
        EXPECT_EQ(ok, before);
    }
    bool ok = true;
    bool notNumber = false;
    // The digit 2 does not exist in base 2, so this is no number rather than one out of range.
    EXPECT_EQ(TagNumberText::parse(Int16, "12", ok, 2, notNumber), 0);
    EXPECT_TRUE(notNumber);
    EXPECT_EQ(TagNumberText::parse(Int64, "", ok, 10, notNumber), 0);
    EXPECT_TRUE(notNumber);
}

TEST(TagNumberText, TextLongerThanThePanelBufferIsRefused)
{
    // Int64 and UInt64 are left out because the length limit does not hold for them, as the case
    // with 63 binary digits shows.
    for (int type : {Bit, Int8, UInt8, Int16, UInt16, Int32, UInt32, Float, Ascii, Double}) {
        // Exactly MaxTextLength characters, zeros with a final 1, so the value is 1 and fits each
        // type listed.
        const QString longest = QString(TagNumberText::MaxTextLength - 1, QLatin1Char('0')) + QLatin1Char('1');
        bool ok = false;
        bool notNumber = true;
        EXPECT_EQ(TagNumberText::parse(type, longest, ok, 10, notNumber), 1) << type;
        EXPECT_TRUE(ok) << type;

        // One more leading zero leaves the value at 1, so length is the sole ground for refusing
        // it. The refusal clears ok and does not set notNumber.
        const QString tooLong = QLatin1Char('0') + longest;
        ok = true;
        EXPECT_EQ(TagNumberText::parse(type, tooLong, ok, 10, notNumber), 0) << type;
        EXPECT_FALSE(ok) << type;
        EXPECT_FALSE(notNumber) << type;
    }
    // A long text that is no number at all is still reported as such.
    bool ok = true;
    bool notNumber = false;
    TagNumberText::parse(Int32, QString(80, QLatin1Char('z')), ok, 10, notNumber);
    EXPECT_TRUE(notNumber);
}

struct FormatCase
{
    int type;
    qlonglong value;
    int base;
    const char *text;
};

class FormatNumberText : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatNumberText, WritesTheValueAtTheTagWidth)
{
    const FormatCase c = GetParam();
    EXPECT_EQ(TagNumberText::format(c.type, c.value, c.base), QString::fromLatin1(c.text));
}

// The value is first cut to the tag's width. For an Int8, 200 becomes 200 - 256 = -56 in base 10,
// while the other bases write the raw bits, so -1 in base 8 is 377. UInt32 drops 4294967296 and
// keeps the 5. Double and Ascii are cut to 32 bits here: -3 gives fffffffd in base 16, and -1 as
// Ascii gives the unsigned 4294967295. Bases 1 and 37 lie outside 2 to 36 and give an empty text.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, FormatNumberText,
    ::testing::Values(
        FormatCase{Int8, -1, 16, "ff"}, FormatCase{Int8, -1, 8, "377"}, FormatCase{Int8, -1, 10, "-1"},
        FormatCase{Int8, 200, 10, "-56"}, FormatCase{Int8, -1, 2, "11111111"}, FormatCase{UInt8, -1, 10, "255"},
        FormatCase{Int16, 65535, 10, "-1"}, FormatCase{UInt16, 255, 16, "ff"}, FormatCase{UInt16, -1, 10, "65535"},
        FormatCase{Int32, -1, 16, "ffffffff"}, FormatCase{Int32, 4294967295LL, 10, "-1"},
        FormatCase{UInt32, -1, 10, "4294967295"}, FormatCase{UInt32, 4294967296LL + 5, 10, "5"},
        FormatCase{Bit, 5, 10, "5"}, FormatCase{Float, -3, 10, "-3"}, FormatCase{Double, -3, 16, "fffffffd"},
        FormatCase{Ascii, -1, 10, "4294967295"},
        FormatCase{Int64, -2, 10, "-2"}, FormatCase{Int64, -1, 16, "ffffffffffffffff"},
        FormatCase{UInt64, 5, 8, "5"}, FormatCase{UInt64, -1, 10, "18446744073709551615"},
        FormatCase{Int16, 10, 1, ""}, FormatCase{Int16, 10, 37, ""}));

TEST(TagNumberText, SignedRegistersRoundTripInEveryBase)
{
    struct Limits
    {
        int type;
        qlonglong min;
        qlonglong max;
    };
    const Limits limits[] = {{Int8, -128, 127},         {UInt8, 0, 255},         {Int16, -32768, 32767},
                             {UInt16, 0, 65535},        {Int32, -2147483648LL, 2147483647LL},
                             {UInt32, 0, 4294967295LL}};
    for (const Limits &l : limits) {
        // The limits and their neighbours are where a wrong sign or width shows: -128 as Int8 is
        // written 10000000 in base 2 and must come back as -128, not 128.
        for (qlonglong value : {l.min, l.min + 1, qlonglong(0), qlonglong(1), l.max - 1, l.max}) {
            for (int base : {2, 8, 10, 16}) {
                const QString text = TagNumberText::format(l.type, value, base);
                bool ok = false;
                bool notNumber = true;
                EXPECT_EQ(TagNumberText::parse(l.type, text, ok, base, notNumber), value)
                    << l.type << " " << base << " " << qPrintable(text);
                EXPECT_TRUE(ok) << l.type << " " << base << " " << qPrintable(text);
            }
        }
    }
}

// The value is a QVariant because whole numbers and doubles are both accepted.
struct FixedPointCase
{
    QVariant value;
    int digits;
    int decimals;
    bool leadingZeros;
    const char *text;
};

class FixedPointText : public ::testing::TestWithParam<FixedPointCase>
{
};

TEST_P(FixedPointText, ShiftsTheDecimalPointIntoTheDigits)
{
    const FixedPointCase c = GetParam();
    EXPECT_EQ(TagNumberText::withShiftedDecimalPoint(c.value, c.digits, c.decimals, c.leadingZeros),
              QString::fromLatin1(c.text));
}

// digits counts from the right, so 987654 with 4 digits and 1 decimal keeps 7654 and gives 765.4.
// Short numbers are filled up to one zero before the point, as in 0.05, or to the full count with
// leadingZeros. The sign is not counted: -42 with 5 digits gives -0004.2. With as many decimals as
// digits no point is set, hence 007, and 12.5 keeps the point it already has.
INSTANTIATE_TEST_SUITE_P(
    Examples, FixedPointText,
    ::testing::Values(FixedPointCase{4321, 6, 2, false, "43.21"}, FixedPointCase{5, 4, 2, false, "0.05"},
                      FixedPointCase{-5, 4, 2, false, "-0.05"}, FixedPointCase{987654, 4, 1, false, "765.4"},
                      FixedPointCase{42, 5, 0, true, "00042"}, FixedPointCase{42, 5, 2, true, "000.42"},
                      FixedPointCase{-42, 5, 1, true, "-0004.2"}, FixedPointCase{123, 5, 0, false, "123"},
                      FixedPointCase{7, 3, 3, false, "007"}, FixedPointCase{12.5, 6, 1, false, "12.5"},
                      FixedPointCase{0, 4, 2, false, "0.00"}, FixedPointCase{123456, 3, 0, false, "456"}));

} // namespace

#include "numericentrycheck.h"
#include "numerickeypad.h"

#include <gtest/gtest.h>

#include <limits>

using namespace NumericKeypad;

namespace {

struct EntryCase
{
    const char *name;
    int base;
    int numType;
    int decimals;
    qint64 min;
    qint64 max;
    const char *entry;
    NumericEntryCheck::Outcome outcome;
    const char *entryAfter;
};

void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << c.name;
}

class SignedRangeEntries : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(SignedRangeEntries, AcceptOrRefuse)
{
    const EntryCase &c = GetParam();
    NumericEntryCheck check;
    check.setBaseSystem(c.base);
    check.setNumType(c.numType);
    check.setDecimals(c.decimals);
    check.setSignedRange(c.min, c.max);
    // The reals of the table all check against 0 to 10.
    check.setFloatRange(0, 10);
    check.setDoubleRange(0, 10);

    const NumericEntryCheck::Result result = check.check(QString::fromLatin1(c.entry));
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.entryText, QString::fromLatin1(c.entryAfter));
}

constexpr auto Accepted = NumericEntryCheck::Accepted;
constexpr auto OutOfRange = NumericEntryCheck::OutOfRange;
constexpr auto FormatIncorrect = NumericEntryCheck::FormatIncorrect;
constexpr auto Ignored = NumericEntryCheck::Ignored;

INSTANTIATE_TEST_SUITE_P(
    Vectors, SignedRangeEntries,
    ::testing::Values(
        // Decimal integers typed with places leave scaled; extra places are cut.
        EntryCase{"places_12_3", Decimal, SignedInt, 2, 0, 10000, "12.3", Accepted, "1230"},
        EntryCase{"places_whole", Decimal, SignedInt, 2, 0, 10000, "7", Accepted, "700"},
        EntryCase{"places_cut_not_rounded", Decimal, SignedInt, 2, 0, 10000, "1.239", Accepted, "123"},
        EntryCase{"places_maximum_inside", Decimal, SignedInt, 2, 0, 10000, "100", Accepted, "10000"},
        EntryCase{"places_third_cut", Decimal, SignedInt, 2, 0, 10000, "100.001", Accepted, "10000"},
        EntryCase{"places_above", Decimal, SignedInt, 2, 0, 10000, "100.01", OutOfRange, "100.01"},
        EntryCase{"places_negative_below", Decimal, SignedInt, 2, 0, 10000, "-0.5", OutOfRange, "-0.5"},
        EntryCase{"negative_inside", Decimal, SignedInt, 0, -100, 100, "-42", Accepted, "-42"},
        EntryCase{"unsigned_uses_same_range", Decimal, UnsignedInt, 1, 0, 50, "4.5", Accepted, "45"},
        EntryCase{"sign_inside_digits", Decimal, SignedInt, 0, -100, 100, "1-2", FormatIncorrect, "1-2"},
        EntryCase{"point_alone", Decimal, SignedInt, 0, -100, 100, ".", FormatIncorrect, "."},
        EntryCase{"empty_ignored", Decimal, SignedInt, 0, -100, 100, "", Ignored, ""},
        // Reals are checked against their own range and leave as typed.
        EntryCase{"float_exponent_above", Decimal, Float, 0, 0, 0, "1.5e1", OutOfRange, "1.5e1"},
        EntryCase{"float_inside", Decimal, Float, 0, 0, 0, "2.5", Accepted, "2.5"},
        EntryCase{"float_open_exponent", Decimal, Float, 0, 0, 0, "1.5e", FormatIncorrect, "1.5e"},
        EntryCase{"float_empty_ignored", Decimal, Float, 0, 0, 0, "", Ignored, ""},
        EntryCase{"double_negative_exponent", Decimal, Double, 0, 0, 0, "5e-1", Accepted, "5e-1"},
        EntryCase{"double_below", Decimal, Double, 0, 0, 0, "-1", OutOfRange, "-1"},
        // Digit strings and unknown number types pass untested.
        EntryCase{"digits_empty", Decimal, DigitString, 0, 0, 0, "", Accepted, ""},
        EntryCase{"digits_any", Decimal, DigitString, 0, 0, 0, "0042", Accepted, "0042"},
        EntryCase{"unknown_type", Decimal, 9, 0, 0, 0, "abc", Accepted, "abc"},
        // Other bases leave as decimal text.
        EntryCase{"hex_ff", Hexadecimal, UnsignedInt, 0, 0, 255, "FF", Accepted, "255"},
        EntryCase{"hex_above", Hexadecimal, UnsignedInt, 0, 0, 255, "100", OutOfRange, "100"},
        EntryCase{"hex_seventeen_f", Hexadecimal, UnsignedInt, 0, 0, 255, "FFFFFFFFFFFFFFFFF", FormatIncorrect, "0"},
        EntryCase{"hex_unparsed_zero_outside", Hexadecimal, UnsignedInt, 0, 1, 255, "FFFFFFFFFFFFFFFFF",
                  FormatIncorrect, "FFFFFFFFFFFFFFFFF"},
        EntryCase{"bcd_2468", Bcd, UnsignedInt, 0, 0, 99999, "2468", Accepted, "9320"},
        EntryCase{"octal_17", Octal, SignedInt, 0, 0, 100, "17", Accepted, "15"},
        EntryCase{"octal_typed_8", Octal, SignedInt, 0, 0, 100, "8", FormatIncorrect, "0"},
        EntryCase{"hex_empty_ignored", Hexadecimal, SignedInt, 0, 0, 100, "", Ignored, ""},
        EntryCase{"unknown_base_unchecked", 7, SignedInt, 0, 0, 0, "123", Accepted, "123"}),
    [](const ::testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });

TEST(NumericEntryCheck, RadixRealsCheckTheRealRange)
{
    NumericEntryCheck check;
    check.setBaseSystem(Hexadecimal);
    check.setNumType(Float);
    check.setFloatRange(0, 100);
    EXPECT_EQ(check.check("1A").outcome, Accepted);
    EXPECT_EQ(check.check("1A").entryText, "26");
    EXPECT_EQ(check.check("FF").outcome, OutOfRange);
    EXPECT_EQ(check.check("FF").entryText, "FF");
    // Reals typed in a radix are 32-bit unsigned integers.
    EXPECT_EQ(check.check("100000000").outcome, FormatIncorrect);
    EXPECT_EQ(check.check("100000000").entryText, "100000000");

    check.setBaseSystem(Octal);
    check.setNumType(Double);
    check.setDoubleRange(-1, 8);
    EXPECT_EQ(check.check("10").entryText, "8");
    EXPECT_EQ(check.check("11").outcome, OutOfRange);
}

TEST(NumericEntryCheck, UnsignedRangeTakesTheWholeUnsigned64BitSpan)
{
    const quint64 top = std::numeric_limits<quint64>::max();
    NumericEntryCheck check;
    check.setNumType(UnsignedInt);
    check.setUnsignedRange(0, top);

    EXPECT_EQ(check.check("18446744073709551615").outcome, Accepted);
    EXPECT_EQ(check.check("18446744073709551615").entryText, "18446744073709551615");
    EXPECT_EQ(check.check("5").outcome, Accepted);
    EXPECT_EQ(check.check("-1").outcome, OutOfRange);
    EXPECT_EQ(check.check("18446744073709551616").outcome, FormatIncorrect);

    check.setBaseSystem(Hexadecimal);
    EXPECT_EQ(check.check("FFFFFFFFFFFFFFFF").entryText, "18446744073709551615");

    // The same bound taken as signed is -1 and refuses everything.
    check.setBaseSystem(Decimal);
    check.setSignedRange(0, qint64(top));
    EXPECT_EQ(check.check("5").outcome, OutOfRange);
}

TEST(NumericEntryCheck, UnsignedRangeWithDecimalPlaces)
{
    NumericEntryCheck check;
    check.setNumType(UnsignedInt);
    check.setDecimals(2);
    check.setUnsignedRange(100, 20000);
    EXPECT_EQ(check.check("1").entryText, "100");
    EXPECT_EQ(check.check("0.99").outcome, OutOfRange);
    EXPECT_EQ(check.check("200.001").entryText, "20000");
}

TEST(NumericEntryCheck, RangeMembersStartAtZero)
{
    NumericEntryCheck check;
    EXPECT_EQ(check.check("0").outcome, Accepted);
    EXPECT_EQ(check.check("1").outcome, OutOfRange);
}

TEST(NumericEntryCheck, Messages)
{
    EXPECT_EQ(NumericEntryCheck::message(OutOfRange), "out of range");
    EXPECT_EQ(NumericEntryCheck::message(FormatIncorrect), "format is incorrect");
    EXPECT_TRUE(NumericEntryCheck::message(Accepted).isEmpty());
}

} // namespace

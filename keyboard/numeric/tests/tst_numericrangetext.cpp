#include "numericentrycheck.h"
#include "numerickeypad.h"
#include "numericrangetext.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <limits>

using namespace NumericKeypad;

namespace {

TEST(NumericRangeText, DecimalPlaces)
{
    struct Case
    {
        qint64 value;
        int decimals;
        bool padReal;
        const char *text;
    } cases[] = {
        {-5, 2, false, "-0.05"}, {24680, 2, false, "246.80"}, {5, 0, false, "5"},       {0, 2, false, "0.00"},
        {-123, 1, false, "-12.3"}, {3, 2, true, "3.00"},      {-7, 1, true, "-7.0"},    {100, 3, false, "0.100"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumericRangeText::withDecimals(c.value, c.decimals, c.padReal), c.text)
            << c.value << " with " << c.decimals;
    EXPECT_EQ(NumericRangeText::withDecimals(std::numeric_limits<quint64>::max(), 2, false),
              "184467440737095516.15");
}

TEST(NumericRangeText, RealsTurnToExponentWhereTooWide)
{
    const QFontMetrics metrics{QFont()};
    EXPECT_EQ(NumericRangeText::real(12.5, 2, metrics, 1000), "12.50");
    EXPECT_EQ(NumericRangeText::real(-3.25, 2, metrics, 1000), "-3.25");
    EXPECT_EQ(NumericRangeText::real(12.5, 2, metrics, 5), "1.25e+01");
    EXPECT_EQ(NumericRangeText::real(3.4e38, 1, metrics, 100), "3.4e+38");
}

struct RangeCase
{
    const char *name;
    int base;
    int numType;
    QVariant min;
    QVariant max;
    const char *minText; // null: label left as it is
    const char *maxText;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RangeLabels : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(RangeLabels, Texts)
{
    const RangeCase &c = GetParam();
    NumericEntryCheck stored;
    stored.setFloatRange(-1.5f, 2.5f);
    stored.setDoubleRange(-0.25, 1e6);
    const NumericRangeText::Labels labels = NumericRangeText::forRange(c.base, c.numType, c.min, c.max, stored);
    ASSERT_EQ(labels.min.has_value(), c.minText != nullptr);
    ASSERT_EQ(labels.max.has_value(), c.maxText != nullptr);
    if (c.minText) {
        EXPECT_EQ(*labels.min, QString::fromLatin1(c.minText));
    }
    if (c.maxText) {
        EXPECT_EQ(*labels.max, QString::fromLatin1(c.maxText));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangeLabels,
    ::testing::Values(
        RangeCase{"hex_defaults", Hexadecimal, UnsignedInt, {}, {}, " Min: 0", " Max: ffffffff"},
        RangeCase{"hex_given", Hexadecimal, SignedInt, 16, 255, " Min: 10", " Max: ff"},
        RangeCase{"hex_negative_int_minimum", Hexadecimal, SignedInt, -1, 255, " Min: 0", " Max: ff"},
        RangeCase{"octal_given", Octal, SignedInt, 0, 8, " Min: 0", " Max: 10"},
        RangeCase{"bcd_defaults", Bcd, UnsignedInt, {}, {}, " Min: 0", " Max: ffffffff"},
        RangeCase{"signed_defaults", Decimal, SignedInt, {}, {}, " Min: -2147483648", " Max: 2147483647"},
        RangeCase{"signed_given", Decimal, SignedInt, -5, 24680, " Min: -5", " Max: 24680"},
        RangeCase{"unsigned_defaults", Decimal, UnsignedInt, {}, {}, " Min: 0", " Max: 4294967295"},
        RangeCase{"unsigned_64", Decimal, UnsignedInt, QVariant(0ULL), QVariant(18446744073709551615ULL), " Min: 0",
                  " Max: 18446744073709551615"},
        RangeCase{"float_defaults", Decimal, Float, {}, 3, " Min: 1.17549e-38", " Max: 3.40282e+38"},
        RangeCase{"float_stored", Decimal, Float, 0, 3, " Min: -1.5", " Max: 2.5"},
        RangeCase{"double_defaults", Decimal, Double, {}, {}, " Min: 2.22507e-308", " Max: 1.79769e+308"},
        RangeCase{"double_stored", Decimal, Double, 0, 3, " Min: -0.25", " Max: 1e+06"},
        RangeCase{"digit_string", Decimal, DigitString, {}, 10, nullptr, "Max:10"},
        RangeCase{"unknown_type", Decimal, 7, 0, 10, nullptr, nullptr},
        RangeCase{"unknown_base", 5, SignedInt, 0, 10, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

TEST(NumericRangeText, IntegerRangesShownAreKept)
{
    NumericEntryCheck stored;
    const auto signedDecimal = NumericRangeText::forRange(Decimal, SignedInt, {}, 99, stored);
    ASSERT_TRUE(signedDecimal.keptSigned.has_value());
    EXPECT_FALSE(signedDecimal.keptUnsigned.has_value());
    EXPECT_EQ(signedDecimal.keptSigned->min, -2147483648LL);
    EXPECT_EQ(signedDecimal.keptSigned->max, 99);

    const auto hexadecimal = NumericRangeText::forRange(Hexadecimal, SignedInt, -1, 255, stored);
    ASSERT_TRUE(hexadecimal.keptUnsigned.has_value());
    EXPECT_EQ(hexadecimal.keptUnsigned->min, 0u);
    EXPECT_EQ(hexadecimal.keptUnsigned->max, 255u);
    const auto unsignedDecimal = NumericRangeText::forRange(Decimal, UnsignedInt, {}, {}, stored);
    ASSERT_TRUE(unsignedDecimal.keptUnsigned.has_value());
    EXPECT_EQ(unsignedDecimal.keptUnsigned->max, 4294967295u);

    for (const int realType : {int(Float), int(Double), int(DigitString)}) {
        const auto labels = NumericRangeText::forRange(Decimal, realType, 0, 9, stored);
        EXPECT_FALSE(labels.keptSigned || labels.keptUnsigned) << realType;
    }
}

} // namespace

// The numeric display's number rules: kinds, scale and offset, the text in
// every base, the limit test and the fixed digit layout.
#include "numberdisplayformat.h"
#include "tagvaluecodec.h"

#include <gtest/gtest.h>

#include <limits>

using namespace NumberDisplayFormat;
using namespace TagDataType;

// Both functions map a data type to one of four kinds. They differ only for the last type, 11,
// which is kind 0 for writing and 1 for reading.
TEST(NumberDisplayFormat, KindsOfEveryDataType)
{
    // Indexed by data type. If Count grows, entries left out here become 0 without a compiler
    // error, so both tables must be extended.
    const int write[Count] = {0, 0, 1, 0, 1, 0, 1, 2, 1, 3, 0, 0};
    const int read[Count] = {0, 0, 1, 0, 1, 0, 1, 2, 1, 3, 0, 1};
    for (int type = 0; type < Count; ++type) {
        EXPECT_EQ(writeKind(type), write[type]) << "data type " << type;
        EXPECT_EQ(readKind(type), read[type]) << "data type " << type;
    }
}

// A device value passes through shownValue() with scale and offset, then through valueText() with
// base and decimals.
struct ValueCase
{
    int dataType;
    QVariant device;
    double scale;
    int offset;
    const char *base;
    int floatPos;
    const char *expected;
};

// The shown number is device value times scale plus offset: 100 * 0.5 + 3 gives "53".
TEST(NumberDisplayFormat, ShownValueTextInEveryBase)
{
    const qulonglong u64max = std::numeric_limits<qulonglong>::max();
    const qlonglong i64max = std::numeric_limits<qlonglong>::max();
    // Negative integers in hex, octal or binary use the width of the tag: -2 as Int8 is 254, so
    // octal "376". Floats ignore the decimals in hex and octal, where 255.0 with two decimals is
    // "ff", but "Bin" leaves them decimal, as in "3.25".
    const ValueCase cases[] = {
        {UInt16, 100, 0.5, 3, "Dec", 0, "53"},
        {Int64, i64max - 1, 1.0, 1, "Dec", 0, "9223372036854775807"},  // exact, no detour through double
        {UInt32, 4294967295u, 1.0, 0, "Dec", 0, "4294967295"},
        {Int32, -1, 1.0, 0, "Dec", 0, "-1"},
        {UInt64, u64max, 1.0, 0, "Dec", 0, "18446744073709551615"},
        {Int64, -1, 1.0, 0, "Dec", 0, "-1"},
        {UInt16, 65535, 1.0, 10, "Dec", 0, "65545"},  // the offset may leave the tag's width
        {Int16, -3, 0.5, 0, "Dec", 0, "-1"},          // cut toward zero
        {Int16, 100, 2.7, 0, "Dec", 0, "270"},
        {UInt16, 1234, 0.0, 7, "Dec", 0, "7"},        // a scale of 0 shows the offset
        {UInt16, 255, 1.0, 0, "Hex", 0, "ff"},
        {UInt16, 0x4321, 1.0, 0, "Bcd", 0, "4321"},
        {UInt16, 8, 1.0, 0, "Oct", 0, "10"},
        {UInt16, 5, 1.0, 0, "Bin", 0, "101"},
        {Int16, -1, 1.0, 0, "Hex", 0, "ffff"},        // the tag's bit pattern
        {Int16, -1, 1.0, 0, "Bin", 0, "1111111111111111"},
        {Int8, -2, 1.0, 0, "Oct", 0, "376"},
        {UInt64, u64max, 1.0, 0, "Hex", 0, "ffffffffffffffff"},
        {UInt16, 42, 1.0, 0, "Decimal?", 0, "42"},     // any other base is decimal
        {Float, 2.5f, 1.0, 0, "Dec", 3, "2.500"},
        {Float, 1.5f, 2.0, 1, "Dec", 1, "4.0"},
        {Float, 255.0f, 1.0, 0, "Hex", 2, "ff"},
        {Float, 8.0f, 1.0, 0, "Oct", 0, "10"},
        {Float, 3.25f, 1.0, 0, "Bin", 2, "3.25"},
        {Double, 1.25, 2.0, 1, "Dec", 2, "3.50"},
        {Double, std::numeric_limits<double>::infinity(), 1.0, 0, "Dec", 2, "inf"},
    };
    for (const ValueCase &c : cases) {
        // Both calls need the same data type: the first picks the arithmetic by it, the second the
        // bit width and the way of printing.
        const QVariant shown = shownValue(c.device, c.dataType, c.scale, c.offset);
        EXPECT_EQ(valueText(shown, c.dataType, QString::fromLatin1(c.base), c.floatPos), QLatin1String(c.expected))
            << "type " << c.dataType << " value " << qPrintable(c.device.toString()) << " base " << c.base;
    }
}

// A float tag must come back as a float and not as a double, or later texts would show digits that
// the tag never held.
TEST(NumberDisplayFormat, FloatKindsKeepTheirPrecision)
{
    EXPECT_EQ(shownValue(0.1f, Float, 3.0, 0).userType(), int(QMetaType::Float));
    EXPECT_EQ(shownValue(0.1, Double, 3.0, 0).userType(), int(QMetaType::Double));
    // The product is formed in double and narrowed once at the end; the expected value is computed
    // the same way, so the comparison can be exact.
    EXPECT_EQ(shownValue(0.1f, Float, 3.0, 0).toFloat(), float(0.1f * 3.0));
}

// 2^62 * 8 is 2^65, above the largest Int64, and 5 * -1 is below the smallest UInt64. C++ leaves
// the conversion of such a double to an integer undefined, so the result has to be clamped to the
// end of the range.
TEST(NumberDisplayFormat, ScalesBeyondTheRangeShowTheNearestEnd)
{
    EXPECT_EQ(shownValue(qlonglong(1) << 62, Int64, 8.0, 0).toLongLong(), std::numeric_limits<qlonglong>::max());
    EXPECT_EQ(shownValue(qulonglong(5), UInt64, -1.0, 0).toULongLong(), 0u);
}

// The limits themselves are still in range: 127 and -1.5 pass, 128 and -1.75 don't.
TEST(NumberDisplayFormat, LimitTest)
{
    const Limits limits;  // 0 .. 127, floats within +-3.4e37
    EXPECT_FALSE(isOutOfRange(qlonglong(127), Int16, limits));
    EXPECT_TRUE(isOutOfRange(qlonglong(128), Int16, limits));
    EXPECT_TRUE(isOutOfRange(qlonglong(-1), Int16, limits));
    Limits narrow;
    // Float limits are kept as text and are separate from the integer ones.
    narrow.minFltValue = QStringLiteral("-1.5");
    narrow.maxFltValue = QStringLiteral("3.4");
    // 3.4f is slightly more than the double 3.4, so a comparison in double would reject a value
    // equal to its own limit.
    EXPECT_FALSE(isOutOfRange(3.4f, Float, narrow)) << "compared in single precision";
    EXPECT_TRUE(isOutOfRange(3.5f, Float, narrow));
    EXPECT_TRUE(isOutOfRange(-1.75, Double, narrow));
    EXPECT_FALSE(isOutOfRange(-1.5, Double, narrow));
}

// `text` is a number already printed by valueText() or typed as such; layOut() only arranges its
// characters.
struct LayoutCase
{
    const char *text;
    int kind;
    int totalDigits;
    int floatPos;
    const char *base;
    bool zeroFill;
    // When false, an integer gets no point, so "4321" stays as it is, but a float is still rounded
    // to its decimals.
    bool constant;
    const char *expected;
};

// Integers and floats treat the fraction digits differently: an integer has a point put into its
// digits, so "5" with two becomes "0.05", while a float is rounded or padded, so "2.5" with three
// becomes "2.500".
TEST(NumberDisplayFormat, DigitLayoutAndPointPlacement)
{
    // Sign and point don't count as digits: six digits with two decimals fill "5" to "0000.05". A
    // number with too many digits becomes marks in the same shape, "-12345" in four digits giving
    // "-####". Texts such as "inf", "N/A" or "1.5e+20" pass unchanged.
    const LayoutCase cases[] = {
        {"4321", SignedInteger, 10, 2, "Dec", false, true, "43.21"},
        {"5", SignedInteger, 10, 2, "Dec", false, true, "0.05"},
        {"3.14", SinglePrecision, 10, 2, "Dec", false, true, "3.14"},
        {"3.14159", DoublePrecision, 10, 2, "Dec", false, true, "3.14"},
        {"0.5", SinglePrecision, 10, 1, "Dec", false, true, "0.5"},
        {"-7", SignedInteger, 10, 1, "Dec", false, true, "-0.7"},
        {"42", SignedInteger, 10, 0, "Dec", true, true, "0000000042"},
        {"5", SignedInteger, 6, 2, "Dec", true, true, "0000.05"},
        {"987654", SignedInteger, 4, 0, "Dec", false, true, "####"},
        {"2.5", SinglePrecision, 10, 3, "Dec", false, true, "2.500"},
        {"12", SinglePrecision, 10, 2, "Dec", false, true, "12.00"},
        {"-12.5", SinglePrecision, 10, 1, "Dec", false, true, "-12.5"},
        {"inf", DoublePrecision, 10, 2, "Dec", false, true, "inf"},
        {"-nan", DoublePrecision, 10, 2, "Dec", false, true, "-nan"},
        {"1.5e+20", DoublePrecision, 10, 2, "Dec", false, true, "1.5e+20"},
        {"N/A", SinglePrecision, 10, 2, "Dec", false, true, "N/A"},
        {"4321", SignedInteger, 10, 2, "Dec", false, false, "4321"},
        {"3.14159", DoublePrecision, 10, 2, "Dec", false, false, "3.14"},
        {"123456789123456789", SignedInteger, 10, 2, "Dec", false, true, "########.##"},
        {"-12345", SignedInteger, 4, 0, "Dec", false, true, "-####"},
        {"ff", UnsignedInteger, 10, 2, "Hex", false, true, "ff"},  // fraction digits count in "Dec" only
        {"101", UnsignedInteger, 8, 0, "Bin", true, true, "00000101"},
        {"77", UnsignedInteger, 2, 3, "Dec", false, true, "77"},   // more fraction digits than digits
        {"", SignedInteger, 10, 2, "Dec", false, true, "0"},       // the default value text
    };
    for (const LayoutCase &c : cases) {
        Layout layout;
        layout.totalDigits = c.totalDigits;
        layout.floatPos = c.floatPos;
        layout.baseSystem = QString::fromLatin1(c.base);
        layout.zeroFill = c.zeroFill;
        layout.constantRange = c.constant;
        // Stands in for an empty text and is taken as it is: the last row asks for two decimals
        // and still expects "0".
        layout.emptyText = QStringLiteral("0");
        EXPECT_EQ(layOut(QString::fromLatin1(c.text), c.kind, layout), QLatin1String(c.expected))
            << "\"" << c.text << "\" digits " << c.totalDigits << " fraction " << c.floatPos << " base " << c.base;
    }
}

// The position counts the characters to keep without the point, but a minus sign takes one: "1.25"
// at 3 is unchanged, while "-1.25" at 3 becomes "-1.3".
TEST(NumberDisplayFormat, RoundingAtAPosition)
{
    // A carry may lengthen the number, as "9.95" at 2 gives "10.0", and a point left at the end
    // stays, as in "200.". Halves round away from zero, and a position past the end changes
    // nothing.
    const struct {
        const char *text;
        int idx;
        const char *expected;
    } cases[] = {
        {"0.996", 3, "1.00"}, {"1.25", 3, "1.25"},    {"1.25", 2, "1.3"},    {"1.24", 2, "1.2"},
        {"-1.25", 3, "-1.3"}, {"9.95", 2, "10.0"},    {"12.3456", 4, "12.35"}, {"0.10", 2, "0.1"},
        {"199.5", 3, "200."}, {"123", 5, "123"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rounding(QString::fromLatin1(c.text), c.idx), QLatin1String(c.expected)) << c.text << " at " << c.idx;
}

// The text must be short and still exact: 0.1f widened to double would print as 0.10000000149, so
// float and double each need their own overload.
TEST(NumberDisplayFormat, ShortestTextOfAFloat)
{
    // Zero keeps one decimal, so the text still reads as a float.
    EXPECT_EQ(getUserInputFloat(0.0f), QStringLiteral("0.0"));
    EXPECT_EQ(getUserInputFloat(0.1f), QStringLiteral("0.1"));
    EXPECT_EQ(getUserInputFloat(2.5f), QStringLiteral("2.5"));
    EXPECT_EQ(getUserInputFloat(1234.5678f), QStringLiteral("1234.5678"));
    EXPECT_EQ(getUserInputFloat(-3.14159f), QStringLiteral("-3.14159"));
    // Without the f suffix these calls take the double overload.
    EXPECT_EQ(getUserInputFloat(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(getUserInputFloat(1234.5678), QStringLiteral("1234.5678"));
    EXPECT_EQ(getUserInputFloat(-0.3), QStringLiteral("-0.3"));
    // Each text reads back as the same number.
    for (const float value : {0.7f, 33.3f, 1e-3f, 65535.5f, 123456.7f})
        EXPECT_EQ(getUserInputFloat(value).toFloat(), value) << value;
}

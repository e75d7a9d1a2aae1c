/*
 * Pins down how TagValueCodec turns tag values into little-endian bytes and back, for each data
 * type and for type numbers outside the known ones. Parameterized tables cover decode, decodeWhole
 * and encode, while plain tests cover the strict and fixed variants, ranges, integer helpers and
 * text output. The variants differ on purpose-built edge inputs such as short data, oversized
 * numbers and texts with an inner zero, so a change to one function should be compared with the
 * expectations of its siblings. The cases share no state and can run in any order.
 */
#include "tagvaluecodec.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TagDataType;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

const float FloatInf = std::numeric_limits<float>::infinity();
const double DoubleInf = std::numeric_limits<double>::infinity();

struct DecodeCase
{
    int type;
    const char *bytes;
    // An invalid QVariant means that decode must refuse the bytes. The type held here matters too,
    // because the test compares it.
    QVariant expected;
};

class Decode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(Decode, GivesTheTypedValueOfLittleEndianBytes)
{
    const DecodeCase c = GetParam();
    // The last argument limits text length and matters for Ascii: with 4, the six bytes of ABCDEF
    // decode to ABCD.
    const QVariant value = TagValueCodec::decode(c.type, hex(c.bytes), 4);
    ASSERT_EQ(value.isValid(), c.expected.isValid());
    if (!c.expected.isValid())
        return;
    // QVariant's == can convert between number types, so equal values alone would not reveal a
    // wrong result type.
    EXPECT_EQ(value.userType(), c.expected.userType());
    // NaN is not equal to itself, so expected NaNs need isnan instead of the comparison in the
    // last branch.
    if (c.expected.userType() == QMetaType::Float && std::isnan(c.expected.toFloat()))
        EXPECT_TRUE(std::isnan(value.toFloat()));
    else if (c.expected.userType() == QMetaType::Double && std::isnan(c.expected.toDouble()))
        EXPECT_TRUE(std::isnan(value.toDouble()));
    else
        EXPECT_EQ(value, c.expected);
}

// The same values of the whole-number types up to 32 bits, without a
// QVariant; every other type, and too few bytes, is refused.
TEST_P(Decode, WholeNumbersUpTo32BitsComeAlsoAsPlainNumbers)
{
    const DecodeCase c = GetParam();
    // The range test relies on Bit to UInt32 being consecutive type numbers. Int64 is a whole
    // number as well but lies outside, so decodeWhole must return false for it.
    const bool whole = c.type >= Bit && c.type <= UInt32 && c.expected.isValid();
    qint64 value = 0;
    ASSERT_EQ(TagValueCodec::decodeWhole(c.type, hex(c.bytes), value), whole) << c.type << " " << c.bytes;
    // The output is 64 bits wide, so UInt32 bytes ffffffff must arrive as 4294967295 and not as
    // -1.
    if (whole)
        EXPECT_EQ(value, c.expected.toLongLong()) << c.type << " " << c.bytes;
}

// Surplus bytes are ignored and missing ones refused: Int16 takes 34 12 from 3412ff and gives
// 0x1234, while a lone ff is invalid. Bit is not reduced to 0 or 1 here, so 02 stays 2. Ascii
// accepts fewer bytes than the limit, as 4142 gives AB.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, Decode,
    ::testing::Values(
        DecodeCase{Bit, "02", 2}, DecodeCase{Bit, "", QVariant()},
        DecodeCase{Int8, "80", -128}, DecodeCase{Int8, "7f", 127}, DecodeCase{Int8, "ff", -1},
        DecodeCase{UInt8, "ff", 255}, DecodeCase{UInt8, "", QVariant()},
        DecodeCase{Int16, "feff", -2}, DecodeCase{Int16, "0080", -32768}, DecodeCase{Int16, "ff7f", 32767},
        DecodeCase{Int16, "3412ff", 0x1234}, DecodeCase{Int16, "ff", QVariant()},
        DecodeCase{UInt16, "feff", 65534}, DecodeCase{UInt16, "ffff", 65535},
        DecodeCase{Int32, "00000080", std::numeric_limits<int>::min()},
        DecodeCase{Int32, "ffffff7f", std::numeric_limits<int>::max()}, DecodeCase{Int32, "ffffffff", -1},
        DecodeCase{Int32, "ffffff", QVariant()},
        DecodeCase{UInt32, "ffffffff", QVariant(4294967295u)}, DecodeCase{UInt32, "010000", QVariant()},
        DecodeCase{Float, "0000803f", QVariant(1.0f)}, DecodeCase{Float, "000020c0", QVariant(-2.5f)},
        DecodeCase{Float, "0000807f", QVariant(FloatInf)}, DecodeCase{Float, "000080ff", QVariant(-FloatInf)},
        DecodeCase{Float, "0000c07f", QVariant(std::numeric_limits<float>::quiet_NaN())},
        DecodeCase{Float, "000080", QVariant()},
        DecodeCase{Ascii, "4142", QByteArray("AB")}, DecodeCase{Ascii, "414243", QByteArray("ABC")},
        DecodeCase{Ascii, "414243444546", QByteArray("ABCD")}, DecodeCase{Ascii, "", QByteArray()},
        DecodeCase{Double, "000000000000f03f", QVariant(1.0)},
        DecodeCase{Double, "000000000000f0ff", QVariant(-DoubleInf)},
        DecodeCase{Double, "000000000000f87f", QVariant(std::numeric_limits<double>::quiet_NaN())},
        DecodeCase{Double, "ffffffffffffef7f", QVariant(std::numeric_limits<double>::max())},
        DecodeCase{Double, "0000f03f", QVariant()},
        DecodeCase{Int64, "0000000000000080", QVariant(std::numeric_limits<qlonglong>::min())},
        DecodeCase{Int64, "ffffffffffffffff", QVariant(qlonglong(-1))},
        DecodeCase{Int64, "ffffffffffffff", QVariant()},
        DecodeCase{UInt64, "ffffffffffffffff", QVariant(std::numeric_limits<qulonglong>::max())},
        DecodeCase{12, "01020304", QVariant()}, DecodeCase{-1, "01", QVariant()}));

struct EncodeCase
{
    int type;
    QVariant value;
    const char *bytes;
};

class Encode : public ::testing::TestWithParam<EncodeCase>
{
};

// Values too large for the type are cut, not clamped: 300 is 0x012c, so Int8 keeps 2c. Bit keeps
// just the lowest bit, which makes 3 encode as 01 and 2 as 00.
TEST_P(Encode, CutsTheValueToTheLowBytesOfTheType)
{
    const EncodeCase c = GetParam();
    EXPECT_EQ(TagValueCodec::encode(c.type, c.value, 4).toHex(), hex(c.bytes).toHex());
}

// Ascii is filled with zero bytes up to the length 4 and cut beyond it. An inner zero does not end
// the text: A, 0, C, D stays 41004344, and the explicit length 4 is needed to get that zero into
// the QByteArray. Numeric text is converted first, so "513", or 0x0201, becomes 01 02 as UInt16.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, Encode,
    ::testing::Values(
        EncodeCase{Bit, 3, "01"}, EncodeCase{Bit, 2, "00"}, EncodeCase{Bit, true, "01"},
        EncodeCase{Int8, -128, "80"}, EncodeCase{Int8, 300, "2c"}, EncodeCase{Int8, -1, "ff"},
        EncodeCase{UInt8, 255, "ff"}, EncodeCase{UInt8, 256, "00"}, EncodeCase{UInt8, -1, "ff"},
        EncodeCase{Int16, -2, "feff"}, EncodeCase{Int16, 32767, "ff7f"}, EncodeCase{Int16, 65536, "0000"},
        EncodeCase{UInt16, 65535, "ffff"}, EncodeCase{UInt16, "513", "0102"},
        EncodeCase{Int32, std::numeric_limits<int>::min(), "00000080"}, EncodeCase{Int32, -1, "ffffffff"},
        EncodeCase{UInt32, 4294967295u, "ffffffff"}, EncodeCase{UInt32, 0x12345678, "78563412"},
        EncodeCase{Float, 1.0, "0000803f"}, EncodeCase{Float, -2.5f, "000020c0"},
        EncodeCase{Float, -FloatInf, "000080ff"}, EncodeCase{Float, FloatInf, "0000807f"},
        EncodeCase{Float, std::numeric_limits<float>::quiet_NaN(), "0000c07f"},
        EncodeCase{Ascii, QByteArray("AB"), "41420000"}, EncodeCase{Ascii, QByteArray("ABC"), "41424300"},
        EncodeCase{Ascii, QByteArray("ABCDEF"), "41424344"}, EncodeCase{Ascii, QString("AB"), "41420000"},
        EncodeCase{Ascii, QByteArray("A\0CD", 4), "41004344"},
        EncodeCase{Double, 1.0, "000000000000f03f"}, EncodeCase{Double, DoubleInf, "000000000000f07f"},
        EncodeCase{Double, std::numeric_limits<double>::quiet_NaN(), "000000000000f87f"},
        EncodeCase{Int64, std::numeric_limits<qlonglong>::min(), "0000000000000080"},
        EncodeCase{Int64, -2, "feffffffffffffff"},
        EncodeCase{UInt64, std::numeric_limits<qulonglong>::max(), "ffffffffffffffff"},
        EncodeCase{UInt64, 0x0102030405060708ULL, "0807060504030201"},
        EncodeCase{12, 5, ""}, EncodeCase{-3, 5, ""}));

TEST(TagValueCodec, EveryFixedSizeTypeRoundTripsItsLimits)
{
    struct Limit
    {
        int type;
        QVariant min;
        QVariant max;
    };
    // Ascii is left out because its encoded length follows the last argument, which is 0 in this
    // test, and not size().
    const Limit limits[] = {
        {Bit, 0, 1},
        {Int8, -128, 127},
        {UInt8, 0, 255},
        {Int16, -32768, 32767},
        {UInt16, 0, 65535},
        {Int32, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
        {UInt32, 0u, std::numeric_limits<uint>::max()},
        {Float, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
        {Double, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()},
        {Int64, std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max()},
        {UInt64, qulonglong(0), std::numeric_limits<qulonglong>::max()},
    };
    for (const Limit &limit : limits) {
        for (const QVariant &value : {limit.min, limit.max}) {
            const QByteArray bytes = TagValueCodec::encode(limit.type, value, 0);
            EXPECT_EQ(bytes.size(), size(limit.type)) << limit.type;
            // Compared as text, so the check is on the value and does not depend on which number
            // type the QVariant holds.
            EXPECT_EQ(TagValueCodec::decode(limit.type, bytes, 0).toString(), value.toString()) << limit.type;
            // For these in-range values both encoders must agree; they part ways on texts with an
            // inner zero.
            EXPECT_EQ(TagValueCodec::encodeFixed(limit.type, value, 0), bytes) << limit.type;
        }
    }
}

// Unlike decode, which gives the int 2 for the Bit byte 02, decodeStrict gives a bool. A full
// value means all bytes of a number, so four bytes are refused for Double. For Ascii one byte is
// enough even with a limit of 4, but no bytes at all are refused.
TEST(TagValueCodec, StrictDecodeNeedsAFullValueAndGivesBitsAsBool)
{
    EXPECT_EQ(TagValueCodec::decodeStrict(Bit, hex("02"), 0), QVariant(true));
    EXPECT_EQ(TagValueCodec::decodeStrict(Bit, hex("00"), 0), QVariant(false));
    // The type is checked separately, since a QVariant holding 1 could also compare equal to true.
    EXPECT_EQ(TagValueCodec::decodeStrict(Bit, hex("02"), 0).userType(), QMetaType::Bool);
    EXPECT_FALSE(TagValueCodec::decodeStrict(Double, hex("0000803f"), 0).isValid());
    EXPECT_FALSE(TagValueCodec::decodeStrict(Ascii, QByteArray(), 4).isValid());
    EXPECT_EQ(TagValueCodec::decodeStrict(Ascii, hex("41"), 4), QVariant(QByteArray("A")));
    EXPECT_EQ(TagValueCodec::decodeStrict(Int16, hex("feff"), 0), QVariant(-2));
    EXPECT_FALSE(TagValueCodec::decodeStrict(12, hex("01"), 0).isValid());
}

TEST(TagValueCodec, FixedEncodingReadsIntegersAsIntAndStopsTextsAtZero)
{
    EXPECT_EQ(TagValueCodec::encodeFixed(Bit, 2, 0).toHex(), QByteArray("00"));
    EXPECT_EQ(TagValueCodec::encodeFixed(Bit, 3, 0).toHex(), QByteArray("01"));
    EXPECT_EQ(TagValueCodec::encodeFixed(UInt8, -1, 0).toHex(), QByteArray("ff"));
    EXPECT_EQ(TagValueCodec::encodeFixed(UInt32, 4294967295u, 0).toHex(), QByteArray("ffffffff"));
    // encode keeps the bytes after an inner zero (41004344), but encodeFixed stops there and fills
    // the rest with zeros.
    EXPECT_EQ(TagValueCodec::encodeFixed(Ascii, QByteArray("A\0CD", 4), 4).toHex(), QByteArray("41000000"));
    EXPECT_EQ(TagValueCodec::encodeFixed(Ascii, QByteArray("ABCDEF"), 4).toHex(), QByteArray("41424344"));
    // With Ascii the last argument is the output length, so 0 leaves nothing of the text.
    EXPECT_EQ(TagValueCodec::encodeFixed(Ascii, QByteArray("AB"), 0), QByteArray());
    // An unknown type still yields one zero byte, in line with size(12) being 1.
    EXPECT_EQ(TagValueCodec::encodeFixed(12, 7, 0).toHex(), QByteArray("00"));
}

TEST(TagValueCodec, RangesHaveTheTypesAndBoundsOfEachDataType)
{
    struct RangeCase
    {
        int type;
        QVariant min;
        QVariant max;
    };
    // The QVariant types are part of the expectation: the UInt32 minimum is an int while its
    // maximum is unsigned. Float stops at 3.4e37, about a tenth of what a float can hold. Ascii
    // and the unknown type 12 get the int limits.
    const RangeCase cases[] = {
        {Bit, 0, 1},
        {Int8, -128, 127},
        {UInt8, 0, 255},
        {Int16, -32768, 32767},
        {UInt16, 0, 65535},
        {Int32, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
        {UInt32, 0, 4294967295u},
        {Float, -3.4e+37f, 3.4e+37f},
        {Ascii, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
        {Double, -1.7976931348623157e308, 1.7976931348623157e308},
        {Int64, std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max()},
        {UInt64, 0, std::numeric_limits<qulonglong>::max()},
        {12, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
    };
    for (const RangeCase &c : cases) {
        QVariant max;
        QVariant min;
        // The maximum comes before the minimum in the argument list. Both are QVariants, so
        // swapping them would still compile.
        TagValueCodec::range(c.type, max, min);
        EXPECT_EQ(min, c.min) << c.type;
        EXPECT_EQ(max, c.max) << c.type;
        EXPECT_EQ(min.userType(), c.min.userType()) << c.type;
        EXPECT_EQ(max.userType(), c.max.userType()) << c.type;
    }
}

TEST(TagValueCodec, RangeCheckCoversIntegersUpTo32BitsAndFloats)
{
    struct RangeCheck
    {
        int type;
        QVariant value;
        bool inRange;
    };
    // False can also mean that the type has no check: Int64, UInt64 and Ascii are refused even for
    // 0 or 1, although range() gives bounds for them. Text counts if it converts, so "12" passes
    // and "abc" does not. 4294967296 is 2 to the power of 32 and would turn into 0 if it were cut
    // to 32 bits before the comparison.
    const RangeCheck cases[] = {
        {UInt8, 255, true},
        {UInt8, 256, false},
        {UInt8, -1, false},
        {Int8, -128, true},
        {Int8, -129, false},
        {Bit, 1, true},
        {Bit, 2, false},
        {UInt32, 4294967295u, true},
        {UInt32, qlonglong(4294967296), false},
        {Int32, QString("12"), true},
        {Int32, QString("abc"), false},
        {Float, 3.4e37f, true},
        {Float, 3.5e37, false},
        {Float, -FloatInf, false},
        {Float, std::numeric_limits<float>::quiet_NaN(), false},
        {Double, 1e308, true},
        {Double, DoubleInf, false},
        {Double, std::numeric_limits<double>::quiet_NaN(), false},
        {Int64, 0, false},
        {UInt64, 0, false},
        {Ascii, 1, false},
        {12, 0, false},
    };
    for (const RangeCheck &c : cases)
        EXPECT_EQ(TagValueCodec::isInRange(c.type, c.value), c.inRange) << c.type << " " << qPrintable(c.value.toString());
}

// One to three bytes cannot reach the sign bit, so ff is 255 and not -1. Four bytes fill the whole
// int, which makes ffffffff -1 in toInt and 4294967295 in toUInt. A fifth byte is ignored:
// 0102030405 reads as 0x04030201.
TEST(TagValueCodec, IntegersFromUpToFourBytesAreZeroExtended)
{
    EXPECT_EQ(TagValueCodec::toInt(QByteArray()), 0);
    EXPECT_EQ(TagValueCodec::toInt(hex("ff")), 255);
    EXPECT_EQ(TagValueCodec::toInt(hex("ffff")), 65535);
    EXPECT_EQ(TagValueCodec::toInt(hex("ffffff")), 16777215);
    EXPECT_EQ(TagValueCodec::toInt(hex("ffffffff")), -1);
    EXPECT_EQ(TagValueCodec::toInt(hex("0102030405")), 0x04030201);
    EXPECT_EQ(TagValueCodec::toUInt(hex("ffffffff")), 4294967295u);
    EXPECT_EQ(ByteArrayToInt(hex("feffffff")), -2);
    EXPECT_EQ(ByteArrayToUInt(hex("feffffff")), 4294967294u);
}

TEST(TagValueCodec, FloatsReadWithTheDigitsTheyHold)
{
    // Floats show at most six significant digits, so 12345.67f becomes 12345.7. Widening 0.6f to
    // double and printing that in full would expose digits such as 0.6000000238 instead of 0.6.
    // Doubles need up to 17 digits, as the sum of 0.1 and 0.2 shows.
    const std::pair<QVariant, const char *> cases[] = {{QVariant(0.6f), "0.6"},
                                                       {QVariant(12345.67f), "12345.7"},
                                                       {QVariant(-1.5e-7f), "-1.5e-07"},
                                                       {QVariant(0.1 + 0.2), "0.30000000000000004"},
                                                       {QVariant(qint16(-7)), "-7"},
                                                       {QVariant(QByteArray("line")), "line"}};
    for (const auto &c : cases)
        EXPECT_EQ(TagValueCodec::toText(c.first), QString(c.second)) << c.second;
}

TEST(TagDataType, SizesAndSignedness)
{
    // Indexed by type number, so the order must follow the type values. The loop runs up to Count,
    // so a new data type needs its size added here. The 1 for Ascii is the size of one character,
    // not of a text.
    const int sizes[] = {1, 1, 1, 2, 2, 4, 4, 4, 1, 8, 8, 8};
    for (int type = 0; type < Count; ++type)
        EXPECT_EQ(size(type), sizes[type]) << type;
    // Numbers outside the known types, on either side, count as one byte.
    EXPECT_EQ(size(12), 1);
    EXPECT_EQ(size(-1), 1);
    // Ascii and Bit are grouped with the unsigned types, and both floating-point types with the
    // signed ones.
    for (int type : {Bit, UInt8, UInt16, UInt32, Ascii, UInt64})
        EXPECT_TRUE(isUnsigned(type)) << type;
    for (int type : {Int8, Int16, Int32, Float, Double, Int64})
        EXPECT_FALSE(isUnsigned(type)) << type;
}

} // namespace

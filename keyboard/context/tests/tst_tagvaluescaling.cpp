// Between raw tag values and what the operator sees and types: the scale
// and offset in both directions, the check that a value scaled back still
// fits its tag, decimal places on the keypad's starting text, and where a
// keyboard goes on the panel.
#include "inputpanelcontext.h"
#include "tagvaluecodec.h"
#include "tagvaluescaling.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TagValueScaling;

namespace {

// The values match those of KInputInfo::NumberType, the "numType" of a request.
enum NumType { Integer = 0, Unsigned = 1, Real = 2, DoubleReal = 3 };

// One entry and the raw value it must become. The type held by the expected variant counts as well
// as its value.
struct Revert
{
    QVariant entered;
    double scale;
    int offset;
    int numType;
    int dataType;
    QVariant raw;
};

} // namespace

TEST(TagValueScaling, RevertTurnsTheEnteredValueIntoTheRawValue)
{
    // The rule is (entered - offset) / scale, then rounding: 7 / 2 = 3.5 becomes 4 and -7 / 2 =
    // -3.5 becomes -3, but 3 on a 64-bit tag. The entry of 9223372036854775807 must lose exactly
    // 7, which arithmetic in double could not do. 5 - 10 wraps round on the unsigned tag, since
    // this function does not check the range; fitsDataType() does.
    const Revert cases[] = {
        {QStringLiteral("25"), 0.1, 5, Integer, TagDataType::Int16, qint64(200)},
        {QStringLiteral("-25"), 0.1, 5, Integer, TagDataType::Int16, qint64(-300)},
        // Halves round upwards, except on 64-bit tags, which truncate.
        {QStringLiteral("7"), 2, 0, Integer, TagDataType::Int32, qint64(4)},
        {QStringLiteral("-7"), 2, 0, Integer, TagDataType::Int32, qint64(-3)},
        {QStringLiteral("7"), 2, 0, Integer, TagDataType::Int64, qint64(3)},
        {QStringLiteral("7"), 2, 0, Integer, TagDataType::UInt64, quint64(3)},
        {QStringLiteral("5"), 1, 10, Integer, TagDataType::UInt64, quint64(0) - 5},
        {QStringLiteral("9223372036854775807"), 1, 7, Integer, TagDataType::Int64, qint64(9223372036854775800LL)},
        {QStringLiteral("2"), 0.5, 1, Real, TagDataType::Float, 2.0f},
        {QStringLiteral("2.5"), 4, 0, DoubleReal, TagDataType::Double, 0.625},
        // A scale of 0 means no scaling at all.
        {QStringLiteral("25"), 0, 5, Integer, TagDataType::Int16, QStringLiteral("25")},
        // A text that is no number counts as 0.
        {QStringLiteral("abc"), 1, 3, Integer, TagDataType::Int16, qint64(-3)},
    };
    for (const Revert &c : cases) {
        const QVariant raw = revertScaleAndOffset(c.entered, c.scale, c.offset, c.numType, c.dataType);
        EXPECT_EQ(raw, c.raw) << qPrintable(c.entered.toString()) << " scale " << c.scale << " offset " << c.offset
                              << " type " << c.dataType;
        // Variants of different number types can compare equal in Qt 5, so the comparison above
        // would not notice an int in place of a qint64.
        EXPECT_EQ(raw.userType(), c.raw.userType()) << qPrintable(c.entered.toString());
    }
}

TEST(TagValueScaling, ScaleAndOffsetTurnTheRawValueIntoTheShownValue)
{
    struct Case
    {
        QVariant raw;
        double scale;
        int offset;
        int numType;
        QVariant shown;
    };
    // The other direction is raw * scale + offset: 200 * 0.1 + 5 = 25 and 1.5 * 2 + 1 = 4. With a
    // scale of 0 the offset is ignored too, so 305 stays 305 and not 308.
    const Case cases[] = {
        {200, 0.1, 5, Integer, qint64(25)},
        // Integers truncate toward zero.
        {7, 0.5, 0, Integer, qint64(3)},
        {-7, 0.5, 0, Integer, qint64(-3)},
        {4.25f, 10, 0, Real, 42.5f},
        {1.5, 2, 1, DoubleReal, 4.0},
        {305, 0, 3, Integer, 305},
        // An unread value shows as the offset.
        {QVariant(), 10, 7, Integer, qint64(7)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(doScaleAndOffset(c.raw, c.scale, c.offset, c.numType), c.shown) << qPrintable(c.raw.toString());
}

TEST(TagValueScaling, AValueScaledBackMustFitItsDataType)
{
    struct Case
    {
        QString entered;
        double scale;
        int offset;
        int numType;
        int dataType;
        bool fits;
    };
    // The check applies to the value after scaling back: 3276 / 0.1 = 32760 is within 16 bits,
    // 3277 / 0.1 = 32770 is not. A scale of 0 checks the entry as typed. On the unsigned 64-bit
    // tag both ends count: 5 - 10 falls below 0, and the largest value with an offset of -1 goes
    // one past the top. 1e308 / 0.1 exceeds what a double can hold, and a text tag accepts
    // anything.
    const Case cases[] = {
        {"30000", 0.1, 0, Integer, TagDataType::Int16, false},
        {"3276", 0.1, 0, Integer, TagDataType::Int16, true},
        {"3277", 0.1, 0, Integer, TagDataType::Int16, false},
        {"25", 0.1, 5, Integer, TagDataType::Int16, true},
        {"-3276", 0.1, 0, Integer, TagDataType::Int16, true},
        {"-3277", 0.1, 0, Integer, TagDataType::Int16, false},
        // Rounding decides: 32767 fits, 32767.5 rounds up out of the range.
        {"65534", 2, 0, Integer, TagDataType::Int16, true},
        {"65535", 2, 0, Integer, TagDataType::Int16, false},
        {"5", 1, 10, Integer, TagDataType::UInt64, false},
        {"15", 1, 10, Integer, TagDataType::UInt64, true},
        {"18446744073709551615", 0, 0, Integer, TagDataType::UInt64, true},
        {"18446744073709551615", 1, -1, Integer, TagDataType::UInt64, false},
        {"-1", 0, 0, Unsigned, TagDataType::UInt16, false},
        {"65535", 0, 0, Unsigned, TagDataType::UInt16, true},
        {"2", 0, 0, Integer, TagDataType::Bit, false},
        {"3.5e37", 0, 0, Real, TagDataType::Float, false},
        {"3.5e37", 10, 0, Real, TagDataType::Float, true},
        {"1e308", 0.1, 0, DoubleReal, TagDataType::Double, false},
        {"anything", 0, 0, Integer, TagDataType::Ascii, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitsDataType(c.entered, c.scale, c.offset, c.numType, c.dataType), c.fits)
            << qPrintable(c.entered) << " scale " << c.scale << " offset " << c.offset << " type " << c.dataType;
}

TEST(TagValueScaling, DecimalPlacesGoBeforeTheLastDigits)
{
    // Missing digits are filled with zeros so that one digit stands before the point: "7" with two
    // places becomes "0.07", and the minus sign goes in front of the result. An empty text counts
    // as zero, while zero or negative places leave the text unchanged.
    const std::pair<std::pair<const char *, int>, const char *> cases[] = {
        {{"305", 2}, "3.05"}, {{"-7", 2}, "-0.07"}, {{"5", 3}, "0.005"}, {{"-25", 1}, "-2.5"},
        {{"12", 2}, "0.12"},  {{"1250", 0}, "1250"}, {{"", 2}, "0.00"},   {{"42", -1}, "42"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withDecimalPlaces(QString::fromLatin1(c.first.first), c.first.second), QLatin1String(c.second))
            << c.first.first << " with " << c.first.second;
}

TEST(KeyboardPlacement, KeyboardsAreCentredOrAtTheTop)
{
    struct Case
    {
        QSize screen;
        QSize keyboard;
        bool atTop;
        QPoint position;
    };
    // The spare space is halved, and a half pixel goes to the right: (800 - 101) / 2 = 349.5 gives
    // 350, (320 - 251) / 2 = 34.5 gives 35. At the top only the height is fixed to 0; the width is
    // still centred, (272 - 248) / 2 = 12.
    const Case cases[] = {
        {{800, 480}, {498, 402}, false, {151, 39}},
        {{800, 480}, {101, 402}, false, {350, 39}},
        {{272, 480}, {248, 456}, true, {12, 0}},
        {{480, 272}, {310, 268}, false, {85, 2}},
        // A keyboard larger than the screen keeps to its top and left edges.
        {{640, 480}, {800, 262}, false, {0, 109}},
        {{320, 240}, {251, 375}, false, {35, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InputPanelContext::keyboardPosition(c.screen, c.keyboard, c.atTop), c.position)
            << c.keyboard.width() << "x" << c.keyboard.height() << " on " << c.screen.width();
}

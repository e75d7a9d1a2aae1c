// Number texts, value-to-length conversion and tick positions.

#include "scalemath.h"

#include <gtest/gtest.h>

using namespace scalemath;

// The second number says how many decimals the value gets, the third how many digits are then cut
// from the end. Digits are cut, not rounded: 7 with shift 3 is 0.007, and cutting one digit leaves
// "0.00". Cutting stops at the point, so removing 5 of the 2 decimals of 246.80 gives "246", and a
// negative shift leaves the number whole.
TEST(ScaleMath, InsertDotPutsThePointAndCutsDigits)
{
    struct Case
    {
        qint64 value;
        int shift;
        int removed;
        const char *text;
    };
    const Case cases[] = {
        {24680, 0, 0, "24680"}, {24680, 2, 0, "246.80"}, {24680, 2, 1, "246.8"}, {24680, 2, 2, "246"},
        {24680, 2, 5, "246"},   {5, 2, 0, "0.05"},       {-5, 2, 0, "-0.05"},    {0, 1, 0, "0.0"},
        {7, 3, 1, "0.00"},      {-24680, 2, 1, "-246.8"}, {50, 1, 0, "5.0"},     {12, -1, 0, "12"},
        {-7, 12, 0, "-0.000000000007"}, {9, 32, 30, "0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numberText(c.value, c.shift, c.removed), QString::fromLatin1(c.text))
            << c.value << " shift " << c.shift << " removed " << c.removed;
}

TEST(ScaleMath, PercentOfTheRangeNeverDividesByZero)
{
    EXPECT_EQ(percentText(50, 0, 200), "25%");
    EXPECT_EQ(percentText(1, 0, 3), "33%");
    EXPECT_EQ(percentText(0, 0, 100), "0%");
    EXPECT_EQ(percentText(100, 0, 100), "100%");
    // An empty range has no width to divide by and reads as 0%.
    EXPECT_EQ(percentText(7, 7, 7), "0%");
    EXPECT_EQ(percentText(-50, -100, 100), "25%");
}

TEST(ScaleMath, ValueToFilledRectangle)
{
    struct Case
    {
        QRect bar;
        Qt::Orientation orientation;
        bool fromEnd;
        qint64 current;
        int minimum;
        int maximum;
        QRect fill;
    };
    // A QRect made from two points includes both, so this bar is 180 pixels wide. Half of it is 90
    // pixels, 10 to 99 from the start or 100 to 189 from the end.
    const QRect horizontal(QPoint(10, 4), QPoint(189, 30));
    const QRect vertical(QPoint(4, 36), QPoint(30, 73));
    const Case cases[] = {
        {horizontal, Qt::Horizontal, false, 50, 0, 100, QRect(QPoint(10, 4), QPoint(99, 30))},
        {horizontal, Qt::Horizontal, true, 50, 0, 100, QRect(QPoint(100, 4), QPoint(189, 30))},
        {horizontal, Qt::Horizontal, false, 100, 0, 100, horizontal},
        {vertical, Qt::Vertical, true, 100, 0, 100, vertical},
        {vertical, Qt::Vertical, true, 0, 0, 100, QRect()},
        {vertical, Qt::Vertical, false, 50, 0, 100, QRect(QPoint(4, 36), QPoint(30, 54))},
        {horizontal, Qt::Horizontal, false, 5, 5, 5, QRect()},
        {horizontal, Qt::Horizontal, false, -50, -100, 100, QRect(QPoint(10, 4), QPoint(54, 30))},
    };
    for (const Case &c : cases) {
        const int length = c.orientation == Qt::Horizontal ? c.bar.width() : c.bar.height();
        // A length of 0, from a value at the minimum or from an empty range, must give a null
        // rectangle and not one a pixel wide.
        EXPECT_EQ(filledRect(c.bar, c.orientation, c.fromEnd, valueLength(c.current, c.minimum, c.maximum, length)),
                  c.fill)
            << c.current << " in " << c.minimum << ".." << c.maximum;
    }
}

// The 200 pixels from 10 to 209 hold 100 units, so an interval of 10 is 20 pixels. The start
// itself gets no tick, and the tenth step would land on 210, past the end.
TEST(ScaleMath, TickPositionsFromEitherEndStayInside)
{
    int lines = 0;
    EXPECT_EQ(tickPositions(10, 209, false, 0, 100, 10, lines), QVector<int>({30, 50, 70, 90, 110, 130, 150, 170, 190}));
    EXPECT_EQ(lines, 9);
    // The count runs on from call to call, so it is reset before each independent list.
    lines = 0;
    EXPECT_EQ(tickPositions(10, 209, true, 0, 100, 10, lines), QVector<int>({189, 169, 149, 129, 109, 89, 69, 49, 29}));
    lines = 0;
    EXPECT_EQ(tickPositions(10, 209, false, 0, 100, 5, lines).size(), 19);
    EXPECT_EQ(tickPositions(10, 209, false, 0, 100, 0, lines), QVector<int>());
    EXPECT_EQ(tickPositions(10, 209, false, 50, 50, 1, lines), QVector<int>());
}

// The limit is noticed only after a tick has been added: the first list ends with its 301st entry,
// and the second, going on with the same count, still gets one.
TEST(ScaleMath, TickLinesStopAfterTheLimit)
{
    int lines = 0;
    const QVector<int> main = tickPositions(0, 4000000, false, 0, 1000000, 1, lines, 300);
    EXPECT_EQ(main.size(), 301);
    const QVector<int> minor = tickPositions(0, 4000000, false, 0, 1000000, 1, lines, 300);
    EXPECT_EQ(minor.size(), 1);
}

// Each start is the previous start plus its size plus 4: 4, then 4 + 10 + 4 = 18, then 18 + 15 + 4
// = 37. Empty items still take their gap.
TEST(ScaleMath, StackingLeavesFourPixelsBetween)
{
    EXPECT_EQ(stack(4, {10, 15, 30}), QVector<int>({4, 18, 37}));
    EXPECT_EQ(stack(4, {0, 0, 30}), QVector<int>({4, 8, 12}));
}

// Where the phasors point and how long they are, and the arrow drawn for
// each.

#include "phasorgeometry.h"

#include <gtest/gtest.h>

using namespace PhasorGeometry;

// Works the free functions of PhasorGeometry through by number, with no widget and no painting.
// The order is that of drawing a diagram: first the radius of the dial, then the list of phasors
// scaled to that radius, then what is drawn for one phasor, which is its screen point, its path
// and the centre of its label. The radius is handed on by hand: 76, the result for a 200 by 200
// dial, goes into the phasor tests.
TEST(PhasorGeometry, DialRadiusKeepsSmallDialsWhole)
{
    // Half the shorter side in whole pixels, less 24 as long as something is left: 301 by 99 gives
    // 49 - 24 = 25 and 50 by 50 gives 1. At 48 by 48 nothing would be left, so the full 24 stays.
    const struct { QSize size; double radius; } cases[] = {
        {{200, 200}, 76}, {{60, 40}, 20}, {{48, 48}, 24}, {{50, 50}, 1}, {{301, 99}, 25}, {{0, 0}, 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(dialRadius(c.size), c.radius) << c.size.width() << "x" << c.size.height();
}

TEST(PhasorGeometry, DefaultValuesOnA200PixelDial)
{
    const QVector<Phasor> arrows = phasors(Values(), 76);
    // Lengths are shares of the radius: 60.8 is 0.8 of 76, and 76 is a value at full scale. Each
    // current stands 30 degrees on from its own voltage. The order, voltage before current in each
    // phase, is what the indexes in the next test rely on.
    const struct { const char *label; QColor color; double angle; double length; } expected[] = {
        {"Va", Qt::red, 0, 60.8},    {"Ia", Qt::red, 30, 22.8},      {"Vb", Qt::yellow, 240, 38},
        {"Ib", Qt::yellow, 270, 38}, {"Vc", Qt::blue, 120, 76},      {"Ic", Qt::blue, 150, 19},
    };
    ASSERT_EQ(arrows.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(arrows[i].label, QLatin1String(expected[i].label));
        EXPECT_EQ(arrows[i].color, expected[i].color) << expected[i].label;
        EXPECT_DOUBLE_EQ(arrows[i].angle, expected[i].angle) << expected[i].label;
        EXPECT_NEAR(arrows[i].length, expected[i].length, 1e-9) << expected[i].label;
    }
}

TEST(PhasorGeometry, NegativeAndOverFullScaleValuesAreNotClamped)
{
    Values values;
    values.voltage[0] = -125;  // through the centre to the other side
    values.current[1] = 300;   // three times past the circle
    values.angle[2] = -90;
    const QVector<Phasor> arrows = phasors(values, 100);
    // -125 is half the full scale of 250, and the sign survives the scaling to radius 100.
    EXPECT_DOUBLE_EQ(arrows[0].length, -50);
    EXPECT_DOUBLE_EQ(arrows[3].length, 300);
    // A current's angle is added to that of its voltage: 120 - 90 = 30.
    EXPECT_DOUBLE_EQ(arrows[5].angle, 30);
}

TEST(PhasorGeometry, AZeroFullScaleLeavesItsPhasorsOut)
{
    Values values;
    // The full scale is the divisor of the lengths, so at zero the three voltages are left out
    // instead of being given a length.
    values.voltageMax = 0;
    QVector<Phasor> arrows = phasors(values, 76);
    ASSERT_EQ(arrows.size(), 3);
    for (const Phasor &arrow : arrows)
        EXPECT_TRUE(arrow.label.startsWith('I')) << qPrintable(arrow.label);

    values.currentMax = 0;
    EXPECT_TRUE(phasors(values, 76).isEmpty());
}

TEST(PhasorGeometry, PolarPointsInScreenCoordinates)
{
    // The angle is used as it comes while y grows downwards, so -90 degrees is up on the screen.
    // Callers with counterclockwise angles have to negate them.
    const struct { double degrees; QPointF point; } cases[] = {
        {0, {10, 0}}, {-90, {0, -10}}, {90, {0, 10}}, {-180, {-10, 0}}, {-30, {8.660254, -5}},
    };
    for (const auto &c : cases) {
        const QPointF p = PolarToRectangular(10, c.degrees);
        EXPECT_NEAR(p.x(), c.point.x(), 1e-5) << c.degrees;
        EXPECT_NEAR(p.y(), c.point.y(), 1e-5) << c.degrees;
    }
}

TEST(PhasorGeometry, ArrowShaftAndHead)
{
    const QPainterPath arrow = vectorPath(40);
    EXPECT_EQ(QPointF(arrow.elementAt(0)), QPointF(0, 0));
    EXPECT_EQ(QPointF(arrow.elementAt(1)), QPointF(0, 40));
    const QRectF bounds = arrow.boundingRect();
    EXPECT_NEAR(bounds.left(), -8.660254, 1e-5);
    EXPECT_NEAR(bounds.right(), 8.660254, 1e-5);
    EXPECT_DOUBLE_EQ(bounds.bottom(), 40);
    // The base of the head lies 8.660254 before the tip. This point is half a unit inside it, and
    // counts as contained only if the head encloses an area.
    EXPECT_TRUE(arrow.contains(QPointF(0, 40 - 8.660254 + 0.5)));

    // A zero length keeps the head, its tip at the centre and its base behind it.
    const QRectF zero = vectorPath(0).boundingRect();
    EXPECT_NEAR(zero.top(), -8.660254037844387, 1e-9);
    EXPECT_DOUBLE_EQ(zero.bottom(), 0);
}

TEST(PhasorGeometry, LabelSitsPastTheTip)
{
    const Phasor up{QStringLiteral("Ia"), Qt::red, 90, 20};
    // The label goes half its size plus 8 beyond the length: 20 + 6 + 8 = 34, upwards for 90
    // degrees.
    EXPECT_EQ(labelCentre(QPointF(100, 100), up, 12), QPointF(100, 100 - 34));
    const Phasor backwards{QStringLiteral("Va"), Qt::red, 0, -30};
    // The gap is added to the signed length: -30 + 10 + 8 = -12, so x is 88.
    EXPECT_NEAR(labelCentre(QPointF(100, 100), backwards, 20).x(), 88, 1e-5);
}

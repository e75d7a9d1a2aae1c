// The natural cubic spline of the smooth chart styles, against worked
// numbers.

#include "splines.h"

#include <gtest/gtest.h>

namespace {

// Checks the spline code at three levels, with points compared to within a thousandth: the solver
// for one coordinate, the control points between given knots, and the finished painter path. They
// differ in the least input they take, so each has its own cases for short input.
void expectNear(const QPointF &actual, const QPointF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3) << "y";
}

} // namespace

TEST(Splines, FourKnotsGiveTheNaturalSplineControlPoints)
{
    QVector<QPointF> knots{{0, 0}, {10, 10}, {20, 0}, {30, 10}};
    const QVector<QPointF> controls = calculateSplineControlPoints(knots);
    // Two control points per segment, so four knots give six. Around an inner knot they mirror
    // each other, which keeps the curve smooth: (6.667, 11.111) and (13.333, 8.889) have their
    // middle at the knot (10, 10).
    const QVector<QPointF> expected{{3.333, 5.556},   {6.667, 11.111}, {13.333, 8.889},
                                    {16.667, 1.111}, {23.333, -1.111}, {26.667, 4.444}};
    ASSERT_EQ(controls.size(), expected.size());
    for (int i = 0; i < controls.size(); ++i)
        expectNear(controls[i], expected[i]);
}

TEST(Splines, TwoKnotsMakeAStraightSegment)
{
    QVector<QPointF> knots{{0, 0}, {3, 6}};
    const QVector<QPointF> controls = calculateSplineControlPoints(knots);
    ASSERT_EQ(controls.size(), 2);
    // With no bend the controls are the thirds of the segment.
    expectNear(controls[0], {1, 2});
    expectNear(controls[1], {2, 4});
    QVector<QPointF> single{{1, 1}};
    // One knot has no segment and so no controls.
    EXPECT_TRUE(calculateSplineControlPoints(single).isEmpty());
}

TEST(Splines, ThreePointsMakeTwoCubicSegments)
{
    const QPainterPath path = getSplineLine({{0, 0}, {1, 1}, {2, 0}});
    ASSERT_EQ(path.elementCount(), 7);  // move, then two cubics of three elements
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    const QPointF expected[] = {{0, 0}, {1.0 / 3, 0.5}, {2.0 / 3, 1}, {1, 1}, {4.0 / 3, 1}, {5.0 / 3, 0.5}, {2, 0}};
    // Elements 0, 3 and 6 are the points themselves, with the controls between them.
    for (int i = 0; i < 7; ++i)
        expectNear(QPointF(path.elementAt(i)), expected[i]);
}

TEST(Splines, FewerThanThreePointsDrawNothing)
{
    EXPECT_TRUE(getSplineLine({}).isEmpty());
    EXPECT_TRUE(getSplineLine({{1, 1}}).isEmpty());
    // Two points have control points, as tested above, but the path still wants three.
    EXPECT_TRUE(getSplineLine({{1, 1}, {2, 2}}).isEmpty());
}

TEST(Splines, TheTridiagonalSolverHandlesOneEquation)
{
    // A single equation has 2 on the diagonal, so 6 / 2 = 3.
    EXPECT_EQ(firstSplineControlPoints({6}), QVector<float>{3});
    EXPECT_TRUE(firstSplineControlPoints({}).isEmpty());
}

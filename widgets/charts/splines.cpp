/*
 * Builds a smooth path through whole-number points. getSplineLine turns them into knots,
 * calculateSplineControlPoints solves x and y separately through firstSplineControlPoints, and the
 * resulting pairs of control points become cubic segments.
 */
#include "splines.h"

QVector<float> firstSplineControlPoints(const QVector<float> &rhs)
{
    const int m = rhs.size();
    QVector<float> x(m);
    if (m == 0)
        return x;
    QVector<float> tmp(m);
    // b is the current pivot and tmp the multiplier kept for the way back. The diagonal is 2, then
    // 4, and 3.5 in the last row. Knots 0, 1, 2 give the right side 2, 5 and the solution 1/3,
    // 4/3.
    float b = 2;
    x[0] = rhs[0] * 0.5f;
    for (int i = 1; i < m; ++i) {
        tmp[i] = 1 / b;
        b = float((i < m - 1 ? 4.0 : 3.5) - double(tmp[i]));
        x[i] = (rhs[i] - x[i - 1]) / b;
    }
    for (int i = m - 2; i >= 0; --i)
        x[i] -= tmp[i + 1] * x[i + 1];
    return x;
}

namespace {

// The right-hand side of one coordinate, given as a getter of a knot.
template<typename Coordinate>
QVector<float> rightHandSide(const QVector<QPointF> &knots, Coordinate coordinate)
{
    const int n = knots.size() - 1;
    QVector<float> rhs(n);
    // Needs at least three knots: with two, the first and last rows would be the same element.
    rhs[0] = float(coordinate(knots[0]) + 2 * coordinate(knots[1]));
    for (int i = 1; i < n - 1; ++i)
        rhs[i] = float(4 * coordinate(knots[i]) + 2 * coordinate(knots[i + 1]));
    rhs[n - 1] = float((8 * coordinate(knots[n - 1]) + coordinate(knots[n])) * 0.5);
    return rhs;
}

} // namespace

QVector<QPointF> calculateSplineControlPoints(QVector<QPointF> &knots)
{
    QVector<QPointF> controls;
    const int n = knots.size() - 1;
    if (n < 1)
        return controls;
    // A single segment is a straight line with its controls at the thirds: knots 0 and 3 give 1
    // and 2.
    if (n == 1) {
        const QPointF p1 = (2 * knots[0] + knots[1]) / 3;
        controls << p1 << 2 * p1 - knots[0];
        return controls;
    }
    const QVector<float> x = firstSplineControlPoints(rightHandSide(knots, [](const QPointF &p) { return p.x(); }));
    const QVector<float> y = firstSplineControlPoints(rightHandSide(knots, [](const QPointF &p) { return p.y(); }));
    for (int i = 0; i < n; ++i) {
        const QPointF p1(x[i], y[i]);
        // Mirroring the next segment's first control about the shared knot keeps the slope
        // continuous there. The last segment has no next one, and the midpoint makes its curvature
        // zero at the end.
        const QPointF p2 = i < n - 1 ? 2 * knots[i + 1] - QPointF(x[i + 1], y[i + 1]) : (knots[n] + p1) / 2;
        controls << p1 << p2;
    }
    return controls;
}

QPainterPath getSplineLine(QVector<QPoint> points)
{
    QPainterPath path;
    if (points.size() < 3)
        return path;
    QVector<QPointF> knots;
    knots.reserve(points.size());
    for (const QPoint &point : points)
        knots << QPointF(point);
    const QVector<QPointF> controls = calculateSplineControlPoints(knots);
    path.moveTo(knots[0]);
    for (int i = 1; i < knots.size(); ++i)
        path.cubicTo(controls[2 * (i - 1)], controls[2 * (i - 1) + 1], knots[i]);
    return path;
}

#ifndef SPLINES_H
#define SPLINES_H

#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QVector>

// The smoothing of the chart styles Curves and CurveArea: a natural cubic
// spline through the points, one cubic Bezier segment per pair of
// neighbours. Free functions without state.

// A smooth path through the points; empty for fewer than 3 points.
QPainterPath getSplineLine(QVector<QPoint> points);

// The two control points of every segment, P1(0), P2(0), P1(1), ...; empty
// for fewer than two knots.
QVector<QPointF> calculateSplineControlPoints(QVector<QPointF> &knots);

// One coordinate of the first control points: the tridiagonal system of
// the natural spline, solved by forward elimination and back substitution.
QVector<float> firstSplineControlPoints(const QVector<float> &rhs);

#endif // SPLINES_H

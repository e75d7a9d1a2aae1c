#ifndef MACROFUNCTIONGENERATOR_H
#define MACROFUNCTIONGENERATOR_H

#include <QList>

// The curve of the macro function generator FG: straight lines between
// neighbouring points (x0, y0, x1, y1, ... in that order), extended beyond
// the first and the last point.
namespace MacroFunctionGenerator {

enum class Result { Value, TooFewPoints, Decreasing, EqualX };

// y at `x`. TooFewPoints below two points; Decreasing when an x is below
// the one before; EqualX when x lies outside the points and the end segment
// it would be extended from has no width. `y` is 0 unless the result is Value.
Result valueAt(const QList<double> &points, double x, double &y);

} // namespace MacroFunctionGenerator

#endif // MACROFUNCTIONGENERATOR_H

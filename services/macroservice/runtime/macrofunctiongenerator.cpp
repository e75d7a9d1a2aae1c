/*
 * Checks the order of the points first, then extends an end segment or searches between the
 * points. With (0, 0) and (10, 100), x = 12 extends the segment to y = 120.
 */
#include "macrofunctiongenerator.h"

namespace {

// Divides by xb - xa, so callers must pass two different x values.
double lineAt(double xa, double ya, double xb, double yb, double x)
{
    return ya + (yb - ya) * (x - xa) / (xb - xa);
}

} // namespace

MacroFunctionGenerator::Result MacroFunctionGenerator::valueAt(const QList<double> &points, double x, double &y)
{
    y = 0;
    const int count = points.size() / 2;
    if (count < 2)
        return Result::TooFewPoints;
    const auto xAt = [&points](int i) { return points.at(2 * i); };
    const auto yAt = [&points](int i) { return points.at(2 * i + 1); };
    for (int i = 1; i < count; ++i) {
        if (xAt(i) < xAt(i - 1))
            return Result::Decreasing;
    }
    // Beyond either end: the end segment extended; one of no width has no slope.
    const int first = x < xAt(0) ? 0 : (x > xAt(count - 1) ? count - 2 : -1);
    if (first >= 0) {
        if (xAt(first) == xAt(first + 1))
            return Result::EqualX;
        y = lineAt(xAt(first), yAt(first), xAt(first + 1), yAt(first + 1), x);
        return Result::Value;
    }
    for (int i = 0; i < count; ++i) {
        // Where points share an x, the first one wins: (5, 10) before (5, 20) gives 10.
        if (x == xAt(i)) {
            y = yAt(i);
            return Result::Value;
        }
        if (i + 1 < count && xAt(i) < x && x < xAt(i + 1)) {
            y = lineAt(xAt(i), yAt(i), xAt(i + 1), yAt(i + 1), x);
            return Result::Value;
        }
    }
    // Reached when no comparison holds, as with a NaN x; y is still 0.
    return Result::Value;
}

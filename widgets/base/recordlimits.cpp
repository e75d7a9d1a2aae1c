/*
 * Tests values against limits in two ways: the functions given a stream also mark it as corrupt on
 * failure, so the reader can see it later from the status, while the geometry, point and line
 * width checks only return the answer.
 */
#include "recordlimits.h"

#include "kdatastream.h"

#include <QPointF>

#include <cmath>

bool RecordLimits::check(KDataStream &stream, bool holds)
{
    if (!holds)
        stream.setStatus(QDataStream::ReadCorruptData);
    return holds;
}

bool RecordLimits::inRange(KDataStream &stream, qint64 value, qint64 low, qint64 high)
{
    return check(stream, value >= low && value <= high);
}

bool RecordLimits::isFinite(KDataStream &stream, double value)
{
    return check(stream, std::isfinite(value));
}

// Only the upper end is tested; a negative shift passes.
bool RecordLimits::holdsDecimalShift(KDataStream &stream, int shift)
{
    return check(stream, shift <= MaxDigits);
}

// Left -2000000000 and right 2000000000 give a width of 4000000001, which qint64 holds and the
// limit can then reject.
bool RecordLimits::holdsGeometry(const QRect &geometry)
{
    // From the corners: the sides of a rectangle read from a file may not
    // fit an int.
    return holdsGeometry(geometry.left(), geometry.top(), qint64(geometry.right()) - geometry.left() + 1,
                         qint64(geometry.bottom()) - geometry.top() + 1);
}

bool RecordLimits::holdsGeometry(int x, int y, qint64 width, qint64 height)
{
    const auto within = [](qint64 value, qint64 low, qint64 high) { return value >= low && value <= high; };
    return within(x, -MaxExtent, MaxExtent) && within(y, -MaxExtent, MaxExtent) && within(width, 0, MaxExtent)
           && within(height, 0, MaxExtent);
}

bool RecordLimits::holdsPoints(const QVector<QPointF> &points)
{
    // Twice the extent is as far as an accepted rectangle reaches: a position of MaxExtent plus a
    // side of MaxExtent.
    const auto holds = [](double coordinate) { return std::isfinite(coordinate) && std::fabs(coordinate) <= 2 * MaxExtent; };
    for (const QPointF &point : points) {
        if (!holds(point.x()) || !holds(point.y()))
            return false;
    }
    return true;
}

bool RecordLimits::holdsLineWidth(double width)
{
    // NaN fails the first comparison and infinity the second, so no separate finite test is
    // needed.
    return width >= 0 && width <= MaxExtent;
}

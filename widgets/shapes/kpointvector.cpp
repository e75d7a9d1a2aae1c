/*
 * Writes and reads point lists for both point types through two shared templates, each list led by
 * its count.
 */
#include "kpointvector.h"

#include "kdatastream.h"

namespace {

template<typename Point>
KDataStream &writePoints(KDataStream &stream, const QVector<Point> &points)
{
    stream << int(points.size());
    for (const Point &point : points)
        stream << point;
    return stream;
}

// pointSize must be the bytes one point takes in the stream, as the check of the count rests on
// it.
template<typename Point>
KDataStream &readPoints(KDataStream &stream, QVector<Point> &points, int pointSize)
{
    points.clear();
    int count = 0;
    stream >> count;
    // The product is taken in 64 bits so that a huge count cannot overflow. With 40 bytes left and
    // 16 per point, a count of 5 is cut to 2.
    if (count < 0 || qint64(count) * pointSize > stream.bytesLeft()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        count = qMax(0, int(qMin<qint64>(count, stream.bytesLeft() / pointSize)));
    }
    points.resize(count);
    for (Point &point : points)
        stream >> point;
    return stream;
}

} // namespace

KDataStream &operator<<(KDataStream &stream, const QVector<QPointF> &points)
{
    return writePoints(stream, points);
}

KDataStream &operator<<(KDataStream &stream, const QVector<QPoint> &points)
{
    return writePoints(stream, points);
}

KDataStream &operator>>(KDataStream &stream, QVector<QPointF> &points)
{
    return readPoints(stream, points, 16);
}

KDataStream &operator>>(KDataStream &stream, QVector<QPoint> &points)
{
    return readPoints(stream, points, 8);
}

#ifndef KPOINTVECTOR_H
#define KPOINTVECTOR_H

#include <QPoint>
#include <QPointF>
#include <QVector>

class KDataStream;

// A list of points in a stream: a signed 32-bit count, then the points. A
// negative count or one beyond the data marks the stream corrupt and reads
// no more than the data holds.
KDataStream &operator<<(KDataStream &stream, const QVector<QPointF> &points);
KDataStream &operator<<(KDataStream &stream, const QVector<QPoint> &points);
KDataStream &operator>>(KDataStream &stream, QVector<QPointF> &points);
KDataStream &operator>>(KDataStream &stream, QVector<QPoint> &points);

#endif // KPOINTVECTOR_H

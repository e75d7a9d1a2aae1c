/*
 * Copies the nine elements of a QTransform into a record and back, by name because the two orders
 * differ.
 */
#include "chartrecords.h"

armTransform armTransform::from(const QTransform &t)
{
    armTransform record;
    record.m13 = t.m13();
    record.m23 = t.m23();
    record.m33 = t.m33();
    record.m11 = t.m11();
    record.m12 = t.m12();
    record.m21 = t.m21();
    record.m22 = t.m22();
    record.dx = t.dx();
    record.dy = t.dy();
    return record;
}

QTransform armTransform::toTransform() const
{
    // QTransform takes m33 last, after dx and dy.
    return QTransform(m11, m12, m13, m21, m22, m23, dx, dy, m33);
}

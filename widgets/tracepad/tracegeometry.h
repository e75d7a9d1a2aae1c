#ifndef TRACEGEOMETRY_H
#define TRACEGEOMETRY_H

#include <QList>
#include <QPoint>
#include <QSize>

// The arithmetic of the trace pad's working area: horizontal bands of equal
// height, one edge value per band sampled from a traced stroke, the bands
// without points filled in, and the glue line inside the edge.
namespace TraceGeometry {

// The lower (exclusive) row of each band of `regionSize` rows in an area
// `height` rows high; a last short band ends at the bottom row.
QList<int> bandBounds(int height, int regionSize);
// The middle row of band `band`.
int middleRow(const QList<int> &bounds, int band);

// One value per band: the mean x of the stroke's points in that band, -1
// where the band got none. Points outside `area` are dropped; points at or
// below the last bound are reported and left out, with every later one.
QList<int> sampleBands(QList<QPoint> stroke, const QList<int> &bounds, const QSize &area);

// Fills the bands that hold -1 and returns per band -1 (measured) or 0
// (filled in). A gap before the first measured band takes its value; a gap
// after band 0 takes band 0's value; other gaps step from the band before
// towards the band after; a gap at the end keeps the last value. With no
// measured band at all every band gets `fallback`.
QList<int> fillGaps(QList<int> &values, int fallback);

// The glue line of one half: one point per boundary between neighbouring
// bands, `indent` pixels inwards (towards the split line) from the edge and
// never across it.
QList<QPoint> gluePoints(const QList<int> &values, const QList<int> &bounds, int indent, int splitX, bool rightHalf);

// Euclidean distance, the square root taken in single precision.
double point2Distance(const QPoint &a, const QPoint &b);

} // namespace TraceGeometry

#endif // TRACEGEOMETRY_H

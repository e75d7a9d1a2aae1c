#ifndef KSVG_H
#define KSVG_H

#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QStringRef>

// Turns the path data and point lists of vector artwork (the d and points
// attributes of SVG) into painter paths and polygons. Stateless; any thread.
class ksvg
{
public:
    ksvg() = default;

    // Adds the subpaths of the path data to the path. False when a command
    // letter the parser does not know is followed by numbers; what came
    // before it stays in the path.
    static bool parsePathDataFast(const QStringRef &data, QPainterPath &path);
    // Replaces the polygon by the pairs of the point list; an odd last
    // number is dropped.
    static void parsePolygonNode(const QString &points, QPolygonF &polygon);
    // Adds the point list as one open polyline, when it holds two points or more.
    static void parsePolylineDataFast(const QString &points, QPainterPath &path);
    // Adds the elliptical arc from (curx, cury) to (x, y) as cubic segments.
    static void pathArc(QPainterPath &path, float rx, float ry, float xAxisRotation, int largeArcFlag,
                        int sweepFlag, float x, float y, float curx, float cury);
};

#endif // KSVG_H

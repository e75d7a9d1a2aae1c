#ifndef KDRAGMARKER_H
#define KDRAGMARKER_H

#include <QPoint>
#include <QRect>

// A widget being dragged in the form editor (its rectangle and a point)
// with the alignment markers the form window shows, three per axis.
class KDragMarker
{
public:
    KDragMarker() = default;
    KDragMarker(const QRect &rect, const QPoint &point) : rect(rect), point(point) {}

    void reset() { *this = KDragMarker(); }
    // A marker is set where its argument is not 0.
    void setXMarker(int first, int second, int third);
    void setYMarker(int first, int second, int third);

    bool operator==(const KDragMarker &other) const;
    bool operator!=(const KDragMarker &other) const { return !(*this == other); }

    QRect rect;
    QPoint point;
    bool xMarker1 = false;
    bool xMarker2 = false;
    bool xMarker3 = false;
    bool yMarker1 = false;
    bool yMarker2 = false;
    bool yMarker3 = false;
};

#endif // KDRAGMARKER_H

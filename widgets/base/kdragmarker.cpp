/*
 * Sets the marker flags an axis at a time, each call replacing all three, and compares two objects
 * by rectangle, point and all six flags.
 */
#include "kdragmarker.h"

void KDragMarker::setXMarker(int first, int second, int third)
{
    xMarker1 = first != 0;
    xMarker2 = second != 0;
    xMarker3 = third != 0;
}

void KDragMarker::setYMarker(int first, int second, int third)
{
    yMarker1 = first != 0;
    yMarker2 = second != 0;
    yMarker3 = third != 0;
}

bool KDragMarker::operator==(const KDragMarker &other) const
{
    return rect == other.rect && point == other.point && xMarker1 == other.xMarker1 && xMarker2 == other.xMarker2
           && xMarker3 == other.xMarker3 && yMarker1 == other.yMarker1 && yMarker2 == other.yMarker2
           && yMarker3 == other.yMarker3;
}

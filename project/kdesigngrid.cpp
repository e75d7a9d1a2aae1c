/*
 * Compares and streams the design grid. The two stream operators must list the six fields in the
 * same order, or a grid is read back with its values swapped.
 */
#include "kdesigngrid.h"

#include "kdatastream.h"

bool KDesignGrid::operator==(const KDesignGrid &other) const
{
    return visible == other.visible && snapX == other.snapX && snapY == other.snapY && deltaX == other.deltaX
           && deltaY == other.deltaY;
}

KDataStream &operator<<(KDataStream &stream, const KDesignGrid &grid)
{
    return stream << grid.visible << grid.snapX << grid.snapY << grid.deltaX << grid.deltaY << grid.colour;
}

KDataStream &operator>>(KDataStream &stream, KDesignGrid &grid)
{
    return stream >> grid.visible >> grid.snapX >> grid.snapY >> grid.deltaX >> grid.deltaY >> grid.colour;
}

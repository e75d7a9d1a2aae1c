#ifndef KDESIGNGRID_H
#define KDESIGNGRID_H

#include <QColor>

class KDataStream;

// The dot grid a screen is designed on: whether it shows, whether positions
// snap to it, its spacing and the colour of its points. The project keeps it
// with its settings; the editor turns it into Qt Designer's grid.
struct KDesignGrid
{
    bool visible = true;
    bool snapX = true;
    bool snapY = true;
    int deltaX = 10;
    int deltaY = 10;
    QColor colour = Qt::gray;

    // Grids that differ only in colour snap alike and compare equal.
    bool operator==(const KDesignGrid &other) const;
    bool operator!=(const KDesignGrid &other) const { return !(*this == other); }
};

KDataStream &operator<<(KDataStream &stream, const KDesignGrid &grid);
KDataStream &operator>>(KDataStream &stream, KDesignGrid &grid);

#endif // KDESIGNGRID_H

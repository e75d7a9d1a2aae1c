/*
 * Writes design grids through KDataStream, reads them back, and checks the defaults, the field
 * order, the record's size and what equality covers. The two field tests go through roundTrip,
 * which also requires the stream status to stay Ok, while the size test compares the raw bytes
 * with those of a lone colour.
 */
#include "kdesigngrid.h"

#include "kdatastream.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

KDesignGrid roundTrip(const KDesignGrid &grid)
{
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << grid;
    }
    KDataStream in(bytes);
    KDesignGrid read;
    // The target starts with a flipped flag and another colour, so a value that was not read
    // cannot pass for one that was.
    read.visible = !grid.visible;
    read.colour = Qt::red;
    in >> read;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    return read;
}

} // namespace

TEST(KDesignGrid, DefaultGridReadsBackVisibleSnappingTenByTenGray)
{
    const KDesignGrid read = roundTrip(KDesignGrid());
    EXPECT_TRUE(read.visible);
    EXPECT_TRUE(read.snapX);
    EXPECT_TRUE(read.snapY);
    EXPECT_EQ(read.deltaX, 10);
    EXPECT_EQ(read.deltaY, 10);
    EXPECT_EQ(read.colour, QColor(Qt::gray));
}

TEST(KDesignGrid, EveryFieldTravelsInItsOrder)
{
    KDesignGrid grid;
    grid.visible = false;
    grid.snapX = false;
    grid.snapY = true;
    grid.deltaX = 7;
    grid.deltaY = 13;
    grid.colour = QColor(10, 20, 30);
    const KDesignGrid read = roundTrip(grid);
    EXPECT_EQ(read, grid);
    // The colour needs its own check because operator== passes over it.
    EXPECT_EQ(read.colour, grid.colour);
    EXPECT_FALSE(read.snapX);
    EXPECT_EQ(read.deltaY, 13);
}

TEST(KDesignGrid, RecordIsThreeBoolsTwoIntsAndAColour)
{
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << KDesignGrid();
    }
    QByteArray colourOnly;
    {
        KDataStream out(&colourOnly, KDataStream::Write);
        out << QColor(Qt::gray);
    }
    // Both carry the version head; the grid adds 3 one-byte bools and two ints.
    EXPECT_EQ(bytes.size(), colourOnly.size() + 3 + 8);
    // With its first 4 bytes cut off, the colour record must close the grid record, which shows
    // that the colour is written last.
    EXPECT_TRUE(bytes.endsWith(colourOnly.mid(4)));
}

TEST(KDesignGrid, GridsDifferingOnlyInColourCompareEqual)
{
    KDesignGrid a;
    KDesignGrid b;
    b.colour = Qt::blue;
    EXPECT_EQ(a, b);
    b.deltaX = 11;
    EXPECT_NE(a, b);
}

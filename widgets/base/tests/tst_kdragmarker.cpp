// The drag marker the form editor carries while a widget is dragged.
#include "kdragmarker.h"

#include <gtest/gtest.h>

TEST(KDragMarker, StartsAndResetsToANullRectangleWithoutMarkers)
{
    KDragMarker marker(QRect(3, 4, 50, 60), QPoint(7, 8));
    marker.setXMarker(1, 1, 1);
    marker.setYMarker(1, 1, 1);
    KDragMarker copy(marker);
    EXPECT_EQ(copy, marker);
    marker.reset();
    const KDragMarker fresh;
    EXPECT_EQ(marker, fresh);
    EXPECT_TRUE(fresh.rect.isNull());
    EXPECT_EQ(fresh.rect, QRect(QPoint(0, 0), QPoint(-1, -1)));
    EXPECT_EQ(fresh.point, QPoint(0, 0));
    EXPECT_FALSE(fresh.xMarker1 || fresh.xMarker2 || fresh.xMarker3 || fresh.yMarker1 || fresh.yMarker2 || fresh.yMarker3);
    EXPECT_NE(copy, fresh);
}

TEST(KDragMarker, MarkersAreSetWhereTheArgumentIsNotZero)
{
    KDragMarker marker(QRect(0, 0, 10, 10), QPoint(1, 1));
    marker.setYMarker(0, 9, 0);
    marker.setXMarker(5, 0, -1);
    EXPECT_TRUE(marker.xMarker1);
    EXPECT_FALSE(marker.xMarker2);
    EXPECT_TRUE(marker.xMarker3);
    EXPECT_FALSE(marker.yMarker1);
    EXPECT_TRUE(marker.yMarker2);
    EXPECT_FALSE(marker.yMarker3);
    marker.setXMarker(0, 0, 0);
    EXPECT_FALSE(marker.xMarker1 || marker.xMarker2 || marker.xMarker3);
    EXPECT_TRUE(marker.yMarker2);
}

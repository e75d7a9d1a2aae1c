// The rotatable shape base, through a shape that counts its region updates.
#include "shapewidget2.h"

#include "kbrush.h"
#include "kpen.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The base is given three control states. Every point counts as inside, and a region update is
// just counted, so the tests can see how often the base asks for one.
class CountingShape : public ShapeWidget2
{
public:
    explicit CountingShape(QWidget *parent = nullptr) : ShapeWidget2(parent, 3) {}
    bool inRegion(const QPoint &) override { return true; }
    void resetRegion() override { ++regionUpdates; }
    int regionUpdates = 0;
};

} // namespace

TEST(ShapeWidget2, StartsUnrotatableAtZeroWithTheThemeColoursOfStateZero)
{
    CountingShape shape;
    EXPECT_FALSE(shape.canRotate());
    EXPECT_EQ(shape.rotate(), 0.0);
    EXPECT_EQ(shape.totalControlState(), 3);
    EXPECT_EQ(shape.fillBrush(0).color(), KColor(24));
    EXPECT_EQ(shape.linePen(0).brush().color(), KColor(12));
    EXPECT_EQ(shape.fontPen(0).brush().color(), KColor(0));
    EXPECT_EQ(shape.minimumSizeHint(), QSize(100, 100));
}

TEST(ShapeWidget2, EveryAngleAndEveryResizeRecomputesTheRegionOnce)
{
    CountingShape shape;
    shape.show();
    // Showing may already have caused updates, so the count starts again from here.
    shape.regionUpdates = 0;
    shape.setRotate(30);
    // The same angle a second time still counts: there is no shortcut for an unchanged value.
    shape.setRotate(30);
    EXPECT_EQ(shape.regionUpdates, 2);
    EXPECT_EQ(shape.rotate(), 30.0);
    shape.resize(180, 140);
    EXPECT_EQ(shape.regionUpdates, 3);
    // The flag is the caller's to enforce.
    shape.setCanRotate(false);
    // The angle is taken, and the region updated, although rotating is switched off.
    shape.setRotate(45);
    EXPECT_EQ(shape.rotate(), 45.0);
    EXPECT_EQ(shape.regionUpdates, 4);
    shape.setCanRotate(true);
    EXPECT_TRUE(shape.canRotate());
}

TEST(ShapeWidget2, ALayoutKeepsItAtLeastAHundredSquare)
{
    QWidget holder;
    auto *layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the shape a child of the holder, which deletes it.
    auto *shape = new CountingShape;
    layout->addWidget(shape);
    holder.show();
    // This asks for less than the shape's minimum hint of 100 by 100, so the layout has to hold
    // the limit.
    holder.resize(40, 40);
    EXPECT_GE(shape->width(), 100);
    EXPECT_GE(shape->height(), 100);
}

/*
 * Checks that a group scales its children in proportion to its own size and that its compiled
 * record restores and is written back unchanged. The resize tests share one fixture and send the
 * resize event by hand, so the old size is the one the test picks. A child's fractions live in its
 * property kresizegroup_1 and, once there, win over its geometry until resetLayout measures them
 * afresh.
 */
#include "kgroupwidget.h"
#include "streamtesting.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include <gtest/gtest.h>

namespace {

// A resize as the widget gets it, with the old size it comes from.
void resizeFrom(QWidget &group, const QSize &from, const QSize &to)
{
    group.resize(to);
    QResizeEvent event(to, from);
    QCoreApplication::sendEvent(&group, &event);
}

struct Group
{
    Group()
    {
        group.setGeometry(0, 0, 200, 100);
        child = new QWidget(&group);
        // Width and height are one more than a round number because fractions use the size minus
        // one: 100 / 200 is 0.5, 40 / 100 is 0.4.
        child->setGeometry(20, 20, 101, 41);
    }
    KResizeGroupWidget group;
    QWidget *child;
};

TEST(KResizeGroupWidget, KeepsProportionsFromTheFirstNormalisation)
{
    Group g;
    resizeFrom(g.group, QSize(200, 100), QSize(400, 100));
    // The group's height did not change, so the child's stays 41 and is not rounded down to 0.4 *
    // 100.
    EXPECT_EQ(g.child->geometry(), QRect(40, 20, 200, 41));
    resizeFrom(g.group, QSize(400, 100), QSize(400, 200));
    EXPECT_EQ(g.child->geometry(), QRect(40, 40, 200, 80));
}

TEST(KResizeGroupWidget, ScalesBothWaysInOneStep)
{
    Group g;
    resizeFrom(g.group, QSize(200, 100), QSize(400, 200));
    EXPECT_EQ(g.child->geometry(), QRect(40, 40, 200, 80));
}

TEST(KResizeGroupWidget, TheFirstResizeOrAnEmptyGroupMovesNothing)
{
    Group g;
    // An invalid old size gives nothing to measure against, so not even the property is written.
    resizeFrom(g.group, QSize(-1, -1), QSize(400, 200));
    EXPECT_EQ(g.child->geometry(), QRect(20, 20, 101, 41));
    EXPECT_FALSE(g.child->property("kresizegroup_1").isValid());

    // A group of no size gives no proportions: nothing divides by zero.
    resizeFrom(g.group, QSize(0, 0), QSize(400, 200));
    EXPECT_EQ(g.child->geometry(), QRect(20, 20, 101, 41));
    EXPECT_FALSE(g.child->property("kresizegroup_1").toRectF().isValid());
}

TEST(KResizeGroupWidget, AStoredPropertyWinsOverTheGeometry)
{
    Group g;
    g.child->setProperty("kresizegroup_1", QRectF(0.5, 0.5, 0.25, 0.25));
    resizeFrom(g.group, QSize(200, 100), QSize(400, 200));
    EXPECT_EQ(g.child->geometry(), QRect(200, 100, 100, 50));

    g.group.resetLayout();
    // Measured from the current geometry: 200 / 400 and (100 - 1) / 400, no longer the 0.25 set
    // above.
    const QRectF rebased = g.child->property("kresizegroup_1").toRectF();
    EXPECT_FLOAT_EQ(float(rebased.x()), 0.5f);
    EXPECT_FLOAT_EQ(float(rebased.width()), 99.0f / 400);
}

TEST(KGroupWidget, ContainerAndCompiledForm)
{
    KGroupWidget group;
    EXPECT_EQ(group.countContainer(), 1);
    // The group is its own single container, whatever index is passed.
    EXPECT_EQ(group.getContainer(3), &group);
    QWidget *child = new QWidget;
    EXPECT_TRUE(group.addWidgetToContainer(5, child));
    EXPECT_EQ(child->parentWidget(), &group);

    QByteArray record = StreamTesting::versionHead() + StreamTesting::qtForm(QRect(5, 6, 300, 200), QStringLiteral("grp1"));
    KResizeGroupWidget restored;
    KDataStream in(record);
    restored.initWidget(in);
    EXPECT_EQ(restored.geometry(), QRect(5, 6, 300, 200));
    EXPECT_EQ(restored.objectName(), QStringLiteral("grp1"));
    EXPECT_EQ(StreamTesting::writtenBy([&](KDataStream &s) { restored.compileDataExport(s); }), record);

    // A stream that ends right after the version head must still leave a usable group.
    KGroupWidget early;
    KDataStream empty(StreamTesting::versionHead());
    early.initWidget(empty);
    // The null rectangle of an early end; Qt keeps a widget at least 1 x 1.
    EXPECT_EQ(early.geometry(), QRect(0, 0, 1, 1));
    EXPECT_TRUE(early.objectName().isEmpty());
}

} // namespace

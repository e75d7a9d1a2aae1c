// The creators a widget factory calls, by class name.

#include "graphicswidgets.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(GraphicsWidgets, EachCreatorMakesItsClassUnderTheParent)
{
    QWidget screen;
    const QMap<QString, GraphicsWidgets::Creator> creators = GraphicsWidgets::creators();
    EXPECT_EQ(creators.keys(), QStringList({"KDialWidget", "KHorizontalBar", "KSlider", "KVerticalBar"}));
    for (auto it = creators.cbegin(); it != creators.cend(); ++it) {
        QWidget *widget = it.value()(&screen);
        ASSERT_TRUE(widget);
        EXPECT_EQ(QString::fromLatin1(widget->metaObject()->className()), it.key());
        EXPECT_EQ(widget->parentWidget(), &screen);
    }
}

// The graphic widgets by class name, as the widget factory makes them.

#include "kgraphicswidgets.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(GraphicsWidgets, EachNameMakesItsClassUnderTheParent)
{
    QWidget screen;
    const QStringList names = KGraphicsWidgets::classNames();
    for (const char *name : {"KDialWidget", "KHorizontalBar", "KSlider", "KVerticalBar"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    // Goes through whatever names the factory lists, not just the four above. className() gives
    // the nearest class with its own Q_OBJECT, so an entry that makes a base class or another
    // widget fails here.
    for (const QString &name : names) {
        QWidget *widget = KGraphicsWidgets::create(name, &screen);
        ASSERT_TRUE(widget) << qPrintable(name);
        EXPECT_EQ(QString::fromLatin1(widget->metaObject()->className()), name);
        EXPECT_EQ(widget->parentWidget(), &screen);
    }
}

/*
 * Pairs each class name with a plain function that creates the widget under the given parent, so
 * that bars, slider and dial can be made by name without their headers.
 */
#include "graphicswidgets.h"

#include "kbars.h"
#include "kdialwidget.h"
#include "kslider.h"

namespace GraphicsWidgets {

QWidget *createHorizontalBar(QWidget *parent)
{
    return new KHorizontalBar(parent);
}

QWidget *createVerticalBar(QWidget *parent)
{
    return new KVerticalBar(parent);
}

QWidget *createSlider(QWidget *parent)
{
    return new KSlider(parent);
}

QWidget *createDial(QWidget *parent)
{
    return new KDialWidget(parent);
}

// The map is built anew on every call.
QMap<QString, Creator> creators()
{
    return {
        {QStringLiteral("KHorizontalBar"), createHorizontalBar},
        {QStringLiteral("KVerticalBar"), createVerticalBar},
        {QStringLiteral("KSlider"), createSlider},
        {QStringLiteral("KDialWidget"), createDial},
    };
}

} // namespace GraphicsWidgets

#include "touchstyle.h"

#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

void TouchStyle::apply(QWidget *widget)
{
    QStyle *style = QStyleFactory::create(QStringLiteral("Windows"));
    if (!style)
        return;
    // A child style goes with the widget, after the widget let go of it.
    style->setParent(widget);
    widget->setStyle(style);
}

#include "controlmove.h"

#include <QWidget>

void hmiMoveControlEdge(QWidget *widget, int axis, int edge)
{
    const QRect geometry = widget->geometry();
    if (axis == 0)
        widget->setGeometry(edge, geometry.y(), geometry.width(), geometry.height());
    else if (axis == 1)
        widget->setGeometry(geometry.x(), edge, geometry.width(), geometry.height());
}

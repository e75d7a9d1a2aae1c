#include "kplotengine.h"

#include "kcolor.h"

KPen themeColorPen(int colorIndex)
{
    KPen pen;
    pen.setKBrush(themeColorBrush(colorIndex));
    QPen plain = pen.pen();
    plain.setWidth(1);
    pen.setQPen(plain);
    return pen;
}

KBrush themeColorBrush(int colorIndex)
{
    KBrush brush;
    brush.setKColor(KColor(colorIndex));
    return brush;
}

void placePlotAxes(QWidget *engine, QWidget *axisY, QWidget *axisX, int top)
{
    const int w = engine->width();
    const int h = engine->height();
    const int yWidth = axisY->minimumWidth();
    const int xHeight = axisX->minimumHeight();
    axisY->setGeometry(QRect(QPoint(0, top), QPoint(yWidth - 1, h - 1 - xHeight)));
    axisX->setGeometry(QRect(QPoint(yWidth - 3, h - 1 - xHeight), QPoint(w - 4, h - 1)));
}

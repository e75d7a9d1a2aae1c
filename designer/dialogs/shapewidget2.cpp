/*
 * Sets the default brush and pens of state 0 and calls the subclass's resetRegion() on each new
 * angle or size.
 */
#include "shapewidget2.h"

#include "kbrush.h"
#include "kcolor.h"
#include "kpen.h"

namespace {
// The theme colours a new shape shows in its first state.
const int kFillIndex = 24;
const int kLineIndex = 12;
const int kFontIndex = 0;

KPen themePen(int index)
{
    KBrush brush;
    brush.setKColor(KColor(index));
    KPen pen;
    pen.setKBrush(brush);
    return pen;
}
}

ShapeWidget2::ShapeWidget2(QWidget *parent, int stateCount)
    : KColorThemeMultiStateWidget(parent, stateCount)
{
    KBrush fill;
    fill.setKColor(KColor(kFillIndex));
    setFillBrush(fill, 0);
    setLinePen(themePen(kLineIndex), 0);
    setFontPen(themePen(kFontIndex), 0);
}

void ShapeWidget2::setRotate(double angle)
{
    // Stored before resetRegion(), so that a subclass reading rotate() there gets the new angle.
    m_rotation = angle;
    resetRegion();
}

void ShapeWidget2::resizeEvent(QResizeEvent *event)
{
    // The widget already has its new size here.
    resetRegion();
    KColorThemeMultiStateWidget::resizeEvent(event);
}

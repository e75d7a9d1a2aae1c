#include "stackwidgetpage.h"

#include <QPainter>

StackWidgetPage::StackWidgetPage(QWidget *parent)
    : StackWidgetPage(LinearGlossBackground, parent)
{
}

StackWidgetPage::StackWidgetPage(BackgroundDrawingType type, QWidget *parent)
    : QWidget(parent)
    , m_drawingType(type)
{
}

void StackWidgetPage::setDrawingType(const BackgroundDrawingType &type)
{
    if (m_drawingType == type)
        return;
    m_drawingType = type;
    update();
}

void StackWidgetPage::paintEvent(QPaintEvent *)
{
    const int type = m_drawingType;
    if (type < 0 || type > RadialGlossBackground)
        return;
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, Qt::black);
    drawShadow(painter, r);
    drawBarShadow(painter, r);
    if (type == RadialGlossBackground)
        drawRadialGradient(painter, r);
    else
        drawLinearGradient(painter, r);
    drawHighlight(painter, r);
}

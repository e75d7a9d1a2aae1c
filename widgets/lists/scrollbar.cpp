/*
 * Keeps the settable width in one field that feeds both the minimum width and the size hint, and
 * paints over the groove after the style has drawn the bar.
 */
#include "scrollbar.h"

#include "touchstyle.h"

#include <QPainter>
#include <QStyleOptionSlider>

ScrollBar::ScrollBar(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    TouchStyle::apply(this);
}

void ScrollBar::setBarWidth(int width)
{
    if (width == m_barWidth)
        return;
    m_barWidth = width;
    setMinimumWidth(width);
    updateGeometry();
}

QSize ScrollBar::sizeHint() const
{
    return QSize(m_barWidth, QScrollBar::sizeHint().height());
}

void ScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    QStyleOptionSlider option;
    initStyleOption(&option);
    QPainter painter(this);
    // These two areas are the groove on either side of the slider, so the slider and arrows keep
    // the style's drawing.
    for (const QStyle::SubControl groove : {QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage})
        painter.fillRect(style()->subControlRect(QStyle::CC_ScrollBar, &option, groove, this), Qt::white);
}

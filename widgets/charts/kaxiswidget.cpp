#include "kaxiswidget.h"

#include "kcolormapping.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

KAxisWidget::KAxisWidget(QWidget *parent, const KPen &linePen, const KPen &fontPen)
    : QWidget(parent)
    , m_linePen(linePen)
    , m_fontPen(fontPen)
{
    setMinimumSize(10, 10);
}

void KAxisWidget::setLinePen(const KPen &pen, bool now)
{
    if (pen == m_linePen)
        return;
    m_linePen = pen;
    if (now)
        repaint();
}

void KAxisWidget::setFontPen(const KPen &pen, bool now)
{
    if (pen == m_fontPen)
        return;
    m_fontPen = pen;
    if (now)
        repaint();
}

QPen KAxisWidget::themePen(KPen pen) const
{
    KColorMapping *colors = mapping();
    return colors ? colors->generatePen(pen, QRect(0, 0, width() - 1, height() - 1)) : pen.pen();
}

void KAxisWidget::adjustTickRect()
{
    const int w = width();
    const int f = QFontMetrics(font()).height();
    m_axisStart = QPoint(5, 0);
    m_axisEnd = QPoint(w - 6, 0);
    m_tickRect = QRect(QPoint(5, 0), QPoint(w - 6, 9));
    m_labelRect = QRect(QPoint(5, 14), QPoint(w - 6, f + 13));
    setMinimumHeight(f + 17);
}

void KAxisWidget::resizeEvent(QResizeEvent *)
{
    adjustTickRect();
}

void KAxisWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        adjustTickRect();
    QWidget::changeEvent(event);
}

void KAxisWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTick(painter);
    drawTickText(painter);
}

void KAxisWidget::drawHorizontalFrame(QPainter &painter)
{
    painter.setPen(themePen(m_linePen));
    painter.drawLine(m_axisStart, m_axisEnd);
    painter.drawLine(m_tickRect.left(), 0, m_tickRect.left(), 9);
    painter.drawLine(m_tickRect.right(), 0, m_tickRect.right(), 9);
}

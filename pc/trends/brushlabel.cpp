/*
 * Paints a small fixed-size swatch in a curve's pen by drawing one thick horizontal line across
 * the widget.
 */
#include "brushlabel.h"

#include "kcolormapping.h"

#include <QFontMetrics>
#include <QPainter>

BrushLabel::BrushLabel(QWidget *parent, const QFont &font, KPen pen, KColorMapping *mapping)
    : QWidget(parent)
{
    const QRect text = QFontMetrics(font).boundingRect(QStringLiteral("XXXX"));
    setFixedSize(text.width(), text.height() + 4);
    m_pen = mapping ? mapping->generatePen(pen, text) : pen.pen();
    // A pen without a brush would paint nothing and the swatch would look empty, so it falls back
    // to solid black.
    if (m_pen.brush().style() == Qt::NoBrush)
        m_pen.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    // One line as thick as the swatch fills it.
    m_pen.setWidth(height());
}

void BrushLabel::mouseReleaseEvent(QMouseEvent *)
{
    emit click();
}

void BrushLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_pen);
    painter.drawLine(0, height() / 2, width(), height() / 2);
}

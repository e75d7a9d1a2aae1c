#include "listitemlabel.h"

#include <QMouseEvent>
#include <QPainter>

ListItemLabel::ListItemLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ListItemLabel::setDrawCondition(int width)
{
    m_width = width;
    m_type = WidthEntry;
    update();
}

void ListItemLabel::setDrawCondition(Qt::PenStyle style)
{
    m_penStyle = style;
    m_type = PenStyleEntry;
    update();
}

void ListItemLabel::setDrawCondition(const QPixmap &pic)
{
    m_pic = pic;
}

void ListItemLabel::enterEvent(QEvent *event)
{
    if (m_type == WidthEntry)
        emit enterItemLabel(m_width);
    else if (m_type == PenStyleEntry)
        emit enterItemLabel(m_penStyle);
    QLabel::enterEvent(event);
}

void ListItemLabel::leaveEvent(QEvent *event)
{
    emit leaveItemLabel();
    QLabel::leaveEvent(event);
}

void ListItemLabel::mousePressEvent(QMouseEvent *event)
{
    if (m_type == WidthEntry)
        emit pressItemLabel(m_width);
    else if (m_type == PenStyleEntry)
        emit pressItemLabel(m_penStyle);
    // The list under the entry sees the press too and makes its row current.
    event->ignore();
}

void ListItemLabel::paintEvent(QPaintEvent *event)
{
    if (m_type != PenStyleEntry) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 3, m_penStyle, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(2, height() / 2, width() - 2, height() / 2);
}

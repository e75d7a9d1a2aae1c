/*
 * Restores the widget from its record and puts off the picture lookup until the first paint needs
 * it.
 */
#include "hpixmapwidget.h"

#include "kcompileddata.h"
#include "kdatastream.h"

#include <QPainter>

HPixmapWidget::HPixmapWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}

void HPixmapWidget::initWidget(KDataStream &stream)
{
    QRect area;
    QString name;
    qint32 index = -1;
    stream >> area >> name >> index;
    setGeometry(area);
    setObjectName(name);
    // A record cut short names no picture.
    m_pixmapIndex = stream.status() == QDataStream::Ok ? index : -1;
}

void HPixmapWidget::paintEvent(QPaintEvent *)
{
    // The index is dropped after one lookup, so later paints reuse m_pixmap and a null result is
    // not looked up again.
    if (m_pixmapIndex >= 0) {
        m_pixmap = KCompiledData::getInstance()->getQPixmap(m_pixmapIndex);
        m_pixmapIndex = -1;
    }
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}

/*
 * Fills the whole widget with one gradient, built anew from the current size at each paint.
 */
#include "colorblending.h"

#include <QLinearGradient>
#include <QPainter>

ColorBlending::ColorBlending(QWidget *parent)
    : QWidget(parent)
{
}

void ColorBlending::paintEvent(QPaintEvent *)
{
    // Both ends share this y, so the colour changes with x alone; at 800 wide, red stands at x
    // 400.
    const int middle = height() / 2;
    QLinearGradient gradient(0, middle, width(), middle);
    gradient.setColorAt(0, Qt::blue);
    gradient.setColorAt(0.25, Qt::yellow);
    gradient.setColorAt(0.5, Qt::red);
    gradient.setColorAt(0.75, Qt::green);
    gradient.setColorAt(1, Qt::blue);
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}

void ColorBlending::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

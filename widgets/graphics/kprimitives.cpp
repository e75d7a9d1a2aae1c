/*
 * Paints simple line, rectangle and ellipse widgets. The constructors store a theme colour index
 * in the pen or brush, and each paint event has ThemePaint turn the current pen and brush into Qt
 * ones for the widget's rectangle.
 */
#include "kprimitives.h"

#include "themepaint.h"

#include <QPainter>

namespace {

KBrush themeColorBrush(int index)
{
    KBrush brush;
    brush.setKColor(KColor(index));
    return brush;
}

// Changes a copy of the present pen and stores it back, so its other properties survive.
void useThemeLineColor(KControlBaseObject *widget, int index)
{
    KPen pen = widget->linePen();
    pen.setKBrush(themeColorBrush(index));
    widget->setLinePen(pen);
}

// The widget rectangle runs from (0, 0) to (W - 1, H - 1).
QRect widgetRect(const QWidget *widget)
{
    return QRect(0, 0, widget->width(), widget->height());
}

// Without withBrush the painter keeps its default of no fill.
void preparePainter(QPainter &painter, const KControlBaseObject *widget, bool withBrush)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect rect = widgetRect(widget);
    painter.setPen(ThemePaint::qtPen(widget, widget->currentLinePen(), rect));
    if (withBrush)
        painter.setBrush(ThemePaint::qtBrush(widget, widget->currentFillBrush(), rect));
}

} // namespace

KHLine::KHLine(QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    useThemeLineColor(this, 0);
}

void KHLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    preparePainter(painter, this, false);
    painter.drawLine(0, height() / 2, width(), height() / 2);
}

KVLine::KVLine(QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    useThemeLineColor(this, 0);
}

void KVLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    preparePainter(painter, this, false);
    painter.drawLine(width() / 2, 0, width() / 2, height());
}

KRec::KRec(QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    setFillBrush(themeColorBrush(24));
}

void KRec::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    preparePainter(painter, this, true);
    // The outline of drawRect() lies one pixel beyond the given size, so a width of 100 needs 99
    // to end on the last column.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

KEllipse::KEllipse(QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    setFillBrush(themeColorBrush(24));
}

void KEllipse::paintEvent(QPaintEvent *)
{
    // Nothing but the ellipse is painted: the parent shows around it.
    setAutoFillBackground(false);
    QPainter painter(this);
    preparePainter(painter, this, true);
    // Insets by the full pen width to keep the outline inside: width 100 and pen 2 give columns 2
    // to 97.
    const int w = currentLinePen().pen().width();
    painter.drawEllipse(QRect(QPoint(w, w), QPoint(width() - 1 - w, height() - 1 - w)));
}

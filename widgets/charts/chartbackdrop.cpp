/*
 * Puts the stored picture under a restored chart and relates its plot to values.
 */
#include "chartbackdrop.h"

#include <QPainter>

void ChartBackdrop::paint(QPainter &painter) const
{
    if (!picture.isNull())
        painter.drawPixmap(0, 0, picture);
    // Set after the picture, which would otherwise lose its axes outside the plot.
    painter.setClipRect(plot);
}

double ChartBackdrop::spanX() const
{
    return transform.m11() > 0 ? plot.width() / transform.m11() : 0;
}

#include "themepaint.h"

#include "kcolormapping.h"
#include "kcolorthemewidget.h"

#include <QRect>

namespace ThemePaint {

namespace {

KColorMapping *themeOf(const QWidget *widget)
{
    // The theme lookup only reads the widget's ancestors.
    return KColorThemeWidget::defaultColorTheme(const_cast<QWidget *>(widget));
}

} // namespace

QBrush qtBrush(const QWidget *widget, KBrush brush, const QRect &rect)
{
    KColorMapping *theme = themeOf(widget);
    return theme ? theme->generateBrush(brush, rect) : brush.brush();
}

QPen qtPen(const QWidget *widget, KPen pen, const QRect &rect)
{
    KColorMapping *theme = themeOf(widget);
    return theme ? theme->generatePen(pen, rect) : pen.pen();
}

QPen qtTextPen(const QWidget *widget, KPen pen, const QRect &rect)
{
    if (pen.brush().isNoBrush()) {
        KBrush text;
        text.setKColor(KColor(TextColorIndex));
        pen.setKBrush(text);
    }
    return qtPen(widget, pen, rect);
}

} // namespace ThemePaint

/*
 * Resolves a shape's brushes and pens through the colour theme found for its widget, handing the
 * rectangle on to the theme.
 */
#include "shapepaint.h"

#include "kcolormapping.h"
#include "kcolorthemewidget.h"

#include <QRect>

namespace ShapePaint {

namespace {

KColorMapping *themeOf(const QWidget *shape)
{
    // The theme lookup only reads the widget's ancestors.
    return KColorThemeWidget::defaultColorTheme(const_cast<QWidget *>(shape));
}

} // namespace

QBrush qtBrush(const QWidget *shape, KBrush brush, const QRect &rect)
{
    KColorMapping *theme = themeOf(shape);
    // Without a theme the brush's own Qt form is used and rect plays no part.
    return theme ? theme->generateBrush(brush, rect) : brush.brush();
}

QPen qtPen(const QWidget *shape, KPen pen, const QRect &rect)
{
    KColorMapping *theme = themeOf(shape);
    return theme ? theme->generatePen(pen, rect) : pen.pen();
}

} // namespace ShapePaint

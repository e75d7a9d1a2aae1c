#ifndef THEMEPAINT_H
#define THEMEPAINT_H

#include "kbrush.h"
#include "kpen.h"

#include <QBrush>
#include <QPen>

class QRect;
class QWidget;

// Turns the theme brushes and pens of a widget into the Qt ones that paint it
// over a rectangle, through the colour theme the widget belongs to (that of
// its nearest theme ancestor, else the default theme).
namespace ThemePaint {

QBrush qtBrush(const QWidget *widget, KBrush brush, const QRect &rect);
QPen qtPen(const QWidget *widget, KPen pen, const QRect &rect);
// The same for a pen that draws texts or a scale: one left without a
// brush, as the framework's default pen is, draws in the theme's text
// colour instead of not at all.
QPen qtTextPen(const QWidget *widget, KPen pen, const QRect &rect);

// The theme colour index of texts.
constexpr int TextColorIndex = 6;

} // namespace ThemePaint

#endif // THEMEPAINT_H

#ifndef SHAPEPAINT_H
#define SHAPEPAINT_H

#include "kbrush.h"
#include "kpen.h"

#include <QBrush>
#include <QPen>

class QRect;
class QWidget;

// Turns the theme brushes and pens of a shape into the Qt ones that paint it
// over a rectangle, through the colour theme the shape belongs to (that of
// its nearest theme ancestor, else the default theme).
namespace ShapePaint {

QBrush qtBrush(const QWidget *shape, KBrush brush, const QRect &rect);
QPen qtPen(const QWidget *shape, KPen pen, const QRect &rect);

} // namespace ShapePaint

#endif // SHAPEPAINT_H

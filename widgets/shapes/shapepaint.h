#ifndef SHAPEPAINT_H
#define SHAPEPAINT_H

#include <QBrush>
#include <QPen>

class KBrush;
class KColor;
class KPen;
class QRect;

// Turns the theme brushes and pens of a shape into the Qt ones that paint it
// over a rectangle: fixed colours as they are, gradients laid across the
// rectangle, textures as pictures, theme colour indices through the
// standard colour table.
namespace ShapePaint {

QColor qtColor(const KColor &color);
QBrush qtBrush(const KBrush &brush, const QRect &rect);
QPen qtPen(const KPen &pen, const QRect &rect);

} // namespace ShapePaint

#endif // SHAPEPAINT_H

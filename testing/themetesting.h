#ifndef THEMETESTING_H
#define THEMETESTING_H

#include "kbrush.h"
#include "kcolor.h"
#include "kpen.h"

#include <QBrush>
#include <QColor>
#include <QPen>

// Plain-colour theme values, set both as the theme colour and as the Qt
// brush, the way the editor hands them to a widget.
namespace ThemeTesting {

inline KBrush solidBrush(const QColor &color)
{
    KBrush brush;
    brush.setKColor(KColor(color));
    brush.setQBrush(QBrush(color));
    return brush;
}

inline KPen solidPen(const QColor &color, int width)
{
    KPen pen;
    pen.setQPen(QPen(QBrush(color), width));
    pen.setKBrush(solidBrush(color));
    return pen;
}

} // namespace ThemeTesting

#endif // THEMETESTING_H

#ifndef THEMETESTING_H
#define THEMETESTING_H

#include "kbrush.h"
#include "kcolor.h"
#include "kpen.h"

#include <QBrush>
#include <QColor>
#include <QPen>

// Plain-colour theme values for the widget tests.
namespace ThemeTesting {

// The theme colour alone: the widget makes the Qt brush from it.
inline KBrush themeBrush(const QColor &color)
{
    KBrush brush;
    brush.setKColor(KColor(color));
    return brush;
}

// The theme colour and the Qt brush both, the way the editor hands a
// colour to a widget.
inline KBrush solidBrush(const QColor &color)
{
    KBrush brush = themeBrush(color);
    brush.setQBrush(QBrush(color));
    return brush;
}

inline KPen penOf(const KBrush &brush, const QColor &color, int width)
{
    KPen pen;
    pen.setQPen(QPen(QBrush(color), width));
    pen.setKBrush(brush);
    return pen;
}

inline KPen themePen(const QColor &color, int width)
{
    return penOf(themeBrush(color), color, width);
}

inline KPen solidPen(const QColor &color, int width)
{
    return penOf(solidBrush(color), color, width);
}

} // namespace ThemeTesting

#endif // THEMETESTING_H

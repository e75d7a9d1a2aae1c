#ifndef THEMEVALUES_H
#define THEMEVALUES_H

#include "kbrush.h"
#include "kcolor.h"
#include "kpen.h"

#include <QPen>

// Plain-colour theme values for the widget tests.
namespace ThemeValues {

inline KBrush brush(Qt::GlobalColor color)
{
    KBrush b;
    b.setKColor(KColor(QColor(color)));
    return b;
}

inline KPen pen(Qt::GlobalColor color, int width)
{
    KPen p;
    p.setQPen(QPen(QBrush(color), width));
    p.setKBrush(brush(color));
    return p;
}

} // namespace ThemeValues

#endif // THEMEVALUES_H

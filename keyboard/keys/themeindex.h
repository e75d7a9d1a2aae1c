#ifndef KEYBOARDTHEMEINDEX_H
#define KEYBOARDTHEMEINDEX_H

#include "kbrush.h"
#include "kpen.h"

// Brushes and pens that stand for a colour of the current colour theme.
namespace KeyboardThemeIndex {

inline KBrush brush(int colorIndex)
{
    KBrush brush;
    brush.setKColor(KColor(colorIndex));
    return brush;
}

inline KPen pen(int colorIndex)
{
    KPen pen;
    pen.setKBrush(brush(colorIndex));
    return pen;
}

} // namespace KeyboardThemeIndex

#endif // KEYBOARDTHEMEINDEX_H

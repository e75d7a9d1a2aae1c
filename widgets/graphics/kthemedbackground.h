#ifndef KTHEMEDBACKGROUND_H
#define KTHEMEDBACKGROUND_H

#include "kbrush.h"
#include "kpen.h"
#include "kstyleoptionframev3.h"

#include <QColor>
#include <QImage>
#include <QRect>

class KColorMapping;
class QPainter;

// The look the themed text widgets (static text, marquee, animated picture)
// paint under their content: a fill brush, a line pen and a frame style.
struct KThemedLook
{
    KBrush fill;
    KPen line;
    KStyleOptionFrameV3 frame;
    // The widget's colour theme (its screen's); null: the default theme.
    KColorMapping *theme = nullptr;

    int lineWidth() const { return line.pen().width(); }
    int frameShape() const { return frame.frameShape & 0x0f; }
};

// Painting shared by the graphic widgets: theme values resolved through the
// default colour theme, the background and frame rule of the text widgets,
// and their text margin.
namespace KThemedPainting {

// The default colour theme, or null when no theme manager exists yet.
KColorMapping *defaultMapping();

// Theme brush and pen for `rect` in `theme` (null: the default theme);
// without any theme the values' own Qt parts.
QBrush brushFor(KBrush brush, const QRect &rect, KColorMapping *theme = nullptr);
// The pen keeps the theme pen's own width.
QPen penFor(KPen pen, const QRect &rect, KColorMapping *theme = nullptr);
QColor colorFor(const KColor &color);

// Fills and outlines the widget rectangle (0, 0)-(W-1, H-1) as the look
// asks. With `outlineNeedsBoth` (marquee, animated picture) an option frame
// is outlined only when it has a shape and a width; otherwise when it has
// either.
void paintBackground(QPainter &painter, const QRect &widgetRect, const KThemedLook &look,
                     bool outlineNeedsBoth);

// The theme's option frame over the widget rectangle, in the line pen's
// brush.
void paintFrame(QPainter &painter, const QRect &widgetRect, const KThemedLook &look);

// The inset of the text from the widget border.
int textMargin(const KThemedLook &look);

// A one-colour picture drawn in `color`, keeping its alpha.
void drawTintedImage(QPainter &painter, const QImage &image, const QColor &color, int x, int y);

} // namespace KThemedPainting

#endif // KTHEMEDBACKGROUND_H

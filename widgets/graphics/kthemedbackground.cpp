/*
 * Resolves theme brushes, pens and colours, and paints the background, frame and tinted pictures
 * of the themed widgets. Brushes and pens use the given theme, then the default one, then their
 * own Qt values. Callers paint the background first and the frame over it; textMargin follows the
 * outline widths used by paintBackground.
 */
#include "kthemedbackground.h"

#include "kcolormanagement.h"
#include "kstandardcolortheme.h"

#include <QPainter>
#include <QPainterPath>

namespace KThemedPainting {

KColorMapping *defaultMapping()
{
    KColorManagement *themes = KColorManagement::getInstance();
    return themes ? themes->getDefaultColorTheme() : nullptr;
}

QBrush brushFor(KBrush brush, const QRect &rect, KColorMapping *theme)
{
    KColorMapping *mapping = theme ? theme : defaultMapping();
    return mapping ? mapping->generateBrush(brush, rect) : brush.brush();
}

QPen penFor(KPen pen, const QRect &rect, KColorMapping *theme)
{
    KColorMapping *mapping = theme ? theme : defaultMapping();
    QPen qpen = mapping ? mapping->generatePen(pen, rect) : pen.pen();
    // Generating the pen may change its width, while outlines and margins are reckoned from the
    // line pen's own width.
    qpen.setWidth(pen.pen().width());
    return qpen;
}

QColor colorFor(const KColor &color)
{
    KColorMapping *mapping = defaultMapping();
    return mapping ? mapping->getColor(color) : color.getColor();
}

void paintBackground(QPainter &painter, const QRect &widgetRect, const KThemedLook &look,
                     bool outlineNeedsBoth)
{
    const int w = look.lineWidth();
    const QBrush brush = brushFor(look.fill, widgetRect, look.theme);
    const QPen pen = penFor(look.line, widgetRect, look.theme);
    painter.setBrush(brush);
    painter.setPen(pen);

    if (look.frame.frameDrawing != KStyleOptionFrameV3::OptionDrawing) {
        // A described frame paints its own background; only an ellipse
        // description gets one here.
        if (look.frame.description.contains(QLatin1String("ellipse"), Qt::CaseInsensitive)) {
            QPainterPath path;
            // The inset of half the pen keeps the stroke inside the widget: with w = 4 in 100 x 50
            // the ellipse is 96 x 46 at (2, 2), and its stroke reaches just to the edges.
            path.addEllipse(QRectF(w / 2.0, w / 2.0, widgetRect.width() - w, widgetRect.height() - w));
            painter.drawPath(path);
        }
        return;
    }

    const int shape = look.frameShape();
    // Shape 0 with width 2 is outlined when either is enough, but just filled when both are
    // needed.
    const bool outlined = outlineNeedsBoth ? (shape != 0 && w != 0) : (shape != 0 || w != 0);
    if (!outlined) {
        painter.fillRect(widgetRect, brush);
        return;
    }
    painter.save();
    QPen outline = pen;
    // The stroke is centred on the widget's edge and its outer half is clipped, so the pen is
    // twice the visible width. With w = 3, shape 1 shows about 6 pixels and other shapes about 3.
    outline.setWidth(shape == 1 ? 4 * w : 2 * w);
    painter.setPen(outline);
    painter.drawRect(widgetRect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void paintFrame(QPainter &painter, const QRect &widgetRect, const KThemedLook &look)
{
    KStyleOptionFrameV3 frame = look.frame;
    frame.drawFrame(KStyleOptionFrameV3::FrameDrawing(frame.frameDrawing), widgetRect, look.lineWidth(), painter,
                    penFor(look.line, widgetRect, look.theme).brush());
}

int textMargin(const KThemedLook &look)
{
    const int w = look.lineWidth();
    if (look.frame.frameDrawing != KStyleOptionFrameV3::OptionDrawing)
        return w;
    switch (look.frameShape()) {
    case 0:
        return 0;
    // The margin has a lower bound for thin lines: shape 1 gives 8 for w = 3 and 10 for w = 5,
    // other shapes give 4 and 5.
    case 1:
        return w > 3 ? 2 * w : 8;
    default:
        return w > 3 ? w : 4;
    }
}

void drawTintedImage(QPainter &painter, const QImage &image, const QColor &color, int x, int y)
{
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&tinted);
    // SourceIn keeps the picture's alpha and replaces its colour: a pixel of alpha 128 tinted with
    // opaque red becomes red at alpha 128. The caller's image stays unchanged, as the painter
    // works on a converted or detached copy.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), color);
    tint.end();
    painter.drawImage(x, y, tinted);
}

} // namespace KThemedPainting

/*
 * Paints one state of a control in layers: background, icon, then frame, each laid out from the
 * painter's pen width and the control's frame style. paint returns the inset that drawPlacedText
 * needs for a text aligned in the box, so the caller runs them in that order. Nothing is kept
 * between calls.
 */
#include "statebody.h"

#include "kcontrolmultistatebaseobject.h"
#include "kstyleoptionframev3.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

namespace StateBody {

void startBlinking(KControlMultiStateBaseObject &control, int state)
{
    const KTMData *style = control.themeStates().find(state);
    // A state without a style record takes the blink times of a default one.
    const KTMData record = style ? *style : KTMData(state);
    control.setFillBlinkTime(record.fillBlinkTime, state);
    control.setLineBlinkTime(record.lineBlinkTime, state);
    control.setFontBlinkTime(record.fontBlinkTime, state);
}

int iconInset(bool described, int shape, int lineWidth)
{
    const int w = lineWidth;
    if (described)
        return w;
    if (shape == 0)
        return 0;
    if (w > 3)
        return shape == 1 ? 2 * w : w;
    // These are the values a width of 4 gives, so thinner lines don't shrink the inset: shape 1
    // has 8 at width 2 and 10 at width 5.
    return shape == 1 ? 8 : 4;
}

int paint(QPainter &painter, KControlMultiStateBaseObject &control, int state, const QRect &area,
          const QRect &outline, const QIcon &icon)
{
    const QPen pen = painter.pen();
    const int w = pen.width();
    const int W = control.width();
    const int H = control.height();
    const KStyleOptionFrameV3 frame = control.frameStyleOption(state);
    const bool described = control.frameDrawing(state) != 0;
    const int shape = int(frame.frameShape);

    if (described) {
        // Moving the ellipse in by half the pen keeps its line inside: with W 100 and w 4 it
        // starts at 2, is 96 wide, and the stroke spans 0 to 100.
        if (control.frameStyleDescription(state).contains(QLatin1String("ellipse"), Qt::CaseInsensitive))
            painter.drawEllipse(QRect(w / 2, w / 2, W - w, H - w));
    } else if (shape != 0 && w != 0) {
        QPen wide(pen);
        // The stroke is centred on the outline and its outer half is clipped, so 4 * w shows about
        // 2 * w, which matches iconInset for wide lines.
        wide.setWidth(shape == 1 ? 4 * w : 2 * w);
        painter.setPen(wide);
        painter.drawRect(outline);
        painter.setPen(pen);
    } else {
        painter.fillRect(area, painter.brush());
    }

    int inset = w;
    if (!icon.isNull()) {
        const int d = iconInset(described, shape, w);
        const QSize size(W - 2 * d, H - 2 * d);
        painter.drawPixmap(QRect(QPoint(d, d), size), icon.pixmap(size, QIcon::Normal, QIcon::Off));
        inset = d;
    }

    KStyleOptionFrameV3 drawn(frame);
    drawn.drawFrame(KStyleOptionFrameV3::FrameDrawing(described ? 1 : 0), area, w, painter, pen.brush());
    return inset;
}

Qt::Alignment alignmentFlags(int alignment)
{
    static const Qt::Alignment horizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // Needs 0 to 8. For 5, column 2 is right and row 1 is the middle.
    return horizontal[alignment % 3] | vertical[alignment / 3];
}

void drawPlacedText(QPainter &painter, const QWidget &widget, const QString &text, int alignment, int placement,
                    const QPoint &position, int inset)
{
    const int W = widget.width();
    const int H = widget.height();
    if (placement == 1) {
        // Only the size is used. As the box fits the text, the column matters just for texts of
        // several lines.
        const QRect bounds = QFontMetrics(widget.font()).boundingRect(QRect(0, 0, W, H), Qt::AlignCenter, text);
        const Qt::Alignment column = alignmentFlags(alignment) & Qt::AlignHorizontal_Mask;
        painter.drawText(QRect(position, bounds.size()), int(column | Qt::AlignTop), text);
    } else if (placement == 0) {
        // The corners are inclusive: W 100 and inset 4 give columns 4 to 95.
        painter.drawText(QRect(QPoint(inset, inset), QPoint(W - 1 - inset, H - 1 - inset)),
                         int(alignmentFlags(alignment)), text);
    }
}

} // namespace StateBody

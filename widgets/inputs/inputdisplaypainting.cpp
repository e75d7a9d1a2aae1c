// The drawing the text and numeric input displays share: background,
// frame, the display rectangle inside the frame and the glass decorations.

#include "ktextinputdisplay.h"

#include "themepaint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

const QString inputFrame = QStringLiteral("InputFrame");
const QString drawEllipse = QStringLiteral("drawEllipse");
const QColor shade(0, 0, 0, 30);
const QColor clear(0, 0, 0, 0);

// The width of the button part of the "InputFrame" style.
int inputFrameButtonWidth(int widgetWidth)
{
    // A fifth of the width, held between 20 and 60: a width of 50 gives 20, 200 gives 40 and 400
    // gives 60.
    return qBound(20, widgetWidth / 5, 60);
}

int frameShapeOf(const KStyleOptionFrameV3 &option)
{
    // The low four bits of a QFrame style value are its shape; shadow bits above them are masked
    // off so that the result compares with QFrame::Box and the like.
    return option.frameShape & 0x0f;
}

void fillWithGradient(QPainter &painter, const QRect &rect, const QLinearGradient &gradient)
{
    painter.fillRect(rect, QBrush(gradient));
}

} // namespace

void KTextInputDisplay::drawBackground(QPainter &painter, int lineWidth)
{
    const QRect widgetRect = rect();
    painter.setBrush(ThemePaint::qtBrush(this, currentFillBrush(), widgetRect));
    painter.setPen(Qt::NoPen);
    const int half = lineWidth / 2;
    // Both corners are inclusive and there is no pen, so a width of 100 with a line width of 4
    // fills columns 0 to 97.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1 - half, height() - 1 - half)));
}

QRect KTextInputDisplay::getDisplayRect(int lineWidth) const
{
    const int w = lineWidth;
    const int right = width() - 1;
    const int bottom = height() - 1;
    const KStyleOptionFrameV3 option = frameStyleOption();
    if (frameDrawing() == KStyleOptionFrameV3::DescriptionDrawing) {
        if (option.description == inputFrame)
            return QRect(QPoint(w, w), QPoint(right - inputFrameButtonWidth(width()), bottom - w));
        if (option.description == drawEllipse) {
            // The integer division comes first: a line width of 5 gives 2 * 3 = 6, and a width of
            // 1 gives 0.
            const int k = (w / 2) * 3;
            return QRect(QPoint(k, k), QPoint(right - k, bottom - k));
        }
        return QRect(QPoint(0, 0), QPoint(right, bottom));
    }
    int inset = w;
    switch (frameShapeOf(option)) {
    case QFrame::Box:
        // A raised or sunken box takes two line widths on each side, so a line width of 3 insets
        // the display by 6; a plain box takes one.
        inset = option.state & (QStyle::State_Raised | QStyle::State_Sunken) ? 2 * w : w;
        break;
    case QFrame::StyledPanel:
        inset = 1;
        break;
    case QFrame::NoFrame:
        inset = 0;
        break;
    default:
        break;
    }
    // Shapes without a case of their own keep the line width as inset: 100 pixels wide with a line
    // width of 3 leaves columns 3 to 96.
    return QRect(QPoint(inset, inset), QPoint(right - inset, bottom - inset));
}

void KTextInputDisplay::drawFrame(QPainter &painter, int lineWidth)
{
    const int w = lineWidth;
    const QRect widgetRect = rect();
    const QRect frameRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    KStyleOptionFrameV3 option = frameStyleOption();
    const int shape = frameShapeOf(option);
    const QPen line = ThemePaint::qtPen(this, currentLinePen(), widgetRect);

    // The match ignores case, so "drawEllipse" passes as well as any other description with the
    // word in it.
    if (frameDrawing() != KStyleOptionFrameV3::OptionDrawing
        && frameStyleDescription().contains(QLatin1String("ellipse"), Qt::CaseInsensitive)) {
        painter.setBrush(ThemePaint::qtBrush(this, currentFillBrush(), widgetRect));
        painter.setPen(line);
        QPainterPath ellipse;
        // Half a line width is left on each side so that a stroke of that width stays inside the
        // widget: for a width of 100 and w = 4 the outline runs from 2 to 98 and its stroke
        // reaches 0 and 100.
        ellipse.addEllipse(QRectF(w / 2.0, w / 2.0, width() - 1 - w + 1, height() - 1 - w + 1));
        painter.drawPath(ellipse);
    } else if (frameDrawing() == KStyleOptionFrameV3::OptionDrawing && shape != QFrame::NoFrame && w > 0) {
        painter.save();
        QPen stroke = line;
        // The stroke is centred on the widget's edge and its outer half is clipped, so the pen is
        // twice as wide as the line to be seen: about 2 * w for a box, w for other shapes.
        stroke.setWidth(shape == QFrame::Box ? 4 * w : 2 * w);
        painter.setPen(stroke);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frameRect);
        painter.restore();
    } else if (frameDrawing() == KStyleOptionFrameV3::OptionDrawing) {
        painter.fillRect(frameRect, ThemePaint::qtBrush(this, currentFillBrush(), widgetRect));
    }

    if (frameDrawing() == KStyleOptionFrameV3::DescriptionDrawing && option.description == inputFrame) {
        QPen outline = line;
        outline.setWidth(2 * w);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        // A stroked rectangle has its right and bottom lines one pixel past its last column and
        // row, so ending at width() - 2 centres them on the widget's last ones.
        painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));

        // Starts right after the display rectangle: with a width of 200 the button takes columns
        // 160 to 199, and getDisplayRect ends at 159.
        const QRect button(QPoint(width() - inputFrameButtonWidth(width()), 0), QPoint(width() - 1, height() - 1));
        QStyleOptionFrame buttonOption = option.generateStyleOptionFrame(this);
        buttonOption.rect = button;
        buttonOption.frameShape = QFrame::Panel;
        buttonOption.lineWidth = w;
        buttonOption.state = (buttonOption.state | QStyle::State_Raised) & ~(QStyle::State_Sunken | QStyle::State_Enabled);
        const QBrush lineBrush = line.brush();
        if (lineBrush.style() != Qt::NoBrush) {
            const QColor colour = line.color();
            // Scaling the brightness of black leaves it black, so the light edge of the bevel
            // takes gray instead; other colours derive both edges from themselves.
            const bool black = colour == QColor(Qt::black);
            buttonOption.palette.setBrush(QPalette::WindowText, lineBrush);
            buttonOption.palette.setColor(QPalette::Dark, black ? QColor(Qt::black) : colour.darker(200));
            buttonOption.palette.setColor(QPalette::Light, black ? QColor(Qt::gray) : colour.lighter(150));
        }
        style()->drawControl(QStyle::CE_ShapedFrame, &buttonOption, &painter, this);
        // Only the inside is filled, so the bevel of w pixels just drawn stays visible.
        painter.fillRect(button.adjusted(w, w, -w, -w), lineBrush);
    }

    if (frameDrawing() == KStyleOptionFrameV3::OptionDrawing && !option.isPlainState())
        option.drawFrame(KStyleOptionFrameV3::OptionDrawing, frameRect, w, painter, line.brush());
}

void KTextInputDisplay::drawSpecialEffect(QPainter &painter, int lineWidth)
{
    painter.setBrush(ThemePaint::qtBrush(this, currentFillBrush(), rect()));
    const QRect displayRect = getDisplayRect(lineWidth);
    // The order matters because the layers are translucent and blend over each other: side shadows
    // lie under the gradient, bar shadows and highlight over it.
    if (m_glassEffect)
        drawShadow(painter, displayRect);
    if (m_extraGradient)
        drawGradient(painter, displayRect);
    if (m_glassEffect) {
        drawBarShadow(painter, displayRect);
        drawHighlight(painter, displayRect);
    }
}

void KTextInputDisplay::drawShadow(QPainter &painter, const QRect &r)
{
    const int my = (r.top() + r.bottom()) / 2;
    // Both ends share the same y, so the colour changes along x only; columns outside the two ends
    // take the nearer end's colour.
    QLinearGradient left(r.left() + 3, my, r.left() + 11, my);
    left.setColorAt(0, shade);
    left.setColorAt(1, clear);
    fillWithGradient(painter, QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + 11, r.bottom() - 2)), left);
    QLinearGradient right(r.right() - 4, my, r.right() - 12, my);
    right.setColorAt(0, shade);
    right.setColorAt(1, clear);
    fillWithGradient(painter, QRect(QPoint(r.right() - 12, r.top() + 2), QPoint(r.right() - 3, r.bottom() - 2)),
                     right);
}

void KTextInputDisplay::drawGradient(QPainter &painter, const QRect &r)
{
    const int mx = (r.left() + r.right()) / 2;
    const int halfHeight = (r.bottom() - r.top() + 1) / 2;
    // For a rectangle from row 10 to 49, halfHeight is 20 and halfLine 30: the upper gloss grows
    // from clear at row 30 to its strongest at row 10. The band below is 20 / 4 = 5, fading
    // upwards from row 48 to row 43.
    const int halfLine = r.top() + halfHeight;
    QLinearGradient upper(mx, halfLine, mx, r.top());
    upper.setColorAt(0, QColor(255, 255, 255, 0));
    upper.setColorAt(1, QColor(255, 255, 255, 170));
    fillWithGradient(painter, QRect(QPoint(r.left(), r.top()), QPoint(r.right(), halfLine)), upper);

    const int band = halfHeight / 4;
    QLinearGradient lower(mx, r.bottom() - 1, mx, r.bottom() - 1 - band);
    lower.setColorAt(0, QColor(255, 255, 255, 100));
    lower.setColorAt(1, QColor(255, 255, 255, 0));
    fillWithGradient(painter, QRect(QPoint(r.left(), r.bottom() - 1 - band), QPoint(r.right(), r.bottom() - 1)), lower);
}

void KTextInputDisplay::drawBarShadow(QPainter &painter, const QRect &r)
{
    const int my = (r.top() + r.bottom()) / 2;
    QLinearGradient left(r.left() + 3, my, r.left() + 21, my);
    left.setColorAt(0, clear);
    left.setColorAt(0.5, shade);
    left.setColorAt(1, clear);
    fillWithGradient(painter, QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + 21, r.bottom() - 2)), left);
    QLinearGradient right(r.right() - 4, my, r.right() - 22, my);
    right.setColorAt(0, shade);
    right.setColorAt(1, clear);
    fillWithGradient(painter, QRect(QPoint(r.right() - 22, r.top() + 2), QPoint(r.right() - 3, r.bottom() - 2)),
                     right);
}

void KTextInputDisplay::drawHighlight(QPainter &painter, const QRect &r)
{
    const int mx = (r.left() + r.right()) / 2;
    // Covers six rows below the top edge, from opaque white to half transparent; being opaque at
    // its start, it hides what earlier layers put there.
    QLinearGradient gloss(mx, r.top() + 1, mx, r.top() + 6);
    gloss.setColorAt(0, Qt::white);
    gloss.setColorAt(1, QColor(255, 255, 255, 128));
    fillWithGradient(painter, QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 1, r.top() + 6)), gloss);
}

QPen KTextInputDisplay::fontPen(const QRect &rect) const
{
    return ThemePaint::qtPen(this, currentFontPen(), rect);
}

int KTextInputDisplay::vAlign() const
{
    static const int vertical[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // Alignments are numbered row by row in a grid of three by three: the quotient is the row, and
    // hAlign takes the remainder as the column. A value of 5 gives row 1 and column 2, centred
    // vertically and right-aligned. The bound keeps both table indexes within 0 to 2.
    return vertical[qBound(0, int(m_textAlign), 8) / 3];
}

int KTextInputDisplay::hAlign() const
{
    static const int horizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return horizontal[qBound(0, int(m_textAlign), 8) % 3];
}

/*
 * Extends Qt's frame option with a description and paints frames as filled four-cornered borders.
 * drawFrame chooses two brushes from the shadow and passes them to the border methods, which work
 * out their corners from the rectangle's size and the line width and all finish in drawBorder.
 * isPlainState steers both the choice of brushes and the outline. For storage, shadowCode and
 * shapeCode reduce the option to numbers that applyCodes turns back into flags.
 */
#include "kstyleoptionframev3.h"

#include "kdatastream.h"

#include <QPainter>
#include <QPointF>

namespace {
// An option assigned from a Qt frame option carries this version, so that an
// assignment can tell our options from Qt's.
const int OwnVersion = 50;
}

KStyleOptionFrameV3::KStyleOptionFrameV3() = default;

KStyleOptionFrameV3::KStyleOptionFrameV3(const QStyleOptionFrame &other)
{
    *this = other;
}

KStyleOptionFrameV3 &KStyleOptionFrameV3::operator=(const QStyleOptionFrame &other)
{
    QStyleOptionFrame::operator=(other);
    // The version is checked before the downcast, since a plain Qt option has neither a
    // description nor a drawing kind to read. In that case both are reset, so nothing of the old
    // value survives the assignment.
    if (other.version >= OwnVersion && other.type == QStyleOption::SO_Frame) {
        const auto &own = static_cast<const KStyleOptionFrameV3 &>(other);
        description = own.description;
        frameDrawing = own.frameDrawing;
    } else {
        description.clear();
        frameDrawing = OptionDrawing;
    }
    // Marks this object as one of ours, so that a later assignment from it through the base type
    // keeps its description.
    version = OwnVersion;
    return *this;
}

// Compares just what matters for the drawing kind: option frames with different descriptions are
// equal, and so are described frames that differ in shape or state. A frameDrawing outside the two
// kinds equals nothing, not even itself.
bool KStyleOptionFrameV3::operator==(const KStyleOptionFrameV3 &other) const
{
    if (frameDrawing != other.frameDrawing)
        return false;
    const bool sameBox = rect == other.rect && lineWidth == other.lineWidth && palette == other.palette;
    switch (frameDrawing) {
    case OptionDrawing:
        return sameBox && frameShape == other.frameShape && state == other.state;
    case DescriptionDrawing:
        return sameBox && description == other.description;
    default:
        return false;
    }
}

QStyleOptionFrame KStyleOptionFrameV3::generateStyleOptionFrame(const QWidget *widget) const
{
    QStyleOptionFrame option;
    // Has to come first: initFrom also fills the rectangle, palette and state from the widget, and
    // would overwrite the values set below.
    option.initFrom(widget);
    option.rect = rect;
    option.lineWidth = lineWidth;
    option.palette = palette;
    option.frameShape = frameShape;
    option.state = state;
    return option;
}

// Sunken is tested first and so wins when both flags are set, as it does in drawFrame.
QFrame::Shadow KStyleOptionFrameV3::frameShadow() const
{
    if (state & QStyle::State_Sunken)
        return QFrame::Sunken;
    if (state & QStyle::State_Raised)
        return QFrame::Raised;
    return QFrame::Plain;
}

bool KStyleOptionFrameV3::isPlainState() const
{
    if (frameShape == QFrame::NoFrame)
        return true;
    return !(state & (QStyle::State_Raised | QStyle::State_Sunken));
}

// The kind passed in decides here, not the frameDrawing member. An early return leaves the stored
// rectangle and line width as they were.
void KStyleOptionFrameV3::drawFrame(const FrameDrawing &drawing, const QRect &frameRect, const int &width,
                                    QPainter &painter, const QBrush &brush)
{
    if (drawing != OptionDrawing || isPlainState())
        return;
    rect = frameRect;
    lineWidth = qMax(width, 4);
    drawFrame(painter, brush);
}

namespace {
QBrush solid(const QColor &color)
{
    return QBrush(color, Qt::SolidPattern);
}

// The top-left and bottom-right brushes of a raised frame.
QPair<QBrush, QBrush> raisedBrushes(const QBrush &brush)
{
    if (brush.style() != Qt::SolidPattern || !brush.color().isValid()) {
        // Gradients and textures have no one colour to shade: a translucent
        // gray pair does on any background.
        QColor dark = QColor(Qt::gray).darker(300).darker(250);
        dark.setAlpha(200);
        QColor light(Qt::gray);
        light.setAlpha(150);
        return {solid(light), solid(dark)};
    }
    const QColor color = brush.color();
    // Black stays black under lighter(), which scales the brightness from 0, so gray takes its
    // place; otherwise the light and dark borders would look the same.
    const QColor light = color == QColor(Qt::black) ? QColor(Qt::gray) : color.lighter(150);
    return {solid(light), solid(color.darker(180))};
}
} // namespace

void KStyleOptionFrameV3::drawFrame(QPainter &painter, const QBrush &brush)
{
    QBrush topLeft = brush;
    QBrush bottomRight = brush;
    if (!isPlainState()) {
        const auto raised = raisedBrushes(brush);
        const bool sunken = state & QStyle::State_Sunken;
        topLeft = sunken ? raised.second : raised.first;
        bottomRight = sunken ? raised.first : raised.second;
    }
    topBorder(painter, topLeft);
    leftBorder(painter, topLeft);
    bottomBorder(painter, bottomRight);
    rightBorder(painter, bottomRight);
    if (frameShape == QFrame::Box) {
        secondTopBorder(painter, bottomRight);
        secondLeftBorder(painter, bottomRight);
        secondBottomBorder(painter, topLeft);
        secondRightBorder(painter, topLeft);
    }
}

namespace {
// Outer width, height and border width, without the rectangle's position, which is why the
// painter's origin must already be at its corner. Edges are inclusive: left 10 and right 109 give
// a width of 100.
struct BorderBox
{
    explicit BorderBox(const QStyleOptionFrame &o)
        : w(o.rect.right() - o.rect.left() + 1), h(o.rect.bottom() - o.rect.top() + 1), b(o.lineWidth)
    {
    }
    int w, h, b;
};
} // namespace

// A trapezoid with slanted ends. For width 100 and border 4 the corners are (4,4), (0,0), (100,0)
// and (96,4); the side borders share those slants, so the four pieces meet in mitred corners.
void KStyleOptionFrameV3::topBorder(QPainter &painter, const QBrush &brush)
{
    const BorderBox f(*this);
    QPointF points[4] = {QPoint(f.b, f.b), QPoint(0, 0), QPoint(f.w, 0), QPoint(f.w - f.b, f.b)};
    drawBorder(painter, points, brush);
}

void KStyleOptionFrameV3::leftBorder(QPainter &painter, const QBrush &brush)
{
    const BorderBox f(*this);
    QPointF points[4] = {QPoint(f.b, f.b), QPoint(0, 0), QPoint(0, f.h), QPoint(f.b, f.h - f.b)};
    drawBorder(painter, points, brush);
}

// Starts at the outer left corner and runs through the inner edge: for 100 by 50 and border 4,
// (0,50), (4,46), (96,46), (100,50).
void KStyleOptionFrameV3::bottomBorder(QPainter &painter, const QBrush &brush)
{
    const BorderBox f(*this);
    QPointF points[4] = {QPoint(0, f.h), QPoint(f.b, f.h - f.b), QPoint(f.w - f.b, f.h - f.b), QPoint(f.w, f.h)};
    drawBorder(painter, points, brush);
}

void KStyleOptionFrameV3::rightBorder(QPainter &painter, const QBrush &brush)
{
    const BorderBox f(*this);
    QPointF points[4] = {QPoint(f.w, 0), QPoint(f.w - f.b, f.b), QPoint(f.w - f.b, f.h - f.b), QPoint(f.w, f.h)};
    drawBorder(painter, points, brush);
}

// The top trapezoid moved in by one border width: for width 100 and border 4 it is (8,8), (4,4),
// (96,4), (92,8). Both rings together take 2 * b on each side, so a box narrower or lower than 4 *
// b gets crossing inner corners.
void KStyleOptionFrameV3::secondTopBorder(QPainter &painter, const QBrush &brush)
{
    const BorderBox f(*this);
    QPointF points[4] = {QPoint(2 * f.b, 2 * f.b), QPoint(f.b, f.b), QPoint(f.w - f.b, f.b),
                         QPoint(f.w - 2 * f.b, 2 * f.b)};
    drawBorder(painter, points, brush);
}

void KStyleOptionFrameV3::secondLeftBorder(QPainter &painter, const QBrush &brush)
{
    const BorderBox f(*this);
    QPointF points[4] = {QPoint(2 * f.b, 2 * f.b), QPoint(f.b, f.b), QPoint(f.b, f.h - f.b),
                         QPoint(2 * f.b, f.h - 2 * f.b)};
    drawBorder(painter, points, brush);
}

void KStyleOptionFrameV3::secondBottomBorder(QPainter &painter, const QBrush &brush)
{
    const BorderBox f(*this);
    QPointF points[4] = {QPoint(f.b, f.h - f.b), QPoint(2 * f.b, f.h - 2 * f.b), QPoint(f.w - 2 * f.b, f.h - 2 * f.b),
                         QPoint(f.w - f.b, f.h - f.b)};
    drawBorder(painter, points, brush);
}

void KStyleOptionFrameV3::secondRightBorder(QPainter &painter, const QBrush &brush)
{
    const BorderBox f(*this);
    QPointF points[4] = {QPoint(f.w - f.b, f.b), QPoint(f.w - 2 * f.b, 2 * f.b), QPoint(f.w - 2 * f.b, f.h - 2 * f.b),
                         QPoint(f.w - f.b, f.h - f.b)};
    drawBorder(painter, points, brush);
}

// Expects exactly four points. Saving and restoring keeps the caller's pen and brush unchanged.
void KStyleOptionFrameV3::drawBorder(QPainter &painter, QPointF *points, const QBrush &brush)
{
    painter.save();
    if (isPlainState()) {
        // A plain frame is outlined one pixel wide in its brush.
        QPen pen;
        pen.setBrush(brush);
        painter.setPen(pen);
    } else {
        // Without this the painter's current pen would outline each piece and show as lines along
        // the mitred corners.
        painter.setPen(Qt::transparent);
    }
    painter.setBrush(brush);
    painter.drawPolygon(points, 4, Qt::OddEvenFill);
    painter.restore();
}

// An option with both flags set is stored as raised.
int KStyleOptionFrameV3::shadowCode() const
{
    if (state & QStyle::State_Raised)
        return 1;
    if (state & QStyle::State_Sunken)
        return 2;
    return 0;
}

// A shape without a code, such as QFrame::WinPanel, is stored as 0 and so is not restored on
// reading.
int KStyleOptionFrameV3::shapeCode() const
{
    switch (frameShape) {
    case QFrame::Box:
        return 1;
    case QFrame::Panel:
        return 2;
    case QFrame::StyledPanel:
        return 3;
    default:
        return 0;
    }
}

void KStyleOptionFrameV3::applyCodes(int described, int shadow, int shape)
{
    frameDrawing = described == 1 ? DescriptionDrawing : OptionDrawing;
    // Active and mouse-over are set along with the shadow. As operator== compares the whole state,
    // an option given State_Raised alone differs from the same one after a round trip.
    if (shadow == 1)
        state |= QStyle::State_Active | QStyle::State_MouseOver | QStyle::State_Raised;
    else if (shadow == 2)
        state |= QStyle::State_Active | QStyle::State_MouseOver | QStyle::State_Sunken;
    static const QFrame::Shape shapes[] = {QFrame::Box, QFrame::Panel, QFrame::StyledPanel};
    // Or-ing gives the exact shape only when starting from NoFrame, which is 0. On a Box (1), code
    // 2 would add Panel (2) and yield 3, which is WinPanel.
    if (shape >= 1 && shape <= 3)
        frameShape = QFrame::Shape(frameShape | shapes[shape - 1]);
}

KDataStream &operator<<(KDataStream &s, const KStyleOptionFrameV3 &frame)
{
    return s << frame.describedCode() << frame.shadowCode() << frame.shapeCode() << frame.description;
}

KDataStream &operator>>(KDataStream &s, KStyleOptionFrameV3 &frame)
{
    int described = 0;
    int shadow = 0;
    int shape = 0;
    s >> described >> shadow >> shape >> frame.description;
    frame.applyCodes(described, shadow, shape);
    return s;
}

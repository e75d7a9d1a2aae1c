#ifndef KSTYLEOPTIONFRAMEV3_H
#define KSTYLEOPTIONFRAMEV3_H

#include <QFrame>
#include <QStyleOptionFrame>

class KDataStream;
class QPainter;
class QPointF;

// The frame of a screen widget: Qt's frame option plus a description text
// that may stand in for it. Stored and compiled as three small codes (is it
// described, its shadow, its shape) and the description; the rectangle,
// palette and line widths are set by the widget when it draws.
class KStyleOptionFrameV3 : public QStyleOptionFrame
{
public:
    enum FrameDrawing { OptionDrawing = 0, DescriptionDrawing = 1 };

    KStyleOptionFrameV3();
    KStyleOptionFrameV3(const KStyleOptionFrameV3 &other) = default;
    KStyleOptionFrameV3(const QStyleOptionFrame &other);
    KStyleOptionFrameV3 &operator=(const KStyleOptionFrameV3 &other) = default;
    KStyleOptionFrameV3 &operator=(const QStyleOptionFrame &other);

    bool operator==(const KStyleOptionFrameV3 &other) const;
    bool operator!=(const KStyleOptionFrameV3 &other) const { return !(*this == other); }

    // A Qt option from the widget (direction, font metrics) carrying this
    // option's rectangle, line width, palette, shape and state.
    QStyleOptionFrame generateStyleOptionFrame(const QWidget *widget) const;
    QFrame::Shadow frameShadow() const;
    // No frame shape, or neither raised nor sunken.
    bool isPlainState() const;

    // Draws a raised or sunken frame in rect, each border at least 4 pixels
    // wide, when the option rules the frame; draws nothing otherwise. The
    // option keeps the rectangle and width.
    void drawFrame(const FrameDrawing &drawing, const QRect &rect, const int &width, QPainter &painter,
                   const QBrush &brush);
    // Draws the frame of this option with the painter's origin at the
    // frame's top-left corner: a light top and left border and a dark bottom
    // and right one (swapped when sunken), a box adds an inner ring with the
    // two swapped. A plain frame has all borders in the brush.
    void drawFrame(QPainter &painter, const QBrush &brush);

    void topBorder(QPainter &painter, const QBrush &brush);
    void leftBorder(QPainter &painter, const QBrush &brush);
    void bottomBorder(QPainter &painter, const QBrush &brush);
    void rightBorder(QPainter &painter, const QBrush &brush);
    void secondTopBorder(QPainter &painter, const QBrush &brush);
    void secondLeftBorder(QPainter &painter, const QBrush &brush);
    void secondBottomBorder(QPainter &painter, const QBrush &brush);
    void secondRightBorder(QPainter &painter, const QBrush &brush);
    void drawBorder(QPainter &painter, QPointF *points, const QBrush &brush);

    // The codes of the stream and of the compiled record.
    int describedCode() const { return frameDrawing == DescriptionDrawing ? 1 : 0; }
    int shadowCode() const;
    int shapeCode() const;
    // Adds what the codes say to this option (exact on a default one);
    // unknown shadow or shape codes add nothing.
    void applyCodes(int described, int shadow, int shape);

    QString description;
    int frameDrawing = OptionDrawing;
};

KDataStream &operator<<(KDataStream &s, const KStyleOptionFrameV3 &frame);
KDataStream &operator>>(KDataStream &s, KStyleOptionFrameV3 &frame);

#endif // KSTYLEOPTIONFRAMEV3_H

#ifndef STATEBODY_H
#define STATEBODY_H

#include <QRect>

class KControlMultiStateBaseObject;
class QIcon;
class QPainter;
class QPoint;
class QString;
class QWidget;

// The body of a multi-state control's state: its background (an ellipse,
// an outlined box or a plain fill), its icon and its frame, painted with the
// painter's brush (the fill) and pen (the line). The texts go on top.
namespace StateBody {

// Starts the blink timers of the state's look, as the first paint after a
// screen is loaded does.
void startBlinking(KControlMultiStateBaseObject &control, int state);

// `area` is filled and framed, `outline` is the rectangle an outlined
// background draws. Returns the inset of the text box: the icon's inset when
// an icon was drawn, else the line width.
int paint(QPainter &painter, KControlMultiStateBaseObject &control, int state, const QRect &area,
          const QRect &outline, const QIcon &icon);

// The inset of a state's icon for a line width: the frame's own width when
// the frame is drawn from a description, else by the frame shape.
int iconInset(bool described, int shape, int lineWidth);

// The Qt flags of a KMultiStateControlEnums::TextAlignment (0 to 8).
Qt::Alignment alignmentFlags(int alignment);

// Draws a state's text in the painter's font and pen. Placement 1 puts a box
// of the text's size at `position`, aligned by the alignment's column and
// at the top; placement 0 aligns the text in the widget inset by `inset`;
// other placements draw nothing.
void drawPlacedText(QPainter &painter, const QWidget &widget, const QString &text, int alignment, int placement,
                    const QPoint &position, int inset);

} // namespace StateBody

#endif // STATEBODY_H

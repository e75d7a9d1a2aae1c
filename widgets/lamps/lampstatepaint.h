#ifndef LAMPSTATEPAINT_H
#define LAMPSTATEPAINT_H

#include "kbrush.h"

class KControlMultiStateBaseObject;
class KLampStates;
class QPaintEvent;
class QPainter;

// The painting steps the lamp and the multi-state button share.
namespace LampStatePaint {

// The steps every paint of the control takes first: the first paint after
// a load starts the blinking of the state's look; a state the control does
// not have paints the null-state image, except that a control without any
// states (not yet compiled) paints its first state. Returns the state to
// paint, -1 when the paint is done.
int beginPaint(KControlMultiStateBaseObject &control, KLampStates &states, bool &firstPaint, QPaintEvent *event);

// The fill a state is painted with: `own`, the state's stored fill, when
// the state has a look of its own, else the theme colour of an unstyled
// state. The controls report this fill, so that what an editor reads and
// later sets back is what was painted.
KBrush stateFill(const KControlMultiStateBaseObject &control, int state, const KBrush &own);

// Paints the state's body (background, icon, frame) over the control's
// rectangle less its last row and column, in the state's current fill and
// line; returns the inset of the text box.
int paintBody(QPainter &painter, KControlMultiStateBaseObject &control, KLampStates &states, int state);

// Draws the state's text when it is an image, tinted in the state's text
// colour; false when the text is no image and is still to be drawn.
bool paintImageText(QPainter &painter, KLampStates &states, int state);

} // namespace LampStatePaint

#endif // LAMPSTATEPAINT_H

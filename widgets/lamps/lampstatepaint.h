#ifndef LAMPSTATEPAINT_H
#define LAMPSTATEPAINT_H

class KControlMultiStateBaseObject;
class KLampStates;
class QPainter;

// The painting steps the lamp and the multi-state button share.
namespace LampStatePaint {

// Paints the state's body (background, icon, frame) over the control's
// rectangle less its last row and column, in the state's current fill and
// line; returns the inset of the text box.
int paintBody(QPainter &painter, KControlMultiStateBaseObject &control, KLampStates &states, int state);

// Draws the state's text when it is an image, tinted in the state's text
// colour; false when the text is no image and is still to be drawn.
bool paintImageText(QPainter &painter, KLampStates &states, int state);

} // namespace LampStatePaint

#endif // LAMPSTATEPAINT_H

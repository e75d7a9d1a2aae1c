#ifndef BUTTONPRESS_H
#define BUTTONPRESS_H

#include <QtGlobal>

class CommunicatorCommand;
class KControlInterface;
class KControlMultiStateBaseObject;
class QMouseEvent;
class TagSystem;

// The steps every button press takes before its own logic: the click delay
// and the key beep.
namespace ButtonPress {

// A press that lasts until its release.
struct HeldPress
{
    bool pressed = false;  // the finger is down
    bool passed = false;   // the security gate's answer to the last press
    bool direct = false;   // the gate answered without a login dialog
};

// False when the click delay swallows the press: a press less than
// `intervalMs` after the last accepted one. An accepted press is recorded.
bool passesClickDelay(KControlInterface *control, qint64 &lastPressTime, int intervalMs);
// The key beep; silent when the panel has no buzzer.
void beep();
// The hold delay and the confirmation dialog share one switch.
bool holdDelayInForce(KControlInterface *control);
bool confirmationInUse(KControlInterface *control);
// The gate of a held press before the button's own logic: the key beep,
// the hold delay and the security gate. False when the press goes no
// further: the hold delay runs (its time-up presses again) or the gate
// refused. A login dialog, a press that was not `direct`, takes the real
// release.
bool opens(KControlMultiStateBaseObject *button, HeldPress &press);
// A release ends the press; false when there is none to end: a real
// release after a synthetic one (a null `event`) has ended the press, or a
// synthetic one after the real one.
bool ends(HeldPress &press);
// A press whose confirmation was refused: its release performs nothing.
void refuse(HeldPress &press);
// The gate of a release that completes the press: stops the hold delay;
// false when the security gate refused the press or the hold delay has not
// run out.
bool completes(KControlMultiStateBaseObject *button, const HeldPress &press);
// Gives the button the progress bar of its hold delay; the bar's time-up
// calls the button's slot delayLabelTimeUp(), which presses again.
void addHoldDelayBar(KControlMultiStateBaseObject *button);

// The tag database of the control's project; null when there is none.
TagSystem *tagsOf(KControlInterface *control);
// Sets the write tag, an `id` of -1 keeping the tag there is, and reads
// the tag's device command into `command`.
void setWriteTag(KControlInterface *control, int id, int &tagId, CommunicatorCommand &command);
// Copies the tag's device command into `command` when the tag is known.
void readCommand(KControlInterface *control, int tagId, CommunicatorCommand &command);
// The link of the tag, -1 for none.
int linkOf(KControlInterface *control, int tagId);

} // namespace ButtonPress

#endif // BUTTONPRESS_H

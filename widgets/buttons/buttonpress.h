#ifndef BUTTONPRESS_H
#define BUTTONPRESS_H

#include <QtGlobal>

class CommunicatorCommand;
class KControlInterface;
class TagSystem;

// The steps every button press takes before its own logic: the click delay
// and the key beep.
namespace ButtonPress {

// False when the click delay swallows the press: a press less than
// `intervalMs` after the last accepted one. An accepted press is recorded.
bool passesClickDelay(KControlInterface *control, qint64 &lastPressTime, int intervalMs);
// The key beep; silent when the panel has no buzzer.
void beep();
// The hold delay and the confirmation dialog share one switch.
bool holdDelayInForce(KControlInterface *control);
bool confirmationInUse(KControlInterface *control);

// The tag database of the control's project; null when there is none.
TagSystem *tagsOf(KControlInterface *control);
// Copies the tag's device command into `command` when the tag is known.
void readCommand(KControlInterface *control, int tagId, CommunicatorCommand &command);
// The link of the tag, -1 for none.
int linkOf(KControlInterface *control, int tagId);

} // namespace ButtonPress

#endif // BUTTONPRESS_H

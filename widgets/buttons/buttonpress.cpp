/*
 * Carries a press from touch to release on behalf of the button classes. A caller passes the click
 * delay first, then opens() fills its HeldPress; at the release ends() consumes that press, and
 * completes() can judge whether it counts. The state lives in the caller's HeldPress and in the
 * control, so nothing is kept here between calls.
 */
#include "buttonpress.h"

#include "buttonbuzzer.h"
#include "kcontrolinterface.h"
#include "kcontrolmultistatebaseobject.h"
#include "kdelayprogressbar.h"
#include "tagsystem.h"

#include <QDateTime>

namespace ButtonPress {

bool passesClickDelay(KControlInterface *control, qint64 &lastPressTime, int intervalMs)
{
    if (!control->useClickDelay())
        return true;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Zero means that no press was accepted yet. The unsigned compare also covers a clock set
    // back: with 200 ms, a gap of 150 is swallowed, while -100 wraps to a huge number and passes.
    if (lastPressTime != 0 && quint64(now - lastPressTime) < quint64(intervalMs))
        return false;
    lastPressTime = now;
    return true;
}

void beep()
{
    ButtonBuzzer::keyBeep();
}

bool holdDelayInForce(KControlInterface *control)
{
    return control->getDelayActionTime() > 0 && control->useActionConfirm();
}

bool confirmationInUse(KControlInterface *control)
{
    return control->getConfirmActionTime() > 0 && control->useActionConfirm();
}

bool opens(KControlMultiStateBaseObject *button, HeldPress &press)
{
    press.direct = button->askSecurityDirectPass();
    beep();
    // Set before the hold delay is asked, so a release during the delay still finds a press to
    // end.
    press.pressed = true;
    if (!button->delayInputProcess())
        return false;
    press.passed = button->askSecurityPass();
    if (!press.passed) {
        button->setDelayElapsed(false);
        return false;
    }
    return true;
}

bool ends(HeldPress &press)
{
    if (!press.pressed)
        return false;
    press.pressed = false;
    return true;
}

void refuse(HeldPress &press)
{
    press.passed = false;
}

bool completes(KControlMultiStateBaseObject *button, const HeldPress &press)
{
    button->stopProcess();
    if (!press.passed)
        return false;
    if (holdDelayInForce(button) && !button->delayElapsed())
        return false;
    // Cleared so that the next press has to wait out the hold delay again.
    button->setDelayElapsed(false);
    return true;
}

void addHoldDelayBar(KControlMultiStateBaseObject *button)
{
    auto *bar = new KDelayProgressBar;
    button->setDelayBar(bar);
    // Connecting by name finds the slot at run time in the button's own class; a renamed slot
    // would still compile but no longer connect.
    QObject::connect(bar, SIGNAL(timeup()), button, SLOT(delayLabelTimeUp()));
}

TagSystem *tagsOf(KControlInterface *control)
{
    return TagSystem::instance(control->getProject_ptr());
}

void setWriteTag(KControlInterface *control, int id, int &tagId, CommunicatorCommand &command)
{
    if (id != -1)
        tagId = id;
    readCommand(control, tagId, command);
}

void readCommand(KControlInterface *control, int tagId, CommunicatorCommand &command)
{
    TagSystem *tags = tagsOf(control);
    bool ok = false;
    const CommunicatorCommand found = tags ? tags->getCommunicatorCommandByIndex(tagId, ok) : CommunicatorCommand();
    if (ok)
        command = found;
}

int linkOf(KControlInterface *control, int tagId)
{
    TagSystem *tags = tagsOf(control);
    return tags && tagId != -1 ? tags->getCommunicatorID(tagId) : -1;
}

} // namespace ButtonPress

/*
 * Sorts events by comparing their type with ranges of QEvent's enumeration, so it relies on the
 * order of the values there.
 */
#include "userinputcounter.h"

namespace {

constexpr int InputsBetweenSignals = 20;

} // namespace

bool UserInputCounter::isUserInput(QEvent::Type type)
{
    // Mouse buttons and moves, keys, focus, enter and leave; hovering.
    return (type >= QEvent::MouseButtonPress && type <= QEvent::Leave)
           || (type >= QEvent::HoverEnter && type <= QEvent::HoverMove);
}

void UserInputCounter::count(QEvent::Type type)
{
    if (!isUserInput(type))
        return;
    // Sent for each accepted event, moves and keys included, not just for presses.
    emit mousePressSignal();
    // From 0, 21 events raise the count to 21; the 22nd finds 21 > 20, emits and starts again at
    // 0.
    if (m_inputCount > InputsBetweenSignals) {
        m_inputCount = 0;
        emit userInput();
    } else {
        ++m_inputCount;
    }
}

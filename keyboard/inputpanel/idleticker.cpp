/*
 * Turns the basic timer's events into ticked(); other timers' events go to the base class.
 */
#include "idleticker.h"

#include <QTimerEvent>

void TimerIdleTicker::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        emit ticked();
    else
        IdleTicker::timerEvent(event);
}

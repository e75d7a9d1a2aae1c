#ifndef TIMERRESOLUTIONGUARD_H
#define TIMERRESOLUTIONGUARD_H

#include <QtGlobal>

// Keeps the system's timer period at its finest while the shell runs. A
// Windows PC coarsens timers to its multimedia period; Linux timers are
// fine already, so here the guard raises nothing and stays inactive.
class TimerResolutionGuard
{
public:
    bool isActive() const { return m_active; }

private:
    quint32 m_period = 0;
    bool m_active = false;
};

#endif // TIMERRESOLUTIONGUARD_H

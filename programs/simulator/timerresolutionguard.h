#ifndef TIMERRESOLUTIONGUARD_H
#define TIMERRESOLUTIONGUARD_H

// Keeps the system's timer period at its finest while the shell runs. A
// Windows PC coarsens timers to its multimedia period; Linux timers are
// fine already, so here the guard raises nothing and is never active.
class TimerResolutionGuard
{
public:
    bool isActive() const { return false; }
};

#endif // TIMERRESOLUTIONGUARD_H

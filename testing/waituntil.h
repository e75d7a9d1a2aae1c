#ifndef WAITUNTIL_H
#define WAITUNTIL_H

#include <functional>

// Spins the event loop until the condition holds or the time is up.
// Returns whether the condition held; never waits longer than timeoutMs.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

#endif // WAITUNTIL_H

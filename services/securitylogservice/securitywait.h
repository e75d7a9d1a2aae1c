#ifndef SECURITYWAIT_H
#define SECURITYWAIT_H

#include <functional>

// The waits of the security service for an operator (a login, a
// confirmation): events are processed in place, so screens, links and
// timers go on while the caller waits. Whatever a callback reached from
// inside deletes, the caller finds out through its guarded pointers.
namespace SecurityWait {

// Processes events until `done` answers true or the application shuts
// down ("isExit"); `done` is asked at least every 100 ms. False when the
// wait ended because of the shut-down.
bool until(const std::function<bool()> &done);

} // namespace SecurityWait

#endif // SECURITYWAIT_H

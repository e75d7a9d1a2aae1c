#ifndef QTLOCKANNOTATIONS_H
#define QTLOCKANNOTATIONS_H

// Qt's mutexes, read-write locks, semaphores and wait conditions wait on
// futexes inside QtCore, which ThreadSanitizer neither instruments nor
// intercepts: it would take every lock handed over between two threads for
// none, and report the data it guards as raced. Under ThreadSanitizer
// (scripts/tsan) the test binaries, and the programs the tests start,
// define those Qt functions themselves, call QtCore's through the dynamic
// linker, and tell ThreadSanitizer what each one acquires and releases;
// the end of a thread and of a future is released for those that wait for
// it, and an event or queued call for the thread that handles it.
// Elsewhere nothing of this is built.
#include <QEvent>
#include <QObject>

namespace QtLockAnnotations {

// Called by the test main: it keeps the annotating functions in the link.
void keep();

// Tells that an event was handled: a blocking queued call returns after it.
void eventHandled();

// An application that tells eventHandled() after each event (the test
// main's); a program without it is given no order for its blocking queued
// calls' returns (more reports, never fewer).
#if defined(__SANITIZE_THREAD__)
template<typename Base>
class Application : public Base
{
public:
    using Base::Base;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool handled = Base::notify(receiver, event);
        eventHandled();
        return handled;
    }
};
#else
template<typename Base>
using Application = Base;
#endif

} // namespace QtLockAnnotations

#endif // QTLOCKANNOTATIONS_H

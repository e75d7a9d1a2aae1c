#ifndef STEPPINGCALL_H
#define STEPPINGCALL_H

#include "clock.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

// Runs `call` on a thread of its own while moving the stepped clock on in
// steps of `stepMs`, until the call returns: its time limits pass on the
// clock, not in real time. A call that takes more than `realMs` of real
// time fails the test (and is still waited for).
inline void callWhileStepping(SteppedClock &clock, const std::function<void()> &call, int stepMs = 100,
                              int realMs = 20000)
{
    std::atomic<bool> done{false};
    std::thread caller([&] {
        call();
        done.store(true);
    });
    QElapsedTimer waited;
    waited.start();
    bool reported = false;
    while (!done.load()) {
        clock.advance(stepMs);
        QThread::msleep(1);
        if (!reported && waited.hasExpired(realMs)) {
            ADD_FAILURE() << "the call did not return within " << realMs << " ms";
            reported = true;
        }
    }
    caller.join();
}

#endif // STEPPINGCALL_H

#ifndef READSRESUME_H
#define READSRESUME_H

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "driverinterface.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QThread>

#include <gtest/gtest.h>

// How long a misbehaving device's reads are given to resume: a bound that
// only a failing test reaches, wide enough for a machine whose every core
// is busy with other work.
constexpr int ResumeWaitMs = 30000;

// After a scripted device misbehaved: reads `command` with `driver` until
// it gives `value` without an error, within `waitMs`. Every value that
// comes before must be that value too, or one of `heldBefore` (what a
// restarted device holds until the test sets it; a failed read gives
// none, whatever bytes it returns: the link drops them); any other fails
// the test. A read that answers at once (a driver
// serving its cache) is repeated after a short pause, not in a spin.
inline bool readsResume(DriverInterface &driver, AbstractDeviceInterface &channel, const CommunicatorCommand &command,
                        const QByteArray &value, int waitMs = ResumeWaitMs, const QList<QByteArray> &heldBefore = {})
{
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(waitMs)) {
        const QByteArray got = driver.read(&channel, command);
        const bool failed = driver.hasError();
        if (!failed && !got.isEmpty() && got != value && !heldBefore.contains(got)) {
            ADD_FAILURE() << "a wrong value in between: " << got.toHex().constData();
            return false;
        }
        if (got == value && !failed)
            return true;
        QThread::msleep(5);
    }
    return false;
}

#endif // READSRESUME_H

#ifndef HUSTTESTING_H
#define HUSTTESTING_H

#include "communicatorcommand.h"

#include "devices/readsresume.h"
#include "drivercommand.h"
#include "driverinterface.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A double word as the 4 bytes of a tag value.
inline QByteArray dwordBytes(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

// Reads `command` until `value` comes without error, within `waitMs`;
// every value before must be that value or one of `earlier` (the values it
// replaces): no wrong value comes in between.
inline bool readsResume(DriverInterface &driver, AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                        const QByteArray &value, const QList<QByteArray> &earlier = {}, int waitMs = ResumeWaitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(waitMs)) {
        const QByteArray got = driver.read(channel, command);
        if (!got.isEmpty() && got != value && !earlier.contains(got)) {
            ADD_FAILURE() << "a wrong value in between: " << got.toHex().constData();
            return false;
        }
        if (got == value && !driver.hasError())
            return true;
        QThread::msleep(5);
    }
    return false;
}

#endif // HUSTTESTING_H

#ifndef HUSTTESTING_H
#define HUSTTESTING_H

#include "communicatorcommand.h"

#include "devices/readsresume.h"
#include "drivercommand.h"
#include "driverinterface.h"

#include <QByteArray>
#include <QList>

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

// Reads `command` until `value` comes without error (see readsresume.h);
// `earlier` are the values it replaces.
inline bool readsResume(DriverInterface &driver, AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                        const QByteArray &value, const QList<QByteArray> &earlier = {}, int waitMs = ResumeWaitMs)
{
    return ::readsResume(driver, *channel, command, value, waitMs, earlier);
}

#endif // HUSTTESTING_H

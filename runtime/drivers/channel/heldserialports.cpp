/*
 * One process-wide list behind a mutex, where release takes out a single matching entry.
 */
#include "heldserialports.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct Register
{
    QMutex mutex;
    QStringList paths;
};

// Built at the first call, so it is ready whenever hold is first used.
Register &held()
{
    static Register ports;
    return ports;
}

} // namespace

namespace HeldSerialPorts {

void hold(const QString &path)
{
    QMutexLocker lock(&held().mutex);
    held().paths.append(path);
}

void release(const QString &path)
{
    QMutexLocker lock(&held().mutex);
    held().paths.removeOne(path);
}

QStringList paths()
{
    QMutexLocker lock(&held().mutex);
    return held().paths;
}

} // namespace HeldSerialPorts

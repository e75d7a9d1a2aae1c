/*
 * Passes the thread to ThreadStart::start() and turns a refusal's cause into one text naming the
 * thread.
 */
#include "driverthread.h"

#include "threadstart.h"

namespace DriverThread {

QString start(QThread *thread, const QString &name, QThread::Priority priority)
{
    QString cause;
    if (ThreadStart::start(thread, priority, &cause))
        return {};
    return QStringLiteral("cannot start the %1 thread: %2").arg(name, cause);
}

} // namespace DriverThread

/*
 * Turns a failed job into a critical log line plus a reason for the caller, and builds futures
 * that are finished from the outset.
 */
#include "workerjob.h"

#include <QDebug>

namespace WorkerJob {

QString reportThrown(const char *job, const char *what)
{
    // A null `what` comes from guarded()'s catch-all. Only real what() text is quoted in the log,
    // and the returned reason carries no quotes.
    const QString reason = what ? QString::fromLocal8Bit(what) : QStringLiteral("an exception of unknown type");
    qCritical().noquote() << QStringLiteral("the job \"%1\" failed: it threw %2")
                                 .arg(QLatin1String(job), what ? QStringLiteral("\"%1\"").arg(reason) : reason);
    return reason;
}

QString reportNoThread(const char *job, const QString &cause)
{
    const QString reason = QStringLiteral("cannot start a worker thread: %1").arg(cause);
    qCritical().noquote() << QStringLiteral("the job \"%1\" failed: %2").arg(QLatin1String(job), reason);
    return reason;
}

QFuture<bool> finished(bool result)
{
    QFutureInterface<bool> done;
    done.reportStarted();
    done.reportResult(result);
    done.reportFinished();
    return done.future();
}

} // namespace WorkerJob

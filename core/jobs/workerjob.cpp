#include "workerjob.h"

#include <QDebug>

namespace WorkerJob {

QString reportThrown(const char *job, const char *what)
{
    const QString reason = what ? QString::fromLocal8Bit(what) : QStringLiteral("an exception of unknown type");
    qCritical().noquote() << QStringLiteral("the job \"%1\" failed: it threw %2")
                                 .arg(QLatin1String(job), what ? QStringLiteral("\"%1\"").arg(reason) : reason);
    return reason;
}

} // namespace WorkerJob

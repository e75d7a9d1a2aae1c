#include "workerjob.h"

#include <QDebug>

namespace WorkerJob {

void reportThrown(const char *job, const char *what)
{
    qCritical().noquote() << QStringLiteral("the job \"%1\" failed: it threw %2")
                                 .arg(QLatin1String(job),
                                      what ? QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(what))
                                           : QStringLiteral("an exception of unknown type"));
}

} // namespace WorkerJob

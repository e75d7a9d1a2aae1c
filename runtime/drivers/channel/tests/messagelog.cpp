/*
 * Captures Qt's log messages in one process-wide list, by installing a message handler while a
 * MessageLog lives and putting the earlier handler back afterwards.
 */
#include "messagelog.h"

#include <QMutex>

namespace {

// Guards the list, since Qt calls the handler on whichever thread logs.
QMutex mutex;
QStringList collected;

} // namespace

MessageLog::MessageLog()
{
    QMutexLocker locker(&mutex);
    collected.clear();
    m_previous = qInstallMessageHandler(&MessageLog::handler);
}

MessageLog::~MessageLog()
{
    qInstallMessageHandler(m_previous);
}

QStringList MessageLog::lines() const
{
    QMutexLocker locker(&mutex);
    return collected;
}

bool MessageLog::contains(const QString &text) const
{
    const QStringList all = lines();
    for (const QString &line : all) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void MessageLog::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&mutex);
    collected.append(message);
}

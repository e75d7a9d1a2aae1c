#include "macronamesqueue.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

MacroNamesQueue::MacroNamesQueue(int capacity)
    : m_capacity(capacity)
{
}

bool MacroNamesQueue::push(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    if (m_names.size() >= m_capacity)
        return false;
    m_names.append(name);
    m_added.wakeOne();
    return true;
}

QString MacroNamesQueue::pop(unsigned long timeoutMs)
{
    QMutexLocker locker(&m_mutex);
    // A wake-up without a name (spurious, or taken by another) waits again
    // for what is left of the time.
    const QDeadlineTimer deadline = timeoutMs == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                           : QDeadlineTimer(qint64(timeoutMs));
    while (m_names.isEmpty()) {
        if (!m_added.wait(&m_mutex, deadline))
            return QString();
    }
    return m_names.takeFirst();
}

int MacroNamesQueue::removeAll(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    return m_names.removeAll(name);
}

/*
 * Hands names from any number of pushing threads to a waiting runner, with one mutex over the list
 * and a condition that each accepted push signals. Waiting and taking share one helper that runs
 * with the mutex held, so no other thread can take the name in between.
 */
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
    // An empty result may also be an empty name that was pushed.
    return waitLocked(timeoutMs) ? m_names.takeFirst() : QString();
}

bool MacroNamesQueue::waitForName(unsigned long timeoutMs)
{
    QMutexLocker locker(&m_mutex);
    return waitLocked(timeoutMs);
}

bool MacroNamesQueue::waitLocked(unsigned long timeoutMs)
{
    // A wake-up without a name (spurious, or taken by another) waits again
    // for what is left of the time.
    const QDeadlineTimer deadline = timeoutMs == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                           : QDeadlineTimer(qint64(timeoutMs));
    while (m_names.isEmpty()) {
        // With a timeout of 0 the deadline has already passed, so an empty queue returns at once.
        if (!m_added.wait(&m_mutex, deadline))
            return false;
    }
    return true;
}

int MacroNamesQueue::removeAll(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    return m_names.removeAll(name);
}

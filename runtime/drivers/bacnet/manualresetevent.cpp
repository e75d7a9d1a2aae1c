#include "manualresetevent.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace BACnet {

void ManualResetEvent::Set()
{
    QMutexLocker locker(&m_mutex);
    m_state = true;
    m_condition.wakeAll();
}

void ManualResetEvent::Reset()
{
    QMutexLocker locker(&m_mutex);
    m_state = false;
}

bool ManualResetEvent::WaitOne(unsigned long milliseconds)
{
    QMutexLocker locker(&m_mutex);
    // A wake-up without a Set (spurious, or a Set undone by a Reset) waits
    // on for the rest of the time.
    const QDeadlineTimer deadline(static_cast<qint64>(milliseconds));
    while (!m_state && !deadline.hasExpired())
        m_condition.wait(&m_mutex, deadline);
    return m_state;
}

bool ManualResetEvent::IsSet() const
{
    QMutexLocker locker(&m_mutex);
    return m_state;
}

} // namespace BACnet

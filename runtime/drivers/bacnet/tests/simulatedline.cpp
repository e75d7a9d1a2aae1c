/*
 * Keeps the scripted clock under a node: Read and Wait move m_now through advanceTo, Read hands
 * out the queued octets that are due, and Write stamps a frame with the current time before the
 * responder sees it. One mutex guards clock, queue and record; nextArrival and advanceTo expect it
 * to be held. A thread that would pass the horizon sleeps there until release().
 */
#include "simulatedline.h"

#include "manualresetevent.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <limits>

void SimulatedLine::deliverAt(qint64 at, const QByteArray &octets)
{
    QMutexLocker locker(&m_mutex);
    // upper_bound lands behind entries of equal time, which keeps their order of delivery.
    const auto later = std::upper_bound(m_arrivals.begin(), m_arrivals.end(), at,
                                        [](qint64 time, const Arrival &arrival) { return time < arrival.at; });
    m_arrivals.insert(later, Arrival{at, octets});
}

void SimulatedLine::deliverIn(qint64 delay, const QByteArray &octets)
{
    deliverAt(now() + delay, octets);
}

qint64 SimulatedLine::now() const
{
    QMutexLocker locker(&m_mutex);
    return m_now;
}

QList<SimulatedLine::Written> SimulatedLine::written() const
{
    QMutexLocker locker(&m_mutex);
    return m_written;
}

int SimulatedLine::unread() const
{
    QMutexLocker locker(&m_mutex);
    int count = 0;
    for (const Arrival &arrival : m_arrivals)
        if (arrival.at <= m_now)
            count += arrival.octets.size();
    return count;
}

bool SimulatedLine::waitForHorizon(int realMs)
{
    QMutexLocker locker(&m_mutex);
    const QDeadlineTimer deadline(realMs);
    while (!m_atHorizon && !deadline.hasExpired())
        m_changed.wait(&m_mutex, deadline);
    return m_atHorizon;
}

void SimulatedLine::release()
{
    QMutexLocker locker(&m_mutex);
    m_released = true;
    m_changed.wakeAll();
}

qint64 SimulatedLine::nextArrival() const
{
    return m_arrivals.isEmpty() ? std::numeric_limits<qint64>::max() : m_arrivals.first().at;
}

bool SimulatedLine::advanceTo(qint64 until)
{
    // Reaching the horizon exactly is allowed; an attempt to pass it leaves the clock where it
    // was. The wait gives up the mutex, so the test can still read the record.
    if (until > m_horizon) {
        m_atHorizon = true;
        m_changed.wakeAll();
        while (!m_released)
            m_changed.wait(&m_mutex);
        return false;
    }
    m_now = std::max(m_now, until);
    return !m_released;
}

int SimulatedLine::Read(unsigned char *buffer, int offset, int count, int timeout)
{
    QMutexLocker locker(&m_mutex);
    if (m_released)
        return 0;
    // At 100 with a time-out of 50, an arrival at 120 moves the clock to 120; without one it moves
    // to 150 and the loop below finds nothing.
    if (nextArrival() > m_now && !advanceTo(std::min(nextArrival(), m_now + timeout)))
        return 0;
    int got = 0;
    // A count of 8 over due chunks of 5 and 6 octets takes 5 and then 3; the other 3 stay first in
    // the queue.
    while (got < count && !m_arrivals.isEmpty() && m_arrivals.first().at <= m_now) {
        QByteArray &octets = m_arrivals.first().octets;
        const int take = std::min(count - got, octets.size());
        std::memcpy(buffer + offset + got, octets.constData(), static_cast<size_t>(take));
        got += take;
        octets.remove(0, take);
        if (octets.isEmpty())
            m_arrivals.removeFirst();
    }
    return got;
}

void SimulatedLine::Write(const unsigned char *buffer, int offset, int count)
{
    const QByteArray frame(reinterpret_cast<const char *>(buffer + offset), count);
    {
        QMutexLocker locker(&m_mutex);
        if (m_released)
            return;
        m_written.append(Written{m_now, frame});
    }
    // Called without the lock, since the responder may call deliverIn, which takes it.
    if (m_responder)
        m_responder(*this, frame);
}

bool SimulatedLine::Wait(BACnet::ManualResetEvent &event, unsigned long milliseconds)
{
    if (event.IsSet())
        return true;
    QMutexLocker locker(&m_mutex);
    advanceTo(m_now + static_cast<qint64>(milliseconds));
    return event.IsSet();
}

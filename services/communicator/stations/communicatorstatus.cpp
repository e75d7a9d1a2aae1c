/*
 * Records the last reported state of each station in a map guarded by one mutex. The three
 * reporting methods lock and then share setStatus(), which creates a station's item on its first
 * report; the other setters and the readers never create one. Readers return copies, so nothing
 * they hand out depends on the lock afterwards.
 */
#include "communicatorstatus.h"

#include <QMutexLocker>

void CommunicatorStatusItem::copy(const CommunicatorStatusItem &other)
{
    message = other.message;
    status = other.status;
    connected = other.connected;
    replacedStationId = other.replacedStationId;
}

void CommunicatorStatusItem::set(int newStatus, const QString &newMessage)
{
    status = newStatus;
    message = newMessage;
}

// The caller holds the mutex.
bool CommunicatorStatus::setStatus(int station, Status status, const QString &message)
{
    auto it = m_items.find(station);
    if (it == m_items.end()) {
        m_items[station].set(status, message);
        return true;
    }
    const int oldStatus = it->status;
    it->set(status, message);
    // Only the status value counts: a second Error with another text stores the text but answers
    // false.
    return oldStatus != status;
}

bool CommunicatorStatus::setNormal(int station)
{
    // Locked here and not in setStatus(), since a QMutex is not recursive by default.
    QMutexLocker locker(&m_mutex);
    return setStatus(station, Normal, QString());
}

bool CommunicatorStatus::setError(int station, const QString &message)
{
    QMutexLocker locker(&m_mutex);
    return setStatus(station, Error, message);
}

bool CommunicatorStatus::setDisconnect(int station)
{
    QMutexLocker locker(&m_mutex);
    return setStatus(station, Disconnect, QString());
}

int CommunicatorStatus::status(int station) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_items.constFind(station);
    return it == m_items.constEnd() ? Unknown : it->status;
}

QString CommunicatorStatus::message(int station) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_items.constFind(station);
    return it == m_items.constEnd() ? QString() : it->message;
}

void CommunicatorStatus::setConnection(int station, bool connected)
{
    QMutexLocker locker(&m_mutex);
    // find() rather than operator[], which would insert an item and make an unreported station
    // look known.
    auto it = m_items.find(station);
    if (it != m_items.end())
        it->connected = connected;
}

void CommunicatorStatus::changeStationID(int station, int newStationId)
{
    QMutexLocker locker(&m_mutex);
    auto it = m_items.find(station);
    if (it != m_items.end())
        it->replacedStationId = newStationId;
}

void CommunicatorStatus::clearError()
{
    QMutexLocker locker(&m_mutex);
    // Connection flag and replaced station id stay as they are.
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        it->set(Normal, QString());
}

QSet<int> CommunicatorStatus::errorStationIDs() const
{
    QMutexLocker locker(&m_mutex);
    QSet<int> stations;
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        if (it->status == Error)
            stations.insert(it.key());
    }
    return stations;
}

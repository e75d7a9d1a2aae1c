#include "updatequeue.h"

#include "communicator.h"

#include <QMutexLocker>

namespace {
constexpr int fullCount = 100;
}

UpdateQueue::UpdateQueue(Communicator *link)
    : m_link(link)
{
}

void UpdateQueue::push(const QString &key, const QByteArray &bytes, int kind)
{
    if (bytes.isEmpty())
        return;
    QMutexLocker locker(&m_mutex);
    const auto waiting = m_positions.constFind(key);
    if (waiting != m_positions.constEnd()) {
        waiting.value()->kind = kind;
        waiting.value()->bytes = bytes;
        return;
    }
    m_positions.insert(key, m_entries.insert(m_entries.end(), {key, kind, bytes}));
}

void UpdateQueue::pushbit(const QString &key, bool value)
{
    QMutexLocker locker(&m_mutex);
    const auto waiting = m_positions.find(key);
    if (waiting != m_positions.end()) {
        m_entries.erase(waiting.value());
        m_positions.erase(waiting);
    }
    m_positions.insert(key, m_entries.insert(m_entries.end(), {key, 0, QByteArray(1, value ? 1 : 0)}));
}

void UpdateQueue::clear()
{
    QMutexLocker locker(&m_mutex);
    m_entries.clear();
    m_positions.clear();
}

bool UpdateQueue::isEmpty() const
{
    QMutexLocker locker(&m_mutex);
    return m_entries.empty();
}

bool UpdateQueue::isFull() const
{
    QMutexLocker locker(&m_mutex);
    return m_entries.size() >= size_t(fullCount);
}

void UpdateQueue::updateObservers()
{
    QMetaObject::invokeMethod(this, &UpdateQueue::update, Qt::QueuedConnection);
}

bool UpdateQueue::takeFirst(_data &entry)
{
    QMutexLocker locker(&m_mutex);
    if (m_entries.empty())
        return false;
    entry = std::move(m_entries.front());
    m_entries.pop_front();
    m_positions.remove(entry.key);
    return true;
}

void UpdateQueue::update()
{
    _data entry;
    while (takeFirst(entry)) {
        if (entry.kind != 0)
            m_link->updateData(entry.key, entry.bytes);
        else
            m_link->updateBit(entry.key, !entry.bytes.isEmpty() && (entry.bytes.at(0) & 1));
    }
}

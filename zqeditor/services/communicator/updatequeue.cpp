#include "updatequeue.h"

#include "communicator.h"

#include <QMutexLocker>

namespace {
constexpr int fullCount = 100;
}

UpdateQueue::Batch::Batch(UpdateQueue *queue)
    : m_queue(queue)
{
    if (m_queue)
        m_queue->m_mutex.lock();
}

UpdateQueue::Batch::~Batch()
{
    if (m_queue)
        m_queue->m_mutex.unlock();
}

void UpdateQueue::Batch::push(const QString &key, const QByteArray &bytes, int kind)
{
    if (m_queue && !bytes.isEmpty())
        m_queue->pushLocked(key, bytes, kind);
}

void UpdateQueue::Batch::pushbit(const QString &key, bool value)
{
    if (m_queue)
        m_queue->pushBitLocked(key, value);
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
    pushLocked(key, bytes, kind);
}

void UpdateQueue::pushbit(const QString &key, bool value)
{
    QMutexLocker locker(&m_mutex);
    pushBitLocked(key, value);
}

int UpdateQueue::waitingSlot(QHash<QString, qint64>::iterator position) const
{
    if (position == m_positions.end())
        return -1;
    const qint64 slot = position.value() - m_firstSlotNumber;
    return slot >= m_head && slot < m_slots.size() ? int(slot) : -1;
}

void UpdateQueue::pushLocked(const QString &key, const QByteArray &bytes, int kind)
{
    auto position = m_positions.find(key);
    const int slot = waitingSlot(position);
    if (slot >= 0) {
        _data &waiting = m_slots[slot];
        waiting.kind = kind;
        waiting.bytes = bytes;
        return;
    }
    const qint64 number = m_firstSlotNumber + m_slots.size();
    if (position == m_positions.end())
        m_positions.insert(key, number);
    else
        position.value() = number;
    m_slots.append({key, kind, bytes});
    ++m_waiting;
}

void UpdateQueue::pushBitLocked(const QString &key, bool value)
{
    auto position = m_positions.find(key);
    const int slot = waitingSlot(position);
    if (slot >= 0) {
        m_slots[slot] = {QString(), TakenSlot, QByteArray()};
        --m_waiting;
    }
    const qint64 number = m_firstSlotNumber + m_slots.size();
    if (position == m_positions.end())
        m_positions.insert(key, number);
    else
        position.value() = number;
    m_slots.append({key, 0, QByteArray(1, value ? 1 : 0)});
    ++m_waiting;
}

void UpdateQueue::clear()
{
    QMutexLocker locker(&m_mutex);
    m_slots.clear();
    m_positions.clear();
    m_head = 0;
    m_waiting = 0;
    m_firstSlotNumber = 0;
}

bool UpdateQueue::isEmpty() const
{
    QMutexLocker locker(&m_mutex);
    return m_waiting == 0;
}

bool UpdateQueue::isFull() const
{
    QMutexLocker locker(&m_mutex);
    return m_waiting >= fullCount;
}

void UpdateQueue::updateObservers()
{
    QMetaObject::invokeMethod(this, &UpdateQueue::update, Qt::QueuedConnection);
}

bool UpdateQueue::takeFirst(_data &entry)
{
    QMutexLocker locker(&m_mutex);
    while (m_head < m_slots.size()) {
        _data &slot = m_slots[m_head++];
        if (slot.kind == TakenSlot)
            continue;
        entry = std::move(slot);
        slot.kind = TakenSlot;
        --m_waiting;
        return true;
    }
    // All taken: the slots start over, keeping their memory.
    m_firstSlotNumber += m_slots.size();
    m_slots.resize(0);
    m_head = 0;
    return false;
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

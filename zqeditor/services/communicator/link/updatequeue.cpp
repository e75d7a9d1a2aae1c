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
        m_queue->pushLocked(m_queue->keyNumberLocked(key), key, bytes, kind);
}

void UpdateQueue::Batch::pushbit(const QString &key, bool value)
{
    if (m_queue)
        m_queue->pushBitLocked(m_queue->keyNumberLocked(key), key, value);
}

void UpdateQueue::Batch::push(int keyNumber, const QString &key, const QByteArray &bytes, int kind)
{
    if (m_queue && !bytes.isEmpty())
        m_queue->pushLocked(keyNumber, key, bytes, kind);
}

void UpdateQueue::Batch::pushbit(int keyNumber, const QString &key, bool value)
{
    if (m_queue)
        m_queue->pushBitLocked(keyNumber, key, value);
}

UpdateQueue::UpdateQueue(Communicator *link)
    : m_link(link)
{
}

int UpdateQueue::keyNumber(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    return keyNumberLocked(key);
}

int UpdateQueue::keyNumberLocked(const QString &key)
{
    const auto known = m_keyNumbers.constFind(key);
    if (known != m_keyNumbers.constEnd())
        return known.value();
    const int number = m_lastQueued.size();
    m_keyNumbers.insert(key, number);
    m_lastQueued.append(-1);
    return number;
}

void UpdateQueue::push(const QString &key, const QByteArray &bytes, int kind)
{
    if (bytes.isEmpty())
        return;
    QMutexLocker locker(&m_mutex);
    pushLocked(keyNumberLocked(key), key, bytes, kind);
}

void UpdateQueue::pushbit(const QString &key, bool value)
{
    QMutexLocker locker(&m_mutex);
    pushBitLocked(keyNumberLocked(key), key, value);
}

int UpdateQueue::waitingSlot(int number) const
{
    const qint64 queued = m_lastQueued.at(number);
    if (queued < 0)
        return -1;
    const qint64 slot = queued - m_firstSlotNumber;
    return slot >= m_head && slot < m_slots.size() ? int(slot) : -1;
}

void UpdateQueue::queueAtEnd(int number)
{
    m_lastQueued[number] = m_firstSlotNumber + m_slots.size();
    ++m_waiting;
}

void UpdateQueue::pushLocked(int number, const QString &key, const QByteArray &bytes, int kind)
{
    const int slot = waitingSlot(number);
    if (slot >= 0) {
        _data &waiting = m_slots[slot];
        waiting.kind = kind;
        waiting.bytes = bytes;
        return;
    }
    queueAtEnd(number);
    m_slots.append({key, kind, bytes});
    m_slotKeyNumbers.append(number);
}

void UpdateQueue::pushBitLocked(int number, const QString &key, bool value)
{
    const int slot = waitingSlot(number);
    if (slot >= 0) {
        m_slots[slot] = {QString(), TakenSlot, QByteArray()};
        --m_waiting;
    }
    queueAtEnd(number);
    m_slots.append({key, 0, QByteArray(1, value ? 1 : 0)});
    m_slotKeyNumbers.append(number);
}

void UpdateQueue::clear()
{
    QMutexLocker locker(&m_mutex);
    // Key numbers stay valid; past the dropped slots, no key waits.
    m_firstSlotNumber += m_slots.size();
    m_slots.clear();
    m_slotKeyNumbers.clear();
    m_head = 0;
    m_waiting = 0;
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

bool UpdateQueue::takeFirst(_data &entry, int &keyNumber)
{
    QMutexLocker locker(&m_mutex);
    while (m_head < m_slots.size()) {
        keyNumber = m_slotKeyNumbers.at(m_head);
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
    m_slotKeyNumbers.resize(0);
    m_head = 0;
    return false;
}

void UpdateQueue::update()
{
    _data entry;
    int keyNumber = 0;
    while (takeFirst(entry, keyNumber)) {
        if (entry.kind != 0)
            m_link->updateData(entry.key, entry.bytes, keyNumber);
        else
            m_link->updateBit(entry.key, !entry.bytes.isEmpty() && (entry.bytes.at(0) & 1), keyNumber);
    }
}

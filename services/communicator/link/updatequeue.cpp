/*
 * Holds changed values in slots until the owner's thread delivers them. A push, single or through
 * a Batch, turns its key into a number and fills that key's slot under the mutex.
 * updateObservers() posts update(), which takes one value at a time and calls the link without the
 * lock. The methods ending in Locked rely on the caller's lock, since the mutex is not recursive.
 */
#include "updatequeue.h"

#include "communicator.h"

#include <QMutexLocker>

namespace {
constexpr int fullCount = 100;
}

UpdateQueue::Batch::Batch(UpdateQueue *queue)
    : m_queue(queue)
{
    // Held until the destructor: while a batch lives, its thread must not call the queue's own
    // locking methods.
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
        m_queue->pushLocked(m_queue->keyNumberLocked(key), bytes.constData(), bytes.size(), kind);
}

void UpdateQueue::Batch::pushbit(const QString &key, bool value)
{
    if (m_queue)
        m_queue->pushBitLocked(m_queue->keyNumberLocked(key), value);
}

void UpdateQueue::Batch::pushbit(int keyNumber, bool value)
{
    if (m_queue)
        m_queue->pushBitLocked(keyNumber, value);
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
    // The number is the index of the new entry in both m_keys and m_lastQueued, so the two must
    // grow together.
    const int number = int(m_lastQueued.size());
    m_keyNumbers.insert(key, number);
    m_keys.push_back(key);
    m_lastQueued.push_back(-1);
    return number;
}

void UpdateQueue::push(const QString &key, const QByteArray &bytes, int kind)
{
    if (bytes.isEmpty())
        return;
    QMutexLocker locker(&m_mutex);
    pushLocked(keyNumberLocked(key), bytes.constData(), bytes.size(), kind);
}

void UpdateQueue::pushbit(const QString &key, bool value)
{
    QMutexLocker locker(&m_mutex);
    pushBitLocked(keyNumberLocked(key), value);
}

void UpdateQueue::pushBitLocked(int number, bool value)
{
    const int waiting = waitingSlot(number);
    if (waiting >= 0) {
        // The slot is marked rather than removed, which keeps the positions of the other keys
        // valid. The count drops here because appendSlot() raises it again.
        m_slots[size_t(waiting)].kind = TakenSlot;
        --m_waiting;
    }
    const char byte = value ? 1 : 0;
    appendSlot(number).assign(0, &byte, 1);
}

void UpdateQueue::clear()
{
    QMutexLocker locker(&m_mutex);
    // Key numbers stay valid; past the dropped slots, no key waits.
    for (int index = m_head; index < m_slotCount; ++index)
        m_slots[size_t(index)].longBytes.clear();
    // With a base of 10 and 4 slots in use the base becomes 14: positions 10 to 13 then give
    // negative slots, so their keys no longer wait.
    m_firstSlotNumber += m_slotCount;
    m_slotCount = 0;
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

bool UpdateQueue::takeFirst(_data &entry, const QString *&key, int &keyNumber)
{
    QMutexLocker locker(&m_mutex);
    while (m_head < m_slotCount) {
        // The head moves on before the lock is released, so a push of this key during its delivery
        // gets a new slot.
        Slot &slot = m_slots[size_t(m_head++)];
        if (slot.kind == TakenSlot)
            continue;
        keyNumber = slot.keyNumber;
        key = &m_keys[size_t(keyNumber)];
        entry.kind = slot.kind;
        if (entry.bytes.size() == slot.size && entry.bytes.isDetached())
            ShortBytes::copy(entry.bytes.data(), slot.data(), slot.size);
        else
            entry.bytes = QByteArray(slot.data(), slot.size);
        slot.kind = TakenSlot;
        if (!slot.longBytes.isEmpty())
            slot.longBytes.clear();
        --m_waiting;
        return true;
    }
    // All taken: the slots start over, keeping their memory.
    m_firstSlotNumber += m_slotCount;
    m_slotCount = 0;
    m_head = 0;
    return false;
}

void UpdateQueue::update()
{
    // Kept across the loop so that takeFirst() can reuse its bytes for a value of equal size.
    _data entry;
    const QString *key = nullptr;
    int keyNumber = 0;
    while (takeFirst(entry, key, keyNumber)) {
        if (entry.kind != 0)
            m_link->updateData(*key, entry.bytes, keyNumber);
        else
            m_link->updateBit(*key, !entry.bytes.isEmpty() && (entry.bytes.at(0) & 1), keyNumber);
    }
}

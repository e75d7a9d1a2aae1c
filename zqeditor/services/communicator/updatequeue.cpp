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
    for (_data &entry : m_entries) {
        if (entry.key == key) {
            entry.kind = kind;
            entry.bytes = bytes;
            return;
        }
    }
    m_entries.append({key, kind, bytes});
}

void UpdateQueue::pushbit(const QString &key, bool value)
{
    _data entry{key, 0, QByteArray(1, value ? 1 : 0)};
    QMutexLocker locker(&m_mutex);
    m_entries.removeAll(entry);
    m_entries.append(entry);
}

void UpdateQueue::clear()
{
    QMutexLocker locker(&m_mutex);
    m_entries.clear();
}

bool UpdateQueue::isEmpty() const
{
    QMutexLocker locker(&m_mutex);
    return m_entries.isEmpty();
}

bool UpdateQueue::isFull() const
{
    QMutexLocker locker(&m_mutex);
    return m_entries.size() >= fullCount;
}

void UpdateQueue::updateObservers()
{
    QMetaObject::invokeMethod(this, &UpdateQueue::update, Qt::QueuedConnection);
}

bool UpdateQueue::takeFirst(_data &entry)
{
    QMutexLocker locker(&m_mutex);
    if (m_entries.isEmpty())
        return false;
    entry = m_entries.takeFirst();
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

/*
 * Stores values in a vector indexed by key number, with a hash that gives each key its number.
 * Removing a value only resets its entry, so numbers that callers keep stay valid. Public methods
 * and Batch take the lock; the Locked helpers rely on it being held.
 */
#include "linkvaluecache.h"

#include <QMutexLocker>

LinkValueCache::Batch::Batch(LinkValueCache &cache)
    : m_cache(cache)
    , m_locker(&cache.m_mutex)
{
}

int LinkValueCache::keyNumber(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    return numberLocked(key);
}

int LinkValueCache::numberLocked(const QString &key)
{
    const auto known = m_numbers.constFind(key);
    if (known != m_numbers.constEnd())
        return known.value();
    // The next free index is the number: the first key gets 0, the second 1. Entries are never
    // erased, so no number is given out twice.
    const int number = int(m_entries.size());
    m_numbers.insert(key, number);
    m_entries.emplace_back();
    return number;
}

const LinkValueCache::Entry *LinkValueCache::entryLocked(const QString &key) const
{
    const auto known = m_numbers.constFind(key);
    if (known == m_numbers.constEnd())
        return nullptr;
    const Entry &entry = m_entries[size_t(known.value())];
    // The pointer is good only under the lock, since adding a key can move the vector's entries. A
    // numbered key without a stored value counts as absent.
    return entry.stored ? &entry : nullptr;
}

bool LinkValueCache::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return entryLocked(key) != nullptr;
}

QByteArray LinkValueCache::value(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    const Entry *entry = entryLocked(key);
    return entry ? entry->bytes : QByteArray();
}

void LinkValueCache::insert(const QString &key, const QByteArray &bytes)
{
    QMutexLocker locker(&m_mutex);
    store(numberLocked(key), bytes);
}

void LinkValueCache::remove(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    const auto known = m_numbers.constFind(key);
    // The number stays in the hash; erasing the entry would shift every later one.
    if (known != m_numbers.constEnd())
        m_entries[size_t(known.value())] = Entry();
}

void LinkValueCache::retain(const QSet<QString> &keys)
{
    QMutexLocker locker(&m_mutex);
    for (auto it = m_numbers.constBegin(); it != m_numbers.constEnd(); ++it) {
        if (!keys.contains(it.key()))
            m_entries[size_t(it.value())] = Entry();
    }
}

void LinkValueCache::clear()
{
    QMutexLocker locker(&m_mutex);
    for (Entry &entry : m_entries)
        entry = Entry();
}

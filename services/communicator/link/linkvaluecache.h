#ifndef LINKVALUECACHE_H
#define LINKVALUECACHE_H

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QString>

#include "shortbytes.h"

#include <vector>

// The last bytes of every command a link read or wrote, by the command's
// string key. Each operation holds the lock for its own run only.
//
// Every key ever stored keeps a number for the cache's life; callers that
// store the same keys again and again (a block's zones) number them once
// and then store by number, without looking each key up.
class LinkValueCache
{
public:
    // The values of one block read go in under one lock.
    class Batch
    {
    public:
        explicit Batch(LinkValueCache &cache);
        void insert(const QString &key, const QByteArray &bytes) { m_cache.store(m_cache.numberLocked(key), bytes); }
        void insert(int keyNumber, const QByteArray &bytes) { m_cache.store(keyNumber, bytes); }
        // Stores a copy of `size` bytes at `data`. A value nobody else
        // holds any more is overwritten in place: a block's changing zones
        // are then stored without allocating, read after read.
        void insert(int keyNumber, const char *data, int size)
        {
            Entry &entry = m_cache.m_entries[size_t(keyNumber)];
            // data() copies a value that others hold before the write, so
            // their copies never change.
            if (entry.bytes.size() == size && entry.bytes.isDetached())
                ShortBytes::copy(entry.bytes.data(), data, size);
            else
                entry.bytes = QByteArray(data, size);
            entry.stored = true;
        }

    private:
        LinkValueCache &m_cache;
        QMutexLocker m_locker;
    };

    LinkValueCache() = default;
    Q_DISABLE_COPY(LinkValueCache)

    int keyNumber(const QString &key);
    bool contains(const QString &key) const;
    // Empty when nothing is stored.
    QByteArray value(const QString &key) const;
    void insert(const QString &key, const QByteArray &bytes);
    void remove(const QString &key);
    // Removes every value whose key `keys` lacks.
    void retain(const QSet<QString> &keys);
    void clear();

private:
    struct Entry
    {
        QByteArray bytes;
        bool stored = false;
    };

    // The lock is held by the callers of these.
    int numberLocked(const QString &key);
    const Entry *entryLocked(const QString &key) const;
    void store(int number, const QByteArray &bytes) { m_entries[number] = {bytes, true}; }

    QHash<QString, int> m_numbers;
    std::vector<Entry> m_entries;  // by key number
    mutable QMutex m_mutex;
};

#endif // LINKVALUECACHE_H

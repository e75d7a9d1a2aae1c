#ifndef LINKVALUECACHE_H
#define LINKVALUECACHE_H

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

// The last bytes of every command a link read or wrote, by the command's
// string key. Each operation holds the lock for its own run only.
class LinkValueCache
{
public:
    // The values of one block read go in under one lock.
    class Batch
    {
    public:
        explicit Batch(LinkValueCache &cache);
        void insert(const QString &key, const QByteArray &bytes) { m_cache.m_values.insert(key, bytes); }

    private:
        LinkValueCache &m_cache;
        QMutexLocker m_locker;
    };

    LinkValueCache() = default;
    Q_DISABLE_COPY(LinkValueCache)

    bool contains(const QString &key) const;
    // Empty when nothing is stored.
    QByteArray value(const QString &key) const;
    void insert(const QString &key, const QByteArray &bytes);
    void remove(const QString &key);
    void clear();

private:
    QHash<QString, QByteArray> m_values;
    mutable QMutex m_mutex;
};

#endif // LINKVALUECACHE_H

#include "linkvaluecache.h"

#include <QMutexLocker>

LinkValueCache::Batch::Batch(LinkValueCache &cache)
    : m_cache(cache)
    , m_locker(&cache.m_mutex)
{
}

bool LinkValueCache::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.contains(key);
}

QByteArray LinkValueCache::value(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.value(key);
}

void LinkValueCache::insert(const QString &key, const QByteArray &bytes)
{
    QMutexLocker locker(&m_mutex);
    m_values.insert(key, bytes);
}

void LinkValueCache::remove(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    m_values.remove(key);
}

void LinkValueCache::clear()
{
    QMutexLocker locker(&m_mutex);
    m_values.clear();
}

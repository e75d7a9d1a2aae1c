#include "lgxdatacache.h"

#include <climits>
#include <cstring>

int LgxArrayDef::size() const
{
    if (dimensionCount <= 0)
        return 0;
    const int dimensions = qMin(dimensionCount, maxDimensions);
    qint64 elements = 1;
    for (int i = 0; i < dimensions; ++i) {
        const qint64 extent = qint64(last[i]) - first[i] + 1;
        if (extent <= 0)
            return 0;
        elements *= extent;
        if (elements > INT_MAX)
            return 0;
    }
    return int(elements);
}

QString LgxDataCache::keyFrom(const QString &tag, int count)
{
    return QStringLiteral("%1_%2").arg(tag).arg(count);
}

void LgxDataCache::insert(const QString &key, const QByteArray &value)
{
    // The stored bytes are the cache's own, whatever the caller does with
    // its array afterwards.
    const QByteArray own(value.constData(), value.size());
    std::lock_guard<std::mutex> locked(m_lock);
    m_values.insert(key, own);
    m_refusals.remove(key);
}

void LgxDataCache::refuse(const QString &key, const QString &text)
{
    const QString own(text.constData(), text.size());
    std::lock_guard<std::mutex> locked(m_lock);
    m_refusals.insert(key, own);
    m_values.remove(key);
}

bool LgxDataCache::refusal(const QString &key, QString &text) const
{
    std::lock_guard<std::mutex> locked(m_lock);
    const auto found = m_refusals.constFind(key);
    if (found == m_refusals.constEnd())
        return false;
    text = QString(found->constData(), found->size());
    return true;
}

bool LgxDataCache::value(const QString &key, QByteArray &value) const
{
    std::lock_guard<std::mutex> locked(m_lock);
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return false;
    value = QByteArray(found->constData(), found->size());
    return true;
}

bool LgxDataCache::value(const QString &key, QByteArray &value, int offset) const
{
    if (offset < 0)
        return false;
    std::lock_guard<std::mutex> locked(m_lock);
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd() || qint64(offset) + value.size() > found->size())
        return false;
    if (!value.isEmpty())
        std::memcpy(value.data(), found->constData() + offset, size_t(value.size()));
    return true;
}

bool LgxDataCache::hasKey(const QString &key) const
{
    std::lock_guard<std::mutex> locked(m_lock);
    return m_values.contains(key);
}

void LgxDataCache::clear()
{
    std::lock_guard<std::mutex> locked(m_lock);
    m_values.clear();
    m_refusals.clear();
}

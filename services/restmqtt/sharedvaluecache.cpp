/*
 * Keeps the latest bytes of each tag under one lock and hands the process's cache around through a
 * property of the application object. A payload builder fetches it with published() and passes
 * each read through update().
 */
#include "sharedvaluecache.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QVariant>

namespace {

const char CacheProperty[] = "modbus_cache";

} // namespace

void SharedValueCache::publish(QCoreApplication *application, const std::shared_ptr<SharedValueCache> &cache)
{
    // An invalid QVariant removes the dynamic property, so after a null cache published() gives
    // null again.
    application->setProperty(CacheProperty, cache ? QVariant::fromValue(cache) : QVariant());
}

std::shared_ptr<SharedValueCache> SharedValueCache::published()
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    return application->property(CacheProperty).value<std::shared_ptr<SharedValueCache>>();
}

QByteArray SharedValueCache::update(int tagId, const QByteArray &fresh, const QByteArray &placeholder)
{
    QMutexLocker lock(&m_mutex);
    if (!fresh.isEmpty()) {
        m_values.insert(tagId, fresh);
        return fresh;
    }
    // An empty read leaves the kept bytes alone: after 34 12, an empty read still gives 34 12.
    auto it = m_values.find(tagId);
    if (it == m_values.end())
        it = m_values.insert(tagId, placeholder);
    return it.value();
}

QByteArray SharedValueCache::value(int tagId, bool *found) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(tagId);
    if (found)
        *found = it != m_values.constEnd();
    return it == m_values.constEnd() ? QByteArray() : it.value();
}

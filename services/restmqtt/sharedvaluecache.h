#ifndef SHAREDVALUECACHE_H
#define SHAREDVALUECACHE_H

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QMutex>

#include <memory>

class QCoreApplication;

// The last bytes read for each tag, shared by every payload builder of the
// process (each on a thread of its own) and the host. Every lookup and change
// is taken under one lock.
//
// The host publishes the process's cache on the application object under the
// property "modbus_cache", as a shared handle rather than an address, so that
// a user holds the cache alive for as long as it keeps the handle.
class SharedValueCache
{
public:
    static void publish(QCoreApplication *application, const std::shared_ptr<SharedValueCache> &cache);
    // The cache published on the application object; null when there is none.
    static std::shared_ptr<SharedValueCache> published();

    // The bytes to use for a tag just read as `fresh`: `fresh` itself, kept
    // for later, when it is not empty; else the bytes kept before, or, for a
    // tag seen for the first time, `placeholder`, which is then kept.
    QByteArray update(int tagId, const QByteArray &fresh, const QByteArray &placeholder);
    // The bytes kept for a tag and whether there are any.
    QByteArray value(int tagId, bool *found = nullptr) const;

private:
    mutable QMutex m_mutex;
    QHash<int, QByteArray> m_values;
};

Q_DECLARE_METATYPE(std::shared_ptr<SharedValueCache>)

#endif // SHAREDVALUECACHE_H

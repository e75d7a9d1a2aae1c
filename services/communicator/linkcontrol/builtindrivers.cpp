/*
 * Maps driver names to factories in one registry behind free functions. A lookup copies the
 * factory out under the mutex, and create() calls it after the lock is released, so a factory may
 * itself use the registry.
 */
#include "builtindrivers.h"

#include "driveripplink.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>

namespace BuiltInDrivers {

namespace {

class Registry
{
public:
    Registry()
    {
        // The ZUD-Oviv I/O station's driver travels with the runtime.
        m_factories.insert(QStringLiteral("ipp_link_drv"), [] { return new DriverIppLink; });
    }

    Factory factory(const QString &name) const
    {
        QMutexLocker locker(&m_mutex);
        // An unknown name gives an empty function, which create() and contains() test as false.
        return m_factories.value(name);
    }
    QStringList names() const
    {
        QMutexLocker locker(&m_mutex);
        return m_factories.keys();
    }
    void add(const QString &name, const Factory &factory)
    {
        QMutexLocker locker(&m_mutex);
        m_factories.insert(name, factory);
    }

private:
    mutable QMutex m_mutex;
    QMap<QString, Factory> m_factories;
};

Registry &registry()
{
    // Built on the first call, which C++ makes thread-safe, so callers do not depend on the order
    // of static initialisation.
    static Registry instance;
    return instance;
}

} // namespace

DriverInterface *create(const QString &name)
{
    const Factory factory = registry().factory(name);
    return factory ? factory() : nullptr;
}

bool contains(const QString &name)
{
    return bool(registry().factory(name));
}

QStringList names()
{
    return registry().names();
}

void add(const QString &name, const Factory &factory)
{
    registry().add(name, factory);
}

} // namespace BuiltInDrivers

/*
 * Publishes the shared value cache and the link error counters on the application object where
 * they are missing, and reports which of them are there.
 */
#include "modbusslaveshares.h"
#include "modbuslinkerrorcounters.h"
#include "sharedvaluecache.h"

#include <QCoreApplication>

namespace ModbusSlaveShares {

QStringList publishMissing(QCoreApplication *application)
{
    if (!SharedValueCache::published())
        SharedValueCache::publish(application, std::make_shared<SharedValueCache>());
    if (!ModbusLinkErrorCounters::published())
        ModbusLinkErrorCounters::publish(application, std::make_shared<ModbusLinkErrorCounters>());
    // Both are looked up again, so a publish that did not take effect leaves its name out.
    QStringList names;
    if (SharedValueCache::published())
        names.append(QStringLiteral("modbus_cache"));
    if (ModbusLinkErrorCounters::published())
        names.append(QStringLiteral("modbus_errLinkCnt"));
    return names;
}

} // namespace ModbusSlaveShares

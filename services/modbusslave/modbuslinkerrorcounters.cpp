#include "modbuslinkerrorcounters.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QVariant>

namespace {

const char CountersProperty[] = "modbus_errLinkCnt";

} // namespace

void ModbusLinkErrorCounters::publish(QCoreApplication *application,
                                      const std::shared_ptr<ModbusLinkErrorCounters> &counters)
{
    application->setProperty(CountersProperty, counters ? QVariant::fromValue(counters) : QVariant());
}

std::shared_ptr<ModbusLinkErrorCounters> ModbusLinkErrorCounters::published()
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    return application->property(CountersProperty).value<std::shared_ptr<ModbusLinkErrorCounters>>();
}

int ModbusLinkErrorCounters::check(int linkId, bool failed)
{
    QMutexLocker lock(&m_mutex);
    int &count = m_counts[linkId];
    count = failed ? count + 1 : 0;
    return count;
}

int ModbusLinkErrorCounters::count(int linkId) const
{
    QMutexLocker lock(&m_mutex);
    return m_counts.value(linkId);
}

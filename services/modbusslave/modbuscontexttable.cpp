#include "modbuscontexttable.h"
#include "modbusframechannel.h"
#include "modbusstatecontext.h"
#include "modbusstatecontextfactory.h"
#include "modbussynccommrecord.h"

ModbusContextTable::ModbusContextTable(ModbusSyncCommRecordPool *pool,
                                       QSharedPointer<ModbusStateContextFactory> factory)
    : m_pool(pool)
    , m_factory(std::move(factory))
{
}

ModbusContextTable::~ModbusContextTable()
{
    for (const int socket : sockets())
        removeConnection(socket);
}

QSharedPointer<ModbusStateContext> ModbusContextTable::addConnection(std::unique_ptr<ModbusFrameChannel> channel,
                                                                     ModbusSyncCommInterface *driver)
{
    const int socket = channel->descriptor();
    if (m_contexts.contains(socket))
        return {};
    QSharedPointer<ModbusStateContext> context = m_factory->createContext(std::move(channel), driver);
    ModbusSyncCommRecord *record = m_pool->acquire(context.data());
    if (!record)
        return {};
    context->setSyncRecord(record);
    m_contexts.insert(socket, context);
    return context;
}

bool ModbusContextTable::removeConnection(int socket)
{
    const QSharedPointer<ModbusStateContext> context = m_contexts.take(socket);
    if (!context)
        return false;
    m_pool->release(context->syncRecord());
    context->setSyncRecord(nullptr);
    return true;
}

QList<int> ModbusContextTable::socketsNotIn(const QSet<int> &excluded) const
{
    QList<int> remaining;
    for (auto it = m_contexts.cbegin(); it != m_contexts.cend(); ++it) {
        if (!excluded.contains(it.key()))
            remaining.append(it.key());
    }
    return remaining;
}

void ModbusContextTable::checkTagsRwTimeouts()
{
    for (const auto &context : qAsConst(m_contexts))
        context->checkTagsRwTimeout();
}

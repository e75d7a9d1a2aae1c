#ifndef MODBUSCONTEXTTABLE_H
#define MODBUSCONTEXTTABLE_H

#include <QList>
#include <QMap>
#include <QSet>
#include <QSharedPointer>

#include <memory>

class ModbusFrameChannel;
class ModbusStateContext;
class ModbusStateContextFactory;
class ModbusSyncCommInterface;
class ModbusSyncCommRecordPool;

// The open master connections of the TCP server by their sockets, each
// with a record lent from the pool.
class ModbusContextTable
{
public:
    ModbusContextTable(ModbusSyncCommRecordPool *pool, QSharedPointer<ModbusStateContextFactory> factory);
    ~ModbusContextTable();

    // Null when the socket is filed already or no record is free.
    QSharedPointer<ModbusStateContext> addConnection(std::unique_ptr<ModbusFrameChannel> channel,
                                                     ModbusSyncCommInterface *driver);
    bool removeConnection(int socket);

    QSharedPointer<ModbusStateContext> context(int socket) const { return m_contexts.value(socket); }
    int count() const { return m_contexts.size(); }
    int highestSocket() const { return m_contexts.isEmpty() ? -1 : m_contexts.lastKey(); }
    QList<int> sockets() const { return m_contexts.keys(); }
    QList<int> socketsNotIn(const QSet<int> &sockets) const;
    void checkTagsRwTimeouts();

private:
    ModbusSyncCommRecordPool *m_pool;
    QSharedPointer<ModbusStateContextFactory> m_factory;
    QMap<int, QSharedPointer<ModbusStateContext>> m_contexts;
};

#endif // MODBUSCONTEXTTABLE_H

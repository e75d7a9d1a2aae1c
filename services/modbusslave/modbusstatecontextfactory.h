#ifndef MODBUSSTATECONTEXTFACTORY_H
#define MODBUSSTATECONTEXTFACTORY_H

#include <QSharedPointer>

#include <memory>

class ModbusFrameChannel;
class ModbusStateContext;
class ModbusSyncCommInterface;

// Makes the context of a new master connection with its states in place.
class ModbusStateContextFactory
{
public:
    virtual ~ModbusStateContextFactory() = default;
    virtual QSharedPointer<ModbusStateContext> createContext(std::unique_ptr<ModbusFrameChannel> channel,
                                                             ModbusSyncCommInterface *driver) = 0;
};

// The states of a TCP connection.
class ModbusStateX86ContextFactory : public ModbusStateContextFactory
{
public:
    QSharedPointer<ModbusStateContext> createContext(std::unique_ptr<ModbusFrameChannel> channel,
                                                     ModbusSyncCommInterface *driver) override;
};

// The states of a serial line, which does not serve input registers.
class ModbusStateRtuContextFactory : public ModbusStateContextFactory
{
public:
    QSharedPointer<ModbusStateContext> createContext(std::unique_ptr<ModbusFrameChannel> channel,
                                                     ModbusSyncCommInterface *driver) override;
};

#endif // MODBUSSTATECONTEXTFACTORY_H

/*
 * Builds a context that owns the given channel and fills its three state slots, so the caller gets
 * it ready for use.
 */
#include "modbusstatecontextfactory.h"
#include "modbusframechannel.h"
#include "modbusstate.h"
#include "modbusstatecontext.h"

QSharedPointer<ModbusStateContext> ModbusStateX86ContextFactory::createContext(
    std::unique_ptr<ModbusFrameChannel> channel, ModbusSyncCommInterface *driver)
{
    auto context = QSharedPointer<ModbusStateContext>::create(std::move(channel), driver);
    // The states get a plain pointer; a shared one would let context and states keep each other
    // alive.
    context->setStateAt(ModbusStateContext::WaitingForRequest,
                        QSharedPointer<ModbusWaitMasterReqX86State>::create(context.data()));
    context->setStateAt(ModbusStateContext::WaitingForAnswers,
                        QSharedPointer<ModbusWaitSyncCommRspX86State>::create(context.data()));
    context->setStateAt(ModbusStateContext::Ended, QSharedPointer<ModbusEndState>::create(context.data()));
    return context;
}

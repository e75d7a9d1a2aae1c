/*
 * Builds connection contexts whose three used slots are filled before anyone sees them. The TCP
 * and serial variants differ only in the class that waits for requests; the answer-waiting and end
 * states are of the same types in both.
 */
#include "modbusstatecontextfactory.h"
#include "modbusframechannel.h"
#include "modbusstate.h"
#include "modbusstatecontext.h"

namespace {

// The context with `Waiting` as its state 0 and the shared answer and end states.
template<typename Waiting>
QSharedPointer<ModbusStateContext> contextWaitingWith(std::unique_ptr<ModbusFrameChannel> channel,
                                                      ModbusSyncCommInterface *driver)
{
    auto context = QSharedPointer<ModbusStateContext>::create(std::move(channel), driver);
    // The context owns its states through shared pointers, while a state keeps only a plain
    // pointer back. A shared pointer in both directions would keep the two alive for ever.
    context->setStateAt(ModbusStateContext::WaitingForRequest, QSharedPointer<Waiting>::create(context.data()));
    context->setStateAt(ModbusStateContext::WaitingForAnswers,
                        QSharedPointer<ModbusWaitSyncCommRspX86State>::create(context.data()));
    context->setStateAt(ModbusStateContext::Ended, QSharedPointer<ModbusEndState>::create(context.data()));
    return context;
}

} // namespace

QSharedPointer<ModbusStateContext> ModbusStateX86ContextFactory::createContext(
    std::unique_ptr<ModbusFrameChannel> channel, ModbusSyncCommInterface *driver)
{
    return contextWaitingWith<ModbusWaitMasterReqX86State>(std::move(channel), driver);
}

QSharedPointer<ModbusStateContext> ModbusStateRtuContextFactory::createContext(
    std::unique_ptr<ModbusFrameChannel> channel, ModbusSyncCommInterface *driver)
{
    return contextWaitingWith<ModbusRtuWaitMasterReqState>(std::move(channel), driver);
}

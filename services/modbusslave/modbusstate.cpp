/*
 * Decides what a slave connection does when the master sends, a poll thread answers or time runs
 * out. A request is received and dispatched through the context; if it needs answers from the
 * links, the connection waits until they are collected, fail or are overdue, and then takes
 * requests again. The states hold nothing but the context pointer, so the request, the reply and
 * the time stamps live in the context. Replies have to go out before touch(), which clears the
 * request they are built from.
 */
#include "modbusstate.h"
#include "modbusframechannel.h"
#include "modbusstatecontext.h"
#include "modbussynccomminterface.h"
#include "modbussynccommrecord.h"

int ModbusWaitMasterReqX86State::onMasterReadable()
{
    ModbusStateContext *connection = context();
    const int received = connection->receiveRequest();
    // Tested before the failure range, so a partly received request keeps the connection open
    // until its time is up.
    if (received == ModbusFrameChannel::Incomplete)
        return endWhenOverdue();
    if (received <= 0)
        return connection->endOnFailure();
    // A request for another unit gets no reply, not even an exception; it is dropped but still
    // counts as activity.
    if (connection->request().unitId != connection->modbus()->slaveId()) {
        connection->touch();
        return connection->currentState();
    }
    // The request's answers are due within the tags-rw time from now.
    connection->stampActivity();
    return connection->serveRequest([this](int function) { return serves(function); });
}

bool ModbusWaitMasterReqX86State::serves(int function) const
{
    // A code added here also needs its case in serveRequest() and, if it waits for answers, in
    // onSyncCommReadable(). Codes left out are answered with exception 1.
    switch (function) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 15: case 16:
        return true;
    default:
        return false;
    }
}

int ModbusWaitMasterReqX86State::onSyncCommReadable(int socket)
{
    // An answer to a request that was already answered or timed out.
    context()->drainSocket(socket);
    return context()->currentState();
}

int ModbusWaitMasterReqX86State::onTagsRwTimeout()
{
    return context()->currentState();
}

int ModbusWaitMasterReqX86State::onIdleCheck()
{
    ModbusStateContext *connection = context();
    if (connection->idleExpired())
        return connection->end(QStringLiteral("nothing was asked or answered for %1 ms")
                                   .arg(connection->idleTimeoutMs()));
    // A master that stops in the middle of a request makes nothing readable any more, so this
    // check has to end it: by default after 5000 ms, before the idle limit of 30000 ms.
    return endWhenOverdue();
}

int ModbusWaitMasterReqX86State::endWhenOverdue()
{
    ModbusStateContext *connection = context();
    if (connection->requestOverdue())
        return connection->end(QStringLiteral("the request was not complete %1 ms after its first byte")
                                   .arg(connection->requestTimeoutMs()));
    return connection->currentState();
}

bool ModbusRtuWaitMasterReqState::serves(int function) const
{
    return function != 4 && ModbusWaitMasterReqX86State::serves(function);
}

// A master may keep several transactions open, or ask again when its own
// time-out ran out: what it sends now is kept and served in its order once
// the waiting request is answered.
int ModbusWaitSyncCommRspX86State::onMasterReadable()
{
    ModbusStateContext *connection = context();
    if (connection->modbus()->hold() != ModbusFrameChannel::Incomplete)
        return connection->endOnFailure();
    return connection->currentState();
}

int ModbusWaitSyncCommRspX86State::onSyncCommReadable(int socket)
{
    ModbusStateContext *connection = context();
    quint8 function = 0;
    quint16 address = 0;
    // A request too short for a header leaves function at 0, which lands in the default case and
    // ends the connection.
    connection->requestHeader(function, address);
    int collected = 0;
    void (ModbusStateContext::*build)() = nullptr;
    switch (function) {
    case 1: case 2:
        collected = connection->collectReadAnswer(socket);
        build = &ModbusStateContext::buildBitsReply;
        break;
    case 3: case 4:
        collected = connection->collectReadAnswer(socket);
        build = &ModbusStateContext::buildRegistersReply;
        break;
    case 5: case 6:
        collected = connection->collectWriteAnswer(socket);
        build = &ModbusStateContext::buildWriteReply;
        break;
    case 15: case 16:
        collected = connection->collectMultiWriteAnswer(socket);
        build = &ModbusStateContext::buildMultiWriteReply;
        break;
    default:
        return connection->end(QStringLiteral("a request of function %1 waited for answers").arg(function));
    }
    // 0 lets the reply be built and sent; 4 and -5 stay in this state to wait for more. The other
    // listed results become exceptions, -6 with the code kept in the record, and the connection
    // goes on.
    switch (collected) {
    case 0:
        (connection->*build)();
        if (!connection->sendReply())
            return connection->endOnFailure();
        connection->touch();
        return connection->transitTo(ModbusStateContext::WaitingForRequest);
    case 4:
    case -5:
        return connection->currentState();
    case 3:
    case -3:
        return exceptionSent(connection->replyException(12));
    case -6:
        return exceptionSent(connection->replyException(connection->syncRecord()->exceptionCode));
    case -4:
        return exceptionSent(connection->replyException(14));
    default:
        connection->replyException(12);
        connection->touch();
        return connection->end(QStringLiteral("a link's answer could not be read"));
    }
}

int ModbusWaitSyncCommRspX86State::exceptionSent(bool sent)
{
    if (!sent)
        return context()->endOnFailure();
    context()->touch();
    return context()->transitTo(ModbusStateContext::WaitingForRequest);
}

int ModbusWaitSyncCommRspX86State::onTagsRwTimeout()
{
    ModbusStateContext *connection = context();
    if (!connection->replyException(15))
        return connection->endOnFailure();
    // Entries still pending become unanswered ones; an answer that arrives while the connection
    // waits for a request is drained there.
    connection->syncRecord()->abandonPending();
    connection->touch();
    return connection->transitTo(ModbusStateContext::WaitingForRequest);
}

int ModbusWaitSyncCommRspX86State::onIdleCheck()
{
    // The wait for answers is bounded by checkTagsRwTimeout(), so the idle limit is not applied
    // here.
    return context()->currentState();
}

int ModbusEndState::onMasterReadable()
{
    return context()->currentState();
}

int ModbusEndState::onSyncCommReadable(int)
{
    return context()->currentState();
}

int ModbusEndState::onTagsRwTimeout()
{
    return context()->currentState();
}

int ModbusEndState::onIdleCheck()
{
    return context()->currentState();
}

/*
 * Runs one master connection: events go to the state object in the current slot, which calls back
 * into the context to receive, dispatch, reply and change state. serveRequest() either replies at
 * once or leaves the request in place while the links' answers are awaited. After a master, link
 * or time-out event, requests the channel already holds are served as well. The activity stamp
 * drives both the answer time-out and the idle check. A sync record must be set before requests
 * can reach the read and write handlers.
 */
#include "modbusstatecontext.h"
#include "clock.h"
#include "ksockettools.h"
#include "modbusframechannel.h"
#include "modbuslinkerrorcounters.h"
#include "modbusstate.h"
#include "modbussynccomminterface.h"
#include "modbussynccommrecord.h"
#include "sharedvaluecache.h"

#include <sys/socket.h>

namespace {

quint64 now()
{
    return quint64(Clock::instance()->monotonicMs());
}

// Elapsed milliseconds, taken across the wrap of the 64-bit range when the
// clock reads less than the stamp.
quint64 since(quint64 stamp)
{
    return now() - stamp;
}

} // namespace

// m_lastRequest copies m_lastActivity, which works because members are initialised in the order of
// their declaration; keep m_lastActivity declared first.
ModbusStateContext::ModbusStateContext(std::unique_ptr<ModbusFrameChannel> channel, ModbusSyncCommInterface *driver)
    : m_driver(driver)
    , m_channel(std::move(channel))
    , m_lastActivity(now())
    , m_lastRequest(m_lastActivity)
    , m_sendBuffer(LineBufferSize, '\0')
    , m_receiveBuffer(LineBufferSize, '\0')
    , m_readCache(SharedValueCache::published())
    , m_linkErrors(ModbusLinkErrorCounters::published())
{
    // Without a host that shares them, the connection keeps its own.
    if (!m_readCache)
        m_readCache = std::make_shared<SharedValueCache>();
    if (!m_linkErrors)
        m_linkErrors = std::make_shared<ModbusLinkErrorCounters>();
}

// Defaulted here because the header only forward-declares ModbusFrameChannel, and its unique_ptr
// needs the complete type to delete it.
ModbusStateContext::~ModbusStateContext() = default;

bool ModbusStateContext::setStateAt(int index, QSharedPointer<ModbusState> state)
{
    if (index < 0 || index >= StateSlots)
        return false;
    m_states[size_t(index)] = std::move(state);
    return true;
}

int ModbusStateContext::transitTo(int index)
{
    if (index < 0 || index >= StateSlots)
        return -1;
    m_current = index;
    return index;
}

int ModbusStateContext::end(const QString &why)
{
    m_endReason = why;
    return transitTo(Ended);
}

int ModbusStateContext::endOnFailure()
{
    return end(m_channel->failure());
}

int ModbusStateContext::onMasterReadable()
{
    if (const auto &state = m_states[size_t(m_current)])
        state->onMasterReadable();
    return serveHeldRequests();
}

int ModbusStateContext::onSyncCommReadable(int socket)
{
    if (const auto &state = m_states[size_t(m_current)])
        state->onSyncCommReadable(socket);
    return serveHeldRequests();
}

// Requests that came together with the one just answered are answered in
// their order before the master's side is waited for again: nothing else
// would make the connection readable for them.
int ModbusStateContext::serveHeldRequests()
{
    // Stops as soon as a request has to wait or the connection ends. With three requests held and
    // the second needing link answers, the first is answered, the second is asked for, and the
    // third stays held until the second is done.
    while (m_current == WaitingForRequest && m_channel->holdsRequest()) {
        const auto &waiting = m_states[size_t(WaitingForRequest)];
        if (!waiting)
            break;
        waiting->onMasterReadable();
    }
    return m_current;
}

int ModbusStateContext::onIdleCheck()
{
    const auto &state = m_states[size_t(m_current)];
    return state ? state->onIdleCheck() : m_current;
}

int ModbusStateContext::checkTagsRwTimeout()
{
    const auto &state = m_states[size_t(m_current)];
    // The time runs from the stamp made when the request was complete. Further requests held
    // meanwhile do not move it, so a busy master cannot put off its own time-out.
    if (m_current != WaitingForAnswers || !state || since(m_lastActivity) < quint64(m_driver->tagsRwTimeout()))
        return 0;
    state->onTagsRwTimeout();
    serveHeldRequests();
    return 1;
}

bool ModbusStateContext::idleExpired() const
{
    if (m_channel->sending())
        return false;
    // The later stamp counts: with activity at 1000, channel traffic at 25000 and the clock at
    // 40000, 15000 ms have passed and the default limit of 30000 is not reached.
    return since(qMax(m_lastActivity, m_channel->lastTrafficMs())) >= m_idleTimeout;
}

bool ModbusStateContext::requestOverdue() const
{
    const std::optional<quint64> begun = m_channel->incompleteRequestSinceMs();
    return begun && since(*begun) >= m_requestTimeout;
}

quint64 ModbusStateContext::sinceLastRequestMs() const
{
    return since(m_lastRequest);
}

void ModbusStateContext::touch()
{
    m_request = ModbusRequestFrame();
    m_response.clear();
    stampActivity();
}

void ModbusStateContext::stampActivity()
{
    m_lastActivity = now();
}

int ModbusStateContext::receiveRequest()
{
    return m_channel->receive(m_request);
}

bool ModbusStateContext::requestHeader(quint8 &function, quint16 &address) const
{
    // One function byte and two address bytes are the least needed; on false the caller's
    // variables keep their values.
    if (m_request.pdu.size() < 3)
        return false;
    function = quint8(m_request.pdu.at(0));
    address = requestWord(1);
    return true;
}

quint16 ModbusStateContext::requestWord(int at) const
{
    const QByteArray &pdu = m_request.pdu;
    // High byte first: 0x01 0x90 gives 0x0190, or 400. The quint8 casts keep a byte such as 0x90
    // from being sign-extended where char is signed. The caller makes sure that at + 1 lies within
    // the PDU.
    return quint16(quint8(pdu.at(at)) << 8 | quint8(pdu.at(at + 1)));
}

bool ModbusStateContext::replyException(int code)
{
    // The reply is the function code with its top bit set, then the code: function 3 with code 12
    // gives 0x83 0x0C. It is sent directly and leaves m_response alone.
    const char function = m_request.pdu.isEmpty() ? char(0) : m_request.pdu.at(0);
    QByteArray pdu;
    pdu.append(char(quint8(function) | 0x80));
    pdu.append(char(code));
    return m_channel->send(m_request, pdu);
}

bool ModbusStateContext::sendReply()
{
    return m_channel->send(m_request, m_response);
}

void ModbusStateContext::drainSocket(int socket)
{
    ::recv(socket, m_receiveBuffer.data(), size_t(m_receiveBuffer.size()), MSG_DONTWAIT);
    if (m_record)
        m_record->answerArrived(socket);
}

int ModbusStateContext::serveRequest(const std::function<bool(int)> &served)
{
    m_lastRequest = now();
    quint8 function = 0;
    quint16 address = 0;
    int result = 0;
    bool known = requestHeader(function, address) && served(function);
    if (known && m_record) {
        // Cleared so that a refusal cannot send the code of an earlier request.
        m_record->exceptionCode = 0;
        switch (function) {
        case 1: result = readCoils(address); break;
        case 2: result = readDiscreteInputs(address); break;
        case 3: result = readHoldingRegisters(address); break;
        case 4: result = readInputRegisters(address); break;
        case 5: result = writeSingleCoil(address); break;
        case 6: result = writeSingleRegister(address); break;
        case 15: result = writeMultipleCoils(address); break;
        case 16: result = writeMultipleRegisters(address); break;
        default: known = false; break;
        }
    }
    if (result == AnswersAsked)
        return transitTo(WaitingForAnswers);
    bool sent = false;
    // An unserved function or a request too short for a header gets exception 1; a served function
    // without a record leaves result at 0 and gets 12. Refused and SendFailed come only from
    // handlers, which run only with a record, so m_record is not null there.
    if (result == ReplyReady || result == WriteReplyReady)
        sent = sendReply();
    else if (!known)
        sent = replyException(1);
    else if (result == Refused || result == SendFailed)
        sent = replyException(m_record->exceptionCode);
    else
        sent = replyException(12);
    if (!sent)
        return endOnFailure();
    touch();
    return transitTo(WaitingForRequest);
}

int ModbusStateContext::refuse(int code, int result)
{
    // Hands the result back so that a handler can record the code and return in one statement;
    // needs a record.
    m_record->exceptionCode = code;
    return result;
}

void ModbusStateContext::setException(int code)
{
    const quint8 function = m_request.pdu.isEmpty() ? 0 : quint8(m_request.pdu.at(0));
    // Only prepares the exception as the response; unlike replyException(), nothing is sent here.
    m_response.clear();
    m_response.append(char(function | 0x80));
    m_response.append(char(code));
}

int ModbusStateContext::socketForLink(int linkId) const
{
    return m_record->linkSockets.value(linkId, -1);
}

bool ModbusStateContext::sendLine(int socket, int length)
{
    return length > 0 && KSendAll(socket, m_sendBuffer.constData(), length);
}

void ModbusStateContext::noteRequestSize(int links, int commands)
{
    m_mostLinks = qMax(m_mostLinks, links);
    m_mostCommands = qMax(m_mostCommands, commands);
}

bool ModbusStateContext::forceUsingReadCache() const
{
    return m_driver->forceUsingReadCache();
}

// Collecting the poll threads' answers and building the replies from them.
#include "ksockettools.h"
#include "modbusstatecontext.h"
#include "modbussynccommrecord.h"
#include "modbusvalues.h"
#include "synccommtools.h"

namespace {

// Results of the collectors.
enum Collected {
    AllIn = 0,
    NoRequestOnSocket = 3,
    KeepWaiting = 4,
    NothingOutstanding = -3,
    IncompleteLine = -4,
    Unreadable = -5,
    AllInWithException = -6
};

} // namespace

int ModbusStateContext::receiveAnswerLine(int socket, QByteArray &line, int &transaction)
{
    if (m_record->pendingCount() == 0) {
        drainSocket(socket);
        return NothingOutstanding;
    }
    transaction = m_record->pending.value(socket);
    if (transaction == 0) {
        drainSocket(socket);
        return NoRequestOnSocket;
    }
    m_receivedLineLength = KReceiveLine(socket, m_receiveBuffer.data(), m_receiveBuffer.size());
    m_record->answerArrived(socket);
    line = QByteArray::fromRawData(m_receiveBuffer.constData(), m_receivedLineLength);
    if (!line.endsWith('\n')) {
        m_record->results.insert(socket, Unreadable);
        return IncompleteLine;
    }
    return AllIn;
}

int ModbusStateContext::answerTaken(int socket)
{
    m_record->pending.remove(socket);
    if (m_record->pendingCount() > 0)
        return KeepWaiting;
    return m_record->exceptionCode != 0 ? AllInWithException : AllIn;
}

int ModbusStateContext::answerFailed(int socket, int result, int failedAccess)
{
    m_record->results.insert(socket, result);
    if (result != failedAccess)
        return Unreadable;
    m_record->exceptionCode = 16;
    m_record->pending.remove(socket);
    return m_record->pendingCount() > 0 ? KeepWaiting : AllInWithException;
}

int ModbusStateContext::collectReadAnswer(int socket)
{
    QByteArray line;
    int transaction = 0;
    const int received = receiveAnswerLine(socket, line, transaction);
    if (received != AllIn)
        return received;
    QList<QByteArray> values;
    const int parsed = SyncMultiReadRspToByteArrayList(line, quint16(transaction), values);
    if (parsed != SyncComm::Success)
        return answerFailed(socket, parsed, SyncComm::MultiReadFailed);
    m_record->answers.insert(socket, values);
    return answerTaken(socket);
}

int ModbusStateContext::collectWriteAnswer(int socket)
{
    return collectWriteCheck(socket, &CheckSyncWriteRsp);
}

int ModbusStateContext::collectMultiWriteAnswer(int socket)
{
    return collectWriteCheck(socket, &CheckSyncMultiWriteRsp);
}

int ModbusStateContext::collectWriteCheck(int socket, int (*check)(const QByteArray &, quint16))
{
    QByteArray line;
    int transaction = 0;
    const int received = receiveAnswerLine(socket, line, transaction);
    if (received != AllIn)
        return received;
    const int checked = check(line, quint16(transaction));
    if (checked != SyncComm::Success)
        return answerFailed(socket, checked, SyncComm::WriteFailed);
    return answerTaken(socket);
}

bool ModbusStateContext::failureRecorded()
{
    if (m_record->results.isEmpty())
        return false;
    const int first = m_record->results.constBegin().value();
    setException(first == Unreadable || first == NothingOutstanding ? 14 : 16);
    return true;
}

void ModbusStateContext::buildBitsReply()
{
    buildReadReply(true);
}

void ModbusStateContext::buildRegistersReply()
{
    buildReadReply(false);
}

void ModbusStateContext::buildReadReply(bool bits)
{
    if (failureRecorded())
        return;
    if (m_record->pendingCount() > 0) {
        setException(m_record->exceptionCode);
        return;
    }
    // The response holds the values the caches gave; the answers fill in
    // the rest.
    QByteArray data = m_response.mid(2);
    for (auto entry = m_record->expected.cbegin(); entry != m_record->expected.cend(); ++entry) {
        const auto answers = m_record->answers.constFind(entry.key());
        if (answers == m_record->answers.constEnd() || answers->size() != entry->size()) {
            setException(12);
            return;
        }
        for (int index = 0; index < entry->size(); ++index) {
            const QPair<int, int> &place = entry->at(index);
            if (bits)
                ModbusValues::placeBit(data, place.second, answers->at(index));
            else if (!ModbusValues::placeRegisters(data, place.second, place.first, answers->at(index))) {
                setException(12);
                return;
            }
        }
    }
    m_response.replace(2, data.size(), data);
}

void ModbusStateContext::buildWriteReply()
{
    if (m_record->exceptionCode != 0)
        setException(m_record->exceptionCode);
    else
        failureRecorded();
}

void ModbusStateContext::buildMultiWriteReply()
{
    buildWriteReply();
}

// The four write functions of the Modbus slave.
#include "communicatorinterface.h"
#include "modbusstatecontext.h"
#include "modbussynccomminterface.h"
#include "modbussynccommrecord.h"
#include "modbustransactioncounter.h"
#include "modbusvalues.h"
#include "synccommtools.h"

int ModbusStateContext::writeSingleCoil(quint16 address)
{
    return writeSingle(true, address);
}

int ModbusStateContext::writeSingleRegister(quint16 address)
{
    return writeSingle(false, address);
}

int ModbusStateContext::writeMultipleCoils(quint16 address)
{
    return writeMultiple(true, address);
}

int ModbusStateContext::writeMultipleRegisters(quint16 address)
{
    return writeMultiple(false, address);
}

int ModbusStateContext::writeSingle(bool coil, quint16 address)
{
    if (m_request.pdu.size() != 5)
        return refuse(3);
    m_record->clearRequest();
    const int tagId = coil ? m_driver->coilTagId(address) : m_driver->hrTagId(address);
    if (tagId < 0)
        return refuse(2);
    CommunicatorCommand command;
    if (!commandOfTag(tagId, coil, command))
        return refuse(2);
    int linkId = -1;
    CommunicatorInterface *link = linkOfTag(tagId, linkId);
    if (!link)
        return refuse(2);
    const quint16 word = requestWord(3);
    const QByteArray value = coil ? ModbusValues::fromSingleCoil(word) : ModbusValues::fromSingleRegister(word);
    m_response = m_request.pdu;
    if (holdsAlready(link, command, value))
        return WriteReplyReady;
    const int socket = socketForLink(linkId);
    if (writesAtOnce(socket))
        return link->write(command, value) ? WriteReplyReady : refuse(16);
    const quint16 transaction = ModbusTransactionCounter::processWide().next();
    const int length = PackSyncWriteCmd(m_sendBuffer.data(), m_sendBuffer.size(), transaction, command, value);
    if (length <= 0)
        return refuse(12, SendFailed);
    if (!sendLine(socket, length))
        return refuse(13, SendFailed);
    m_record->pending.insert(socket, transaction);
    return AnswersAsked;
}

int ModbusStateContext::writeMultiple(bool coils, quint16 address)
{
    if (m_request.pdu.size() < 6)
        return refuse(3);
    const int quantity = requestWord(3);
    const int byteCount = quint8(m_request.pdu.at(5));
    const int neededBytes = coils ? (quantity + 7) / 8 : quantity * 2;
    if (quantity < 1 || quantity > (coils ? 1968 : 123) || byteCount != neededBytes
        || m_request.pdu.size() != 6 + byteCount)
        return refuse(3);
    if (address + quantity > 0x10000)
        return refuse(2);
    m_record->clearRequest();
    const QByteArray data = m_request.pdu.mid(6);
    SocketWrites asked;
    asked.reserve(m_mostLinks);
    for (int index = 0; index < quantity; ++index) {
        const quint16 at = quint16(address + index);
        const int tagId = coils ? m_driver->coilTagId(at) : m_driver->hrTagId(at);
        if (tagId < 0)
            continue;
        int linkId = -1;
        CommunicatorInterface *link = linkOfTag(tagId, linkId);
        if (!link)
            return refuse(2);
        CommunicatorCommand command;
        if (!commandOfTag(tagId, coils, command))
            return refuse(2);
        const QByteArray value = coils ? ModbusValues::fromCoils(data, quantity, index, command.length)
                                       : ModbusValues::fromRegisters(data, quantity, index, command.getDataSize());
        if (holdsAlready(link, command, value))
            continue;
        const int socket = socketForLink(linkId);
        if (writesAtOnce(socket)) {
            if (!link->write(command, value))
                return refuse(16);
            continue;
        }
        asked[socket].first.append(command);
        asked[socket].second.append(value);
    }
    m_response = m_request.pdu.left(5);
    if (asked.isEmpty())
        return WriteReplyReady;
    return sendWrites(asked);
}

// A link that lends this connection no line-protocol socket (the panel's
// own memories, link 0) is written straight through its own write, whose
// result is the write's outcome; so is every link with preventTimeout().
bool ModbusStateContext::writesAtOnce(int socket) const
{
    return socket < 0 || m_driver->preventTimeout();
}

// The device already holds a value the link's cache holds, as long as the
// write's station is sound. What the cache of a station in error, switched
// off or never read is not known to be the device's: such a write goes
// through the link like any other, and what the link makes of it is the
// answer.
bool ModbusStateContext::holdsAlready(CommunicatorInterface *link, const CommunicatorCommand &command,
                                      const QByteArray &value)
{
    return link->writeStationSound(command) && link->readCache(command) == value;
}

int ModbusStateContext::sendWrites(const SocketWrites &writes)
{
    int most = 0;
    for (const auto &lists : writes)
        most = qMax(most, lists.first.size());
    noteRequestSize(writes.size(), most);
    for (auto it = writes.cbegin(); it != writes.cend(); ++it) {
        const quint16 transaction = ModbusTransactionCounter::processWide().next();
        const int length = PackSyncMultiWriteCmd(m_sendBuffer.data(), m_sendBuffer.size(), transaction,
                                                 it.value().first, it.value().second);
        // A request that did not go out whole is never answered.
        if (length <= 0 || !sendLine(it.key(), length)) {
            m_record->abandonPending();
            return refuse(length <= 0 ? 12 : 13, SendFailed);
        }
        m_record->pending.insert(it.key(), transaction);
    }
    return AnswersAsked;
}

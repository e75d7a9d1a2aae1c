// The four read functions of the Modbus slave.
#include "communicatorinterface.h"
#include "modbuslinkerrorcounters.h"
#include "modbusstatecontext.h"
#include "modbussynccomminterface.h"
#include "modbussynccommrecord.h"
#include "modbustransactioncounter.h"
#include "modbusvalues.h"
#include "sharedvaluecache.h"
#include "synccommtools.h"

#include <QVector>

#include <algorithm>

struct ModbusStateContext::ReadKind
{
    int (ModbusSyncCommInterface::*tagOf)(unsigned short);
    int mostQuantity;
    bool bits;

    int dataSize(int quantity) const { return bits ? (quantity + 7) / 8 : quantity * 2; }
    int position(int index) const { return bits ? index : index * 2; }
    // The addresses a value of `command` fills: a register value of more
    // than two bytes covers the registers after its own.
    int addressesOf(const CommunicatorCommand &command) const
    {
        return bits ? 1 : qMax(1, (command.getDataSize() + 1) / 2);
    }
};

int ModbusStateContext::readCoils(quint16 address)
{
    return read({&ModbusSyncCommInterface::coilTagId, 2000, true}, address);
}

int ModbusStateContext::readDiscreteInputs(quint16 address)
{
    return read({&ModbusSyncCommInterface::discreteId, 2000, true}, address);
}

int ModbusStateContext::readHoldingRegisters(quint16 address)
{
    return read({&ModbusSyncCommInterface::hrTagId, 125, false}, address);
}

int ModbusStateContext::readInputRegisters(quint16 address)
{
    return read({&ModbusSyncCommInterface::irTagId, 125, false}, address);
}

int ModbusStateContext::read(const ReadKind &kind, quint16 address)
{
    // A read request is exactly function, address and quantity.
    if (m_request.pdu.size() != 5)
        return refuse(3);
    const int quantity = requestWord(3);
    if (quantity < 1 || quantity > kind.mostQuantity || address + quantity > 0x10000)
        return refuse(2);
    m_record->clearRequest();
    m_response = QByteArray(2 + kind.dataSize(quantity), '\0');
    m_response[0] = m_request.pdu.at(0);
    m_response[1] = char(kind.dataSize(quantity));
    return readValues(kind, address, quantity, forceUsingReadCache());
}

// Sync mode takes each value from the link's read cache and asks the poll
// thread for the rest. Read-cache mode counts the links' failed checks,
// falls back on the process-wide cache, and asks the poll thread's cache.
// In both, a link in error fails the read: what its caches still hold is
// no longer the device's value.
int ModbusStateContext::readValues(const ReadKind &kind, quint16 address, int quantity, bool cacheMode)
{
    QByteArray data = m_response.mid(2);
    SocketCommands asked;
    reserve(asked);
    // The addresses the values found so far fill.
    QVector<bool> filled(quantity, false);
    for (int index = 0; index < quantity; ++index) {
        const int tagId = (m_driver->*kind.tagOf)(quint16(address + index));
        if (tagId < 0)
            continue;
        int linkId = -1;
        CommunicatorInterface *link = linkOfTag(tagId, linkId);
        if (!link)
            return refuse(2);
        const bool failing = link->hasError();
        if (cacheMode)
            m_linkErrors->check(linkId, failing);
        if (failing)
            return refuse(16);
        CommunicatorCommand command;
        if (!commandOfTag(tagId, kind.bits, command))
            return refuse(2);
        QByteArray value = link->readCache(command);
        bool kept = !value.isEmpty();
        if (kept) {
            ++m_record->servedCount;
            if (cacheMode)
                m_readCache->update(tagId, value, QByteArray());
        } else if (cacheMode) {
            value = m_readCache->value(tagId, &kept);
        }
        if (!kept) {
            const int socket = socketForLink(linkId);
            if (socket < 0)
                return refuse(13, SendFailed);
            ask(asked, socket, command, kind.position(index));
            continue;
        }
        std::fill_n(filled.begin() + index, qMin(kind.addressesOf(command), quantity - index), true);
        if (kind.bits)
            ModbusValues::placeBit(data, kind.position(index), value);
        else if (!ModbusValues::placeRegisters(data, kind.position(index), command.dataType, value))
            return refuse(2);
    }
    m_response.replace(2, data.size(), data);
    // Read-cache mode answers at once only when every address was served.
    const int found = int(std::count(filled.cbegin(), filled.cend(), true));
    if (cacheMode && found == quantity)
        return ReplyReady;
    if (!asked.isEmpty())
        return sendReads(asked, cacheMode);
    if (!cacheMode && found != 0)
        return ReplyReady;
    return refuse(2);
}

CommunicatorInterface *ModbusStateContext::linkOfTag(int tagId, int &linkId) const
{
    linkId = m_driver->linkId(tagId);
    return m_driver->comsValue(linkId);
}

bool ModbusStateContext::commandOfTag(int tagId, bool bit, CommunicatorCommand &command) const
{
    bool ok = false;
    command = m_driver->commCmd(tagId, ok);
    return ok && bit == (command.dataType == CommunicatorCommand::BitType);
}

void ModbusStateContext::reserve(SocketCommands &commands) const
{
    commands.reserve(m_mostLinks);
}

void ModbusStateContext::ask(SocketCommands &commands, int socket, const CommunicatorCommand &command, int position)
{
    QList<CommunicatorCommand> &list = commands[socket];
    if (list.isEmpty())
        list.reserve(m_mostCommands);
    list.append(command);
    m_record->expected[socket].append({int(command.dataType), position});
}

int ModbusStateContext::sendReads(const SocketCommands &commands, bool fromPollCache)
{
    int most = 0;
    for (const auto &list : commands)
        most = qMax(most, list.size());
    noteRequestSize(commands.size(), most);
    for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
        const quint16 transaction = ModbusTransactionCounter::processWide().next();
        const int length = fromPollCache
            ? PackSyncMultiReadCacheCmd(m_sendBuffer.data(), m_sendBuffer.size(), transaction, it.value())
            : PackSyncMultiReadCmd(m_sendBuffer.data(), m_sendBuffer.size(), transaction, it.value());
        if (length <= 0 || !sendLine(it.key(), length)) {
            m_record->abandonPending();
            return refuse(length <= 0 ? 12 : 13, SendFailed);
        }
        m_record->pending.insert(it.key(), transaction);
    }
    return AnswersAsked;
}

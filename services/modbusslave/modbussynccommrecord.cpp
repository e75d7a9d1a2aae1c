/*
 * Keeps a fixed number of records, each with its own sockets to the links, and lends them to
 * connections. Sockets are allocated once for the whole pool, and a record goes from free to owned
 * and back without closing them. Requests given up with answers outstanding are remembered in the
 * record, so that acquire() can prefer one with nothing owed.
 */
#include "modbussynccommrecord.h"
#include "communicatorinterface.h"

#include <algorithm>

int ModbusSyncCommRecord::pendingCount() const
{
    return int(std::count_if(pending.cbegin(), pending.cend(), [](int transaction) { return transaction != 0; }));
}

void ModbusSyncCommRecord::clearRequest()
{
    servedCount = 0;
    abandonPending();
    expected.clear();
    answers.clear();
    results.clear();
}

void ModbusSyncCommRecord::abandonPending()
{
    // Transaction 0 means nothing is outstanding: of the entries 7 with 0 and 9 with 41, only 9 is
    // remembered as unanswered.
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        if (it.value() != 0)
            m_unanswered.insert(it.key());
    }
    pending.clear();
}

void ModbusSyncCommRecord::reset()
{
    // Leaves the served count, answers and results alone, which clearRequest() also clears.
    abandonPending();
    expected.clear();
}

ModbusSyncCommRecordPool::ModbusSyncCommRecordPool(int recordCount)
    : m_size(recordCount)
{
}

ModbusSyncCommRecordPool::~ModbusSyncCommRecordPool()
{
    qDeleteAll(m_records);
}

void ModbusSyncCommRecordPool::allocateSockets(const QHash<int, CommunicatorInterface *> &links)
{
    for (int index = 0; index < m_size; ++index) {
        auto *record = new ModbusSyncCommRecord;
        for (auto link = links.cbegin(); link != links.cend(); ++link) {
            if (link.key() == 0 || !link.value())
                continue;
            const int socket = link.value()->allocSocket();
            // A link that gives no socket is left out of this record, and a lookup of its id then
            // finds none.
            if (socket < 0)
                continue;
            record->linkSockets.insert(link.key(), socket);
            record->highestSocket = std::max(record->highestSocket, socket);
            m_recordOfSocket.insert(socket, record);
        }
        m_highestSocket = std::max(m_highestSocket, record->highestSocket);
        m_records.append(record);
        m_free.insert(record);
    }
}

void ModbusSyncCommRecordPool::releaseSockets(const QHash<int, CommunicatorInterface *> &links)
{
    // The free set and the socket map point to the same records, so they are emptied along with
    // the list. No connection may use its record after this.
    m_free.clear();
    for (ModbusSyncCommRecord *record : qAsConst(m_records)) {
        for (auto socket = record->linkSockets.cbegin(); socket != record->linkSockets.cend(); ++socket) {
            if (CommunicatorInterface *link = links.value(socket.key()))
                link->freeSocket(socket.value());
        }
    }
    qDeleteAll(m_records);
    m_records.clear();
    m_recordOfSocket.clear();
    m_highestSocket = -1;
}

ModbusSyncCommRecord *ModbusSyncCommRecordPool::acquire(ModbusStateContext *context)
{
    if (m_free.isEmpty())
        return nullptr;
    // Any free record will do as a fallback, but one that owes no answers is taken first, since a
    // late answer would arrive on a socket the new owner is using.
    ModbusSyncCommRecord *record = *m_free.begin();
    for (ModbusSyncCommRecord *candidate : qAsConst(m_records)) {
        if (m_free.contains(candidate) && !candidate->owesAnswers()) {
            record = candidate;
            break;
        }
    }
    m_free.remove(record);
    record->m_owner = context;
    record->reset();
    return record;
}

void ModbusSyncCommRecordPool::release(ModbusSyncCommRecord *record)
{
    // Null and records of another pool are ignored. Only the current holder may release a record,
    // as its owner and pending requests are dropped.
    if (!record || !m_records.contains(record))
        return;
    record->m_owner = nullptr;
    record->reset();
    record->clearRequest();
    m_free.insert(record);
}

void ModbusSyncCommRecordPool::drained(int socket)
{
    if (ModbusSyncCommRecord *record = m_recordOfSocket.value(socket))
        record->answerArrived(socket);
}

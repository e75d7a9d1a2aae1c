#ifndef MODBUSSYNCCOMMRECORD_H
#define MODBUSSYNCCOMMRECORD_H

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QByteArray>

class CommunicatorInterface;
class ModbusStateContext;

// What one master connection has outstanding towards the links' poll
// threads, over line-protocol sockets the record owns, one per link.
class ModbusSyncCommRecord
{
public:
    ModbusStateContext *owner() const { return m_owner; }
    QList<int> sockets() const { return linkSockets.values(); }
    // Sockets with a request outstanding.
    int pendingCount() const;

    // Forgets the request in progress; the exception code stays until the
    // next request is dispatched. Its requests still out stay unanswered.
    void clearRequest();
    // Forgets the requests outstanding without their answers: the link may
    // still answer them on their sockets.
    void abandonPending();
    // An answer line came from `socket`, or what it held was thrown away.
    void answerArrived(int socket) { m_unanswered.remove(socket); }
    // A socket still owes the answer to a request that was given up.
    bool owesAnswers() const { return !m_unanswered.isEmpty(); }

    int exceptionCode = 0;
    // Values of the request in progress that came from a cache.
    int servedCount = 0;
    int highestSocket = -1;
    QHash<int, int> linkSockets;
    // Socket to the transaction number outstanding on it; 0 for none.
    QHash<int, int> pending;
    // Socket to (data type, position in the reply data) per command, in
    // the order of the request on that socket.
    QHash<int, QList<QPair<int, int>>> expected;
    QHash<int, QList<QByteArray>> answers;
    // Socket to the failure code of its answer.
    QHash<int, int> results;

private:
    friend class ModbusSyncCommRecordPool;
    void reset();

    ModbusStateContext *m_owner = nullptr;
    // Sockets whose request was given up before its answer came.
    QSet<int> m_unanswered;
};

// The records of one driver, made with their sockets when the links are
// known, and lent to connections one each.
class ModbusSyncCommRecordPool
{
public:
    explicit ModbusSyncCommRecordPool(int recordCount);
    ~ModbusSyncCommRecordPool();
    ModbusSyncCommRecordPool(const ModbusSyncCommRecordPool &) = delete;
    ModbusSyncCommRecordPool &operator=(const ModbusSyncCommRecordPool &) = delete;

    // Link 0, the panel's own memory, is written directly and gets no socket.
    void allocateSockets(const QHash<int, CommunicatorInterface *> &links);
    void releaseSockets(const QHash<int, CommunicatorInterface *> &links);

    // Null when every record is lent. A record none of whose sockets owes
    // the answer to an earlier connection's request is lent first: a new
    // request on such a socket would meet that answer, or be taken by the
    // link together with the old one and never answered.
    ModbusSyncCommRecord *acquire(ModbusStateContext *context);
    void release(ModbusSyncCommRecord *record);
    // What a socket of a record no connection holds sent was thrown away.
    void drained(int socket);

    int highestSocket() const { return m_highestSocket; }
    int recordCount() const { return m_records.size(); }
    ModbusSyncCommRecord *recordAt(int index) const { return m_records.value(index); }
    ModbusSyncCommRecord *recordOfSocket(int socket) const { return m_recordOfSocket.value(socket); }
    QList<int> allSockets() const { return m_recordOfSocket.keys(); }

private:
    int m_size;
    int m_highestSocket = -1;
    QList<ModbusSyncCommRecord *> m_records;
    QHash<int, ModbusSyncCommRecord *> m_recordOfSocket;
    QSet<ModbusSyncCommRecord *> m_free;
};

#endif // MODBUSSYNCCOMMRECORD_H

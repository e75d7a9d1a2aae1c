#ifndef MODBUSSTATECONTEXT_H
#define MODBUSSTATECONTEXT_H

#include "communicatorcommand.h"
#include "modbusframes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSharedPointer>

#include <array>
#include <functional>
#include <memory>

class CommunicatorInterface;
class ModbusFrameChannel;
class ModbusLinkErrorCounters;
class ModbusState;
class ModbusSyncCommInterface;
class ModbusSyncCommRecord;
class SharedValueCache;

// One master connection of the Modbus slave: its transport, the state
// machine that serves it, and what the request in progress has
// outstanding towards the links' poll threads. Used by one thread only.
class ModbusStateContext
{
public:
    enum StateIndex { WaitingForRequest = 0, WaitingForAnswers = 1, Ended = 2 };
    static constexpr int StateSlots = 5;
    static constexpr quint64 IdleTimeoutMs = 30000;
    // How long a request may take from its first byte to its last.
    static constexpr quint64 RequestTimeoutMs = 5000;
    static constexpr int LineBufferSize = 32768;

    // Results of the request handlers.
    enum HandlerResult {
        AnswersAsked = 1,
        ReplyReady = 2,
        WriteReplyReady = 5,
        Refused = -1,
        SendFailed = -2
    };

    ModbusStateContext(std::unique_ptr<ModbusFrameChannel> channel, ModbusSyncCommInterface *driver);
    ~ModbusStateContext();
    ModbusStateContext(const ModbusStateContext &) = delete;
    ModbusStateContext &operator=(const ModbusStateContext &) = delete;

    bool setStateAt(int index, QSharedPointer<ModbusState> state);
    int transitTo(int index);
    int currentState() const { return m_current; }
    // Moves to Ended; `why` is kept for endReason().
    int end(const QString &why);
    // The channel's failure when the connection failed or was closed.
    int endOnFailure();
    QString endReason() const { return m_endReason; }

    // Each also serves the requests the channel still holds once the
    // machine waits for a request again.
    int onMasterReadable();
    int onSyncCommReadable(int socket);
    int onIdleCheck();
    // In the answer-waiting state, fires the state's time-out once the
    // tags-rw time has passed since the last activity; 1 when it fired.
    int checkTagsRwTimeout();
    // True once the idle time passed with nothing taken from or given to
    // the master and no response waiting for it to take: a master slowed
    // down by its own reading is not idle.
    bool idleExpired() const;
    quint64 idleTimeoutMs() const { return m_idleTimeout; }
    void setIdleTimeout(quint64 ms) { m_idleTimeout = ms; }
    // True once a request begun is still not complete the request time
    // after its first byte: a master that trickles its bytes would hold
    // its connection for ever, each byte counting as activity.
    bool requestOverdue() const;
    quint64 requestTimeoutMs() const { return m_requestTimeout; }
    void setRequestTimeout(quint64 ms) { m_requestTimeout = ms; }
    // Since the last complete request was taken up, or since the
    // connection began when none was.
    quint64 sinceLastRequestMs() const;
    // Forgets the request and the response and counts as activity.
    void touch();
    // Counts as activity and keeps the request.
    void stampActivity();

    ModbusFrameChannel *modbus() const { return m_channel.get(); }
    ModbusSyncCommInterface *driver() const { return m_driver; }
    ModbusSyncCommRecord *syncRecord() const { return m_record; }
    void setSyncRecord(ModbusSyncCommRecord *record) { m_record = record; }

    // Takes the next request off the transport into the request buffer;
    // the channel's receive() result.
    int receiveRequest();
    const ModbusRequestFrame &request() const { return m_request; }
    const QByteArray &response() const { return m_response; }
    bool requestHeader(quint8 &function, quint16 &address) const;

    bool replyException(int code);
    bool sendReply();
    void drainSocket(int socket);

    // Dispatches the request in the buffer and sends what it answers;
    // the next state. `served` tells which function codes this transport
    // serves.
    int serveRequest(const std::function<bool(int)> &served);

    int readCoils(quint16 address);
    int readDiscreteInputs(quint16 address);
    int readHoldingRegisters(quint16 address);
    int readInputRegisters(quint16 address);
    int writeSingleCoil(quint16 address);
    int writeSingleRegister(quint16 address);
    int writeMultipleCoils(quint16 address);
    int writeMultipleRegisters(quint16 address);

    int collectReadAnswer(int socket);
    int collectWriteAnswer(int socket);
    int collectMultiWriteAnswer(int socket);

    void buildBitsReply();
    void buildRegistersReply();
    void buildWriteReply();
    void buildMultiWriteReply();

private:
    struct ReadKind;
    using SocketCommands = QHash<int, QList<CommunicatorCommand>>;
    using SocketWrites = QHash<int, QPair<QList<CommunicatorCommand>, QList<QByteArray>>>;

    int serveHeldRequests();
    int read(const ReadKind &kind, quint16 address);
    int readValues(const ReadKind &kind, quint16 address, int quantity, bool cacheMode);
    int sendReads(const SocketCommands &commands, bool fromPollCache);
    int writeSingle(bool coil, quint16 address);
    int writeMultiple(bool coils, quint16 address);
    bool writesAtOnce(int socket) const;
    static bool holdsAlready(CommunicatorInterface *link, const CommunicatorCommand &command,
                             const QByteArray &value);
    int sendWrites(const SocketWrites &writes);
    int refuse(int code, int result = Refused);
    bool sendLine(int socket, int length);
    int receiveAnswerLine(int socket, QByteArray &line, int &transaction);
    int collectWriteCheck(int socket, int (*check)(const QByteArray &, quint16));
    int answerTaken(int socket);
    int answerFailed(int socket, int result, int failedAccess);
    void buildReadReply(bool bits);
    bool failureRecorded();
    void setException(int code);
    void reserve(SocketCommands &commands) const;
    // Schedules a command for the poll thread behind `socket`, its value
    // due at `position` of the reply data.
    void ask(SocketCommands &commands, int socket, const CommunicatorCommand &command, int position);
    void noteRequestSize(int links, int commands);
    int socketForLink(int linkId) const;
    CommunicatorInterface *linkOfTag(int tagId, int &linkId) const;
    // False when the tag database has no command for the tag, or it is not
    // of the kind asked (a bit or a register value).
    bool commandOfTag(int tagId, bool bit, CommunicatorCommand &command) const;
    quint16 requestWord(int at) const;
    bool forceUsingReadCache() const;

    quint64 m_idleTimeout = IdleTimeoutMs;
    quint64 m_requestTimeout = RequestTimeoutMs;
    QString m_endReason;
    int m_receivedLineLength = 0;
    int m_current = WaitingForRequest;
    ModbusSyncCommInterface *m_driver;
    std::unique_ptr<ModbusFrameChannel> m_channel;
    ModbusRequestFrame m_request;
    QByteArray m_response;
    quint64 m_lastActivity = 0;
    quint64 m_lastRequest = 0;
    ModbusSyncCommRecord *m_record = nullptr;
    int m_mostLinks = 0;
    int m_mostCommands = 0;
    std::array<QSharedPointer<ModbusState>, StateSlots> m_states;
    QByteArray m_sendBuffer;
    QByteArray m_receiveBuffer;
    std::shared_ptr<SharedValueCache> m_readCache;
    std::shared_ptr<ModbusLinkErrorCounters> m_linkErrors;
};

#endif // MODBUSSTATECONTEXT_H

/*
 * Runs an MS/TP master node as a state machine on its own thread: each state function returns a
 * transition code, and RunState() turns that code into the next state. Frames sent by other
 * threads wait in a queue until the node has the token, or go back at once as the answer to a
 * request just received. Received data reaches the client directly on the node's thread, while
 * notices about frames run on a second thread. The serial line at the bottom turns port failures
 * into silence and reopens the port by itself, so the states need no error path for it.
 */
#include "bacnetmstpprotocoltransport.h"

#include "bacnetserialporttransport.h"
#include "connectionpacing.h"
#include "driverthread.h"
#include "mstpline.h"
#include "npdu.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <cstring>

namespace BACnet {

namespace {

// The serial port as the node's line; its waits take real time. A port
// that fails (a hung-up terminal, an adapter unplugged) is closed, told
// once, and opened again as often as the connection pacing lets it; in
// between, the node sees a line that stays silent.
class SerialMstpLine : public MstpLine
{
public:
    SerialMstpLine(const QString &portName, int baudRate) : m_portName(portName), m_port(portName, baudRate)
    {
        // The pacing is given times from this one clock in failed() and mayTry(), so it runs on
        // from construction and is not restarted when the port is lost.
        m_clock.start();
    }

    bool Open() override { return m_port.Open(); }
    QString openFailure() const override
    {
        return QStringLiteral("serial line %1: %2").arg(m_portName, QString::fromLocal8Bit(std::strerror(m_port.LastError())));
    }
    int Read(unsigned char *buffer, int offset, int count, int timeout) override
    {
        // While the port is lost, the read's timeout is spent waiting for the next try, so the
        // caller sees an ordinary silent read. After a successful reopen the read still gets its
        // full timeout, so one call can last about twice as long.
        if (m_lost && !reopen(timeout))
            return 0;
        const int got = m_port.Read(buffer, offset, count, timeout);
        if (got >= 0)
            return got;
        // A negative count alone means a failed port; 0 has already been passed on as silence.
        lose();
        return 0;
    }
    void Write(const unsigned char *buffer, int offset, int count) override
    {
        // A lost frame is recovered by the token rules, not here.
        if (!m_lost)
            m_port.Write(buffer, offset, count);
    }
    bool Wait(ManualResetEvent &event, unsigned long milliseconds) override { return event.WaitOne(milliseconds); }
    void setLineObserver(LineObserver observer) override { m_observer = std::move(observer); }

private:
    // How often a wait for the next try looks at the clock.
    static constexpr qint64 WaitStepMs = 100;

    void lose()
    {
        // Fetched before Close(), so that closing the port cannot replace the error that is
        // reported.
        const int error = m_port.LastError();
        m_port.Close();
        m_lost = true;
        m_pacing.failed(m_clock.elapsed());
        tell(QStringLiteral("serial line %1 lost: %2").arg(m_portName, QString::fromLocal8Bit(std::strerror(error))));
    }
    // Waits up to `timeout` ms for the pacing to allow a try, then tries;
    // true when the port is open again.
    bool reopen(int timeout)
    {
        QElapsedTimer waited;
        waited.start();
        // Sleeps in short steps and asks the pacing again after each. With a timeout of 250 ms and
        // no try allowed, it sleeps 100, 100 and about 50 ms, then gives up.
        while (!m_pacing.mayTry(m_clock.elapsed())) {
            const qint64 left = timeout - waited.elapsed();
            if (left <= 0)
                return false;
            QThread::msleep(static_cast<unsigned long>(qMin(left, WaitStepMs)));
        }
        // A failed try returns at once, even with time left, and counts as a new failure for the
        // pacing.
        if (!m_port.Open()) {
            m_pacing.failed(m_clock.elapsed());
            return false;
        }
        m_pacing.succeeded();
        m_lost = false;
        // The empty text tells the observer that the line is back.
        tell(QString());
        return true;
    }
    void tell(const QString &failure)
    {
        if (m_observer)
            m_observer(failure);
    }

    const QString m_portName;
    BacnetSerialPortTransport m_port;
    bool m_lost = false;
    ConnectionPacing m_pacing;
    QElapsedTimer m_clock;
    LineObserver m_observer;
};

// The codes the state functions return: the transition taken.
enum Transition {
    // Also the code mstp_thread() starts with, which is why the first step of a new thread is
    // Initialize().
    StopRequested = 0,
    DoneInitializing = 1,
    GenerateToken = 2,
    ReceivedDataNeedingReply = 3,
    ReceivedToken = 4,
    ReceivedUnexpectedFrame = 5,
    DoneWithPollForMaster = 6,
    ReceivedReplyToPollForMaster = 7,
    SoleMaster = 8,
    DeclareSoleMaster = 9,
    SendAndWait = 10,
    NothingToSend = 11,
    SendNoWait = 12,
    SendToken = 13,
    ResetMaintenancePollForMaster = 14,
    SendMaintenancePollForMaster = 15,
    SoleMasterRestartMaintenancePollForMaster = 16,
    SendAnotherFrame = 17,
    NextStationUnknown = 18,
    ReplyTimeout = 19,
    InvalidFrame = 20,
    ReceivedReply = 21,
    ReceivedPostpone = 22,
    FindNewSuccessor = 23,
    SawTokenUser = 24,
    Reply = 25,
    DeferredReply = 26,
};

} // namespace

void MstpThread::run()
{
    m_node->mstp_thread();
}

BacnetMstpProtocolTransport::BacnetMstpProtocolTransport(const QString &portName, int baudRate,
                                                         short stationAddress, unsigned char maxMaster,
                                                         unsigned char maxInfoFrames)
    : BacnetMstpProtocolTransport(std::make_unique<SerialMstpLine>(portName, baudRate), stationAddress, maxMaster,
                                  maxInfoFrames)
{
}

BacnetMstpProtocolTransport::BacnetMstpProtocolTransport(std::unique_ptr<MstpLine> line, short stationAddress,
                                                         unsigned char maxMaster, unsigned char maxInfoFrames)
    : m_TS(stationAddress),
      m_NS(static_cast<unsigned char>(stationAddress)),
      m_PS(static_cast<unsigned char>(stationAddress)),
      m_maxMaster(maxMaster),
      m_maxInfoFrames(maxInfoFrames),
      m_line(std::move(line)),
      m_reader(m_line.get(), m_stopRequest)
{
    // The line reports losing and regaining its port through this callback, which lineChanged()
    // turns into the flag that Send() checks.
    if (m_line)
        m_line->setLineObserver([this](const QString &failure) { lineChanged(failure); });
}

BacnetMstpProtocolTransport::~BacnetMstpProtocolTransport()
{
    Stop();
}

// Set it before Start(), because the observer is called without a lock when the line changes.
void BacnetMstpProtocolTransport::setLineObserver(std::function<void(const QString &failure)> observer)
{
    m_lineObserver = std::move(observer);
}

void BacnetMstpProtocolTransport::lineChanged(const QString &failure)
{
    // Set before the queue is emptied: the other way round, frames sent in between would still
    // pass the check in Send() and stay queued.
    m_lineLost = !failure.isEmpty();
    if (m_lineLost)
        dropQueuedFrames();
    if (m_lineObserver)
        m_lineObserver(failure);
}

// Stops the client's frames but not the node: SendFrame() does not look at this flag, so tokens
// are still passed and polls answered. Start() does not clear it.
void BacnetMstpProtocolTransport::RefuseSends()
{
    m_refusingSends = true;
    dropQueuedFrames();
}

void BacnetMstpProtocolTransport::dropQueuedFrames()
{
    // What waits to go out goes nowhere: its senders stop waiting, and
    // their answers time out as on a silent line.
    while (const QSharedPointer<MessageFrame> frame = m_sendQueue.dequeue())
        frame->sentEvent.Set();
}

bool BacnetMstpProtocolTransport::Start()
{
    // A node that already has a thread is not started twice; the call returns false and leaves the
    // running one alone.
    if (!m_line || m_thread || !m_line->Open())
        return false;
    // A preceding Stop() left this true, and the new thread would end before its first state.
    m_stopRequest = false;
    // Started ahead of the node's thread, which posts notices as soon as frames arrive and needs
    // the receiver to exist.
    m_threadFailure = m_notices.start();
    if (!m_threadFailure.isEmpty())
        return false;
    m_thread = std::make_unique<MstpThread>(this);
    m_threadFailure = DriverThread::start(m_thread.get(), QStringLiteral("MS/TP node"), QThread::TimeCriticalPriority);
    if (m_threadFailure.isEmpty())
        return true;
    // Both are taken back so that a later Start() finds no thread and can try again.
    m_thread.reset();
    m_notices.stop();
    return false;
}

QString BacnetMstpProtocolTransport::openFailure() const
{
    if (!m_threadFailure.isEmpty())
        return m_threadFailure;
    return m_line ? m_line->openFailure() : QString();
}

// Call it from a thread other than the node's, since it waits for that thread to end. Without a
// thread it does nothing, so the destructor may call it again.
void BacnetMstpProtocolTransport::Stop()
{
    if (!m_thread)
        return;
    m_stopRequest = true;
    m_thread->wait();
    m_thread.reset();
    // Comes after the node's thread has ended, because until then GetNextMessage() may still post
    // to the receiver that stop() deletes.
    m_notices.stop();
}

int BacnetMstpProtocolTransport::Send(const unsigned char *buffer, int offset, int length,
                                      QSharedPointer<BacnetAddress> destination, bool waitForTransmission,
                                      int timeout)
{
    // A message longer than a frame carries would be dropped by every
    // station on the line; one without a station to go to goes nowhere.
    if (m_TS < 0 || !buffer || offset < 0 || length < 0 || length > MSTP::MaxDataLength || !destination
        || destination->adr.empty() || m_lineLost || m_refusingSends)
        return -1;
    // The message's own control octet decides the frame type, and with it whether UseToken() goes
    // on to WaitForReply() after sending.
    const unsigned char function = NPDU::DecodeFunction(ReceivedOctets(buffer + offset, length), 0);
    const unsigned char frameType = (function & NPDU::EXPECTING_REPLY) ? MSTP::DataExpectingReply
                                                                       : MSTP::DataNotExpectingReply;
    auto frame = QSharedPointer<MessageFrame>::create(frameType, destination->adr.front(), length);
    // Leaves room for the header and the data CRC around the message, so that MSTP::Encode() can
    // complete the frame in place and it goes out in one write. The buffer is never empty, which
    // is how SendFrame() tells it from a header-only frame.
    frame->data.assign(MSTP::HeaderLength + length + MSTP::DataCrcLength, 0);
    if (length > 0)
        std::memcpy(frame->data.data() + MSTP::HeaderLength, buffer + offset, length);
    // Must come before the frame is offered as an answer. Otherwise AnswerDataRequest() could send
    // it and try to remove it from the queue before it was there, and it would go out a second
    // time with the next token.
    m_sendQueue.enqueue(frame);
    {
        QMutexLocker locker(&m_replyMutex);
        // The first frame sent after Idle() emptied the slot becomes the answer to the pending
        // request; later ones just wait in the queue.
        if (!m_replyFrame) {
            m_replyFrame = frame;
            m_replyEvent.Set();
        }
    }
    // A negative timeout counts as 0. After a time-out the frame stays queued and may still go out
    // later. The event is also set for dropped frames, so a returned length does not prove that
    // the message reached the line.
    if (waitForTransmission && !frame->sentEvent.WaitOne(timeout < 0 ? 0 : static_cast<unsigned long>(timeout)))
        return TimedOut;
    return length;
}

QSharedPointer<BacnetAddress> BacnetMstpProtocolTransport::GetBroadcastAddress()
{
    return QSharedPointer<BacnetAddress>::create(BacnetAddress::MSTP, BacnetAddress::GlobalBroadcast,
                                                 std::vector<unsigned char>{MSTP::Broadcast});
}

void BacnetMstpProtocolTransport::mstp_thread()
{
    int code = StopRequested;
    while (!m_stopRequest)
        code = RunState(code);
}

// Several codes may lead to one state, since they also record why it is entered. For example,
// UseToken() returns SendAndWait, which leads to WaitForReply(); its ReplyTimeout leads to
// DoneWithToken(), and SendToken from there to PassToken().
int BacnetMstpProtocolTransport::RunState(int code)
{
    switch (code) {
    case StopRequested:
        return Initialize() ? DoneInitializing : StopRequested;
    case DoneInitializing:
    case ReceivedUnexpectedFrame:
    case SawTokenUser:
    case Reply:
    case DeferredReply:
        return Idle();
    case GenerateToken:
    case SendMaintenancePollForMaster:
    case SoleMasterRestartMaintenancePollForMaster:
    case NextStationUnknown:
    case FindNewSuccessor:
        return PollForMaster();
    case ReceivedDataNeedingReply:
        return AnswerDataRequest();
    case ReceivedToken:
    case SoleMaster:
    case DeclareSoleMaster:
    case SendAnotherFrame:
        return UseToken();
    case DoneWithPollForMaster:
    case ReceivedReplyToPollForMaster:
    case SendToken:
    case ResetMaintenancePollForMaster:
        return PassToken();
    case SendAndWait:
        return WaitForReply();
    case NothingToSend:
    case SendNoWait:
    case ReplyTimeout:
    case InvalidFrame:
    case ReceivedReply:
    case ReceivedPostpone:
        return DoneWithToken();
    default:
        return Idle();
    }
}

bool BacnetMstpProtocolTransport::Initialize()
{
    m_frameCount = 0;
    m_soleMaster = false;
    // The count starts out full, so unless another state resets it first, DoneWithToken() looks
    // for new stations instead of counting on.
    m_tokenCount = N_poll;
    // The node's own address in m_NS means that no successor is known; PollForMaster() and
    // DoneWithToken() test for exactly this.
    m_NS = static_cast<unsigned char>(m_TS);
    m_PS = static_cast<unsigned char>(m_TS);
    return true;
}

// Listens until a frame calls for another state or the line has been silent too long. Bad and
// incomplete frames simply start the wait over.
int BacnetMstpProtocolTransport::Idle()
{
    const unsigned char self = static_cast<unsigned char>(m_TS);
    for (;;) {
        if (m_stopRequest)
            return StopRequested;
        unsigned char frameType, destination, source;
        int length;
        // The silence allowed grows with the station address, so that stations do not all create a
        // token at once. Station 0 waits T_no_token, station 3 waits three T_slot longer and by
        // then hears station 0 at work.
        const auto status = GetNextMessage(T_no_token + T_slot * m_TS, frameType, destination, source, length);
        if (status == MstpFrameReader::GoodFrame) {
            if (destination == self || destination == MSTP::Broadcast) {
                const bool directed = destination == self;
                switch (frameType) {
                case MSTP::Token:
                    // A broadcast token is ignored, as every station would take it. One passed to
                    // this node brings a fresh frame quota and proves that another master exists.
                    if (directed) {
                        m_frameCount = 0;
                        m_soleMaster = false;
                        m_reader.RemoveCurrentMessage(length);
                        return ReceivedToken;
                    }
                    break;
                case MSTP::PollForMaster:
                    // A station addressed alone answers at once. After a broadcast all stations
                    // would transmit together, so that answer is queued until this node has the
                    // token.
                    directed ? SendFrame(MSTP::ReplyToPollForMaster, source)
                             : QueueFrame(MSTP::ReplyToPollForMaster, source);
                    break;
                case MSTP::TestRequest:
                    directed ? SendFrame(MSTP::TestResponse, source) : QueueFrame(MSTP::TestResponse, source);
                    break;
                case MSTP::DataExpectingReply:
                    // Kept for AnswerDataRequest(), which needs it to tell the requester that the
                    // answer is postponed.
                    m_replySource = source;
                    // Emptied before the client sees the request, so that an
                    // answer it sends at once is the one that goes back.
                    {
                        QMutexLocker locker(&m_replyMutex);
                        m_replyFrame.clear();
                        m_replyEvent.Reset();
                    }
                    HandToClient(source, length);
                    // Not earlier, because the client has just been reading from the reader's own
                    // buffer.
                    m_reader.RemoveCurrentMessage(length);
                    return ReceivedDataNeedingReply;
                case MSTP::DataNotExpectingReply:
                    HandToClient(source, length);
                    break;
                default:
                    break;
                }
            }
            // Frames for other stations are removed too; a frame left in the reader would be
            // returned again by the next call.
            m_reader.RemoveCurrentMessage(length);
        } else if (status == MstpFrameReader::Silence) {
            // The token is taken as lost. The node forgets its successor and searches from the
            // address after its own, wrapping to 0 at stationCount().
            m_NS = self;
            m_tokenCount = 0;
            m_PS = static_cast<unsigned char>((m_TS + 1) % stationCount());
            return GenerateToken;
        } else if (status == MstpFrameReader::StopRequested) {
            qDebug() << "No connection";
        }
    }
}

// Polls the address in m_PS, which the calling state must have set. With no successor known it
// goes on round the ring: station 5 of 8 asks 6, 7, 0, 1, 2, 3 and 4, and on coming back to 5
// declares itself sole master. With a known successor, or as sole master, it sends one poll and
// returns.
int BacnetMstpProtocolTransport::PollForMaster()
{
    const unsigned char self = static_cast<unsigned char>(m_TS);
    for (;;) {
        if (m_stopRequest)
            return StopRequested;
        SendFrame(MSTP::PollForMaster, m_PS);
        unsigned char frameType, destination, source;
        int length;
        if (GetNextMessage(T_usage_timeout, frameType, destination, source, length) == MstpFrameReader::GoodFrame) {
            // Any other frame means another station holds a token too: this
            // one's ends, and the frame stays for IDLE, which hands up data
            // for this station and takes a token passed to it.
            if (frameType != MSTP::ReplyToPollForMaster || destination != self)
                return ReceivedUnexpectedFrame;
            m_soleMaster = false;
            // The station that answered becomes the successor and gets the token next. Setting
            // m_PS to the own address makes the next maintenance round start right behind this
            // node.
            m_NS = source;
            m_PS = self;
            m_tokenCount = 0;
            m_reader.RemoveCurrentMessage(length);
            return ReceivedReplyToPollForMaster;
        }
        // Nobody answered and there is still nobody to pass the token to, so the node uses it
        // again with a new quota.
        if (m_soleMaster) {
            m_frameCount = 0;
            return SoleMaster;
        }
        // A maintenance poll without an answer changes nothing: the token goes on to the known
        // successor.
        if (m_NS != self)
            return DoneWithPollForMaster;
        const unsigned char next = static_cast<unsigned char>((m_PS + 1) % stationCount());
        if (next == m_NS) {
            m_frameCount = 0;
            m_soleMaster = true;
            return DeclareSoleMaster;
        }
        m_PS = next;
    }
}

// Sends at most one queued frame per call; DoneWithToken() decides whether the quota allows
// another.
int BacnetMstpProtocolTransport::UseToken()
{
    const QSharedPointer<MessageFrame> frame = m_sendQueue.dequeue();
    if (!frame) {
        // With nothing queued the quota is marked as used up, or DoneWithToken() would keep coming
        // back here instead of passing the token.
        m_frameCount = m_maxInfoFrames;
        return NothingToSend;
    }
    SendFrame(frame);
    ++m_frameCount;
    return frame->frameType == MSTP::DataExpectingReply || frame->frameType == MSTP::TestRequest ? SendAndWait
                                                                                                  : SendNoWait;
}

int BacnetMstpProtocolTransport::WaitForReply()
{
    unsigned char frameType, destination, source;
    int length;
    const auto status = GetNextMessage(T_reply_timeout, frameType, destination, source, length);
    if (status == MstpFrameReader::Silence) {
        // A silent device ends this turn: the rest of the quota is given up so that the token
        // moves on. A damaged reply leaves the quota as it is.
        m_frameCount = m_maxInfoFrames;
        return ReplyTimeout;
    }
    if (status != MstpFrameReader::GoodFrame)
        return InvalidFrame;
    // Unless the frame proves to be a reply, another station seems to be using a token too, and
    // this node falls back to Idle() without passing its own.
    int result = ReceivedUnexpectedFrame;
    if (destination == static_cast<unsigned char>(m_TS)
        && (frameType == MSTP::TestResponse || frameType == MSTP::DataNotExpectingReply)) {
        if (frameType == MSTP::DataNotExpectingReply)
            HandToClient(source, length);
        result = ReceivedReply;
    } else if (frameType == MSTP::ReplyPostponed) {
        // The device sends its answer later as a data frame of its own, which is handed to the
        // client when it arrives.
        result = ReceivedPostpone;
    }
    // Done in every case, also for an unexpected frame, so Idle() does not see that one again.
    m_reader.RemoveCurrentMessage(length);
    return result;
}

// Decides what follows a use of the token. The order matters: first the frame quota, then an
// unknown successor, then the count of tokens since the last search, and last the search for
// stations that have joined between this node and its successor.
int BacnetMstpProtocolTransport::DoneWithToken()
{
    const unsigned char self = static_cast<unsigned char>(m_TS);
    const int stations = stationCount();
    if (m_frameCount < m_maxInfoFrames)
        return SendAnotherFrame;
    if (!m_soleMaster && m_NS == self) {
        m_PS = static_cast<unsigned char>((m_TS + 1) % stations);
        return NextStationUnknown;
    }
    // If N_poll were 50, a count starting at 0 would let 49 tokens through and start polling with
    // the 50th.
    if (m_tokenCount < N_poll - 1) {
        ++m_tokenCount;
        if (!m_soleMaster || m_NS == (m_TS + 1) % stations)
            return SendToken;
        // A sole master has nobody to pass the token to, so it keeps it and starts a new quota.
        m_frameCount = 0;
        return SoleMaster;
    }
    // One address is polled per token, and the count stays full meanwhile, so the following tokens
    // continue the round. Station 5 with successor 9 polls 6, 7 and 8; when 9 comes up, m_PS goes
    // back to 5 and the count to 1.
    const unsigned char next = static_cast<unsigned char>((m_PS + 1) % stations);
    if (next != m_NS) {
        m_PS = next;
        return SendMaintenancePollForMaster;
    }
    // For a sole master next is its own address here, so all others have been asked. The round
    // restarts behind it, and the first poll goes out in this same turn.
    if (m_soleMaster) {
        m_tokenCount = 1;
        m_NS = self;
        m_PS = static_cast<unsigned char>((next + 1) % stations);
        return SoleMasterRestartMaintenancePollForMaster;
    }
    // Starts at 1 because the token passed right after this already counts.
    m_tokenCount = 1;
    m_PS = self;
    return ResetMaintenancePollForMaster;
}

int BacnetMstpProtocolTransport::PassToken()
{
    // The token goes out once and then up to N_retry_token times more, as long as the successor
    // shows no activity.
    for (int attempt = 0; attempt <= N_retry_token; ++attempt) {
        SendFrame(MSTP::Token, m_NS);
        unsigned char frameType, destination, source;
        int length;
        const auto status = GetNextMessage(T_usage_timeout, frameType, destination, source, length);
        // The successor's frame stays for IDLE to read. One that stopped
        // half-way shows the successor at work as well: passing the token
        // again would make two.
        if (status == MstpFrameReader::GoodFrame || status == MstpFrameReader::BadFrame
            || (status == MstpFrameReader::FrameTimedOut && m_reader.octetsRead() > N_min_octets))
            return SawTokenUser;
    }
    // The successor is given up and the search begins behind it: station 5 that lost successor 9
    // polls from 10 on. With m_NS back at the own address, PollForMaster() continues round the
    // ring until someone answers.
    m_PS = static_cast<unsigned char>((m_NS + 1) % stationCount());
    m_NS = static_cast<unsigned char>(m_TS);
    m_tokenCount = 0;
    return FindNewSuccessor;
}

// Gives the client T_reply_delay to answer the request that Idle() handed it. An answer sent from
// within that call has already set the event, so the wait ends at once.
int BacnetMstpProtocolTransport::AnswerDataRequest()
{
    if (m_line->Wait(m_replyEvent, T_reply_delay)) {
        QSharedPointer<MessageFrame> answer;
        {
            QMutexLocker locker(&m_replyMutex);
            answer = m_replyFrame;
        }
        SendFrame(answer);
        // Send() also put the answer in the queue; left there, it would go out again with the next
        // token.
        m_sendQueue.removeOne(answer);
        return Reply;
    }
    // Tells the requester to stop waiting. An answer sent after this stays in the queue and goes
    // out when the node has the token.
    SendFrame(MSTP::ReplyPostponed, m_replySource);
    return DeferredReply;
}

MstpFrameReader::Status BacnetMstpProtocolTransport::GetNextMessage(int timeout, unsigned char &frameType,
                                                                    unsigned char &destination,
                                                                    unsigned char &source, int &length)
{
    const auto status = m_reader.GetNextMessage(timeout, frameType, destination, source, length);
    // A frame left for the next state was told of when it came.
    if (status == MstpFrameReader::GoodFrame && !m_reader.repeated() && m_client) {
        // The values are copied, because the caller's variables may be gone when the notice runs.
        // Client and node are plain pointers, so both must live until Stop() has let the queued
        // notices finish.
        m_notices.post([client = m_client, node = this, frameType, destination, source, length] {
            client->MSTP_FrameRecieved(node, frameType, destination, source, length);
        });
    }
    return status;
}

void BacnetMstpProtocolTransport::HandToClient(unsigned char source, int length)
{
    if (!m_client)
        return;
    auto address = QSharedPointer<BacnetAddress>::create(BacnetAddress::MSTP, BacnetAddress::LocalNetwork,
                                                         std::vector<unsigned char>{source});
    // The client gets the reader's own buffer, with the data behind the header, and must copy
    // whatever it needs after the call. It runs on the node's thread, so the time it takes delays
    // the node's answers and the token.
    m_client->OnRecieve(this, m_reader.buffer(), MSTP::HeaderLength, length, address);
}

void BacnetMstpProtocolTransport::SendFrame(const QSharedPointer<MessageFrame> &frame)
{
    if (m_TS < 0 || !m_line || !frame)
        return;
    const unsigned char self = static_cast<unsigned char>(m_TS);
    if (frame->data.empty()) {
        unsigned char header[MSTP::HeaderLength];
        // Encode() fills the header while the arguments are evaluated, and its result is the
        // number of octets to write.
        m_line->Write(header, 0, MSTP::Encode(header, 0, frame->frameType, frame->destination, self, 0));
    } else {
        m_line->Write(frame->data.data(), 0,
                      MSTP::Encode(frame->data.data(), 0, frame->frameType, frame->destination, self, frame->length));
    }
    // Releases a Send() that waits for transmission, so it is set after the write.
    frame->sentEvent.Set();
}

// Writes straight to the line, past the queue, for frames the protocol needs at this moment, such
// as tokens, polls and their replies.
void BacnetMstpProtocolTransport::SendFrame(unsigned char frameType, unsigned char destination)
{
    SendFrame(QSharedPointer<MessageFrame>::create(frameType, destination, 0));
}

void BacnetMstpProtocolTransport::QueueFrame(unsigned char frameType, unsigned char destination)
{
    m_sendQueue.enqueue(QSharedPointer<MessageFrame>::create(frameType, destination, 0));
}

FrameNotices::FrameNotices() = default;

FrameNotices::~FrameNotices()
{
    // A QThread must not be destroyed while it runs.
    stop();
}

QString FrameNotices::start()
{
    if (m_thread.isRunning())
        return {};
    // The thread starts first, so that a failure leaves no receiver behind and stop() has nothing
    // to do.
    const QString failure = DriverThread::start(&m_thread, QStringLiteral("frame notification"));
    if (!failure.isEmpty())
        return failure;
    m_receiver = std::make_unique<QObject>();
    // From here on, calls queued for the receiver run in the event loop of m_thread, in the order
    // they were posted.
    m_receiver->moveToThread(&m_thread);
    return {};
}

// Needs a successful start() before it. It returns without waiting for the notice, so a slow
// client does not upset the node's timing.
void FrameNotices::post(std::function<void()> notice)
{
    QMetaObject::invokeMethod(m_receiver.get(), std::move(notice), Qt::QueuedConnection);
}

void FrameNotices::stop()
{
    // No receiver means not started or already stopped, which lets the destructor follow an
    // earlier stop().
    if (!m_receiver)
        return;
    // Queued behind the notifications: they all run first.
    QMetaObject::invokeMethod(m_receiver.get(), [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    // Deleted after its thread has ended, when no notice can be using it any more.
    m_receiver.reset();
}

} // namespace BACnet

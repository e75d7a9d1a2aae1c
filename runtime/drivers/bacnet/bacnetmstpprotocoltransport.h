#ifndef BACNET_BACNETMSTPPROTOCOLTRANSPORT_H
#define BACNET_BACNETMSTPPROTOCOLTRANSPORT_H

#include "bacnet_base.h"
#include "manualresetevent.h"
#include "mstp.h"
#include "mstpframereader.h"

#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace BACnet {

class BacnetMstpProtocolTransport;
class MstpLine;

// What a master node hands up to the BACnet client above it.
class MstpClient
{
public:
    virtual ~MstpClient() = default;
    // A data frame for this station (or a broadcast): the data are at
    // buffer + offset, valid only during the call, which runs in the node's
    // thread while the line waits.
    virtual void OnRecieve(BacnetMstpProtocolTransport *sender, unsigned char *buffer, int offset, int length,
                           QSharedPointer<BacnetAddress> source) = 0;
    // Any frame that passed its checks; called later from the node's
    // thread of frame notifications, in the order of the frames.
    virtual void MSTP_FrameRecieved(BacnetMstpProtocolTransport *sender, unsigned char frameType,
                                    unsigned char destination, unsigned char source, int length) = 0;
};

class MstpThread : public QThread
{
    Q_OBJECT

public:
    explicit MstpThread(BacnetMstpProtocolTransport *node) : m_node(node) {}

protected:
    void run() override;

private:
    BacnetMstpProtocolTransport *m_node;
};

// Runs the node's frame notifications in a thread of their own, one after
// another, so that the node's thread never waits for its client.
class FrameNotices
{
public:
    FrameNotices();
    ~FrameNotices();

    // Empty when its thread runs; else why not (DriverThread).
    QString start();
    // Runs `notice` in the notifications' thread, after those posted before.
    void post(std::function<void()> notice);
    // Runs the notifications posted, then ends the thread.
    void stop();

private:
    QThread m_thread;
    // Lives in m_thread: the posted notifications are its events.
    std::unique_ptr<QObject> m_receiver;
};

// A master node of BACnet MS/TP on one RS-485 line: it passes the token
// with the other masters, sends what the client queued while it holds the
// token, waits for the reply to each request, answers polls and tests, and
// hands every data frame for it to the client. One thread runs the whole
// master state machine.
class BacnetMstpProtocolTransport
{
public:
    // Silence before a lone node generates the token, plus T_slot per
    // station address.
    static constexpr int T_no_token = 500;
    static constexpr int T_slot = 10;
    // Wait for a frame after passing the token or polling for a master.
    static constexpr int T_usage_timeout = 95;
    // Wait for the reply to a data-expecting-reply frame.
    static constexpr int T_reply_timeout = 295;
    // Wait for the client's answer to a received request.
    static constexpr int T_reply_delay = 250;
    static constexpr unsigned char N_poll = 50;
    static constexpr unsigned char N_retry_token = 1;
    // More octets than this after a token pass: the successor uses it.
    static constexpr int N_min_octets = 4;
    // Send() with waiting and the frame not written in time.
    static constexpr int TimedOut = -110;

    // On the serial port "COM<n>" at the baud rate.
    BacnetMstpProtocolTransport(const QString &portName, int baudRate, short stationAddress,
                                unsigned char maxMaster, unsigned char maxInfoFrames);
    // On another line (a test's line with a driven clock).
    BacnetMstpProtocolTransport(std::unique_ptr<MstpLine> line, short stationAddress, unsigned char maxMaster,
                                unsigned char maxInfoFrames);
    ~BacnetMstpProtocolTransport();

    BacnetMstpProtocolTransport(const BacnetMstpProtocolTransport &) = delete;
    BacnetMstpProtocolTransport &operator=(const BacnetMstpProtocolTransport &) = delete;

    void setClient(MstpClient *client) { m_client = client; }
    // Before Start: who learns that the line went away and came back.
    void setLineObserver(std::function<void(const QString &failure)> observer);
    short stationAddress() const { return m_TS; }
    // Opens the line and starts the node's thread and that of its frame
    // notifications; false when the line does not open, the system refuses
    // a thread or the node runs already.
    bool Start();
    // Why the line did not open or the thread did not start at the last
    // Start; empty when unknown.
    QString openFailure() const;
    // Ends the node's thread (within about one read time-out) and waits for
    // the frame notifications still on their way to the client; the line
    // stays open.
    void Stop();
    // For a node about to stop: every wait for a frame to go out ends, and
    // every further message is refused, so that requests end at once.
    void RefuseSends();
    // Queues one message (an NPDU and what follows it) for the first octet
    // of the destination's address. -1 without a station address, for a
    // message longer than a frame carries, a destination without an
    // address, while the line is gone or after RefuseSends; TimedOut when waiting was asked for and the frame was not
    // written within `timeout` ms (it stays queued); otherwise the length.
    int Send(const unsigned char *buffer, int offset, int length, QSharedPointer<BacnetAddress> destination,
             bool waitForTransmission, int timeout);

    static QSharedPointer<BacnetAddress> GetBroadcastAddress();
    static int getHeaderLength() { return MSTP::HeaderLength; }
    // The max-APDU code of 480 octets.
    static int getMaxAdpuLength() { return 3; }

private:
    friend class MstpThread;
    void mstp_thread();
    void lineChanged(const QString &failure);
    void dropQueuedFrames();
    int RunState(int code);
    bool Initialize();
    int Idle();
    int UseToken();
    int WaitForReply();
    int DoneWithToken();
    int PassToken();
    int PollForMaster();
    int AnswerDataRequest();

    MstpFrameReader::Status GetNextMessage(int timeout, unsigned char &frameType, unsigned char &destination,
                                           unsigned char &source, int &length);
    void HandToClient(unsigned char source, int length);
    void SendFrame(const QSharedPointer<MessageFrame> &frame);
    void SendFrame(unsigned char frameType, unsigned char destination);
    void QueueFrame(unsigned char frameType, unsigned char destination);
    // One past the highest master address.
    int stationCount() const { return m_maxMaster + 1; }

    const short m_TS;
    unsigned char m_NS;
    unsigned char m_PS;
    const unsigned char m_maxMaster;
    const unsigned char m_maxInfoFrames;
    unsigned char m_frameCount = 0;
    unsigned char m_tokenCount = 0;
    bool m_soleMaster = false;
    unsigned char m_replySource = 0;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_lineLost{false};
    std::atomic<bool> m_refusingSends{false};
    std::function<void(const QString &failure)> m_lineObserver;
    MstpClient *m_client = nullptr;
    ManualResetEvent m_replyEvent;
    std::unique_ptr<MstpLine> m_line;
    MstpFrameReader m_reader;
    // The frame to send as the answer to a received request; guarded by
    // m_replyMutex, since client threads fill it.
    QMutex m_replyMutex;
    QSharedPointer<MessageFrame> m_replyFrame;
    MessageFrameQueue m_sendQueue;
    std::unique_ptr<MstpThread> m_thread;
    QString m_threadFailure;
    FrameNotices m_notices;
};

} // namespace BACnet

#endif // BACNET_BACNETMSTPPROTOCOLTRANSPORT_H

#ifndef BACNET_BACNETCLIENT_H
#define BACNET_BACNETCLIENT_H

#include "asn1.h"
#include "bacnetdatalink.h"
#include "bacnetmstpprotocoltransport.h"

#include <QList>
#include <QMutex>
#include <QRunnable>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace BACnet {

class BacnetClient;

// One confirmed request waiting for its answer. It is listed with the
// client from construction until Dispose() or destruction, and takes only
// answers from the device it was sent to.
class BacnetAsyncResult
{
public:
    BacnetAsyncResult(BacnetClient *client, QSharedPointer<BacnetAddress> address, unsigned char invokeId,
                      QSharedPointer<std::vector<unsigned char>> request, int requestLength,
                      bool waitForTransmit, int transmitTimeout);
    ~BacnetAsyncResult();

    BacnetAsyncResult(const BacnetAsyncResult &) = delete;
    BacnetAsyncResult &operator=(const BacnetAsyncResult &) = delete;

    // Hands the request to the data link again; false ("Write Timeout")
    // when the link did not take it.
    bool Resend();
    // True once the answer is complete; each segment of a segmented answer
    // starts the wait over.
    bool WaitForDone(int ms);
    void Dispose();
    void setError(const QString &text);

    bool hasError() const { return m_error; }
    QString errorText() const { return m_errorText; }
    // The device answered with an Error, a Reject or an Abort: it heard the
    // request and refused it.
    bool refusedByDevice() const { return m_refusedByDevice; }
    unsigned char invokeId() const { return m_invokeId; }
    const std::vector<unsigned char> &result() const { return m_result; }
    // True for an answer from this request's device to its invoke id.
    bool answers(const BacnetAddress &source, unsigned char invokeId) const;

    // The answers, offered by the client's receive path; each reacts only
    // to its own invoke id from its own device.
    void m_comm_OnSimpleAck(BacnetClient *sender, const BacnetAddress &source, unsigned char type,
                            unsigned char service, unsigned char invokeId);
    void m_comm_OnComplexAck(BacnetClient *sender, const BacnetAddress &source, unsigned char type,
                             unsigned char service, unsigned char invokeId, const unsigned char *data, int length);
    void m_comm_OnError(BacnetClient *sender, const BacnetAddress &source, unsigned char type,
                        unsigned char service, unsigned char invokeId, unsigned int errorClass,
                        unsigned int errorCode);
    void m_comm_OnAbort(BacnetClient *sender, const BacnetAddress &source, unsigned char type,
                        unsigned char invokeId, unsigned char reason);
    void m_comm_OnSegment(BacnetClient *sender, const BacnetAddress &source, unsigned char type,
                          unsigned char service, unsigned char invokeId);
    // Ends the request when its segmented answer had to be given up.
    void m_comm_OnSegmentsAborted(BacnetClient *sender, const BacnetAddress &source, unsigned char invokeId,
                                  unsigned char reason);

private:
    void complete();

    BacnetClient *m_client;
    QSharedPointer<BacnetAddress> m_address;
    unsigned char m_invokeId;
    QSharedPointer<std::vector<unsigned char>> m_request;
    int m_requestLength;
    bool m_waitForTransmit;
    int m_transmitTimeout;
    std::atomic<bool> m_segment{false};
    // Set before the done event, so a wait that resets the event for a
    // segment cannot miss the answer that ends the request.
    std::atomic<bool> m_completed{false};
    std::atomic<bool> m_error{false};
    QString m_errorText;
    bool m_refusedByDevice = false;
    std::vector<unsigned char> m_result;
    ManualResetEvent m_done;
};

using BacnetDevice = std::pair<QSharedPointer<BacnetAddress>, unsigned int>;

// Matches a device-list entry with the same address octets and instance.
class FindDupBacnetAddressDeviceIdPair
{
public:
    explicit FindDupBacnetAddressDeviceIdPair(BacnetDevice device) : m_device(std::move(device)) {}
    bool operator()(const BacnetDevice &entry) const;

private:
    BacnetDevice m_device;
};

// The devices that answered Who-Is, in the order they answered, and the
// stations heard on the line.
class BacnetDeviceLine
{
public:
    // Under the client's device mutex.
    std::vector<BacnetDevice> devices;

    // True when the station was not heard before.
    bool addSource(unsigned char station);

private:
    QMutex m_sourceMutex;
    QSet<unsigned char> m_sources;
};

// The client side of BACnet on one line: discovery with Who-Is and I-Am,
// confirmed requests with time-outs and resends, reassembly of segmented
// acknowledgements, and the fetches the bridge server is built on. Every
// request goes to the first device that answered.
class BacnetClient : public MstpClient
{
public:
    static constexpr unsigned char DEFAULT_HOP_COUNT = 0xFF;
    static constexpr int DefaultTransmitTimeout = 30000;
    static constexpr int RequestBufferSize = 502;
    // The most octets a reassembled acknowledgement may take.
    static constexpr int MaxAssembledLength = 65536;

    BacnetClient(QSharedPointer<BacnetMstpProtocolTransport> transport, int timeout, int retries);
    BacnetClient(QSharedPointer<BacnetDataLink> link, int timeout, int retries,
                 std::shared_ptr<BacnetClientClock> clock = BacnetClientClock::system());
    ~BacnetClient() override;

    BacnetClient(const BacnetClient &) = delete;
    BacnetClient &operator=(const BacnetClient &) = delete;

    void setTimeout(int timeout) { m_timeout = timeout; }
    void setRetries(int retries) { m_retries = retries; }
    void setMaxSegments(unsigned char maxSegments) { m_maxSegments = maxSegments; }
    void setProposedWindowSize(unsigned char size) { m_proposedWindowSize = size; }
    int getTimeout() const { return m_timeout; }
    int getRetries() const { return m_retries; }
    unsigned char getMaxSegments() const { return m_maxSegments; }
    unsigned char getProposedWindowSize() const { return m_proposedWindowSize; }
    QSharedPointer<BacnetDataLink> getTransport() const { return m_link; }
    BacnetClientClock &clock() const { return *m_clock; }

    bool Start();
    void Stop();
    bool waitDeviceOnline(unsigned long ms);
    void WhoIs(int low, int high);
    // The device requests go to; null while none is known.
    QSharedPointer<BacnetAddress> firstDeviceAddress(unsigned int *instance = nullptr);
    std::vector<BacnetDevice> devices();

    QSharedPointer<BacnetAsyncResult> BeginReadPropertyRequest(QSharedPointer<BacnetAddress> address,
                                                               const BacnetObjectId &objectId,
                                                               unsigned int propertyId, bool waitForTransmit,
                                                               unsigned char invokeId = 0,
                                                               unsigned int arrayIndex = BACNET_ARRAY_ALL);
    bool EndReadPropertyRequest(const QSharedPointer<BacnetAsyncResult> &request,
                                QList<QSharedPointer<BacnetValue>> &values);
    bool ReadPropertyRequest(QSharedPointer<BacnetAddress> address, const BacnetObjectId &objectId,
                             unsigned int propertyId, QList<QSharedPointer<BacnetValue>> &values,
                             unsigned char invokeId = 0, unsigned int arrayIndex = BACNET_ARRAY_ALL);

    QSharedPointer<BacnetAsyncResult> BeginWritePropertyRequest(QSharedPointer<BacnetAddress> address,
                                                                const BacnetObjectId &objectId,
                                                                unsigned int propertyId,
                                                                const QList<BacnetValue> &values,
                                                                bool waitForTransmit, unsigned char invokeId = 0);
    bool EndWritePropertyRequest(const QSharedPointer<BacnetAsyncResult> &request);
    bool WritePropertyRequest(QSharedPointer<BacnetAddress> address, const BacnetObjectId &objectId,
                              unsigned int propertyId, const QList<BacnetValue> &values,
                              unsigned char invokeId = 0);
    bool WritePropertyRequest(const BacnetObjectId &objectId, unsigned int propertyId,
                              const QList<BacnetValue> &values, unsigned char invokeId = 0);
    // Why a write to the first device failed: the device's answer (an Error
    // with its class and code, a Reject or an Abort with its reason) when it
    // refused it, else "no answer" or what kept the request from the line.
    struct WriteFailure
    {
        QString text;
        bool refusedByDevice = false;
    };
    bool WritePropertyRequest(const BacnetObjectId &objectId, unsigned int propertyId,
                              const QList<BacnetValue> &values, WriteFailure &failure);

    QSharedPointer<BacnetAsyncResult> BeginReadPropertyMultipleRequest(
        QSharedPointer<BacnetAddress> address, const BacnetObjectId &objectId,
        const QList<BacnetPropertyReference> &properties, bool waitForTransmit, unsigned char invokeId = 0);
    bool EndReadPropertyMultipleRequest(const QSharedPointer<BacnetAsyncResult> &request,
                                        QList<BacnetReadAccessResult> &results);
    bool ReadPropertyMultipleRequest(QSharedPointer<BacnetAddress> address, const BacnetObjectId &objectId,
                                     const QList<BacnetPropertyReference> &properties,
                                     QList<BacnetReadAccessResult> &results, unsigned char invokeId = 0);

    bool fetchObjectListCount(unsigned int &count);
    bool fetchObjectListByArrayIndex(unsigned int index, QList<QSharedPointer<BacnetValue>> &values);
    bool fetchNormalList(QList<QSharedPointer<BacnetValue>> &values);
    bool fetchStructuredObjects(QList<QSharedPointer<BacnetValue>> &values);
    bool fetchProperties(const BacnetObjectId &objectId, QList<BacnetReadAccessResult> &results);
    bool ReadProperty(const BacnetObjectId &objectId, unsigned int propertyId, QList<BacnetPropertyValue> &list,
                      unsigned int arrayIndex = BACNET_ARRAY_ALL);
    bool ReadAllPropertiesBySingle(const BacnetObjectId &objectId, QList<BacnetReadAccessResult> &results);

    void OnRecieve(BacnetMstpProtocolTransport *sender, unsigned char *buffer, int offset, int length,
                   QSharedPointer<BacnetAddress> source) override;
    void MSTP_FrameRecieved(BacnetMstpProtocolTransport *sender, unsigned char frameType,
                            unsigned char destination, unsigned char source, int length) override;

    void addBacnetAsyncResult(BacnetAsyncResult *request);
    void removeBacnetAsyncResult(BacnetAsyncResult *request);

private:
    struct EncodeRoom
    {
        QSharedPointer<std::vector<unsigned char>> storage;
        EncodeBuffer buffer;
    };
    EncodeRoom GetEncodeBuffer();
    unsigned char nextInvokeId(unsigned char invokeId);
    void encodeConfirmedHeader(EncodeBuffer *buffer, unsigned char service, unsigned char invokeId);
    QSharedPointer<BacnetAsyncResult> sendRequest(QSharedPointer<BacnetAddress> address, EncodeRoom &room,
                                                  unsigned char invokeId, bool waitForTransmit);
    // Sends and waits with resends; false when no wait was answered.
    bool awaitAnswer(const QSharedPointer<BacnetAsyncResult> &request);
    bool readDeviceObjectList(unsigned int propertyId, unsigned int arrayIndex,
                              QList<QSharedPointer<BacnetValue>> &values);
    void sendWithoutWaiting(QSharedPointer<BacnetAddress> address, EncodeRoom &room);

    void ProcessApdu(const BacnetAddress &source, const ReceivedOctets &octets, int offset, int length);
    void ProcessUnconfirmedServiceRequest(const BacnetAddress &source, const ReceivedOctets &octets, int offset,
                                          int length);
    void OnIam(const BacnetAddress &source, unsigned int deviceId);
    void ProcessSimpleAck(const BacnetAddress &source, const ReceivedOctets &octets, int offset);
    void ProcessComplexAck(const BacnetAddress &source, const ReceivedOctets &octets, int offset, int length);
    void ProcessError(const BacnetAddress &source, const ReceivedOctets &octets, int offset, int length);
    void ProcessAbort(const BacnetAddress &source, const ReceivedOctets &octets, int offset);
    void ProcessSegment(const BacnetAddress &source, unsigned char type, unsigned char service,
                        unsigned char invokeId, unsigned char sequence, unsigned char window,
                        const unsigned char *data, int length);
    void PerformDefaultSegmentHandling(const BacnetAddress &source, unsigned char type, unsigned char service,
                                       unsigned char invokeId, bool first, bool last, const unsigned char *data,
                                       int length);
    std::vector<unsigned char> AssembleSegments();
    // Tells the device the answer is given up and ends the request.
    void AbortSegments(const BacnetAddress &source, unsigned char invokeId, unsigned char reason);
    bool segmentAwaited(const BacnetAddress &source, unsigned char invokeId);
    void SegmentAckResponse(const BacnetAddress &address, bool negative, bool server, unsigned char invokeId,
                            unsigned char sequenceNumber, unsigned char window);

    QSharedPointer<BacnetDataLink> m_link;
    std::shared_ptr<BacnetClientClock> m_clock;
    int m_timeout;
    int m_transmitTimeout = DefaultTransmitTimeout;
    int m_retries;
    unsigned char m_invokeCounter = 0;
    unsigned char m_maxSegments = 0;
    unsigned char m_lastSequenceNumber = 0;
    unsigned char m_proposedWindowSize = 10;
    bool m_defaultSegmentationHandling = true;
    bool m_forceWindowSize = false;
    std::vector<std::vector<unsigned char>> m_segments;
    int m_segmentOctets = 0;
    QMutex m_deviceMutex;
    QWaitCondition m_deviceFound;
    QSharedPointer<BacnetDeviceLine> m_deviceLine;
    QMutex m_pendingMutex;
    std::vector<BacnetAsyncResult *> m_pending;
};

// Asks the line three times, a second apart, which devices are there.
class MsgWhoIsSender : public QRunnable
{
public:
    static constexpr int Rounds = 3;
    static constexpr int Pause = 1000;

    explicit MsgWhoIsSender(BacnetClient *client) : m_client(client) {}
    void run() override;

private:
    BacnetClient *m_client;
};

} // namespace BACnet

#endif // BACNET_BACNETCLIENT_H

#include "bacnetclient.h"

#include "npdu.h"
#include "services.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

namespace BACnet {

namespace {

// Abort reasons the client gives when it refuses a segmented answer.
enum AbortReason : unsigned char {
    ABORT_REASON_BUFFER_OVERFLOW = 1,
    ABORT_REASON_SEGMENTATION_NOT_SUPPORTED = 4,
    ABORT_REASON_WINDOW_SIZE_OUT_OF_RANGE = 7,
};

// Unconfirmed services the client hears but does not serve.
enum : unsigned char {
    SERVICE_UNCONFIRMED_COV_NOTIFICATION = 2,
    SERVICE_UNCONFIRMED_TIME_SYNCHRONIZATION = 6,
    SERVICE_UNCONFIRMED_UTC_TIME_SYNCHRONIZATION = 9,
};

constexpr unsigned short OBJECT_OCTETSTRING_VALUE = 47;
constexpr unsigned int PROP_ALL = 8;
constexpr unsigned int PROP_STRUCTURED_OBJECT_LIST = 209;

// The segments a request lets the device send, from the max-segments bits;
// 0 for none, -1 for more than 64.
int acceptedSegments(unsigned char maxSegments)
{
    const int code = (maxSegments >> 4) & 0x07;
    if (code == 0)
        return 0;
    return code == 7 ? -1 : 1 << code;
}

const QList<unsigned int> &propertiesReadOneByOne(unsigned short objectType)
{
    static const QList<unsigned int> analog = {75, 77, 79, 112, 28, 85, 36, 103, 81, 117, 87, 104,
                                               22, 113, 17, 45, 59, 25, 52, 35, 0,  72, 130, 168};
    static const QList<unsigned int> device = {75,  77,  79,  112, 121, 120, 70,  44,  12,  58,  28,
                                               98,  139, 97,  96,  76,  62,  107, 167, 122, 5,   57,
                                               56,  119, 24,  10,  11,  73,  55,  116, 64,  63,  30,
                                               155, 154, 157, 153, 152, 172, 170, 169, 171, 168};
    // Any other type: what every object has.
    static const QList<unsigned int> common = {75, 77, 79};
    switch (objectType) {
    case OBJECT_ANALOG_INPUT:
    case OBJECT_ANALOG_OUTPUT:
    case OBJECT_ANALOG_VALUE:
    case OBJECT_OCTETSTRING_VALUE:
        return analog;
    case OBJECT_DEVICE:
        return device;
    default:
        return common;
    }
}

} // namespace

// --- BacnetAsyncResult -------------------------------------------------

BacnetAsyncResult::BacnetAsyncResult(BacnetClient *client, QSharedPointer<BacnetAddress> address,
                                     unsigned char invokeId, QSharedPointer<std::vector<unsigned char>> request,
                                     int requestLength, bool waitForTransmit, int transmitTimeout)
    : m_client(client),
      m_address(std::move(address)),
      m_invokeId(invokeId),
      m_request(std::move(request)),
      m_requestLength(requestLength),
      m_waitForTransmit(waitForTransmit),
      m_transmitTimeout(transmitTimeout)
{
    m_client->addBacnetAsyncResult(this);
}

BacnetAsyncResult::~BacnetAsyncResult()
{
    Dispose();
}

bool BacnetAsyncResult::Resend()
{
    const int headerLength = m_client->getTransport()->getHeaderLength();
    if (m_client->getTransport()->Send(m_request->data(), headerLength, m_requestLength, m_address,
                                       m_waitForTransmit, m_transmitTimeout) < 0) {
        setError(QStringLiteral("Write Timeout"));
        return false;
    }
    return true;
}

bool BacnetAsyncResult::WaitForDone(int ms)
{
    for (;;) {
        if (!m_client->clock().wait(m_done, ms))
            return false;
        if (m_completed)
            return true;
        // A segment arrived: wait a full time-out for the next one.
        m_done.Reset();
        if (m_completed)
            return true;
    }
}

void BacnetAsyncResult::Dispose()
{
    m_client->removeBacnetAsyncResult(this);
}

void BacnetAsyncResult::setError(const QString &text)
{
    m_error = true;
    m_errorText = text;
    complete();
}

bool BacnetAsyncResult::answers(const BacnetAddress &source, unsigned char invokeId) const
{
    return invokeId == m_invokeId && m_address->Equals(&source);
}

void BacnetAsyncResult::complete()
{
    m_completed = true;
    m_done.Set();
}

void BacnetAsyncResult::m_comm_OnSimpleAck(BacnetClient *, const BacnetAddress &source, unsigned char,
                                           unsigned char, unsigned char invokeId)
{
    if (answers(source, invokeId))
        complete();
}

void BacnetAsyncResult::m_comm_OnComplexAck(BacnetClient *, const BacnetAddress &source, unsigned char,
                                            unsigned char, unsigned char invokeId, const unsigned char *data,
                                            int length)
{
    if (!answers(source, invokeId))
        return;
    m_segment = false;
    m_result.assign(data, data + length);
    complete();
}

void BacnetAsyncResult::m_comm_OnError(BacnetClient *, const BacnetAddress &source, unsigned char, unsigned char,
                                       unsigned char invokeId, unsigned int errorClass, unsigned int errorCode)
{
    if (!answers(source, invokeId))
        return;
    m_refusedByDevice = true;
    setError(QStringLiteral("Error from device: %1 - %2").arg(errorClass).arg(errorCode));
}

void BacnetAsyncResult::m_comm_OnAbort(BacnetClient *, const BacnetAddress &source, unsigned char type,
                                       unsigned char invokeId, unsigned char reason)
{
    if (!answers(source, invokeId))
        return;
    m_refusedByDevice = true;
    const bool reject = (type & APDU::PDU_TYPE_MASK) == APDU::PDU_TYPE_REJECT;
    setError(QStringLiteral("%1 from device: %2")
                 .arg(reject ? QStringLiteral("Reject") : QStringLiteral("Abort"))
                 .arg(reason));
}

void BacnetAsyncResult::m_comm_OnSegment(BacnetClient *, const BacnetAddress &source, unsigned char,
                                         unsigned char, unsigned char invokeId)
{
    if (!answers(source, invokeId))
        return;
    m_segment = true;
    m_done.Set();
}

void BacnetAsyncResult::m_comm_OnSegmentsAborted(BacnetClient *, const BacnetAddress &source,
                                                 unsigned char invokeId, unsigned char reason)
{
    if (answers(source, invokeId))
        setError(QStringLiteral("Segmented answer aborted: %1").arg(reason));
}

// --- the device line ---------------------------------------------------

bool FindDupBacnetAddressDeviceIdPair::operator()(const BacnetDevice &entry) const
{
    return entry.second == m_device.second && entry.first->Equals(m_device.first.data());
}

bool BacnetDeviceLine::addSource(unsigned char station)
{
    QMutexLocker locker(&m_sourceMutex);
    if (m_sources.contains(station))
        return false;
    m_sources.insert(station);
    return true;
}

// --- BacnetClient ------------------------------------------------------

BacnetClient::BacnetClient(QSharedPointer<BacnetMstpProtocolTransport> transport, int timeout, int retries)
    : BacnetClient(transport ? QSharedPointer<BacnetDataLink>(new MstpNodeLink(std::move(transport)))
                             : QSharedPointer<BacnetDataLink>(),
                   timeout, retries)
{
}

BacnetClient::BacnetClient(QSharedPointer<BacnetDataLink> link, int timeout, int retries,
                           std::shared_ptr<BacnetClientClock> clock)
    : m_link(std::move(link)),
      m_clock(std::move(clock)),
      m_timeout(timeout),
      m_retries(retries),
      m_deviceLine(QSharedPointer<BacnetDeviceLine>::create())
{
}

BacnetClient::~BacnetClient()
{
    if (m_link)
        m_link->setClient(nullptr);
}

bool BacnetClient::Start()
{
    if (!m_link)
        return false;
    m_link->setClient(this);
    return m_link->Start();
}

void BacnetClient::Stop()
{
    if (!m_link)
        return;
    m_link->Stop();
    QMutexLocker locker(&m_pendingMutex);
    m_pending.clear();
}

bool BacnetClient::waitDeviceOnline(unsigned long ms)
{
    QMutexLocker locker(&m_deviceMutex);
    if (!m_deviceLine->devices.empty())
        return true;
    return m_deviceFound.wait(&m_deviceMutex, ms) || !m_deviceLine->devices.empty();
}

QSharedPointer<BacnetAddress> BacnetClient::firstDeviceAddress(unsigned int *instance)
{
    QMutexLocker locker(&m_deviceMutex);
    if (m_deviceLine->devices.empty())
        return {};
    if (instance)
        *instance = m_deviceLine->devices.front().second;
    return m_deviceLine->devices.front().first;
}

std::vector<BacnetDevice> BacnetClient::devices()
{
    QMutexLocker locker(&m_deviceMutex);
    return m_deviceLine->devices;
}

BacnetClient::EncodeRoom BacnetClient::GetEncodeBuffer()
{
    auto storage = QSharedPointer<std::vector<unsigned char>>::create(RequestBufferSize, 0);
    return {storage, EncodeBuffer(storage, m_link->getHeaderLength())};
}

unsigned char BacnetClient::nextInvokeId(unsigned char invokeId)
{
    return invokeId != 0 ? invokeId : m_invokeCounter++;
}

void BacnetClient::encodeConfirmedHeader(EncodeBuffer *buffer, unsigned char service, unsigned char invokeId)
{
    NPDU::Encode(buffer, NPDU::EXPECTING_REPLY, nullptr, nullptr, DEFAULT_HOP_COUNT, 0, 0);
    const unsigned char type = m_maxSegments != 0
                                   ? APDU::PDU_TYPE_CONFIRMED_SERVICE_REQUEST | APDU::SEGMENTED_RESPONSE_ACCEPTED
                                   : APDU::PDU_TYPE_CONFIRMED_SERVICE_REQUEST;
    APDU::EncodeConfirmedServiceRequest(buffer, type, service, m_maxSegments, m_link->getMaxAdpuLength(), invokeId,
                                        0, 0);
}

QSharedPointer<BacnetAsyncResult> BacnetClient::sendRequest(QSharedPointer<BacnetAddress> address, EncodeRoom &room,
                                                            unsigned char invokeId, bool waitForTransmit)
{
    const int length = room.buffer.offset - m_link->getHeaderLength();
    auto request = QSharedPointer<BacnetAsyncResult>::create(this, std::move(address), invokeId, room.storage, length,
                                                             waitForTransmit, m_transmitTimeout);
    // What did not fit the frame buffer was dropped: such a request never goes out.
    if (room.buffer.result != EncodeBuffer::Good)
        request->setError(QStringLiteral("Request too long"));
    else
        request->Resend();
    return request;
}

void BacnetClient::sendWithoutWaiting(QSharedPointer<BacnetAddress> address, EncodeRoom &room)
{
    const int headerLength = m_link->getHeaderLength();
    m_link->Send(room.storage->data(), headerLength, room.buffer.offset - headerLength, std::move(address), false,
                 m_transmitTimeout);
}

bool BacnetClient::awaitAnswer(const QSharedPointer<BacnetAsyncResult> &request)
{
    for (int attempt = 0; attempt < m_retries; ++attempt) {
        if (request->WaitForDone(m_timeout))
            return true;
        request->Resend();
    }
    return false;
}

QSharedPointer<BacnetAsyncResult> BacnetClient::BeginReadPropertyRequest(QSharedPointer<BacnetAddress> address,
                                                                         const BacnetObjectId &objectId,
                                                                         unsigned int propertyId,
                                                                         bool waitForTransmit,
                                                                         unsigned char invokeId,
                                                                         unsigned int arrayIndex)
{
    invokeId = nextInvokeId(invokeId);
    EncodeRoom room = GetEncodeBuffer();
    encodeConfirmedHeader(&room.buffer, SERVICE_CONFIRMED_READ_PROPERTY, invokeId);
    Services::EncodeReadProperty(&room.buffer, &objectId, propertyId, arrayIndex);
    return sendRequest(std::move(address), room, invokeId, waitForTransmit);
}

bool BacnetClient::EndReadPropertyRequest(const QSharedPointer<BacnetAsyncResult> &request,
                                          QList<QSharedPointer<BacnetValue>> &values)
{
    values.clear();
    if (request->hasError() || !request->WaitForDone(m_timeout) || request->hasError()) {
        request->Dispose();
        return false;
    }
    QSharedPointer<BacnetObjectId> objectId;
    QSharedPointer<BacnetPropertyReference> property;
    const std::vector<unsigned char> &result = request->result();
    const int decoded = Services::DecodeReadPropertyAcknowledge(ReceivedOctets(result), 0,
                                                                static_cast<int>(result.size()), objectId,
                                                                property, values);
    request->Dispose();
    if (decoded < 0) {
        qDebug() << "Decode fail";
        values.clear();
        return false;
    }
    return true;
}

bool BacnetClient::ReadPropertyRequest(QSharedPointer<BacnetAddress> address, const BacnetObjectId &objectId,
                                       unsigned int propertyId, QList<QSharedPointer<BacnetValue>> &values,
                                       unsigned char invokeId, unsigned int arrayIndex)
{
    auto request = BeginReadPropertyRequest(std::move(address), objectId, propertyId, true, invokeId, arrayIndex);
    if (!awaitAnswer(request)) {
        values.clear();
        return false;
    }
    return EndReadPropertyRequest(request, values);
}

QSharedPointer<BacnetAsyncResult> BacnetClient::BeginWritePropertyRequest(QSharedPointer<BacnetAddress> address,
                                                                          const BacnetObjectId &objectId,
                                                                          unsigned int propertyId,
                                                                          const QList<BacnetValue> &values,
                                                                          bool waitForTransmit,
                                                                          unsigned char invokeId)
{
    invokeId = nextInvokeId(invokeId);
    EncodeRoom room = GetEncodeBuffer();
    encodeConfirmedHeader(&room.buffer, SERVICE_CONFIRMED_WRITE_PROPERTY, invokeId);
    Services::EncodeWriteProperty(&room.buffer, QSharedPointer<BacnetObjectId>::create(objectId), propertyId,
                                  BACNET_ARRAY_ALL, 0, values);
    return sendRequest(std::move(address), room, invokeId, waitForTransmit);
}

bool BacnetClient::EndWritePropertyRequest(const QSharedPointer<BacnetAsyncResult> &request)
{
    if (request->hasError())
        return false;
    const bool done = request->WaitForDone(m_timeout);
    request->Dispose();
    return done && !request->hasError();
}

bool BacnetClient::WritePropertyRequest(QSharedPointer<BacnetAddress> address, const BacnetObjectId &objectId,
                                        unsigned int propertyId, const QList<BacnetValue> &values,
                                        unsigned char invokeId)
{
    auto request = BeginWritePropertyRequest(std::move(address), objectId, propertyId, values, true, invokeId);
    return awaitAnswer(request) && EndWritePropertyRequest(request);
}

bool BacnetClient::WritePropertyRequest(const BacnetObjectId &objectId, unsigned int propertyId,
                                        const QList<BacnetValue> &values, unsigned char invokeId)
{
    const QSharedPointer<BacnetAddress> device = firstDeviceAddress();
    return device && WritePropertyRequest(device, objectId, propertyId, values, invokeId);
}

bool BacnetClient::WritePropertyRequest(const BacnetObjectId &objectId, unsigned int propertyId,
                                        const QList<BacnetValue> &values, WriteFailure &failure)
{
    const QSharedPointer<BacnetAddress> device = firstDeviceAddress();
    if (!device) {
        failure = {QStringLiteral("no device"), false};
        return false;
    }
    auto request = BeginWritePropertyRequest(device, objectId, propertyId, values, true, 0);
    if (awaitAnswer(request) && EndWritePropertyRequest(request))
        return true;
    failure = {request->hasError() ? request->errorText() : QStringLiteral("no answer"), request->refusedByDevice()};
    return false;
}

QSharedPointer<BacnetAsyncResult> BacnetClient::BeginReadPropertyMultipleRequest(
    QSharedPointer<BacnetAddress> address, const BacnetObjectId &objectId,
    const QList<BacnetPropertyReference> &properties, bool waitForTransmit, unsigned char invokeId)
{
    invokeId = nextInvokeId(invokeId);
    EncodeRoom room = GetEncodeBuffer();
    encodeConfirmedHeader(&room.buffer, SERVICE_CONFIRMED_READ_PROP_MULTIPLE, invokeId);
    Services::EncodeReadPropertyMultiple(&room.buffer, QSharedPointer<BacnetObjectId>::create(objectId), properties);
    return sendRequest(std::move(address), room, invokeId, waitForTransmit);
}

bool BacnetClient::EndReadPropertyMultipleRequest(const QSharedPointer<BacnetAsyncResult> &request,
                                                  QList<BacnetReadAccessResult> &results)
{
    results.clear();
    if (request->hasError() || !request->WaitForDone(m_timeout) || request->hasError()) {
        request->Dispose();
        return false;
    }
    const std::vector<unsigned char> &result = request->result();
    const int decoded = Services::DecodeReadPropertyMultipleAcknowledge(ReceivedOctets(result), 0,
                                                                        static_cast<int>(result.size()), results);
    request->Dispose();
    if (decoded < 0) {
        results.clear();
        return false;
    }
    return true;
}

bool BacnetClient::ReadPropertyMultipleRequest(QSharedPointer<BacnetAddress> address,
                                               const BacnetObjectId &objectId,
                                               const QList<BacnetPropertyReference> &properties,
                                               QList<BacnetReadAccessResult> &results, unsigned char invokeId)
{
    auto request = BeginReadPropertyMultipleRequest(std::move(address), objectId, properties, true, invokeId);
    if (!awaitAnswer(request)) {
        results.clear();
        return false;
    }
    return EndReadPropertyMultipleRequest(request, results);
}

bool BacnetClient::readDeviceObjectList(unsigned int propertyId, unsigned int arrayIndex,
                                        QList<QSharedPointer<BacnetValue>> &values)
{
    unsigned int instance = 0;
    const QSharedPointer<BacnetAddress> device = firstDeviceAddress(&instance);
    if (!device)
        return false;
    return ReadPropertyRequest(device, BacnetObjectId(OBJECT_DEVICE, instance), propertyId, values, 0, arrayIndex);
}

bool BacnetClient::fetchObjectListCount(unsigned int &count)
{
    QList<QSharedPointer<BacnetValue>> values;
    if (!readDeviceObjectList(PROP_OBJECT_LIST, 0, values) || values.size() != 1
        || values.front()->tag != BACNET_APPLICATION_TAG_UNSIGNED_INT)
        return false;
    count = values.front()->value.toUInt();
    return true;
}

bool BacnetClient::fetchObjectListByArrayIndex(unsigned int index, QList<QSharedPointer<BacnetValue>> &values)
{
    return readDeviceObjectList(PROP_OBJECT_LIST, index, values);
}

bool BacnetClient::fetchNormalList(QList<QSharedPointer<BacnetValue>> &values)
{
    return readDeviceObjectList(PROP_OBJECT_LIST, BACNET_ARRAY_ALL, values);
}

bool BacnetClient::fetchStructuredObjects(QList<QSharedPointer<BacnetValue>> &values)
{
    return readDeviceObjectList(PROP_STRUCTURED_OBJECT_LIST, BACNET_ARRAY_ALL, values);
}

bool BacnetClient::fetchProperties(const BacnetObjectId &objectId, QList<BacnetReadAccessResult> &results)
{
    const QSharedPointer<BacnetAddress> device = firstDeviceAddress();
    if (!device)
        return false;
    return ReadPropertyMultipleRequest(device, objectId, {BacnetPropertyReference(PROP_ALL, BACNET_ARRAY_ALL)},
                                       results);
}

bool BacnetClient::ReadProperty(const BacnetObjectId &objectId, unsigned int propertyId,
                                QList<BacnetPropertyValue> &list, unsigned int arrayIndex)
{
    const QSharedPointer<BacnetAddress> device = firstDeviceAddress();
    if (!device)
        return false;
    BacnetPropertyValue value(propertyId, arrayIndex);
    if (!ReadPropertyRequest(device, objectId, propertyId, value.values, 0, arrayIndex))
        return false;
    list.append(value);
    return true;
}

bool BacnetClient::ReadAllPropertiesBySingle(const BacnetObjectId &objectId, QList<BacnetReadAccessResult> &results)
{
    if (!firstDeviceAddress())
        return false;
    const int retries = m_retries;
    m_retries = 1;
    QList<BacnetPropertyValue> values;
    for (unsigned int propertyId : propertiesReadOneByOne(objectId.type)) {
        if (!ReadProperty(objectId, propertyId, values) && objectId.type == OBJECT_DEVICE
            && propertyId == PROP_OBJECT_LIST)
            ReadProperty(objectId, propertyId, values, 0);
    }
    m_retries = retries;
    results.append(BacnetReadAccessResult(QSharedPointer<BacnetObjectId>::create(objectId), values));
    return true;
}

void BacnetClient::WhoIs(int low, int high)
{
    if (!m_link)
        return;
    qDebug() << "Sending WhoIs ... ";
    EncodeRoom room = GetEncodeBuffer();
    const QSharedPointer<BacnetAddress> broadcast = m_link->GetBroadcastAddress();
    NPDU::Encode(&room.buffer, 0, broadcast.data(), nullptr, DEFAULT_HOP_COUNT, 0, 0);
    APDU::EncodeUnconfirmedServiceRequest(&room.buffer, APDU::PDU_TYPE_UNCONFIRMED_SERVICE_REQUEST,
                                          SERVICE_UNCONFIRMED_WHO_IS);
    Services::EncodeWhoIsBroadcast(&room.buffer, low, high);
    sendWithoutWaiting(broadcast, room);
}

void BacnetClient::addBacnetAsyncResult(BacnetAsyncResult *request)
{
    QMutexLocker locker(&m_pendingMutex);
    if (std::find(m_pending.begin(), m_pending.end(), request) == m_pending.end())
        m_pending.push_back(request);
}

void BacnetClient::removeBacnetAsyncResult(BacnetAsyncResult *request)
{
    QMutexLocker locker(&m_pendingMutex);
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), request), m_pending.end());
}

// --- the receive path --------------------------------------------------

void BacnetClient::OnRecieve(BacnetMstpProtocolTransport *, unsigned char *buffer, int offset, int length,
                             QSharedPointer<BacnetAddress> source)
{
    if (!m_link || length <= 0 || !source)
        return;
    const ReceivedOctets octets(buffer, offset + length);
    unsigned char function = 0, hopCount = 0, networkMessageType = 0;
    unsigned short vendorId = 0;
    QSharedPointer<BacnetAddress> npduDestination, npduSource;
    const int npduLength = NPDU::Decode(octets, offset, function, npduDestination, npduSource, hopCount,
                                        networkMessageType, vendorId);
    if (npduLength < 0)
        return;
    if (function & NPDU::NETWORK_LAYER_MESSAGE) {
        qDebug() << "Network layer message dropped";
        return;
    }
    ProcessApdu(*source, octets, offset + npduLength, length - npduLength);
}

void BacnetClient::ProcessApdu(const BacnetAddress &source, const ReceivedOctets &octets, int offset, int length)
{
    const ReceivedOctets apdu = octets.left(offset + length);
    const int type = APDU::GetDecodedType(apdu, offset);
    if (type < 0)
        return;
    switch (type & APDU::PDU_TYPE_MASK) {
    case APDU::PDU_TYPE_UNCONFIRMED_SERVICE_REQUEST:
        ProcessUnconfirmedServiceRequest(source, apdu, offset, length);
        break;
    case APDU::PDU_TYPE_SIMPLE_ACK:
        ProcessSimpleAck(source, apdu, offset);
        break;
    case APDU::PDU_TYPE_COMPLEX_ACK:
        ProcessComplexAck(source, apdu, offset, length);
        break;
    case APDU::PDU_TYPE_ERROR:
        ProcessError(source, apdu, offset, length);
        break;
    case APDU::PDU_TYPE_REJECT:
    case APDU::PDU_TYPE_ABORT:
        ProcessAbort(source, apdu, offset);
        break;
    case APDU::PDU_TYPE_CONFIRMED_SERVICE_REQUEST:
        qDebug() << "Confirmed request from" << source.ToString() << "dropped: this client serves none";
        break;
    default:
        qDebug() << "APDU of type" << (type & APDU::PDU_TYPE_MASK) << "dropped";
        break;
    }
}

void BacnetClient::ProcessUnconfirmedServiceRequest(const BacnetAddress &source, const ReceivedOctets &octets,
                                                    int offset, int length)
{
    unsigned char type = 0, service = 0;
    const int headerLength = APDU::DecodeUnconfirmedServiceRequest(octets, offset, type, service);
    if (headerLength < 0)
        return;
    qDebug() << "UnconfirmedServiceRequest";
    const int dataOffset = offset + headerLength;
    const int dataLength = length - headerLength;
    switch (service) {
    case SERVICE_UNCONFIRMED_I_AM: {
        unsigned long deviceId = 0, maxApdu = 0;
        BacnetSegmentations segmentation = SEGMENTATION_NONE;
        unsigned short vendorId = 0;
        if (Services::DecodeIamBroadcast(octets, dataOffset, dataLength, deviceId, maxApdu, segmentation,
                                         vendorId) < 0) {
            qDebug() << "Couldn't decode IamBroadcast";
            return;
        }
        OnIam(source, static_cast<unsigned int>(deviceId));
        break;
    }
    case SERVICE_UNCONFIRMED_WHO_IS: {
        int low = -1, high = -1;
        if (Services::DecodeWhoIsBroadcast(octets, dataOffset, dataLength, low, high) < 0)
            qDebug() << "Couldn't decode WhoIsBroadcast";
        else
            qDebug() << "WhoIs from" << source.ToString() << low << high;
        break;
    }
    case SERVICE_UNCONFIRMED_TIME_SYNCHRONIZATION:
    case SERVICE_UNCONFIRMED_UTC_TIME_SYNCHRONIZATION:
        qDebug() << "Time synchronisation from" << source.ToString();
        break;
    case SERVICE_UNCONFIRMED_COV_NOTIFICATION:
        qDebug() << "COV notification from" << source.ToString() << "dropped: this client subscribes to none";
        break;
    default:
        break;
    }
}

void BacnetClient::OnIam(const BacnetAddress &source, unsigned int deviceId)
{
    const BacnetDevice device(QSharedPointer<BacnetAddress>::create(source), deviceId);
    QMutexLocker locker(&m_deviceMutex);
    std::vector<BacnetDevice> &devices = m_deviceLine->devices;
    if (std::any_of(devices.begin(), devices.end(), FindDupBacnetAddressDeviceIdPair(device)))
        return;
    devices.push_back(device);
    m_deviceFound.wakeAll();
}

void BacnetClient::ProcessSimpleAck(const BacnetAddress &source, const ReceivedOctets &octets, int offset)
{
    unsigned char type = 0, service = 0, invokeId = 0;
    if (APDU::DecodeSimpleAck(octets, offset, type, service, invokeId) < 0)
        return;
    qDebug() << "SimpleAck";
    QMutexLocker locker(&m_pendingMutex);
    for (BacnetAsyncResult *request : m_pending)
        request->m_comm_OnSimpleAck(this, source, type, service, invokeId);
}

void BacnetClient::ProcessComplexAck(const BacnetAddress &source, const ReceivedOctets &octets, int offset,
                                     int length)
{
    unsigned char type = 0, service = 0, invokeId = 0, sequence = 0, window = 0;
    const int headerLength = APDU::DecodeComplexAck(octets, offset, type, service, invokeId, sequence, window);
    if (headerLength < 0)
        return;
    const unsigned char *data = octets.data() + offset + headerLength;
    const int dataLength = length - headerLength;
    if (type & APDU::SEGMENTED_MESSAGE) {
        ProcessSegment(source, type, service, invokeId, sequence, window, data, dataLength);
        return;
    }
    QMutexLocker locker(&m_pendingMutex);
    for (BacnetAsyncResult *request : m_pending)
        request->m_comm_OnComplexAck(this, source, type, service, invokeId, data, dataLength);
}

void BacnetClient::ProcessError(const BacnetAddress &source, const ReceivedOctets &octets, int offset, int length)
{
    unsigned char type = 0, service = 0, invokeId = 0;
    const int headerLength = APDU::DecodeError(octets, offset, type, service, invokeId);
    if (headerLength < 0)
        return;
    unsigned int errorClass = 0, errorCode = 0;
    if (Services::DecodeError(octets, offset + headerLength, length - headerLength, errorClass, errorCode) < 0)
        qDebug() << "Couldn't decode Error";
    QMutexLocker locker(&m_pendingMutex);
    for (BacnetAsyncResult *request : m_pending)
        request->m_comm_OnError(this, source, type, service, invokeId, errorClass, errorCode);
}

void BacnetClient::ProcessAbort(const BacnetAddress &source, const ReceivedOctets &octets, int offset)
{
    unsigned char type = 0, invokeId = 0, reason = 0;
    if (APDU::DecodeAbort(octets, offset, type, invokeId, reason) < 0)
        return;
    QMutexLocker locker(&m_pendingMutex);
    for (BacnetAsyncResult *request : m_pending)
        request->m_comm_OnAbort(this, source, type, invokeId, reason);
}

bool BacnetClient::segmentAwaited(const BacnetAddress &source, unsigned char invokeId)
{
    QMutexLocker locker(&m_pendingMutex);
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [&](const BacnetAsyncResult *request) { return request->answers(source, invokeId); });
}

void BacnetClient::ProcessSegment(const BacnetAddress &source, unsigned char type, unsigned char service,
                                  unsigned char invokeId, unsigned char sequence, unsigned char window,
                                  const unsigned char *data, int length)
{
    // Another station's segments must not disturb the answer being assembled.
    if (!segmentAwaited(source, invokeId)) {
        qDebug() << "Segment from" << source.ToString() << "for no pending request dropped";
        return;
    }
    const bool first = sequence == 0 && m_lastSequenceNumber == 0;
    // Sequence 1 with nothing assembled yet has lost its first segment.
    const bool continues = !m_segments.empty() && sequence == static_cast<unsigned char>(m_lastSequenceNumber + 1);
    if (!first && !continues) {
        SegmentAckResponse(source, true, false, invokeId, m_lastSequenceNumber, window);
        qDebug() << "Segment sequence out of order";
        return;
    }
    // A window of 0 cannot pace acknowledgements; more segments than the
    // request accepts, or more octets than an answer may take, are refused.
    const int accepted = acceptedSegments(m_maxSegments);
    if (window == 0) {
        AbortSegments(source, invokeId, ABORT_REASON_WINDOW_SIZE_OUT_OF_RANGE);
        return;
    }
    if (accepted == 0 || (accepted > 0 && sequence >= accepted)) {
        AbortSegments(source, invokeId, ABORT_REASON_SEGMENTATION_NOT_SUPPORTED);
        return;
    }
    if ((first ? 0 : m_segmentOctets) + length > MaxAssembledLength) {
        AbortSegments(source, invokeId, ABORT_REASON_BUFFER_OVERFLOW);
        return;
    }
    const bool moreFollows = (type & APDU::MORE_FOLLOWS) != 0;
    m_lastSequenceNumber = moreFollows ? sequence : 0;
    if (!moreFollows || sequence % window == 0)
        SegmentAckResponse(source, false, false, invokeId, sequence, m_forceWindowSize ? m_proposedWindowSize : window);
    {
        QMutexLocker locker(&m_pendingMutex);
        for (BacnetAsyncResult *request : m_pending)
            request->m_comm_OnSegment(this, source, type, service, invokeId);
    }
    if (m_defaultSegmentationHandling)
        PerformDefaultSegmentHandling(source, type, service, invokeId, first, !moreFollows, data, length);
}

void BacnetClient::PerformDefaultSegmentHandling(const BacnetAddress &source, unsigned char type,
                                                 unsigned char service, unsigned char invokeId, bool first,
                                                 bool last, const unsigned char *data, int length)
{
    if (first) {
        m_segments.clear();
        // The header the assembled answer goes through the receive path with.
        m_segments.push_back({static_cast<unsigned char>(type & ~APDU::SEGMENTED_MESSAGE), invokeId, service});
        m_segmentOctets = static_cast<int>(m_segments.front().size());
    }
    m_segments.emplace_back(data, data + length);
    m_segmentOctets += length;
    if (!last)
        return;
    const std::vector<unsigned char> assembled = AssembleSegments();
    ProcessApdu(source, ReceivedOctets(assembled), 0, static_cast<int>(assembled.size()));
}

std::vector<unsigned char> BacnetClient::AssembleSegments()
{
    std::vector<unsigned char> assembled;
    assembled.reserve(static_cast<size_t>(m_segmentOctets));
    for (const std::vector<unsigned char> &segment : m_segments)
        assembled.insert(assembled.end(), segment.begin(), segment.end());
    m_segments.clear();
    m_segmentOctets = 0;
    return assembled;
}

void BacnetClient::AbortSegments(const BacnetAddress &source, unsigned char invokeId, unsigned char reason)
{
    qDebug() << "Segmented answer aborted, reason" << reason;
    m_segments.clear();
    m_segmentOctets = 0;
    m_lastSequenceNumber = 0;
    EncodeRoom room = GetEncodeBuffer();
    NPDU::Encode(&room.buffer, 0, nullptr, nullptr, DEFAULT_HOP_COUNT, 0, 0);
    room.buffer.Add(APDU::PDU_TYPE_ABORT);
    room.buffer.Add(invokeId);
    room.buffer.Add(reason);
    sendWithoutWaiting(QSharedPointer<BacnetAddress>::create(source), room);
    QMutexLocker locker(&m_pendingMutex);
    for (BacnetAsyncResult *request : m_pending)
        request->m_comm_OnSegmentsAborted(this, source, invokeId, reason);
}

void BacnetClient::SegmentAckResponse(const BacnetAddress &address, bool negative, bool server,
                                      unsigned char invokeId, unsigned char sequenceNumber, unsigned char window)
{
    EncodeRoom room = GetEncodeBuffer();
    NPDU::Encode(&room.buffer, 0, nullptr, nullptr, DEFAULT_HOP_COUNT, 0, 0);
    const unsigned char type = APDU::PDU_TYPE_SEGMENT_ACK | (negative ? APDU::NEGATIVE_ACK : 0)
                               | (server ? APDU::SERVER : 0);
    APDU::EncodeSegmentAck(&room.buffer, type, invokeId, sequenceNumber, window);
    sendWithoutWaiting(QSharedPointer<BacnetAddress>::create(address), room);
}

void BacnetClient::MSTP_FrameRecieved(BacnetMstpProtocolTransport *, unsigned char, unsigned char,
                                      unsigned char source, int)
{
    if (m_deviceLine->addSource(source) && m_link && source == m_link->stationAddress())
        qDebug() << "Selected source address seems to be occupied!";
}

void MsgWhoIsSender::run()
{
    for (int round = 0; round < Rounds; ++round) {
        m_client->WhoIs(-1, -1);
        m_client->clock().pause(Pause);
    }
}

} // namespace BACnet

// Our encoded requests against a real BACnet stack: npm @bacnet-js/client
// scripted as a BACnet/IP device on 127.0.0.1 (testing/devices/bacnet).
// Each request is an NPDU and APDU of ours in a BVLC header; each answer
// is taken apart with our decoders, and both directions go through
// tshark's bvlc, bacnet and bacapp dissectors.
#include "bacnetipdevice.h"
#include "dissectedframes.h"
#include "encoded.h"
#include "npdu.h"
#include "services.h"
#include "waituntil.h"

#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace BACnet;

namespace {

// The scripted device's instance. The I-Am must carry it, and the whole object list must begin
// with "OBJECT_DEVICE:260".
constexpr unsigned short DeviceInstance = 260;
constexpr unsigned char MaxSegments = 0x70;
// An upper limit, not a delay: exchange() goes on as soon as a datagram is pending.
constexpr int AnswerTimeoutMs = 3000;
// The port the dissectors know BACnet/IP by.
constexpr quint16 BacnetIpPort = 47808;
// BVLC: type 0x81, Original-Unicast-NPDU, the datagram's length.
constexpr unsigned char BvlcType = 0x81;
constexpr unsigned char BvlcOriginalUnicast = 0x0A;
// One octet of type, one of function and two of length. The length field counts these four octets
// as well as the NPDU.
constexpr int BvlcLength = 4;

// The length goes out high octet first. An NPDU of 300 octets gives 304, which is 0x0130 and is
// sent as 01 30.
QByteArray withBvlc(const Octets &npdu)
{
    const int length = BvlcLength + int(npdu.size());
    QByteArray datagram;
    datagram.append(char(BvlcType)).append(char(BvlcOriginalUnicast));
    datagram.append(char(length >> 8)).append(char(length & 0xFF));
    datagram.append(reinterpret_cast<const char *>(npdu.data()), int(npdu.size()));
    return datagram;
}

// NPDU header, APDU header and service parameters go into one buffer in wire order, so
// `parameters` must append only what follows the service choice. The caller picks the invoke id
// and later checks that the answer repeats it.
Octets confirmedRequest(unsigned char invokeId, unsigned char service,
                        const std::function<void(EncodeBuffer *)> &parameters)
{
    return encoded([&](EncodeBuffer *b) {
        // The two null addresses leave routing out of the header. The expecting-reply flag is set
        // because a confirmed service is answered; the Who-Is test passes 0 in its place.
        NPDU::Encode(b, NPDU::EXPECTING_REPLY, nullptr, nullptr, 0xFF, 0, 0);
        APDU::EncodeConfirmedServiceRequest(b, APDU::PDU_TYPE_CONFIRMED_SERVICE_REQUEST, service, MaxSegments,
                                            APDU::MAX_APDU480, invokeId, 0, 0);
        parameters(b);
    });
}

// One answer: its octets after the BVLC header and where its APDU starts.
struct Answer
{
    // Offsets into these octets count from the NPDU, not from the start of the datagram.
    Octets octets;
    // Stays -1, with no octets, when exchange() timed out. The failure is already recorded by
    // then.
    int apdu = -1;

    // The low bits of this octet can hold flags, so they are masked off before the comparison with
    // a PDU_TYPE constant.
    int type() const { return APDU::GetDecodedType(octets, apdu) & APDU::PDU_TYPE_MASK; }
    int size() const { return int(octets.size()); }
};

// GoogleTest builds a new fixture for each test, so each one starts with its own device process,
// its own socket and empty frame lists. A test body sends through exchange(), checks the decoded
// answer and ends with expectCleanInDissectors().
class BacnetPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // start() hands back an error text that is empty on success. A fatal failure here keeps
        // the test body from running without a device.
        const QString failure = m_device.start();
        ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
        m_port = m_device.port();
        // Port 0 lets the system pick a free port, so test programs running at the same time do
        // not collide.
        ASSERT_TRUE(m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
    }

    // Sends one request and takes its answer apart down to the APDU.
    Answer exchange(const Octets &npdu)
    {
        const QByteArray request = withBvlc(npdu);
        // Each path below appends exactly one reply, an empty one after a timeout. Request and
        // reply at the same index therefore belong together when the dissectors get both lists.
        m_requests.append(request);
        m_socket.writeDatagram(request, QHostAddress::LocalHost, m_port);
        Answer answer;
        if (!waitUntil([&] { return m_socket.hasPendingDatagrams(); }, AnswerTimeoutMs)) {
            // GoogleTest's fatal assertions need a function returning void, so the failure is
            // added by hand and an empty Answer is returned.
            ADD_FAILURE() << "no answer";
            m_replies.append(QByteArray());
            return answer;
        }
        // The buffer takes the pending size, so the datagram is read whole. Only one datagram is
        // taken per call; a second one would stay queued and be read as the answer to the next
        // request.
        QByteArray datagram(int(m_socket.pendingDatagramSize()), '\0');
        m_socket.readDatagram(datagram.data(), datagram.size());
        m_replies.append(datagram);
        EXPECT_GE(datagram.size(), BvlcLength);
        EXPECT_EQ(quint8(datagram.at(0)), BvlcType);
        // High octet first, and the header is included: a length field of 00 14 belongs to a
        // datagram of 20 octets.
        EXPECT_EQ((quint8(datagram.at(2)) << 8 | quint8(datagram.at(3))), datagram.size());
        answer.octets.assign(datagram.begin() + qMin(BvlcLength, datagram.size()), datagram.end());

        unsigned char function = 0, hopCount = 0, messageType = 0;
        unsigned short vendorId = 0;
        QSharedPointer<BacnetAddress> destination, source;
        // Decoding starts at offset 0, so the returned position is also the index of the APDU's
        // first octet. The addresses, hop count and vendor id are needed only as outputs of the
        // call.
        answer.apdu = NPDU::Decode(answer.octets, 0, function, destination, source, hopCount, messageType, vendorId);
        EXPECT_EQ(answer.apdu, 2) << "a local answer carries the two-octet header";
        return answer;
    }

    // Without an index the whole property is read. For an array, index 0 asks for the number of
    // elements and the elements count from 1.
    Answer readProperty(unsigned char invokeId, const BacnetObjectId &object, unsigned int property,
                        unsigned int arrayIndex = BACNET_ARRAY_ALL)
    {
        return exchange(confirmedRequest(invokeId, SERVICE_CONFIRMED_READ_PROPERTY, [&](EncodeBuffer *b) {
            Services::EncodeReadProperty(b, &object, property, arrayIndex);
        }));
    }

    // The values of a ReadProperty-ACK for invokeId, or none.
    QList<QSharedPointer<BacnetValue>> acknowledgedValues(const Answer &answer, unsigned char invokeId,
                                                          unsigned int expectedIndex = BACNET_ARRAY_ALL)
    {
        QList<QSharedPointer<BacnetValue>> values;
        unsigned char type = 0, service = 0, id = 0, sequence = 0, window = 0;
        const int header = APDU::DecodeComplexAck(answer.octets, answer.apdu, type, service, id, sequence, window);
        // An unsegmented ComplexACK header has three octets: PDU type, invoke id and service
        // choice.
        EXPECT_EQ(header, 3);
        EXPECT_EQ(service, SERVICE_CONFIRMED_READ_PROPERTY);
        EXPECT_EQ(id, invokeId);
        // A negative header length means that the octets were not decoded, and adding it to the
        // offset would point the next decoder at the wrong place. The caller then sees an empty
        // list and fails on its size.
        if (header < 0)
            return values;
        const int start = answer.apdu + header;
        QSharedPointer<BacnetObjectId> object;
        QSharedPointer<BacnetPropertyReference> property;
        // The decoder returns how many octets it consumed. Equality with the remaining length
        // shows that nothing was left over behind the values.
        EXPECT_EQ(Services::DecodeReadPropertyAcknowledge(answer.octets, start, answer.size() - start, object,
                                                          property, values),
                  answer.size() - start);
        // The acknowledgement repeats the requested index, for example 0 when the element count
        // was asked for.
        EXPECT_EQ(property->arrayIndex, expectedIndex);
        return values;
    }

    // Belongs at the end of a test, because it covers the frames collected so far. An ASSERT that
    // fails earlier leaves the test body before this check.
    void expectCleanInDissectors()
    {
        // The exchange itself ran on m_port. The frames are handed over under the well-known port
        // so that tshark picks its BACnet dissectors.
        const DissectedFrames frames =
            dissectDatagrams(m_requests, m_replies, BacnetIpPort, {QStringLiteral("-z"), QStringLiteral("expert")});
        EXPECT_TRUE(frames.isClean()) << qPrintable(frames.text);
        // The dissectors must have read the frames as BACnet, not as bare UDP.
        EXPECT_TRUE(frames.text.contains(QLatin1String("Building Automation and Control Network APDU")))
            << qPrintable(frames.text);
    }

    BacnetIpDevice m_device;
    quint16 m_port = 0;
    QUdpSocket m_socket;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_replies;
};

} // namespace

TEST_F(BacnetPeer, WhoIsIsAnsweredWithIAm)
{
    const Octets whoIs = encoded([](EncodeBuffer *b) {
        // Who-Is is an unconfirmed service, so no reply is requested in the header and there is no
        // invoke id to match. The answer is recognised by its service alone.
        NPDU::Encode(b, 0, nullptr, nullptr, 0xFF, 0, 0);
        APDU::EncodeUnconfirmedServiceRequest(
            b, APDU::PDU_TYPE_UNCONFIRMED_SERVICE_REQUEST, SERVICE_UNCONFIRMED_WHO_IS);
        // The range starts at 0 and runs up to the limit, so instance 260 falls inside it and the
        // device has to answer.
        Services::EncodeWhoIsBroadcast(b, 0, Services::MaxWhoIsLimit);
    });
    const Answer answer = exchange(whoIs);
    // I-Am is service choice 0. Starting from 0xFF makes the check below fail if the decoder never
    // writes the value.
    unsigned char type = 0, service = 0xFF;
    const int header = APDU::DecodeUnconfirmedServiceRequest(answer.octets, answer.apdu, type, service);
    // Two octets only, PDU type and service choice, as an unconfirmed request has no invoke id.
    ASSERT_EQ(header, 2);
    EXPECT_EQ(type, APDU::PDU_TYPE_UNCONFIRMED_SERVICE_REQUEST);
    EXPECT_EQ(service, SERVICE_UNCONFIRMED_I_AM);
    const int start = answer.apdu + header;
    unsigned long deviceId = 0, maxApdu = 0;
    // Starts at a value other than the expected SEGMENTATION_NONE, so the check proves that the
    // decoder set it.
    BacnetSegmentations segmentation = SEGMENTATION_BOTH;
    unsigned short vendorId = 0;
    // Success is 0 here, whereas the acknowledgement decoders in this fixture return the number of
    // octets consumed.
    EXPECT_EQ(Services::DecodeIamBroadcast(answer.octets, start, answer.size() - start, deviceId, maxApdu,
                                           segmentation, vendorId),
              0);
    EXPECT_EQ(deviceId, DeviceInstance);
    EXPECT_GE(maxApdu, 480u);
    EXPECT_EQ(segmentation, SEGMENTATION_NONE);
    EXPECT_EQ(vendorId, 260);
    expectCleanInDissectors();
}

TEST_F(BacnetPeer, ReadPropertyOfPresentValueAndObjectList)
{
    const QList<QSharedPointer<BacnetValue>> presentValue =
        acknowledgedValues(readProperty(1, BacnetObjectId(OBJECT_ANALOG_INPUT, 1), PROP_PRESENT_VALUE), 1);
    ASSERT_EQ(presentValue.size(), 1);
    EXPECT_EQ(presentValue[0]->tag, BACNET_APPLICATION_TAG_REAL);
    // 21.5 has an exact binary representation, so comparing floats for equality is sound here.
    EXPECT_EQ(presentValue[0]->value.toFloat(), 21.5f);

    const BacnetObjectId device(OBJECT_DEVICE, DeviceInstance);
    // The index appears twice: once in the request and once as the index that the acknowledgement
    // must repeat.
    const auto count = acknowledgedValues(readProperty(2, device, PROP_OBJECT_LIST, 0), 2, 0);
    ASSERT_EQ(count.size(), 1);
    EXPECT_EQ(count[0]->tag, BACNET_APPLICATION_TAG_UNSIGNED_INT);
    EXPECT_EQ(count[0]->value.toUInt(), 3u);

    // Elements count from 1, so index 2 is the analog input, behind the device object itself.
    const auto second = acknowledgedValues(readProperty(3, device, PROP_OBJECT_LIST, 2), 3, 2);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0]->tag, BACNET_APPLICATION_TAG_OBJECT_ID);
    EXPECT_EQ(second[0]->value.value<BacnetObjectId>().ToString(), QStringLiteral("OBJECT_ANALOG_INPUT:1"));

    const auto whole = acknowledgedValues(readProperty(4, device, PROP_OBJECT_LIST), 4);
    // The array arrives as separate values in one acknowledgement. The comparison below also fixes
    // their order, which must agree with the count of 3 and with the second element read above.
    QStringList ids;
    for (const auto &value : whole)
        ids << value->value.value<BacnetObjectId>().ToString();
    EXPECT_EQ(ids, (QStringList{"OBJECT_DEVICE:260", "OBJECT_ANALOG_INPUT:1", "OBJECT_ANALOG_OUTPUT:2"}));
    expectCleanInDissectors();
}

TEST_F(BacnetPeer, ReadPropertyMultipleWithAnUnknownProperty)
{
    // Two objects in one request. The third property of the first object is one that the device
    // refuses, which must not spoil the answers for the other properties.
    const QList<BacnetReadAccessSpecification> specifications{
        BacnetReadAccessSpecification(QSharedPointer<BacnetObjectId>::create(OBJECT_ANALOG_INPUT, 1),
                                      {BacnetPropertyReference(PROP_PRESENT_VALUE, BACNET_ARRAY_ALL),
                                       BacnetPropertyReference(PROP_OBJECT_NAME, BACNET_ARRAY_ALL),
                                       BacnetPropertyReference(PROP_OBJECT_IDENTIFIER, BACNET_ARRAY_ALL)}),
        BacnetReadAccessSpecification(QSharedPointer<BacnetObjectId>::create(OBJECT_DEVICE, DeviceInstance),
                                      {BacnetPropertyReference(PROP_OBJECT_LIST, 0)}),
    };
    const Answer answer = exchange(confirmedRequest(7, SERVICE_CONFIRMED_READ_PROP_MULTIPLE, [&](EncodeBuffer *b) {
        Services::EncodeReadPropertyMultiple(b, specifications);
    }));
    unsigned char type = 0, service = 0, invokeId = 0, sequence = 0, window = 0;
    const int header = APDU::DecodeComplexAck(answer.octets, answer.apdu, type, service, invokeId, sequence, window);
    ASSERT_EQ(header, 3);
    EXPECT_EQ(service, SERVICE_CONFIRMED_READ_PROP_MULTIPLE);
    EXPECT_EQ(invokeId, 7);
    const int start = answer.apdu + header;
    QList<BacnetReadAccessResult> results;
    // Fatal, because the results are indexed below.
    ASSERT_EQ(Services::DecodeReadPropertyMultipleAcknowledge(answer.octets, start, answer.size() - start, results),
              answer.size() - start);
    ASSERT_EQ(results.size(), 2);

    const BacnetReadAccessResult &input = results[0];
    EXPECT_EQ(input.objectId->ToString(), QStringLiteral("OBJECT_ANALOG_INPUT:1"));
    ASSERT_EQ(input.values.size(), 3);
    // Results follow the order of the request: present value, name, identifier.
    EXPECT_EQ(input.values[0].property.propertyId, PROP_PRESENT_VALUE);
    ASSERT_EQ(input.values[0].values.size(), 1);
    EXPECT_EQ(input.values[0].values[0]->value.toFloat(), 21.5f);
    ASSERT_EQ(input.values[1].values.size(), 1);
    EXPECT_EQ(input.values[1].values[0]->value.toString(), QStringLiteral("Supply air"));
    // The input has no object identifier in this device: a property-access error.
    ASSERT_EQ(input.values[2].values.size(), 1);
    // A refused property takes the place of its value: a single entry tagged as an error, holding
    // class and code.
    EXPECT_EQ(input.values[2].values[0]->tag, BACNET_APPLICATION_TAG_ERROR);
    const auto error = input.values[2].values[0]->value.value<BacnetError>();
    EXPECT_EQ(error.errorClass, 2u);   // property
    EXPECT_EQ(error.errorCode, 32u);   // unknown property

    ASSERT_EQ(results[1].values.size(), 1);
    EXPECT_EQ(results[1].values[0].property.arrayIndex, 0u);
    ASSERT_EQ(results[1].values[0].values.size(), 1);
    EXPECT_EQ(results[1].values[0].values[0]->value.toUInt(), 3u);
    expectCleanInDissectors();
}

TEST_F(BacnetPeer, WritePropertyWithPriorityIsAcknowledged)
{
    const auto output = QSharedPointer<BacnetObjectId>::create(OBJECT_ANALOG_OUTPUT, 2);
    const Answer answer = exchange(confirmedRequest(9, SERVICE_CONFIRMED_WRITE_PROPERTY, [&](EncodeBuffer *b) {
        // The 8 is the write priority; it comes back in the device's log line below.
        Services::EncodeWriteProperty(b, output, PROP_PRESENT_VALUE, BACNET_ARRAY_ALL, 8,
                                      {BacnetValue(BACNET_APPLICATION_TAG_REAL, 42.5f)});
    }));
    unsigned char type = 0, service = 0, invokeId = 0;
    // A SimpleACK is only these three octets, with no parameters behind them.
    ASSERT_EQ(APDU::DecodeSimpleAck(answer.octets, answer.apdu, type, service, invokeId), 3);
    EXPECT_EQ(type, APDU::PDU_TYPE_SIMPLE_ACK);
    EXPECT_EQ(service, SERVICE_CONFIRMED_WRITE_PROPERTY);
    EXPECT_EQ(invokeId, 9);
    // The log line names type 1, instance 2 and property 85, which is the present value. It comes
    // through the process's output pipe and may arrive later than the UDP answer, so it is polled
    // for.
    EXPECT_TRUE(waitUntil([&] {
        return m_device.process->output(QProcess::StandardOutput).contains("write 1:2 85 42.5 priority 8");
    })) << m_device.process->output(QProcess::StandardOutput).constData();

    // Read back through the device.
    const auto values = acknowledgedValues(readProperty(10, *output, PROP_PRESENT_VALUE), 10);
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0]->value.toFloat(), 42.5f);
    expectCleanInDissectors();
}

TEST_F(BacnetPeer, UnknownPropertyIsAnErrorPdu)
{
    // An analog output has no object list, so the device refuses the request as a whole.
    const Answer answer = readProperty(11, BacnetObjectId(OBJECT_ANALOG_OUTPUT, 2), PROP_OBJECT_LIST);
    ASSERT_EQ(answer.type(), APDU::PDU_TYPE_ERROR);
    unsigned char type = 0, service = 0, invokeId = 0;
    const int header = APDU::DecodeError(answer.octets, answer.apdu, type, service, invokeId);
    ASSERT_EQ(header, 3);
    EXPECT_EQ(service, SERVICE_CONFIRMED_READ_PROPERTY);
    EXPECT_EQ(invokeId, 11);
    const int start = answer.apdu + header;
    unsigned int errorClass = 0, errorCode = 0;
    // Two decoders work in turn: APDU::DecodeError takes the three header octets, and this one
    // takes the class and code behind them.
    EXPECT_EQ(Services::DecodeError(answer.octets, start, answer.size() - start, errorClass, errorCode),
              answer.size() - start);
    // The same pair, 2 and 32, that ReadPropertyMultiple reports inside its result list.
    EXPECT_EQ(errorClass, 2u);
    EXPECT_EQ(errorCode, 32u);
    expectCleanInDissectors();
}

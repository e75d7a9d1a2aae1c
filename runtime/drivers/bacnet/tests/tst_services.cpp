// The network header and the service parameters, octet by octet.
#include "encoded.h"
#include "messagecapture.h"
#include "npdu.h"
#include "services.h"

#include <gtest/gtest.h>

using namespace BACnet;

namespace {

// Looked for in the captured messages: absent for a header of two octets, present for one of
// seven.
const char npduDiagnostic[] = "NPDU size is more than 4";

} // namespace

TEST(Npdu, LocalAndBroadcastDestinationsAreNotWritten)
{
    const BacnetAddress broadcast(BacnetAddress::MSTP, BacnetAddress::GlobalBroadcast, {0xFF});
    const BacnetAddress local(BacnetAddress::MSTP, BacnetAddress::LocalNetwork, {7});
    // All three destinations must give the same header: version 01 and control 04, with the
    // destination bit 0x20 clear. The hop count 255 passed in is not written either, as it belongs
    // to a destination.
    for (const BacnetAddress *destination : {&broadcast, &local, static_cast<const BacnetAddress *>(nullptr)}) {
        MessageCapture capture;
        const Octets octets = encoded(
            [&](EncodeBuffer *b) { NPDU::Encode(b, NPDU::EXPECTING_REPLY, destination, nullptr, 255, 0, 0); });
        EXPECT_EQ(octets, (Octets{0x01, 0x04}));
        EXPECT_FALSE(capture.contains(QLatin1String(npduDiagnostic)));
    }
}

TEST(Npdu, RemoteDestination)
{
    const BacnetAddress destination(BacnetAddress::MSTP, 5, {0x10});
    MessageCapture capture;
    // Control 0x20 announces a destination: network 00 05, address length 01, address 10, then the
    // hop count FF.
    EXPECT_EQ(encoded([&](EncodeBuffer *b) { NPDU::Encode(b, 0, &destination, nullptr, 255, 0, 0); }),
              (Octets{0x01, 0x20, 0x00, 0x05, 0x01, 0x10, 0xFF}));
    EXPECT_TRUE(capture.contains(QLatin1String(npduDiagnostic)));
}

TEST(Npdu, SourceAndNetworkMessage)
{
    const BacnetAddress source(BacnetAddress::MSTP, 0x0102, {3, 4});
    const Octets octets = encoded([&](EncodeBuffer *b) {
        NPDU::Encode(b, NPDU::NETWORK_LAYER_MESSAGE, nullptr, &source, 0, 0x80, 0x1234);
    });
    // Control 0x88 combines 0x80 for a network message with 0x08 for a source. Without a
    // destination there is no hop count, so message type 0x80 follows the source address directly.
    // The vendor ID 12 34 comes after it because types from 0x80 up are proprietary.
    EXPECT_EQ(octets, (Octets{0x01, 0x88, 0x01, 0x02, 0x02, 3, 4, 0x80, 0x12, 0x34}));

    // hopCount starts at 9 so that the 0 expected below shows that Decode writes it even when the
    // header has none.
    unsigned char function = 0, hopCount = 9, messageType = 0;
    unsigned short vendorId = 0;
    QSharedPointer<BacnetAddress> destination, decodedSource;
    ASSERT_EQ(NPDU::Decode(octets, 0, function, destination, decodedSource, hopCount, messageType, vendorId),
              int(octets.size()));
    EXPECT_FALSE(destination);
    ASSERT_TRUE(decodedSource);
    EXPECT_EQ(decodedSource->net, 0x0102);
    EXPECT_EQ(decodedSource->adr, (std::vector<unsigned char>{3, 4}));
    EXPECT_EQ(hopCount, 0);
    EXPECT_EQ(messageType, 0x80);
    EXPECT_EQ(vendorId, 0x1234);
}

TEST(Npdu, DecodesADestinationWithoutOctets)
{
    // Control 0x24 is 0x20 for a destination plus 0x04 for an expected reply. The address length 0
    // means a broadcast on network 5, so the decoded address has a network but no octets.
    Octets octets{0x01, 0x24, 0x00, 0x05, 0x00, 0xFF};
    unsigned char function = 0, hopCount = 0, messageType = 0;
    unsigned short vendorId = 0;
    QSharedPointer<BacnetAddress> destination, source;
    ASSERT_EQ(NPDU::Decode(octets, 0, function, destination, source, hopCount, messageType, vendorId), 6);
    EXPECT_EQ(function, 0x24);
    ASSERT_TRUE(destination);
    EXPECT_EQ(destination->type, BacnetAddress::None);
    EXPECT_EQ(destination->net, 5);
    EXPECT_TRUE(destination->adr.empty());
    EXPECT_FALSE(source);
    EXPECT_EQ(hopCount, 255);
    EXPECT_EQ(NPDU::DecodeFunction(octets, 0), 0x24);

    // Only the version octet changes, so the version alone makes both decoders refuse the header.
    octets[0] = 2;
    EXPECT_EQ(NPDU::Decode(octets, 0, function, destination, source, hopCount, messageType, vendorId), -1);
    EXPECT_EQ(NPDU::DecodeFunction(octets, 0), 0);
}

TEST(WhoIs, Limits)
{
    struct Case
    {
        int low;
        int high;
        Octets octets;
    };
    // The highest instance number is 4194303, or 3F FF FF in three octets behind tag 1B. If either
    // limit lies above it, both are dropped and the request becomes a Who-Is without limits, just
    // as with -1 and -1.
    const Case cases[] = {
        {-1, -1, {}},
        {0, 4194303, {0x09, 0x00, 0x1B, 0x3F, 0xFF, 0xFF}},
        {10, 4194304, {}},
        {4194304, 5, {}},
        {17, 17, {0x09, 0x11, 0x19, 0x11}},
    };
    for (const Case &c : cases) {
        const Octets octets = encoded([&](EncodeBuffer *b) { Services::EncodeWhoIsBroadcast(b, c.low, c.high); });
        EXPECT_EQ(octets, c.octets) << c.low << " " << c.high;
        // Starting at 0 makes the -1 expected for an empty request a value that the decoder must
        // have set.
        int low = 0, high = 0;
        EXPECT_EQ(Services::DecodeWhoIsBroadcast(octets, 0, int(octets.size()), low, high), int(octets.size()));
        if (!octets.empty()) {
            EXPECT_EQ(low, c.low);
            EXPECT_EQ(high, c.high);
        } else {
            EXPECT_EQ(low, -1);
            EXPECT_EQ(high, -1);
        }
    }
}

TEST(WhoIs, WrongOrMissingTags)
{
    int low = 0, high = 0;
    // The tags come in the wrong order here, 19 before 09.
    EXPECT_EQ(Services::DecodeWhoIsBroadcast(Octets{0x19, 0x01, 0x09, 0x02}, 0, 4, low, high), -1);
    EXPECT_EQ(Services::DecodeWhoIsBroadcast(Octets{0x09, 0x01}, 0, 2, low, high), -1);
    // The low limit was already stored when the high one turned out to be missing. After -1 a
    // caller must not use the outputs.
    EXPECT_EQ(low, 1);
    // The second limit repeats tag 09 where 19 is due.
    EXPECT_EQ(Services::DecodeWhoIsBroadcast(Octets{0x09, 0x01, 0x09, 0x02}, 0, 4, low, high), -1);
}

TEST(IAm, DecodesTheDevice)
{
    // The object ID 02 00 01 04 holds type 8, device, in its upper ten bits and instance 260 in
    // the lower 22. Then come the APDU size 01 E0, which is 480, segmentation 0 and vendor 01 04,
    // which is 260.
    const Octets octets{0xC4, 0x02, 0x00, 0x01, 0x04, 0x22, 0x01, 0xE0, 0x91, 0x00, 0x22, 0x01, 0x04};
    unsigned long deviceId = 0, maxApdu = 0;
    BacnetSegmentations segmentation = SEGMENTATION_NONE;
    unsigned short vendorId = 0;
    // Success is 0 here and not the number of octets read, unlike the acknowledgement decoders.
    EXPECT_EQ(
        Services::DecodeIamBroadcast(octets, 0, int(octets.size()), deviceId, maxApdu, segmentation, vendorId), 0);
    EXPECT_EQ(deviceId, 260u);
    EXPECT_EQ(maxApdu, 480u);
    EXPECT_EQ(segmentation, SEGMENTATION_BOTH);
    EXPECT_EQ(vendorId, 260);
}

TEST(IAm, RefusesWhatIsNoDevice)
{
    struct Case
    {
        const char *what;
        Octets octets;
        unsigned long deviceId;
    };
    // The device ID expected after a failure shows how far decoding got. It is 0 when the object
    // is no device, and 7 when a later field is at fault. Segmentation 4 is past the last defined
    // value 3, and vendor 01 00 00 is 65536, one more than 16 bits hold.
    const Case cases[] = {
        {"analog input", {0xC4, 0x00, 0x00, 0x00, 0x07, 0x22, 0x01, 0xE0, 0x91, 0x03, 0x21, 0x05}, 0},
        {"segmentation 4", {0xC4, 0x02, 0x00, 0x00, 0x07, 0x22, 0x01, 0xE0, 0x91, 0x04, 0x21, 0x05}, 7},
        {"vendor 0x10000", {0xC4, 0x02, 0x00, 0x00, 0x07, 0x21, 0x01, 0x91, 0x03, 0x23, 0x01, 0x00, 0x00}, 7},
        {"no vendor", {0xC4, 0x02, 0x00, 0x00, 0x07, 0x21, 0x01, 0x91, 0x03}, 7},
    };
    for (const Case &c : cases) {
        // The outputs start at 9, which no case expects, so a value left untouched by the decoder
        // is noticed.
        unsigned long deviceId = 9, maxApdu = 9;
        BacnetSegmentations segmentation = SEGMENTATION_BOTH;
        unsigned short vendorId = 9;
        EXPECT_EQ(Services::DecodeIamBroadcast(c.octets, 0, int(c.octets.size()), deviceId, maxApdu, segmentation,
                                               vendorId),
                  -1)
            << c.what;
        EXPECT_EQ(deviceId, c.deviceId) << c.what;
        EXPECT_EQ(vendorId, 0) << c.what;
    }
    // Segmentation starts as BOTH, so NONE afterwards must have been written by the call although
    // it failed.
    unsigned long deviceId = 9, maxApdu = 9;
    BacnetSegmentations segmentation = SEGMENTATION_BOTH;
    unsigned short vendorId = 9;
    Services::DecodeIamBroadcast(cases[0].octets, 0, int(cases[0].octets.size()), deviceId, maxApdu, segmentation,
                                 vendorId);
    EXPECT_EQ(segmentation, SEGMENTATION_NONE);
}

TEST(ReadProperty, Request)
{
    const BacnetObjectId input(OBJECT_ANALOG_INPUT, 1);
    // BACNET_ARRAY_ALL leaves out the index, so the request ends with 19 55, property 85.
    EXPECT_EQ(encoded([&](EncodeBuffer *b) {
                  Services::EncodeReadProperty(b, &input, PROP_PRESENT_VALUE, BACNET_ARRAY_ALL);
              }),
              (Octets{0x0C, 0x00, 0x00, 0x00, 0x01, 0x19, 0x55}));
    const BacnetObjectId device(OBJECT_DEVICE, 260);
    // With an index, 29 02 follows the property 4C, which is 76.
    EXPECT_EQ(encoded([&](EncodeBuffer *b) { Services::EncodeReadProperty(b, &device, PROP_OBJECT_LIST, 2); }),
              (Octets{0x0C, 0x02, 0x00, 0x01, 0x04, 0x19, 0x4C, 0x29, 0x02}));
    // The object type is the limit itself and property 0x400000 is one past what 22 bits hold.
    // Nothing at all is written, not even the object ID.
    const BacnetObjectId tooHigh(MAX_BACNET_OBJECT_TYPE, 1);
    EXPECT_EQ(encoded([&](EncodeBuffer *b) { Services::EncodeReadProperty(b, &tooHigh, 0x400000, BACNET_ARRAY_ALL); }),
              Octets{});
}

TEST(ReadProperty, AcknowledgementWithAndWithoutIndex)
{
    struct Case
    {
        Octets octets;
        unsigned int arrayIndex;
        int values;
    };
    // The tags 3E and 3F enclose the values. The second case carries index 2 in 29 02, the third
    // returns two unsigned values, and the last shows that an empty list is a valid answer.
    const Case cases[] = {
        {{0x0C, 0x00, 0x00, 0x00, 0x01, 0x19, 0x55, 0x3E, 0x44, 0x41, 0xAC, 0x00, 0x00, 0x3F}, BACNET_ARRAY_ALL, 1},
        {{0x0C, 0x02, 0x00, 0x01, 0x04, 0x19, 0x4C, 0x29, 0x02, 0x3E, 0xC4, 0x00, 0x00, 0x00, 0x01, 0x3F}, 2, 1},
        {{0x0C, 0x02, 0x00, 0x01, 0x04, 0x19, 0x4C, 0x3E, 0x21, 0x01, 0x21, 0x02, 0x3F}, BACNET_ARRAY_ALL, 2},
        {{0x0C, 0x02, 0x00, 0x01, 0x04, 0x19, 0x4C, 0x3E, 0x3F}, BACNET_ARRAY_ALL, 0},
    };
    for (const Case &c : cases) {
        // The outputs are new for each case, so values from one case cannot add to the count of
        // the next.
        QSharedPointer<BacnetObjectId> objectId;
        QSharedPointer<BacnetPropertyReference> property;
        QList<QSharedPointer<BacnetValue>> values;
        const int size = int(c.octets.size());
        ASSERT_EQ(Services::DecodeReadPropertyAcknowledge(c.octets, 0, size, objectId, property, values), size);
        EXPECT_EQ(property->arrayIndex, c.arrayIndex);
        EXPECT_EQ(values.size(), c.values);
    }
}

TEST(ReadProperty, ContextTaggedValueFailsTheAcknowledgement)
{
    QSharedPointer<BacnetObjectId> objectId;
    QSharedPointer<BacnetPropertyReference> property;
    QList<QSharedPointer<BacnetValue>> values;
    // Between 3E and 3F stands 09 01, a context tag, where an application tag such as 21 is needed
    // to tell the type of the value.
    const Octets contextValue{0x0C, 0x00, 0x00, 0x00, 0x01, 0x19, 0x55, 0x3E, 0x09, 0x01, 0x3F};
    EXPECT_EQ(Services::DecodeReadPropertyAcknowledge(contextValue, 0, int(contextValue.size()), objectId, property,
                                                      values),
              -1);
}

TEST(ReadPropertyMultiple, RequestAndAcknowledgement)
{
    const Octets request = encoded([](EncodeBuffer *b) {
        Services::EncodeReadPropertyMultiple(b, QSharedPointer<BacnetObjectId>::create(OBJECT_ANALOG_INPUT, 1),
                                             {BacnetPropertyReference(PROP_PRESENT_VALUE, BACNET_ARRAY_ALL),
                                              BacnetPropertyReference(PROP_OBJECT_NAME, BACNET_ARRAY_ALL)});
    });
    // 1E and 1F enclose the property list, and each property stands behind its own tag 09: 55 is
    // 85 and 4D is 77.
    EXPECT_EQ(request, (Octets{0x0C, 0x00, 0x00, 0x00, 0x01, 0x1E, 0x09, 0x55, 0x09, 0x4D, 0x1F}));

    // Two results follow each other, each with its value between 4E and 4F. The string 72 00 'D'
    // has length 2 because the character set octet 00 counts too.
    const Octets ack{0x0C, 0x00, 0x00, 0x00, 0x01, 0x1E, 0x29, 0x55, 0x4E, 0x44, 0x41, 0xAC, 0x00, 0x00, 0x4F, 0x1F,
                     0x0C, 0x02, 0x00, 0x01, 0x04, 0x1E, 0x29, 0x4D, 0x4E, 0x72, 0x00, 'D', 0x4F, 0x1F};
    // The list starts with one entry, so the size of 2 below shows that the decoder discards old
    // contents.
    QList<BacnetReadAccessResult> results{BacnetReadAccessResult()};
    ASSERT_EQ(Services::DecodeReadPropertyMultipleAcknowledge(ack, 0, int(ack.size()), results), int(ack.size()));
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1].objectId->ToString(), QStringLiteral("OBJECT_DEVICE:260"));
    ASSERT_EQ(results[1].values.size(), 1);
    ASSERT_EQ(results[1].values[0].values.size(), 1);
    EXPECT_EQ(results[1].values[0].values[0]->value.toString(), QStringLiteral("D"));
}

TEST(WriteProperty, PriorityIsOptional)
{
    const auto output = QSharedPointer<BacnetObjectId>::create(OBJECT_ANALOG_OUTPUT, 2);
    const QList<BacnetValue> values{BacnetValue(BACNET_APPLICATION_TAG_REAL, 42.0f)};
    // Priority 0 means none, so the octets end at the closing tag 3F. Analog output is type 1,
    // which makes the object ID 00 40 00 02.
    EXPECT_EQ(encoded([&](EncodeBuffer *b) {
                  Services::EncodeWriteProperty(b, output, PROP_PRESENT_VALUE, BACNET_ARRAY_ALL, 0, values);
              }),
              (Octets{0x0C, 0x00, 0x40, 0x00, 0x02, 0x19, 0x55, 0x3E, 0x44, 0x42, 0x28, 0x00, 0x00, 0x3F}));
    // Index 3 goes before the value as 29 03, and priority 8 after it as 49 08.
    EXPECT_EQ(encoded([&](EncodeBuffer *b) {
                  Services::EncodeWriteProperty(b, output, PROP_PRESENT_VALUE, 3, 8, values);
              }),
              (Octets{0x0C, 0x00, 0x40, 0x00, 0x02, 0x19, 0x55, 0x29, 0x03, 0x3E, 0x44, 0x42, 0x28, 0x00, 0x00, 0x3F,
                      0x49, 0x08}));
}

TEST(ErrorPdu, ClassAndCode)
{
    // Two enumerated values of one octet each, class 2 and code 0x20, which is 32. The result 4
    // counts both tags and both values.
    const Octets octets{0x91, 0x02, 0x91, 0x20};
    unsigned int errorClass = 0, errorCode = 0;
    EXPECT_EQ(Services::DecodeError(octets, 0, 4, errorClass, errorCode), 4);
    EXPECT_EQ(errorClass, 2u);
    EXPECT_EQ(errorCode, 32u);
}

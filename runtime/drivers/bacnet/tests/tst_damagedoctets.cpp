// Every decoder on damaged octets: cut short anywhere, or announcing more
// than was received. None may read past what it is given.
#include "encoded.h"
#include "npdu.h"
#include "services.h"

#include <gtest/gtest.h>

#include <functional>

using namespace BACnet;
using namespace BACnet::ASN1;

namespace {

// A decoder given the octets and how many of them it may read: decoders
// with a length are given it, the others see the octets cut there.
using Decoder = std::function<int(const Octets &, int length)>;

// For the decoders that take no length: the container ends after `length` octets, so its size is
// the only limit they can go by.
ReceivedOctets cut(const Octets &o, int length)
{
    return ReceivedOctets(o.data(), length);
}

// A row must hold exactly one message: the first test wants all octets of `whole` used up, and the
// second wants every shorter length refused, unless `prefixMayDecode` is set.
struct DecoderCase
{
    const char *what;
    Decoder decode;
    Octets whole;
    // A read-access result ends its loop where its length ends, so a cut
    // after a whole property still decodes (as far as it goes); an empty
    // Who-Is asks every device.
    bool prefixMayDecode = false;
};

int readProperty(const Octets &o, int length)
{
    QSharedPointer<BacnetObjectId> id;
    QSharedPointer<BacnetPropertyReference> property;
    QList<QSharedPointer<BacnetValue>> values;
    return Services::DecodeReadPropertyAcknowledge(o, 0, length, id, property, values);
}

int readPropertyMultiple(const Octets &o, int length)
{
    QList<BacnetReadAccessResult> results;
    return Services::DecodeReadPropertyMultipleAcknowledge(o, 0, length, results);
}

// This decoder answers 0 for success instead of a count of octets. The wrapper turns that into
// `length`, so the row fits the same comparison as the others, but it does not tell how many
// octets were read.
int iAm(const Octets &o, int length)
{
    unsigned long device = 0, maxApdu = 0;
    BacnetSegmentations segmentation;
    unsigned short vendor = 0;
    return Services::DecodeIamBroadcast(o, 0, length, device, maxApdu, segmentation, vendor) == 0
        ? length
        : -1;
}

int whoIs(const Octets &o, int length)
{
    int low = 0, high = 0;
    return Services::DecodeWhoIsBroadcast(o, 0, length, low, high);
}

int errorPdu(const Octets &o, int length)
{
    unsigned int errorClass = 0, errorCode = 0;
    return Services::DecodeError(o, 0, length, errorClass, errorCode);
}

int npdu(const Octets &o, int length)
{
    unsigned char function = 0, hops = 0, type = 0;
    unsigned short vendor = 0;
    QSharedPointer<BacnetAddress> destination, source;
    return NPDU::Decode(cut(o, length), 0, function, destination, source, hops, type, vendor);
}

// The tag in the first octet chooses the type of the value, so one wrapper serves all the value
// rows: 0x75 starts a character string, 0x65 an octet string.
int applicationValue(const Octets &o, int length)
{
    QSharedPointer<BacnetValue> value;
    return bacapp_decode_application_data(o, 0, length, 0, 0, value);
}

int readAccessResult(const Octets &o, int length)
{
    BacnetReadAccessResult result;
    return decode_read_access_result(o, 0, length, result);
}

int complexAck(const Octets &o, int length)
{
    unsigned char type, service, invokeId, sequence, window;
    return APDU::DecodeComplexAck(cut(o, length), 0, type, service, invokeId, sequence, window);
}

int simpleAck(const Octets &o, int length)
{
    unsigned char type, service, invokeId;
    return APDU::DecodeSimpleAck(cut(o, length), 0, type, service, invokeId);
}

// The result counts the octets of the tag and its length field, not those of the value. The row FD
// C8 FF 00 01 00 00 carries tag number 200 and the length 0x00010000 = 65536, and must give 7
// although none of those 65536 octets follow.
int tag(const Octets &o, int length)
{
    unsigned char number;
    unsigned int lengthValue;
    return decode_tag_number_and_value(cut(o, length), 0, number, lengthValue);
}

// Both tests below walk this table, so a new decoder needs only a wrapper and a row here. An octet
// too many in a row breaks the first test, because the result must equal the size of the row. The
// double, for example, is tag 0x55, length 0x08 and eight octets, which makes 10.
const DecoderCase decoders[] = {
    {"tag with four-octet length", tag, {0xFD, 0xC8, 0xFF, 0x00, 0x01, 0x00, 0x00}},
    {"NPDU with both addresses and a vendor", npdu,
     {0x01, 0xA8, 0x00, 0x05, 0x02, 0x10, 0x11, 0x00, 0x06, 0x01, 0x22, 0xFF, 0x80, 0x12, 0x34}},
    {"complex ACK header", complexAck, {0x38, 1, 2, 3, 12}},
    {"simple ACK", simpleAck, {0x20, 1, 15}},
    {"Who-Is", whoIs, {0x09, 0x00, 0x1B, 0x3F, 0xFF, 0xFF}, true},
    {"I-Am", iAm, {0xC4, 0x02, 0x00, 0x01, 0x04, 0x22, 0x01, 0xE0, 0x91, 0x00, 0x22, 0x01, 0x04}},
    {"Error", errorPdu, {0x91, 0x02, 0x91, 0x20}},
    {"character string", applicationValue, {0x75, 0x04, 0x00, 'a', 'b', 'c'}},
    {"octet string", applicationValue, {0x65, 0x05, 1, 2, 3, 4, 5}},
    {"bit string", applicationValue, {0x83, 0x06, 0x80, 0x40}},
    {"double", applicationValue, {0x55, 0x08, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
    {"date", applicationValue, {0xA4, 0x7C, 0x03, 0x05, 0x02}},
    {"ReadProperty-ACK", readProperty,
     {0x0C, 0x02, 0x00, 0x01, 0x04, 0x19, 0x4C, 0x29, 0x02, 0x3E, 0xC4, 0x00, 0x00, 0x00, 0x01, 0x3F}},
    {"ReadAccessResult", readAccessResult,
     {0x0C, 0x00, 0x00, 0x00, 0x01, 0x1E, 0x29, 0x55, 0x4E, 0x44, 0x41, 0xAC, 0x00, 0x00, 0x4F, 0x29, 0x4D, 0x5E,
      0x91, 0x02, 0x91, 0x20, 0x5F, 0x1F},
     true},
    {"ReadPropertyMultiple-ACK", readPropertyMultiple,
     {0x0C, 0x00, 0x00, 0x00, 0x01, 0x1E, 0x29, 0x55, 0x39, 0x01, 0x4E, 0x21, 0x07, 0x4F, 0x1F},
     true},
};

} // namespace

// Gives the truncation test its meaning: a decoder that answered -1 to everything would pass that
// one, but not this.
TEST(DamagedOctets, WholeInputDecodes)
{
    for (const DecoderCase &c : decoders)
        EXPECT_EQ(c.decode(c.whole, int(c.whole.size())), int(c.whole.size())) << c.what;
}

TEST(DamagedOctets, EveryTruncationIsRefused)
{
    for (const DecoderCase &c : decoders) {
        // Runs from no octets at all up to one short of the whole; the full size belongs to the
        // test above.
        for (int size = 0; size < int(c.whole.size()); ++size) {
            // Cut octets in a block of their own size (a read past them
            // is a read past the block), and whole octets with a length
            // that ends early (a read past the length is no read past the
            // block, but must be refused all the same).
            const Octets cutOctets(c.whole.begin(), c.whole.begin() + size);
            // Where a prefix may decode, -1 and any count up to `size` both pass, so those rows
            // catch only a decoder that claims more octets than it was given. The other rows must
            // give exactly -1 both ways.
            for (int result : {c.decode(cutOctets, size), c.decode(c.whole, size)}) {
                if (c.prefixMayDecode)
                    EXPECT_LE(result, size) << c.what << " cut to " << size;
                else
                    EXPECT_EQ(result, -1) << c.what << " cut to " << size;
            }
        }
    }
}

TEST(DamagedOctets, LengthsThatRunPastTheEnd)
{
    struct Case
    {
        const char *what;
        Decoder decode;
        Octets octets;
    };
    // Here the length passed in is true and the octets themselves promise too much. In the first
    // row 0xFFFFFFFF octets are announced and one follows; added to the 6 octets before it in 32
    // bits, that length wraps round to 5, which would look as if it fitted into 7. In the row with
    // a value past the closing tag, 0x45 takes its length from the next octet, 0x41 = 65.
    const Case cases[] = {
        {"octet string of 4 GB", applicationValue, {0x65, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1}},
        {"character string of 64 KB", applicationValue, {0x75, 0xFE, 0xFF, 0xFF, 0x00, 'a'}},
        {"unsigned of 3 octets with 2", applicationValue, {0x23, 0x01, 0x02}},
        {"real with 3 octets", applicationValue, {0x44, 0x41, 0xAC, 0x00}},
        {"object id with 3 octets", applicationValue, {0xC4, 0x02, 0x00, 0x01}},
        {"bit string unused bits beyond its octets", applicationValue, {0x81, 0x07}},
        {"NPDU address length past the end", npdu, {0x01, 0x20, 0x00, 0x05, 0x09, 0x10}},
        {"ReadProperty-ACK without closing tag", readProperty,
         {0x0C, 0x00, 0x00, 0x00, 0x01, 0x19, 0x55, 0x3E, 0x44, 0x41, 0xAC, 0x00, 0x00}},
        {"ReadProperty-ACK value past the closing tag", readProperty,
         {0x0C, 0x00, 0x00, 0x00, 0x01, 0x19, 0x55, 0x3E, 0x45, 0x41, 0xAC, 0x00, 0x00, 0x3F}},
        {"ReadAccessResult values without closing tag 4", readAccessResult,
         {0x0C, 0x00, 0x00, 0x00, 0x01, 0x1E, 0x29, 0x55, 0x4E, 0x21, 0x07, 0x1F}},
        {"ReadAccessResult error without closing tag 5", readAccessResult,
         {0x0C, 0x00, 0x00, 0x00, 0x01, 0x1E, 0x29, 0x55, 0x5E, 0x91, 0x02, 0x91, 0x20, 0x1F}},
        {"Error code past the end", errorPdu, {0x91, 0x02, 0x92, 0x20}},
        {"Who-Is high limit past the end", whoIs, {0x09, 0x00, 0x1B, 0x3F, 0xFF}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.decode(c.octets, int(c.octets.size())), -1) << c.what;
}

// The reverse of the test above: the octets are sound and the caller's length or offset is wrong.
TEST(DamagedOctets, LengthsLongerThanTheReceivedOctets)
{
    const Octets octets{0x09, 0x00, 0x1B, 0x3F, 0xFF, 0xFF};
    int low = 0, high = 0;
    EXPECT_EQ(Services::DecodeWhoIsBroadcast(octets, 0, 7, low, high), -1);
    // A length of 6 fits the six octets by itself; only together with the offset 4 does it run
    // past them, so the check has to count both.
    EXPECT_EQ(Services::DecodeWhoIsBroadcast(octets, 4, 6, low, high), -1);
    QList<BacnetReadAccessResult> results;
    EXPECT_EQ(Services::DecodeReadPropertyMultipleAcknowledge(octets, 0, 100, results), -1);
    unsigned int errorClass = 0, errorCode = 0;
    EXPECT_EQ(Services::DecodeError(octets, 2, 10, errorClass, errorCode), -1);
    EXPECT_EQ(APDU::GetDecodedType(octets, 6), -1);
    // With the version octet alone there is no second octet to read, and the answer expected for
    // that is 0, not -1.
    EXPECT_EQ(NPDU::DecodeFunction(Octets{0x01}, 0), 0);
}

TEST(DamagedOctets, TrailingOctetsAfterAnAcknowledgement)
{
    // A ReadProperty-ACK with an octet after its closing tag is no ACK.
    const Octets octets{0x0C, 0x00, 0x00, 0x00, 0x01, 0x19, 0x55, 0x3E, 0x21, 0x07, 0x3F, 0x00};
    // The closing tag 0x3F is the eleventh of twelve octets, so the decoder has to compare where
    // it ended with the length it was given.
    EXPECT_EQ(readProperty(octets, int(octets.size())), -1);
}

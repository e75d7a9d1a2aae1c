/*
 * Writes and reads the network header in front of an APDU: a version octet, a control octet whose
 * bits tell which optional parts follow, then those parts in a fixed order. Encode sets the two
 * address bits from the addresses it is given, and Decode follows the same bits to walk the octets
 * and returns where the APDU starts. No state is kept between calls, so both must agree on the
 * order: destination, source, hop count, network message.
 */
#include "npdu.h"

#include <QDebug>

namespace BACnet {

namespace NPDU {

namespace {

// A null pointer counts as not written too, so callers may pass null for an address they don't
// have. Encode uses this one answer for both the control bit and the octets, which keeps the two
// in step.
bool isWritten(const BacnetAddress *address)
{
    return address && address->net != BacnetAddress::LocalNetwork && address->net != BacnetAddress::GlobalBroadcast;
}

void encodeAddress(EncodeBuffer *buffer, const BacnetAddress &address)
{
    ASN1::encode_unsigned16(buffer, address.net);
    // DLEN and SLEN are one octet: longer addresses do not exist.
    const int count = qMin(static_cast<int>(address.adr.size()), 0xFF);
    buffer->Add(static_cast<unsigned char>(count));
    buffer->Add(address.adr.data(), count);
}

// The network number, the length and the address octets, or -1.
int decodeAddress(const ReceivedOctets &octets, int offset, QSharedPointer<BacnetAddress> &address)
{
    unsigned short network = 0;
    // The length octet at offset + 2 is checked before it is read, and the octets it announces are
    // checked before they are copied. With 00 05 01 0A the network is 5, one address octet 0A
    // follows, and 4 is returned.
    if (ASN1::decode_unsigned16(octets, offset, network) < 0 || !octets.has(offset + 2, 1))
        return -1;
    const int count = octets[offset + 2];
    if (!octets.has(offset + 3, count))
        return -1;
    const std::vector<unsigned char> adr(octets.data() + offset + 3, octets.data() + offset + 3 + count);
    address = QSharedPointer<BacnetAddress>::create(BacnetAddress::None, network, adr);
    return 3 + count;
}

} // namespace

void Encode(EncodeBuffer *buffer, unsigned char function, const BacnetAddress *destination,
            const BacnetAddress *source, unsigned char hopCount, unsigned char networkMessageType,
            unsigned short vendorId)
{
    const bool hasDestination = isWritten(destination);
    const bool hasSource = isWritten(source);
    buffer->Add(BACNET_PROTOCOL_VERSION);
    // The address bits are added to whatever `function` holds. Function 0x04 with a destination on
    // network 5 and address 0A gives 01 24 00 05 01 0A and then the hop count; without addresses
    // it is just 01 04.
    buffer->Add(static_cast<unsigned char>(function | (hasDestination ? DESTINATION_SPECIFIED : 0)
                                           | (hasSource ? SOURCE_SPECIFIED : 0)));
    if (hasDestination)
        encodeAddress(buffer, *destination);
    if (hasSource)
        encodeAddress(buffer, *source);
    // The hop count belongs to the destination but stands behind the source, so the destination is
    // tested a second time here. Decode does the same.
    if (hasDestination)
        buffer->Add(hopCount);
    if (hasDestination || hasSource)
        qDebug() << "NPDU size is more than 4. This will give an error in the current max_apdu calculation";
    if (function & NETWORK_LAYER_MESSAGE) {
        buffer->Add(networkMessageType);
        if (networkMessageType >= 0x80)
            ASN1::encode_unsigned16(buffer, vendorId);
    }
}

int Decode(const ReceivedOctets &octets, int offset, unsigned char &function,
           QSharedPointer<BacnetAddress> &destination, QSharedPointer<BacnetAddress> &source,
           unsigned char &hopCount, unsigned char &networkMessageType, unsigned short &vendorId)
{
    // Cleared first, so that a part the header lacks reads as null or 0 and not as a value from an
    // earlier call.
    destination.reset();
    source.reset();
    hopCount = 0;
    networkMessageType = 0;
    vendorId = 0;
    if (!octets.has(offset, 2))
        return -1;
    function = octets[offset + 1];
    int at = offset + 2;
    if (function & DESTINATION_SPECIFIED) {
        const int consumed = decodeAddress(octets, at, destination);
        if (consumed < 0)
            return -1;
        at += consumed;
    }
    if (function & SOURCE_SPECIFIED) {
        const int consumed = decodeAddress(octets, at, source);
        if (consumed < 0)
            return -1;
        at += consumed;
    }
    if (function & DESTINATION_SPECIFIED) {
        if (!octets.has(at, 1))
            return -1;
        hopCount = octets[at++];
    }
    if (function & NETWORK_LAYER_MESSAGE) {
        if (!octets.has(at, 1))
            return -1;
        networkMessageType = octets[at++];
        // Message types from 0x80 up carry a vendor id of two octets; lower ones end with the
        // type.
        if (networkMessageType >= 0x80) {
            if (ASN1::decode_unsigned16(octets, at, vendorId) < 0)
                return -1;
            at += 2;
        }
    }
    // The version is judged last, so the outputs may be filled in although -1 is returned. Use
    // them after a result of 0 or more.
    return octets[offset] == BACNET_PROTOCOL_VERSION ? at - offset : -1;
}

unsigned char DecodeFunction(const ReceivedOctets &octets, int offset)
{
    if (!octets.has(offset, 2) || octets[offset] != BACNET_PROTOCOL_VERSION)
        return 0;
    return octets[offset + 1];
}

} // namespace NPDU

} // namespace BACnet

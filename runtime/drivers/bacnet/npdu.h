#ifndef BACNET_NPDU_H
#define BACNET_NPDU_H

#include "asn1.h"

namespace BACnet {

// The network-layer header in front of every APDU.
namespace NPDU {

enum BacnetNpduControls : unsigned char {
    PRIORITY_MASK = 0x03,
    EXPECTING_REPLY = 0x04,
    SOURCE_SPECIFIED = 0x08,
    DESTINATION_SPECIFIED = 0x20,
    NETWORK_LAYER_MESSAGE = 0x80,
};

constexpr unsigned char BACNET_PROTOCOL_VERSION = 1;

// A destination or source on the local network (0) or the global
// broadcast (0xFFFF) is not written.
void Encode(EncodeBuffer *buffer, unsigned char function, const BacnetAddress *destination,
            const BacnetAddress *source, unsigned char hopCount, unsigned char networkMessageType,
            unsigned short vendorId);
// The header's length, or -1 for another protocol version or a header that
// runs past the octets received.
int Decode(const ReceivedOctets &octets, int offset, unsigned char &function,
           QSharedPointer<BacnetAddress> &destination, QSharedPointer<BacnetAddress> &source,
           unsigned char &hopCount, unsigned char &networkMessageType, unsigned short &vendorId);
// The control octet, or 0 for another version.
unsigned char DecodeFunction(const ReceivedOctets &octets, int offset);

} // namespace NPDU

} // namespace BACnet

#endif // BACNET_NPDU_H

// BACnet frames as a device sends them, through the NPDU, the APDU headers
// and every service decoder, each value decoded then encoded again.
// Input: the octets after the MS/TP or BVLC header.
#include "npdu.h"
#include "services.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace BACnet;

namespace {

// The list must hold no null pointers, since each one is dereferenced. One buffer serves the whole
// list and is dropped at the end; the encoded bytes are not compared with anything.
void encodeAgain(const QList<QSharedPointer<BacnetValue>> &values)
{
    EncodeBuffer buffer;
    for (const QSharedPointer<BacnetValue> &value : values)
        ASN1::bacapp_encode_application_data(&buffer, *value);
}

// Runs each decoder on the same octets, whatever service the APDU header named, so one frame
// reaches them all. `offset` is the first octet behind that header.
void decodeServices(const ReceivedOctets &octets, int offset)
{
    // What is left of the frame: 20 octets with offset 6 leave 14.
    const int length = octets.size() - offset;
    int low = 0, high = 0;
    Services::DecodeWhoIsBroadcast(octets, offset, length, low, high);
    unsigned long deviceId = 0, maxApdu = 0;
    BacnetSegmentations segmentation;
    unsigned short vendorId = 0;
    Services::DecodeIamBroadcast(octets, offset, length, deviceId, maxApdu, segmentation, vendorId);

    QSharedPointer<BacnetObjectId> objectId;
    QSharedPointer<BacnetPropertyReference> property;
    QList<QSharedPointer<BacnetValue>> values;
    // Only a positive result counts as decoded; otherwise the list is left alone, whatever was put
    // in it.
    if (Services::DecodeReadPropertyAcknowledge(octets, offset, length, objectId, property, values) > 0)
        encodeAgain(values);

    QList<BacnetReadAccessResult> results;
    if (Services::DecodeReadPropertyMultipleAcknowledge(octets, offset, length, results) > 0) {
        // Values sit two levels down: each result has properties, and each property has its own
        // list of values.
        for (const BacnetReadAccessResult &result : results) {
            for (const BacnetPropertyValue &value : result.values)
                encodeAgain(value.values);
        }
    }
    unsigned int errorClass = 0, errorCode = 0;
    Services::DecodeError(octets, offset, length, errorClass, errorCode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A block of exactly the input's size, so that a read past it is caught.
    const std::vector<unsigned char> frame(data, data + size);
    const ReceivedOctets octets(frame);
    NPDU::DecodeFunction(octets, 0);
    unsigned char function = 0, hopCount = 0, messageType = 0;
    unsigned short vendorId = 0;
    QSharedPointer<BacnetAddress> destination, source;
    // Decoding starts at 0, so the length returned is also the position of the APDU. The plain
    // header 01 00 gives 2. A negative result ends the run.
    const int apdu = NPDU::Decode(octets, 0, function, destination, source, hopCount, messageType, vendorId);
    if (apdu < 0)
        return 0;

    unsigned char type = 0, service = 0, invokeId = 0, sequence = 0, window = 0, reason = 0;
    // Stays -1 for the PDU types without a case, such as confirmed requests, so the service
    // decoders are skipped for them.
    int header = -1;
    // The mask removes the flags in the low bits: a segmented complex acknowledgement, 0x3C, is
    // still handled as 0x30.
    switch (APDU::GetDecodedType(octets, apdu) & APDU::PDU_TYPE_MASK) {
    case APDU::PDU_TYPE_UNCONFIRMED_SERVICE_REQUEST:
        header = APDU::DecodeUnconfirmedServiceRequest(octets, apdu, type, service);
        break;
    case APDU::PDU_TYPE_SIMPLE_ACK:
        header = APDU::DecodeSimpleAck(octets, apdu, type, service, invokeId);
        break;
    case APDU::PDU_TYPE_COMPLEX_ACK:
        header = APDU::DecodeComplexAck(octets, apdu, type, service, invokeId, sequence, window);
        break;
    case APDU::PDU_TYPE_ERROR:
        header = APDU::DecodeError(octets, apdu, type, service, invokeId);
        break;
    case APDU::PDU_TYPE_REJECT:
    // Reject and abort share a decoder because both carry just a type, an invoke id and a reason.
    case APDU::PDU_TYPE_ABORT:
        header = APDU::DecodeAbort(octets, apdu, type, invokeId, reason);
        break;
    default:
        break;
    }
    // The header length counts from the APDU, so both are added: an NPDU of 2 octets and an error
    // header of 3 put the service data at 5.
    if (header > 0)
        decodeServices(octets, apdu + header);
    return 0;
}

/*
 * Builds the octets of device answers for tests, using the same ASN1 encoders as the client.
 * Service data is encoded first, an APDU header with the invoke id goes in front where the answer
 * has one, and npdu adds the network header last. An invoke id must repeat that of the request
 * being answered.
 */
#ifndef BACNET_TESTS_DEVICEFRAMES_H
#define BACNET_TESTS_DEVICEFRAMES_H

#include "encoded.h"

#include "asn1.h"

#include <QList>

// What a device sends: each an NPDU without addresses and its APDU.
namespace DeviceFrames {

using namespace BACnet;

inline Octets npdu(const Octets &apdu)
{
    // Protocol version 1 and a control octet of 0.
    Octets octets{0x01, 0x00};
    octets.insert(octets.end(), apdu.begin(), apdu.end());
    return octets;
}

inline Octets iAm(unsigned int instance)
{
    return npdu(encoded([&](EncodeBuffer *b) {
        // 0x10 marks an unconfirmed request, which has no invoke id. The fields follow in the
        // order DecodeIamBroadcast expects; 480 is written as 22 01 E0 and 260 as 22 01 04.
        b->Add(0x10);
        b->Add(SERVICE_UNCONFIRMED_I_AM);
        ASN1::encode_application_object_id(b, OBJECT_DEVICE, instance);
        ASN1::encode_application_unsigned(b, 480);
        ASN1::encode_application_enumerated(b, SEGMENTATION_BOTH);
        ASN1::encode_application_unsigned(b, 260);
    }));
}

// The service data of a ReadProperty acknowledgement.
inline Octets readPropertyData(const BacnetObjectId &object, unsigned int property, const QList<BacnetValue> &values,
                               unsigned int arrayIndex = BACNET_ARRAY_ALL)
{
    // Returned without APDU or network header, so a test can pass it whole to complexAck or cut it
    // into pieces for segment.
    return encoded([&](EncodeBuffer *b) {
        ASN1::encode_context_object_id(b, 0, object.type, object.instance);
        ASN1::encode_context_enumerated(b, 1, property);
        if (arrayIndex != BACNET_ARRAY_ALL)
            ASN1::encode_context_unsigned(b, 2, arrayIndex);
        ASN1::encode_opening_tag(b, 3);
        for (const BacnetValue &value : values)
            ASN1::bacapp_encode_application_data(b, value);
        ASN1::encode_closing_tag(b, 3);
    });
}

inline Octets complexAck(unsigned char invokeId, unsigned char service, const Octets &data)
{
    // 0x30 is a complex acknowledgement in one piece.
    Octets apdu{0x30, invokeId, service};
    apdu.insert(apdu.end(), data.begin(), data.end());
    return npdu(apdu);
}

inline Octets segment(unsigned char invokeId, unsigned char sequence, unsigned char window, bool moreFollows,
                      const Octets &data)
{
    // 0x08 on top of 0x30 marks a segment, and 0x04 says that more follow: 0x3C for all but the
    // last, 0x38 for the last. Sequence number and window size stand between invoke id and
    // service, which the unsegmented form lacks.
    Octets apdu{static_cast<unsigned char>(0x38 | (moreFollows ? 0x04 : 0)), invokeId, sequence, window,
                SERVICE_CONFIRMED_READ_PROPERTY};
    apdu.insert(apdu.end(), data.begin(), data.end());
    return npdu(apdu);
}

inline Octets simpleAck(unsigned char invokeId, unsigned char service)
{
    return npdu({0x20, invokeId, service});
}

inline Octets error(unsigned char invokeId, unsigned char service, unsigned int errorClass, unsigned int errorCode)
{
    // Class and code follow the header as two enumerated values, the layout DecodeError reads.
    Octets apdu{0x50, invokeId, service};
    const Octets data = encoded([&](EncodeBuffer *b) {
        ASN1::encode_application_enumerated(b, errorClass);
        ASN1::encode_application_enumerated(b, errorCode);
    });
    apdu.insert(apdu.end(), data.begin(), data.end());
    return npdu(apdu);
}

inline Octets reject(unsigned char invokeId, unsigned char reason)
{
    // The third octet is the reason here, where the acknowledgements above have the service.
    return npdu({0x60, invokeId, reason});
}

} // namespace DeviceFrames

#endif // BACNET_TESTS_DEVICEFRAMES_H

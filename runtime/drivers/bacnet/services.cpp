/*
 * Turns service parameters into tagged octets and back, on top of the ASN1 primitives. Encoders
 * append to the caller's buffer and leave optional parameters out. Decoders first check that the
 * announced octets were received, then step through the fields by adding up what each primitive
 * consumed, and give -1 at the first field that does not fit. Outputs may be partly filled by
 * then, so callers must look at the result first.
 */
#include "services.h"

namespace BACnet {

namespace Services {

using namespace ASN1;

namespace {

bool isLimit(unsigned int value)
{
    return value <= static_cast<unsigned int>(MaxWhoIsLimit);
}

} // namespace

void EncodeWhoIsBroadcast(EncodeBuffer *buffer, int lowLimit, int highLimit)
{
    // The cast turns a negative low limit into a huge number: -1 becomes 0xFFFFFFFF, which is
    // above MaxWhoIsLimit. Either both limits are written or neither, since DecodeWhoIsBroadcast
    // rejects a lone one.
    if (!isLimit(static_cast<unsigned int>(lowLimit)) || highLimit < 0 || highLimit > MaxWhoIsLimit)
        return;
    encode_context_unsigned(buffer, 0, static_cast<unsigned int>(lowLimit));
    encode_context_unsigned(buffer, 1, static_cast<unsigned int>(highLimit));
}

// Returns the octets consumed, or -1. Limits 5 and 300 arrive as 09 05 1A 01 2C and give 5; a
// request without parameters gives 0 and leaves both limits at -1.
int DecodeWhoIsBroadcast(const ReceivedOctets &received, int offset, int length, int &lowLimit, int &highLimit)
{
    lowLimit = -1;
    highLimit = -1;
    if (length <= 0)
        return 0;
    if (!received.has(offset, length))
        return -1;
    // Cutting the octets at the end of the service data keeps a wrong length inside a tag from
    // reaching into what follows. Offsets still count from the start of the received octets.
    const ReceivedOctets octets = received.left(offset + length);
    unsigned char tag = 0;
    unsigned int value = 0;
    int consumed = decode_tagged_unsigned(octets, offset, tag, value);
    if (consumed < 0 || tag != 0)
        return -1;
    // A limit that is too high does not fail the request: it stays at -1 and decoding goes on.
    if (isLimit(value))
        lowLimit = static_cast<int>(value);
    // Nothing left after the low limit means that the high one is missing.
    if (consumed >= length)
        return -1;
    const int high = decode_tagged_unsigned(octets, offset + consumed, tag, value);
    if (high < 0 || tag != 1)
        return -1;
    if (isLimit(value))
        highLimit = static_cast<int>(value);
    return consumed + high;
}

// Expects four application-tagged fields in this order: device object, longest APDU, segmentation,
// vendor. Success is 0 and not a length, unlike the other decoders here.
int DecodeIamBroadcast(const ReceivedOctets &received, int offset, int length, unsigned long &deviceId,
                       unsigned long &maxApdu, BacnetSegmentations &segmentation, unsigned short &vendorId)
{
    deviceId = 0;
    maxApdu = 0;
    segmentation = SEGMENTATION_NONE;
    vendorId = 0;
    if (!received.has(offset, length))
        return -1;
    const ReceivedOctets octets = received.left(offset + length);
    unsigned char tag = 0;
    unsigned int lengthValue = 0;
    int at = offset;
    int consumed = decode_tag_number_and_value(octets, at, tag, lengthValue);
    if (consumed < 0 || tag != BACNET_APPLICATION_TAG_OBJECT_ID)
        return -1;
    at += consumed;
    unsigned short type = 0;
    unsigned int instance = 0;
    // The tag was consumed above, so this reads the bare object identifier, four octets holding
    // type and instance. An object other than a device is refused before deviceId is set.
    if (decode_object_id(octets, at, type, instance) < 0 || type != OBJECT_DEVICE)
        return -1;
    deviceId = instance;
    at += 4;

    unsigned int value = 0;
    if ((consumed = decode_tagged_unsigned(octets, at, tag, value)) < 0 || tag != BACNET_APPLICATION_TAG_UNSIGNED_INT)
        return -1;
    maxApdu = value;
    at += consumed;
    // The range is checked before the cast, so that `segmentation` never receives a number above
    // the last value accepted here.
    if ((consumed = decode_tagged_unsigned(octets, at, tag, value)) < 0 || tag != BACNET_APPLICATION_TAG_ENUMERATED
        || value > SEGMENTATION_NONE)
        return -1;
    segmentation = static_cast<BacnetSegmentations>(value);
    at += consumed;
    // Checked before narrowing: 65536 would otherwise turn into vendor 0.
    if ((consumed = decode_tagged_unsigned(octets, at, tag, value)) < 0 || tag != BACNET_APPLICATION_TAG_UNSIGNED_INT
        || value >= 0x10000)
        return -1;
    vendorId = static_cast<unsigned short>(value);
    return 0;
}

void EncodeReadProperty(EncodeBuffer *buffer, const BacnetObjectId *objectId, unsigned int propertyId,
                        unsigned int arrayIndex)
{
    if (objectId && objectId->type < MAX_BACNET_OBJECT_TYPE)
        encode_context_object_id(buffer, 0, objectId->type, objectId->instance);
    if (propertyId <= MAX_BACNET_PROPERTY_ID)
        encode_context_enumerated(buffer, 1, propertyId);
    // BACNET_ARRAY_ALL stands for no index and leaves the parameter out. Index 0 is a real index
    // and is written.
    if (arrayIndex != BACNET_ARRAY_ALL)
        encode_context_unsigned(buffer, 2, arrayIndex);
}

// Returns the octets consumed, both value tags included, or -1. objectId and property are replaced
// by new objects even on failure, while values are appended to what the list already holds, so
// pass an empty list for a fresh result.
int DecodeReadPropertyAcknowledge(const ReceivedOctets &received, int offset, int length,
                                  QSharedPointer<BacnetObjectId> &objectId,
                                  QSharedPointer<BacnetPropertyReference> &property,
                                  QList<QSharedPointer<BacnetValue>> &values)
{
    objectId = QSharedPointer<BacnetObjectId>::create();
    property = QSharedPointer<BacnetPropertyReference>::create();
    if (!received.has(offset, length))
        return -1;
    const int end = offset + length;
    const ReceivedOctets octets = received.left(end);

    // One tag octet and four identifier octets, hence the step of 5 below.
    if (!decode_is_context_tag(octets, offset, 0) || decode_object_id(octets, offset + 1, objectId->type,
                                                                      objectId->instance) < 0)
        return -1;
    int at = offset + 5;
    unsigned char tag = 0;
    int consumed = decode_tagged_unsigned(octets, at, tag, property->propertyId);
    if (consumed < 0 || tag != 1)
        return -1;
    at += consumed;

    property->arrayIndex = BACNET_ARRAY_ALL;
    unsigned int lengthValue = 0;
    // Only a look ahead: `at` moves on when the tag is 2. Otherwise the index stays
    // BACNET_ARRAY_ALL and the same octet is read again as the opening tag.
    if (decode_tag_number_and_value(octets, at, tag, lengthValue) > 0 && tag == 2) {
        if ((consumed = decode_tagged_unsigned(octets, at, tag, property->arrayIndex)) < 0)
            return -1;
        at += consumed;
    }

    if (!decode_is_opening_tag_number(octets, at, 3))
        return -1;
    at += 1;
    // The last octet is kept for the closing tag. With the contents 00 3F two octets remain, so
    // the null value 00 is decoded; then one remains and the loop ends at 3F. An empty value list
    // skips the loop.
    while (end - at >= 2) {
        QSharedPointer<BacnetValue> value;
        consumed = bacapp_decode_application_data(octets, at, end, objectId->type, property->propertyId, value);
        if (consumed < 0)
            return -1;
        values.append(value);
        at += consumed;
    }
    if (!decode_is_closing_tag_number(octets, at, 3))
        return -1;
    return at + 1 - offset;
}

void EncodeReadPropertyMultiple(EncodeBuffer *buffer, const QList<BacnetReadAccessSpecification> &specifications)
{
    for (const BacnetReadAccessSpecification &specification : specifications)
        encode_read_access_specification(buffer, specification);
}

void EncodeReadPropertyMultiple(EncodeBuffer *buffer, QSharedPointer<BacnetObjectId> objectId,
                                const QList<BacnetPropertyReference> &properties)
{
    // Wraps the one object in a list of one specification, so both overloads give the same
    // encoding.
    EncodeReadPropertyMultiple(buffer, {BacnetReadAccessSpecification(std::move(objectId), properties)});
}

int DecodeReadPropertyMultipleAcknowledge(const ReceivedOctets &octets, int offset, int length,
                                          QList<BacnetReadAccessResult> &results)
{
    results.clear();
    if (!octets.has(offset, length))
        return -1;
    int consumed = 0;
    while (consumed < length) {
        BacnetReadAccessResult result;
        const int resultLength = decode_read_access_result(octets, offset + consumed, length - consumed, result);
        // A length of 0 counts as a failure as well, since the loop would never advance. Results
        // decoded before the failure stay in the list.
        if (resultLength <= 0)
            return -1;
        results.append(result);
        consumed += resultLength;
    }
    return consumed;
}

void EncodeWriteProperty(EncodeBuffer *buffer, QSharedPointer<BacnetObjectId> objectId, unsigned int propertyId,
                         unsigned int arrayIndex, unsigned int priority, const QList<BacnetValue> &values)
{
    // A null objectId is written as a default-constructed identifier, so the parameter is present
    // in any case.
    const BacnetObjectId id = objectId ? *objectId : BacnetObjectId();
    encode_context_object_id(buffer, 0, id.type, id.instance);
    encode_context_enumerated(buffer, 1, propertyId);
    if (arrayIndex != BACNET_ARRAY_ALL)
        encode_context_unsigned(buffer, 2, arrayIndex);
    // The values stand between an opening and a closing tag 3, which lets the reader find the end
    // of a list of any length, an empty one included.
    encode_opening_tag(buffer, 3);
    for (const BacnetValue &value : values)
        bacapp_encode_application_data(buffer, value);
    encode_closing_tag(buffer, 3);
    if (priority != 0)
        encode_context_unsigned(buffer, 4, priority);
}

int DecodeError(const ReceivedOctets &received, int offset, int length, unsigned int &errorClass,
                unsigned int &errorCode)
{
    if (!received.has(offset, length))
        return -1;
    const ReceivedOctets octets = received.left(offset + length);
    unsigned char tag = 0;
    const int classLength = decode_tagged_unsigned(octets, offset, tag, errorClass);
    if (classLength < 0)
        return -1;
    // The code starts where the class ended. The octets 91 02 91 1F give class 2, code 31 and a
    // result of 4. When the code can't be read, errorClass may already have been set.
    const int codeLength = decode_tagged_unsigned(octets, offset + classLength, tag, errorCode);
    return codeLength < 0 ? -1 : classLength + codeLength;
}

} // namespace Services

} // namespace BACnet

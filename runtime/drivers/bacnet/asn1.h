#ifndef BACNET_ASN1_H
#define BACNET_ASN1_H

#include "bacnet_value.h"

#include <QDateTime>
#include <QSharedPointer>

#include <vector>

// The BACnet application layer: the output cursor of every encoder, the
// tagged encoding of primitive and constructed data, the application values,
// the read-access specification and result of ReadPropertyMultiple, and the
// fixed APDU headers.
//
// Encoders append to an EncodeBuffer and never fail. Decoders read from a
// ReceivedOctets at an offset and return the octets they consumed, or -1
// when the octets are not what was expected or would run past the end of
// what was received.
namespace BACnet {

// The growable output cursor. A buffer over given storage never grows: an
// octet that does not fit is dropped, sets NotEnoughBuffer and still moves
// the offset on, so the offset tells how long the encoding would have been.
class EncodeBuffer
{
public:
    enum Result : unsigned char { Good = 0, NotEnoughBuffer = 1 };

    // Expandable, over fresh storage of 128 octets.
    EncodeBuffer();
    // Over the given storage from the given offset; never grows.
    EncodeBuffer(QSharedPointer<std::vector<unsigned char>> storage, int offset);

    void Add(unsigned char octet);
    void Add(const unsigned char *octets, int count);
    void Increment();
    // The octets actually written.
    int GetLength() const;
    int GetDiff(const EncodeBuffer *other) const;
    void Reset(int offset);
    // A second cursor over the same storage.
    QSharedPointer<EncodeBuffer> Copy() const;

    int offset = 0;
    int max_offset = 0;
    int serialize_counter = 0;
    int min_limit = 0;
    unsigned char result = Good;
    bool expandable = false;
    QSharedPointer<std::vector<unsigned char>> buffer;
};

// Received octets: a decoder never reads at or beyond size.
class ReceivedOctets
{
public:
    ReceivedOctets(const unsigned char *data, int size) : m_data(data), m_size(size < 0 ? 0 : size) {}
    ReceivedOctets(const std::vector<unsigned char> &octets)
        : m_data(octets.data()), m_size(static_cast<int>(octets.size()))
    {
    }

    int size() const { return m_size; }
    // True when count octets from offset were received.
    bool has(int offset, long long count) const
    {
        return offset >= 0 && count >= 0 && offset <= m_size && count <= m_size - offset;
    }
    unsigned char operator[](int index) const { return m_data[index]; }
    const unsigned char *data() const { return m_data; }
    // The same octets cut off at end (never longer than these).
    ReceivedOctets left(int end) const { return {m_data, end < m_size ? end : m_size}; }

private:
    const unsigned char *m_data;
    int m_size;
};

namespace ASN1 {

// Tag octet fields.
constexpr bool IS_EXTENDED_TAG_NUMBER(unsigned char octet) { return octet >= 0xF0; }
constexpr bool IS_EXTENDED_VALUE(unsigned char octet) { return (octet & 0x07) == 5; }
constexpr bool IS_OPENING_TAG(unsigned char octet) { return (octet & 0x07) == 6; }
constexpr bool IS_CLOSING_TAG(unsigned char octet) { return (octet & 0x07) == 7; }
constexpr bool IS_CONTEXT_SPECIFIC(unsigned char octet) { return (octet & 0x08) != 0; }

// Encoders.
void encode_tag(EncodeBuffer *buffer, unsigned char tagNumber, bool contextSpecific, unsigned int lengthValueType);
void encode_opening_tag(EncodeBuffer *buffer, unsigned char tagNumber);
void encode_closing_tag(EncodeBuffer *buffer, unsigned char tagNumber);
void encode_unsigned16(EncodeBuffer *buffer, unsigned short value);
void encode_unsigned24(EncodeBuffer *buffer, unsigned int value);
void encode_unsigned32(EncodeBuffer *buffer, unsigned int value);
void encode_signed16(EncodeBuffer *buffer, short value);
void encode_signed24(EncodeBuffer *buffer, int value);
void encode_signed32(EncodeBuffer *buffer, int value);
void encode_bacnet_unsigned(EncodeBuffer *buffer, unsigned int value);
void encode_bacnet_enumerated(EncodeBuffer *buffer, unsigned int value);
void encode_bacnet_signed(EncodeBuffer *buffer, int value);
void encode_bacnet_object_id(EncodeBuffer *buffer, unsigned short type, unsigned int instance);
void encode_bacnet_real(EncodeBuffer *buffer, float value);
void encode_bacnet_double(EncodeBuffer *buffer, double value);
void encode_octet_string(EncodeBuffer *buffer, const unsigned char *octets, int offset, int count);
void encode_bacnet_character_string_safe(EncodeBuffer *buffer, unsigned char encoding, const QString &text,
                                         int length);
// Character set 0 is UTF-8 (ISO 10646); it is written so.
constexpr unsigned char CharacterSetUtf8 = 0;
void encode_bacnet_character_string(EncodeBuffer *buffer, const QString &text);
// The text of octets in character set 0: UTF-8 when they are valid UTF-8,
// else Latin-1, as devices of the standard's older reading send.
QString textOfCharacterSetUtf8(const char *octets, int count);
void encode_bitstring(EncodeBuffer *buffer, const BacnetBitString &bits);
void encode_bacnet_date(EncodeBuffer *buffer, const QDateTime &date);
void encode_bacnet_time(EncodeBuffer *buffer, const QDateTime &time);

void encode_application_boolean(EncodeBuffer *buffer, bool value);
void encode_application_unsigned(EncodeBuffer *buffer, unsigned int value);
void encode_application_signed(EncodeBuffer *buffer, int value);
void encode_application_enumerated(EncodeBuffer *buffer, unsigned int value);
void encode_application_object_id(EncodeBuffer *buffer, unsigned short type, unsigned int instance);
void encode_application_real(EncodeBuffer *buffer, float value);
void encode_application_double(EncodeBuffer *buffer, double value);
void encode_application_octet_string(EncodeBuffer *buffer, const unsigned char *octets, int offset, int count);
void encode_application_character_string(EncodeBuffer *buffer, const QString &text);
void encode_application_bitstring(EncodeBuffer *buffer, const BacnetBitString &bits);
void encode_application_date(EncodeBuffer *buffer, const QDateTime &date);
void encode_application_time(EncodeBuffer *buffer, const QDateTime &time);

void encode_context_unsigned(EncodeBuffer *buffer, unsigned char tagNumber, unsigned int value);
void encode_context_enumerated(EncodeBuffer *buffer, unsigned char tagNumber, unsigned int value);
void encode_context_object_id(EncodeBuffer *buffer, unsigned char tagNumber, unsigned short type,
                              unsigned int instance);

void encode_read_access_specification(EncodeBuffer *buffer, const BacnetReadAccessSpecification &specification);
// Tags 0 to 12; nothing for a null variant or another tag.
void bacapp_encode_application_data(EncodeBuffer *buffer, const BacnetValue &value);

// Tags.
int decode_tag_number(const ReceivedOctets &octets, int offset, unsigned char &tagNumber);
int decode_tag_number_and_value(const ReceivedOctets &octets, int offset, unsigned char &tagNumber,
                                unsigned int &lengthValue);
bool decode_is_context_tag(const ReceivedOctets &octets, int offset, unsigned char tagNumber);
bool decode_is_opening_tag_number(const ReceivedOctets &octets, int offset, unsigned char tagNumber);
bool decode_is_closing_tag_number(const ReceivedOctets &octets, int offset, unsigned char tagNumber);

// Numbers, big-endian. decode_unsigned and decode_signed take 1 to 4
// octets; another length gives 0 and consumes that length.
int decode_unsigned(const ReceivedOctets &octets, int offset, unsigned int length, unsigned int &value);
int decode_enumerated(const ReceivedOctets &octets, int offset, unsigned int length, unsigned int &value);
// A tag and the unsigned or enumerated value it announces.
int decode_tagged_unsigned(const ReceivedOctets &octets, int offset, unsigned char &tagNumber, unsigned int &value);
int decode_unsigned16(const ReceivedOctets &octets, int offset, unsigned short &value);
int decode_unsigned24(const ReceivedOctets &octets, int offset, unsigned int &value);
int decode_unsigned32(const ReceivedOctets &octets, int offset, unsigned int &value);
int decode_signed(const ReceivedOctets &octets, int offset, unsigned int length, int &value);
int decode_signed8(const ReceivedOctets &octets, int offset, int &value);
int decode_signed16(const ReceivedOctets &octets, int offset, int &value);
int decode_signed24(const ReceivedOctets &octets, int offset, int &value);
int decode_signed32(const ReceivedOctets &octets, int offset, int &value);
int decode_real(const ReceivedOctets &octets, int offset, float &value);
int decode_double(const ReceivedOctets &octets, int offset, double &value);
// The _safe forms give a zero value for a length that does not fit the type.
int decode_real_safe(const ReceivedOctets &octets, int offset, unsigned int length, float &value);
int decode_double_safe(const ReceivedOctets &octets, int offset, unsigned int length, double &value);
int decode_object_id(const ReceivedOctets &octets, int offset, unsigned short &type, unsigned int &instance);
int decode_object_id_safe(const ReceivedOctets &octets, int offset, unsigned int length, unsigned short &type,
                          unsigned int &instance);

// Dates and times; four octets of 255 are 1 January of year 1.
int decode_date(const ReceivedOctets &octets, int offset, QDateTime &date);
int decode_date_safe(const ReceivedOctets &octets, int offset, unsigned int length, QDateTime &date);
int decode_bacnet_time(const ReceivedOctets &octets, int offset, QDateTime &time);
int decode_bacnet_time_safe(const ReceivedOctets &octets, int offset, unsigned int length, QDateTime &time);

// Strings. The octet string's destination already has its announced length.
int decode_octet_string(const ReceivedOctets &octets, int offset, int maxOffset, QByteArray &bytes,
                        int destinationOffset, unsigned int length);
int decode_character_string(const ReceivedOctets &octets, int offset, int maxLength, unsigned int length,
                            QString &text);
int decode_bitstring(const ReceivedOctets &octets, int offset, unsigned int length, BacnetBitString &bits);

bool bitstring_set_octet(BacnetBitString &bits, unsigned char index, unsigned char octet);
void bitstring_set_bits_used(BacnetBitString &bits, unsigned char octets, unsigned char unusedBits);
unsigned char bitstring_bytes_used(const BacnetBitString &bits);
unsigned char bitstring_octet(const BacnetBitString &bits, unsigned char index);
unsigned char byte_reverse_bits(unsigned char octet);

// Values. The content decoders stop at maxOffset; a context-specific tag
// where an application value belongs gives -1.
int bacapp_decode_data(const ReceivedOctets &octets, int offset, int maxOffset, unsigned char tag,
                       unsigned int lengthValue, BacnetValue &value);
int bacapp_decode_application_data(const ReceivedOctets &octets, int offset, int maxOffset,
                                   unsigned short objectType, unsigned int propertyId,
                                   QSharedPointer<BacnetValue> &value);
int decode_read_access_result(const ReceivedOctets &octets, int offset, int length, BacnetReadAccessResult &result);

} // namespace ASN1

namespace APDU {

enum BacnetPduTypes : unsigned char {
    PDU_TYPE_CONFIRMED_SERVICE_REQUEST = 0x00,
    PDU_TYPE_UNCONFIRMED_SERVICE_REQUEST = 0x10,
    PDU_TYPE_SIMPLE_ACK = 0x20,
    PDU_TYPE_COMPLEX_ACK = 0x30,
    PDU_TYPE_SEGMENT_ACK = 0x40,
    PDU_TYPE_ERROR = 0x50,
    PDU_TYPE_REJECT = 0x60,
    PDU_TYPE_ABORT = 0x70,
    PDU_TYPE_MASK = 0xF0,
    // Flags in the first octet.
    SEGMENTED_RESPONSE_ACCEPTED = 0x02,
    MORE_FOLLOWS = 0x04,
    SEGMENTED_MESSAGE = 0x08,
    SERVER = 0x01,
    NEGATIVE_ACK = 0x02,
};

// The APDU-size code of up to 480 octets, the limit of MS/TP.
constexpr unsigned char MAX_APDU480 = 0x03;

void EncodeConfirmedServiceRequest(EncodeBuffer *buffer, unsigned char type, unsigned char service,
                                   unsigned char maxSegments, unsigned char maxApdu, unsigned char invokeId,
                                   unsigned char sequenceNumber, unsigned char proposedWindowSize);
void EncodeUnconfirmedServiceRequest(EncodeBuffer *buffer, unsigned char type, unsigned char service);
int EncodeComplexAck(EncodeBuffer *buffer, unsigned char type, unsigned char service, unsigned char invokeId,
                     unsigned char sequenceNumber, unsigned char proposedWindowNumber);
void EncodeSegmentAck(EncodeBuffer *buffer, unsigned char type, unsigned char invokeId,
                      unsigned char sequenceNumber, unsigned char actualWindowSize);

// The first octet, flags included; -1 when nothing was received.
int GetDecodedType(const ReceivedOctets &octets, int offset);
int DecodeUnconfirmedServiceRequest(const ReceivedOctets &octets, int offset, unsigned char &type,
                                    unsigned char &service);
int DecodeSimpleAck(const ReceivedOctets &octets, int offset, unsigned char &type, unsigned char &service,
                    unsigned char &invokeId);
int DecodeError(const ReceivedOctets &octets, int offset, unsigned char &type, unsigned char &service,
                unsigned char &invokeId);
// Reject PDUs have the same layout.
int DecodeAbort(const ReceivedOctets &octets, int offset, unsigned char &type, unsigned char &invokeId,
                unsigned char &reason);
int DecodeComplexAck(const ReceivedOctets &octets, int offset, unsigned char &type, unsigned char &service,
                     unsigned char &invokeId, unsigned char &sequenceNumber, unsigned char &proposedWindowNumber);

} // namespace APDU

} // namespace BACnet

#endif // BACNET_ASN1_H

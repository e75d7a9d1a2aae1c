/*
 * Turns BACnet values and message headers into octets and back. Encoders write through an
 * EncodeBuffer, a cursor over storage that its copies share; when fixed storage runs out it goes
 * on counting and records the shortage in result. Decoders that return a length give -1 for data
 * that is cut short or malformed, and callers add any other result to their offset. Application
 * data is a tag followed by content, so the tag is decoded first and its length value is handed to
 * the content decoder. The APDU functions handle the header in front of a service's own data.
 */
#include "asn1.h"

#include <QTextCodec>
#include <QtEndian>

#include <cstring>

namespace BACnet {

// Starts with 128 zeroed octets and may grow. max_offset is one below the size, the same relation
// Add() restores after growing.
EncodeBuffer::EncodeBuffer()
    : max_offset(127), expandable(true), buffer(QSharedPointer<std::vector<unsigned char>>::create(128, 0))
{
}

// Writes into storage handed in by the caller, whose whole size is usable. Members are initialised
// in declaration order, so max_offset has to be declared before buffer, which moves storage away.
EncodeBuffer::EncodeBuffer(QSharedPointer<std::vector<unsigned char>> storage, int offset)
    : offset(offset), max_offset(static_cast<int>(storage->size())), buffer(std::move(storage))
{
}

// Stores one octet at the cursor or merely counts it: while serialize_counter is below min_limit
// the octet is skipped and offset stays, so a run leaves out its first min_limit octets. In a full
// fixed buffer nothing is written, but counting goes on.
void EncodeBuffer::Add(unsigned char octet)
{
    const bool stored = serialize_counter >= min_limit;
    if (offset >= 0 && offset < max_offset) {
        if (stored)
            (*buffer)[offset] = octet;
    } else if (expandable && offset >= 0) {
        // Grown in place, so that copies sharing the storage see it too; a
        // copy made before another cursor grew it only takes the new size.
        while (offset >= static_cast<int>(buffer->size()) - 1)
            buffer->resize(buffer->size() * 2, 0);
        // Writing at offset 127 of 128 octets doubles the storage to 256, and max_offset becomes
        // 255.
        max_offset = static_cast<int>(buffer->size()) - 1;
        if (stored)
            (*buffer)[offset] = octet;
    } else {
        // The flag is or-ed in and later octets do not clear it, so one look at result after a
        // whole encoding shows whether anything was lost.
        result |= NotEnoughBuffer;
    }
    Increment();
}

void EncodeBuffer::Add(const unsigned char *octets, int count)
{
    for (int i = 0; i < count; ++i)
        Add(octets[i]);
}

// The two counters follow different rules. offset moves only for octets from min_limit on, even
// beyond max_offset, while serialize_counter moves only as long as offset is inside the buffer.
// With min_limit 2, the first two octets raise the counter to 2 and leave offset alone; the third
// moves both.
void EncodeBuffer::Increment()
{
    // Taken before the counter changes. Otherwise the octet that brings it up to min_limit would
    // move offset although Add() did not store it.
    const bool counted = serialize_counter >= min_limit;
    if (offset < max_offset)
        ++serialize_counter;
    if (counted)
        ++offset;
}

int EncodeBuffer::GetLength() const
{
    // offset runs on past a full buffer and is cut back here: six octets added to a fixed buffer
    // of four leave offset at 6 and give a length of 4.
    return qMin(offset, max_offset);
}

// Distance in octets between two cursors of one encoding. The larger difference is taken because
// either counter can stand still: offset while octets are skipped below min_limit,
// serialize_counter once the buffer is full.
int EncodeBuffer::GetDiff(const EncodeBuffer *other) const
{
    return qMax(qAbs(offset - other->offset), qAbs(serialize_counter - other->serialize_counter));
}

// Starts a new run at newOffset. The limits stay, and octets already stored are not erased.
void EncodeBuffer::Reset(int newOffset)
{
    offset = newOffset;
    serialize_counter = 0;
    result = Good;
}

// Copies the cursor, not the octets: both share the storage, but each moves on its own.
// encodeWithTagPlaceholder needs this to go back to a tag.
QSharedPointer<EncodeBuffer> EncodeBuffer::Copy() const
{
    return QSharedPointer<EncodeBuffer>::create(*this);
}

namespace ASN1 {

namespace {

// Octets needed for an unsigned value: 1 to 4.
unsigned int unsignedLength(unsigned int value)
{
    if (value < 0x100)
        return 1;
    if (value < 0x10000)
        return 2;
    if (value < 0x1000000)
        return 3;
    return 4;
}

// Fewest octets whose two's complement form keeps the sign: 127 fits in one, but 128 needs two,
// since 80 (hex) alone reads back as -128.
unsigned int signedLength(int value)
{
    if (value >= -128 && value < 128)
        return 1;
    if (value >= -32768 && value < 32768)
        return 2;
    if (value >= -8388608 && value < 8388608)
        return 3;
    return 4;
}

// Writes an application tag in front of content whose length is known only
// once it is encoded: a placeholder tag first, rewritten in place after.
template<typename Content>
void encodeWithTagPlaceholder(EncodeBuffer *buffer, unsigned char tagNumber, Content content)
{
    // The placeholder and the final tag must take the same number of octets. That holds for tag
    // numbers below 15 and content of up to 4 octets, as the callers here have; a length of 5
    // would lengthen the tag and overwrite the first content octet. For the unsigned value 300 the
    // tag first says length 0, then 01 2C follows, and the tag is rewritten with length 2.
    const QSharedPointer<EncodeBuffer> tagCursor = buffer->Copy();
    encode_tag(buffer, tagNumber, false, 0);
    const QSharedPointer<EncodeBuffer> contentStart = buffer->Copy();
    content();
    encode_tag(tagCursor.data(), tagNumber, false, static_cast<unsigned int>(contentStart->GetDiff(buffer)));
}

// Does no range check of its own, so has() must have passed for the same octets. 01 2C gives 1 *
// 256 + 44 = 300; with more than four octets the upper ones would be shifted out.
unsigned int readBigEndian(const ReceivedOctets &octets, int offset, int count)
{
    unsigned int value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | octets[offset + i];
    return value;
}

// count must be 1 to 4, as 0 would shift by the full 32 bits. On -1 value is left untouched.
int decodeSignedOf(const ReceivedOctets &octets, int offset, int count, int &value)
{
    if (!octets.has(offset, count))
        return -1;
    const unsigned int raw = readBigEndian(octets, offset, count);
    // For the single octet FF the shift is 24: raw becomes FF000000, and shifting it back as a
    // signed number gives -1, whereas 7F gives 127.
    const int unusedBits = 32 - 8 * count;
    // Sign-extends through the arithmetic shift of the top octet.
    value = static_cast<int>(raw << unusedBits) >> unusedBits;
    return count;
}

// The value handed out for an unspecified date or time: midnight on 1 January of year 1. Decoded
// times are placed on that same day.
const QDateTime &unspecifiedDate()
{
    static const QDateTime date(QDate(1, 1, 1), QTime(0, 0));
    return date;
}

// Reads four octets unchecked, so callers test has(offset, 4) first.
bool allUnspecified(const ReceivedOctets &octets, int offset)
{
    return octets[offset] == 0xFF && octets[offset + 1] == 0xFF && octets[offset + 2] == 0xFF
        && octets[offset + 3] == 0xFF;
}

} // namespace

// Packs tag number, class bit and length into one octet where they fit. Tag numbers from 15 put F
// in the upper half and follow in an octet of their own; lengths from 5 put 5 in the low three
// bits and follow after that. Application tag 7 with length 300 gives 75 FE 01 2C.
void encode_tag(EncodeBuffer *buffer, unsigned char tagNumber, bool contextSpecific, unsigned int lengthValueType)
{
    const unsigned char classBit = contextSpecific ? 0x08 : 0x00;
    const unsigned char lengthField = lengthValueType < 5 ? static_cast<unsigned char>(lengthValueType) : 5;
    if (tagNumber < 15) {
        buffer->Add(static_cast<unsigned char>(tagNumber << 4 | classBit | lengthField));
    } else {
        buffer->Add(static_cast<unsigned char>(0xF0 | classBit | lengthField));
        buffer->Add(tagNumber);
    }
    if (lengthValueType < 5)
        return;
    // The octets 254 and 255 announce a length of two or four octets, so a length of 254 already
    // needs the two-octet form.
    if (lengthValueType <= 253) {
        buffer->Add(static_cast<unsigned char>(lengthValueType));
    } else if (lengthValueType < 0x10000) {
        buffer->Add(254);
        encode_unsigned16(buffer, static_cast<unsigned short>(lengthValueType));
    } else {
        buffer->Add(255);
        encode_unsigned32(buffer, lengthValueType);
    }
}

// The length field holds 6 here and 7 in a closing tag, next to the context class bit. encode_tag
// puts at most 5 there, so the three kinds stay distinct. Tag 1 opens with 1E and closes with 1F.
void encode_opening_tag(EncodeBuffer *buffer, unsigned char tagNumber)
{
    if (tagNumber < 15) {
        buffer->Add(static_cast<unsigned char>(tagNumber << 4 | 0x0E));
    } else {
        buffer->Add(0xFE);
        buffer->Add(tagNumber);
    }
}

void encode_closing_tag(EncodeBuffer *buffer, unsigned char tagNumber)
{
    if (tagNumber < 15) {
        buffer->Add(static_cast<unsigned char>(tagNumber << 4 | 0x0F));
    } else {
        buffer->Add(0xFF);
        buffer->Add(tagNumber);
    }
}

void encode_unsigned16(EncodeBuffer *buffer, unsigned short value)
{
    buffer->Add(static_cast<unsigned char>(value >> 8));
    buffer->Add(static_cast<unsigned char>(value));
}

// Only the lower 24 bits of value are written; a higher octet is dropped by the cast.
void encode_unsigned24(EncodeBuffer *buffer, unsigned int value)
{
    buffer->Add(static_cast<unsigned char>(value >> 16));
    encode_unsigned16(buffer, static_cast<unsigned short>(value));
}

void encode_unsigned32(EncodeBuffer *buffer, unsigned int value)
{
    buffer->Add(static_cast<unsigned char>(value >> 24));
    encode_unsigned24(buffer, value);
}

// The cast keeps the two's complement bits, so -2 goes out as FF FE.
void encode_signed16(EncodeBuffer *buffer, short value)
{
    encode_unsigned16(buffer, static_cast<unsigned short>(value));
}

void encode_signed24(EncodeBuffer *buffer, int value)
{
    encode_unsigned24(buffer, static_cast<unsigned int>(value));
}

void encode_signed32(EncodeBuffer *buffer, int value)
{
    encode_unsigned32(buffer, static_cast<unsigned int>(value));
}

// Writes the shortest form: 200 takes one octet and 300 takes two. Zero still takes one.
void encode_bacnet_unsigned(EncodeBuffer *buffer, unsigned int value)
{
    switch (unsignedLength(value)) {
    case 1: buffer->Add(static_cast<unsigned char>(value)); break;
    case 2: encode_unsigned16(buffer, static_cast<unsigned short>(value)); break;
    case 3: encode_unsigned24(buffer, value); break;
    default: encode_unsigned32(buffer, value); break;
    }
}

void encode_bacnet_enumerated(EncodeBuffer *buffer, unsigned int value)
{
    encode_bacnet_unsigned(buffer, value);
}

// signedLength() picks a width at which the octets dropped by the casts merely repeat the sign, so
// decode_signed can rebuild the value.
void encode_bacnet_signed(EncodeBuffer *buffer, int value)
{
    switch (signedLength(value)) {
    case 1: buffer->Add(static_cast<unsigned char>(value)); break;
    case 2: encode_signed16(buffer, static_cast<short>(value)); break;
    case 3: encode_signed24(buffer, value); break;
    default: encode_signed32(buffer, value); break;
    }
}

// The type takes the upper 10 bits and the instance the lower 22, so type 8 with instance 5 gives
// 02 00 00 05. The mask keeps a larger instance from spilling into the type.
void encode_bacnet_object_id(EncodeBuffer *buffer, unsigned short type, unsigned int instance)
{
    encode_unsigned32(buffer, static_cast<unsigned int>(type) << 22 | (instance & 0x3FFFFF));
}

void encode_bacnet_real(EncodeBuffer *buffer, float value)
{
    unsigned int raw;
    // memcpy takes over the bit pattern without breaking the aliasing rules; 1.0 goes out as 3F 80
    // 00 00.
    std::memcpy(&raw, &value, sizeof raw);
    encode_unsigned32(buffer, raw);
}

void encode_bacnet_double(EncodeBuffer *buffer, double value)
{
    quint64 raw;
    std::memcpy(&raw, &value, sizeof raw);
    // The upper half goes first, so that the two calls form one big-endian run of eight octets.
    encode_unsigned32(buffer, static_cast<unsigned int>(raw >> 32));
    encode_unsigned32(buffer, static_cast<unsigned int>(raw));
}

// A null pointer or a count below 1 writes nothing. The caller answers for offset and count lying
// inside the source, as its size is not known here.
void encode_octet_string(EncodeBuffer *buffer, const unsigned char *octets, int offset, int count)
{
    if (octets && count > 0)
        buffer->Add(octets + offset, count);
}

// length counts QString characters, not octets. A negative one gives an empty text and one beyond
// the end takes all of it; the character set octet is written in either case.
void encode_bacnet_character_string_safe(EncodeBuffer *buffer, unsigned char encoding, const QString &text,
                                         int length)
{
    buffer->Add(encoding);
    const QString characters = text.left(qMax(length, 0));
    if (encoding == CharacterSetUtf8) {
        const QByteArray utf8 = characters.toUtf8();
        encode_octet_string(buffer, reinterpret_cast<const unsigned char *>(utf8.constData()), 0, utf8.size());
        return;
    }
    // One octet per character: what Latin-1 cannot hold becomes 0.
    for (const QChar character : characters)
        buffer->Add(static_cast<unsigned char>(character.toLatin1()));
}

void encode_bacnet_character_string(EncodeBuffer *buffer, const QString &text)
{
    encode_bacnet_character_string_safe(buffer, CharacterSetUtf8, text, text.size());
}

QString textOfCharacterSetUtf8(const char *octets, int count)
{
    constexpr int Utf8Mib = 106;
    // The state counts what could not be decoded. A lone E9 is an unfinished UTF-8 sequence and
    // shows up in remainingChars, so the octets are read again as Latin-1, where E9 is a letter.
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForMib(Utf8Mib)->toUnicode(octets, count, &state);
    // Devices of an older reading of the standard send Latin-1 here.
    return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString::fromLatin1(octets, count);
}

void encode_bitstring(EncodeBuffer *buffer, const BacnetBitString &bits)
{
    const unsigned char used = bitstring_bytes_used(bits);
    // An empty bit string still has its leading octet, which says that no bits are padding.
    if (used == 0) {
        buffer->Add(0);
        return;
    }
    // The leading octet tells how many bits of the last octet are padding: 10 bits use 2 octets,
    // so it is 16 - 10 = 6.
    buffer->Add(static_cast<unsigned char>(used * 8 - bits.bitsUsed));
    // Bit 0 of the string is the most significant bit of the first octet.
    for (unsigned char i = 0; i < used; ++i)
        buffer->Add(byte_reverse_bits(bitstring_octet(bits, i)));
}

void encode_bacnet_date(EncodeBuffer *buffer, const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    // The year 2024 becomes 124. The first range ends at 2154, because 2155 would give 255, the
    // mark for unspecified.
    const int year = date.year();
    // Years that one octet of "year - 1900" cannot hold are unspecified.
    unsigned char yearOctet = 0xFF;
    if (year >= 1900 && year - 1900 < 0xFF)
        yearOctet = static_cast<unsigned char>(year - 1900);
    else if (year >= 0 && year < 256)
        yearOctet = static_cast<unsigned char>(year);
    buffer->Add(yearOctet);
    buffer->Add(static_cast<unsigned char>(date.month()));
    buffer->Add(static_cast<unsigned char>(date.day()));
    // Qt counts weekdays from Monday as 1 to Sunday as 7, as BACnet does, so no conversion is
    // needed.
    buffer->Add(static_cast<unsigned char>(date.dayOfWeek()));
}

void encode_bacnet_time(EncodeBuffer *buffer, const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    buffer->Add(static_cast<unsigned char>(time.hour()));
    buffer->Add(static_cast<unsigned char>(time.minute()));
    buffer->Add(static_cast<unsigned char>(time.second()));
    // The last octet holds hundredths of a second, so 257 ms becomes 25 and the final digit is
    // lost.
    buffer->Add(static_cast<unsigned char>(time.msec() / 10));
}

void encode_application_boolean(EncodeBuffer *buffer, bool value)
{
    // An application boolean has no content octets: the length field itself is the value, and
    // bacapp_decode_data reads it back from there.
    encode_tag(buffer, BACNET_APPLICATION_TAG_BOOLEAN, false, value ? 1 : 0);
}

void encode_application_unsigned(EncodeBuffer *buffer, unsigned int value)
{
    encodeWithTagPlaceholder(buffer, BACNET_APPLICATION_TAG_UNSIGNED_INT,
                             [&] { encode_bacnet_unsigned(buffer, value); });
}

void encode_application_signed(EncodeBuffer *buffer, int value)
{
    encodeWithTagPlaceholder(buffer, BACNET_APPLICATION_TAG_SIGNED_INT, [&] { encode_bacnet_signed(buffer, value); });
}

void encode_application_enumerated(EncodeBuffer *buffer, unsigned int value)
{
    encodeWithTagPlaceholder(buffer, BACNET_APPLICATION_TAG_ENUMERATED,
                             [&] { encode_bacnet_enumerated(buffer, value); });
}

void encode_application_object_id(EncodeBuffer *buffer, unsigned short type, unsigned int instance)
{
    encodeWithTagPlaceholder(buffer, BACNET_APPLICATION_TAG_OBJECT_ID,
                             [&] { encode_bacnet_object_id(buffer, type, instance); });
}

void encode_application_real(EncodeBuffer *buffer, float value)
{
    encode_tag(buffer, BACNET_APPLICATION_TAG_REAL, false, 4);
    encode_bacnet_real(buffer, value);
}

void encode_application_double(EncodeBuffer *buffer, double value)
{
    // The length is fixed, so no placeholder is needed. Being above 4, it takes a second tag
    // octet.
    encode_tag(buffer, BACNET_APPLICATION_TAG_DOUBLE, false, 8);
    encode_bacnet_double(buffer, value);
}

void encode_application_octet_string(EncodeBuffer *buffer, const unsigned char *octets, int offset, int count)
{
    // qMax keeps a negative count from turning into a huge unsigned length; encode_octet_string
    // writes nothing for such a count either.
    encode_tag(buffer, BACNET_APPLICATION_TAG_OCTET_STRING, false, static_cast<unsigned int>(qMax(count, 0)));
    encode_octet_string(buffer, octets, offset, count);
}

void encode_application_character_string(EncodeBuffer *buffer, const QString &text)
{
    // The length counts UTF-8 octets, not characters, plus one for the character set octet: a
    // single letter that takes two octets in UTF-8 gives 3.
    encode_tag(buffer, BACNET_APPLICATION_TAG_CHARACTER_STRING, false,
               static_cast<unsigned int>(text.toUtf8().size() + 1));
    encode_bacnet_character_string(buffer, text);
}

void encode_application_bitstring(EncodeBuffer *buffer, const BacnetBitString &bits)
{
    const unsigned char used = bitstring_bytes_used(bits);
    // One more than the value octets, for the padding count that encode_bitstring writes first; 10
    // bits give length 3.
    encode_tag(buffer, BACNET_APPLICATION_TAG_BIT_STRING, false, used == 0 ? 1u : used + 1u);
    encode_bitstring(buffer, bits);
}

void encode_application_date(EncodeBuffer *buffer, const QDateTime &date)
{
    encode_tag(buffer, BACNET_APPLICATION_TAG_DATE, false, 4);
    encode_bacnet_date(buffer, date);
}

void encode_application_time(EncodeBuffer *buffer, const QDateTime &time)
{
    encode_tag(buffer, BACNET_APPLICATION_TAG_TIME, false, 4);
    encode_bacnet_time(buffer, time);
}

// The length is known before the content here, so the tag is final at once. It must come from the
// same unsignedLength() that picks the width in encode_bacnet_unsigned, or the tag would announce
// a wrong length.
void encode_context_unsigned(EncodeBuffer *buffer, unsigned char tagNumber, unsigned int value)
{
    encode_tag(buffer, tagNumber, true, unsignedLength(value));
    encode_bacnet_unsigned(buffer, value);
}

void encode_context_enumerated(EncodeBuffer *buffer, unsigned char tagNumber, unsigned int value)
{
    encode_tag(buffer, tagNumber, true, unsignedLength(value));
    encode_bacnet_enumerated(buffer, value);
}

void encode_context_object_id(EncodeBuffer *buffer, unsigned char tagNumber, unsigned short type,
                              unsigned int instance)
{
    encode_tag(buffer, tagNumber, true, 4);
    encode_bacnet_object_id(buffer, type, instance);
}

void encode_read_access_specification(EncodeBuffer *buffer, const BacnetReadAccessSpecification &specification)
{
    // Without an object id a default constructed one is sent, so the structure stays complete.
    const BacnetObjectId id = specification.objectId ? *specification.objectId : BacnetObjectId();
    encode_context_object_id(buffer, 0, id.type, id.instance);
    encode_opening_tag(buffer, 1);
    for (const BacnetPropertyReference &reference : specification.properties) {
        // Between the opening and closing tag 1 the numbers start anew: 0 is the property and 1
        // its array index. The index is left out for BACNET_ARRAY_ALL, the value
        // decode_read_access_result likewise assumes when none is present.
        encode_context_enumerated(buffer, 0, reference.propertyId);
        if (reference.arrayIndex != BACNET_ARRAY_ALL)
            encode_context_unsigned(buffer, 1, reference.arrayIndex);
    }
    encode_closing_tag(buffer, 1);
}

// value.tag picks the encoder and the variant is converted to fit it, so the tag and not the
// stored type decides what goes out. A null value or a tag without a case writes nothing and
// leaves result alone; a caller notices that only from the unchanged length.
void bacapp_encode_application_data(EncodeBuffer *buffer, const BacnetValue &value)
{
    const QVariant &v = value.value;
    if (v.isNull())
        return;
    switch (value.tag) {
    case BACNET_APPLICATION_TAG_BOOLEAN:
        encode_application_boolean(buffer, v.toBool());
        break;
    case BACNET_APPLICATION_TAG_UNSIGNED_INT:
        encode_application_unsigned(buffer, v.toUInt());
        break;
    case BACNET_APPLICATION_TAG_SIGNED_INT:
        encode_application_signed(buffer, v.toInt());
        break;
    case BACNET_APPLICATION_TAG_REAL:
        encode_application_real(buffer, v.toFloat());
        break;
    case BACNET_APPLICATION_TAG_DOUBLE:
        encode_application_double(buffer, v.toDouble());
        break;
    case BACNET_APPLICATION_TAG_OCTET_STRING: {
        const QByteArray bytes = v.toByteArray();
        encode_application_octet_string(buffer, reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                        bytes.size());
        break;
    }
    case BACNET_APPLICATION_TAG_CHARACTER_STRING:
        encode_application_character_string(buffer, v.toString());
        break;
    case BACNET_APPLICATION_TAG_BIT_STRING:
        encode_application_bitstring(buffer, qvariant_cast<BacnetBitString>(v));
        break;
    case BACNET_APPLICATION_TAG_ENUMERATED:
        encode_application_enumerated(buffer, v.toUInt());
        break;
    case BACNET_APPLICATION_TAG_DATE:
        encode_application_date(buffer, v.toDateTime());
        break;
    case BACNET_APPLICATION_TAG_TIME:
        encode_application_time(buffer, v.toDateTime());
        break;
    case BACNET_APPLICATION_TAG_OBJECT_ID: {
        const BacnetObjectId id = qvariant_cast<BacnetObjectId>(v);
        encode_application_object_id(buffer, id.type, id.instance);
        break;
    }
    default:
        break;
    }
}

// Numbers up to 14 sit in the upper four bits, and the extended form carries the number in the
// next octet. The returned 1 or 2 tells where the rest of the tag or the content starts.
int decode_tag_number(const ReceivedOctets &octets, int offset, unsigned char &tagNumber)
{
    if (!octets.has(offset, 1))
        return -1;
    if (!IS_EXTENDED_TAG_NUMBER(octets[offset])) {
        tagNumber = octets[offset] >> 4;
        return 1;
    }
    if (!octets.has(offset, 2))
        return -1;
    tagNumber = octets[offset + 1];
    return 2;
}

// Reads a whole tag and returns its length; lengthValue is the length of the content or, for an
// application boolean, the value. 75 FE 01 2C gives tag 7, lengthValue 300 and a result of 1 + 1 +
// 2 = 4. Whether the content is present is not checked here, so that is left to the content
// decoders.
int decode_tag_number_and_value(const ReceivedOctets &octets, int offset, unsigned char &tagNumber,
                                unsigned int &lengthValue)
{
    const int tagLength = decode_tag_number(octets, offset, tagNumber);
    if (tagLength < 0)
        return -1;
    const unsigned char first = octets[offset];
    // Opening and closing tags are sorted out first, as their low bits 6 and 7 would otherwise be
    // taken for lengths.
    if (IS_OPENING_TAG(first) || IS_CLOSING_TAG(first)) {
        lengthValue = 0;
        return tagLength;
    }
    if (!IS_EXTENDED_VALUE(first)) {
        lengthValue = first & 0x07;
        return tagLength;
    }
    const int at = offset + tagLength;
    if (!octets.has(at, 1))
        return -1;
    const unsigned char extended = octets[at];
    if (extended < 254) {
        lengthValue = extended;
        return tagLength + 1;
    }
    const int count = extended == 254 ? 2 : 4;
    if (!octets.has(at + 1, count))
        return -1;
    lengthValue = readBigEndian(octets, at + 1, count);
    return tagLength + 1 + count;
}

// The tag number is decoded first, so octets[offset] is read only when it is present. Opening and
// closing tags carry the context class bit too and also match here.
bool decode_is_context_tag(const ReceivedOctets &octets, int offset, unsigned char tagNumber)
{
    unsigned char number = 0;
    return decode_tag_number(octets, offset, number) > 0 && IS_CONTEXT_SPECIFIC(octets[offset])
        && number == tagNumber;
}

bool decode_is_opening_tag_number(const ReceivedOctets &octets, int offset, unsigned char tagNumber)
{
    unsigned char number = 0;
    return decode_tag_number(octets, offset, number) > 0 && IS_OPENING_TAG(octets[offset]) && number == tagNumber;
}

// Too few octets count as no match, so a loop looking for the closing tag needs another way to
// stop at the end of the data.
bool decode_is_closing_tag_number(const ReceivedOctets &octets, int offset, unsigned char tagNumber)
{
    unsigned char number = 0;
    return decode_tag_number(octets, offset, number) > 0 && IS_CLOSING_TAG(octets[offset]) && number == tagNumber;
}

// A length of 0 or above 4 yields the value 0 but is still returned as consumed, so the caller can
// step over a number too wide for value. The octets must be present for those lengths as well.
int decode_unsigned(const ReceivedOctets &octets, int offset, unsigned int length, unsigned int &value)
{
    if (!octets.has(offset, length))
        return -1;
    value = length >= 1 && length <= 4 ? readBigEndian(octets, offset, static_cast<int>(length)) : 0;
    return static_cast<int>(length);
}

int decode_enumerated(const ReceivedOctets &octets, int offset, unsigned int length, unsigned int &value)
{
    return decode_unsigned(octets, offset, length, value);
}

// Reads a tag and its number in one step. The tag number is handed back without being judged, so
// the caller has to compare it where it matters.
int decode_tagged_unsigned(const ReceivedOctets &octets, int offset, unsigned char &tagNumber, unsigned int &value)
{
    unsigned int lengthValue = 0;
    const int tagLength = decode_tag_number_and_value(octets, offset, tagNumber, lengthValue);
    if (tagLength < 0)
        return -1;
    const int valueLength = decode_unsigned(octets, offset + tagLength, lengthValue, value);
    return valueLength < 0 ? -1 : tagLength + valueLength;
}

int decode_unsigned16(const ReceivedOctets &octets, int offset, unsigned short &value)
{
    unsigned int wide = 0;
    const int consumed = decode_unsigned(octets, offset, 2, wide);
    value = static_cast<unsigned short>(wide);
    return consumed;
}

int decode_unsigned24(const ReceivedOctets &octets, int offset, unsigned int &value)
{
    return decode_unsigned(octets, offset, 3, value);
}

int decode_unsigned32(const ReceivedOctets &octets, int offset, unsigned int &value)
{
    return decode_unsigned(octets, offset, 4, value);
}

// Lengths outside 1 to 4 give 0 and are skipped in full, as in decode_unsigned. Within that range
// the top bit of the first octet is the sign.
int decode_signed(const ReceivedOctets &octets, int offset, unsigned int length, int &value)
{
    if (length >= 1 && length <= 4)
        return decodeSignedOf(octets, offset, static_cast<int>(length), value);
    if (!octets.has(offset, length))
        return -1;
    value = 0;
    return static_cast<int>(length);
}

int decode_signed8(const ReceivedOctets &octets, int offset, int &value)
{
    return decodeSignedOf(octets, offset, 1, value);
}

int decode_signed16(const ReceivedOctets &octets, int offset, int &value)
{
    return decodeSignedOf(octets, offset, 2, value);
}

int decode_signed24(const ReceivedOctets &octets, int offset, int &value)
{
    return decodeSignedOf(octets, offset, 3, value);
}

int decode_signed32(const ReceivedOctets &octets, int offset, int &value)
{
    return decodeSignedOf(octets, offset, 4, value);
}

int decode_real(const ReceivedOctets &octets, int offset, float &value)
{
    if (!octets.has(offset, 4))
        return -1;
    const unsigned int raw = readBigEndian(octets, offset, 4);
    std::memcpy(&value, &raw, sizeof value);
    return 4;
}

int decode_double(const ReceivedOctets &octets, int offset, double &value)
{
    if (!octets.has(offset, 8))
        return -1;
    // The cast has to come before the shift, as a 32-bit number cannot be shifted by 32.
    const quint64 raw
        = static_cast<quint64>(readBigEndian(octets, offset, 4)) << 32 | readBigEndian(octets, offset + 4, 4);
    std::memcpy(&value, &raw, sizeof value);
    return 8;
}

// Takes the length stated by the tag. Any length but 4 gives 0 and is stepped over, so the data
// behind it is still read from the right place.
int decode_real_safe(const ReceivedOctets &octets, int offset, unsigned int length, float &value)
{
    if (!octets.has(offset, length))
        return -1;
    if (length == 4)
        return decode_real(octets, offset, value);
    value = 0;
    return static_cast<int>(length);
}

int decode_double_safe(const ReceivedOctets &octets, int offset, unsigned int length, double &value)
{
    if (!octets.has(offset, length))
        return -1;
    if (length == 8)
        return decode_double(octets, offset, value);
    value = 0;
    return static_cast<int>(length);
}

// Undoes encode_bacnet_object_id: 02 00 00 05 gives type 8 and instance 5.
int decode_object_id(const ReceivedOctets &octets, int offset, unsigned short &type, unsigned int &instance)
{
    unsigned int raw = 0;
    if (decode_unsigned32(octets, offset, raw) < 0)
        return -1;
    type = static_cast<unsigned short>(raw >> 22);
    instance = raw & 0x3FFFFF;
    return 4;
}

int decode_object_id_safe(const ReceivedOctets &octets, int offset, unsigned int length, unsigned short &type,
                          unsigned int &instance)
{
    if (!octets.has(offset, length))
        return -1;
    if (length == 4)
        return decode_object_id(octets, offset, type, instance);
    type = 0;
    instance = 0;
    return 0;
}

// The year octet counts from 1900, so 124 is 2024. The fourth octet, the weekday, matters only for
// the test that all four are FF, since QDate works out the weekday itself.
int decode_date(const ReceivedOctets &octets, int offset, QDateTime &date)
{
    if (!octets.has(offset, 4))
        return -1;
    if (allUnspecified(octets, offset))
        date = unspecifiedDate();
    else
        date = QDateTime(QDate(octets[offset] + 1900, octets[offset + 1], octets[offset + 2]), QTime(0, 0));
    return 4;
}

int decode_date_safe(const ReceivedOctets &octets, int offset, unsigned int length, QDateTime &date)
{
    if (!octets.has(offset, length))
        return -1;
    if (length == 4)
        return decode_date(octets, offset, date);
    date = unspecifiedDate();
    return static_cast<int>(length);
}

// The fourth octet counts hundredths of a second, so 25 becomes 250 ms.
int decode_bacnet_time(const ReceivedOctets &octets, int offset, QDateTime &time)
{
    if (!octets.has(offset, 4))
        return -1;
    if (allUnspecified(octets, offset))
        time = unspecifiedDate();
    else
        time = QDateTime(QDate(1, 1, 1),
                         QTime(octets[offset], octets[offset + 1], octets[offset + 2], octets[offset + 3] * 10));
    return 4;
}

int decode_bacnet_time_safe(const ReceivedOctets &octets, int offset, unsigned int length, QDateTime &time)
{
    if (!octets.has(offset, length))
        return -1;
    if (length == 4)
        return decode_bacnet_time(octets, offset, time);
    time = unspecifiedDate();
    return static_cast<int>(length);
}

// bytes must already have its final size, as it is not enlarged here. What fits behind
// destinationOffset is copied and the full length is returned: 5 octets for an array of 4 with
// destination 1 copy 3 and return 5.
int decode_octet_string(const ReceivedOctets &octets, int offset, int maxOffset, QByteArray &bytes,
                        int destinationOffset, unsigned int length)
{
    if (!octets.left(maxOffset).has(offset, length) || destinationOffset < 0)
        return -1;
    const int count = qMin(static_cast<int>(length), bytes.size() - destinationOffset);
    if (count > 0)
        std::memcpy(bytes.data() + destinationOffset, octets.data() + offset, static_cast<size_t>(count));
    return static_cast<int>(length);
}

int decode_character_string(const ReceivedOctets &octets, int offset, int maxLength, unsigned int length,
                            QString &text)
{
    if (!octets.has(offset, length))
        return -1;
    text.clear();
    if (length == 0)
        return 0;
    // length includes the character set octet, so a length of 3 leaves 2 octets of text.
    const int characters = static_cast<int>(length) - 1;
    if (maxLength < characters)
        return 0;
    // The first octet names the character set; in any other than UTF-8
    // each further octet is one Latin-1 character.
    const auto *characterOctets = reinterpret_cast<const char *>(octets.data() + offset + 1);
    text = octets[offset] == CharacterSetUtf8 ? textOfCharacterSetUtf8(characterOctets, characters)
                                              : QString::fromLatin1(characterOctets, characters);
    return static_cast<int>(length);
}

int decode_bitstring(const ReceivedOctets &octets, int offset, unsigned int length, BacnetBitString &bits)
{
    if (!octets.has(offset, length))
        return -1;
    if (length == 0 || length > BacnetBitString::MaxOctets + 1)
        return 0;
    const unsigned char valueOctets = static_cast<unsigned char>(length - 1);
    // At most 7 bits can be padding, so they exceed the value only when there are no value octets.
    // Three unused bits of none would make bitsUsed 0 - 3, which wraps to 253.
    const unsigned char unusedBits = octets[offset] & 0x07;
    // More unused bits than the value octets hold is no bit string.
    if (unusedBits > valueOctets * 8)
        return -1;
    // Received octets have their first bit on top while bits keeps it lowest, so each one is
    // mirrored, as encode_bitstring does on the way out.
    for (unsigned char i = 0; i < valueOctets; ++i)
        bitstring_set_octet(bits, i, byte_reverse_bits(octets[offset + 1 + i]));
    bitstring_set_bits_used(bits, valueOctets, unusedBits);
    return static_cast<int>(length);
}

bool bitstring_set_octet(BacnetBitString &bits, unsigned char index, unsigned char octet)
{
    if (index >= BacnetBitString::MaxOctets)
        return false;
    bits.value[index] = octet;
    return true;
}

// octets * 8 - unusedBits has to stay within 0 to 255, because it is stored as one octet.
// decode_bitstring rules out a negative result before it calls.
void bitstring_set_bits_used(BacnetBitString &bits, unsigned char octets, unsigned char unusedBits)
{
    bits.bitsUsed = static_cast<unsigned char>(octets * 8 - unusedBits);
}

// Rounds up, so 8 bits use 1 octet and 9 use 2. Zero needs its own case: -1 / 8 is 0 in integer
// division, which would give 1.
unsigned char bitstring_bytes_used(const BacnetBitString &bits)
{
    return bits.bitsUsed == 0 ? 0 : static_cast<unsigned char>((bits.bitsUsed - 1) / 8 + 1);
}

unsigned char bitstring_octet(const BacnetBitString &bits, unsigned char index)
{
    return index < BacnetBitString::MaxOctets ? bits.value[index] : 0;
}

// Moves bit i to bit 7 - i, so 01 becomes 80 and A0 becomes 05. Doing it twice gives the octet
// back, which lets encoder and decoder share it.
unsigned char byte_reverse_bits(unsigned char octet)
{
    unsigned char reversed = 0;
    for (int i = 0; i < 8; ++i) {
        if (octet & (1 << i))
            reversed |= static_cast<unsigned char>(0x80 >> i);
    }
    return reversed;
}

// Decodes the content behind a tag that has already been read. left() drops the octets from
// maxOffset on, while offset still counts from the start of received. value may have been assigned
// even when -1 is returned, so look at the result first.
int bacapp_decode_data(const ReceivedOctets &received, int offset, int maxOffset, unsigned char tag,
                       unsigned int lengthValue, BacnetValue &value)
{
    const ReceivedOctets octets = received.left(maxOffset);
    value.tag = tag;
    value.value = QVariant();
    switch (tag) {
    case BACNET_APPLICATION_TAG_BOOLEAN:
        // The value lives in the tag.
        value.value = lengthValue != 0;
        // No content belongs to a boolean, so the next tag follows directly.
        return 0;
    case BACNET_APPLICATION_TAG_UNSIGNED_INT:
    case BACNET_APPLICATION_TAG_ENUMERATED: {
        unsigned int number = 0;
        const int consumed = decode_unsigned(octets, offset, lengthValue, number);
        value.value = number;
        return consumed;
    }
    case BACNET_APPLICATION_TAG_SIGNED_INT: {
        int number = 0;
        const int consumed = decode_signed(octets, offset, lengthValue, number);
        value.value = number;
        return consumed;
    }
    case BACNET_APPLICATION_TAG_REAL: {
        float number = 0;
        const int consumed = decode_real_safe(octets, offset, lengthValue, number);
        value.value = number;
        return consumed;
    }
    case BACNET_APPLICATION_TAG_DOUBLE: {
        double number = 0;
        const int consumed = decode_double_safe(octets, offset, lengthValue, number);
        value.value = number;
        return consumed;
    }
    case BACNET_APPLICATION_TAG_OCTET_STRING: {
        // Sized only once the octets are known to be there.
        if (!octets.has(offset, lengthValue))
            return -1;
        // decode_octet_string fills existing room only, so the array gets its full size here.
        QByteArray bytes(static_cast<int>(lengthValue), '\0');
        const int consumed = decode_octet_string(octets, offset, octets.size(), bytes, 0, lengthValue);
        value.value = bytes;
        return consumed;
    }
    case BACNET_APPLICATION_TAG_CHARACTER_STRING: {
        QString text;
        const int consumed = decode_character_string(octets, offset, octets.size() - offset, lengthValue, text);
        value.value = text;
        return consumed;
    }
    case BACNET_APPLICATION_TAG_BIT_STRING: {
        BacnetBitString bits;
        const int consumed = decode_bitstring(octets, offset, lengthValue, bits);
        value.value = QVariant::fromValue(bits);
        return consumed;
    }
    case BACNET_APPLICATION_TAG_DATE: {
        QDateTime date;
        const int consumed = decode_date_safe(octets, offset, lengthValue, date);
        value.value = date;
        return consumed;
    }
    case BACNET_APPLICATION_TAG_TIME: {
        QDateTime time;
        const int consumed = decode_bacnet_time_safe(octets, offset, lengthValue, time);
        value.value = time;
        return consumed;
    }
    case BACNET_APPLICATION_TAG_OBJECT_ID: {
        BacnetObjectId id;
        const int consumed = decode_object_id_safe(octets, offset, lengthValue, id.type, id.instance);
        value.value = QVariant::fromValue(id);
        return consumed;
    }
    default:
        // BACnet Null ends up here: it has no content, so a null variant and 0 consumed octets
        // describe it fully.
        return 0;
    }
}

// Reads one tag with its content and returns their joint length. value gets a new object at once,
// so the pointer is set even after -1.
int bacapp_decode_application_data(const ReceivedOctets &received, int offset, int maxOffset,
                                   unsigned short /*objectType*/, unsigned int /*propertyId*/,
                                   QSharedPointer<BacnetValue> &value)
{
    value = QSharedPointer<BacnetValue>::create();
    const ReceivedOctets octets = received.left(maxOffset);
    unsigned char tag = 0;
    unsigned int lengthValue = 0;
    const int tagLength = decode_tag_number_and_value(octets, offset, tag, lengthValue);
    // Context-tagged data (the parts of constructed values) is no application value.
    if (tagLength < 0 || IS_CONTEXT_SPECIFIC(octets[offset]))
        return -1;
    const int contentLength = bacapp_decode_data(octets, offset + tagLength, octets.size(), tag, lengthValue, *value);
    return contentLength < 0 ? contentLength : tagLength + contentLength;
}

// Expects context tag 0 with the object id, then the properties between opening and closing tag 1.
// Within a property, tag 2 is its id, 3 an optional array index, and 4 encloses values or 5 an
// error. result.objectId must already point to an object. After -1 result may still hold the
// object id and the properties read so far.
int decode_read_access_result(const ReceivedOctets &received, int offset, int length, BacnetReadAccessResult &result)
{
    if (!received.has(offset, length))
        return -1;
    const int end = offset + length;
    const ReceivedOctets octets = received.left(end);
    // One tag octet and four octets of object id put the opening tag at offset + 5 and the first
    // property at offset + 6.
    if (!decode_is_context_tag(octets, offset, 0) || !decode_is_opening_tag_number(octets, offset + 5, 1))
        return -1;
    if (decode_object_id(octets, offset + 1, result.objectId->type, result.objectId->instance) < 0)
        return -1;
    int at = offset + 6;
    unsigned char tag = 0;
    unsigned int lengthValue = 0;
    while (at < end) {
        if (decode_is_closing_tag_number(octets, at, 1))
            return at + 1 - offset;

        unsigned int propertyId = 0;
        int consumed = decode_tagged_unsigned(octets, at, tag, propertyId);
        if (consumed < 0 || tag != 2)
            return -1;
        at += consumed;

        unsigned int arrayIndex = BACNET_ARRAY_ALL;
        // This only looks ahead, and at stays put, since the tag may belong to an index, the
        // values or an error. If the data ends right behind the property id, the decoding fails
        // here.
        consumed = decode_tag_number_and_value(octets, at, tag, lengthValue);
        if (consumed < 0)
            return -1;
        if (tag == 3 && !IS_OPENING_TAG(octets[at]) && !IS_CLOSING_TAG(octets[at])) {
            if ((consumed = decode_tagged_unsigned(octets, at, tag, arrayIndex)) < 0)
                return -1;
            at += consumed;
        }

        BacnetPropertyValue property(propertyId, arrayIndex);
        if (decode_is_opening_tag_number(octets, at, 4)) {
            at += 1;
            // A missing closing tag does not make this loop endless: at the end of the data the
            // value decoder returns -1.
            while (!decode_is_closing_tag_number(octets, at, 4)) {
                QSharedPointer<BacnetValue> value;
                // end - 1 keeps the last octet of the result, the place of closing tag 1, out of
                // the values.
                consumed = bacapp_decode_application_data(octets, at, end - 1, result.objectId->type, propertyId,
                                                          value);
                // Zero is refused as well, because at would not advance and the loop would not
                // end.
                if (consumed <= 0)
                    return -1;
                property.values.append(value);
                at += consumed;
            }
            at += 1;
        } else if (decode_is_opening_tag_number(octets, at, 5)) {
            at += 1;
            unsigned int errorClass = 0;
            unsigned int errorCode = 0;
            for (unsigned int *field : {&errorClass, &errorCode}) {
                if ((consumed = decode_tagged_unsigned(octets, at, tag, *field)) < 0)
                    return -1;
                at += consumed;
            }
            if (!decode_is_closing_tag_number(octets, at, 5))
                return -1;
            at += 1;
            // An error is stored as a single value with a tag of its own, so whoever reads
            // property.values has to look at the tag before using the content.
            property.values.append(QSharedPointer<BacnetValue>::create(
                BACNET_APPLICATION_TAG_ERROR, QVariant::fromValue(BacnetError(errorClass, errorCode))));
        }
        // Anything else leaves the property without values and is read as
        // the start of the next property (or the end of the result).
        result.values.append(property);
    }
    return at - offset;
}

} // namespace ASN1

namespace APDU {

namespace {

// A segmented header has two more octets, which the encoders and DecodeComplexAck place in front
// of the service; all of them decide by this one flag in the type octet.
bool segmented(unsigned char type)
{
    return (type & SEGMENTED_MESSAGE) != 0;
}

} // namespace

void EncodeConfirmedServiceRequest(EncodeBuffer *buffer, unsigned char type, unsigned char service,
                                   unsigned char maxSegments, unsigned char maxApdu, unsigned char invokeId,
                                   unsigned char sequenceNumber, unsigned char proposedWindowSize)
{
    buffer->Add(type);
    // Both settings share one octet, so the caller must pass them already placed in separate bits.
    buffer->Add(static_cast<unsigned char>(maxSegments | maxApdu));
    buffer->Add(invokeId);
    if (segmented(type)) {
        buffer->Add(sequenceNumber);
        buffer->Add(proposedWindowSize);
    }
    buffer->Add(service);
}

// No invoke id is written, as an unconfirmed request gets no reply that would have to be matched
// to it.
void EncodeUnconfirmedServiceRequest(EncodeBuffer *buffer, unsigned char type, unsigned char service)
{
    buffer->Add(type);
    buffer->Add(service);
}

int EncodeComplexAck(EncodeBuffer *buffer, unsigned char type, unsigned char service, unsigned char invokeId,
                     unsigned char sequenceNumber, unsigned char proposedWindowNumber)
{
    buffer->Add(type);
    buffer->Add(invokeId);
    if (segmented(type)) {
        buffer->Add(sequenceNumber);
        buffer->Add(proposedWindowNumber);
    }
    buffer->Add(service);
    // The header length follows from the type alone and is returned even if the buffer had no room
    // for it.
    return segmented(type) ? 5 : 3;
}

void EncodeSegmentAck(EncodeBuffer *buffer, unsigned char type, unsigned char invokeId,
                      unsigned char sequenceNumber, unsigned char actualWindowSize)
{
    buffer->Add(type);
    buffer->Add(invokeId);
    buffer->Add(sequenceNumber);
    buffer->Add(actualWindowSize);
}

// The result is an int so that -1 for no data differs from each octet value, 0 to 255.
int GetDecodedType(const ReceivedOctets &octets, int offset)
{
    return octets.has(offset, 1) ? octets[offset] : -1;
}

int DecodeUnconfirmedServiceRequest(const ReceivedOctets &octets, int offset, unsigned char &type,
                                    unsigned char &service)
{
    if (!octets.has(offset, 2))
        return -1;
    type = octets[offset];
    service = octets[offset + 1];
    return 2;
}

// The invoke id stands before the service in the octets, although the parameters name it last.
int DecodeSimpleAck(const ReceivedOctets &octets, int offset, unsigned char &type, unsigned char &service,
                    unsigned char &invokeId)
{
    if (!octets.has(offset, 3))
        return -1;
    type = octets[offset];
    invokeId = octets[offset + 1];
    service = octets[offset + 2];
    return 3;
}

// An error starts with the same three octets. The error class and code behind them are left to the
// caller, who goes on at offset + 3.
int DecodeError(const ReceivedOctets &octets, int offset, unsigned char &type, unsigned char &service,
                unsigned char &invokeId)
{
    return DecodeSimpleAck(octets, offset, type, service, invokeId);
}

int DecodeAbort(const ReceivedOctets &octets, int offset, unsigned char &type, unsigned char &invokeId,
                unsigned char &reason)
{
    // The reason stands where an acknowledgement has its service.
    return DecodeSimpleAck(octets, offset, type, reason, invokeId);
}

int DecodeComplexAck(const ReceivedOctets &octets, int offset, unsigned char &type, unsigned char &service,
                     unsigned char &invokeId, unsigned char &sequenceNumber, unsigned char &proposedWindowNumber)
{
    // The first octet decides whether 3 or 5 are needed, so it is checked alone before the full
    // length.
    if (!octets.has(offset, 1))
        return -1;
    const int length = segmented(octets[offset]) ? 5 : 3;
    if (!octets.has(offset, length))
        return -1;
    type = octets[offset];
    invokeId = octets[offset + 1];
    if (length == 5) {
        sequenceNumber = octets[offset + 2];
        proposedWindowNumber = octets[offset + 3];
        service = octets[offset + 4];
    } else {
        // Cleared so that numbers from an earlier segmented message do not linger in the caller's
        // variables.
        sequenceNumber = 0;
        proposedWindowNumber = 0;
        service = octets[offset + 2];
    }
    return length;
}

} // namespace APDU

} // namespace BACnet

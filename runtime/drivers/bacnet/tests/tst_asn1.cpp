// The tagged encoding, the application values, the read-access result and
// the APDU headers, octet by octet.
#include "asn1.h"
#include "encoded.h"

#include <gtest/gtest.h>

#include <functional>

using namespace BACnet;
using namespace BACnet::ASN1;

namespace {

// One row of the encoding table: the encoder writes into a buffer, and what it wrote must equal
// the octets exactly, length included. The text names the row when it fails.
struct EncodingCase
{
    const char *what;
    std::function<void(EncodeBuffer *)> encoder;
    Octets octets;
};

// Midnight on the given day. Decoded dates are QDateTime values as well, so a test can compare the
// two with ==.
QDateTime dateOf(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

// Takes bit numbers, not a mask: {0, 9} sets the first and the tenth bit, which makes ten bits
// used, and the bits between stay clear.
BacnetBitString bitsOf(std::initializer_list<unsigned char> set)
{
    BacnetBitString bits;
    for (unsigned char bit : set)
        bits.SetBit(bit, true);
    return bits;
}

} // namespace

// The first rows fix the tag octet: tag number in the high four bits, 0x08 for a context tag,
// length in the low three. Context tag 3 with length 4 is 0x30 + 0x08 + 4 = 0x3C. A length above 4
// puts 5 there and follows in one octet up to 253, behind 0xFE in two octets from 254, and behind
// 0xFF in four at 65536. Tag numbers such as 15 or 200 put 15 in the high bits and follow in an
// octet of their own, ahead of the length.
TEST(Asn1, Encodings)
{
    // Numbers take the fewest octets that hold them. One signed octet ends at -128, so -129 takes
    // two; three end at -8388608 and 8388607, so 8388608 takes four. A date is year less 1900,
    // month, day and weekday from Monday as 1: 5 March 2024, a Tuesday, gives 124 (0x7C), 3, 5, 2.
    // For 1899 and 2156 the year octet becomes 0xFF while month, day and weekday are still
    // written.
    const EncodingCase cases[] = {
        {"context tag 3, length 4", [](EncodeBuffer *b) { encode_tag(b, 3, true, 4); }, {0x3C}},
        {"application tag 20, length 2", [](EncodeBuffer *b) { encode_tag(b, 20, false, 2); }, {0xF2, 0x14}},
        {"length 253", [](EncodeBuffer *b) { encode_tag(b, 1, true, 253); }, {0x1D, 0xFD}},
        {"length 254", [](EncodeBuffer *b) { encode_tag(b, 1, true, 254); }, {0x1D, 0xFE, 0x00, 0xFE}},
        {"length 65536", [](EncodeBuffer *b) { encode_tag(b, 1, true, 65536); },
         {0x1D, 0xFF, 0x00, 0x01, 0x00, 0x00}},
        {"extended tag and length", [](EncodeBuffer *b) { encode_tag(b, 200, true, 300); },
         {0xFD, 200, 0xFE, 0x01, 0x2C}},
        {"opening 3", [](EncodeBuffer *b) { encode_opening_tag(b, 3); }, {0x3E}},
        {"closing 3", [](EncodeBuffer *b) { encode_closing_tag(b, 3); }, {0x3F}},
        {"opening 15", [](EncodeBuffer *b) { encode_opening_tag(b, 15); }, {0xFE, 0x0F}},
        {"closing 15", [](EncodeBuffer *b) { encode_closing_tag(b, 15); }, {0xFF, 0x0F}},
        {"unsigned 0", [](EncodeBuffer *b) { encode_application_unsigned(b, 0); }, {0x21, 0x00}},
        {"unsigned 300", [](EncodeBuffer *b) { encode_application_unsigned(b, 300); }, {0x22, 0x01, 0x2C}},
        {"unsigned 0x10000", [](EncodeBuffer *b) { encode_application_unsigned(b, 0x10000); },
         {0x23, 0x01, 0x00, 0x00}},
        {"unsigned 0x1000000", [](EncodeBuffer *b) { encode_application_unsigned(b, 0x1000000); },
         {0x24, 0x01, 0x00, 0x00, 0x00}},
        {"signed -1", [](EncodeBuffer *b) { encode_application_signed(b, -1); }, {0x31, 0xFF}},
        {"signed -129", [](EncodeBuffer *b) { encode_application_signed(b, -129); }, {0x32, 0xFF, 0x7F}},
        {"signed -8388608", [](EncodeBuffer *b) { encode_application_signed(b, -8388608); },
         {0x33, 0x80, 0x00, 0x00}},
        {"signed 8388608", [](EncodeBuffer *b) { encode_application_signed(b, 8388608); },
         {0x34, 0x00, 0x80, 0x00, 0x00}},
        {"enumerated 85", [](EncodeBuffer *b) { encode_application_enumerated(b, 85); }, {0x91, 0x55}},
        {"object id", [](EncodeBuffer *b) { encode_application_object_id(b, OBJECT_DEVICE, 0x3FFFFF); },
         {0xC4, 0x02, 0x3F, 0xFF, 0xFF}},
        {"boolean true", [](EncodeBuffer *b) { encode_application_boolean(b, true); }, {0x11}},
        {"boolean false", [](EncodeBuffer *b) { encode_application_boolean(b, false); }, {0x10}},
        {"real 21.5", [](EncodeBuffer *b) { encode_application_real(b, 21.5f); }, {0x44, 0x41, 0xAC, 0x00, 0x00}},
        {"double 1.0", [](EncodeBuffer *b) { encode_application_double(b, 1.0); },
         {0x55, 0x08, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"bits 0 and 9", [](EncodeBuffer *b) { encode_application_bitstring(b, bitsOf({0, 9})); },
         {0x83, 0x06, 0x80, 0x40}},
        {"no bits", [](EncodeBuffer *b) { encode_application_bitstring(b, BacnetBitString()); }, {0x81, 0x00}},
        {"abc", [](EncodeBuffer *b) { encode_application_character_string(b, QStringLiteral("abc")); },
         {0x74, 0x00, 0x61, 0x62, 0x63}},
        // Character set 0 is UTF-8: the euro sign takes three octets.
        {"not Latin-1", [](EncodeBuffer *b) { encode_application_character_string(b, QString::fromUtf8("a\u20ac")); },
         {0x75, 0x05, 0x00, 0x61, 0xE2, 0x82, 0xAC}},
        {"octet string", [](EncodeBuffer *b) {
             // The leading 9 lies before offset 1 and must not appear in the output.
             const unsigned char o[] = {9, 1, 2, 3};
             encode_application_octet_string(b, o, 1, 3);
         },
         {0x63, 1, 2, 3}},
        {"5 March 2024", [](EncodeBuffer *b) { encode_application_date(b, dateOf(2024, 3, 5)); },
         {0xA4, 0x7C, 0x03, 0x05, 0x02}},
        {"1900", [](EncodeBuffer *b) { encode_application_date(b, dateOf(1900, 1, 1)); },
         {0xA4, 0x00, 0x01, 0x01, 0x01}},
        {"2154", [](EncodeBuffer *b) { encode_application_date(b, dateOf(2154, 1, 1)); },
         {0xA4, 0xFE, 0x01, 0x01, 0x02}},
        {"1899 is unspecified", [](EncodeBuffer *b) { encode_application_date(b, dateOf(1899, 12, 31)); },
         {0xA4, 0xFF, 0x0C, 0x1F, 0x07}},
        {"2156 is unspecified", [](EncodeBuffer *b) { encode_application_date(b, dateOf(2156, 1, 1)); },
         {0xA4, 0xFF, 0x01, 0x01, 0x04}},
        {"year 255 as itself", [](EncodeBuffer *b) { encode_application_date(b, dateOf(255, 1, 1)); },
         {0xA4, 0xFF, 0x01, 0x01, 0x01}},
        {"time", [](EncodeBuffer *b) {
             // The last octet counts hundredths of a second, so 250 ms become 25.
             encode_application_time(b, QDateTime(QDate(1, 1, 1), QTime(13, 45, 30, 250)));
         },
         {0xB4, 13, 45, 30, 25}},
        {"context unsigned", [](EncodeBuffer *b) { encode_context_unsigned(b, 2, 0x1234); }, {0x2A, 0x12, 0x34}},
        {"context object id", [](EncodeBuffer *b) { encode_context_object_id(b, 0, OBJECT_ANALOG_INPUT, 1); },
         {0x0C, 0x00, 0x00, 0x00, 0x01}},
        {"read access specification", [](EncodeBuffer *b) {
             // The object identifier comes first under context tag 0, then the property list
             // between opening and closing tag 1 (0x1E, 0x1F). BACNET_ARRAY_ALL writes no index,
             // so the object name is just 0x09 0x4D; index 0 is a real index and adds 0x19 0x00
             // behind the object list.
             encode_read_access_specification(
                 b, BacnetReadAccessSpecification(QSharedPointer<BacnetObjectId>::create(OBJECT_DEVICE, 5),
                                                  {BacnetPropertyReference(PROP_OBJECT_NAME, BACNET_ARRAY_ALL),
                                                   BacnetPropertyReference(PROP_OBJECT_LIST, 0)}));
         },
         {0x0C, 0x02, 0x00, 0x00, 0x05, 0x1E, 0x09, 0x4D, 0x09, 0x4C, 0x19, 0x00, 0x1F}},
    };
    for (const EncodingCase &c : cases)
        EXPECT_EQ(encoded(c.encoder), c.octets) << c.what;
}

// Encodes a value of each listed type and decodes it again. The values sit at edges: 4000000000
// does not fit a signed int, and -8388608 is the lowest number in three octets. The time uses 990
// ms because the encoding keeps hundredths, and it carries 1 January of year 1 because the
// comparison covers the date part too.
TEST(Asn1, ApplicationDataRoundTrips)
{
    const BacnetValue values[] = {
        {BACNET_APPLICATION_TAG_BOOLEAN, true},
        {BACNET_APPLICATION_TAG_UNSIGNED_INT, 4000000000u},
        {BACNET_APPLICATION_TAG_SIGNED_INT, -8388608},
        {BACNET_APPLICATION_TAG_SIGNED_INT, -1},
        {BACNET_APPLICATION_TAG_REAL, 21.5f},
        {BACNET_APPLICATION_TAG_DOUBLE, -0.125},
        {BACNET_APPLICATION_TAG_OCTET_STRING, QByteArray("\x01\x00\xff", 3)},
        {BACNET_APPLICATION_TAG_CHARACTER_STRING, QString::fromLatin1("Caf\xe9")},
        {BACNET_APPLICATION_TAG_BIT_STRING, QVariant::fromValue(bitsOf({0, 9}))},
        {BACNET_APPLICATION_TAG_ENUMERATED, 85u},
        {BACNET_APPLICATION_TAG_DATE, dateOf(2024, 3, 5)},
        {BACNET_APPLICATION_TAG_TIME, QDateTime(QDate(1, 1, 1), QTime(23, 59, 58, 990))},
        {BACNET_APPLICATION_TAG_OBJECT_ID, QVariant::fromValue(BacnetObjectId(OBJECT_ANALOG_VALUE, 7))},
    };
    for (const BacnetValue &value : values) {
        const Octets octets = encoded([&](EncodeBuffer *b) { bacapp_encode_application_data(b, value); });
        QSharedPointer<BacnetValue> decoded;
        // The decoder must consume exactly what the encoder wrote. This has to be an ASSERT:
        // decoded starts out null and is dereferenced below.
        ASSERT_EQ(bacapp_decode_application_data(octets, 0, int(octets.size()), 0, 0, decoded), int(octets.size()))
            << value.tag;
        EXPECT_EQ(decoded->tag, value.tag);
        // Bit strings and object identifiers are custom types inside the QVariant, so their fields
        // are compared instead of leaning on its ==. Bits 0 and 9 read as a number give 1 + 512 =
        // 0x201.
        if (value.tag == BACNET_APPLICATION_TAG_BIT_STRING) {
            const auto bits = decoded->value.value<BacnetBitString>();
            EXPECT_EQ(bits.bitsUsed, 10);
            EXPECT_EQ(bits.ConvertToInt(), 0x201u);
        } else if (value.tag == BACNET_APPLICATION_TAG_OBJECT_ID) {
            const auto id = decoded->value.value<BacnetObjectId>();
            EXPECT_EQ(id.type, OBJECT_ANALOG_VALUE);
            EXPECT_EQ(id.instance, 7u);
        } else {
            EXPECT_EQ(decoded->value, value.value) << value.tag;
        }
    }
}

// An empty QVariant, tag 0 and tag 13 leave the buffer empty, without even a tag octet. A caller
// that needs a Null on the wire can't get it from this function.
TEST(Asn1, ApplicationDataWritesNothingForNullOrUnknownTags)
{
    EXPECT_TRUE(encoded([](EncodeBuffer *b) { bacapp_encode_application_data(b, BacnetValue(2, QVariant())); })
                    .empty());
    EXPECT_TRUE(encoded([](EncodeBuffer *b) { bacapp_encode_application_data(b, BacnetValue(0, 5)); }).empty());
    EXPECT_TRUE(encoded([](EncodeBuffer *b) { bacapp_encode_application_data(b, BacnetValue(13, 5)); }).empty());
}

// In 0x11 the low bits are the value, not a length. The tag decoder hands the 1 on as lengthValue,
// and decoding the data then consumes no octets, so a return of 0 is a success here.
TEST(Asn1, BooleanLivesInTheTag)
{
    const Octets octets{0x11};
    unsigned char tag = 0;
    unsigned int lengthValue = 0;
    ASSERT_EQ(decode_tag_number_and_value(octets, 0, tag, lengthValue), 1);
    BacnetValue value;
    EXPECT_EQ(bacapp_decode_data(octets, 1, 1, tag, lengthValue, value), 0);
    EXPECT_EQ(value.tag, 1u);
    EXPECT_EQ(value.value, QVariant(true));
}

// Decodes the tag forms of the encoding table and checks how many octets each one takes. The
// longest is 7: the first octet, the tag number 200, the 0xFF mark and four octets of length.
TEST(Asn1, TagNumbersAndLengths)
{
    struct Case
    {
        Octets octets;
        int consumed;
        unsigned char tag;
        unsigned int lengthValue;
    };
    const Case cases[] = {
        {{0x3C}, 1, 3, 4},
        {{0xF2, 0x14}, 2, 20, 2},
        {{0x1D, 0xFD}, 2, 1, 253},
        {{0x1D, 0xFE, 0x00, 0xFE}, 4, 1, 254},
        {{0x1D, 0xFF, 0x00, 0x01, 0x00, 0x00}, 6, 1, 65536},
        {{0xFD, 0xC8, 0xFF, 0x00, 0x01, 0x00, 0x00}, 7, 200, 65536},
        {{0x3E}, 1, 3, 0},
        {{0xFF, 0x0F}, 2, 15, 0},
    };
    for (const Case &c : cases) {
        unsigned char tag = 0;
        // Starts at a value that no row expects, so the 0 for opening and closing tags shows that
        // the decoder wrote it.
        unsigned int lengthValue = 99;
        EXPECT_EQ(decode_tag_number_and_value(c.octets, 0, tag, lengthValue), c.consumed);
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(lengthValue, c.lengthValue);
    }
    // Opening tag 3, closing tag 3, and context tag 3 with length 1, each tested at its own
    // offset. A check must match both the kind of tag and its number, hence the last line with
    // number 2.
    const Octets opening{0x3E, 0x3F, 0x39};
    EXPECT_TRUE(decode_is_opening_tag_number(opening, 0, 3));
    EXPECT_FALSE(decode_is_closing_tag_number(opening, 0, 3));
    EXPECT_TRUE(decode_is_closing_tag_number(opening, 1, 3));
    EXPECT_TRUE(decode_is_context_tag(opening, 2, 3));
    EXPECT_FALSE(decode_is_context_tag(opening, 2, 2));
}

// A length that the number decoders don't handle gives zero instead of an error, and the return
// value still covers the octets, so parsing can go on behind them. The variables start non-zero to
// show that they are overwritten.
TEST(Asn1, NumbersOfOtherLengthsAreZero)
{
    const Octets octets{1, 2, 3, 4, 5};
    unsigned int value = 7;
    EXPECT_EQ(decode_unsigned(octets, 0, 5, value), 5);
    EXPECT_EQ(value, 0u);
    int signedValue = 7;
    EXPECT_EQ(decode_signed(octets, 0, 5, signedValue), 5);
    EXPECT_EQ(signedValue, 0);
    float real = 1;
    EXPECT_EQ(decode_real_safe(octets, 0, 3, real), 3);
    EXPECT_EQ(real, 0.0f);
    unsigned short type = 1;
    unsigned int instance = 1;
    // Unlike the numbers above, an object identifier of the wrong length consumes nothing, so the
    // return value can't be used to step over it.
    EXPECT_EQ(decode_object_id_safe(octets, 0, 3, type, instance), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(instance, 0u);
}

// Four octets of 0xFF, a date or time left unspecified, decode to midnight on 1 January of year 1.
// That value is a valid QDateTime, so code that must tell it from a real date has to compare with
// it.
TEST(Asn1, DatesAndTimes)
{
    QDateTime date;
    EXPECT_EQ(decode_date(Octets{0xFF, 0xFF, 0xFF, 0xFF}, 0, date), 4);
    EXPECT_EQ(date, dateOf(1, 1, 1));
    EXPECT_EQ(decode_date(Octets{0x7C, 0x03, 0x05, 0x02}, 0, date), 4);
    EXPECT_EQ(date, dateOf(2024, 3, 5));
    // Month 13 still consumes its four octets; the bad date shows just in isValid(), not in the
    // return value.
    EXPECT_EQ(decode_date(Octets{0x7C, 13, 0x05, 0xFF}, 0, date), 4);
    EXPECT_FALSE(date.isValid());
    // With a length other than four, the octets are skipped and the date becomes the unspecified
    // one, replacing the invalid date from the step before.
    EXPECT_EQ(decode_date_safe(Octets{1, 2, 3}, 0, 3, date), 3);
    EXPECT_EQ(date, dateOf(1, 1, 1));
    QDateTime time;
    EXPECT_EQ(decode_bacnet_time(Octets{0xFF, 0xFF, 0xFF, 0xFF}, 0, time), 4);
    EXPECT_EQ(time, dateOf(1, 1, 1));
}

// The first octet counts the unused bits at the end: two octets less 6 bits leave 10. On the wire
// the first bit is the highest of its octet, in memory the lowest, so 0x80 is stored as 0x01 and
// 0x40 as 0x02.
TEST(Asn1, BitStringDecodesBack)
{
    BacnetBitString bits;
    EXPECT_EQ(decode_bitstring(Octets{0x06, 0x80, 0x40}, 0, 3, bits), 3);
    EXPECT_EQ(bits.bitsUsed, 10);
    EXPECT_EQ(bits.value[0], 0x01);
    EXPECT_EQ(bits.value[1], 0x02);
    BacnetBitString untouched;
    // Seventeen octets, the count and sixteen of bits, are refused: nothing is consumed and the
    // target stays as it was.
    EXPECT_EQ(decode_bitstring(Octets(17, 0), 0, 17, untouched), 0);
    EXPECT_EQ(untouched.bitsUsed, 0);
    EXPECT_EQ(byte_reverse_bits(0x01), 0x80);
    // 0x2C is 00101100, and read backwards 00110100, which is 0x34.
    EXPECT_EQ(byte_reverse_bits(0x2C), 0x34);
}

// The length of 4 includes the character set octet, so three octets of text remain. A bound of 2
// refuses them, returning 0 and clearing the old text; a bound of 3 takes them. The string is
// refused whole, not cut to the bound.
TEST(Asn1, CharacterStringLongerThanItsBound)
{
    QString text = QStringLiteral("x");
    EXPECT_EQ(decode_character_string(Octets{0x00, 'a', 'b', 'c'}, 0, 2, 4, text), 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(decode_character_string(Octets{0x00, 'a', 'b', 'c'}, 0, 3, 4, text), 4);
    EXPECT_EQ(text, QStringLiteral("abc"));
}

// With character set 0 the text as a whole is read as UTF-8 or, when that fails, as Latin-1. One
// bad octet therefore changes the reading of every non-ASCII character in the string.
TEST(Asn1, CharacterSetZeroIsUtf8WhereItIsValidElseLatin1)
{
    const struct
    {
        Octets octets;
        QString text;
    } cases[] = {
        {{0x00, 'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F}, QStringLiteral("Grüß")},
        // Not UTF-8: a device of the older reading sent Latin-1.
        {{0x00, 'G', 'r', 0xFC, 0xDF}, QStringLiteral("Grüß")},
        // Cut inside a character: no valid UTF-8 either.
        {{0x00, 'G', 'r', 0xC3}, QString::fromLatin1("Gr\xc3")},
        // Another character set keeps one octet per character.
        {{0x03, 'G', 'r', 0xC3, 0xBC}, QString::fromLatin1("Gr\xc3\xbc")},
    };
    for (const auto &c : cases) {
        QString text;
        EXPECT_EQ(decode_character_string(c.octets, 0, 255, unsigned(c.octets.size()), text), int(c.octets.size()));
        EXPECT_EQ(text, c.text) << text.toStdString();
    }
    // The length counts octets, not characters: one for the character set and six for the four
    // letters make 7. That is above 4, so it follows the tag in its own octet.
    EXPECT_EQ(encoded([](EncodeBuffer *b) { encode_application_character_string(b, QStringLiteral("Grüß")); }),
              (Octets{0x75, 0x07, 0x00, 'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F}));
}

// 0x19 is context tag 1 with length 1. A context tag doesn't tell the type of its data, so the
// decoder returns -1 rather than take the number for an application type.
TEST(Asn1, ContextTagIsNoApplicationValue)
{
    const Octets octets{0x19, 0x55};
    QSharedPointer<BacnetValue> value;
    EXPECT_EQ(bacapp_decode_application_data(octets, 0, 2, 0, 0, value), -1);
}

TEST(Asn1, ReadAccessResultWithValuesAndErrors)
{
    // Analog input 1: present value 21.5, then object name as an error
    // (class property 2, code unknown-property 32), then priority array [3].
    const Octets octets{0x0C, 0x00, 0x00, 0x00, 0x01, 0x1E,                       //
                        0x29, 0x55, 0x4E, 0x44, 0x41, 0xAC, 0x00, 0x00, 0x4F,     //
                        0x29, 0x4D, 0x5E, 0x91, 0x02, 0x91, 0x20, 0x5F,           //
                        0x29, 0x57, 0x39, 0x03, 0x4E, 0x00, 0x4F,                 //
                        0x1F};
    // The entries stand between 0x1E and 0x1F. Each begins with its property under tag 2 (0x29),
    // may have an index under tag 3 (0x39), and then holds values between 0x4E and 0x4F or an
    // error between 0x5E and 0x5F.
    BacnetReadAccessResult result;
    ASSERT_EQ(decode_read_access_result(octets, 0, int(octets.size()), result), int(octets.size()));
    EXPECT_EQ(result.objectId->type, OBJECT_ANALOG_INPUT);
    EXPECT_EQ(result.objectId->instance, 1u);
    ASSERT_EQ(result.values.size(), 3);

    EXPECT_EQ(result.values[0].property.propertyId, PROP_PRESENT_VALUE);
    EXPECT_EQ(result.values[0].property.arrayIndex, BACNET_ARRAY_ALL);
    ASSERT_EQ(result.values[0].values.size(), 1);
    EXPECT_EQ(result.values[0].values[0]->tag, 4u);
    EXPECT_EQ(result.values[0].values[0]->value.toFloat(), 21.5f);

    // An error arrives as a single entry in the value list, with tag 22 and a BacnetError inside.
    // A reader must look at the tag before it uses the value, since a non-empty list alone doesn't
    // mean success.
    ASSERT_EQ(result.values[1].values.size(), 1);
    EXPECT_EQ(result.values[1].values[0]->tag, 22u);
    const auto error = result.values[1].values[0]->value.value<BacnetError>();
    EXPECT_EQ(error.errorClass, 2u);
    EXPECT_EQ(error.errorCode, 32u);

    // The Null between 0x4E and 0x4F counts as a value: the list has one entry with tag 0 and is
    // not empty.
    EXPECT_EQ(result.values[2].property.arrayIndex, 3u);
    ASSERT_EQ(result.values[2].values.size(), 1);
    EXPECT_EQ(result.values[2].values[0]->tag, 0u);
}

// Both inputs have a sound object identifier and fail behind it. The first opens tag 2 where the
// list needs opening tag 1; the second has context tag 3 where an entry must start with its
// property under tag 2. Either makes the whole result -1.
TEST(Asn1, ReadAccessResultNeedsItsObjectAndList)
{
    const Octets noList{0x0C, 0x00, 0x00, 0x00, 0x01, 0x2E, 0x1F};
    BacnetReadAccessResult result;
    EXPECT_EQ(decode_read_access_result(noList, 0, int(noList.size()), result), -1);
    const Octets wrongProperty{0x0C, 0x00, 0x00, 0x00, 0x01, 0x1E, 0x39, 0x55, 0x1F};
    EXPECT_EQ(decode_read_access_result(wrongProperty, 0, int(wrongProperty.size()), result), -1);
}

// The storage starts at 128 octets and doubles when the next one doesn't fit, so 200 octets end in
// 256. size() is thus the room and GetLength() the message; sending the whole vector would add
// stray octets. The last loop checks that growth kept the earlier contents.
TEST(EncodeBuffer, ExpandableGrowsByDoubling)
{
    EncodeBuffer buffer;
    EXPECT_EQ(buffer.buffer->size(), 128u);
    for (int i = 0; i < 200; ++i)
        buffer.Add(static_cast<unsigned char>(i));
    EXPECT_EQ(buffer.buffer->size(), 256u);
    EXPECT_EQ(buffer.GetLength(), 200);
    EXPECT_EQ(buffer.result, EncodeBuffer::Good);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ((*buffer.buffer)[i], static_cast<unsigned char>(i));
}

// Storage passed in by the caller keeps its size. After 12 octets into 10, offset has counted all
// 12, GetLength() stops at 10 and the flag in result reports the loss. An encoder doesn't stop at
// the limit, so the caller must check result afterwards.
TEST(EncodeBuffer, GivenStorageDropsWhatDoesNotFit)
{
    auto storage = QSharedPointer<std::vector<unsigned char>>::create(10, 0);
    EncodeBuffer buffer(storage, 0);
    for (int i = 1; i <= 12; ++i)
        buffer.Add(static_cast<unsigned char>(i));
    EXPECT_EQ(storage->size(), 10u);
    EXPECT_EQ(buffer.offset, 12);
    EXPECT_EQ(buffer.GetLength(), 10);
    EXPECT_EQ(buffer.result & EncodeBuffer::NotEnoughBuffer, EncodeBuffer::NotEnoughBuffer);
    EXPECT_EQ((*storage)[9], 10);
    buffer.Reset(0);
    EXPECT_EQ(buffer.result, EncodeBuffer::Good);
}

TEST(EncodeBuffer, PlaceholderTagAcrossGrowth)
{
    // The tag placeholder sits on the octet that makes the storage grow.
    EncodeBuffer buffer;
    for (int i = 0; i < 127; ++i)
        buffer.Add(0);
    // Octets 0 to 126 are filled, so the tag takes index 127, the last one, and the first value
    // octet makes the storage grow. The length of 3 is known after the value is written, so the
    // tag must be completed in the grown storage: 0x23 at index 127, and 127 + 1 + 3 = 131 octets.
    encode_application_unsigned(&buffer, 0x123456);
    EXPECT_EQ(buffer.buffer->size(), 256u);
    EXPECT_EQ(buffer.GetLength(), 131);
    const Octets tail(buffer.buffer->begin() + 127, buffer.buffer->begin() + 131);
    EXPECT_EQ(tail, (Octets{0x23, 0x12, 0x34, 0x56}));
}

// Octet 1 of a confirmed request joins two fields, 0x70 and the APDU size 3, to 0x73. Sequence
// number and window appear when the type has the segmented bit 0x08, and they stand between invoke
// id and service: 7, 2, 20, 14. Without the bit they are left out, although the caller still
// passes them.
TEST(Apdu, Headers)
{
    EXPECT_EQ(encoded([](EncodeBuffer *b) {
                  APDU::EncodeConfirmedServiceRequest(b, APDU::PDU_TYPE_CONFIRMED_SERVICE_REQUEST, 12, 0x70,
                                                      APDU::MAX_APDU480, 7, 0, 0);
              }),
              (Octets{0x00, 0x73, 0x07, 0x0C}));
    EXPECT_EQ(encoded([](EncodeBuffer *b) {
                  APDU::EncodeConfirmedServiceRequest(b, 0x08, 14, 0x70, 3, 7, 2, 20);
              }),
              (Octets{0x08, 0x73, 0x07, 0x02, 0x14, 0x0E}));
    EXPECT_EQ(encoded([](EncodeBuffer *b) { APDU::EncodeUnconfirmedServiceRequest(b, 0x10, 8); }),
              (Octets{0x10, 0x08}));
    EXPECT_EQ(encoded([](EncodeBuffer *b) { APDU::EncodeSegmentAck(b, 0x40, 3, 4, 5); }), (Octets{0x40, 3, 4, 5}));
    // The encoder also returns the header length, 5 with segment fields and 3 without, which is
    // what remains to be subtracted when a message is split.
    int length = 0;
    EXPECT_EQ(encoded([&](EncodeBuffer *b) { length = APDU::EncodeComplexAck(b, 0x38, 12, 1, 2, 3); }),
              (Octets{0x38, 1, 2, 3, 12}));
    EXPECT_EQ(length, 5);
    EXPECT_EQ(encoded([&](EncodeBuffer *b) { length = APDU::EncodeComplexAck(b, 0x30, 12, 1, 0, 0); }),
              (Octets{0x30, 1, 12}));
    EXPECT_EQ(length, 3);

    // sequence and window start at 9 so that the zeros after the unsegmented ack prove a write.
    // Values left from an earlier segmented ack can't survive into the next header.
    unsigned char type = 0, service = 0, invokeId = 0, sequence = 9, window = 9;
    EXPECT_EQ(APDU::DecodeComplexAck(Octets{0x38, 1, 2, 3, 12}, 0, type, service, invokeId, sequence, window), 5);
    EXPECT_EQ(service, 12);
    EXPECT_EQ(sequence, 2);
    EXPECT_EQ(window, 3);
    EXPECT_EQ(APDU::DecodeComplexAck(Octets{0x30, 1, 12}, 0, type, service, invokeId, sequence, window), 3);
    EXPECT_EQ(sequence, 0);
    EXPECT_EQ(window, 0);
    EXPECT_EQ(APDU::DecodeSimpleAck(Octets{0x20, 5, 15}, 0, type, service, invokeId), 3);
    EXPECT_EQ(invokeId, 5);
    EXPECT_EQ(service, 15);
    unsigned char reason = 0;
    EXPECT_EQ(APDU::DecodeAbort(Octets{0x71, 5, 4}, 0, type, invokeId, reason), 3);
    // The type comes back with its low bits still in place, 0x71 here and 0x3A below, so code that
    // switches on the kind of PDU has to mask them off first.
    EXPECT_EQ(type, 0x71);
    EXPECT_EQ(reason, 4);
    EXPECT_EQ(APDU::DecodeUnconfirmedServiceRequest(Octets{0x10, 0x00}, 0, type, service), 2);
    EXPECT_EQ(APDU::GetDecodedType(Octets{0x3A}, 0), 0x3A);
}

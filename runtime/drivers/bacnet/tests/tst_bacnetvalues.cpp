// The value types and the name tables.
#include "bacnet_value.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace BACnet;

TEST(BacnetObjectId, ParsesItsOwnTextBack)
{
    const BacnetObjectId id = BacnetObjectId::Parse(QStringLiteral("OBJECT_ANALOG_VALUE:7"));
    EXPECT_EQ(id.type, 2);
    EXPECT_EQ(id.instance, 7u);
    EXPECT_EQ(id.ToString(), QStringLiteral("OBJECT_ANALOG_VALUE:7"));
    EXPECT_EQ(BacnetObjectId(OBJECT_DEVICE, 17).ToString(), QStringLiteral("OBJECT_DEVICE:17"));
}

TEST(BacnetObjectId, TextsItCannotReadGiveTypeZero)
{
    struct Case
    {
        const char *text;
        unsigned short type;
        unsigned int instance;
    };
    // Type and instance are read independently. "OBJECT_DEVICE:xyz" keeps type 8 with instance 0,
    // while "NO_SUCH_TYPE:12" keeps 12 with type 0. Type 0 is also OBJECT_ANALOG_INPUT, so the
    // result alone does not tell a failed parse from a real analog input.
    const Case cases[] = {
        {"OBJECT_DEVICE:xyz", 8, 0},
        {"", 0, 0},
        {"abc", 0, 0},
        {"NO_SUCH_TYPE:12", 0, 12},   // unknown type text
        {"object_device:3", 0, 3},    // names are case-sensitive
    };
    for (const Case &c : cases) {
        const BacnetObjectId id = BacnetObjectId::Parse(QLatin1String(c.text));
        EXPECT_EQ(id.type, c.type) << c.text;
        EXPECT_EQ(id.instance, c.instance) << c.text;
    }
}

TEST(BacnetObjectId, EqualsByTypeAndInstance)
{
    const BacnetObjectId id(OBJECT_DEVICE, 5);
    const BacnetObjectId same(OBJECT_DEVICE, 5);
    const BacnetObjectId other(OBJECT_DEVICE, 6);
    // Holds the same two numbers as an OBJECT_DEVICE id with instance 5, so only a check of the
    // class can tell them apart.
    const BacnetPropertyReference reference(8, 5);
    EXPECT_TRUE(id.Equals(&id));
    EXPECT_TRUE(id.Equals(&same));
    EXPECT_FALSE(id.Equals(&other));
    EXPECT_FALSE(id.Equals(nullptr));
    EXPECT_FALSE(id.Equals(&reference));
}

TEST(BacnetNames, PropertyIdentifiers)
{
    struct Case
    {
        unsigned int id;
        const char *name;
    };
    // The cases sit at the edges of the gaps, such as 193, 194 and 195. A number without a name
    // comes back as decimal text, so 0x400000 gives "4194304".
    const Case cases[] = {
        {0, "PROP_ACKED_TRANSITIONS"},
        {18, "PROP_BLANK_1"},
        {85, "PROP_PRESENT_VALUE"},
        {193, "PROP_ALIGN_INTERVALS"},
        {194, "194"},
        {195, "PROP_INTERVAL_OFFSET"},
        {200, "200"},
        {215, "PROP_FULL_DUTY_BASELINE"},
        {217, "217"},
        {244, "PROP_ABSENTEE_LIMIT"},
        {311, "PROP_USER_INFORMATION_REFERENCE"},
        {316, "316"},
        {323, "PROP_GLOBAL_IDENTIFIER"},
        {325, "325"},
        {326, "PROP_VERIFICATION_TIME"},
        {386, "PROP_EGRESS_ACTIVE"},
        {387, "387"},
        {0x3FFFFF, "MAX_BACNET_PROPERTY_ID"},
        {0x400000, "4194304"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BacnetPropertyIdsToString(c.id), QLatin1String(c.name)) << c.id;
}

TEST(BacnetNames, EveryNamedPropertyHasItsOwnName)
{
    // A set drops duplicates, so its size equals the count only when no two identifiers share a
    // name.
    QSet<QString> names;
    int named = 0;
    // 386 is the last identifier in the run with a PROP_ name; 387 already comes back as a number.
    for (unsigned int id = 0; id <= 386; ++id) {
        const QString name = BacnetPropertyIdsToString(id);
        if (name.startsWith(QLatin1String("PROP_"))) {
            ++named;
            names.insert(name);
        } else {
            // Within the range, a text that is not a PROP_ name must be the identifier's own
            // number.
            EXPECT_EQ(name, QString::number(id));
        }
    }
    // 387 identifiers less the 25 in the gaps.
    EXPECT_EQ(named, 362);
    EXPECT_EQ(names.size(), named);
}

TEST(BacnetNames, ObjectTypesBothWays)
{
    struct Case
    {
        unsigned short type;
        const char *name;
    };
    // The limits 55, 128, 1023 and 1024 have names of their own and convert both ways like real
    // object types.
    const Case cases[] = {
        {0, "OBJECT_ANALOG_INPUT"},
        {8, "OBJECT_DEVICE"},
        {30, "OBJECT_ACCESS_DOOR"},
        {32, "OBJECT_ACCESS_CREDENTIAL"},
        {54, "OBJECT_LIGHTING_OUTPUT"},
        {55, "MAX_ASHRAE_OBJECT_TYPE"},
        {128, "OBJECT_PROPRIETARY_MIN"},
        {1023, "OBJECT_PROPRIETARY_MAX"},
        {1024, "MAX_BACNET_OBJECT_TYPE"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BacnetObjectTypesToString(c.type), QLatin1String(c.name));
        EXPECT_EQ(BacnetObjectTypesParse(QLatin1String(c.name)), c.type);
    }
    int named = 0;
    // The counter is wider than the type it walks through. An unsigned short would wrap from
    // 0xFFFF to 0 and the loop would never end.
    for (unsigned int type = 0; type <= 0xFFFF; ++type) {
        const QString name = BacnetObjectTypesToString(static_cast<unsigned short>(type));
        // A type that prints as its own number has no name, and the parser does not accept such a
        // number as text.
        if (name == QString::number(type))
            continue;
        ++named;
        EXPECT_EQ(BacnetObjectTypesParse(name), type) << qPrintable(name);
    }
    // The numbers 0 to 55 without 31 make 55, and 128, 1023 and 1024 bring the count to 58.
    EXPECT_EQ(named, 58);
}

TEST(BacnetNames, UnnamedTypesAndUnknownTexts)
{
    for (unsigned short type : {31, 56, 127, 129, 1022, 1025, 0xFFFE})
        EXPECT_EQ(BacnetObjectTypesToString(type), QString::number(type));
    // The whole text must match: other case, a trailing blank, a bare number or an added instance
    // all give 0xFFFF. BacnetObjectId::Parse differs and reports type 0 for an unknown name.
    for (const char *text : {"object_device", "OBJECT_DEVICE ", "", "31", "OBJECT_DEVICE:1"})
        EXPECT_EQ(BacnetObjectTypesParse(QLatin1String(text)), 0xFFFF) << text;
}

TEST(BacnetReadAccessSpecification, NamesObjectAndProperties)
{
    const BacnetReadAccessSpecification specification(
        QSharedPointer<BacnetObjectId>::create(OBJECT_DEVICE, 5),
        {BacnetPropertyReference(PROP_OBJECT_NAME, BACNET_ARRAY_ALL),
         BacnetPropertyReference(PROP_OBJECT_LIST, BACNET_ARRAY_ALL)});
    // Object and property names are joined by colons, and BACNET_ARRAY_ALL adds nothing to the
    // text.
    EXPECT_EQ(specification.ToString(), QStringLiteral("OBJECT_DEVICE:5:PROP_OBJECT_NAME:PROP_OBJECT_LIST"));
}

TEST(BacnetAddress, Texts)
{
    struct Case
    {
        unsigned char type;
        std::vector<unsigned char> octets;
        const char *text;
    };
    const Case cases[] = {
        {BacnetAddress::MSTP, {}, "-1"},
        {BacnetAddress::MSTP, {5}, "5"},
        {BacnetAddress::IP, {127, 0, 0, 10, 0xBA, 0xC0}, "127.0.0.10:47808"},
        {BacnetAddress::IP, {127, 0, 0, 10, 0xBA}, "0.0.0.0"},
        {BacnetAddress::Other, {1}, "x"},
        {BacnetAddress::None, {1}, "WTF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BacnetAddress(c.type, 0, c.octets).ToString(), QLatin1String(c.text));
}

TEST(BacnetAddress, EqualsComparesOctetsOnly)
{
    // The first two addresses differ in their first two arguments but share the octet 5, and count
    // as equal. {5} and {5, 0} do not, so the length matters too. Code that must keep networks
    // apart has to compare more than Equals() does.
    const BacnetAddress a(BacnetAddress::MSTP, 1, {5});
    const BacnetAddress b(BacnetAddress::IP, 2, {5});
    const BacnetAddress c(BacnetAddress::MSTP, 1, {6});
    const BacnetAddress d(BacnetAddress::MSTP, 1, {5, 0});
    const BacnetAddress empty1(BacnetAddress::MSTP, 1);
    const BacnetAddress empty2(BacnetAddress::IP, 7);
    const BacnetObjectId id;
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(&c));
    EXPECT_FALSE(a.Equals(&d));
    EXPECT_TRUE(empty1.Equals(&empty2));
    EXPECT_FALSE(a.Equals(&id));
    EXPECT_FALSE(a.Equals(nullptr));
}

TEST(BacnetBitString, SetBit)
{
    BacnetBitString bits;
    // An index beyond the capacity is ignored without an error, so bitsUsed stays 0.
    bits.SetBit(120, true);
    EXPECT_EQ(bits.bitsUsed, 0);
    // bitsUsed becomes the highest index set plus one. Bit 9 is bit 1 of the second octet, hence
    // 0x02 in value[1].
    bits.SetBit(9, true);
    EXPECT_EQ(bits.bitsUsed, 10);
    EXPECT_EQ(bits.value[1], 0x02);
    bits.SetBit(0, true);
    // Bit 0 of the string is the lowest bit of the integer: 0x200 for bit 9 plus 0x001 for bit 0.
    EXPECT_EQ(bits.ConvertToInt(), 0x201u);
    // Clearing a bit does not shorten the string; its length is still 10 afterwards.
    bits.SetBit(9, false);
    EXPECT_EQ(bits.bitsUsed, 10);
    EXPECT_EQ(bits.ConvertToInt(), 0x1u);
    // The highest bit that a 32-bit result can hold, so the conversion must be unsigned.
    bits.SetBit(31, true);
    EXPECT_EQ(bits.ConvertToInt(), 0x80000001u);
}

TEST(BacnetPropertyReference, EqualsByPropertyAndIndex)
{
    const BacnetPropertyReference all(PROP_PRESENT_VALUE, BACNET_ARRAY_ALL);
    const BacnetPropertyReference sameAll(PROP_PRESENT_VALUE, BACNET_ARRAY_ALL);
    // Same property but one element instead of the whole array, which makes it a different
    // reference.
    const BacnetPropertyReference first(PROP_PRESENT_VALUE, 1);
    const BacnetPropertyReference other(PROP_OBJECT_NAME, BACNET_ARRAY_ALL);
    EXPECT_TRUE(all.Equals(&sameAll));
    EXPECT_FALSE(all.Equals(&first));
    EXPECT_FALSE(all.Equals(&other));
    EXPECT_FALSE(all.Equals(nullptr));
    EXPECT_EQ(all.ToString(), QStringLiteral("PROP_PRESENT_VALUE"));
}

TEST(BacnetValue, TagFromTheVariant)
{
    struct Case
    {
        QVariant value;
        unsigned int tag;
    };
    // The tag follows the C++ type in the variant, not the number: 2.5 as a double gives 5 and as
    // a float gives 4. Likewise an int gives 3 and an unsigned int gives 2, so a caller must
    // choose the literal's type with care.
    const Case cases[] = {
        {QVariant(), 0},
        {QVariant(2.5), 5},
        {QVariant(2.5f), 4},
        {QVariant(QStringLiteral("abc")), 7},
        {QVariant(-3), 3},
        {QVariant(3u), 2},
        {QVariant(true), 1},
        {QVariant::fromValue(BacnetBitString()), 8},
        {QVariant::fromValue(BacnetObjectId(OBJECT_DEVICE, 1)), 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BacnetValue(c.value).tag, c.tag) << c.value.typeName();
}

TEST(BacnetValue, UserTypesGoByTheirNames)
{
    // The registered names include the namespace, so a lookup by name with the bare class name
    // would not find these types.
    EXPECT_STREQ(QMetaType::typeName(qMetaTypeId<BacnetObjectId>()), "BACnet::BacnetObjectId");
    EXPECT_STREQ(QMetaType::typeName(qMetaTypeId<BacnetBitString>()), "BACnet::BacnetBitString");
    EXPECT_STREQ(QMetaType::typeName(qMetaTypeId<BacnetError>()), "BACnet::BacnetError");
}

TEST(BacnetReadAccessResult, CopySharesTheObjectId)
{
    BacnetReadAccessResult result;
    // A default-constructed result already owns an object id, so the id can be filled in without
    // creating one first.
    ASSERT_TRUE(result.objectId);
    result.values.append(BacnetPropertyValue(PROP_PRESENT_VALUE, BACNET_ARRAY_ALL));
    // The copy takes over the shared pointer, so both results refer to one object id. The value
    // list behaves as a separate value.
    BacnetReadAccessResult copy = result;
    // Visible through both results. Code that wants an independent id has to create a new one for
    // the copy.
    copy.objectId->instance = 9;
    // QList detaches on the change, so the original keeps its single entry.
    copy.values.clear();
    EXPECT_EQ(result.objectId->instance, 9u);
    EXPECT_EQ(result.values.size(), 1);
}

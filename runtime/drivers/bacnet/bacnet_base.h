#ifndef BACNET_BASE_H
#define BACNET_BASE_H

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include <vector>

// The small value types the BACnet codec, client and bridge pass between
// each other, and the tables that name object types and properties.
namespace BACnet {

class BacnetValue;

// What the identifiers and references have in common: a text for
// diagnostics and a comparison that works across the hierarchy.
class BACnetObject
{
public:
    virtual ~BACnetObject() = default;
    virtual QString ToString() const = 0;
    virtual bool Equals(const BACnetObject *other) const = 0;
};

// The application tags, plus the tag this system gives a property-access
// error inside a ReadPropertyMultiple result.
enum BacnetApplicationTags : unsigned int {
    BACNET_APPLICATION_TAG_NULL = 0,
    BACNET_APPLICATION_TAG_BOOLEAN = 1,
    BACNET_APPLICATION_TAG_UNSIGNED_INT = 2,
    BACNET_APPLICATION_TAG_SIGNED_INT = 3,
    BACNET_APPLICATION_TAG_REAL = 4,
    BACNET_APPLICATION_TAG_DOUBLE = 5,
    BACNET_APPLICATION_TAG_OCTET_STRING = 6,
    BACNET_APPLICATION_TAG_CHARACTER_STRING = 7,
    BACNET_APPLICATION_TAG_BIT_STRING = 8,
    BACNET_APPLICATION_TAG_ENUMERATED = 9,
    BACNET_APPLICATION_TAG_DATE = 10,
    BACNET_APPLICATION_TAG_TIME = 11,
    BACNET_APPLICATION_TAG_OBJECT_ID = 12,
    BACNET_APPLICATION_TAG_ERROR = 22,
};

enum BacnetSegmentations : unsigned char {
    SEGMENTATION_BOTH = 0,
    SEGMENTATION_TRANSMIT = 1,
    SEGMENTATION_RECEIVE = 2,
    SEGMENTATION_NONE = 3,
};

enum BacnetObjectTypes : unsigned short {
    OBJECT_ANALOG_INPUT = 0,
    OBJECT_ANALOG_OUTPUT = 1,
    OBJECT_ANALOG_VALUE = 2,
    OBJECT_BINARY_INPUT = 3,
    OBJECT_BINARY_OUTPUT = 4,
    OBJECT_BINARY_VALUE = 5,
    OBJECT_DEVICE = 8,
    MAX_BACNET_OBJECT_TYPE = 1024,
    // What BacnetObjectTypesParse gives for a text no type is named by.
    OBJECT_TYPE_UNKNOWN = 0xFFFF,
};

enum BacnetPropertyIds : unsigned int {
    PROP_OBJECT_IDENTIFIER = 75,
    PROP_OBJECT_LIST = 76,
    PROP_OBJECT_NAME = 77,
    PROP_PRESENT_VALUE = 85,
    MAX_BACNET_PROPERTY_ID = 0x3FFFFF,
};

enum BacnetConfirmedServices : unsigned char {
    SERVICE_CONFIRMED_READ_PROPERTY = 12,
    SERVICE_CONFIRMED_READ_PROP_MULTIPLE = 14,
    SERVICE_CONFIRMED_WRITE_PROPERTY = 15,
};

enum BacnetUnconfirmedServices : unsigned char {
    SERVICE_UNCONFIRMED_I_AM = 0,
    SERVICE_UNCONFIRMED_WHO_IS = 8,
};

// The array index that means "the whole property".
constexpr unsigned int BACNET_ARRAY_ALL = 0xFFFFFFFF;

QString BacnetObjectTypesToString(unsigned short type);
unsigned short BacnetObjectTypesParse(const QString &text);
QString BacnetPropertyIdsToString(unsigned int propertyId);

class BacnetObjectId : public BACnetObject
{
public:
    BacnetObjectId() = default;
    BacnetObjectId(unsigned short type, unsigned int instance);

    // "OBJECT_DEVICE:17"; an unknown type name or no ":" gives type 0, a
    // bad instance gives instance 0.
    static BacnetObjectId Parse(const QString &text);

    QString ToString() const override;
    bool Equals(const BACnetObject *other) const override;

    unsigned short type = 0;
    unsigned int instance = 0;   // only the low 22 bits travel on the wire
};

class BacnetPropertyReference : public BACnetObject
{
public:
    BacnetPropertyReference() = default;
    BacnetPropertyReference(unsigned int propertyId, unsigned int arrayIndex);

    QString ToString() const override;
    bool Equals(const BACnetObject *other) const override;

    unsigned int propertyId = 0;
    unsigned int arrayIndex = 0;
};

// One property of a read result: its reference and its values (several
// for an array or a list).
class BacnetPropertyValue : public BACnetObject
{
public:
    BacnetPropertyValue() = default;
    BacnetPropertyValue(unsigned int propertyId, unsigned int arrayIndex);

    QString ToString() const override;
    bool Equals(const BACnetObject *) const override { return false; }

    BacnetPropertyReference property;
    QList<QSharedPointer<BacnetValue>> values;
};

// One object of a ReadPropertyMultiple request.
class BacnetReadAccessSpecification : public BACnetObject
{
public:
    BacnetReadAccessSpecification(QSharedPointer<BacnetObjectId> objectId,
                                  QList<BacnetPropertyReference> properties);

    QString ToString() const override;
    bool Equals(const BACnetObject *) const override { return false; }

    QSharedPointer<BacnetObjectId> objectId;
    QList<BacnetPropertyReference> properties;
};

// One object of a ReadPropertyMultiple acknowledgement; a copy shares the
// object id.
class BacnetReadAccessResult
{
public:
    BacnetReadAccessResult();
    BacnetReadAccessResult(QSharedPointer<BacnetObjectId> objectId, QList<BacnetPropertyValue> values);

    QSharedPointer<BacnetObjectId> objectId;
    QList<BacnetPropertyValue> values;
};

// At most 120 bits; bit i lives in octet i / 8 under 1 << (i % 8).
class BacnetBitString
{
public:
    static constexpr int MaxOctets = 15;
    static constexpr int MaxBits = MaxOctets * 8;

    void SetBit(unsigned char bit, bool value);
    // Bits 0 to 31 as one integer.
    unsigned int ConvertToInt() const;

    unsigned char bitsUsed = 0;
    unsigned char value[MaxOctets] = {};
};

class BacnetError
{
public:
    BacnetError() = default;
    BacnetError(unsigned int errorClass, unsigned int errorCode) : errorClass(errorClass), errorCode(errorCode) {}

    unsigned int errorClass = 0;
    unsigned int errorCode = 0;
};

class BacnetAddress : public BACnetObject
{
public:
    enum Type : unsigned char { None = 0, IP = 1, MSTP = 2, Other = 6 };
    // The network numbers that are never written into an NPDU.
    static constexpr unsigned short LocalNetwork = 0;
    static constexpr unsigned short GlobalBroadcast = 0xFFFF;

    BacnetAddress(unsigned char type, unsigned short network);
    BacnetAddress(unsigned char type, unsigned short network, const std::vector<unsigned char> &octets);

    QString ToString() const override;
    // Compares the address octets only, not the type or the network.
    bool Equals(const BACnetObject *other) const override;

    unsigned char type;
    unsigned short net;
    std::vector<unsigned char> adr;
};

} // namespace BACnet

Q_DECLARE_METATYPE(BACnet::BacnetObjectId)
Q_DECLARE_METATYPE(BACnet::BacnetBitString)
Q_DECLARE_METATYPE(BACnet::BacnetError)

#endif // BACNET_BASE_H

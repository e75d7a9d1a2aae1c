/*
 * Derives the application tag of a BacnetValue from the type its variant holds, so a caller can
 * pass a plain value without naming a tag.
 */
#include "bacnet_value.h"

namespace BACnet {

namespace {

unsigned int tagOf(const QVariant &value)
{
    // Ids of declared metatypes are given at run time, so they cannot be case labels and are
    // compared before the switch.
    if (value.userType() == qMetaTypeId<BacnetBitString>())
        return BACNET_APPLICATION_TAG_BIT_STRING;
    if (value.userType() == qMetaTypeId<BacnetObjectId>())
        return BACNET_APPLICATION_TAG_OBJECT_ID;
    if (value.userType() == qMetaTypeId<BacnetError>())
        return BACNET_APPLICATION_TAG_ERROR;
    switch (value.userType()) {
    case QMetaType::QString: return BACNET_APPLICATION_TAG_CHARACTER_STRING;
    case QMetaType::Int: return BACNET_APPLICATION_TAG_SIGNED_INT;
    case QMetaType::UInt: return BACNET_APPLICATION_TAG_UNSIGNED_INT;
    case QMetaType::Bool: return BACNET_APPLICATION_TAG_BOOLEAN;
    case QMetaType::Float: return BACNET_APPLICATION_TAG_REAL;
    case QMetaType::Double: return BACNET_APPLICATION_TAG_DOUBLE;
    case QMetaType::QByteArray: return BACNET_APPLICATION_TAG_OCTET_STRING;
    // A 64-bit integer, for example, ends here: the tag is NULL although the variant keeps its
    // number.
    default: return BACNET_APPLICATION_TAG_NULL;
    }
}

} // namespace

BacnetValue::BacnetValue(const QVariant &value) : tag(tagOf(value)), value(value) {}

} // namespace BACnet

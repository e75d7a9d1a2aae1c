#ifndef BACNET_VALUE_H
#define BACNET_VALUE_H

#include "bacnet_base.h"

#include <QVariant>

namespace BACnet {

// One application-tagged value: the tag says how the variant is encoded
// (a float under tag 4, a BacnetBitString under tag 8, ...).
class BacnetValue
{
public:
    BacnetValue() = default;
    BacnetValue(unsigned int tag, const QVariant &value) : tag(tag), value(value) {}
    // The tag follows from the variant's kind; kinds without a tag of
    // their own give NULL.
    explicit BacnetValue(const QVariant &value);

    unsigned int tag = BACNET_APPLICATION_TAG_NULL;
    QVariant value;
};

} // namespace BACnet

#endif // BACNET_VALUE_H

#ifndef BRIDGEIMAGEWRITER_H
#define BRIDGEIMAGEWRITER_H

#include "t24_v4202_bac_shm.h"

#include <QList>
#include <QSharedPointer>

#include <vector>

// What the server's start-up writes into the image once: the object types
// with their instances from the device's object list, and one value block
// per object read.

struct PropertyIdBacnetPropertyValueIdx
{
    uint32_t propertyId = 0;
    // Where the property's value lies in the list being written.
    int value_idx = 0;
};

bool SortCompareType(const QSharedPointer<T24_V4202_BAC_SHM::ObjectTypeInstances> &a,
                     const QSharedPointer<T24_V4202_BAC_SHM::ObjectTypeInstances> &b);
bool UniqueCompareType(const QSharedPointer<T24_V4202_BAC_SHM::ObjectTypeInstances> &a,
                       const QSharedPointer<T24_V4202_BAC_SHM::ObjectTypeInstances> &b);
bool SortComparePropertyId(const PropertyIdBacnetPropertyValueIdx &a, const PropertyIdBacnetPropertyValueIdx &b);
bool UniqueComparePropertyId(const PropertyIdBacnetPropertyValueIdx &a, const PropertyIdBacnetPropertyValueIdx &b);

// One entry per object type, ascending, each with its instances ascending
// (an identifier listed twice gives two entries).
std::vector<QSharedPointer<T24_V4202_BAC_SHM::ObjectTypeInstances>>
ObjectIdListToTypeInstances(const QList<BACnet::BacnetObjectId> &ids);

// Writes the value block of one object at `block` (lying at `blockOffset`
// in the image at `base`), adding its bytes to `size`. Values of kinds the
// image does not keep are left out, and so are the last properties when
// the block would not fit in `room` bytes. False when not even the entry
// count fits.
bool BacnetPropertyValuesToShareMem(unsigned char *base, const QList<BACnet::BacnetPropertyValue> &values,
                                    void *block, unsigned int &size, unsigned int room);

// The size of the whole value block of `values`.
unsigned int BlockSizeOf(const QList<BACnet::BacnetPropertyValue> &values);

// Places the object's block at the image's first free byte and records it
// in the instance entry and the used size; the caller holds the lock.
// False, with nothing written, when the whole block does not fit.
bool StoreObjectBlock(unsigned char *base, T24_V4202_BAC_SHM::ObjectInstanceEntry *entry,
                      const QList<BACnet::BacnetPropertyValue> &values);

#endif // BRIDGEIMAGEWRITER_H

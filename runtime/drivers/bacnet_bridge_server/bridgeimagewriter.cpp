/*
 * Turns a device's object list and the values read from its objects into the layout kept in the
 * shared image. Identifiers are first grouped and sorted by type; later StoreObjectBlock places
 * one block per object, asking BlockSizeOf whether all of it fits before
 * BacnetPropertyValuesToShareMem writes it. A block is a four-byte count, then the entries by
 * ascending property, then their records. The sizing and the writing must pick the same
 * properties, or the fit test no longer holds.
 */
#include "bridgeimagewriter.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cstring>

using namespace BACnet;
using TypeInstances = QSharedPointer<T24_V4202_BAC_SHM::ObjectTypeInstances>;

namespace {

constexpr unsigned int EntrySize = sizeof(T24_V4202_BAC_SHM::ObjectPropertyValueEntry);

// A record size of zero marks a tag that has no record form in the image.
bool storable(uint32_t tag)
{
    return T24_V4202_BAC_SHM::RecordSize(tag) != 0;
}

} // namespace

bool SortCompareType(const TypeInstances &a, const TypeInstances &b)
{
    return a->type < b->type;
}

bool UniqueCompareType(const TypeInstances &a, const TypeInstances &b)
{
    return a->type == b->type;
}

bool SortComparePropertyId(const PropertyIdBacnetPropertyValueIdx &a, const PropertyIdBacnetPropertyValueIdx &b)
{
    return a.propertyId < b.propertyId;
}

// The array index takes no part, so two elements of one array property count as duplicates.
bool UniqueComparePropertyId(const PropertyIdBacnetPropertyValueIdx &a, const PropertyIdBacnetPropertyValueIdx &b)
{
    return a.propertyId == b.propertyId;
}

std::vector<TypeInstances> ObjectIdListToTypeInstances(const QList<BacnetObjectId> &ids)
{
    // Identifiers (2,5), (0,1), (2,3) give type 0 with instance 1, then type 2 with instances 3
    // and 5.
    std::vector<TypeInstances> types;
    for (const BacnetObjectId &id : ids) {
        auto type = TypeInstances::create();
        type->type = id.type;
        types.push_back(type);
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first; the binary
    // search below relies on the same order.
    std::sort(types.begin(), types.end(), SortCompareType);
    types.erase(std::unique(types.begin(), types.end(), UniqueCompareType), types.end());
    for (const BacnetObjectId &id : ids) {
        auto key = TypeInstances::create();
        key->type = id.type;
        // Each type in ids got its entry above, so the search cannot miss and the result needs no
        // check.
        const auto found = std::lower_bound(types.begin(), types.end(), key, SortCompareType);
        (*found)->instances.push_back(id.instance);
    }
    for (const TypeInstances &type : types)
        std::sort(type->instances.begin(), type->instances.end());
    return types;
}

bool BacnetPropertyValuesToShareMem(unsigned char *base, const QList<BacnetPropertyValue> &values, void *block,
                                    unsigned int &size, unsigned int room)
{
    if (room < 4)
        return false;
    size += 4;

    std::vector<PropertyIdBacnetPropertyValueIdx> order;
    for (int i = 0; i < values.size(); ++i)
        order.push_back({values.at(i).property.propertyId, i});
    // The sort is stable so that, of several values for one property, the first in the list stays
    // in front and survives the erase.
    std::stable_sort(order.begin(), order.end(), SortComparePropertyId);
    order.erase(std::unique(order.begin(), order.end(), UniqueComparePropertyId), order.end());

    // The properties kept, as long as their entries and records fit.
    std::vector<PropertyIdBacnetPropertyValueIdx> kept;
    unsigned int needed = 4;
    for (const PropertyIdBacnetPropertyValueIdx &item : order) {
        const BacnetPropertyValue &property = values.at(item.value_idx);
        if (property.values.isEmpty() || !property.values.first())
            continue;
        const uint32_t tag = property.values.first()->tag;
        if (!storable(tag)) {
            qDebug() << BacnetPropertyIdsToString(item.propertyId);
            continue;
        }
        const unsigned int more = EntrySize + T24_V4202_BAC_SHM::RecordSize(tag);
        if (needed + more > room) {
            qDebug() << "no room left in the image for" << BacnetPropertyIdsToString(item.propertyId);
            // Only this property is passed over; a later one with a smaller record may still fit.
            continue;
        }
        needed += more;
        kept.push_back(item);
    }

    auto *start = static_cast<unsigned char *>(block);
    // Offsets count from the image's start, not the block's, so they hold wherever a process maps
    // the memory.
    const auto blockOffset = static_cast<uint32_t>(start - base);
    const auto count = static_cast<uint32_t>(kept.size());
    std::memcpy(start, &count, sizeof count);
    auto *entries = reinterpret_cast<T24_V4202_BAC_SHM::ObjectPropertyValueEntry *>(start + 4);
    for (uint32_t i = 0; i < count; ++i) {
        const BacnetPropertyValue &property = values.at(kept[i].value_idx);
        entries[i] = {property.property.propertyId, property.property.arrayIndex, 0, 0, 0};
    }
    size += EntrySize * count;

    // Records follow the whole entry table: with the block at 1000 and two entries, the first
    // record starts at 1004 + 2 * EntrySize.
    uint32_t recordOffset = blockOffset + 4 + EntrySize * count;
    for (uint32_t i = 0; i < count; ++i) {
        const BacnetValue &value = *values.at(kept[i].value_idx).values.first();
        T24_V4202_BAC_SHM::WriteRecord(base + recordOffset, recordOffset, value);
        entries[i].recordOffset = recordOffset;
        // Just the first value of a property is stored, even when its list holds more.
        entries[i].valueCount = 1;
        const unsigned int recordSize = T24_V4202_BAC_SHM::RecordSize(value.tag);
        size += recordSize;
        recordOffset += recordSize;
    }
    return true;
}

unsigned int BlockSizeOf(const QList<BacnetPropertyValue> &values)
{
    QSet<uint32_t> properties;
    unsigned int size = 4;
    for (const BacnetPropertyValue &property : values) {
        // The first value list of a property counts, as in the block.
        if (properties.contains(property.property.propertyId))
            continue;
        // Noted before the empty check, so an empty first list also hides later ones, as it does
        // when the block is written.
        properties.insert(property.property.propertyId);
        if (property.values.isEmpty() || !property.values.first())
            continue;
        const unsigned int recordSize = T24_V4202_BAC_SHM::RecordSize(property.values.first()->tag);
        if (recordSize != 0)
            size += EntrySize + recordSize;
    }
    return size;
}

bool StoreObjectBlock(unsigned char *base, T24_V4202_BAC_SHM::ObjectInstanceEntry *entry,
                      const QList<BacnetPropertyValue> &values)
{
    const unsigned int offset = T24_V4202_BAC_SHM::FirstFreeOffset(base);
    // The offset is tested first because the unsigned subtraction would wrap round for an offset
    // past the end.
    if (offset >= T24_V4202_BAC_SHM::ImageSize || BlockSizeOf(values) > T24_V4202_BAC_SHM::ImageSize - offset)
        return false;
    // The writer adds to size, so it has to start at zero.
    unsigned int size = 0;
    if (!BacnetPropertyValuesToShareMem(base, values, base + offset, size, T24_V4202_BAC_SHM::ImageSize - offset))
        return false;
    entry->blockOffset = offset;
    entry->blockSize = size;
    *T24_V4202_BAC_SHM::TotalSizePtr(base) += size;
    return true;
}

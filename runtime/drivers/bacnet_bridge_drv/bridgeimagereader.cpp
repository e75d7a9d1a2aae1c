/*
 * Finds an address's object entry by type and instance, then the property's record in that
 * object's block, and turns the record into bytes according to its leading tag word. Short values
 * sit in the record itself; doubles and strings lie elsewhere in the image and are reached through
 * a checked offset. The bytes are copied into the result, so it outlives the caller's image lock.
 */
#include "bridgeimagereader.h"

#include "t24_v4202_bac_shm.h"

#include <cstring>

using Image = T24_V4202_BAC_SHM;

namespace {

constexpr unsigned int ValueOffset = 4;

// Copied rather than dereferenced, so the position need not be aligned for a uint32_t.
uint32_t word(const unsigned char *at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The bytes at the offset a record's value word holds, when `size` of
// them lie inside the image.
const unsigned char *pointedTo(const unsigned char *base, const unsigned char *record, uint64_t size)
{
    const uint32_t offset = word(record + ValueOffset);
    // The sum is 64 bits wide through size: offset 0xFFFFFFFC plus 8 gives 0x100000004 and fails
    // the check instead of wrapping to 4.
    return offset != 0 && offset + size <= Image::ImageSize ? base + offset : nullptr;
}

} // namespace

std::optional<BridgeImageReader::StoredValue> BridgeImageReader::value(unsigned char *base, const BridgeAddress &address)
{
    const Image::ObjectInstanceEntry *object = Image::FindObjectInstancesPtr(base, address.type, address.instance);
    if (!object)
        return std::nullopt;
    const unsigned char *record = Image::FindObjectValue(base, object->blockOffset, address.property);
    if (!record)
        return std::nullopt;
    const auto *value = reinterpret_cast<const char *>(record + ValueOffset);
    const uint32_t tag = word(record);
    switch (tag) {
    case BACnet::BACNET_APPLICATION_TAG_BOOLEAN:
        return StoredValue{tag, QByteArray(value, 1)};
    case BACnet::BACNET_APPLICATION_TAG_UNSIGNED_INT:
    case BACnet::BACNET_APPLICATION_TAG_SIGNED_INT:
    case BACnet::BACNET_APPLICATION_TAG_REAL:
    case BACnet::BACNET_APPLICATION_TAG_ENUMERATED:
        return StoredValue{tag, QByteArray(value, 4)};
    case BACnet::BACNET_APPLICATION_TAG_DOUBLE:
        if (const unsigned char *number = pointedTo(base, record, sizeof(double)))
            return StoredValue{tag, QByteArray(reinterpret_cast<const char *>(number), sizeof(double))};
        return std::nullopt;
    case BACnet::BACNET_APPLICATION_TAG_CHARACTER_STRING: {
        // The length byte must be known to lie inside the image before it is read; only then can
        // the whole string be checked. Five characters need six bytes.
        const unsigned char *length = pointedTo(base, record, 1);
        if (!length || !pointedTo(base, record, 1u + *length))
            return std::nullopt;
        return StoredValue{tag, QByteArray(reinterpret_cast<const char *>(length + 1), *length)};
    }
    default:
        return std::nullopt;
    }
}

// False also for an object the image does not list.
bool BridgeImageReader::leftOut(unsigned char *base, const BridgeAddress &address)
{
    const Image::ObjectInstanceEntry *object = Image::FindObjectInstancesPtr(base, address.type, address.instance);
    return object && (object->flags & Image::LeftOutForRoom);
}

bool BridgeImageReader::polled(unsigned char *base, const BridgeAddress &address)
{
    const Image::ObjectInstanceEntry *object = Image::FindObjectInstancesPtr(base, address.type, address.instance);
    return object && (object->flags & Image::Polled);
}

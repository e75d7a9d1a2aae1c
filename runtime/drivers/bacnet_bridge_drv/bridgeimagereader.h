#ifndef BRIDGEIMAGEREADER_H
#define BRIDGEIMAGEREADER_H

#include "bridgeaddress.h"

#include <QByteArray>

#include <cstdint>

#include <optional>

// Reads one property value out of the bridge image (t24_v4202_bac_shm.h),
// whose start is `base` (ImageSize bytes, lock held by the caller), as the
// bytes a tag gets:
//   BOOLEAN                          one byte, 0 or 1
//   Unsigned, Signed, REAL, ENUMERATED  the four stored bytes
//   Double                           the eight stored bytes
//   Character String                 the stored characters
// Empty when the object, the property or a value of one of these kinds is
// not there. Every offset read from the image is checked against its size.
namespace BridgeImageReader {

struct StoredValue
{
    uint32_t tag = 0;
    QByteArray bytes;
};

std::optional<StoredValue> value(unsigned char *base, const BridgeAddress &address);
// Whether the address's object is listed but was left out of the full image.
bool leftOut(unsigned char *base, const BridgeAddress &address);
// Whether the server polls the address's object for a session and has read
// it since it joined.
bool polled(unsigned char *base, const BridgeAddress &address);

} // namespace BridgeImageReader

#endif // BRIDGEIMAGEREADER_H

#ifndef EIPFRAMES_H
#define EIPFRAMES_H

#include "eipencap.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <memory>

// Encapsulation frames as a target sends them, written byte by byte from
// the protocol's layout rather than from the library's records.
QByteArray encapFrame(uint16_t command, const QByteArray &data, uint32_t handle = 0, uint32_t status = 0);
// A SendRRData or SendUnitData reply: interface handle, time-out, then two
// items (type, length, their bytes).
QByteArray rrFrame(uint16_t command, uint16_t addressType, const QByteArray &address, uint16_t dataType,
                   const QByteArray &data, uint32_t handle = 0);
QByteArray le16(uint16_t value);
QByteArray le32(uint32_t value);

// Frames and records the library hands out, released with free().
struct FreeBlock
{
    void operator()(void *p) const { free(p); }
};
using HeapFrame = std::unique_ptr<_Encap_Header, FreeBlock>;
using HeapSession = std::unique_ptr<_Eip_Session, FreeBlock>;

inline const _Encap_Header *asHeader(const QByteArray &bytes)
{
    return reinterpret_cast<const _Encap_Header *>(bytes.constData());
}

// The header and the data it announces.
inline QByteArray bytesOf(const _Encap_Header *frame)
{
    return QByteArray(reinterpret_cast<const char *>(frame), ENCAP_HEADER_SIZE + frame->length);
}

#endif // EIPFRAMES_H

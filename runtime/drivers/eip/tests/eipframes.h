#ifndef EIPFRAMES_H
#define EIPFRAMES_H

#include <QByteArray>

#include <cstdint>

// Encapsulation frames as a target sends them, written byte by byte from
// the protocol's layout rather than from the library's records.
QByteArray encapFrame(uint16_t command, const QByteArray &data, uint32_t handle = 0, uint32_t status = 0);
// A SendRRData or SendUnitData reply: interface handle, time-out, then two
// items (type, length, their bytes).
QByteArray rrFrame(uint16_t command, uint16_t addressType, const QByteArray &address, uint16_t dataType,
                   const QByteArray &data, uint32_t handle = 0);
QByteArray le16(uint16_t value);
QByteArray le32(uint32_t value);

#endif // EIPFRAMES_H

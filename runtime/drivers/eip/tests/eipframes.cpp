/*
 * Builds EtherNet/IP frames as little-endian bytes: rrFrame lays out the two-item packet and
 * encapFrame puts the header in front of it.
 */
#include "eipframes.h"

QByteArray le16(uint16_t value)
{
    QByteArray bytes;
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
    return bytes;
}

QByteArray le32(uint32_t value)
{
    return le16(uint16_t(value & 0xFFFF)) + le16(uint16_t(value >> 16));
}

QByteArray encapFrame(uint16_t command, const QByteArray &data, uint32_t handle, uint32_t status)
{
    // The length field counts the data alone, without the 2 + 2 + 4 + 4 + 8 + 4 = 24 header bytes.
    return le16(command) + le16(uint16_t(data.size())) + le32(handle) + le32(status) + QByteArray(8, '\0')
           + le32(0) + data;
}

QByteArray rrFrame(uint16_t command, uint16_t addressType, const QByteArray &address, uint16_t dataType,
                   const QByteArray &data, uint32_t handle)
{
    const QByteArray items = le16(2) + le16(addressType) + le16(uint16_t(address.size())) + address + le16(dataType)
                             + le16(uint16_t(data.size())) + data;
    return encapFrame(command, le32(0) + le16(0) + items, handle);
}

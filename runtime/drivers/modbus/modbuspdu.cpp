/*
 * Builds the request units and works out how long a normal reply to each function is. Ranges and
 * lengths are taken as given, so limits have to be applied before a builder is called.
 */
#include "modbuspdu.h"

#include "datapack.h"

namespace {

// The echo holds 2 address bytes and 2 bytes of value or quantity.
constexpr int writeEchoSize = 4;

} // namespace

namespace ModbusPdu {

QByteArray readRequest(unsigned char function, unsigned short offset, unsigned short quantity)
{
    // Every poll read makes one: laid out by hand, high bytes first.
    const char pdu[] = {char(function), char(offset >> 8), char(offset), char(quantity >> 8), char(quantity)};
    // The length is passed because a unit may hold zero bytes, at which a plain C string would
    // end.
    return QByteArray(pdu, int(sizeof pdu));
}

QByteArray writeSingleCoil(unsigned short offset, bool on)
{
    // The value is packed low byte first, so 0x00FF goes out as FF 00.
    return ByteArrayPack("Cnv", int(WriteSingleCoil), int(offset), on ? 0xFF : 0x00);
}

QByteArray writeSingleRegister(unsigned short offset, const QByteArray &value)
{
    return ByteArrayPack("Cn", int(WriteSingleRegister), int(offset)) + value;
}

QByteArray writeMultipleCoils(unsigned short offset, unsigned short count, const QByteArray &bits)
{
    return ByteArrayPack("CnnC", int(WriteMultipleCoils), int(offset), int(count), bits.size() & 0xFF) + bits;
}

QByteArray writeMultipleRegisters(unsigned short offset, unsigned short count, const QByteArray &data)
{
    return ByteArrayPack("CnnC", int(WriteMultipleRegisters), int(offset), int(count), data.size() & 0xFF) + data;
}

int replyBodySize(unsigned char function, unsigned short quantity)
{
    switch (function) {
    case ReadCoils:
    case ReadDiscreteInputs:
        // Rounds up to whole bytes after the byte count: 10 bits take 1 + 17 / 8 = 3 bytes.
        return 1 + (quantity + 7) / 8;
    case ReadHoldingRegisters:
    case ReadInputRegisters:
        return 1 + 2 * quantity;
    default:
        return writeEchoSize;
    }
}

} // namespace ModbusPdu

#ifndef MODBUSPDU_H
#define MODBUSPDU_H

#include <QByteArray>

// Modbus function codes the masters use.
enum ModbusFunction : unsigned char {
    ReadCoils = 1,
    ReadDiscreteInputs = 2,
    ReadHoldingRegisters = 3,
    ReadInputRegisters = 4,
    WriteSingleCoil = 5,
    WriteSingleRegister = 6,
    WriteMultipleCoils = 15,
    WriteMultipleRegisters = 16
};

// The protocol data unit of a request (function byte and its fields,
// 16-bit fields high byte first) that every Modbus framing wraps: RTU adds
// the station and a CRC, TCP an MBAP header, ASCII a station, an LRC and
// hexadecimal text.
namespace ModbusPdu {

// Functions 1 to 4: start offset and quantity (bits or registers).
QByteArray readRequest(unsigned char function, unsigned short offset, unsigned short quantity);
// Function 5: FF 00 switches the coil on, 00 00 off.
QByteArray writeSingleCoil(unsigned short offset, bool on);
// Function 6: the value's bytes as they are (the caller hands 2 bytes in wire order).
QByteArray writeSingleRegister(unsigned short offset, const QByteArray &value);
// Function 15: the byte count is the bit array's length, cut to 8 bits.
QByteArray writeMultipleCoils(unsigned short offset, unsigned short count, const QByteArray &bits);
// Function 16: the byte count is the data's length, cut to 8 bits; the
// registers go as handed in (wire order).
QByteArray writeMultipleRegisters(unsigned short offset, unsigned short count, const QByteArray &data);

// Bytes of a normal reply after its function byte: the byte count and
// the data of a read, the echo of a write.
int replyBodySize(unsigned char function, unsigned short quantity);

} // namespace ModbusPdu

#endif // MODBUSPDU_H

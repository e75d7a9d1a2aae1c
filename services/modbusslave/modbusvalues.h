#ifndef MODBUSVALUES_H
#define MODBUSVALUES_H

#include "communicatorcommand.h"

#include <QByteArray>

// How tag values (host order, least significant byte first) become Modbus
// registers and bits and back. Registers carry their two bytes most
// significant first, so every 16-bit word of a value is exchanged, and a
// value of more than two bytes covers the following registers, lowest word
// first.
namespace ModbusValues {

// Places a register value at byte `position` of the reply data; bytes that
// fall behind the data are left out. False for a data type outside 1 to 5.
bool placeRegisters(QByteArray &data, int position, int dataType, const QByteArray &value);
// Sets bit `position` of the reply data when the value's first byte is not 0.
void placeBit(QByteArray &data, int position, const QByteArray &value);

// The value of `size` bytes held by the registers from `firstRegister` on
// in the request data of `registerCount` registers; registers beyond the
// data read as 0.
QByteArray fromRegisters(const QByteArray &data, int registerCount, int firstRegister, int size);
// A coil tag's value for a multiple write: `length` bytes holding the
// `length` coils from `firstCoil` on, least significant bit first.
QByteArray fromCoils(const QByteArray &data, int coilCount, int firstCoil, int length);
// The value a single-coil write sets: 1 for 0xFF00, 0 for anything else.
QByteArray fromSingleCoil(quint16 word);
// The two-byte value of a single-register write.
QByteArray fromSingleRegister(quint16 word);

} // namespace ModbusValues

#endif // MODBUSVALUES_H

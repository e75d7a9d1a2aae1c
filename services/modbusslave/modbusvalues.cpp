/*
 * Converts by swapping bytes and copying bits between buffers; no state is kept between calls.
 */
#include "modbusvalues.h"
#include "drivertools.h"

namespace ModbusValues {

bool placeRegisters(QByteArray &data, int position, int dataType, const QByteArray &value)
{
    if (dataType < CommunicatorCommand::ByteType || dataType > CommunicatorCommand::BlockType)
        return false;
    for (int byte = 0; byte < value.size(); byte += 2) {
        const char low = value.at(byte);
        // A value of odd size gets 0 as the high byte of its last word: 7f is placed as 00 7f.
        const char high = byte + 1 < value.size() ? value.at(byte + 1) : char(0);
        if (position + byte < data.size())
            data[position + byte] = high;
        if (position + byte + 1 < data.size())
            data[position + byte + 1] = low;
    }
    return true;
}

void placeBit(QByteArray &data, int position, const QByteArray &value)
{
    // The bit is set but never cleared, so the reply data has to start out zeroed.
    if (!value.isEmpty() && value.at(0) != 0)
        setBit(data, position, true);
}

QByteArray fromRegisters(const QByteArray &data, int registerCount, int firstRegister, int size)
{
    QByteArray value;
    value.reserve(size + 1);
    // Whole words are appended, so an odd size runs one byte over; the reserve allows for it and
    // truncate cuts it off. Size 1 from register 0x5678 collects 78 56 and keeps 78.
    for (int index = firstRegister; value.size() < size; ++index) {
        const bool inData = index < registerCount && index * 2 + 1 < data.size();
        value.append(inData ? data.at(index * 2 + 1) : char(0));
        value.append(inData ? data.at(index * 2) : char(0));
    }
    value.truncate(size);
    return value;
}

QByteArray fromCoils(const QByteArray &data, int coilCount, int firstCoil, int length)
{
    // One byte per coil, though the bits are packed: length 10 gives 10 bytes with the coils in
    // the first two. Length 0 still gives one zero byte.
    QByteArray value(qMax(length, 1), '\0');
    for (int bit = 0; bit < length && firstCoil + bit < coilCount; ++bit)
        setBit(value, bit, getBit(data, firstCoil + bit));
    return value;
}

QByteArray fromSingleCoil(quint16 word)
{
    return QByteArray(1, word == 0xFF00 ? char(1) : char(0));
}

QByteArray fromSingleRegister(quint16 word)
{
    QByteArray value;
    value.append(char(word & 0xFF));
    value.append(char(word >> 8));
    return value;
}

} // namespace ModbusValues

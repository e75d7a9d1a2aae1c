/*
 * Maps device symbols and numbers to PLC memory addresses and builds and decodes the ASCII frames.
 * The address functions all choose by the first character of the symbol, and for T and C by the
 * second too, so symbols must come in upper case. The pack functions share hex() and frame(), and
 * give an empty array for a request too long to send. Nothing here keeps state.
 */
#include "vigorascii.h"

#include "checksum.h"
#include "drivertools.h"

namespace Vigor {

namespace {

QByteArray hex(int value, int characters)
{
    // Pads with zeros on the left and keeps the low digits of a longer number: 5 in two characters
    // is "05", 300 (0x12C) is "2C".
    return QByteArray::number(value, 16).toUpper().rightJustified(characters, '0').right(characters);
}

// STX, the body, ETX and the sum.
QByteArray frame(const QByteArray &body)
{
    const QByteArray counted = body + Etx;
    const QByteArray request = Stx + counted + CheckSum(counted);
    return request.size() <= CommandBufferSize ? request : QByteArray();
}

char second(const QByteArray &symbol)
{
    // A one-character symbol yields a null character, which matches neither 'S' nor 'C', so plain
    // T and C count as words.
    return symbol.size() > 1 ? symbol.at(1) : '\0';
}

} // namespace

DeviceClass ClassOf(const QByteArray &symbol)
{
    switch (symbol.isEmpty() ? '\0' : symbol.at(0)) {
    case 'X':
    case 'Y':
    case 'M':
    case 'S':
        return DeviceClass::Bit;
    case 'T':
    case 'C':
        return second(symbol) == 'S' || second(symbol) == 'C' ? DeviceClass::Bit : DeviceClass::Word;
    case 'D':
        return DeviceClass::Word;
    case 'H':
        return DeviceClass::Counter;
    default:
        return DeviceClass::None;
    }
}

quint16 ExtractDevAddr(const QString &address)
{
    const bool octal = address.startsWith(QLatin1Char('X'), Qt::CaseInsensitive)
                       || address.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive);
    // X17 is therefore device 15, while M17 is device 17.
    return quint16(ExtractPLCDeviceAddress(address, octal ? 8 : 10));
}

int GetDataAddr(const QByteArray &symbol, int n)
{
    int address = -1;
    switch (symbol.isEmpty() ? '\0' : symbol.at(0)) {
    case 'X':
        address = n / 8;
        break;
    case 'Y':
        address = 0x0040 + n / 8;
        break;
    case 'S':
        address = 0x0300 + n / 8;
        break;
    case 'M':
        // M9000 and up lie in a block of their own: M13 is in byte 0x0081, M9003 in byte 0x03E0.
        address = n <= 8999 ? 0x0080 + n / 8 : 0x03E0 + (n - 9000) / 8;
        break;
    case 'T':
        address = second(symbol) == 'S' ? 0x0380 + n / 8 : second(symbol) == 'C' ? 0x0780 + n / 8 : 0x1400 + 2 * n;
        break;
    case 'C':
        address = second(symbol) == 'S' ? 0x03A0 + n / 8 : second(symbol) == 'C' ? 0x07A0 + n / 8 : 0x1800 + 2 * n;
        break;
    case 'H':
        address = 0x16E0 + 4 * n;
        break;
    case 'D':
        // D100 is at 0x1C00 + 200 = 0x1CC8; D9000 starts the second block at 0x1600.
        address = n <= 8999 ? 0x1C00 + 2 * n : 0x1600 + 2 * (n - 9000);
        break;
    default:
        return -1;
    }
    // The mask keeps the result from being negative, so -1 can stand for an unknown symbol alone.
    return address & 0xFFFF;
}

int GetContactAddr(const QByteArray &symbol, int n)
{
    const int address = GetDataAddr(symbol, n);
    // M13 gives 0x81 * 8 + 5 = 0x40D. The remainder also holds for M9000 and up, because 9000 is a
    // multiple of 8.
    return address < 0 ? -1 : (address * 8 + n % 8) & 0xFFFF;
}

int GetSafeDataSize(const QByteArray &symbol, int bytes)
{
    switch (ClassOf(symbol)) {
    case DeviceClass::Word:
        return int(NumOfBytesToNumOfWords(uint(bytes))) * 2;
    case DeviceClass::Counter:
        return int(NumOfBytesToNumOfDWords(uint(bytes))) * 4;
    default:
        return bytes;
    }
}

QByteArray ToSafeOutputData(const QByteArray &symbol, const QByteArray &value)
{
    switch (ClassOf(symbol)) {
    case DeviceClass::Word:
        return To16bitsData(value);
    case DeviceClass::Counter:
        return To32bitsData(value);
    default:
        return value;
    }
}

QByteArray PackReadContinuousDataCmd(int station, int address, int bytes)
{
    if (bytes > MaxReadBytes)
        return QByteArray();
    // Four bytes from D100 at station 1 have the body "01511CC804".
    return frame(hex(station, 2) + "51" + hex(address, 4) + hex(bytes, 2));
}

QByteArray PackWriteContinuousDataCmd(int station, int address, const QByteArray &value)
{
    if (value.size() > MaxWriteBytes)
        return QByteArray();
    return frame(hex(station, 2) + "61" + hex(address, 4) + hex(value.size(), 2) + value.toHex().toUpper());
}

QByteArray PackForceBitsCmd(int station, int bitAddress, bool on)
{
    return frame(hex(station, 2) + "7" + (on ? "0" : "1") + hex(bitAddress, 4));
}

QByteArray CheckSum(const QByteArray &characters)
{
    return hex(UInt8CheckSum(reinterpret_cast<const unsigned char *>(characters.constData()), characters.size()), 2);
}

bool RCD_RspToByteArray(const QByteArray &reply, int bytes, QByteArray &data)
{
    // Checked before any digit is read, so the loop stays inside the reply: 4 bytes need exactly
    // 18 characters.
    if (reply.size() != ReplyFrameCharacters + 2 * bytes)
        return false;
    data.resize(bytes);
    for (int i = 0; i < bytes; ++i) {
        quint32 value = 0;
        // Data starts at index 7, after STX, station, command and error code. On a bad digit
        // `data` is left partly filled, so callers must not use it after false.
        if (!hexFieldValue(reply.constData() + 7 + 2 * i, 2, value))
            return false;
        data[i] = char(value);
    }
    return true;
}

} // namespace Vigor

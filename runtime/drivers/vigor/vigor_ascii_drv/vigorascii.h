#ifndef VIGORASCII_H
#define VIGORASCII_H

#include <QByteArray>
#include <QString>

// The ASCII protocol of Vigor VB, VH and M PLCs. Requests:
//   STX station(2) "51" address(4) count(2) ETX sum(2)        read bytes
//   STX station(2) "61" address(4) count(2) data(2n) ETX sum(2) write bytes
//   STX station(2) "7" "0"|"1" bit address(4) ETX sum(2)     set / reset a bit
// and replies STX station(2) command(2) error(2) [data(2n)] ETX sum(2),
// numbers in upper-case hexadecimal, the sum the 8-bit sum of the
// characters after STX up to and including ETX. A device is reached by the
// memory address of the byte (bit devices, 8 a byte) or cell (words 2
// bytes, the high-speed counters 4) that holds it.
namespace Vigor {

constexpr char Stx = 0x02;
constexpr char Etx = 0x03;

// The command and reply buffers of the protocol: a write carries at most
// 128 value bytes, a read reply at most 129 data bytes.
constexpr int CommandBufferSize = 272;
constexpr int ReplyBufferSize = 268;
constexpr int MaxWriteBytes = 128;
constexpr int MaxReadBytes = 129;
// The characters of a reply around its data.
constexpr int ReplyFrameCharacters = 10;

enum class DeviceClass {
    None,    // not a device of the PLC
    Bit,     // X, Y, M, S and the contacts and coils TS, TC, CS, CC
    Word,    // D, T, C
    Counter, // H...: the 32-bit high-speed counters HC
};

// By the symbol's first one or two characters (upper case).
DeviceClass ClassOf(const QByteArray &symbol);

// The device number of an address text: octal for X and Y, else decimal.
quint16 ExtractDevAddr(const QString &address);
// The memory address of device `n`; -1 for a symbol of no class.
int GetDataAddr(const QByteArray &symbol, int n);
// The bit address of bit device `n`: its byte's address × 8 + n mod 8.
int GetContactAddr(const QByteArray &symbol, int n);
// The bytes to read for `bytes` bytes of values: whole words for word
// devices, whole double words for the counters.
int GetSafeDataSize(const QByteArray &symbol, int bytes);
// The value to write, padded as GetSafeDataSize pads a read.
QByteArray ToSafeOutputData(const QByteArray &symbol, const QByteArray &value);

// The requests; empty when they would not fit the command buffer.
QByteArray PackReadContinuousDataCmd(int station, int address, int bytes);
QByteArray PackWriteContinuousDataCmd(int station, int address, const QByteArray &value);
QByteArray PackForceBitsCmd(int station, int bitAddress, bool on);

// The two sum characters of `characters`.
QByteArray CheckSum(const QByteArray &characters);
// The `bytes` data bytes of a read reply, in the order of their characters;
// false when the reply does not carry exactly that many or one is not
// hexadecimal.
bool RCD_RspToByteArray(const QByteArray &reply, int bytes, QByteArray &data);

} // namespace Vigor

#endif // VIGORASCII_H

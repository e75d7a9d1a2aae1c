#ifndef DRIVERTOOLS_H
#define DRIVERTOOLS_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <vector>

// Free helpers every driver uses: bits in integers and byte arrays, counting,
// byte order, command sizes, address text and a few time helpers. Stateless
// and safe from any thread. Bit n of a byte array lies in byte n / 8 at bit
// position n % 8 (bit 0 the least significant).

// Bits in integers; only the low 8 bits of the bit number count, and a bit
// number of 32 or more leaves the value alone (getBit: false).
unsigned char setBit(unsigned char value, unsigned short n);
unsigned short setBit(unsigned short value, unsigned short n);
unsigned int setBit(unsigned int value, unsigned short n);
unsigned char clearBit(unsigned char value, unsigned short n);
unsigned short clearBit(unsigned short value, unsigned short n);
unsigned int clearBit(unsigned int value, unsigned short n);
bool getBit(unsigned char value, unsigned short n);
bool getBit(unsigned short value, unsigned short n);
bool getBit(unsigned int value, unsigned short n);

// Bits in byte arrays.
bool getBit(const QByteArray &bits, int n);
bool getBit(const unsigned char *bits, int n);
// Grows the array with zero bytes when bit n lies beyond its end.
void setBit(QByteArray &bits, int n, bool on);
void setBit(unsigned char *bits, int n, bool on);
bool getBitData(const QByteArray &data);
// Bits 0..count-1 of src go to bits dstStart.. of dst.
void CopyBits(QByteArray &dst, QByteArray &src, int dstStart, int count);
// One byte (0 or 1) per bit from `start`.
QByteArray ExpandBitsToBytes(const QByteArray &bits, unsigned short start, int count);
void FitBitArray(QByteArray &bits, int count);
// Clears the bits at and above `count` in the byte that holds bit `count`.
void clearUnnecessaryBits(QByteArray &bits, int count);
void RightShiftNBits(QByteArray &bits, int n);
// The `count` bits from bit `first` on, moved down to bit 0, in the bytes
// that hold them, the bits beyond them cleared: a bit run out of the words
// or bytes that hold it.
QByteArray BitRunFrom(QByteArray bits, int first, int count);

// Rotates the n + rest elements left by n: the first n move behind the rest.
template<typename T>
void RotateArray(T *data, int n, int rest)
{
    std::rotate(data, data + n, data + n + rest);
}

// Units touched by `count` bits starting at bit offset `start`.
unsigned int NumOfBitsToNumOfBytes(unsigned int start, unsigned int count);
unsigned int NumOfBitsToNumOfWords(unsigned int start, unsigned int count);
unsigned int NumOfBitsToNumOfDWords(unsigned int start, unsigned int count);
unsigned int NumOfBytesToNumOfWords(unsigned int n);
unsigned int NumOfBytesToNumOfDWords(unsigned int n);
unsigned int NumOfBytesToNumOfQuadWords(unsigned int n);

// Byte order; the host is little-endian.
unsigned int QByteArrayToInt(const QByteArray &data);
unsigned short QByteArrayToWord(const QByteArray &data);
// Two bytes or more: signed 16-bit; one byte: that byte unsigned.
int QByteArrayToShort(const QByteArray &data);
QByteArray wordToByteArray(unsigned short value);
QByteArray shortToByteArray(short value);
QByteArray intToByteArray(int value);
void appendBigEndianUShort(QByteArray &data, unsigned short value);
QByteArray fromBigEndianUShortArray(const unsigned char *data, int count);
QByteArray fromBigEndianULongArray(const unsigned char *data, int count);
QByteArray toBigEndianUShortArray(const QByteArray &data);
QByteArray toBigEndianULongArray(const QByteArray &data);
void toLittleEndianUShortArray(QByteArray &data);
void toLittleEndianULongArray(QByteArray &data);
// The whole values of `Value` in `bytes`, each low byte first (a shorter
// rest is left out).
template<typename Value>
std::vector<Value> littleEndianValues(const QByteArray &bytes)
{
    std::vector<Value> values(size_t(bytes.size()) / sizeof(Value));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = qFromLittleEndian<Value>(bytes.constData() + i * sizeof(Value));
    return values;
}
QByteArray reverseArray(const QByteArray &data);
// A text's characters: its bytes before the first zero byte.
QByteArray textBeforeZero(const QByteArray &text);
QByteArray To16bitsData(const QByteArray &data);
QByteArray To32bitsData(const QByteArray &data);
QByteArray To64bitsData(const QByteArray &data);

// Commands.
bool isBitCommand(const CommunicatorCommand &command);
bool isByteCommand(const CommunicatorCommand &command);
bool isWordCommand(const CommunicatorCommand &command);
bool isDoubleWordCommand(const CommunicatorCommand &command);
bool isBlockCommand(const CommunicatorCommand &command);
// Bits or a bit run: the commands served in bit units.
bool isBitUnitCommand(const CommunicatorCommand &command);
// Bytes, words, double words or a byte block: the commands served in words.
bool isWordUnitCommand(const CommunicatorCommand &command);
// Bytes the command's data must have (0 for a type without a size).
int GetSafeDataLen(const CommunicatorCommand &command);
// `data` cut or zero-padded to GetSafeDataLen.
QByteArray ToSafeData(const CommunicatorCommand &command, const QByteArray &data);

// Addresses and text.
QByteArray ExtractPrefixSymbol(const QString &address);
QByteArray ExtractPrefixSymbol(const QByteArray &address);
// The number in an address text in base 8, 10 or 16; 0 when there is none
// or it does not convert, -1 for another base.
int ExtractPLCDeviceAddress(const QString &address, int base);
int ExtractPLCDeviceAddress(const QByteArray &address, int base);
// At most `len` characters of hexadecimal text, "0x" allowed; 0 on any
// other character.
unsigned int HexToUInt(const char *text, int len);
// The value of one hexadecimal digit, either case; -1 for any other character.
int hexDigitValue(char c);
// The value of `digits` (1 to 8) hexadecimal characters, either case, for a
// reply field that must be hexadecimal; false, `value` untouched, when one
// is not a hexadecimal digit.
bool hexFieldValue(const char *text, int digits, quint32 &value);
// The link table's port of a channel's device name: "ETHERNET..." gives
// 2000, a PC port "COMn" gives n + 1000 (COM1 is port 1001, as the panel's
// first port "/dev/ttyO0"), another name ending in a number n gives
// n + 1001; -1 for any other name.
int DevStrToHmiPort(const QString &device);
// "(0X1 0X41 ) : " followed by the bytes as text up to the first zero byte.
QString dumpByteArray(const QByteArray &data);

// Time and processes.
// Sleeps on through signal interruptions.
void HRSleep(unsigned long ms);
void HRSleepNs(qint64 ns);
qint64 CurrentMSecsSinceBoot();
bool ProcessIsRunning(long long pid);

#endif // DRIVERTOOLS_H

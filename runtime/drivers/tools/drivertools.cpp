/*
 * Converts values, bit runs and command data to and from byte arrays, reads numbers out of address
 * and device texts, and wraps a few system calls for time and processes. The helpers at the top
 * hold the logic that the typed functions share: the integer bit overloads go through setBitIn(),
 * clearBitIn() and getBitIn(), the byte-order functions mostly through reverseGroups(), the unit
 * counts through unitsTouched(). Input that does not fit is answered with a plain value such as
 * -1, 0 or false.
 */
#include "drivertools.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace {

// The shift is done in 32 bits and cut back to T, so bit 9 of an unsigned char leaves it
// unchanged. Bit number 0x103 counts as 3.
template<typename T>
T setBitIn(T value, unsigned short n)
{
    const unsigned bit = n & 0xFF;
    // Shifting a 32-bit value by 32 or more is undefined in C++, hence the test before the shift.
    return bit < 32 ? T(value | (1u << bit)) : value;
}

template<typename T>
T clearBitIn(T value, unsigned short n)
{
    const unsigned bit = n & 0xFF;
    return bit < 32 ? T(value & ~(1u << bit)) : value;
}

template<typename T>
bool getBitIn(T value, unsigned short n)
{
    const unsigned bit = n & 0xFF;
    return bit < 32 && (unsigned(value) >> bit) & 1u;
}

// Rounds up without adding to `bits` first, which could overflow: 17 bits in units of 16 give 1 +
// 1 = 2.
unsigned int unitsTouched(unsigned int bits, unsigned int unitBits)
{
    return bits / unitBits + (bits % unitBits ? 1 : 0);
}

// Five bytes padded to a multiple of 4 leave a rest of 1, so three zero bytes follow; a size that
// already fits, or an empty array, stays as it is.
QByteArray paddedTo(const QByteArray &data, int multiple)
{
    QByteArray padded = data;
    const int rest = padded.size() % multiple;
    if (rest)
        padded.append(QByteArray(multiple - rest, '\0'));
    return padded;
}

// Reverses every complete group of `width` bytes in place. Register
// pairs, the common case of every block read, are swapped directly.
void reverseGroups(QByteArray &data, int width)
{
    // data() detaches a shared QByteArray, so other copies of the same bytes keep their order.
    // Bytes after the last complete group stay where they are.
    char *bytes = data.data();
    const int size = data.size();
    if (width == 2) {
        for (int start = 0; start + 2 <= size; start += 2)
            std::swap(bytes[start], bytes[start + 1]);
        return;
    }
    for (int start = 0; start + width <= size; start += width)
        std::reverse(bytes + start, bytes + start + width);
}

bool isDigitOfBase(char c, int base)
{
    switch (base) {
    case 8:
        return c >= '0' && c <= '7';
    case 10:
        return c >= '0' && c <= '9';
    // Takes whatever is not 8 or 10 as hexadecimal; ExtractPLCDeviceAddress() turns other bases
    // away before it asks.
    default:
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }
}

bool isDecimalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool hexFieldValue(const char *text, int digits, quint32 &value)
{
    // Eight digits are the most that fit in 32 bits.
    if (digits < 1 || digits > 8)
        return false;
    quint32 result = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            return false;
        result = result << 4 | quint32(digit);
    }
    // Written only after the last digit has passed, so a failure halfway leaves the caller's value
    // alone.
    value = result;
    return true;
}

unsigned char setBit(unsigned char value, unsigned short n) { return setBitIn(value, n); }
unsigned short setBit(unsigned short value, unsigned short n) { return setBitIn(value, n); }
unsigned int setBit(unsigned int value, unsigned short n) { return setBitIn(value, n); }
unsigned char clearBit(unsigned char value, unsigned short n) { return clearBitIn(value, n); }
unsigned short clearBit(unsigned short value, unsigned short n) { return clearBitIn(value, n); }
unsigned int clearBit(unsigned int value, unsigned short n) { return clearBitIn(value, n); }
bool getBit(unsigned char value, unsigned short n) { return getBitIn(value, n); }
bool getBit(unsigned short value, unsigned short n) { return getBitIn(value, n); }
bool getBit(unsigned int value, unsigned short n) { return getBitIn(value, n); }

bool getBit(const QByteArray &bits, int n)
{
    // The sign needs its own test: -1 / 8 is 0 in C++, so a small negative number would pass the
    // size test. Bits beyond the end read as false.
    if (n < 0 || n / 8 >= bits.size())
        return false;
    return getBit(reinterpret_cast<const unsigned char *>(bits.constData()), n);
}

// Knows no length: the caller guarantees that n is not negative and that byte n / 8 exists.
bool getBit(const unsigned char *bits, int n)
{
    return (bits[n / 8] >> (n % 8)) & 1;
}

void setBit(QByteArray &bits, int n, bool on)
{
    if (n < 0)
        return;
    // Bit 17 in an array of one byte needs index 2, so 17 / 8 + 1 - 1 = 2 zero bytes are added.
    if (n / 8 >= bits.size())
        bits.append(QByteArray(n / 8 + 1 - bits.size(), '\0'));
    setBit(reinterpret_cast<unsigned char *>(bits.data()), n, on);
}

void setBit(unsigned char *bits, int n, bool on)
{
    const unsigned char mask = 1u << (n % 8);
    if (on)
        bits[n / 8] |= mask;
    else
        bits[n / 8] &= ~mask;
}

// An empty array gives false.
bool getBitData(const QByteArray &data)
{
    return getBit(data, 0);
}

void CopyBits(QByteArray &dst, QByteArray &src, int dstStart, int count)
{
    // Bits missing at the end of src are copied as zeros, and dst grows as needed; the bits of dst
    // outside the range keep their values.
    for (int i = 0; i < count; ++i)
        setBit(dst, dstStart + i, getBit(src, i));
}

QByteArray ExpandBitsToBytes(const QByteArray &bits, unsigned short start, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(getBit(bits, start + i) ? '\1' : '\0');
    return bytes;
}

// Sets the size to the bytes that `count` bits need, 9 bits giving 2; the spare bits of the last
// byte are left to clearUnnecessaryBits().
void FitBitArray(QByteArray &bits, int count)
{
    bits.resize(count / 8 + (count % 8 ? 1 : 0));
}

void clearUnnecessaryBits(QByteArray &bits, int count)
{
    // With a multiple of 8 no byte is partly used, so nothing is changed.
    const int used = count % 8;
    if (!used)
        return;
    const int index = count / 8;
    // An array too short to hold bit `count` is filled up with zero bytes to the one that does,
    // which then needs no masking.
    if (index >= bits.size()) {
        bits.append(QByteArray(index + 1 - bits.size(), '\0'));
        return;
    }
    // For count 11, used is 3 and the mask 0x07, so byte 1 keeps its bits 0 to 2.
    bits[index] = char(uchar(bits.at(index)) & ((1u << used) - 1));
}

QByteArray BitRunFrom(QByteArray bits, int first, int count)
{
    // The shift must come first, while the bytes above the run are still there. From {0xF0, 0x0F},
    // first 4 and count 6 give {0xFF, 0x00}, then {0xFF}, then {0x3F}. The run is expected to lie
    // within `bits`, which is a copy, so the caller's array stays unchanged.
    RightShiftNBits(bits, first);
    FitBitArray(bits, count);
    clearUnnecessaryBits(bits, count);
    return bits;
}

// Moves the bits down by n and keeps the array's size. Whole bytes go by rotation, the remaining 0
// to 7 bits by shifting; the bytes rotated to the end are the old low ones, not zeros.
void RightShiftNBits(QByteArray &bits, int n)
{
    // Counts the bytes at the front that still belong to the shifted value. Three bytes and n = 12
    // rotate by 1, leave 2 covered and shift those by 4.
    int covered = bits.size();
    if (n >= 8) {
        const int bytes = n / 8;
        // The modulo keeps the rotation point inside the array when n reaches past its end;
        // covered then drops to 0 and the loop below does nothing.
        if (covered > 0)
            std::rotate(bits.begin(), bits.begin() + bytes % covered, bits.end());
        covered = std::max(0, covered - bytes);
        n %= 8;
        if (n == 0)
            return;
    }
    if (n <= 0)
        return;
    unsigned char *data = reinterpret_cast<unsigned char *>(bits.data());
    const unsigned char lowMask = (1u << n) - 1;
    // Runs upwards because byte i takes its high bits from byte i + 1, which must not be shifted
    // yet.
    for (int i = 0; i < covered; ++i) {
        data[i] >>= n;
        if (i + 1 < covered)
            data[i] |= (data[i + 1] & lowMask) << (8 - n);
    }
}

// Counts units from bit 0, not from the unit in which `start` lies: start 20 and count 1 give 3
// bytes.
unsigned int NumOfBitsToNumOfBytes(unsigned int start, unsigned int count) { return unitsTouched(start + count, 8); }
unsigned int NumOfBitsToNumOfWords(unsigned int start, unsigned int count) { return unitsTouched(start + count, 16); }
unsigned int NumOfBitsToNumOfDWords(unsigned int start, unsigned int count) { return unitsTouched(start + count, 32); }
unsigned int NumOfBytesToNumOfWords(unsigned int n) { return unitsTouched(n, 2); }
unsigned int NumOfBytesToNumOfDWords(unsigned int n) { return unitsTouched(n, 4); }
unsigned int NumOfBytesToNumOfQuadWords(unsigned int n) { return unitsTouched(n, 8); }

unsigned int QByteArrayToInt(const QByteArray &data)
{
    unsigned int value = 0;
    // Starts at the highest byte used, so the first byte ends up lowest: {0x34, 0x12} gives
    // 0x1234. Bytes past the fourth are ignored, missing ones count as zero, and empty data gives
    // 0.
    for (int i = std::min(4, data.size()) - 1; i >= 0; --i)
        value = (value << 8) | uchar(data.at(i));
    return value;
}

unsigned short QByteArrayToWord(const QByteArray &data)
{
    return (unsigned short)QByteArrayToInt(data.left(2));
}

int QByteArrayToShort(const QByteArray &data)
{
    // The sign applies to whole words only: {0xFF, 0xFF} gives -1, the single byte {0xFF} gives
    // 255.
    if (data.size() >= 2)
        return qint16(QByteArrayToWord(data));
    return data.isEmpty() ? 0 : uchar(data.at(0));
}

QByteArray wordToByteArray(unsigned short value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(value, bytes.data());
    return bytes;
}

QByteArray shortToByteArray(short value)
{
    return wordToByteArray((unsigned short)value);
}

QByteArray intToByteArray(int value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

// The high byte goes first: 0x1234 adds 0x12, then 0x34.
void appendBigEndianUShort(QByteArray &data, unsigned short value)
{
    data.append(char(value >> 8));
    data.append(char(value & 0xFF));
}

QByteArray fromBigEndianUShortArray(const unsigned char *data, int count)
{
    // QByteArray takes a negative size as a request to measure a zero-terminated text, so a
    // negative count is raised to 0 and gives an empty array. `data` must hold 2 * count bytes.
    QByteArray bytes(reinterpret_cast<const char *>(data), std::max(0, 2 * count));
    reverseGroups(bytes, 2);
    return bytes;
}

QByteArray fromBigEndianULongArray(const unsigned char *data, int count)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), std::max(0, 4 * count));
    reverseGroups(bytes, 4);
    return bytes;
}

QByteArray toBigEndianUShortArray(const QByteArray &data)
{
    // Padding comes before the swap so that an odd last byte has a partner: {1, 2, 3} becomes {1,
    // 2, 3, 0}, then {2, 1, 0, 3}.
    QByteArray bytes = To16bitsData(data);
    reverseGroups(bytes, 2);
    return bytes;
}

QByteArray toBigEndianULongArray(const QByteArray &data)
{
    QByteArray bytes = To32bitsData(data);
    reverseGroups(bytes, 4);
    return bytes;
}

// Swaps in place without padding, so an odd last byte keeps its place.
void toLittleEndianUShortArray(QByteArray &data)
{
    reverseGroups(data, 2);
}

void toLittleEndianULongArray(QByteArray &data)
{
    reverseGroups(data, 4);
}

QByteArray textBeforeZero(const QByteArray &text)
{
    const int zero = text.indexOf('\0');
    return zero < 0 ? text : text.left(zero);
}

QByteArray reverseArray(const QByteArray &data)
{
    QByteArray bytes = data;
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

QByteArray To16bitsData(const QByteArray &data) { return paddedTo(data, 2); }
QByteArray To32bitsData(const QByteArray &data) { return paddedTo(data, 4); }
QByteArray To64bitsData(const QByteArray &data) { return paddedTo(data, 8); }

bool isBitCommand(const CommunicatorCommand &command) { return command.dataType == CommunicatorCommand::BitType; }
bool isByteCommand(const CommunicatorCommand &command) { return command.dataType == CommunicatorCommand::ByteType; }
bool isWordCommand(const CommunicatorCommand &command) { return command.dataType == CommunicatorCommand::WordType; }
bool isDoubleWordCommand(const CommunicatorCommand &command) { return command.dataType == CommunicatorCommand::DWordType; }
bool isBlockCommand(const CommunicatorCommand &command) { return command.dataType == CommunicatorCommand::BlockType; }

bool isBitUnitCommand(const CommunicatorCommand &command)
{
    return isBitCommand(command) || command.dataType == CommunicatorCommand::BitRunType;
}

// QWordType belongs neither here nor to isBitUnitCommand().
bool isWordUnitCommand(const CommunicatorCommand &command)
{
    return isByteCommand(command) || isWordCommand(command) || isDoubleWordCommand(command) || isBlockCommand(command);
}

int GetSafeDataLen(const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        // Bits are packed, so a length of 9 takes 2 bytes.
        return command.length / 8 + (command.length % 8 ? 1 : 0);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        return command.length;
    case CommunicatorCommand::WordType:
        return 2 * command.length;
    case CommunicatorCommand::DWordType:
        return 4 * command.length;
    case CommunicatorCommand::QWordType:
        return 8 * command.length;
    default:
        return 0;
    }
}

QByteArray ToSafeData(const CommunicatorCommand &command, const QByteArray &data)
{
    // A negative length counts as 0, which keeps the fill size below from going negative.
    const int size = std::max(0, GetSafeDataLen(command));
    QByteArray safe = data.left(size);
    safe.append(QByteArray(size - safe.size(), '\0'));
    return safe;
}

QByteArray ExtractPrefixSymbol(const QString &address)
{
    return ExtractPrefixSymbol(address.toLatin1());
}

// Takes the leading ASCII letters and underscores: "D100" gives "D", an address that starts with a
// digit gives an empty array.
QByteArray ExtractPrefixSymbol(const QByteArray &address)
{
    int end = 0;
    while (end < address.size()) {
        const char c = address.at(end);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'))
            break;
        ++end;
    }
    return address.left(end);
}

int ExtractPLCDeviceAddress(const QString &address, int base)
{
    return ExtractPLCDeviceAddress(address.toLatin1(), base);
}

int ExtractPLCDeviceAddress(const QByteArray &address, int base)
{
    if (base != 8 && base != 10 && base != 16)
        return -1;
    // Conversion starts at the first digit of the base and takes the whole rest. In base 10 "D100"
    // gives 100, but "D100.5" fails to convert and gives 0. In base 16 letters count too, so "D10"
    // is read as 0xD10, 3344.
    for (int i = 0; i < address.size(); ++i) {
        if (isDigitOfBase(address.at(i), base)) {
            bool ok = false;
            const int number = address.mid(i).toInt(&ok, base);
            return ok ? number : 0;
        }
    }
    return 0;
}

unsigned int HexToUInt(const char *text, int len)
{
    if (!text || len <= 0)
        return 0;
    // The optional "0" and "x" are stripped one after the other, each using up one of the `len`
    // characters; a text that ends there gives 0.
    if (*text == '0') {
        ++text;
        if (--len == 0 || *text == '\0')
            return 0;
    }
    if (*text == 'x' || *text == 'X') {
        ++text;
        if (--len == 0 || *text == '\0')
            return 0;
    }
    unsigned int value = 0;
    for (int i = 0; i < len && text[i] != '\0'; ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            return 0;
        // Beyond eight significant digits the value wraps and keeps its low 32 bits.
        value = value * 16 + unsigned(digit);
    }
    return value;
}

int DevStrToHmiPort(const QString &device)
{
    // Tested before the digits, or "ETHERNET1" would be numbered like a serial device.
    if (device.startsWith(QLatin1String("ETHERNET")))
        return 2000;
    int digitsStart = device.size();
    while (digitsStart > 0 && isDecimalDigit(device.at(digitsStart - 1)))
        --digitsStart;
    // Refuses a name without a number at its end as well as one made of digits only.
    if (digitsStart == 0 || digitsStart == device.size())
        return -1;
    bool ok = false;
    const int number = device.midRef(digitsStart).toInt(&ok, 10);
    if (!ok)
        return -1;
    // The PC's ports count from COM1, the panel's devices from ttyO0.
    const bool pcPort = device.startsWith(QLatin1String("COM")) && digitsStart == 3;
    // "COM3" gives 1003 and "/dev/ttyO2" also gives 1003.
    return number + (pcPort ? 1000 : 1001);
}

QString dumpByteArray(const QByteArray &data)
{
    QString text = QStringLiteral("(");
    // The cast to uchar keeps bytes from 0x80 up from being printed as negative numbers.
    for (const char byte : data)
        text += QStringLiteral("0X%1 ").arg(uchar(byte), 0, 16);
    text += QStringLiteral(") : ");
    text += QString::fromLatin1(data.constData());
    return text;
}

void HRSleep(unsigned long ms)
{
    // Widened before multiplying, since unsigned long may have only 32 bits.
    HRSleepNs(qint64(ms) * 1000000);
}

void HRSleepNs(qint64 ns)
{
    if (ns <= 0)
        return;
    timespec request;
    // nanosleep() refuses a nanosecond part of a full second or more, so 1500000000 is split into
    // 1 s and 500000000 ns.
    request.tv_sec = time_t(ns / 1000000000);
    request.tv_nsec = long(ns % 1000000000);
    timespec remaining;
    // An interrupted call leaves the unslept time in `remaining`, so the loop sleeps just the
    // rest; another error ends it.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

qint64 CurrentMSecsSinceBoot()
{
    timespec now;
    // The monotonic clock does not jump when the date or time is set, so differences between two
    // calls are usable as durations.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool ProcessIsRunning(long long pid)
{
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means that it
    // exists but may not be signalled by this one. A process that has ended but has not been
    // waited for still counts.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

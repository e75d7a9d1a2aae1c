/*
 * Builds Vigor request frames and takes replies apart, with no state kept between calls. For a
 * request, the address text is parsed, its digits are packed into three bytes, and the Pack
 * functions add head, length, sum and escapes in that order. A reply goes the other way: VerifyDLE
 * judges the raw bytes as they grow, UnescapeRspDLE shortens them in place, and only then do the
 * offsets used by the header, sum, status and data functions hold. Failures come back as an empty
 * array, 0 or false, and an empty address passed on to a Pack function yields an empty frame.
 */
#include "vigorbin.h"

#include "checksum.h"
#include "dleescape.h"
#include "drivertools.h"

#include <QtEndian>

namespace VigorBin {

namespace {

// Sorted by symbol, for FindDeviceId.
const PrefixSymbolDeviceId BitPrefixSymbolDeviceIdTable[] = {
    {"CC", 0x9D}, {"CS", 0x9C}, {"D", 0x95}, {"M", 0x92}, {"R", 0x97}, {"S", 0x93},
    {"SM", 0x94}, {"TC", 0x99}, {"TS", 0x98}, {"X", 0x90}, {"Y", 0x91},
};

// Must stay sorted too, as the same binary search runs over it. D and R stand in both tables with
// different codes: there for one bit of a register, here for the whole register.
const PrefixSymbolDeviceId RegPrefixSymbolDeviceIdTable[] = {
    {"C", 0xAC}, {"D", 0xA0}, {"HC", 0xAD}, {"R", 0xA2}, {"SD", 0xA1}, {"T", 0xA8},
};

// Two fields to a byte fill exactly the three address bytes that the encoders allocate.
constexpr int AddressFields = 6;

bool isOctalSymbol(const QByteArray &symbol)
{
    const char first = symbol.isEmpty() ? '\0' : symbol.at(0);
    return first == 'X' || first == 'Y' || first == 'x' || first == 'y';
}

// `text` read whole as a number of `base` that has at most `digits`
// digits; false for anything else (a sign, a blank, no digits).
bool parseNumber(const QByteArray &text, int base, int digits, int &number)
{
    // The digit limit also keeps the conversion below from overflowing.
    if (text.isEmpty() || text.size() > digits)
        return false;
    for (char c : text) {
        const int value = hexDigitValue(c);
        // Rejects 8 and 9 in an octal number, and the signs and blanks that toInt would let
        // through.
        if (value < 0 || value >= base)
            return false;
    }
    bool ok = false;
    number = text.toInt(&ok, base);
    return ok;
}

// The numbers `fields` digits of `base` can hold.
int fieldCapacity(int base, int fields)
{
    int capacity = 1;
    while (fields-- > 0)
        capacity *= base;
    return capacity;
}

// The digits of `number` in `base`, least significant first, in the 4-bit
// fields from `firstField` up.
void packDigits(QByteArray &address, int number, int base, int firstField)
{
    // X17 is octal, so number is 15: 15 % 8 puts 7 in field 0, then 1 goes to field 1, giving 17
    // 00 00. Fields above the last digit stay zero.
    for (int field = firstField; field < AddressFields && number > 0; ++field, number /= base) {
        const int digit = number % base;
        // Even fields are the low half of a byte, odd ones the high half. The OR keeps the half
        // already filled, such as the bit number of a register bit.
        address[field / 2] = char(uchar(address.at(field / 2)) | (digit << (4 * (field % 2))));
    }
}

void appendLittleEndian16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

QByteArray sumCharacters(const QByteArray &bytes)
{
    const unsigned char sum = UInt8CheckSum(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    // The sum always takes two characters: 0x0A is sent as "0A".
    return QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

bool isHexCharacter(unsigned char c)
{
    return hexDigitValue(char(c)) >= 0;
}

// The count is in units of the device (words, double words or bits), not in bytes.
QByteArray requestBody(Command command, unsigned char device, const QByteArray &address, int count)
{
    QByteArray body;
    body.append(char(command)).append(char(device)).append(address);
    appendLittleEndian16(body, count);
    return body;
}

} // namespace

unsigned char FindDeviceId(const PrefixSymbolDeviceId *table, int rows, const QByteArray &symbol)
{
    int low = 0;
    int high = rows - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = qstricmp(table[middle].symbol, symbol.constData());
        if (order == 0)
            return table[middle].deviceId;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // No row uses 0 as its code, so 0 can only mean not found.
    return 0;
}

unsigned char FindBitDeviceId(const QByteArray &symbol)
{
    return FindDeviceId(BitPrefixSymbolDeviceIdTable, int(std::size(BitPrefixSymbolDeviceIdTable)), symbol);
}

unsigned char FindRegDeviceId(const QByteArray &symbol)
{
    return FindDeviceId(RegPrefixSymbolDeviceIdTable, int(std::size(RegPrefixSymbolDeviceIdTable)), symbol);
}

bool ParseAddress(const QString &text, QByteArray &symbol, int &number)
{
    const QByteArray latin = text.toLatin1();
    symbol = ExtractPrefixSymbol(latin).toUpper();
    if (symbol.isEmpty())
        return false;
    const int base = isOctalSymbol(symbol) ? 8 : 10;
    return parseNumber(latin.mid(symbol.size()), base, AddressFields, number);
}

bool ParseD_R_BitAddress(const QString &text, QByteArray &symbol, int &reg, int &bit)
{
    const QByteArray latin = text.toLatin1();
    const int stop = latin.indexOf('.');
    if (latin.isEmpty() || stop < 0)
        return false;
    // Only one letter is taken as the symbol, so SD100.1 leaves "D100" as the number and fails.
    symbol = latin.left(1).toUpper();
    // One digit fewer than a plain address, because the bit number takes the first field.
    return parseNumber(latin.mid(1, stop - 1), 10, AddressFields - 1, reg)
           && parseNumber(latin.mid(stop + 1), 16, 1, bit);
}

QByteArray EncodeAddress(const QByteArray &symbol, int number)
{
    const int base = isOctalSymbol(symbol) ? 8 : 10;
    if (number < 0 || number >= fieldCapacity(base, AddressFields))
        return QByteArray();
    QByteArray address(3, '\0');
    packDigits(address, number, base, 0);
    return address;
}

QByteArray EncodeD_R_BitAddress(int reg, int bit)
{
    if (reg < 0 || reg >= fieldCapacity(10, AddressFields - 1) || bit < 0 || bit > 15)
        return QByteArray();
    QByteArray address(3, '\0');
    address[0] = char(bit & 0x0F);
    // Register 1234 with bit 10 becomes 4A 23 01.
    packDigits(address, reg, 10, 1);
    return address;
}

void EscapeDLE(QByteArray &out, const QByteArray &bytes)
{
    out.append(EscapedDLE(bytes));
}

QByteArray UnescapeDLE(const QByteArray &bytes)
{
    return UnescapedDLE(bytes.constData(), bytes.size());
}

QByteArray EscapeCmdDLE(const QByteArray &frame)
{
    if (frame.size() < 6)
        return frame;
    QByteArray escaped = frame.left(2);
    // Head and trailer stay single, since a doubled DLE would read as data and the frame would
    // have no end.
    EscapeDLE(escaped, frame.mid(2, frame.size() - 6));
    return escaped.append(frame.right(4));
}

QByteArray PackHeaderChksum(int station, const QByteArray &body)
{
    QByteArray counted;
    counted.append(char(station & 0xFF));
    // The length leaves out the station, while the sum includes both. Reading two words from D100
    // at station 1 has a 7-byte body, length 07 00 and sum "CB".
    appendLittleEndian16(counted, body.size());
    counted.append(body);
    QByteArray frame;
    frame.append(char(Dle)).append(char(Stx)).append(counted).append(char(Dle)).append(char(Etx));
    frame.append(sumCharacters(counted));
    const QByteArray escaped = EscapeCmdDLE(frame);
    // The limit applies after escaping. With 128 data bytes, station, length and body make 138
    // bytes, at worst 276 doubled, plus 6 for head and trailer: 282 of 288.
    return escaped.size() <= MaxRequestSize ? escaped : QByteArray();
}

QByteArray PackReadCmd(int station, Command command, unsigned char device, const QByteArray &address, int count)
{
    if (address.size() != 3)
        return QByteArray();
    return PackHeaderChksum(station, requestBody(command, device, address, count));
}

QByteArray PackWriteWordsCmd(int station, unsigned char device, const QByteArray &address, const QByteArray &data)
{
    if (address.size() != 3)
        return QByteArray();
    // Eight bytes are a count of 2 for the high-speed counters and 4 for other word devices.
    const int unit = device == HighSpeedCounter ? 4 : 2;
    if (data.isEmpty() || data.size() % unit != 0)
        return QByteArray();
    return PackHeaderChksum(station, requestBody(WriteWords, device, address, data.size() / unit) + data);
}

QByteArray PackWriteBitsCmd(int station, unsigned char device, const QByteArray &address, int bitCount,
                            const QByteArray &bits)
{
    if (bitCount < 1 || address.size() != 3)
        return QByteArray();
    // Longer input is cut to the bytes that bitCount needs; shorter input is filled with zeros, so
    // its missing bits are written as off.
    QByteArray packed = bits.left(int(NumOfBitsToNumOfBytes(0, uint(bitCount))));
    packed.append(QByteArray(int(NumOfBitsToNumOfBytes(0, uint(bitCount))) - packed.size(), '\0'));
    clearUnnecessaryBits(packed, bitCount);
    return PackHeaderChksum(station, requestBody(WriteBits, device, address, bitCount) + packed);
}

ReplyEnd VerifyDLE(const unsigned char *reply, int length)
{
    // The cheap test of the tail comes first, as this can run again whenever bytes arrive. Data
    // may look like a trailer, hence the scan that follows.
    if (length < ReplyFrameBytes || !isHexCharacter(reply[length - 1]) || !isHexCharacter(reply[length - 2])
        || reply[length - 3] != Etx || reply[length - 4] != Dle)
        return ReplyEnd::Incomplete;
    // The trailer's DLE may be the second half of an escaped data byte:
    // every 0x10 before it must pair up.
    const int trailer = length - 4;
    for (int i = 2; i < trailer; ++i) {
        if (reply[i] != Dle)
            continue;
        // In 10 10 03 41 42 the second 10 belongs to a data byte, so the real trailer is still to
        // come.
        if (i + 1 == trailer)
            return ReplyEnd::Incomplete;
        if (reply[i + 1] != Dle)
            return ReplyEnd::BadEscape;
        // Skips the second half of the pair, which would otherwise be taken for the start of
        // another.
        ++i;
    }
    return ReplyEnd::Complete;
}

int RequestFrameLength(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return 0;
    if (uchar(bytes.at(0)) != Dle || uchar(bytes.at(1)) != Stx)
        return bytes.size();
    for (int i = 2; i < bytes.size(); ++i) {
        if (uchar(bytes.at(i)) != Dle)
            continue;
        // The byte after this DLE decides what it is, so wait for it.
        if (i + 1 == bytes.size())
            return 0;
        const uchar next = uchar(bytes.at(i + 1));
        // Four bytes from here: DLE, ETX and the two sum characters, which are not checked.
        if (next == Etx)
            return i + 4 <= bytes.size() ? i + 4 : 0;
        // The index is at least 2 here, so this cut cannot be mistaken for the 0 of an incomplete
        // frame.
        if (next != Dle)
            return i;
        ++i;
    }
    return 0;
}

int UnescapeRspDLE(unsigned char *reply, int length)
{
    if (length < 6)
        return length;
    int out = 2;
    const int trailer = length - 4;
    for (int i = 2; i < trailer; ++i) {
        // Writing in place works because out never gets ahead of i.
        reply[out++] = reply[i];
        if (reply[i] == Dle && i + 1 < trailer && reply[i + 1] == Dle)
            ++i;
    }
    for (int i = trailer; i < length; ++i)
        reply[out++] = reply[i];
    for (int i = out; i < length; ++i)
        reply[i] = 0;
    return out;
}

bool VerifyRspHeader(const unsigned char *reply, int length)
{
    return length >= ReplyFrameBytes && reply[0] == Dle && reply[1] == Ack;
}

bool VerifyChecksum(const unsigned char *reply, int length)
{
    if (length < ReplyFrameBytes)
        return false;
    // Leaves out the two head bytes and the four of the trailer. The escapes must be gone by now,
    // as the sum is over plain bytes.
    const unsigned char sum = UInt8CheckSum(reply + 2, length - 6);
    quint32 sent = 0;
    return hexFieldValue(reinterpret_cast<const char *>(reply + length - 2), 2, sent) && sent == sum;
}

int RspLength(const unsigned char *reply)
{
    // Bytes 3 and 4 follow the head and station; they are read without a length check, so the
    // caller must have them.
    return qFromLittleEndian<quint16>(reply + 3);
}

unsigned char RspStatus(const unsigned char *reply)
{
    return reply[5];
}

QByteArray RspToByteArray(const unsigned char *reply, int length, bool &ok)
{
    // The length field counts the status byte too. A reply with two words has length 5, hence 4
    // data bytes, and must be 14 bytes long in all.
    const int dataBytes = RspLength(reply) - 1;
    ok = length >= ReplyFrameBytes && dataBytes >= 0 && dataBytes <= MaxDataBytes
         && dataBytes == length - ReplyFrameBytes;
    return ok ? QByteArray(reinterpret_cast<const char *>(reply + 6), dataBytes) : QByteArray();
}

} // namespace VigorBin

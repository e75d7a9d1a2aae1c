/*
 * Packs Modbus ASCII requests into text frames and takes reply frames apart, in buffers the
 * callers own. The packers for single functions have ModbusPdu build the protocol data unit and
 * end in PackFrame, which adds the station, the LRC and the line end. Replies are read at fixed
 * character positions: station at 1, byte count at 5, data from 7. RspToBits and RspToWords get no
 * frame length, so the caller checks length and LRC first.
 */
#include "modbusascii.h"

#include "checksum.h"
#include "drivertools.h"
#include "modbusaddress.h"
#include "modbuspdu.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace {

QByteArray hexPair(unsigned char value)
{
    return QByteArray(1, char(value)).toHex().toUpper();
}

unsigned char pairAt(const char *text, int position)
{
    return static_cast<unsigned char>(HexToUInt(text + position, 2));
}

} // namespace

namespace ModbusAscii {

unsigned char GenerateLRC(const char *text, int length)
{
    if (length <= 0)
        return 0;
    QByteArray bytes;
    // Steps by whole pairs: length 4 reads the pairs at 0 and 2, length 5 also the one at 4, so
    // character 5 must exist.
    for (int position = 0; position <= 2 * ((length - 1) / 2); position += 2)
        bytes.append(char(pairAt(text, position)));
    return LRCCheckSum(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
}

int PackFrame(char *buffer, int size, unsigned char station, const QByteArray &pdu)
{
    const QByteArray unit = QByteArray(1, char(station)) + pdu;
    const unsigned char lrc = LRCCheckSum(reinterpret_cast<const unsigned char *>(unit.constData()), unit.size());
    const QByteArray frame = ':' + unit.toHex().toUpper() + hexPair(lrc) + "\r\n";
    // A frame exactly as long as the buffer is refused too, since the terminating zero needs a
    // place: a 17-character read request takes 18 bytes.
    if (frame.size() >= size) {
        if (size > 0)
            buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, frame.constData(), size_t(frame.size()) + 1);
    return frame.size();
}

int PackReadDevicesCmd(char *buffer, int size, unsigned char station, unsigned char function,
                       unsigned short address, unsigned short quantity)
{
    return PackFrame(buffer, size, station, ModbusPdu::readRequest(function, address, quantity));
}

int PackFn5Cmd(char *buffer, int size, unsigned char station, unsigned short address, bool on)
{
    return PackFrame(buffer, size, station, ModbusPdu::writeSingleCoil(address, on));
}

int PackFn6Cmd(char *buffer, int size, unsigned char station, unsigned short address, const unsigned char *value)
{
    // Registers travel high byte first: 34 12 in memory becomes 12 34 on the wire.
    const QByteArray wire = QByteArray(1, char(value[1])) + char(value[0]);
    return PackFrame(buffer, size, station, ModbusPdu::writeSingleRegister(address, wire));
}

int PackFn15Cmd(char *buffer, int size, unsigned char station, unsigned short address, const unsigned char *bits,
                int bitCount)
{
    const QByteArray packed(reinterpret_cast<const char *>(bits), (qMax(0, bitCount) + 7) / 8);
    return PackFrame(buffer, size, station, ModbusPdu::writeMultipleCoils(address, ushort(bitCount), packed));
}

int PackFn16Cmd(char *buffer, int size, unsigned char station, unsigned short address, const unsigned char *words,
                int wordCount)
{
    const QByteArray data(reinterpret_cast<const char *>(words), 2 * qMax(0, wordCount));
    return PackFrame(buffer, size, station,
                     ModbusPdu::writeMultipleRegisters(address, ushort(wordCount), toBigEndianUShortArray(data)));
}

void ParseAddress(const QString &text, QByteArray &area, unsigned short &offset, unsigned char &bit)
{
    const int areaStart = area.size();
    MbRTUSlaveParseAddress(text, area, offset, bit);
    const QByteArray chars = text.toLatin1();
    // `area` may have held text before the call, so only its growth tells where this text's
    // letters end.
    const int afterArea = area.size() - areaStart;
    if (afterArea >= chars.size() || chars.at(afterArea) != '.')
        return;
    bit = 0;
    for (int position = afterArea + 1; position < chars.size() && std::isdigit(uchar(chars.at(position)));
         ++position)
        bit = static_cast<unsigned char>(bit * 10 + (chars.at(position) - '0'));
}

unsigned char GetStationId(const char *frame)
{
    return pairAt(frame, 1);
}

bool ValidateRspLRC(const char *frame, int length)
{
    // In a 17-character frame the LRC at 13 covers the 12 characters from 1 on; the two characters
    // after it are not looked at.
    return length >= 5 && GenerateLRC(frame + 1, length - 5) == pairAt(frame, length - 4);
}

bool RspToBits(const char *frame, QByteArray &out)
{
    const int count = pairAt(frame, 5);
    if (count < 1)
        return false;
    // A count above the size of `out` is cut, not refused, and a smaller one leaves the rest of
    // `out` as it was; a caller that needs an exact size compares the count itself.
    const int bytes = qMin(count, out.size());
    for (int i = 0; i < bytes; ++i)
        out[i] = char(pairAt(frame, 7 + 2 * i));
    return true;
}

bool RspToWords(const char *frame, QByteArray &out)
{
    const int count = pairAt(frame, 5);
    if (count < 1)
        return false;
    const int bytes = qMin(count, out.size());
    for (int i = 0; 2 * i < bytes; ++i) {
        const unsigned int value = HexToUInt(frame + 7 + 4 * i, 4);
        out[2 * i] = char(value & 0xFF);
        // With 3 bytes in `out` and a count of 4, the second register stores its low byte only.
        if (2 * i + 1 < out.size())
            out[2 * i + 1] = char(value >> 8);
    }
    return true;
}

void ToLongInverse(QByteArray &data)
{
    // Where assertions are compiled out, the loop leaves a tail of 1 to 3 bytes unswapped.
    Q_ASSERT(!data.isEmpty() && data.size() % 4 == 0);
    char *bytes = data.data();
    for (int group = 0; group + 4 <= data.size(); group += 4) {
        std::swap(bytes[group], bytes[group + 2]);
        std::swap(bytes[group + 1], bytes[group + 3]);
    }
}

} // namespace ModbusAscii

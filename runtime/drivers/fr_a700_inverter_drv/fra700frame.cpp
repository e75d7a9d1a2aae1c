/*
 * Builds the request frames and checks and decodes the read replies, working on the caller's
 * buffers without keeping state. A request is printed in two steps, fields and then sum with CR,
 * and a length of 0 from the first passes through the second as failure. For replies, both
 * validity checks must have passed before the value is taken.
 */
#include "fra700frame.h"

#include "checksum.h"
#include "drivertools.h"

#include <cstdio>

namespace {

// ENQ, the fields, then the sum of the fields and CR.
int finishRequest(char *buf, int size, int fieldsEnd)
{
    // The sum's two digits, CR and the terminating zero snprintf writes.
    if (fieldsEnd <= 0 || fieldsEnd + 4 > size)
        return 0;
    // The sum starts after ENQ. Reading code 0x6F from station 1 prints "016F1", whose characters
    // add up to 0x10E, so "0E" and CR follow and the frame is 9 bytes long.
    const unsigned char sum = UInt8CheckSum(reinterpret_cast<const unsigned char *>(buf) + 1, fieldsEnd - 1);
    std::snprintf(buf + fieldsEnd, size_t(size - fieldsEnd), "%02X", sum);
    // CR replaces the terminating zero, so the frame is no C string and must be sent by its
    // length.
    buf[fieldsEnd + 2] = FrA700::CR;
    return fieldsEnd + 3;
}

int printFields(char *buf, int size, const char *format, unsigned char station, unsigned char code,
                unsigned char wait, unsigned data = 0)
{
    if (size < 1)
        return 0;
    buf[0] = FrA700::ENQ;
    // The read format has no place for data; printf ignores the extra argument. The waiting time
    // must stay below 10, or it would take two characters and shift the fields after it.
    const int printed = std::snprintf(buf + 1, size_t(size - 1), format, station, code, unsigned(wait), data);
    return printed < 0 || printed >= size - 1 ? 0 : printed + 1;
}

bool isHexDigit(char c)
{
    return hexDigitValue(c) >= 0;
}

int dataDigitsOf(const QByteArray &reply)
{
    // STX, station (2), data, ETX, sum (2), CR.
    return reply.size() - 7;
}

} // namespace

int PackReadPrCmd(char *buf, int size, unsigned char station, unsigned char code, unsigned char wait)
{
    return finishRequest(buf, size, printFields(buf, size, "%02X%02X%u", station, code, wait));
}

int PackWriteByteToPrCmd(char *buf, int size, unsigned char station, unsigned char code, unsigned char wait,
                         unsigned char data)
{
    return finishRequest(buf, size, printFields(buf, size, "%02X%02X%u%02X", station, code, wait, data));
}

int PackWriteWordToPrCmd(char *buf, int size, unsigned char station, unsigned char code, unsigned char wait,
                         const QByteArray &data)
{
    // The bytes 70 17 are sent as "1770"; a missing byte counts as zero.
    const unsigned low = data.size() > 0 ? static_cast<unsigned char>(data.at(0)) : 0;
    const unsigned high = data.size() > 1 ? static_cast<unsigned char>(data.at(1)) : 0;
    return finishRequest(buf, size,
                         printFields(buf, size, "%02X%02X%u%04X", station, code, wait, high << 8 | low));
}

QByteArray stationDigits(int station)
{
    // Must match what printFields prints: station 10 gives "0A". A reply with lower-case station
    // digits is not recognised.
    return QByteArray::number(station & 0xFF, 16).rightJustified(2, '0').toUpper();
}

bool replyIsFromStation(const QByteArray &reply, int station)
{
    return reply.mid(FrA700::StationOffset, 2) == stationDigits(station);
}

bool readReplySumIsValid(const QByteArray &reply)
{
    const int digits = dataDigitsOf(reply);
    if (digits < 0)
        return false;
    // At least 7 bytes are certain here, so both sum digits exist. ETX is skipped and is not part
    // of the sum: station "01" with data "1770" adds up to 0x130, so the digits must be "30".
    const QByteArray sumDigits = reply.mid(FrA700::DataOffset + digits + 1, 2);
    if (!isHexDigit(sumDigits.at(0)) || !isHexDigit(sumDigits.at(1)))
        return false;
    const unsigned char sum = UInt8CheckSum(reinterpret_cast<const unsigned char *>(reply.constData()) + 1, 2 + digits);
    return HexToUInt(sumDigits.constData(), 2) == sum;
}

bool readReplyIsWellFormed(const QByteArray &reply)
{
    const int digits = dataDigitsOf(reply);
    if (digits < 1 || reply.at(FrA700::DataOffset + digits) != FrA700::ETX)
        return false;
    for (int i = 0; i < digits; ++i) {
        if (!isHexDigit(reply.at(FrA700::DataOffset + i)))
            return false;
    }
    return true;
}

unsigned readReplyValue(const QByteArray &reply)
{
    return HexToUInt(reply.constData() + FrA700::DataOffset, dataDigitsOf(reply));
}


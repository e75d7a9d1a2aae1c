/*
 * Builds request frames and checks reply frames for the servo's serial protocol, working only on
 * buffers the caller owns. Both pack functions end in packRequest, and both directions share the
 * station character mapping and the 8-bit sum. J4ACheckReply decides whether a reply may be used,
 * after which J4AParseValueField can split its twelve data characters into format and value.
 */
#include "mrj4frame.h"

#include "checksum.h"
#include "drivertools.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// SOH, station, command digits, STX, data-number digits.
constexpr int RequestHeadLength = 7;

// The order of the steps matters: each snprintf also writes a terminator, which the next field
// then overwrites. Data is cut at 12 characters, so the frame has at most 7 + 12 + 1 + 2 = 22
// bytes, plus the last terminator. Station 0, command 15, data number 01 without data sums to 0xFC
// and gives 10 bytes ending in "FC".
int packRequest(char *buf, int station, unsigned char command, unsigned char dataNo, const char *data)
{
    if (station < 0 || station > MrJ4::MaxStation)
        return 0;
    const int dataLength = data ? int(strnlen(data, 12)) : 0;
    buf[0] = MrJ4::SOH;
    buf[1] = J4AStationIdToChar(static_cast<unsigned char>(station));
    snprintf(buf + 2, 3, "%02X", command);
    buf[4] = MrJ4::STX;
    snprintf(buf + 5, 3, "%02X", dataNo);
    if (dataLength > 0)
        memcpy(buf + RequestHeadLength, data, size_t(dataLength));
    int length = RequestHeadLength + dataLength;
    buf[length++] = MrJ4::ETX;
    // The sum runs from the station character to ETX.
    const unsigned char sum = UInt8CheckSum(reinterpret_cast<const unsigned char *>(buf + 1), length - 1);
    snprintf(buf + length, 3, "%02X", sum);
    return length + 2;
}

} // namespace

char J4AStationIdToChar(unsigned char station)
{
    if (station <= 9)
        return char('0' + station);
    // 10 + 0x37 is 'A' and 31 + 0x37 is 'V'.
    if (station <= MrJ4::MaxStation)
        return char(station + 0x37);
    return '\0';
}

unsigned char J4AStationIdFromChar(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0');
    if (c >= 'A' && c <= 'V')
        return static_cast<unsigned char>(c - 0x37);
    return MrJ4::NoStation;
}

int J4APackReadCmd(char *buf, int station, unsigned char command, unsigned char dataNo)
{
    return packRequest(buf, station, command, dataNo, nullptr);
}

int J4APackWriteCmd(char *buf, int station, unsigned char command, unsigned char dataNo, const char *data)
{
    return packRequest(buf, station, command, dataNo, data);
}

// The bytes 0x1E and 0xA5 become the text "1EA5".
int J4APackWriteCmd(char *buf, int station, unsigned char command, unsigned char dataNo,
                    unsigned char *twoBytes, int)
{
    char data[5];
    snprintf(data, sizeof data, "%02X%02X", twoBytes[0], twoBytes[1]);
    return packRequest(buf, station, command, dataNo, data);
}

QString J4AErrorCodeText(char code)
{
    switch (code) {
    case 'B': case 'b':
        return QStringLiteral("Parity error");
    case 'C': case 'c':
        return QStringLiteral("Checksum error");
    case 'D': case 'd':
        return QStringLiteral("Character error");
    case 'E': case 'e':
        return QStringLiteral("Command error");
    case 'F': case 'f':
        return QStringLiteral("Data No. error");
    default:
        return QStringLiteral("Unknown error");
    }
}

QString J4ACheckReply(const char *reply, int count, unsigned char station, int expectedLength)
{
    // The shortest whole reply has six bytes: STX, station, error code, ETX and two sum digits.
    // The fixed offsets used below depend on this check.
    if (count <= 5)
        return count <= 0 ? QStringLiteral("no response from servo") : QStringLiteral("packet loss");
    if (reply[0] != MrJ4::STX)
        return QStringLiteral("invalid response");
    // Cut before its sum, or gathered to the end of the buffer without one.
    if (reply[count - 3] != MrJ4::ETX)
        return QStringLiteral("packet loss");
    char sum[3];
    // Covers count - 3 bytes from the station character through ETX; for a six-byte reply these
    // are the bytes at 1 to 3.
    snprintf(sum, sizeof sum, "%02X",
             UInt8CheckSum(reinterpret_cast<const unsigned char *>(reply + MrJ4::ReplyStationOffset), count - 3));
    // Exactly: lower-case digits from the amplifier do not match.
    if (memcmp(sum, reply + count - 2, 2) != 0)
        return QStringLiteral("checksum error");
    if (J4AStationIdFromChar(reply[MrJ4::ReplyStationOffset]) != station)
        return QStringLiteral("invalid station id from servo");
    const char code = reply[MrJ4::ReplyErrorOffset];
    if (code != 'A' && code != 'a')
        return J4AErrorCodeText(code);
    if (expectedLength <= 0)
        return QString();
    if (count != expectedLength)
        return QStringLiteral("invalid response length");
    // Every data character of a read is a hexadecimal digit.
    const char *data = reply + MrJ4::ReplyDataOffset;
    const int dataLength = count - MrJ4::WriteReplyLength;
    J4AValueField field;
    quint32 number = 0;
    // Twelve characters do not fit one 32-bit number, so they are parsed as four format and eight
    // value digits.
    const bool hexadecimal = dataLength == 12 ? J4AParseValueField(data, field) : hexFieldValue(data, dataLength, number);
    if (!hexadecimal)
        return QStringLiteral("invalid response");
    return QString();
}

// Code 1 leaves the value as it is and code 3 turns 1234 into 12.34. Code 0 would multiply by ten,
// so callers sort it out beforehand.
double J4AValueField::scaled(int code) const
{
    return double(value) / std::pow(10.0, code - 1);
}

bool J4AParseValueField(const char *text, J4AValueField &field)
{
    quint32 value = 0;
    if (!hexFieldValue(text, 4, field.format) || !hexFieldValue(text + 4, 8, value))
        return false;
    // The digits are two's complement: FFFFFFFF becomes -1.
    field.value = qint32(value);
    return true;
}

// Finds out how far the check got by comparing its text, so the texts for broken frames must stay
// different from those of the error codes, letter case included. A normal reply, code 'A', yields
// an empty text and therefore false.
bool J4AReplyRefusesRequest(const char *reply, int count, unsigned char station)
{
    if (count <= MrJ4::ReplyErrorOffset)
        return false;
    // B, C and D tell a request the line damaged (parity, sum, character);
    // every other code is the amplifier's answer to the request alone.
    const char code = char(toupper(uchar(reply[MrJ4::ReplyErrorOffset])));
    const bool refusing = code != 'B' && code != 'C' && code != 'D';
    // The reply passed every check before its error code.
    return refusing && J4ACheckReply(reply, count, station, 0) == J4AErrorCodeText(code);
}

/*
 * Builds CD5 request frames, judges and decodes replies, and converts between raw numbers and
 * distance, span and shift, keeping no state of its own. A reply has to pass checkReply before it
 * is decoded, because the decoders index into it without knowing its length.
 */
#include "optexcd5frames.h"

#include "checksum.h"
#include "drivertools.h"

#include <cmath>
#include <cstring>

namespace OptexCd5 {

namespace {

constexpr double SpanLimit = 3.9999;
constexpr double SpanUnits = 131068;
constexpr double ShiftLimit = 699050;
constexpr quint32 ZeroReading = 1048576;
constexpr double ReadingUnits = 699050;

QByteArray frame(char letter, char value)
{
    QByteArray bytes;
    bytes.append(Stx).append(letter).append(value).append(Etx);
    // Starts at index 1 to leave STX out and covers letter, value and ETX. The query of 'M' gives
    // 0x4D ^ 0x3F ^ 0x03 = 0x71.
    bytes.append(char(XorUInt8CheckSum(reinterpret_cast<const unsigned char *>(bytes.constData()) + 1, 3)));
    return bytes;
}

} // namespace

QString exchangeText(Exchange result)
{
    switch (result) {
    case Exchange::Done:
        return QString();
    case Exchange::NoResponse:
        return QStringLiteral(": no response");
    case Exchange::PacketLoss:
        return QStringLiteral(": packet loss");
    case Exchange::CheckCodeError:
        return QStringLiteral(": check code error");
    case Exchange::NotRecognized:
        return QStringLiteral(": command is not recongnized");
    case Exchange::Unsupported:
    case Exchange::OutOfRange:
        break;
    }
    return QStringLiteral(": unknow error");
}

QByteArray queryFrame(char letter)
{
    return frame(letter, Query);
}

QByteArray setFrame(char letter, int value)
{
    // The mask keeps the index inside the sixteen digits; 12 is sent as 'C'.
    return frame(letter, "0123456789ABCDEF"[value & 0x0F]);
}

QByteArray stepFrame(char letter, quint8 value)
{
    return frame(letter, char(value));
}

Exchange checkReply(const char *reply, int received, bool refusalCounts)
{
    if (received <= 0)
        return Exchange::NoResponse;
    // Length comes first because the check code is read from the sixth byte, and a refusal is
    // looked for only in a frame whose check code fits.
    if (received < ReplySize)
        return Exchange::PacketLoss;
    const auto bytes = reinterpret_cast<const unsigned char *>(reply);
    if (bytes[5] != XorUInt8CheckSum(bytes + 1, 4))
        return Exchange::CheckCodeError;
    if (refusalCounts && reply[1] == Query)
        return Exchange::NotRecognized;
    return Exchange::Done;
}

int replyDigit(const char *reply)
{
    return int(HexToUInt(reply + 1, 1));
}

quint32 replyReading(const char *reply)
{
    const auto bytes = reinterpret_cast<const unsigned char *>(reply);
    // Highest byte first. The unsigned view keeps bytes from 0x80 up from being sign-extended into
    // the higher ones.
    return quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
}

bool isQueryLetter(char letter)
{
    return !std::strchr("FGHMOPQ", letter) && letter != TypeLetter && letter != '\0';
}

// The labels are capitals, so the caller has to raise the letter's case first, as writeOnce does.
int highestSetting(char letter)
{
    switch (letter) {
    case 'A': return 12;
    case 'C': case 'L': return 5;
    case 'D': case 'I': case 'V': return 1;
    case 'R': return 3;
    case 'S': return 11;
    case 'T': return 15;
    default: return -1;
    }
}

bool calibrationOf(int type, Calibration &calibration)
{
    static const Calibration byType[] = {{1, 25}, {5, 30}, {20, 85}, {100, 350}, {200, 500}, {500, 2000}};
    if (type < 0 || type > 5)
        return false;
    calibration = byType[type];
    return true;
}

double distanceOf(quint32 raw, const Calibration &calibration)
{
    // A raw 1048576 is the offset itself. For type 0 (scale 1, offset 25), 1747626 lies 699050
    // above it and gives 26. The subtraction is done in doubles, so smaller readings go below the
    // offset instead of wrapping.
    return calibration.offset + (double(raw) - ZeroReading) * calibration.scale / ReadingUnits;
}

bool spanRaw(double span, qint32 &raw)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(span >= 0 && span <= SpanLimit))
        return false;
    // Adding 0.5 rounds to the nearest whole number: a span of 1.0 gives 32767.8 and becomes
    // 32768.
    raw = qint32(span * SpanUnits / SpanLimit + 0.5);
    return true;
}

bool shiftRaw(double shift, double scale, qint32 &raw)
{
    // The scale is a divisor below, so zero is refused here.
    if (!(shift >= -ShiftLimit && shift <= ShiftLimit) || !(scale > 0))
        return false;
    raw = qint32(std::trunc(shift * ShiftLimit * 2 / (scale * 2) / 1000 + 0.5));
    return true;
}

} // namespace OptexCd5

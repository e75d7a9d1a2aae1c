#include "fxframe.h"

#include "checksum.h"
#include "drivertools.h"

#include <cctype>

namespace {

QByteArray hexNumber(unsigned value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0', true);
}

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool allHexDigits(const char *text, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        if (!isHexDigit(text[i]))
            return false;
    }
    return true;
}

} // namespace

unsigned fxCheckSum(const char *frame)
{
    const char *end = frame + 1;
    while (*end != FxControl::ETX && *end != '\0')
        ++end;
    // The ETX is summed too.
    const int summed = int(end - frame) - (*end == FxControl::ETX ? 0 : 1);
    return UInt8CheckSum(reinterpret_cast<const unsigned char *>(frame) + 1, summed);
}

QByteArray fxFrame(const QByteArray &text)
{
    QByteArray frame;
    frame.reserve(text.size() + 4);
    frame += FxControl::STX;
    frame += text;
    frame += FxControl::ETX;
    frame += hexNumber(fxCheckSum(frame.constData()), 2);
    return frame;
}

QByteArray fxReadRequest(const FxCommandSet &commands, unsigned address, unsigned count)
{
    return fxFrame(commands.read + hexNumber(address, commands.addressDigits) + hexNumber(count, 2));
}

QByteArray fxWriteRequest(const FxCommandSet &commands, unsigned address, unsigned count, const QByteArray &hexData)
{
    return fxFrame(commands.write + hexNumber(address, commands.addressDigits) + hexNumber(count, 2) + hexData);
}

QByteArray fxForceRequest(const FxCommandSet &commands, unsigned short bitNumber, bool on)
{
    const unsigned exchanged = unsigned(bitNumber & 0xFF) << 8 | unsigned(bitNumber >> 8);
    return fxFrame((on ? commands.forceOn : commands.forceOff) + hexNumber(exchanged, 4));
}

unsigned fxBitReadBytes(unsigned startBit, unsigned bitCount)
{
    return (startBit % 8 + bitCount + 7) / 8;
}

QByteArray fxHexText(const QByteArray &data)
{
    return data.toHex().toUpper();
}

int fxExpectedReplyBytes(const QByteArray &request)
{
    if (request.size() < 5)
        return 0;
    return (int(HexToUInt(request.constData() + request.size() - 5, 2)) + 2) * 2;
}

QByteArray fxReplyData(const char *reply, int digits)
{
    QByteArray data;
    for (const char *pair = reply + 1; isHexDigit(pair[0]) && isHexDigit(pair[1]); pair += 2)
        data += char(HexToUInt(pair, 2));
    const int groupBytes = qMax(1, digits / 2);
    data.truncate(data.size() - data.size() % groupBytes);
    return data;
}

FxReadReply fxCheckReadReply(const char *reply, unsigned received, unsigned expected)
{
    if (received == 0)
        return FxReadReply::NoReply;
    if (received != expected)
        return FxReadReply::WrongLength;
    if (reply[0] == FxControl::NAK)
        return FxReadReply::Refused;
    if (received < 4 || reply[0] != FxControl::STX || reply[received - 3] != FxControl::ETX
        || !allHexDigits(reply + 1, received - 4))
        return FxReadReply::Malformed;
    const char *sumDigits = reply + received - 2;
    if (!allHexDigits(sumDigits, 2) || HexToUInt(sumDigits, 2) != fxCheckSum(reply))
        return FxReadReply::BadSum;
    return FxReadReply::Good;
}

FxAck fxCheckAck(int received, char byte)
{
    if (received < 1)
        return FxAck::NoReply;
    if (byte == FxControl::NAK)
        return FxAck::Refused;
    return byte == FxControl::ACK ? FxAck::Accepted : FxAck::Unknown;
}

QString fxReadReplyError(FxReadReply result)
{
    switch (result) {
    case FxReadReply::Good:
        return QString();
    case FxReadReply::NoReply:
        return QStringLiteral("PLC not connect");
    case FxReadReply::Refused:
        return QStringLiteral("invalid command to PLC");
    case FxReadReply::BadSum:
        return QStringLiteral("checksum error");
    case FxReadReply::Malformed:
    case FxReadReply::WrongLength:
        break;
    }
    return QStringLiteral("invalid response");
}

QString fxAckError(FxAck result)
{
    switch (result) {
    case FxAck::Accepted:
        return QString();
    case FxAck::NoReply:
        return QStringLiteral("PLC not connect");
    case FxAck::Refused:
        return QStringLiteral("invalid command to PLC");
    case FxAck::Unknown:
        break;
    }
    return QStringLiteral("invalid response from PLC");
}

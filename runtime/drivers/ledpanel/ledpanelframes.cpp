/*
 * Builds the request frames for the LED controller and takes its replies apart, as functions that
 * keep no state and never touch the line. A caller builds a request, receives as many bytes as the
 * matching size function tells, checks them, and only then passes the reply to the function that
 * extracts its data. That order matters, because the extracting functions test neither length nor
 * sum.
 */
#include "ledpanelframes.h"

#include "checksum.h"

#include <QtEndian>

#include <cstring>
#include <utility>

namespace LedPanelFrames {

namespace {

constexpr int StatusReplySize = 12;
constexpr int EnergyReplySize = 20;
constexpr int ScanAcknowledgementSize = 13;
constexpr int CommandReplySize = 10;
constexpr int FeedbackReplySize = 31;
constexpr int FeedbackSummedFrom = 10;

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

char sumOf(const QByteArray &data, int from, int count)
{
    return char(UInt8CheckSum(bytes(data) + from, count));
}

// 'H', the address, the length the whole frame will have, the letters and
// data of `body`, then the sum.
QByteArray frame(char address, const QByteArray &body)
{
    QByteArray request;
    request.reserve(body.size() + 4);
    // The 4 counts 'H', the address, the length byte itself and the sum: "CHK" gives a length of
    // 7.
    request.append('H').append(address).append(char(body.size() + 4)).append(body);
    request.append(sumOf(request, 0, request.size()));
    return request;
}

// Swaps bytes 2 and 3, as the controller sends them.
QByteArray swappedMiddle(QByteArray data)
{
    // Needs at least 4 bytes, which the callers have after a size check: they pass 8 and 14.
    char *raw = data.data();
    std::swap(raw[2], raw[3]);
    return data;
}

// Most significant byte first: 0x01 0xF4 gives 500. The cast to quint8 keeps bytes from 0x80 up
// from turning negative and spoiling the higher bits.
quint32 bigEndianField(const QByteArray &reply, int from, int size)
{
    quint32 value = 0;
    for (int i = from; i < from + size; ++i)
        value = (value << 8) | quint8(reply.at(i));
    return value;
}

void appendFloat(QByteArray &data, double value)
{
    // The bit pattern of the single-precision value is stored least significant byte first,
    // whatever the byte order of the host.
    const float single = float(value);
    quint32 pattern;
    std::memcpy(&pattern, &single, sizeof pattern);
    char little[4];
    qToLittleEndian(pattern, little);
    data.append(little, 4);
}

} // namespace

QByteArray request(Request request, char address)
{
    switch (request) {
    case Request::Status:
        return frame(address, QByteArrayLiteral("CHK"));
    case Request::Energy:
        return frame(address, QByteArrayLiteral("PMR"));
    case Request::Scan:
        return frame(address, QByteArrayLiteral("SCAN"));
    case Request::ReadAll:
        return frame(address, QByteArrayLiteral("RLAD"));
    }
    return QByteArray();
}

QByteArray ledCommand(int kind, char address, const LedCommandData &data)
{
    // 'L', the mode ('D' for kinds 3 and 4), 0, the LED number, the letters
    // and the parameter.
    const auto body = [&](char mode, const char *letters, const QByteArray &parameter) {
        QByteArray text;
        text.append('L').append(mode).append('\0').append(data.ledNumber).append(letters).append(parameter);
        return frame(address, text);
    };
    switch (LedCommand(kind)) {
    case LedCommand::WS:
        return body(data.mode, "WS", data.parameter.left(1));
    case LedCommand::DI:
        return body(data.mode, "DI", data.parameter.left(1));
    case LedCommand::SG:
        return body('D', "SG", '\x04' + data.parameter.left(4));
    case LedCommand::FB:
        return body('D', "FB", QByteArray());
    case LedCommand::WI:
        return body(data.mode, "WI", data.parameter.left(2));
    case LedCommand::WP:
        return body(data.mode, "WP", QByteArray());
    }
    // Reached for a kind that matches no case; sendLedCommand() has refused such kinds by their
    // reply size of 0.
    return QByteArray();
}

int replySize(Request request)
{
    switch (request) {
    case Request::Status:
        return StatusReplySize;
    case Request::Energy:
        return EnergyReplySize;
    case Request::Scan:
        return ScanAcknowledgementSize;
    case Request::ReadAll:
        return ReadAllFrameSize;
    }
    return 0;
}

int ledReplySize(int kind)
{
    if (kind == int(LedCommand::FB))
        return FeedbackReplySize;
    return kind >= 1 && kind <= 6 ? CommandReplySize : 0;
}

bool isValid(const QByteArray &reply, int size)
{
    // The size tests come first, so at() is never asked for a byte that is not there, and a size
    // of 0 is simply invalid.
    return size > 0 && reply.size() == size && reply.at(size - 1) == sumOf(reply, 0, size - 1);
}

// Unlike the other replies, the sum covers only the 20 bytes 10 to 29 and is compared with byte
// 30.
bool isValidFeedback(const QByteArray &reply)
{
    return reply.size() == FeedbackReplySize
        && reply.at(FeedbackReplySize - 1)
               == sumOf(reply, FeedbackSummedFrom, FeedbackReplySize - 1 - FeedbackSummedFrom);
}

bool isValidLedReply(int kind, const QByteArray &reply)
{
    if (kind == int(LedCommand::FB))
        return isValidFeedback(reply);
    return isValid(reply, ledReplySize(kind));
}

QByteArray controllerInfo(const QByteArray &statusReply)
{
    // Takes reply bytes 3 to 10; the swap exchanges reply bytes 5 and 6.
    return swappedMiddle(statusReply.mid(3, 8));
}

QByteArray energyInfo(const QByteArray &energyReply)
{
    QByteArray info;
    info.reserve(20);
    // Each field is scaled to a float of 4 bytes, five in all for the 20 bytes of the block; a raw
    // 12345 here becomes 12.345.
    appendFloat(info, bigEndianField(energyReply, 5, 2) / 1000.0);
    appendFloat(info, bigEndianField(energyReply, 7, 2) / 10.0);
    appendFloat(info, bigEndianField(energyReply, 9, 4) / 10.0);
    appendFloat(info, bigEndianField(energyReply, 13, 4) / 100.0);
    // The last field: below 32768 a fraction of 32768, from there on 32768 divided by it.
    const quint32 factor = bigEndianField(energyReply, 17, 2);
    // 16384 gives 0.5 and 40960 gives 0.8; at 32768 both forms give 1. Zero takes the first
    // branch, so nothing is divided by it.
    appendFloat(info, factor < 32768 ? factor / 32768.0 : 32768.0 / factor);
    return info;
}

QByteArray ledInfo(const QByteArray &feedbackReply)
{
    // Bytes 16 to 29, which stops just before the sum; reply bytes 18 and 19 change places.
    return swappedMiddle(feedbackReply.mid(16, 14));
}

QByteArray scanResult(const QByteArray &result)
{
    return result.mid(10, 7);
}

QByteArray readAllData(const QByteArray &frame)
{
    return frame.mid(ReadAllDataOffset, ReadAllDataSize);
}

} // namespace LedPanelFrames

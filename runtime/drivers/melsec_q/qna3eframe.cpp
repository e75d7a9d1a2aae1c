#include "qna3eframe.h"

#include "datapack.h"
#include "melsecqdevice.h"

namespace {

enum : quint16 {
    BatchRead = 0x0401,
    BatchWrite = 0x1401,
    WordUnits = 0x0000,
    BitUnits = 0x0001,
};

const char replyHead[] = "\xD0\x00\x00\xFF\xFF\x03\x00";
const int replyHeadFixedLength = 7;
const int endCodeLength = 2;

// The request from the monitoring timer on, without its data.
QByteArray requestBody(quint16 timer, quint16 command, quint16 subcommand, const char *name, quint32 head,
                       quint16 points)
{
    return ByteArrayPack("vvvCCCCv", timer, command, subcommand, head & 0xFF, (head >> 8) & 0xFF,
                         (head >> 16) & 0xFF, QnA3xFrameGetBinaryCode(name), points);
}

// The head in front of the request: subheader, route, and the length of
// what follows it.
QByteArray framed(const QByteArray &body)
{
    return ByteArrayPack("CCCCvCv", 0x50, 0x00, 0x00, 0xFF, 0x03FF, 0x00, body.size()) + body;
}

} // namespace

QByteArray QnA3EFramePackReadWordsCmd(quint16 timer, const char *name, quint32 head, quint16 points)
{
    return framed(requestBody(timer, BatchRead, WordUnits, name, head, points));
}

QByteArray QnA3EFramePackReadBitsCmd(quint16 timer, const char *name, quint32 head, quint16 points)
{
    return framed(requestBody(timer, BatchRead, BitUnits, name, head, points));
}

QByteArray QnA3EFramePackWriteWordsCmd(quint16 timer, const char *name, quint32 head, const QByteArray &data)
{
    const int points = data.size() / 2;
    return framed(requestBody(timer, BatchWrite, WordUnits, name, head, quint16(points)) + data.left(2 * points));
}

QByteArray QnA3EFramePackWriteBitsCmd(quint16 timer, const char *name, quint32 head, const QByteArray &data,
                                      quint16 count)
{
    // Two points a byte: the first of a pair in the high nibble.
    QByteArray pairs((count + 1) / 2, '\0');
    for (int i = 0; i < count; ++i) {
        const bool on = i / 8 < data.size() && (uchar(data.at(i / 8)) >> (i % 8)) & 1;
        if (on)
            pairs[i / 2] = char(uchar(pairs.at(i / 2)) | (i % 2 ? 0x01 : 0x10));
    }
    return framed(requestBody(timer, BatchWrite, BitUnits, name, head, count) + pairs);
}

int QnA3EFrameGetReadBitsRspLen(int points)
{
    return (points + 1) / 2 + QnA3EFrameRspDataOffset;
}

int QnA3EFrameGetReadWordsRspLen(int points)
{
    return 2 * points + QnA3EFrameRspDataOffset;
}

bool QnA3EFrameParseRspHeader(const char *head, int capacity, int &dataLength)
{
    if (QByteArray::fromRawData(head, replyHeadFixedLength) != QByteArray::fromRawData(replyHead, replyHeadFixedLength))
        return false;
    unsigned short length = 0;
    DataUnpack(reinterpret_cast<const unsigned char *>(head) + replyHeadFixedLength, "v", &length);
    if (length < endCodeLength || QnA3EFrameRspHeadLength + length > capacity)
        return false;
    dataLength = length;
    return true;
}

quint16 QnA3EFrameRspEndCode(const char *reply)
{
    unsigned short code = 0;
    DataUnpack(reinterpret_cast<const unsigned char *>(reply) + QnA3EFrameRspHeadLength, "v", &code);
    return code;
}

QByteArray QnA3EFrameRspToBits(const char *data, int points)
{
    QByteArray bits((points + 7) / 8, '\0');
    for (int i = 0; i < points; ++i) {
        const auto pair = uchar(data[i / 2]);
        const bool on = (i % 2 ? pair & 0x0F : pair & 0xF0) != 0;
        if (on)
            bits[i / 8] = char(uchar(bits.at(i / 8)) | 1u << (i % 8));
    }
    return bits;
}

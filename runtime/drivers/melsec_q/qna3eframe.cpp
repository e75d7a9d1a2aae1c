/*
 * Builds binary 3E requests and reads the fields of their replies. Each builder makes a batch
 * body, appends any write data, and only then adds the head, because the head carries the length
 * of what follows. A reply is meant to be checked in two steps: first the 9 head bytes, which tell
 * how much more belongs to it, then the end code once those bytes are there.
 */
#include "qna3eframe.h"

#include "datapack.h"
#include "mcpoints.h"
#include "melsecqdevice.h"

namespace {

enum : quint16 {
    BatchRead = 0x0401,
    BatchWrite = 0x1401,
    WordUnits = 0x0000,
    BitUnits = 0x0001,
};

// Holds NUL bytes, so it must be compared by length and not as a C string.
const char replyHead[] = "\xD0\x00\x00\xFF\xFF\x03\x00";
const int replyHeadFixedLength = 7;
const int endCodeLength = 2;

// A batch command of the named device, without its data.
QByteArray batchBody(quint16 command, quint16 subcommand, const char *name, quint32 head, quint16 points)
{
    return QnA3EFramePackBatchBody(command, subcommand, QnA3xFrameGetBinaryCode(name), head, points);
}

QByteArray framed(quint16 timer, const QByteArray &command)
{
    return QnA3EFramePackHeader(timer, command.size()) + command;
}

} // namespace

QByteArray QnA3EFramePackHeader(quint16 timer, int commandLength)
{
    // The added 2 is the timer, which the length field counts: a batch read of 10 command bytes
    // announces 12.
    return ByteArrayPack("CCCCvCvv", 0x50, 0x00, 0x00, 0xFF, 0x03FF, 0x00, commandLength + 2, timer);
}

QByteArray QnA3EFramePackBatchBody(quint16 command, quint16 subcommand, unsigned char code, quint32 head,
                                   quint16 points)
{
    // The head number goes low byte first: 65636 (010064 hex) becomes 64 00 01. Bits above the
    // 24th are dropped, so callers must check the range beforehand.
    return ByteArrayPack("vvCCCCv", command, subcommand, head & 0xFF, (head >> 8) & 0xFF, (head >> 16) & 0xFF, code,
                         points);
}

QByteArray QnA3EFramePackReadWordsCmd(quint16 timer, const char *name, quint32 head, quint16 points)
{
    return framed(timer, batchBody(BatchRead, WordUnits, name, head, points));
}

QByteArray QnA3EFramePackReadBitsCmd(quint16 timer, const char *name, quint32 head, quint16 points)
{
    return framed(timer, batchBody(BatchRead, BitUnits, name, head, points));
}

QByteArray QnA3EFramePackWriteWordsCmd(quint16 timer, const char *name, quint32 head, const QByteArray &data)
{
    // A trailing odd byte is neither counted nor sent: 5 bytes give 2 points and 4 bytes of data.
    const int points = data.size() / 2;
    return framed(timer, batchBody(BatchWrite, WordUnits, name, head, quint16(points)) + data.left(2 * points));
}

QByteArray QnA3EFramePackWriteBitsCmd(quint16 timer, const char *name, quint32 head, const QByteArray &data,
                                      quint16 count)
{
    return framed(timer, batchBody(BatchWrite, BitUnits, name, head, count) + McPackBitPairs(data, count));
}

int QnA3EFrameGetReadBitsRspLen(int points)
{
    // Two points share a byte, rounded up: 3 points take 2 bytes and make a reply of 13.
    return (points + 1) / 2 + QnA3EFrameRspDataOffset;
}

int QnA3EFrameGetReadWordsRspLen(int points)
{
    // 2 words take 4 bytes and make a reply of 15.
    return 2 * points + QnA3EFrameRspDataOffset;
}

bool QnA3EFrameRspHeadMatches(const char *head)
{
    return QByteArray::fromRawData(head, replyHeadFixedLength)
           == QByteArray::fromRawData(replyHead, replyHeadFixedLength);
}

int QnA3EFrameRspDataLength(const char *head)
{
    unsigned short length = 0;
    DataUnpack(reinterpret_cast<const unsigned char *>(head) + replyHeadFixedLength, "v", &length);
    return length;
}

bool QnA3EFrameParseRspHeader(const char *head, int capacity, int &dataLength)
{
    if (!QnA3EFrameRspHeadMatches(head))
        return false;
    const int length = QnA3EFrameRspDataLength(head);
    // Bounds the announced length before anyone reads that many bytes into a buffer of this
    // capacity.
    if (length < endCodeLength || QnA3EFrameRspHeadLength + length > capacity)
        return false;
    dataLength = length;
    return true;
}

quint16 QnA3EFrameRspEndCode(const char *reply)
{
    unsigned short code = 0;
    // Needs bytes 9 and 10, which lie behind the head, so the rest of the reply must have been
    // received.
    DataUnpack(reinterpret_cast<const unsigned char *>(reply) + QnA3EFrameRspHeadLength, "v", &code);
    return code;
}

QByteArray QnA3EFrameRspToBits(const char *data, int points)
{
    return McUnpackBitPairs(data, points);
}

/*
 * Builds ASCII requests and checks and decodes their replies by fixed character positions. Every
 * builder assembles the same route, command and device fields, adds write data if there is any,
 * and lets one helper put the start character, sum and line end around them. The reply functions
 * do not check that enough characters have arrived, except for the sum check's minimum, so a
 * caller must compare lengths before using them.
 */
#include "qna3cframe.h"

#include "checksum.h"
#include "drivertools.h"
#include "melsecqascii.h"

namespace {

// Sum and CR LF behind a reply's ETX.
const int replyTrailerLength = 4;

QByteArray requestFields(quint8 station, quint8 selfStation, const char *command, const char *subcommand,
                         const MelsecQDevice &device, int points)
{
    QByteArray fields("F9");
    appendHexField(fields, station, 2);
    fields.append("00FF");
    appendHexField(fields, selfStation, 2);
    fields.append(command).append(subcommand);
    appendDeviceField(fields, device);
    appendHexField(fields, quint32(points), 4);
    return fields;
}

int packed(char *buffer, int size, const QByteArray &fields)
{
    QByteArray frame(1, QnA3CFrameENQ);
    frame.append(fields);
    // The sum is taken over the fields alone, before ENQ and the line end could be counted in.
    appendHexField(frame, UInt8CheckSum(reinterpret_cast<const unsigned char *>(fields.constData()), fields.size()), 2);
    frame.append("\r\n");
    return copyFrame(frame, buffer, size);
}

QByteArray hexPair(quint8 value)
{
    QByteArray pair;
    appendHexField(pair, value, 2);
    return pair;
}

} // namespace

int QnA3CFramePackReadWordsCmd(char *buffer, int size, quint8 station, quint8 selfStation,
                               const MelsecQDevice &device, int points)
{
    return packed(buffer, size, requestFields(station, selfStation, "0401", "0000", device, points));
}

int QnA3CFramePackReadBitsCmd(char *buffer, int size, quint8 station, quint8 selfStation,
                              const MelsecQDevice &device, int points)
{
    return packed(buffer, size, requestFields(station, selfStation, "0401", "0001", device, points));
}

int QnA3CFramePackWriteWordsCmd(char *buffer, int size, quint8 station, quint8 selfStation,
                                const MelsecQDevice &device, const char *data, int words)
{
    QByteArray fields = requestFields(station, selfStation, "1401", "0000", device, words);
    appendWordData(fields, data, words);
    return packed(buffer, size, fields);
}

int QnA3CFramePackWriteBitsCmd(char *buffer, int size, quint8 station, quint8 selfStation,
                               const MelsecQDevice &device, const char *data, int count)
{
    QByteArray fields = requestFields(station, selfStation, "1401", "0001", device, count);
    appendBitData(fields, data, count);
    return packed(buffer, size, fields);
}

int QnA3CFrameGetReadBitsRspLen(int points)
{
    // One character a point, plus 11 before the data, ETX and the 4-character trailer: 3 points
    // make 19.
    return points + 16;
}

int QnA3CFrameGetReadWordsRspLen(int points)
{
    // Four digits a word plus the same 16 characters: 2 words make 24.
    return 4 * (points + 4);
}

bool QnA3CFrameRspStationIs(const char *reply, quint8 station)
{
    // Compares as text, so lower-case digits in a reply do not match. The raw view copies nothing
    // and needs 5 readable characters.
    return QByteArray::fromRawData(reply + 3, 2) == hexPair(station);
}

bool QnA3CFrameRspSelfStationIs(const char *reply, quint8 selfStation)
{
    return QByteArray::fromRawData(reply + 9, 2) == hexPair(selfStation);
}

bool QnA3CFrameRspSumIsValid(const char *reply, int length)
{
    if (length < 1 + replyTrailerLength)
        return false;
    quint32 sum = 0;
    // Leaves out the start character and the trailer. A one-word reply has 20 characters, so 15
    // are summed, from "F9" to ETX, and the sum is read at position 16.
    const int summed = length - replyTrailerLength - 1;
    return hexFieldValue(reply + length - replyTrailerLength, 2, sum)
           && sum == UInt8CheckSum(reinterpret_cast<const unsigned char *>(reply) + 1, summed);
}

QByteArray QnA3CFrameRspToWords(const char *reply, int points)
{
    return readWordData(reply + QnA3CFrameRspDataOffset, points);
}

QByteArray QnA3CFrameRspToBits(const char *reply, int points)
{
    return readBitData(reply + QnA3CFrameRspDataOffset, points);
}

/*
 * Builds ASCII 3E requests and takes their replies apart. A request body starts at the monitoring
 * timer and is completed, write data included, before the packer measures it and puts the head in
 * front. For replies, the general header check runs first and the word and bit variants add the
 * length that the requested points call for. The data decoders check only the digits, so they are
 * to be called after a header check has accepted the reply and its end code is 0.
 */
#include "qna3easciiframe.h"

#include "drivertools.h"
#include "melsecqascii.h"

#include <cstring>

namespace {

// Must stay equal to the length of the reply head text, as it both bounds the comparison and
// locates the length digits.
const int headLength = 14;
const int endCodeDigits = 4;

// The request from the monitoring timer on: command, subcommand, device
// and points.
QByteArray requestBody(quint16 timer, const char *command, const char *subcommand, const MelsecQDevice &device,
                       quint16 points)
{
    QByteArray body;
    appendHexField(body, timer, 4);
    body.append(command).append(subcommand);
    appendDeviceField(body, device);
    appendHexField(body, points, 4);
    return body;
}

int packed(char *buffer, int size, const QByteArray &body)
{
    QByteArray frame("500000FF03FF00");
    // Counts characters from the timer on, write data included; the 14 fixed characters and these
    // four digits are not part of it.
    appendHexField(frame, quint32(body.size()), 4);
    return copyFrame(frame + body, buffer, size);
}

} // namespace

int QnA3EAsciiFramePackReadWordsCmd(char *buffer, int size, quint16 timer, const MelsecQDevice &device,
                                    quint16 points)
{
    return packed(buffer, size, requestBody(timer, "0401", "0000", device, points));
}

int QnA3EAsciiFramePackReadBitsCmd(char *buffer, int size, quint16 timer, const MelsecQDevice &device,
                                   quint16 points)
{
    return packed(buffer, size, requestBody(timer, "0401", "0001", device, points));
}

int QnA3EAsciiFramePackWriteWordsCmd(char *buffer, int size, quint16 timer, const MelsecQDevice &device,
                                     const char *data, int words)
{
    QByteArray body = requestBody(timer, "1401", "0000", device, quint16(words));
    appendWordData(body, data, words);
    return packed(buffer, size, body);
}

int QnA3EAsciiFramePackWriteBitsCmd(char *buffer, int size, quint16 timer, const MelsecQDevice &device,
                                    const char *data, int count)
{
    QByteArray body = requestBody(timer, "1401", "0001", device, quint16(count));
    appendBitData(body, data, count);
    return packed(buffer, size, body);
}

bool QnA3EAsciiFrameParseRspHeader(const char *reply, int length, int &dataLength, quint16 &endCode)
{
    // The length is tested first so that the comparison stays within the received characters.
    if (length <= headLength || std::strncmp(reply, QNA_3E_ASCII_FRAME_HEADER, headLength) != 0)
        return false;
    quint32 announced = 0;
    if (length < QnA3EAsciiFrameRspHeadLength || !hexFieldValue(reply + headLength, 4, announced))
        return false;
    // The upper bound limits what a reply can make the caller handle. Characters beyond the
    // announced length are tolerated.
    if (announced < 1 || announced > QnA3EAsciiFrameMaxRspDataLength
        || length < int(announced) + QnA3EAsciiFrameRspHeadLength)
        return false;
    // An announced length below the end code's four digits leaves no end code.
    quint32 code = 0;
    if (announced < endCodeDigits || !hexFieldValue(reply + QnA3EAsciiFrameRspHeadLength, endCodeDigits, code))
        return false;
    // Results are stored only after the last check, so a rejected reply leaves the caller's
    // variables as they were.
    dataLength = int(announced);
    endCode = quint16(code);
    return true;
}

bool QnA3EAsciiFrameParseReadWordsRspHeader(const char *reply, int length, int points, int &dataLength,
                                            quint16 &endCode)
{
    int announced = 0;
    quint16 code = 0;
    // A refusal brings its error information in place of the data.
    if (!QnA3EAsciiFrameParseRspHeader(reply, length, announced, code)
        || (code == 0 && (announced - endCodeDigits) / 4 != points))
        return false;
    dataLength = announced;
    endCode = code;
    return true;
}

bool QnA3EAsciiFrameParseReadBitsRspHeader(const char *reply, int length, int points, int &dataLength,
                                           quint16 &endCode)
{
    int announced = 0;
    quint16 code = 0;
    // One character a point here: 3 points must announce exactly 7.
    if (!QnA3EAsciiFrameParseRspHeader(reply, length, announced, code)
        || (code == 0 && announced != points + endCodeDigits))
        return false;
    dataLength = announced;
    endCode = code;
    return true;
}

int QnA3EAsciiFrameParseRspLen(int dataLength)
{
    // Adds the part the data length leaves out: an announced 12 makes a reply of 30 characters.
    return dataLength + QnA3EAsciiFrameRspHeadLength;
}

QByteArray QnA3EAsciiFrameRspToWords(const char *reply, int points)
{
    return readWordData(reply + QnA3EAsciiFrameRspDataOffset, points);
}

QByteArray QnA3EAsciiFrameRspToBits(const char *reply, int points)
{
    return readBitData(reply + QnA3EAsciiFrameRspDataOffset, points);
}

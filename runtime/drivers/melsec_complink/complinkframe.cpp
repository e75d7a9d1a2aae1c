#include "complinkframe.h"

#include "checksum.h"
#include "drivertools.h"
#include "melsecqascii.h"

namespace {

const int sumLength = 2;

int trailerLength(ComplinkFormat format)
{
    return format == ComplinkFormat::Format4 ? 2 : 0;
}

void appendTrailer(QByteArray &frame, ComplinkFormat format)
{
    if (format == ComplinkFormat::Format4)
        frame.append("\r\n");
}

quint8 sumOf(const char *bytes, int length)
{
    return UInt8CheckSum(reinterpret_cast<const unsigned char *>(bytes), length);
}

int hexPair(const char *text)
{
    quint32 value = 0;
    return hexFieldValue(text, 2, value) ? int(value) : -1;
}

} // namespace

int ComplinkRequestOverhead(ComplinkFormat format)
{
    // ENQ, station, PC number, command, message wait, count, sum.
    return 1 + 2 + 2 + 2 + 1 + 2 + sumLength + trailerLength(format);
}

int ComplinkDataReplyLength(int dataChars, ComplinkFormat format)
{
    return ComplinkReplyDataOffset + dataChars + 1 + sumLength + trailerLength(format);
}

int ComplinkAckLength(ComplinkFormat format)
{
    return ComplinkReplyDataOffset + trailerLength(format);
}

int ComplinkNakLength(ComplinkFormat format)
{
    return ComplinkReplyDataOffset + 2 + trailerLength(format);
}

QByteArray ComplinkRequest(quint8 station, const char *command, const QByteArray &headDevice, int count,
                           const QByteArray &data, ComplinkFormat format)
{
    QByteArray fields;
    appendHexField(fields, station, 2);
    fields.append("FF").append(command).append('0').append(headDevice);
    appendHexField(fields, quint32(count) & 0xFF, 2);
    fields.append(data);

    QByteArray frame(1, ComplinkENQ);
    frame.append(fields);
    appendHexField(frame, sumOf(fields.constData(), fields.size()), 2);
    appendTrailer(frame, format);
    return frame;
}

QByteArray ComplinkConfirmation(quint8 station, ComplinkFormat format)
{
    QByteArray frame(1, ComplinkACK);
    appendHexField(frame, station, 2);
    frame.append("FF");
    appendTrailer(frame, format);
    return frame;
}

QByteArray ComplinkWordData(const QByteArray &data, int words)
{
    QByteArray text;
    appendWordData(text, data.constData(), qMin(words, data.size() / 2));
    return text;
}

QByteArray ComplinkCounterData(const QByteArray &data, int counters)
{
    QByteArray text;
    const int count = qMin(counters, data.size() / 4);
    for (int i = 0; i < count; ++i)
        appendHexField(text, QByteArrayToInt(data.mid(4 * i, 4)), 8);
    return text;
}

QByteArray ComplinkBitData(const QByteArray &data, int count)
{
    QByteArray text;
    appendBitData(text, data.constData(), qMin(count, 8 * data.size()));
    return text;
}

int ComplinkReplyStation(const char *reply)
{
    return hexPair(reply + 1);
}

int ComplinkReplyPcNumber(const char *reply)
{
    return hexPair(reply + 3);
}

int ComplinkNakCode(const char *reply)
{
    return int(HexToUInt(reply + ComplinkReplyDataOffset, 2));
}

QByteArray ComplinkNakCodeText(const char *reply)
{
    return QByteArray(reply + ComplinkReplyDataOffset, 2);
}

bool ComplinkReplySumIsValid(const char *reply, int length, ComplinkFormat format)
{
    const int sumAt = length - sumLength - trailerLength(format);
    if (sumAt < ComplinkReplyDataOffset + 1)
        return false;
    const QByteArray sumText(reply + sumAt, sumLength);
    return HexToUInt(sumText.constData(), sumLength) == sumOf(reply + 1, sumAt - 1);
}

QByteArray ComplinkReplyWords(const char *reply, int words)
{
    return readWordData(reply + ComplinkReplyDataOffset, words);
}

QByteArray ComplinkReplyCounters(const char *reply, int counters)
{
    QByteArray values;
    values.reserve(4 * counters);
    for (int i = 0; i < counters; ++i) {
        quint32 value = 0;
        if (!hexFieldValue(reply + ComplinkReplyDataOffset + 8 * i, 8, value))
            return QByteArray();
        values.append(intToByteArray(int(value)));
    }
    return values;
}

QByteArray ComplinkReplyBits(const char *reply, int count)
{
    return readBitData(reply + ComplinkReplyDataOffset, count);
}

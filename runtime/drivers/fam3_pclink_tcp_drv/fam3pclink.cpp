/*
 * Builds the request lines and takes replies apart, keeping no state between calls. The Pack
 * functions join fixed-width decimal fields and check no range, so the caller must pass a station,
 * number and count that fit. Both reply parsers cut out the data with replyData, demand its exact
 * length, and set their output argument only once the whole reply has proved good.
 */
#include "fam3pclink.h"

#include "drivertools.h"

namespace {

const char lineEnd[] = "\r\n";

QByteArray decimal(int value, int digits)
{
    // Pads but never cuts: 16 in 3 digits gives "016", while 123456 in 5 digits stays six
    // characters long.
    return QByteArray::number(value).rightJustified(digits, '0');
}

QByteArray stationField(int station)
{
    return '0' + QByteArray::number(station);
}

QByteArray replyHead(int station, const char *end)
{
    return '1' + QByteArray::number(station) + end;
}

// The data of a normal end: what lies between its head and the final CR LF;
// null when the reply does not end with CR LF.
QByteArray replyData(const QByteArray &reply)
{
    // Head and CR LF take 6 characters, so the length computed below cannot go negative.
    if (reply.size() < FA_M3_TCP::DataOffset + 2 || !reply.endsWith(lineEnd))
        return QByteArray();
    return reply.mid(FA_M3_TCP::DataOffset, reply.size() - FA_M3_TCP::DataOffset - 2);
}

} // namespace

namespace FA_M3_TCP {

int wordNumberDigits(const QByteArray &prefix)
{
    // "TP" leaves 4 of 6 characters, so 10 goes out as TP0010; "B" leaves 6 of 7, giving B000010.
    const int width = prefix.startsWith('B') || prefix.startsWith('F') ? 7 : 6;
    return qMax(0, width - prefix.size());
}

QByteArray PackBRDCmd(int station, char device, int number, int count)
{
    return stationField(station) + "BRD" + device + decimal(number, BitNumberDigits) + ',' + decimal(count, 3)
        + lineEnd;
}

QByteArray PackBWRCmd(int station, char device, int number, const QByteArray &bits, int count)
{
    QByteArray frame = stationField(station) + "BWR" + device + decimal(number, BitNumberDigits) + ','
        + decimal(count, 3) + ',';
    for (int i = 0; i < count; ++i)
        frame += getBit(bits, i) ? '1' : '0';
    return frame + lineEnd;
}

QByteArray PackWRDCmd(int station, const QByteArray &prefix, int number, int count)
{
    return stationField(station) + "WRD" + prefix + decimal(number, wordNumberDigits(prefix)) + ','
        + decimal(count, 2) + lineEnd;
}

QByteArray PackWWRCmd(int station, const QByteArray &prefix, int number, const QByteArray &data)
{
    const int words = data.size() / 2;
    QByteArray frame = stationField(station) + "WWR" + prefix + decimal(number, wordNumberDigits(prefix)) + ','
        + decimal(words, 2) + ',';
    // The bytes 0B 0A are the word 0x0A0B and go out as "0A0B", high digit first.
    for (const unsigned short word : littleEndianValues<quint16>(data))
        frame += QByteArray::number(word, 16).toUpper().rightJustified(4, '0');
    return frame + lineEnd;
}

bool IsNormalExit(const QByteArray &reply, int station)
{
    return reply.startsWith(replyHead(station, "OK"));
}

bool IsErrorExit(const QByteArray &reply, int station)
{
    return reply.startsWith(replyHead(station, "ER"));
}

QString GetErrorCode(const QByteArray &reply)
{
    return QString::fromLatin1(reply.mid(DataOffset).trimmed());
}

bool BRDRspToByteArray(const QByteArray &reply, int count, QByteArray &bits)
{
    const QByteArray data = replyData(reply);
    // A reply without CR LF gives null data, which fails here too for a count above 0.
    if (data.size() != count)
        return false;
    QByteArray packed(int(NumOfBitsToNumOfBytes(0, unsigned(count))), '\0');
    for (int i = 0; i < count; ++i) {
        if (data.at(i) != '0' && data.at(i) != '1')
            return false;
        setBit(packed, i, data.at(i) == '1');
    }
    bits = packed;
    return true;
}

bool WRDRspToByteArray(const QByteArray &reply, int count, QByteArray &words)
{
    const QByteArray data = replyData(reply);
    if (data.size() != 4 * count)
        return false;
    QByteArray values;
    values.reserve(2 * count);
    for (int i = 0; i < count; ++i) {
        quint32 word = 0;
        if (!hexFieldValue(data.constData() + 4 * i, 4, word))
            return false;
        values += wordToByteArray(quint16(word));
    }
    words = values;
    return true;
}

} // namespace FA_M3_TCP

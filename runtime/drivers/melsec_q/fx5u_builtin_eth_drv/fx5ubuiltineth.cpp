#include "fx5ubuiltineth.h"

#include "datapack.h"
#include "drivertools.h"
#include "mcpoints.h"
#include "qna3eframe.h"

#include <algorithm>
#include <iterator>

namespace Fx5uBuiltinEth {

namespace {

struct PrefixSymbolDeviceCode
{
    const char *name;
    unsigned char code;
};

// Sorted by name without regard to case.
const PrefixSymbolDeviceCode PrefixSymbolDeviceCodes[] = {
    {"B", 0xA0},    {"CC", 0xC3},   {"CN", 0xC5},   {"CS", 0xC4},  {"D", 0xA8},   {"F", 0x93},   {"G", 0xAB},
    {"L", 0x92},    {"LCC", 0x54},  {"LCN", 0x56},  {"LCS", 0x55}, {"LSTC", 0x58}, {"LSTN", 0x5A}, {"LSTS", 0x59},
    {"LTC", 0x50},  {"LTN", 0x52},  {"LTS", 0x51},  {"LZ", 0x62},  {"M", 0x90},   {"R", 0xAF},   {"S", 0x98},
    {"SB", 0xA1},   {"SC", 0xC6},   {"SD", 0xA9},   {"SM", 0x91},  {"SN", 0xC8},  {"SS", 0xC7},  {"SW", 0xB5},
    {"TC", 0xC0},   {"TN", 0xC2},   {"TS", 0xC1},   {"V", 0x94},   {"W", 0xB4},   {"X", 0x9C},   {"Y", 0x9D},
    {"Z", 0xCC},
};

enum : quint16 {
    BatchRead = 0x0401,
    BatchWrite = 0x1401,
    RandomRead = 0x0403,
    RandomWrite = 0x1402,
    WordUnits = 0x0000,
    BitUnits = 0x0001,
    ModuleAccess = 0x0080,
};

const unsigned char bufferMemoryCode = 0xAB; // G
const unsigned char directMemory = 0xF9;
const quint16 monitoringTimer = 0;
const int dataLengthOffset = 7;
const int endCodeLength = 2;

QByteArray framed(const QByteArray &body)
{
    return PackCmdHeader(body.size()) + body;
}

// A device number in its three bytes and the device code.
QByteArray deviceField(quint32 number, unsigned char code)
{
    return ByteArrayPack("CCCC", number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF, code);
}

QByteArray moduleAccessBody(quint16 command, quint32 module, quint16 address, quint16 points)
{
    return ByteArrayPack("vvCC", command, ModuleAccess, 0x00, 0x00) + deviceField(module, bufferMemoryCode)
           + ByteArrayPack("CCvCv", 0x00, 0x00, address, directMemory, points);
}

// The rest of the text from `from` read in `base`; 0 when it is no number.
quint32 numberFrom(const QString &text, int from, int base)
{
    bool ok = false;
    const quint32 number = text.mid(from).toUInt(&ok, base);
    return ok ? number : 0;
}

} // namespace

unsigned char GetDeviceCode(const QByteArray &name)
{
    const auto less = [](const PrefixSymbolDeviceCode &row, const QByteArray &key) {
        return qstricmp(row.name, key.constData()) < 0;
    };
    const auto *found = std::lower_bound(std::begin(PrefixSymbolDeviceCodes), std::end(PrefixSymbolDeviceCodes),
                                         name, less);
    if (found == std::end(PrefixSymbolDeviceCodes) || qstricmp(found->name, name.constData()) != 0)
        return 0;
    return found->code;
}

unsigned char GetDeviceCode(const QString &name)
{
    return GetDeviceCode(name.toLatin1());
}

bool ParseAddress(const QString &address, QByteArray &name, quint32 &number)
{
    const QChar c0 = address.isEmpty() ? QChar() : address.at(0).toUpper();
    const QChar c1 = address.size() > 1 ? address.at(1).toUpper() : QChar();
    if (c0 == QLatin1Char('B') || c0 == QLatin1Char('W')) {
        name = QByteArray(1, c0.toLatin1());
        number = numberFrom(address, 1, 16);
    } else if (c0 == QLatin1Char('X') || c0 == QLatin1Char('Y')) {
        name = QByteArray(1, c0.toLatin1());
        number = numberFrom(address, 1, 8);
    } else if (c0 == QLatin1Char('S') && (c1 == QLatin1Char('B') || c1 == QLatin1Char('W'))) {
        name = QByteArray("S") + c1.toLatin1();
        number = numberFrom(address, 2, 16);
    } else if (c0 == QLatin1Char('S') && (c1 == QLatin1Char('D') || c1 == QLatin1Char('M'))) {
        name = QByteArray("S") + c1.toLatin1();
        number = numberFrom(address, 2, 10);
    } else if (c0 == QLatin1Char('S')) {
        name = "S";
        number = numberFrom(address, 1, 10);
    } else {
        name = ExtractPrefixSymbol(address);
        number = quint32(qMax(0, ExtractPLCDeviceAddress(address, 10)));
    }
    return true;
}

bool AddressNumberConverts(const QString &address, const QByteArray &name)
{
    const QByteArray upper = name.toUpper();
    const int base = upper == "X" || upper == "Y"                                       ? 8
                     : upper == "B" || upper == "W" || upper == "SB" || upper == "SW" ? 16
                                                                                      : 10;
    bool ok = false;
    address.mid(name.size()).toUInt(&ok, base);
    return ok;
}

QByteArray PackCmdHeader(int bodyLength)
{
    return QnA3EFramePackHeader(monitoringTimer, bodyLength);
}

QByteArray PackReadWordsCmdBody(quint32 head, unsigned char code, quint16 points)
{
    return QnA3EFramePackBatchBody(BatchRead, WordUnits, code, head, points);
}

QByteArray PackReadBitsCmdBody(quint32 head, unsigned char code, quint16 points)
{
    return QnA3EFramePackBatchBody(BatchRead, BitUnits, code, head, points);
}

QByteArray PackWriteWordsCmdBody(quint32 head, unsigned char code, quint16 points, const QByteArray &data)
{
    return QnA3EFramePackBatchBody(BatchWrite, WordUnits, code, head, points) + data.left(2 * points);
}

QByteArray PackWriteBitsCmdBody(quint32 head, unsigned char code, quint16 points, const QByteArray &bits)
{
    return QnA3EFramePackBatchBody(BatchWrite, BitUnits, code, head, points) + McPackBitPairs(bits, points);
}

QByteArray PackRandomReadCmdBody(const QList<RandomReadParam> &words, const QList<RandomReadParam> &dwords)
{
    QByteArray body = ByteArrayPack("vvCC", RandomRead, WordUnits, words.size(), dwords.size());
    for (const QList<RandomReadParam> *items : {&words, &dwords}) {
        for (const RandomReadParam &item : *items)
            body += deviceField(item.number, item.code);
    }
    return body;
}

QByteArray PackRandomWriteCmdBody(const QList<RandomWriteParam> &words, const QList<RandomWriteParam> &dwords)
{
    QByteArray body = ByteArrayPack("vvCC", RandomWrite, WordUnits, words.size(), dwords.size());
    for (const RandomWriteParam &item : words)
        body += deviceField(item.number, item.code) + ByteArrayPack("v", item.value & 0xFFFF);
    for (const RandomWriteParam &item : dwords)
        body += deviceField(item.number, item.code) + ByteArrayPack("V", item.value);
    return body;
}

QByteArray PackReadModAccessDevCmdBody(quint32 module, quint16 address, quint16 points)
{
    return moduleAccessBody(BatchRead, module, address, points);
}

QByteArray PackWriteModAccessDevCmdBody(quint32 module, quint16 address, quint16 points, const QByteArray &data)
{
    return moduleAccessBody(BatchWrite, module, address, points) + data.left(2 * points);
}

QByteArray PackReadWordsCmd(quint32 head, unsigned char code, quint16 points)
{
    return framed(PackReadWordsCmdBody(head, code, points));
}

QByteArray PackReadBitsCmd(quint32 head, unsigned char code, quint16 points)
{
    return framed(PackReadBitsCmdBody(head, code, points));
}

QByteArray PackWriteWordsCmd(quint32 head, unsigned char code, quint16 points, const QByteArray &data)
{
    return framed(PackWriteWordsCmdBody(head, code, points, data));
}

QByteArray PackWriteBitsCmd(quint32 head, unsigned char code, quint16 points, const QByteArray &bits)
{
    return framed(PackWriteBitsCmdBody(head, code, points, bits));
}

QByteArray PackRandomReadCmd(const QList<RandomReadParam> &words, const QList<RandomReadParam> &dwords)
{
    return framed(PackRandomReadCmdBody(words, dwords));
}

QByteArray PackRandomWriteCmd(const QList<RandomWriteParam> &words, const QList<RandomWriteParam> &dwords)
{
    return framed(PackRandomWriteCmdBody(words, dwords));
}

QByteArray PackReadModAccessDevCmd(quint32 module, quint16 address, quint16 points)
{
    return framed(PackReadModAccessDevCmdBody(module, address, points));
}

QByteArray PackWriteModAccessDevCmd(quint32 module, quint16 address, quint16 points, const QByteArray &data)
{
    return framed(PackWriteModAccessDevCmdBody(module, address, points, data));
}

bool CheckRspHeader(const QByteArray &reply)
{
    return reply.size() >= dataLengthOffset && QnA3EFrameRspHeadMatches(reply.constData());
}

bool CheckRspEndCode(const QByteArray &reply, quint16 &endCode)
{
    endCode = reply.size() >= RspHeadLength ? QnA3EFrameRspEndCode(reply.constData()) : 0xFFFF;
    return endCode == 0;
}

int GetRspBodyLen(const QByteArray &reply)
{
    if (reply.size() < QnA3EFrameRspHeadLength)
        return -1;
    const int dataLength = QnA3EFrameRspDataLength(reply.constData());
    if (QnA3EFrameRspHeadLength + dataLength > BufferSize)
        return -1;
    return dataLength - endCodeLength;
}

QByteArray ReadRspToByteArray(const QByteArray &reply)
{
    const int length = GetRspBodyLen(reply);
    if (length <= 0)
        return QByteArray();
    return reply.mid(RspHeadLength, length);
}

QByteArray ReadBitsRspToByteArray(const QByteArray &reply, int points)
{
    const QByteArray data = ReadRspToByteArray(reply);
    if (points < 1 || 2 * data.size() < points)
        return QByteArray();
    return McUnpackBitPairs(data.constData(), points);
}

} // namespace Fx5uBuiltinEth

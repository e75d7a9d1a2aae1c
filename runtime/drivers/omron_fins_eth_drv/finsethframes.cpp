#include "finsethframes.h"

#include "datapack.h"

#include <QtEndian>

namespace {

enum : unsigned char {
    icfCommand = 0x80,
    gatewayCount = 0x02,
    memoryAreaAccess = 0x01,
    memoryAreaRead = 0x01,
    memoryAreaWrite = 0x02,
};

const char magic[] = "FINS";

// The FINS/TCP header of a request with `rest` bytes behind it.
int packTcpHeader(unsigned char *buffer, int command, int rest)
{
    return DataPack(buffer, "CCCCNNN", magic[0], magic[1], magic[2], magic[3], 8 + rest, command, 0);
}

// The FINS/TCP header, the FINS header and a memory area command up to its
// count; `dataBytes` follow it.
int packMemAreaCommand(unsigned char *buffer, int serverNode, int clientNode, int sid, int subCommand, int area,
                       int address, int bit, int count, int dataBytes)
{
    const int finsBytes = FinsEthReadRequestSize - FinsEthHeaderSize + dataBytes;
    unsigned char *at = buffer + packTcpHeader(buffer, FinsEthFinsFrame, finsBytes);
    at += DataPack(at, "CCCCCCCCCCCC", icfCommand, 0, gatewayCount, 0, serverNode & 0xFF, 0, 0, clientNode & 0xFF,
                   0, sid & 0xFF, memoryAreaAccess, subCommand);
    DataPack(at, "CnCn", area & 0xFF, address & 0xFFFF, bit & 0xFF, count & 0xFFFF);
    return FinsEthReadRequestSize + dataBytes;
}

// A memory area write of `count` values, each high byte first.
template<typename Value>
int packMemAreaWrite(unsigned char *buffer, int serverNode, int clientNode, int sid, int area, int address,
                     const Value *values, int count)
{
    const int width = int(sizeof(Value));
    const int size = packMemAreaCommand(buffer, serverNode, clientNode, sid, memoryAreaWrite, area, address, 0,
                                        count, width * count);
    unsigned char *data = buffer + FinsEthReadRequestSize;
    for (int i = 0; i < count; ++i)
        qToBigEndian(values[i], data + i * width);
    return size;
}

char upperAt(const QByteArray &text, int i)
{
    return i < text.size() ? QChar::fromLatin1(text.at(i)).toUpper().toLatin1() : '\0';
}

// Whether the two characters behind the first are "IO", either case.
bool namesCio(const QByteArray &text)
{
    return upperAt(text, 1) == 'I' && upperAt(text, 2) == 'O';
}

} // namespace

int FinsEthPackNodeAddrCmd(unsigned char *buffer, int clientNode)
{
    const int header = packTcpHeader(buffer, FinsEthNodeAddressRequest, 4);
    return header + DataPack(buffer + header, "N", clientNode);
}

int FinsEthPackMemAreaReadCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                              int address, int bit, int count)
{
    return packMemAreaCommand(buffer, serverNode, clientNode, sid, memoryAreaRead, area, address, bit, count, 0);
}

int FinsEthPackMemAreaWriteWordsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                                    int address, const unsigned short *values, int count)
{
    return packMemAreaWrite(buffer, serverNode, clientNode, sid, area, address, values, count);
}

int FinsEthPackMemAreaWriteDWordsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                                     int address, const unsigned int *values, int count)
{
    return packMemAreaWrite(buffer, serverNode, clientNode, sid, area, address, values, count);
}

int FinsEthPackMemAreaWriteBitsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                                   int wordAddress, int bit, const unsigned char *packedBits, int count)
{
    const int size = packMemAreaCommand(buffer, serverNode, clientNode, sid, memoryAreaWrite, area, wordAddress,
                                        bit, count, count);
    unsigned char *data = buffer + FinsEthReadRequestSize;
    for (int i = 0; i < count; ++i)
        data[i] = (packedBits[i / 8] >> (i % 8)) & 1;
    return size;
}

int FinsEthPackReadWordsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid,
                            const QByteArray &prefix, int number, int count)
{
    const int area = FinsEthWordAreaCode(prefix);
    if (area == FinsEthNoArea)
        return 0;
    return FinsEthPackMemAreaReadCmd(buffer, serverNode, clientNode, sid, area, FinsEthWordAddress(prefix, number),
                                     0, count);
}

int FinsEthPackReadIRCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int number, int count)
{
    return FinsEthPackMemAreaReadCmd(buffer, serverNode, clientNode, sid, FinsEthIndexRegisterArea,
                                     FinsEthIndexRegisterOffset + number, 0, count);
}

int FinsEthPackReadBitStatusCmd(unsigned char *buffer, const QString &address, int serverNode, int clientNode,
                                int sid, int number, int count)
{
    const int area = FinsEthBitAreaCode(address);
    if (area == FinsEthNoArea)
        return 0;
    return FinsEthPackMemAreaReadCmd(buffer, serverNode, clientNode, sid, area, FinsEthFlagAddress(address, number),
                                     0, count);
}

int FinsEthWordAddress(const QByteArray &prefix, int number)
{
    const QByteArray upper = prefix.toUpper();
    if (upper == "C")
        return number + FinsEthCounterOffset;
    if (upper.startsWith("DR"))
        return number + FinsEthDataRegisterOffset;
    return number;
}

int FinsEthFlagAddress(const QString &address, int number)
{
    return address.startsWith(QLatin1String("CS"), Qt::CaseInsensitive) ? number + FinsEthCounterOffset : number;
}

int FinsEthWordAreaCode(const QByteArray &prefix)
{
    switch (upperAt(prefix, 0)) {
    case 'A':
        return 0xB3;
    case 'C':
        return namesCio(prefix) ? 0xB0 : FinsEthTimerCounterArea;
    case 'D':
        return upperAt(prefix, 1) == 'R' ? FinsEthDataRegisterArea : 0x82;
    case 'E':
        return upperAt(prefix, 1) == 'M' ? 0x98 : FinsEthNoArea;
    case 'H':
        return 0xB2;
    case 'T':
        return FinsEthTimerCounterArea;
    case 'W':
        return 0xB1;
    default:
        return FinsEthNoArea;
    }
}

int FinsEthBitAreaCode(const QString &address)
{
    const QByteArray text = address.left(3).toLatin1();
    switch (upperAt(text, 0)) {
    case 'A':
        return 0x33;
    case 'C':
        return namesCio(text) ? 0x30 : 0x09;
    case 'D':
        return 0x02;
    case 'E':
        return upperAt(text, 1) == 'M' ? 0x0A : FinsEthNoArea;
    case 'H':
        return 0x32;
    case 'T':
        return upperAt(text, 1) == 'S' ? 0x09 : 0x06;
    case 'W':
        return 0x31;
    default:
        return FinsEthNoArea;
    }
}

/*
 * Builds complete FINS/TCP requests in the caller's buffer and returns their size in bytes. Each
 * one starts with the TCP header; memory area commands add the FINS header and then a body from
 * the FinsPack functions. The length is written before the body, so the size announced to
 * packHeaders() must match what the body packer appends. The buffer's size is not checked, so
 * callers must limit the counts first.
 */
#include "finsethframes.h"

#include "datapack.h"

namespace {

enum : unsigned char {
    icfCommand = 0x80,
    gatewayCount = 0x02,
};

const int finsHeaderSize = 10;
const char magic[] = "FINS";

// The FINS/TCP header of a request with `rest` bytes behind it.
int packTcpHeader(unsigned char *buffer, int command, int rest)
{
    // The length counts the command and error fields but not the magic or itself: a node request
    // with 4 bytes behind the header announces 12.
    return DataPack(buffer, "CCCCNNN", magic[0], magic[1], magic[2], magic[3], 8 + rest, command, 0);
}

// The FINS/TCP header and the FINS header of a FINS command of
// `commandBytes`; answers where the command goes.
unsigned char *packHeaders(unsigned char *buffer, int serverNode, int clientNode, int sid, int commandBytes)
{
    unsigned char *at = buffer + packTcpHeader(buffer, FinsEthFinsFrame, finsHeaderSize + commandBytes);
    // Destination network, node and unit come first, then the source's three, then the SID.
    // checkResponse() in the driver relies on these places when it compares a reply with the
    // request.
    return at + DataPack(at, "CCCCCCCCCC", icfCommand, 0, gatewayCount, 0, serverNode & 0xFF, 0, 0,
                         clientNode & 0xFF, 0, sid & 0xFF);
}

} // namespace

// Has no FINS header, only the 4-byte node number.
int FinsEthPackNodeAddrCmd(unsigned char *buffer, int clientNode)
{
    const int header = packTcpHeader(buffer, FinsEthNodeAddressRequest, 4);
    return header + DataPack(buffer + header, "N", clientNode);
}

int FinsEthPackMemAreaReadCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                              int address, int bit, int count)
{
    unsigned char *at = packHeaders(buffer, serverNode, clientNode, sid, FinsMemAreaCommandSize);
    return int(at - buffer) + FinsPackMemAreaRead(at, area, address, bit, count);
}

int FinsEthPackMemAreaWriteWordsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                                    int address, const unsigned short *values, int count)
{
    // Two bytes a value: 3 words announce 6 bytes more than the bare command.
    unsigned char *at = packHeaders(buffer, serverNode, clientNode, sid, FinsMemAreaCommandSize + 2 * count);
    return int(at - buffer) + FinsPackMemAreaWriteWords(at, area, address, values, count);
}

int FinsEthPackMemAreaWriteDWordsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                                     int address, const unsigned int *values, int count)
{
    unsigned char *at = packHeaders(buffer, serverNode, clientNode, sid, FinsMemAreaCommandSize + 4 * count);
    return int(at - buffer) + FinsPackMemAreaWriteDWords(at, area, address, values, count);
}

int FinsEthPackMemAreaWriteBitsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                                   int wordAddress, int bit, const unsigned char *packedBits, int count)
{
    // Adds count bytes, not count / 8, because each packed bit is sent as a byte of its own.
    unsigned char *at = packHeaders(buffer, serverNode, clientNode, sid, FinsMemAreaCommandSize + count);
    return int(at - buffer) + FinsPackMemAreaWriteBits(at, area, wordAddress, bit, packedBits, count);
}

// Returns 0 and leaves the buffer untouched when the prefix has no word area, so a caller must
// rule that out before sending. The number is the device's own; its offset is added here.
int FinsEthPackReadWordsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid,
                            const QByteArray &prefix, int number, int count)
{
    const int area = FinsWordAreaCode(prefix);
    if (area == FinsNoArea)
        return 0;
    return FinsEthPackMemAreaReadCmd(buffer, serverNode, clientNode, sid, area, FinsWordAddress(prefix, number),
                                     0, count);
}

// The offset moves register numbers to their place in the shared area, the same sum that
// FinsAddress::wordAddress() makes.
int FinsEthPackReadIRCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int number, int count)
{
    return FinsEthPackMemAreaReadCmd(buffer, serverNode, clientNode, sid, FinsIndexRegisterArea,
                                     FinsIndexRegisterOffset + number, 0, count);
}

// Every flag has an address of its own, so the bit position stays 0 and count runs over addresses.
// Returns 0 for a text without a bit area.
int FinsEthPackReadBitStatusCmd(unsigned char *buffer, const QString &address, int serverNode, int clientNode,
                                int sid, int number, int count)
{
    const int area = FinsBitAreaCode(address);
    if (area == FinsNoArea)
        return 0;
    return FinsEthPackMemAreaReadCmd(buffer, serverNode, clientNode, sid, area, FinsFlagAddress(address, number),
                                     0, count);
}

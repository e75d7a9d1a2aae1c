#ifndef FINSETHFRAMES_H
#define FINSETHFRAMES_H

#include "finsmemory.h"

#include <QByteArray>
#include <QString>

// FINS requests over TCP, written into a caller's buffer: the 16-byte
// FINS/TCP header ("FINS", length, command, error code) and, for command 2,
// the FINS header and a memory area read (0101) or write (0102) of the
// Omron family's FINS commands (finsmemory.h). All fields
// are big-endian. Node numbers, SID, area code and bit position are taken
// as their low 8 bits, address and count as their low 16 bits. Each
// function answers the bytes of the request; the buffer is not checked, the
// caller sizes it (FinsEthMaxRequest holds any request the driver sends).

enum FinsEthFrame {
    FinsEthHeaderSize = 16,
    FinsEthReadRequestSize = 34,  // a memory area read; writes carry data behind it
    FinsEthReplyDataOffset = 30,  // read data in a memory area reply
    FinsEthMaxRequest = 2042,
    FinsEthMaxReply = 2028,
};

// FINS/TCP commands.
enum FinsEthCommand {
    FinsEthNodeAddressRequest = 0,
    FinsEthNodeAddressReply = 1,
    FinsEthFinsFrame = 2,
};

// The node address request with the client's node (0: the PLC assigns one).
int FinsEthPackNodeAddrCmd(unsigned char *buffer, int clientNode);

int FinsEthPackMemAreaReadCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                              int address, int bit, int count);
// `values` in host order, sent high byte first.
int FinsEthPackMemAreaWriteWordsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                                    int address, const unsigned short *values, int count);
int FinsEthPackMemAreaWriteDWordsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                                     int address, const unsigned int *values, int count);
// Bit i of `packedBits` (bit i % 8 of byte i / 8) goes out as one byte, 0 or 1.
int FinsEthPackMemAreaWriteBitsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int area,
                                   int wordAddress, int bit, const unsigned char *packedBits, int count);

// A word read by device prefix: counters (prefix "C") from 0x8000, data
// registers ("DR...") from 0x0200. 0, and nothing written, when the prefix
// has no area code.
int FinsEthPackReadWordsCmd(unsigned char *buffer, int serverNode, int clientNode, int sid,
                            const QByteArray &prefix, int number, int count);
// `count` 32-bit index registers from IR `number`.
int FinsEthPackReadIRCmd(unsigned char *buffer, int serverNode, int clientNode, int sid, int number, int count);
// `count` completion or task flags from `number` (CS... from 0x8000); the
// reply holds one byte per flag. 0, and nothing written, when the text has
// no bit area code.
int FinsEthPackReadBitStatusCmd(unsigned char *buffer, const QString &address, int serverNode, int clientNode,
                                int sid, int number, int count);

#endif // FINSETHFRAMES_H

#ifndef MPIFRAMES_H
#define MPIFRAMES_H

#include <QByteArray>

// The request frames the MPI adapter sends on the bus for the S7-300 MPI
// driver: S7 read and write request PDUs (header 32 01, PDU reference 0)
// in an SD2 envelope. The adapter fills in what the bus needs, so the frame
// check sequence is sent as a zero byte.

// One read or write item.
struct PPIParamBlock
{
    unsigned int address = 0;       // byte address, or timer or counter number
    unsigned short count = 0;       // elements of the transport size
    unsigned short dbNumber = 0;
    unsigned char transportSize = 0;
    unsigned char area = 0;
};

namespace Mpi {
constexpr unsigned char PlcAddress = 2;
constexpr unsigned char PanelAddress = 1;
// The SD2 head in front of the PDU and the FCS and end byte behind it.
constexpr int EnvelopeLength = 13;
constexpr int ReadFrameLength = 37;
// A byte write frame takes 41 bytes and its data.
constexpr int WriteFrameOverhead = 41;
// A bit write frame takes 24 bytes and 18 a bit.
constexpr int BitFrameOverhead = 24;
constexpr int BitFrameItemLength = 18;
} // namespace Mpi

// The 24-bit item address: timers and counters by number, the rest in bits.
unsigned int PPIGetAddrOffset(unsigned char area, unsigned int address);
unsigned int PPIGetBitAddrOffset(unsigned int byte, unsigned int bit);

// The SD2 envelope around `pdu`.
QByteArray PPIPackLayer2SD2Request(unsigned char da, unsigned char sa, const QByteArray &pdu);
QByteArray PPIPackReadReq(unsigned char da, unsigned char sa, const PPIParamBlock *items, unsigned char count);
// One item and its data: for timers and counters (transport sizes 0x1C and
// 0x1D) the data item counts bytes, otherwise bits.
QByteArray PPIPackWriteReq(unsigned char da, unsigned char sa, const PPIParamBlock &item, const QByteArray &data);
// `count` bit items from bit `bit` of byte `byte` on, bit i of `bits`
// (bit i % 8 of byte i / 8) the value of the i-th.
QByteArray PPIPackWriteBitsReq(unsigned char da, unsigned char sa, unsigned short db, unsigned char area,
                               unsigned int byte, unsigned int bit, const QByteArray &bits, unsigned char count);

#endif // MPIFRAMES_H

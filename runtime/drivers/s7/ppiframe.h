#ifndef PPIFRAME_H
#define PPIFRAME_H

#include <QByteArray>

// The link-layer frames of PPI, the serial bus of S7-200 controllers: a
// variable-length frame (SD2) carries a request or a reply, a fixed-length
// frame (SD1) polls for a reply or refuses a request, and the single byte
// SC acknowledges a request. The frame check sequence is the 8-bit sum of
// the bytes from the destination address to the end of the data.
namespace Ppi {

constexpr unsigned char SD1 = 0x10;
constexpr unsigned char SD2 = 0x68;
constexpr unsigned char SC = 0xE5;
constexpr unsigned char ED = 0x16;

constexpr unsigned char RequestFC = 0x6C;
constexpr unsigned char PollFC = 0x5C;
constexpr unsigned char ReplyFC = 0x08;
constexpr unsigned char NoResourceFC = 0x02;
constexpr unsigned char NoServiceFC = 0x03;

// SD2, LE, LEr, SD2, DA, SA, FC: the bytes in front of the PDU.
constexpr int SD2HeadLength = 7;
// LE counts DA, SA, FC and the PDU, and is one byte.
constexpr int LengthOverPdu = 3;
constexpr int MaxPduLength = 255 - LengthOverPdu;
// SD1, DA, SA, FC, FCS, ED.
constexpr int SD1Length = 6;
// The largest reply (LE 255) is LE + 6 bytes.
constexpr int ReceiveBufferSize = 262;

} // namespace Ppi

// The SD2 request around `pdu`; empty when the PDU is longer than one
// frame carries.
QByteArray S7_200_PPIPackLayer2SD2Request(unsigned char da, unsigned char sa, const QByteArray &pdu);
// The SD1 poll for the reply of station `da`.
QByteArray S7_200_PPIPackLayer2SD1Poll(unsigned char da, unsigned char sa);

#endif // PPIFRAME_H

#ifndef QNA3CFRAME_H
#define QNA3CFRAME_H

#include "melsecqdevice.h"

#include <QByteArray>
#include <QtGlobal>

// The MC protocol's QnA-compatible 3C frame in ASCII, format 4: ENQ, "F9",
// station, network "00", PC "FF", self-station, command, subcommand,
// device, points, the data of a write, a two-digit sum of everything after
// ENQ, and CR LF. Batch read (0401) and batch write (1401) in word and bit
// units.
//
// Replies: a read's STX, "F9", station, network, PC, self-station, the data,
// ETX, a sum of everything from "F9" to ETX, CR LF; a write's ACK, "F9" and
// the four route fields, CR LF (13 bytes); a refusal's NAK, "F9", the route
// fields, a four-digit error code, CR LF (17 bytes).

const char QnA3CFrameSTX = 0x02;
const char QnA3CFrameETX = 0x03;
const char QnA3CFrameENQ = 0x05;
const char QnA3CFrameACK = 0x06;
const char QnA3CFrameNAK = 0x15;
// Where a read reply's data, and a refusal's error code, start.
const int QnA3CFrameRspDataOffset = 11;
const int QnA3CFrameWriteAckLength = 13;
const int QnA3CFrameNakLength = 17;

// The builders write the frame and a NUL into `buffer` and answer the
// frame's length; -1 when it does not fit `size` bytes.
int QnA3CFramePackReadWordsCmd(char *buffer, int size, quint8 station, quint8 selfStation,
                               const MelsecQDevice &device, int points);
int QnA3CFramePackReadBitsCmd(char *buffer, int size, quint8 station, quint8 selfStation,
                              const MelsecQDevice &device, int points);
// `words` words of `data`, each stored low byte first.
int QnA3CFramePackWriteWordsCmd(char *buffer, int size, quint8 station, quint8 selfStation,
                                const MelsecQDevice &device, const char *data, int words);
// Bits 0..count-1 of `data`, least significant bit of each byte first.
int QnA3CFramePackWriteBitsCmd(char *buffer, int size, quint8 station, quint8 selfStation,
                               const MelsecQDevice &device, const char *data, int count);

// Total length of a complete read reply.
int QnA3CFrameGetReadBitsRspLen(int points);
int QnA3CFrameGetReadWordsRspLen(int points);

// Whether the route fields of a reply name this station (characters 3 and
// 4) and this panel (characters 9 and 10), in upper-case hexadecimal.
bool QnA3CFrameRspStationIs(const char *reply, quint8 station);
bool QnA3CFrameRspSelfStationIs(const char *reply, quint8 selfStation);
// Whether the two hexadecimal characters before CR LF of a reply of
// `length` bytes are the sum of everything from "F9" to ETX.
bool QnA3CFrameRspSumIsValid(const char *reply, int length);

// The read data of a reply as 2 × points bytes, each word low byte first,
// or as bits packed least significant bit first; empty when a character is
// not of the data's form.
QByteArray QnA3CFrameRspToWords(const char *reply, int points);
QByteArray QnA3CFrameRspToBits(const char *reply, int points);

#endif // QNA3CFRAME_H

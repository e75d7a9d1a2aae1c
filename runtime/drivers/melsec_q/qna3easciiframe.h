#ifndef QNA3EASCIIFRAME_H
#define QNA3EASCIIFRAME_H

#include "melsecqdevice.h"

#include <QByteArray>
#include <QtGlobal>

// MC-protocol 3E frames in ASCII: batch read (0401) and batch write (1401)
// in word and bit units to the local station. A reply starts with
// "D00000FF03FF00", four hexadecimal digits of data length (end code and
// data) and the four-digit end code; the data follows from character 22.

// The head a reply starts with.
#define QNA_3E_ASCII_FRAME_HEADER "D00000FF03FF00"
// Reply head and data length: what the data length does not count.
const int QnA3EAsciiFrameRspHeadLength = 18;
// Head, data length and end code: where a reply's data starts.
const int QnA3EAsciiFrameRspDataOffset = 22;
// The largest data length a reply may announce.
const int QnA3EAsciiFrameMaxRspDataLength = 256;

// The builders write the frame and a NUL into `buffer` and answer the
// frame's length; -1 when it does not fit `size` bytes.
int QnA3EAsciiFramePackReadWordsCmd(char *buffer, int size, quint16 timer, const MelsecQDevice &device,
                                    quint16 points);
int QnA3EAsciiFramePackReadBitsCmd(char *buffer, int size, quint16 timer, const MelsecQDevice &device,
                                   quint16 points);
// `words` words of `data`, each stored low byte first.
int QnA3EAsciiFramePackWriteWordsCmd(char *buffer, int size, quint16 timer, const MelsecQDevice &device,
                                     const char *data, int words);
// Bits 0..count-1 of `data`, least significant bit of each byte first.
int QnA3EAsciiFramePackWriteBitsCmd(char *buffer, int size, quint16 timer, const MelsecQDevice &device,
                                    const char *data, int count);

// Accepts a reply of `length` characters with the reply head, a data length
// from 1 to 256 that the length holds and a hexadecimal end code.
bool QnA3EAsciiFrameParseRspHeader(const char *reply, int length, int &dataLength, quint16 &endCode);
// As above, with the data length a read of `points` words or bits brings
// (any length for a refusal, whose end code is not 0).
bool QnA3EAsciiFrameParseReadWordsRspHeader(const char *reply, int length, int points, int &dataLength,
                                            quint16 &endCode);
bool QnA3EAsciiFrameParseReadBitsRspHeader(const char *reply, int length, int points, int &dataLength,
                                           quint16 &endCode);
// Total length of a reply with that data length.
int QnA3EAsciiFrameParseRspLen(int dataLength);

// The read data as 2 × points bytes, each word low byte first; empty when
// a digit is not hexadecimal.
QByteArray QnA3EAsciiFrameRspToWords(const char *reply, int points);
// The read data as bits packed least significant bit first; empty when a
// point is neither "1" nor "0".
QByteArray QnA3EAsciiFrameRspToBits(const char *reply, int points);

#endif // QNA3EASCIIFRAME_H

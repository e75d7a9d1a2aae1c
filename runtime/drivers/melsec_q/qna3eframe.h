#ifndef QNA3EFRAME_H
#define QNA3EFRAME_H

#include <QByteArray>
#include <QtGlobal>

// MC-protocol 3E frames in binary: batch read (0401) and batch write (1401)
// in word and bit units to the local station (network 0, PC FF, module
// 03FF). Numbers go low byte first. A reply is the 9-byte head (D0 00 00 FF
// FF 03 00 and the data length), then the end code and the data.

const int QnA3EFrameRspHeadLength = 9;
// Head and end code: where a reply's data starts.
const int QnA3EFrameRspDataOffset = 11;
// The head device field holds three bytes.
const quint32 QnA3EFrameMaxHeadDevice = 0xFFFFFF;

// The 11-byte head of a request to the local station: subheader, route, the
// request data length (the timer and the `commandLength` bytes from the
// command code on) and the monitoring timer.
QByteArray QnA3EFramePackHeader(quint16 timer, int commandLength);
// Command, subcommand, head device number (three bytes), device code and
// points of a batch read or write.
QByteArray QnA3EFramePackBatchBody(quint16 command, quint16 subcommand, unsigned char code, quint32 head,
                                   quint16 points);

QByteArray QnA3EFramePackReadWordsCmd(quint16 timer, const char *name, quint32 head, quint16 points);
QByteArray QnA3EFramePackReadBitsCmd(quint16 timer, const char *name, quint32 head, quint16 points);
// The points are the words `data` holds, two bytes each, low byte first.
QByteArray QnA3EFramePackWriteWordsCmd(quint16 timer, const char *name, quint32 head, const QByteArray &data);
// Bits 0..count-1 of `data`, least significant bit of each byte first.
QByteArray QnA3EFramePackWriteBitsCmd(quint16 timer, const char *name, quint32 head, const QByteArray &data,
                                      quint16 count);

// Total length of a complete read reply.
int QnA3EFrameGetReadBitsRspLen(int points);
int QnA3EFrameGetReadWordsRspLen(int points);

// Whether the 7 fixed bytes of a reply's head are those of the local station.
bool QnA3EFrameRspHeadMatches(const char *head);
// The data length at bytes 7 and 8 of a reply's head.
int QnA3EFrameRspDataLength(const char *head);
// Checks the 9 head bytes of a reply and gives its data length (end code and
// data). False for another head, or a data length that cannot hold the end
// code or does not fit a reply of `capacity` bytes.
bool QnA3EFrameParseRspHeader(const char *head, int capacity, int &dataLength);
// The end code at bytes 9 and 10.
quint16 QnA3EFrameRspEndCode(const char *reply);
// `points` points of bit data, two a byte (first in the high nibble), as
// bits packed least significant bit first.
QByteArray QnA3EFrameRspToBits(const char *data, int points);

#endif // QNA3EFRAME_H

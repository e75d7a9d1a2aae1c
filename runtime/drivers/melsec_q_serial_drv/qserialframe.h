#ifndef QSERIALFRAME_H
#define QSERIALFRAME_H

#include <QByteArray>

// The frames of a MELSEC Q-series CPU's serial port: raw bytes between
// DLE STX and DLE ETX, every 0x10 inside doubled, closed by the 8-bit sum of
// the bytes between the two pairs (a doubled 0x10 counted once) as two
// upper-case hexadecimal characters. Positions in a reply count its bytes
// as received (doubled ones twice), from its DLE STX on. Stateless.

enum {
    // The most bytes of a reply that are taken; a longer one fails its checks.
    QSerialReplySize = 256,
    // The first position of a reply's 84 01 mark, and of a write reply's 94 01.
    QSerialMarkAt = 20,
    // A start-up reply of more bytes than the request carries its CPU's
    // identification byte at this position.
    QSerialStartupIdAt = 7
};

extern const QByteArray QSerialDleStx;
extern const QByteArray QSerialDleEtx;

// The start-up request, to which the CPU answers with its identification.
QByteArray QSerialStartupRequest();
// The kind of CPU that an identification byte names: 1 or 2; -1 for a byte
// of no known CPU.
int QSerialCpuKind(unsigned char identification);

// The request to read `points` points from device `number` of the device
// with `deviceCode`.
QByteArray QSerialReadRequest(unsigned char deviceCode, quint16 number, quint16 points);
// The request to write `data` (sent as it is) to `points` points; `length`
// is the frame's length field.
QByteArray QSerialWriteRequest(unsigned char deviceCode, quint16 number, quint16 points, quint16 length,
                               const QByteArray &data);

// The two sum characters of the frame bytes between DLE STX and DLE ETX.
QByteArray QSerialSumOf(const char *escaped, int len);

// The data of a read reply that begins with DLE STX: the bytes from 8 after
// the 84 01 mark up to the last DLE ETX, each doubled 0x10 taken once.
// False when the reply is short, has no mark or DLE ETX, or fails its sum.
bool QSerialReadReplyData(const QByteArray &reply, QByteArray &data);
// Whether a write reply acknowledges the write: its 94 01 mark, DLE ETX and sum.
bool QSerialWriteAccepted(const QByteArray &reply);
// Whether a reply that begins with DLE STX is the CPU's refusal of the
// request: its C4 01 (read) or D4 01 (write) mark, DLE ETX and sum; the
// end code (C059, 4031 ...) goes to `endCode`.
bool QSerialRefusal(const QByteArray &reply, quint16 &endCode);

#endif // QSERIALFRAME_H

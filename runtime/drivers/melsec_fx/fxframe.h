#ifndef FXFRAME_H
#define FXFRAME_H

#include <QByteArray>
#include <QString>

// The frame layer of the FX programming port, shared by every command set
// of the port: a request is STX, ASCII text, ETX and two sum digits; a read
// reply is STX, two hex digits per data byte, ETX and two sum digits; a
// write or force is answered by one byte, ACK or NAK; ENQ alone asks whether
// the controller is there.

namespace FxControl {
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ENQ = 0x05;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
} // namespace FxControl

// The command texts of one line of controllers and how wide the byte
// address of its read and write requests is printed.
struct FxCommandSet
{
    const char *read;
    const char *write;
    const char *forceOn;
    const char *forceOff;
    int addressDigits;
};

// A read reply holds at most 62 data bytes: STX, 124 digits, ETX, sum.
constexpr int FxMaxRequestBytes = 62;
constexpr int FxMaxReplyBytes = 2 * FxMaxRequestBytes + 4;

// The low 8 bits of the sum of the bytes after the first, up to and
// including the first ETX or zero byte.
unsigned fxCheckSum(const char *frame);

// STX, `text`, ETX and the sum of text and ETX as two upper-case digits.
QByteArray fxFrame(const QByteArray &text);

// Requests of a command set. The count travels as two digits: callers keep
// it within FxMaxRequestBytes.
QByteArray fxReadRequest(const FxCommandSet &commands, unsigned address, unsigned count);
QByteArray fxWriteRequest(const FxCommandSet &commands, unsigned address, unsigned count, const QByteArray &hexData);
// The bit number travels low byte first: 0x0C05 as "050C".
QByteArray fxForceRequest(const FxCommandSet &commands, unsigned short bitNumber, bool on);

// Bytes that hold `bitCount` bits from bit `startBit` of a byte: the count
// of a bit read.
unsigned fxBitReadBytes(unsigned startBit, unsigned bitCount);

// Each byte as two upper-case hex digits, in order.
QByteArray fxHexText(const QByteArray &data);

// The length of the reply a read request asks for: 2 × its count + 4.
int fxExpectedReplyBytes(const QByteArray &request);

// The data bytes of a checked read reply, decoded `digits` hex digits at a
// time (2 bytes, 4 words, 8 double words), each group giving its bytes in
// the order they were sent; decoding stops at the first pair that is not
// two hex digits (the ETX, or the zero behind a short reply).
QByteArray fxReplyData(const char *reply, int digits);

// What a received read reply is.
enum class FxReadReply {
    Good,
    NoReply,       // nothing came
    Refused,       // a NAK of the expected length
    BadSum,        // well framed, its sum digits do not match
    Malformed,     // the expected length, but no STX … ETX frame of hex digits
    WrongLength,   // more or fewer bytes than asked for
};

// Judges `received` bytes at `reply` against the `expected` length. The
// data digits must all be hex digits, so that a good reply decodes to
// exactly the bytes it was asked for.
FxReadReply fxCheckReadReply(const char *reply, unsigned received, unsigned expected);

// What the one byte answering a write, a force or an inquiry is.
enum class FxAck { Accepted, NoReply, Refused, Unknown };
FxAck fxCheckAck(int received, char byte);

// The error texts of the exchanges. A reply of the wrong length is
// "invalid response" on the FX2N line.
QString fxReadReplyError(FxReadReply result);
QString fxAckError(FxAck result);

#endif // FXFRAME_H

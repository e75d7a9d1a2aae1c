#ifndef LUSTBUS_H
#define LUSTBUS_H

#include "stationframes.h"

#include <QByteArray>
#include <QString>

// LustBus, the ASCII master-slave protocol of Lust ServoC and CDE drives.
// Every request starts with EOT and the station character (0x40 plus the
// station id): a read is "20" and the parameter number, or "70", parameter,
// index and count, closed by ENQ; a write puts STX before the same fields,
// "=", the data as hexadecimal digit pairs (or a text and its zero byte),
// ETX and the exclusive OR of everything after STX. A read is answered by
// station, STX, a text holding "=" and the value, ETX and the same kind of
// check; a write by station and ACK; a refusal by station and NAK. The
// master closes every complete answer of the right station with EOT.
// Numbers are decimal: parameters in at least 3 digits, indices in 5,
// counts in 2.
namespace LustBus {

constexpr char Stx = 0x02;
constexpr char Etx = 0x03;
constexpr char Eot = 0x04;
constexpr char Enq = 0x05;
constexpr char Ack = 0x06;
constexpr char Nak = 0x15;

// A request and a reply each fit this many bytes on the drive's side.
constexpr int BufferSize = 812;

char stationCharacter(int station);

// The request frames; an empty frame when one would not fit BufferSize.
QByteArray readParamRequest(int station, quint16 param);
QByteArray readIndexedRequest(int station, quint16 param, quint16 index, quint8 count);
QByteArray writeParamRequest(int station, quint16 param, const QByteArray &data);
QByteArray writeIndexedRequest(int station, quint16 param, quint16 index, quint8 count, const QByteArray &data);
// The text up to its first zero byte.
QByteArray writeTextRequest(int station, quint16 param, const QByteArray &text);

// Where the first reply frame of the bytes received lies (see
// receiveStationFrame): a station character followed by ACK or NAK, or by
// STX, the text up to ETX and the check byte, which may be any byte. A
// station character followed by STX, ACK or NAK inside a text begins
// another frame: the one before was cut off.
FrameSpan replySpan(const QByteArray &received);
// Whether `reply` is one whole reply frame.
bool isWholeReply(const QByteArray &reply);
bool isRefusal(const QByteArray &reply);
// The check of a read reply: STX second, and the exclusive OR of the bytes
// after it up to and with ETX equal to the last byte.
bool readReplyCheckHolds(const QByteArray &reply);

// The value text of a read reply: between the first "=" from the third
// byte on and the ETX before the check. False when there is no "=".
bool valueText(const QByteArray &reply, QByteArray &text);
// The value text as a number in base 16 (a sign allowed), as a 32-bit
// unsigned or signed value (a signed one may come as its 32-bit pattern,
// FFFFFFFF for -1); false when the text holds anything else or the number
// does not fit 32 bits.
bool unsignedValue(const QByteArray &text, quint32 &value);
bool signedValue(const QByteArray &text, qint32 &value);
// The value text as bytes, two hexadecimal digits each, the first digits
// first (an odd first digit stands alone); false for an empty text or a
// character that is no hexadecimal digit.
bool valueBytes(const QByteArray &text, QByteArray &bytes);

// A word address: TYPE:param, TYPE:param:index or TYPE:param:index:n (n
// unused); index -1 when absent. Every number decimal.
bool parseTagAddress(const QString &text, QString &type, int &param, int &index, int &n);
// A bit address: TYPE:param.bit or TYPE:param:index.bit.
bool parseTagBitAddress(const QString &text, QString &type, int &param, int &index, int &bit);

} // namespace LustBus

#endif // LUSTBUS_H

#ifndef FX5UBUILTINETH_H
#define FX5UBUILTINETH_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// SLMP 3E frames in binary to an FX5U CPU's built-in port: batch reads and
// writes in word and bit units, random reads and random writes of words
// and double words, and batch reads and writes of a module's buffer memory
// (U\G). Requests go to the local station with monitoring timer 0; numbers
// low byte first. The device-code table and the address parser live here
// as well.
namespace Fx5uBuiltinEth {

// Head and end code: where a reply's data starts.
const int RspHeadLength = 11;
// Room for a request and for a reply.
const int BufferSize = 2048;
// The head device number field holds three bytes.
const quint32 MaxDeviceNumber = 0xFFFFFF;

struct RandomReadParam
{
    quint32 number;
    unsigned char code;
};

// A word item writes the low 16 bits of its value.
struct RandomWriteParam
{
    quint32 number;
    unsigned char code;
    quint32 value;
};

// The device code of a name, either case; 0 for a name outside the table.
unsigned char GetDeviceCode(const QByteArray &name);
unsigned char GetDeviceCode(const QString &name);
// Splits an address text into its device name and number; a number that
// does not convert is 0. Always true.
bool ParseAddress(const QString &address, QByteArray &name, quint32 &number);

// Whether the text behind the parsed device name is a number in the name's
// base ("SS10" parses to S with the rest "S10", which is not).
bool AddressNumberConverts(const QString &address, const QByteArray &name);

// The 11-byte head of a request whose body (from the command on) has
// `bodyLength` bytes.
QByteArray PackCmdHeader(int bodyLength);

QByteArray PackReadWordsCmdBody(quint32 head, unsigned char code, quint16 points);
QByteArray PackReadBitsCmdBody(quint32 head, unsigned char code, quint16 points);
// `data` holds 2 × points bytes, each word low byte first.
QByteArray PackWriteWordsCmdBody(quint32 head, unsigned char code, quint16 points, const QByteArray &data);
// Bits 0..points-1 of `bits`, packed least significant bit first.
QByteArray PackWriteBitsCmdBody(quint32 head, unsigned char code, quint16 points, const QByteArray &bits);
// At most 255 items of each kind.
QByteArray PackRandomReadCmdBody(const QList<RandomReadParam> &words, const QList<RandomReadParam> &dwords);
QByteArray PackRandomWriteCmdBody(const QList<RandomWriteParam> &words, const QList<RandomWriteParam> &dwords);
QByteArray PackReadModAccessDevCmdBody(quint32 module, quint16 address, quint16 points);
QByteArray PackWriteModAccessDevCmdBody(quint32 module, quint16 address, quint16 points, const QByteArray &data);

// Whole requests: the head, then the body.
QByteArray PackReadWordsCmd(quint32 head, unsigned char code, quint16 points);
QByteArray PackReadBitsCmd(quint32 head, unsigned char code, quint16 points);
QByteArray PackWriteWordsCmd(quint32 head, unsigned char code, quint16 points, const QByteArray &data);
QByteArray PackWriteBitsCmd(quint32 head, unsigned char code, quint16 points, const QByteArray &bits);
QByteArray PackRandomReadCmd(const QList<RandomReadParam> &words, const QList<RandomReadParam> &dwords);
QByteArray PackRandomWriteCmd(const QList<RandomWriteParam> &words, const QList<RandomWriteParam> &dwords);
QByteArray PackReadModAccessDevCmd(quint32 module, quint16 address, quint16 points);
QByteArray PackWriteModAccessDevCmd(quint32 module, quint16 address, quint16 points, const QByteArray &data);

// Whether the first 7 bytes of the reply are D0 00 00 FF FF 03 00.
bool CheckRspHeader(const QByteArray &reply);
// True when the end code (bytes 9 and 10) is 0; `endCode` receives it.
bool CheckRspEndCode(const QByteArray &reply, quint16 &endCode);
// The data bytes after the end code the head announces; -1 for a reply
// that would not fit the 2048-byte buffer, negative for one too short to
// hold its end code.
int GetRspBodyLen(const QByteArray &reply);
// The data bytes from offset 11 that the head announces and the reply
// holds; empty when there are none.
QByteArray ReadRspToByteArray(const QByteArray &reply);
// The `points` bits of a bit-unit reply, packed; empty when the reply
// holds fewer.
QByteArray ReadBitsRspToByteArray(const QByteArray &reply, int points);

} // namespace Fx5uBuiltinEth

#endif // FX5UBUILTINETH_H

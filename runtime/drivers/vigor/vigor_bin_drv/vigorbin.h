#ifndef VIGORBIN_H
#define VIGORBIN_H

#include <QByteArray>
#include <QString>

// The binary protocol of Vigor VS PLCs. A request is
//   DLE STX station length(2) command device address(3) count(2) [data] DLE ETX sum(2)
// and a reply
//   DLE ACK station length(2) status [data] DLE ETX sum(2),
// numbers little-endian, the length counting the bytes behind it up to the
// trailer, the sum the 8-bit sum of the bytes from the station to the end
// of the body as two hexadecimal characters. Every 0x10 between the head
// and the trailer travels doubled; the sum is over the plain bytes.
namespace VigorBin {

constexpr unsigned char Dle = 0x10;
constexpr unsigned char Stx = 0x02;
constexpr unsigned char Etx = 0x03;
constexpr unsigned char Ack = 0x06;

enum Command : unsigned char {
    ReadWords = 0x20,
    ReadBits = 0x21,
    WriteWords = 0x28,
    WriteBits = 0x29,
};

// The device code of the 32-bit high-speed counters.
constexpr unsigned char HighSpeedCounter = 0xAD;

// A request as sent stays within half of a 576-byte command buffer, the
// other half holding its escaped copy while it is built.
constexpr int MaxRequestSize = 576 / 2;
// A reply, still escaped, is at most this long and carries at most
// MaxDataBytes of data.
constexpr int MaxReplySize = 288;
constexpr int MaxDataBytes = 128;
// A request carries at most this much write data, so that it fits even
// when every byte is escaped.
constexpr int MaxWriteBytes = 128;
// The bytes of an unescaped reply around its data.
constexpr int ReplyFrameBytes = 10;

struct PrefixSymbolDeviceId
{
    char symbol[4];
    unsigned char deviceId;
};

// The device code of `symbol` (either case) in a table sorted by symbol;
// 0 when the table does not hold it.
unsigned char FindDeviceId(const PrefixSymbolDeviceId *table, int rows, const QByteArray &symbol);
// Bit devices (D and R: a bit of a register) and word devices.
unsigned char FindBitDeviceId(const QByteArray &symbol);
unsigned char FindRegDeviceId(const QByteArray &symbol);

// "D2345", "x17": the upper-cased symbol and the number, octal for X and
// Y, decimal for the others; false when the number does not parse.
bool ParseAddress(const QString &text, QByteArray &symbol, int &number);
// "D100.A": a register's decimal number and a hexadecimal bit 0 to F;
// false without the full stop or when either number does not parse.
bool ParseD_R_BitAddress(const QString &text, QByteArray &symbol, int &reg, int &bit);
// The three address bytes: the number's digits (octal for X and Y, else
// decimal), least significant first, in six 4-bit fields from the low half
// of the first byte up. D2345 gives 45 23 00; empty for a number that
// does not fit.
QByteArray EncodeAddress(const QByteArray &symbol, int number);
// The bit number in the first field and the register's decimal digits in
// the five above: D100.5 gives 05 10 00; empty when either does not fit.
QByteArray EncodeD_R_BitAddress(int reg, int bit);

// Appends `bytes` to `out` with every 0x10 doubled.
void EscapeDLE(QByteArray &out, const QByteArray &bytes);
// `bytes` with the first byte of every 0x10 pair dropped.
QByteArray UnescapeDLE(const QByteArray &bytes);

// The frames as sent: the head in front of `body` (command onwards), the
// trailer and the sum behind it, all escaped (EscapeCmdDLE). Each is empty
// when the frame would not fit MaxRequestSize.
QByteArray PackHeaderChksum(int station, const QByteArray &body);
// A read request (ReadWords or ReadBits) of `count` words, double words
// (device HighSpeedCounter) or bits.
QByteArray PackReadCmd(int station, Command command, unsigned char device, const QByteArray &address, int count);
// A word write of `data`; empty also when it holds no whole word (double
// word for the high-speed counters).
QByteArray PackWriteWordsCmd(int station, unsigned char device, const QByteArray &address, const QByteArray &data);
// A bit write of bits 0 to bitCount - 1 of `bits`; empty also for no bits.
QByteArray PackWriteBitsCmd(int station, unsigned char device, const QByteArray &address, int bitCount,
                            const QByteArray &bits);
// The escaped form of a plain frame: its station, length and body with
// every 0x10 doubled, head, trailer and sum as they are.
QByteArray EscapeCmdDLE(const QByteArray &frame);

// How far the bytes received so far make a reply.
enum class ReplyEnd {
    Incomplete, // read on
    Complete,
    BadEscape,  // a 0x10 inside followed by another byte
};
ReplyEnd VerifyDLE(const unsigned char *reply, int length);
// Removes the escapes of a complete reply in place, between its two-byte
// head and its four-byte trailer; the unescaped length.
int UnescapeRspDLE(unsigned char *reply, int length);

// The length of the request frame `bytes` begin with (DLE STX to DLE ETX
// and the sum), 0 while it is incomplete. Bytes that do not begin a frame,
// or a frame that a DLE followed by anything but DLE or ETX cuts, are
// taken as they are, up to that DLE: the PLC judges them.
int RequestFrameLength(const QByteArray &bytes);

// Checks of an unescaped reply of `length` bytes.
bool VerifyRspHeader(const unsigned char *reply, int length);
bool VerifyChecksum(const unsigned char *reply, int length);
// The value of the length field.
int RspLength(const unsigned char *reply);
unsigned char RspStatus(const unsigned char *reply);
// The data behind the status; `ok` false when the length field is 0,
// claims more than MaxDataBytes or does not match the reply's size.
QByteArray RspToByteArray(const unsigned char *reply, int length, bool &ok);

} // namespace VigorBin

#endif // VIGORBIN_H

#ifndef FRA700FRAME_H
#define FRA700FRAME_H

#include <QByteArray>

// The computer link of the FR-A700 inverters on RS-485. A request is ENQ,
// the station and the instruction code as two upper-case hexadecimal
// digits each, the waiting-time digit, for a write its data (one byte as
// two digits, a word as four, most significant first), the 8-bit sum of
// everything after ENQ as two digits, and CR. A read is answered with STX,
// station, data digits, ETX, sum, CR; a write with ACK, station, CR; a
// refusal of either with NAK, station, one error character, CR. Stateless.

namespace FrA700 {

constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char CR = 0x0D;

// The link parameter extension: selects the page of the parameter codes
// that follow.
constexpr unsigned char ExtensionCode = 0xFF;
// The waiting-time digit every request carries.
constexpr unsigned char DefaultWait = 1;

// Every request fits the command buffer.
constexpr int CommandBufferSize = 32;

// Reply lengths, and where their fields sit.
constexpr int ReadReplyLength4 = 11;  // four data digits
constexpr int ReadReplyLength2 = 9;   // two data digits
constexpr int ReadReplyHead = 5;      // enough to tell data from a refusal
constexpr int WriteReplyLength = 4;
constexpr int RefusalLength = 5;
constexpr int StationOffset = 1;
constexpr int DataOffset = 3;
constexpr int ErrorCodeOffset = 3;

} // namespace FrA700

// The requests, built into `buf` of `size` bytes; each returns the frame's
// length, or 0 when it does not fit. Only the low 8 bits of the station go
// into the frame.
int PackReadPrCmd(char *buf, int size, unsigned char station, unsigned char code, unsigned char wait);
int PackWriteByteToPrCmd(char *buf, int size, unsigned char station, unsigned char code, unsigned char wait,
                         unsigned char data);
// `data` holds the value low byte first; its second byte is sent first.
int PackWriteWordToPrCmd(char *buf, int size, unsigned char station, unsigned char code, unsigned char wait,
                         const QByteArray &data);

// The station digits of a request or reply for a station number.
QByteArray stationDigits(int station);
// Whether a reply's station digits (after its first byte) are `station`'s.
bool replyIsFromStation(const QByteArray &reply, int station);
// Whether a read reply (STX, station, data digits, ETX, sum, CR) carries
// the sum of its station and data digits; its sum digits may be either case.
bool readReplySumIsValid(const QByteArray &reply);
// Whether a read reply has ETX after its data and only hexadecimal data digits.
bool readReplyIsWellFormed(const QByteArray &reply);
// The value of a read reply's data digits (2 or 4 of them).
unsigned readReplyValue(const QByteArray &reply);

#endif // FRA700FRAME_H

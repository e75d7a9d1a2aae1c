#ifndef FAM3PCLINK_H
#define FAM3PCLINK_H

#include <QByteArray>
#include <QString>

// The personal-computer-link commands of FA-M3 CPUs over TCP: one ASCII
// line each way, ended by CR LF. A request is "0", the station digit, the
// command (BRD, BWR, WRD, WWR), the device and its fields; the reply is "1",
// the station digit, then "OK" and the data or "ER" and an error code.
// Stateless.
namespace FA_M3_TCP {

// Requests and replies each fit 300 bytes.
constexpr int BufferSize = 300;
// The station field is one decimal digit.
constexpr int MaxStation = 9;
// Words of one read ("1nOK" + 4 characters a word + CR LF) and of one write
// ("0nWWR" + device + ",nn," + 4 characters a word + CR LF).
constexpr int MaxReadWords = 73;
constexpr int MaxWriteWords = 70;
// Bits of one read or write, one character each.
constexpr int MaxBits = 256;
// Where the data of a normal end begins.
constexpr int DataOffset = 4;

// Digits of a word command's number: prefix and number take 7 characters
// when the prefix begins with B or F (B000001), 6 otherwise (D00001,
// TP0010); 0 when the prefix leaves no room.
int wordNumberDigits(const QByteArray &prefix);
// Digits of a bit command's number.
constexpr int BitNumberDigits = 5;

QByteArray PackBRDCmd(int station, char device, int number, int count);
// Bits 0 to count - 1 of `bits`, least significant bit of byte 0 first.
QByteArray PackBWRCmd(int station, char device, int number, const QByteArray &bits, int count);
QByteArray PackWRDCmd(int station, const QByteArray &prefix, int number, int count);
// `data`: 16-bit words, low byte first.
QByteArray PackWWRCmd(int station, const QByteArray &prefix, int number, const QByteArray &data);

// Whether a reply begins with "1", the station and "OK" (or "ER").
bool IsNormalExit(const QByteArray &reply, int station);
bool IsErrorExit(const QByteArray &reply, int station);
// The error code of an error end: the text from its fifth character on,
// trimmed.
QString GetErrorCode(const QByteArray &reply);

// The data of a normal end ended by CR LF; false unless it is exactly
// `count` bits ('1' or '0') or `count` words (4 hexadecimal digits each).
// Bits are packed least significant first; words come out low byte first.
bool BRDRspToByteArray(const QByteArray &reply, int count, QByteArray &bits);
bool WRDRspToByteArray(const QByteArray &reply, int count, QByteArray &words);

} // namespace FA_M3_TCP

#endif // FAM3PCLINK_H

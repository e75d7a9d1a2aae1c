#ifndef FENMARFRAME_H
#define FENMARFRAME_H

#include "stationframes.h"

#include <QByteArray>
#include <QString>

class AbstractDeviceInterface;

// The ASCII frames of the FB series PLCs on a serial line. A request is
// STX, the station as two upper-case hexadecimal characters, a
// two-character command, the command's body, the 8-bit sum of everything
// before it as two hexadecimal characters, and ETX. A reply echoes station
// and command, adds an error character ('0': carried out) and, for a read,
// the data, then its own sum and ETX. Everything between STX and ETX is
// printable ASCII. Stateless.

namespace Fenmar {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;

// The commands the driver sends.
constexpr char SingleDiscrete[] = "42";  // body: action, address
constexpr char ReadDiscretes[] = "44";   // body: count, address
constexpr char WriteDiscretes[] = "45";  // body: count, address, one '1' or '0' a discrete
constexpr char ReadRegisters[] = "46";   // body: count, address
constexpr char WriteRegisters[] = "47";  // body: count, address, the registers' characters

// The action characters of SingleDiscrete.
constexpr char SetDiscrete = '3';
constexpr char ResetDiscrete = '4';

// A reply without data: STX, station, command, error character, sum, ETX.
constexpr int ReplyFrameLength = 9;
constexpr int ReplyErrorOffset = 5;
constexpr int ReplyDataOffset = 6;

// The most discretes or registers one request names: its count has two
// hexadecimal characters, and 0 ("00") is no count.
constexpr int MaxCount = 255;

// Bytes on the panel's side of one 16-bit or one 32-bit register.
constexpr int WordRegisterBytes = 2;
constexpr int DoubleRegisterBytes = 4;

} // namespace Fenmar

// The address field: the device name (the letters of the text, as written)
// and then its number (the other characters), left-padded with '0' to 5
// characters when the name's last letter is an upper-case D, F or R, to 4
// otherwise: "R100" gives "R00100", "M10" gives "M0010".
QByteArray formatAddress(const QString &address);
// Whether an address text names 32-bit registers: it begins with DW, DR,
// DD or DF, in either case.
bool isDoubleWordAddress(const QString &address);
// Whether an address text names a bit of a single 16-bit register (R, D,
// F, RT or RC, in either case, then the register's number): "R100.A".
bool isRegisterBitAddress(const QString &address);
// Whether an address text is one the address field holds as it stands: a
// device name of letters, then a decimal number that fits the field.
bool fitsAddressField(const QString &address);
// Splits a register-bit address at its one full stop into the register
// and a bit given as one hexadecimal digit; false for any other form.
bool splitRegisterBit(const QString &address, QString &registerAddress, int &bit);

// A request of `command` to the station field `station` with `body`.
QByteArray packFenmarRequest(const QByteArray &station, const char *command, const QByteArray &body);
// A count or station field: its low 8 bits as two upper-case hexadecimal
// characters.
QByteArray hexByteField(int value);

// The characters of registers of `registerBytes` bytes each (2 or 4) for
// the panel's bytes, each register's bytes low byte first: the bytes padded
// with zero up to whole registers, each register as hexadecimal characters
// from its most significant byte down. 0x11 0x22 0x33 give "22110033" in
// 16-bit registers and "00332211" in one 32-bit register.
QByteArray registerCharacters(const QByteArray &bytes, int registerBytes);
// The panel's bytes of register characters: each group of 2 × registerBytes
// characters, its pairs from the last one to the first. A pair that is not
// hexadecimal (or runs past the end) gives the byte 0; groups are taken
// while their first character lies inside the text.
QByteArray registerBytesFromCharacters(const QByteArray &characters, int registerBytes);
// Whether every character is a hexadecimal digit.
bool isHexText(const QByteArray &characters);

// The characters of `count` discretes: '1' for each bit of `bits` (least
// significant bit of byte 0 first) that is set, '0' for each clear one.
QByteArray discreteCharacters(const QByteArray &bits, int count);
// The bits of discrete characters, character i to bit i, packed eight to a
// byte; empty when a character is neither '1' nor '0'.
QByteArray bitsFromDiscreteCharacters(const QByteArray &characters);

// Reply checks on a gathered reply of at least ReplyFrameLength bytes.
// Whether it starts with STX and ends with ETX.
bool replyIsFramed(const QByteArray &reply);
// Whether its two characters before ETX are the sum of the bytes before them.
bool replySumIsValid(const QByteArray &reply);
// Whether it echoes the request's station field and command.
bool replyAnswers(const QByteArray &reply, const QByteArray &station, const char *command);
// The text of a reply's error character other than '0'.
QString replyErrorText(char code);
// Whether an error character tells a line fault: 5, the PLC's "Checksum
// error" for a request the line damaged. Every other character is the
// PLC's answer to the request alone.
bool replyErrorIsLineFault(char code);

// Gathers a reply from the channel from its STX to its ETX, at most `room`
// bytes: what came before the channel went quiet (its time-out) or the room
// ran out. Whole replies of another station than `station` (its two
// characters; any where empty) before it are passed over.
StationFrame receiveFenmarReply(AbstractDeviceInterface *channel, int room, const QByteArray &station = QByteArray());

#endif // FENMARFRAME_H

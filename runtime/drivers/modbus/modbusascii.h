#ifndef MODBUSASCII_H
#define MODBUSASCII_H

#include <QByteArray>
#include <QString>

// The wire layer of Modbus ASCII: frames are text, ":" then the station,
// the protocol data unit and the LRC as pairs of hexadecimal digits, then
// CR LF. Requests are written with upper-case digits; replies are read
// with digits of either case (a character that is not a hexadecimal digit
// reads as 0). Stateless; the callers own the buffers.
//
// The packers write the frame and a terminating zero into the buffer of
// the given size and answer the frame's length; a frame that does not fit
// is refused: nothing is written but an empty text, and they answer 0.
namespace ModbusAscii {

// The LRC of `length` characters read as hex pairs (the text after ":");
// 0 for a length of 0 or less. An odd length reads one character more to
// complete the last pair.
unsigned char GenerateLRC(const char *text, int length);

// Any request: the station and the protocol data unit (ModbusPdu).
int PackFrame(char *buffer, int size, unsigned char station, const QByteArray &pdu);
// Functions 1 to 4.
int PackReadDevicesCmd(char *buffer, int size, unsigned char station, unsigned char function,
                       unsigned short address, unsigned short quantity);
int PackFn5Cmd(char *buffer, int size, unsigned char station, unsigned short address, bool on);
// `value`: 2 bytes, low byte first.
int PackFn6Cmd(char *buffer, int size, unsigned char station, unsigned short address, const unsigned char *value);
// `bits`: coil k in bit k % 8 of byte k / 8.
int PackFn15Cmd(char *buffer, int size, unsigned char station, unsigned short address, const unsigned char *bits,
                int bitCount);
// `words`: 2 bytes per register, low byte first.
int PackFn16Cmd(char *buffer, int size, unsigned char station, unsigned short address, const unsigned char *words,
                int wordCount);

// Splits an address text as MbRTUSlaveParseAddress does, appending to
// `area`, except that a bit number may also follow an area without a
// number: "HR.3" gives offset 0xFFFF and bit 3.
void ParseAddress(const QString &text, QByteArray &area, unsigned short &offset, unsigned char &bit);

// Reading a reply frame (":" at character 0).
unsigned char GetStationId(const char *frame);
// True when the frame's last 4 characters are the LRC of characters 1 to
// length - 5, followed by two more characters.
bool ValidateRspLRC(const char *frame, int length);
// The byte count at characters 5-6; below 1 false. Otherwise converts
// min(count, out.size()) data bytes from character 7 on into the start of
// `out`, whose size stays as it is.
bool RspToBits(const char *frame, QByteArray &out);
// As RspToBits, register by register (4 characters each) into 16-bit
// values stored low byte first; an odd remainder converts a whole register
// as far as `out` holds it.
bool RspToWords(const char *frame, QByteArray &out);

// Exchanges the 16-bit halves of every 4-byte group: b0 b1 b2 b3 become
// b2 b3 b0 b1. The data must be a non-empty multiple of 4 bytes.
void ToLongInverse(QByteArray &data);

} // namespace ModbusAscii

#endif // MODBUSASCII_H

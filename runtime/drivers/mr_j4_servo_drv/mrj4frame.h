#ifndef MRJ4FRAME_H
#define MRJ4FRAME_H

#include <QByteArray>
#include <QString>

// The serial command protocol of the MR-J4-A servo amplifier, printable
// ASCII between control characters. A request is SOH, the station
// character, the command (two hexadecimal digits), STX, the data number
// (two digits), the write data if any, ETX and the 8-bit sum of everything
// from the station character up to ETX as two upper-case digits. A reply
// is STX, the answering station's character, an error code ('A': normal),
// the read data if any, ETX and its sum likewise. Stateless.

namespace MrJ4 {

constexpr char SOH = 0x01;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;

// Requests and replies are built and gathered in buffers of this size; no
// request is longer than 22 bytes.
constexpr int BufferSize = 32;

// The stations a request can address: 0 to 9 as "0" to "9", 10 to 31 as
// "A" to "V".
constexpr int MaxStation = 31;
constexpr unsigned char NoStation = 255;

// Reply lengths: without data (a write), and with 4, 8 or 12 data characters.
constexpr int WriteReplyLength = 6;
constexpr int WordReplyLength = 10;
constexpr int DoubleWordReplyLength = 14;
constexpr int ValueReplyLength = 18;
constexpr int ReplyStationOffset = 1;
constexpr int ReplyErrorOffset = 2;
constexpr int ReplyDataOffset = 3;

// The data text of the execute commands.
constexpr char ExecuteCode[] = "1EA5";

} // namespace MrJ4

// The station character of a request: '0'-'9' and 'A'-'V'; 0x00 for a
// station of 32 or more, which no amplifier answers.
char J4AStationIdToChar(unsigned char station);
// The station a reply's character names; NoStation for any character but
// '0'-'9' and 'A'-'V' (lower case included).
unsigned char J4AStationIdFromChar(char c);

// The requests, built into `buf` (MrJ4::BufferSize bytes); the frame length,
// or 0 (nothing built) for a station outside 0 to 31.
int J4APackReadCmd(char *buf, int station, unsigned char command, unsigned char dataNo);
// A write request carrying the data text `data` (4 or 12 characters).
int J4APackWriteCmd(char *buf, int station, unsigned char command, unsigned char dataNo, const char *data);
// A write request whose four data characters print two bytes, the first first.
int J4APackWriteCmd(char *buf, int station, unsigned char command, unsigned char dataNo,
                    unsigned char *twoBytes, int);

// The text of a reply's error code other than 'A', either case.
QString J4AErrorCodeText(char code);

// The checks of a reply of `count` bytes in `reply`, in this order: its
// length, its frame (STX first; ETX before the sum, else it was cut), its sum, the station
// it names, its error code, and for a read (`expectedLength` above 0) its
// length and hexadecimal data. Empty when it passes, else the error text.
QString J4ACheckReply(const char *reply, int count, unsigned char station, int expectedLength);
// Whether a reply, sound up to its error code, is the amplifier's answer to
// the request itself (E, a command it does not serve; F, a data number it
// does not take; any code it does not name): all but B, C and D, which tell
// a request the line damaged.
bool J4AReplyRefusesRequest(const char *reply, int count, unsigned char station);

// Twelve data characters: four format characters, then eight hexadecimal
// digits of a signed 32-bit value. `code` is the decimal-point code (the
// value means value / 10^(code - 1)).
struct J4AValueField
{
    quint32 format;
    qint32 value;

    // The code in the second-lowest format digit (alarm and status values).
    int statusPointCode() const { return int((format >> 4) & 0xF); }
    // The code in the lowest format digit (setting parameters).
    int parameterPointCode() const { return int(format & 0xF); }
    // value / 10^(code - 1).
    double scaled(int code) const;
};
bool J4AParseValueField(const char *text, J4AValueField &field);

#endif // MRJ4FRAME_H

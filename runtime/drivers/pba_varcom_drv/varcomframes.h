#ifndef VARCOMFRAMES_H
#define VARCOMFRAMES_H

#include <QByteArray>
#include <QRegExp>

// VarCom, the line protocol of PBA MaxTune servo drives, in checksum mode.
//
// A command line is ASCII text (a variable name, optionally followed by
// blank-separated numbers), its checksum field "<XX>" (the 8-bit sum of the
// text's bytes in upper-case hexadecimal) and CR LF. The drive echoes the
// line, sends its value lines in the same form and ends with the prompt
// "-->\n".
//
// The frame builders write into a caller's buffer of `size` bytes and
// return the frame's length, terminator included, with a NUL behind it; a
// frame that would not fit is not written and 0 is returned. Value bytes
// are little-endian: words and 32-bit numbers low byte first, reals as
// eight-byte doubles, bits packed from bit 0 of byte 0.

namespace VarCom {

constexpr int CommandBufferSize = 256;
constexpr int ReplyBufferSize = 1024;

inline constexpr char EndPattern[] = "-->\n";
// The checksum mode is asked and switched with plain lines.
inline constexpr char GetChecksumMode[] = "CHECKSUM\r\n";
inline constexpr char SetChecksumMode1[] = "CHECKSUM 1\r\n";
inline constexpr char ChecksumMode1Reply[] = "CHECKSUM\r\n1<31>\r\n-->\n"; // already on
inline constexpr char ChecksumMode0Reply[] = "CHECKSUM\r\n0\r\n-->\n";     // off
inline constexpr char ChecksumMode1FirstSetReply[] = "CHECKSUM 1\r\n-->\n";  // switched on

// The value patterns of the drive's replies. Each starts at a line feed, so
// it never finds the echo that begins a reply, and finds a number that is
// followed directly by a line's checksum field (a unit in brackets may
// stand between them).
struct ReplyPatterns
{
    ReplyPatterns();

    QRegExp line;     // one checksummed line; capture 1: its text
    QRegExp integer;  // capture 1: a signed integer
    QRegExp integers; // capture 1: signed integers separated by white space
    QRegExp error;    // capture 1: the number of an "ERR n" line
    QRegExp real;     // capture 1: a signed decimal with a fraction
    QRegExp hexList;  // capture 1: 'H'-prefixed hexadecimal numbers
};

} // namespace VarCom

// The name, then one argument per letter of `format` ('d' a double written
// " %.3f", 'i' an int " %d", 'I' an unsigned int " %u"; another letter
// takes and writes nothing), the checksum field and CR LF.
int VarComPackWithArgsCmd(char *buf, int size, const char *name, const char *format, ...);
// `text`, its checksum field and CR LF.
int VarComPackCmd(char *buf, int size, const char *text);

// Data writers: `value` holds the new value bytes (missing bytes count as
// zero); `current` the variable's present value as read from the drive,
// or null.
using VarComDataWriter = int (*)(char *buf, int size, const char *name, int index, const QByteArray *value,
                                 const QByteArray *current);
int VarComPackWriteByteCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                           const QByteArray *current);
int VarComPackWriteWordCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                           const QByteArray *current);
int VarComPackWriteDWordCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                            const QByteArray *current);
int VarComPackWriteLongCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                           const QByteArray *current);
int VarComPackWriteDoubleCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                             const QByteArray *current);
// Bits 0, 1 and 2 of the first value byte, each as 0 or 1.
int VarComPackWrite3BitsCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                            const QByteArray *current);
// The whole word vector: `current` with the value's words put in from word
// `index` on (an index past the vector changes nothing).
int VarComPackWrite8WordsCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                             const QByteArray *current);
int VarComPackWrite10WordsCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                              const QByteArray *current);
int VarComPackWrite12WordsCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                              const QByteArray *current);

// Bit writers.
using VarComBitWriter = int (*)(char *buf, int size, const char *name, int index, int bit,
                                const QByteArray *value, const QByteArray *current);
// The first value byte as a number, not masked to one bit.
int VarComPackWriteBitCmd(char *buf, int size, const char *name, int index, int bit, const QByteArray *value,
                          const QByteArray *current);
// The three bits of the present state with bit `bit` set or cleared by
// the value.
int VarComPackWriteHALLSINVnbCmd(char *buf, int size, const char *name, int index, int bit,
                                 const QByteArray *value, const QByteArray *current);

// Reply parsers: the value bytes of the first value `pattern` finds in the
// reply's text (its first `length` bytes, or fewer up to a NUL); empty when
// there is none. A number that does not convert or does not fit the
// unsigned 16-bit, unsigned 32-bit or signed 32-bit range gives 0.
using VarComReplyParser = QByteArray (*)(const QRegExp &pattern, const char *reply, int length);
QByteArray VarComRspParseByte(const QRegExp &pattern, const char *reply, int length);
QByteArray VarComRspParseWord(const QRegExp &pattern, const char *reply, int length);
QByteArray VarComRspParseDWord(const QRegExp &pattern, const char *reply, int length);
QByteArray VarComRspParseLong(const QRegExp &pattern, const char *reply, int length);
QByteArray VarComRspParseDouble(const QRegExp &pattern, const char *reply, int length);
// One bit per number, set when the number is not zero.
QByteArray VarComRspParseBits(const QRegExp &pattern, const char *reply, int length);
// Two bytes per decimal number, taken modulo 2^16.
QByteArray VarComRspParseWords(const QRegExp &pattern, const char *reply, int length);
// Two bytes per 'H'-prefixed hexadecimal number: its low 16 bits.
QByteArray VarComRspParseHexWords(const QRegExp &pattern, const char *reply, int length);

// The `length` bytes of `data` from word `index` on; empty when they reach
// past its end.
QByteArray SplitDataFromWords(int index, int length, const QByteArray &data);

#endif // VARCOMFRAMES_H

#ifndef RTUFRAMEREADER_H
#define RTUFRAMEREADER_H

#include <QByteArray>

#include <functional>

// Takes one Modbus RTU frame off a serial line without timing the gaps
// between characters: the function code tells how many bytes follow, and
// each read asks for exactly the bytes still missing.
namespace RtuFrameReader {

// The longest frame on the line: address, data unit and CRC.
constexpr int MaxFrameSize = 256;

enum class Kind { Request, Response };
enum class Outcome { Complete, TimedOut, TooLong };

// Reads at most `count` bytes into `into`; 0 when none came in time.
using ByteSource = std::function<int(char *into, int count)>;

// Bytes after the function code up to the one that holds the byte count
// (or to the CRC when there is none).
int fixedPartSize(Kind kind, int function);
// The bytes the fixed part announces; `fixed` holds the fixed part.
int variablePartSize(Kind kind, int function, const char *fixed, int fixedSize);

// `frame` gets what was read (CRC included), also when the frame is cut or
// announces more than MaxFrameSize bytes.
Outcome read(Kind kind, const ByteSource &source, QByteArray &frame);

} // namespace RtuFrameReader

#endif // RTUFRAMEREADER_H

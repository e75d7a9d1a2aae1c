/*
 * Cuts one frame out of a byte stream in three reads: the head, the fixed part, then the announced
 * data with the CRC. The size of each later read comes from the bytes before it, so a wrong table
 * entry shifts everything after it. The CRC is read but not checked here.
 */
#include "rtuframereader.h"

namespace RtuFrameReader {

namespace {

constexpr int HeadSize = 2;   // address and function code
constexpr int CrcSize = 2;

// Appends `count` bytes from `source`; false when the line fell silent first.
bool readExactly(const ByteSource &source, int count, QByteArray &frame)
{
    const int start = frame.size();
    frame.resize(start + count);
    int done = 0;
    while (done < count) {
        const int got = source(frame.data() + start + done, count - done);
        if (got <= 0) {
            frame.resize(start + done);
            return false;
        }
        done += qMin(got, count - done);
    }
    return true;
}

} // namespace

// A request to write registers (16) has address, quantity and byte count, 2 + 2 + 1 = 5; an
// unlisted request gives 0 and is read as a bare head and CRC.
int fixedPartSize(Kind kind, int function)
{
    if (kind == Kind::Request) {
        switch (function) {
        case 1: case 2: case 3: case 4: case 5: case 6: return 4;
        case 15: case 16: return 5;
        case 22: return 6;
        case 23: return 9;
        default: return 0;
        }
    }
    switch (function) {
    case 5: case 6: case 15: case 16: return 4;
    case 22: return 6;
    default: return 1;
    }
}

int variablePartSize(Kind kind, int function, const char *fixed, int fixedSize)
{
    if (fixedSize <= 0)
        return 0;
    // The cast keeps byte counts above 127 positive where char is signed.
    if (kind == Kind::Request)
        return function == 15 || function == 16 || function == 23 ? quint8(fixed[fixedSize - 1]) : 0;
    return function < 5 || function == 17 || function == 23 ? quint8(fixed[0]) : 0;
}

Outcome read(Kind kind, const ByteSource &source, QByteArray &frame)
{
    frame.clear();
    if (!readExactly(source, HeadSize, frame))
        return Outcome::TimedOut;
    const int function = quint8(frame.at(1));
    const int fixed = fixedPartSize(kind, function);
    if (!readExactly(source, fixed, frame))
        return Outcome::TimedOut;
    const int variable = variablePartSize(kind, function, frame.constData() + HeadSize, fixed);
    // A request 16 with byte count 247 makes 2 + 5 + 247 + 2 = 256 and passes; 248 is refused
    // before its data is read.
    if (HeadSize + fixed + variable + CrcSize > MaxFrameSize)
        return Outcome::TooLong;
    if (!readExactly(source, variable + CrcSize, frame))
        return Outcome::TimedOut;
    return Outcome::Complete;
}

} // namespace RtuFrameReader

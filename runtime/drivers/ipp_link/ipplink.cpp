/*
 * Builds request frames and takes response frames apart, keeping no state between calls. A packer
 * writes the body at the start of the caller's buffer and ends in finishFrame, which puts the
 * header in front and gives the total length. The parsers index straight into a frame that starts
 * at its station byte, so the caller checks the received length before using them.
 */
#include "ipplink.h"

#include "datapack.h"
#include "drivertools.h"

#include <algorithm>
#include <cstring>

namespace IPPLink {

namespace {

// Response offsets behind the code byte.
constexpr int BitCountOffset = 4;      // DO, DI and curtain reads: byte count
// Counted from the station byte: three header bytes, the code at 3, the byte count at 4, then the
// data.
constexpr int BitDataOffset = 5;
constexpr int AICountOffset = 5;       // AI reads: one skipped byte, then the byte count
constexpr int AIDataOffset = 6;

// The most bits one call of GetBitsFromRsp copies: its counter is 8 bits wide.
constexpr int MaxBitsPerResponse = 255;

unsigned char low8(int value)
{
    return static_cast<unsigned char>(value & 0xFF);
}

// The body is written at the start of `buf`; the header goes behind it and
// is then rotated to the front.
int finishFrame(unsigned char *buf, int station, int bodyLength)
{
    // A body 01 04 03 gets 01 00 03 behind it, and the rotation gives 01 00 03 01 04 03. The
    // buffer needs no more room than the finished frame.
    DataPack(buf + bodyLength, "Cn", int(low8(station)), bodyLength);
    RotateArray(buf, bodyLength, HeaderSize);
    return HeaderSize + bodyLength;
}

int copyRun(unsigned char *at, const unsigned char *from, int count)
{
    if (count > 0)
        std::memcpy(at, from, size_t(count));
    return count;
}

bool bitAt(const unsigned char *bytes, int n)
{
    return (bytes[n / 8] >> (n % 8)) & 1;
}

// Leaves the other seven bits of the byte alone, which is what keeps bits past the copied ones
// intact in GetBitsFromRsp.
void putBit(unsigned char *bytes, int n, bool on)
{
    const unsigned char mask = static_cast<unsigned char>(1u << (n % 8));
    bytes[n / 8] = on ? (bytes[n / 8] | mask) : (bytes[n / 8] & ~mask);
}

} // namespace

int PackReadCmd(unsigned char *buf, int station, int code, int start, int count)
{
    const int body = DataPack(buf, "CCC", int(low8(code)), int(low8(start)), int(low8(count)));
    return finishFrame(buf, station, body);
}

int PackWriteDOCmd(unsigned char *buf, int station, int start, int count, const unsigned char *bits)
{
    // Cut first, so that the count field, the byte count and the loop agree. Three bits 101 need
    // (3 + 7) / 8 = 1 byte and travel as 010, that is 02.
    const int bitCount = low8(count);
    const int byteCount = (bitCount + 7) / 8;
    int body = DataPack(buf, "CCCC", int(WriteDO), int(low8(start)), bitCount, byteCount);
    unsigned char *data = buf + body;
    std::memset(data, 0, size_t(byteCount));
    for (int i = 0; i < bitCount; ++i)
        putBit(data, i, !bitAt(bits, i));
    body += byteCount;
    return finishFrame(buf, station, body);
}

int PackInvertDOCmd(unsigned char *buf, int station, int start, int count)
{
    const int body = DataPack(buf, "CCC", int(InvertDO), int(low8(start)), int(low8(count)));
    return finishFrame(buf, station, body);
}

int PackReadAICmd(unsigned char *buf, int station, int kind, int start, int count)
{
    const int body = DataPack(buf, "CCCC", int(ReadAI), int(low8(kind)), int(low8(start)), int(low8(count)));
    return finishFrame(buf, station, body);
}

int PackWriteDimmerValueCmd(unsigned char *buf, int station, int start, int n, const unsigned char *values)
{
    // Two counts follow the start: channels, then bytes. Both are 8 bits wide, so n must not pass
    // 127.
    const int byteCount = low8(2 * n);
    int body = DataPack(buf, "CCCC", int(WriteAnalogOutput), int(low8(start)), int(low8(n)), byteCount);
    body += copyRun(buf + body, values, byteCount);
    return finishFrame(buf, station, body);
}

int PackLoopControlOutputCmd(unsigned char *buf, int station, int start, int n, const unsigned char *values)
{
    // Shares its code with the dimmer write; here the two counts are equal because an output takes
    // one byte.
    const int byteCount = low8(n);
    int body = DataPack(buf, "CCCC", int(WriteAnalogOutput), int(low8(start)), byteCount, byteCount);
    body += copyRun(buf + body, values, byteCount);
    return finishFrame(buf, station, body);
}

int PackWriteCurtainControlOutputCmd(unsigned char *buf, int station, int start, int n, const unsigned char *values)
{
    const int outputs = low8(n);
    // Rounded up: five outputs take two bytes. The values 1, 2, 3, 0, 2 give 1 + (2 << 2) + (3 <<
    // 4) = 39 hex, then 02.
    const int byteCount = (outputs + 3) / 4;
    int body = DataPack(buf, "CCCC", int(WriteCurtainOutput), int(low8(start)), outputs, byteCount);
    unsigned char *data = buf + body;
    // The loop ORs into these bytes, so old buffer contents have to go first.
    std::memset(data, 0, size_t(byteCount));
    for (int i = 0; i < outputs; ++i)
        data[i / 4] |= static_cast<unsigned char>((values[i] & 3) << (2 * (i % 4)));
    body += byteCount;
    return finishFrame(buf, station, body);
}

int PackBroadcaseEvent(unsigned char *buf, int station, const unsigned char *event)
{
    int body = DataPack(buf, "C", int(BroadcastEvent));
    body += copyRun(buf + body, event, EventSize);
    return finishFrame(buf, station, body);
}

int PackComPortDirectCmd(unsigned char *buf, int station, int port, int n, const unsigned char *bytes)
{
    const int byteCount = low8(n);
    int body = DataPack(buf, "CCC", int(ComPortDirect), int(low8(port)), byteCount);
    body += copyRun(buf + body, bytes, byteCount);
    return finishFrame(buf, station, body);
}

int PackSlaveResetCmd(unsigned char *buf, int station, int mode)
{
    const int body = DataPack(buf, "CC", int(SlaveReset), int(low8(mode)));
    return finishFrame(buf, station, body);
}

int PackReadMeterCmd(unsigned char *buf, int station, int meter)
{
    const int body = DataPack(buf, "CCCC", int(ReadMeter), 0x07, int(low8(meter)), 0xFF);
    return finishFrame(buf, station, body);
}

void UnpackHeader(const unsigned char *frame, unsigned char &station, unsigned short &length)
{
    // Reads the three header bytes alone, so it can run before the body has arrived; the length
    // leaves the header out.
    DataUnpack(frame, "Cn", &station, &length);
}

int GetBitsFromRsp(const unsigned char *frame, unsigned char *out, int count)
{
    const int byteCount = frame[BitCountOffset];
    // The loop below copies a bit before it tests its limits, so a read with nothing to copy has
    // to end here.
    if (count <= 0 || byteCount == 0)
        return 0;
    const unsigned char *bits = frame + BitDataOffset;
    int copied = 0;
    // Stops at the first limit met: with one byte received and ten bits asked for, copied / 8
    // reaches 1 after eight bits.
    do {
        putBit(out, copied, !bitAt(bits, copied));
        ++copied;
    } while (copied < count && copied / 8 < byteCount && copied < MaxBitsPerResponse);
    return copied;
}

int GetWordsFromReadAIRsp(const unsigned char *frame, unsigned char *out, int count)
{
    const int length = std::min<int>(low8(2 * count), frame[AICountOffset]);
    std::memcpy(out, frame + AIDataOffset, size_t(length));
    // An odd length of 3 also swaps out[2] with out[3], a byte that was not copied; the caller's
    // zeroing gives it a defined value. The half word is left out of the answer.
    for (int i = 0; i < length; i += 2)
        std::swap(out[i], out[i + 1]);
    return length / 2;
}

int GetBytesFromReadCurtainOutputRsp(const unsigned char *frame, unsigned char *out, int count)
{
    const int byteCount = frame[BitCountOffset];
    if (byteCount == 0 || count <= 0)
        return 0;
    const unsigned char *data = frame + BitDataOffset;
    int written = 0;
    do {
        // Undoes the packing of the curtain write: the third value in 39 hex is (39 hex >> 4) & 3
        // = 3.
        out[written] = (data[written / 4] >> (2 * (written % 4))) & 3;
        ++written;
    } while (written < count && written / 4 < byteCount);
    return written;
}

} // namespace IPPLink

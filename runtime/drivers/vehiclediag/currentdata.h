#ifndef CURRENTDATA_H
#define CURRENTDATA_H

#include <QByteArray>
#include <QtGlobal>

class RawRecordSource;

// The current-data block of the vehicle-diagnostics driver: the engine and
// emission values of the on-board diagnostics service 01 PIDs 0x00 to 0x5F,
// decoded from their raw data bytes into 32-bit floats or integers (4 bytes
// each, low byte first) at fixed places.
//
// The 127 values are numbered in PID order (PIDs 0x14-0x1B, 0x24-0x2B,
// 0x34-0x3B and 0x55-0x58 give two, 0x4F gives four, every other PID one);
// value v lies at byte 140 * (v / 10) + 4 * (v % 10), so ten values open
// each 140-byte stretch and the last one (PID 0x5F) lies at 1704.
//
// A PID's raw record r0 r1 r2 r3 holds its data bytes as two little-endian
// words W = r0 + 256 r1 and V = r2 + 256 r3: a PID of one data byte has
// A = r0; a longer one has A = r1, B = r0, C = r3 and D = r2, so that
// W = 256 A + B and V = 256 C + D.
namespace CurrentData {

constexpr int BlockSize = 2048;
constexpr int PidCount = 0x60;
constexpr int ValueCount = 127;

constexpr int valueOffset(int value)
{
    return 140 * (value / 10) + 4 * (value % 10);
}

// Where a PID's values are numbered: the first one and how many.
struct PidPlace
{
    int firstValue;
    int valueCount;
};
PidPlace pidPlace(int pid);

// The PID's values decoded from `rawRecord`, 4 bytes each, in value order.
QByteArray decodePid(int pid, const QByteArray &rawRecord);

} // namespace CurrentData

// The block as one driver object keeps it: 2048 bytes, zero until a read
// decodes a PID or a write puts bytes there, and never longer or shorter.
class CurrentDataBlock
{
public:
    CurrentDataBlock();

    // Decodes, in ascending order, every PID one of whose values the range
    // reaches to its third byte at least (offset <= X and offset + count >
    // X + 2 for a value at X), with its record from `source`, then gives
    // the range's bytes that lie inside the block (none when none does).
    QByteArray read(qint64 offset, qint64 count, RawRecordSource &source);
    // Puts the first `count` bytes of `data` (all of it when shorter) at
    // `offset`; they stay until a read decodes over them. False, with
    // nothing changed, when the range does not lie inside the block.
    bool write(qint64 offset, qint64 count, const QByteArray &data);

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

#endif // CURRENTDATA_H

#!/usr/bin/env python3
"""Writes currentdatagolden.h: a raw record for every PID of the current-data
block and the values the block must hold after decoding them, worked out
here from the decoding table with Python's doubles (single-precision steps
rounded to 32 bits after each operation, which gives the exact float32
result for these operations).

The records are chosen so that every value worked out in double precision
differs from the same formula in single precision, and the other way
round for the single-precision cells that can differ (W / 10 - 40): the
golden block tells the two apart.

Run: python3 currentdatagolden.py > currentdatagolden.h
"""
import struct


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def s(*steps):
    """Single precision: round after each step."""
    value = f32(steps[0])
    for op, operand in steps[1:]:
        operand = f32(operand)
        value = f32({'/': value / operand, '*': value * operand,
                     '-': value - operand}[op])
    return value


def d(x):
    """Double precision, stored as a float."""
    return f32(x)


ONE = 1


def decode(pid, r):
    w = r[0] + 256 * r[1]
    v = r[2] + 256 * r[3]
    single = data_bytes(pid) == 1
    a = r[0] if single else r[1]
    b, c, dd = r[0], r[3], r[2]
    raw = struct.unpack('<i', bytes(r))[0]
    I = lambda x: ('i', x)
    F = lambda x: ('f', x)
    if pid in (0x00, 0x01, 0x20, 0x40, 0x41):
        return [I(raw)]
    if pid in (0x02, 0x03, 0x1F, 0x21, 0x31, 0x4D, 0x4E):
        return [I(w)]
    if pid in (0x04, 0x11, 0x2C, 0x2E, 0x2F, 0x45, 0x52, 0x5A, 0x5B) or 0x47 <= pid <= 0x4C:
        return [F(d(a / 2.55))]
    if pid in (0x05, 0x0F, 0x46, 0x5C):
        return [F(s(a, ('-', 40)))]
    if 0x06 <= pid <= 0x09 or pid == 0x2D:
        return [F(d(a / 1.28 - 100))]
    if pid == 0x0A:
        return [I(a * 3)]
    if pid in (0x0B, 0x0D, 0x12, 0x13, 0x1C, 0x1D, 0x1E, 0x30, 0x33, 0x51, 0x5F):
        return [I(a)]
    if pid == 0x0C:
        return [F(s(w, ('*', 0.25)))]
    if pid == 0x0E:
        return [F(s(a, ('*', 0.5), ('-', 64)))]
    if pid == 0x10:
        return [F(s(w, ('/', 100)))]
    if 0x14 <= pid <= 0x1B:
        return [F(s(a, ('/', 200))), F(d(b / 1.28 - 100))]
    if pid == 0x22:
        return [F(d(w * 0.079))]
    if pid in (0x23, 0x59):
        return [I(w * 10)]
    if 0x24 <= pid <= 0x2B:
        return [F(s(w, ('/', 32768))), F(s(v, ('/', 8192)))]
    if pid == 0x32:
        signed = w - 65536 if w >= 32768 else w
        return [F(s(signed, ('*', 0.25)))]
    if 0x34 <= pid <= 0x3B:
        return [F(s(w, ('/', 32768))), F(s(v, ('/', 256), ('-', 128)))]
    if 0x3C <= pid <= 0x3F:
        return [F(s(w, ('/', 10), ('-', 40)))]
    if pid == 0x42:
        return [F(s(w, ('/', 1000)))]
    if pid == 0x43:
        return [F(d(w / 2.55))]
    if pid == 0x44:
        return [F(s(w, ('/', 32768)))]
    if pid == 0x4F:
        return [I(a), I(b), I(c), I(dd * 10)]
    if pid == 0x50:
        return [I(a * 10)]
    if pid == 0x53:
        return [F(s(w, ('/', 200)))]
    if pid == 0x54:
        return [F(s(w, ('-', 32767)))]
    if 0x55 <= pid <= 0x58:
        return [F(d(a / 1.28 - 100)), F(d(b / 1.28 - 100))]
    if pid == 0x5D:
        return [F(s(w, ('/', 128), ('-', 210)))]
    if pid == 0x5E:
        return [F(s(w, ('/', 20)))]
    raise ValueError(pid)


def data_bytes(pid):
    four = {0x00, 0x01, 0x20, 0x40, 0x41, 0x4F, 0x50} | set(range(0x24, 0x2C)) | set(range(0x34, 0x3C))
    two = ({0x02, 0x03, 0x0C, 0x10, 0x1F, 0x21, 0x22, 0x23, 0x31, 0x32, 0x42, 0x43, 0x44, 0x4D, 0x4E,
            0x53, 0x54, 0x59, 0x5D, 0x5E} | set(range(0x14, 0x1C)) | set(range(0x3C, 0x40))
           | set(range(0x55, 0x59)))
    return 4 if pid in four else 2 if pid in two else 1


# A values whose A / 2.55 differs between single and double precision.
PERCENT_A = [a for a in range(256) if f32(f32(a) / f32(2.55)) != f32(a / 2.55)]
# W values whose W / 10 - 40 differs between the two.
TEMP_W = [w for w in range(65536) if s(w, ('/', 10), ('-', 40)) != f32(w / 10 - 40)]
# W values whose W * 0.079 and W / 2.55 differ between the two.
MAF_W = [w for w in range(65536) if f32(f32(w) * f32(0.079)) != f32(w * 0.079)]
LOAD_W = [w for w in range(65536) if f32(f32(w) / f32(2.55)) != f32(w / 2.55)]


def record(pid):
    r = [(pid * 37 + 11) & 0xFF, (pid * 53 + 7) & 0xFF, (pid * 71 + 3) & 0xFF, (pid * 29 + 5) & 0xFF]
    if pid in (0x04, 0x11, 0x2C, 0x2E, 0x2F, 0x45, 0x52, 0x5A, 0x5B) or 0x47 <= pid <= 0x4C:
        r[0] = PERCENT_A[pid % len(PERCENT_A)]
    if 0x3C <= pid <= 0x3F:
        w = TEMP_W[pid * 17 % len(TEMP_W)]
        r[0], r[1] = w & 0xFF, w >> 8
    if pid == 0x22:
        w = MAF_W[1000]
        r[0], r[1] = w & 0xFF, w >> 8
    if pid == 0x43:
        w = LOAD_W[500]
        r[0], r[1] = w & 0xFF, w >> 8
    if pid == 0x32:
        r[1] |= 0x80  # a negative pressure
    return r


def offset(value):
    return 140 * (value // 10) + 4 * (value % 10)


def main():
    print('// Generated by currentdatagolden.py: do not edit.')
    print('#ifndef CURRENTDATAGOLDEN_H')
    print('#define CURRENTDATAGOLDEN_H')
    print()
    print('// The raw record of every PID, r0 to r3.')
    print('const unsigned char goldenRecords[96][4] = {')
    for pid in range(0x60):
        print('    {%s}, // 0x%02X' % (', '.join('0x%02X' % b for b in record(pid)), pid))
    print('};')
    print()
    print('// What the block holds after decoding them: offset, whether a float,')
    print('// and the value (a float32 or an int32, exact in a double).')
    print('struct GoldenValue')
    print('{')
    print('    int offset;')
    print('    bool isFloat;')
    print('    double value;')
    print('};')
    print('const GoldenValue goldenValues[127] = {')
    index = 0
    for pid in range(0x60):
        for kind, value in decode(pid, record(pid)):
            text = repr(float(value)) if kind == 'f' else str(int(value))
            print('    {%d, %s, %s}, // 0x%02X' % (offset(index), 'true' if kind == 'f' else 'false', text, pid))
            index += 1
    assert index == 127
    print('};')
    print()
    print('#endif // CURRENTDATAGOLDEN_H')


if __name__ == '__main__':
    main()

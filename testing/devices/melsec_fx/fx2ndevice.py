"""A Mitsubishi FX2N controller on its programming port.

Command line:
  python3 fx2ndevice.py --serial PTY [--control PORT]     (or --tcp PORT)
The controller answers every frame as soon as it is complete; it never
speaks first. The line settings of a pty do not matter (a real port runs
9600 baud, 7E1).

Frames (every field after STX is ASCII, hex digits upper-case; the sum is
the low byte of the sum of every byte after STX up to and including ETX,
two hex digits, taken in either case):
  ENQ 0x05                                        -> ACK 0x06
  STX "E0" aaaaa nn ETX ss    read nn bytes at byte address aaaaa
                              -> STX <2*nn hex digits, memory order> ETX ss
  STX "E1" aaaaa nn <2*nn hex digits> ETX ss   write nn bytes -> ACK
  STX "E7" bbbb ETX ss        set bit number bbbb       -> ACK
  STX "E8" bbbb ETX ss        reset bit number bbbb     -> ACK
The bit number of E7/E8 is sent with its two bytes exchanged: bit 0x0C05
(Y5) travels as "050C". The older one-character commands are not served.

Refusals: the controller answers NAK 0x15 to a frame whose sum is wrong,
whose command is unknown, whose length does not fit its command (E1: the
data digits must be exactly 2 * nn), whose count is 0, or that touches a
byte address outside the memory map below (a read or write that runs past
the end of an area into a gap is refused as a whole, nothing is written;
where two areas' byte addresses meet, as M's last byte 0x017F and Y's first
0x0180, it runs on into the next), to a write into X, TS or CS, and to a
force of a bit number outside the force table. Bytes before an STX or ENQ
are dropped; a frame that an STX interrupts before its ETX, or that runs
past 523 bytes without one, is dropped. A refused request changes nothing.

Memory (control-port area names, element counts and widths; the element
index is the device number, for X and Y the value of its octal digits:
X17 is element 15, Y377 element 255):

  area  elements        width  byte address of element n   force bit of n
  X     0-255 (octal)   bit    0x0240 + n/8 (read only)     -
  Y     0-255 (octal)   bit    0x0180 + n/8                 0x0C00 + n
  M     0-3071          bit    0x0000 + n/8                 n
  M     8000-8255       bit    0x01C0 + (n-8000)/8          0x0E00 + (n-8000)
  S     0-999           bit    0x0280 + n/8                 0x1400 + n
  TS    0-255           bit    0x0200 + n/8 (read only)     -
  TR    0-255           bit    0x0700 + n/8                 0x1000 + n
  CS    0-255           bit    0x01E0 + n/8 (read only)     -
  CR    0-255           bit    0x06E0 + n/8                 0x0F00 + n
  T     0-255           16     0x1000 + 2n                  -
  C     0-199           16     0x0A00 + 2n                  -
  C     200-255         32     0x0C00 + 4(n-200)            -
  D     0-7999          16     0x4000 + 2n                  -
  D     8000-8255       16     0x0E00 + 2(n-8000)           -

Area M has 8256 elements and D 8256, of which 3072-7999 (M) are in no byte
address; C has 256 elements, C0-C199 keep 16 bits and C200-C255 32 bits.
Bit devices hold eight numbers a byte, number n in bit n mod 8 of its
byte; words and the 32-bit counters are kept low byte first, so D0 = 0x2A5C
reads as "5C2A" and C200 = 0x1F2E3D4C as "4C3D2E1F". A force changes one
element of the area its number lies in (TR5 is bit 0x1005, CR5 0x0F05).

Family faults ({"op": "fault", "mode": ..., "count": n}); they act on the
reply, the request is carried out all the same except under "nak":
  nak                  NAK instead of the reply (a read, a write, a force or
                       the ENQ); nothing is written or forced
  bad_sum              a read reply whose sum digits are one more than the sum
  wrong_length [delta] a read reply with `delta` data bytes more (default -1:
                       one data byte less), framed and summed correctly
  lower_sum            a read reply whose sum digits are lower-case (valid)
The faults of a read reply leave every other reply (ACK) as it is. The
kit's generic faults (silence, slow, cut, garble, replace, junk, split)
work on every request, the ENQ included: a NAK padded to the length of
the read reply is {"mode": "replace", "hex": ...}. The kit's drop would
close the serial line for good.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

STX, ETX, ENQ, ACK, NAK = 0x02, 0x03, 0x05, 0x06, 0x15
LONGEST_FRAME = 1 + 2 + 5 + 2 + 2 * 255 + 1 + 2


class Refused(Exception):
    """The request is answered with NAK."""


class CounterValues(devicekit.Area):
    """C0-C199 are 16-bit counters, C200-C255 32-bit ones."""

    def __init__(self):
        super().__init__(256, 32)

    def set(self, start, values):
        self.check(start, len(values))
        for i, v in enumerate(values):
            n = start + i
            self.values[n] = int(v) & (0xFFFF if n < 200 else 0xFFFFFFFF)


class Segment:
    """A run of one area's elements at consecutive byte addresses."""

    def __init__(self, area, first, count, base, width, force=None, writable=True):
        self.area, self.first, self.count, self.base = area, first, count, base
        self.width = width  # 1: eight bits a byte, 2 or 4: bytes an element
        self.force = force
        self.writable = writable
        self.size = count // 8 if width == 1 else count * width

    def holds(self, address):
        return self.base <= address < self.base + self.size

    def forces(self, bit):
        return self.force is not None and self.force <= bit < self.force + self.count


SEGMENTS = [
    Segment("X", 0, 256, 0x0240, 1, writable=False),
    Segment("Y", 0, 256, 0x0180, 1, force=0x0C00),
    Segment("M", 0, 3072, 0x0000, 1, force=0x0000),
    Segment("M", 8000, 256, 0x01C0, 1, force=0x0E00),
    Segment("S", 0, 1000, 0x0280, 1, force=0x1400),
    Segment("TS", 0, 256, 0x0200, 1, writable=False),
    Segment("TR", 0, 256, 0x0700, 1, force=0x1000),
    Segment("CS", 0, 256, 0x01E0, 1, writable=False),
    Segment("CR", 0, 256, 0x06E0, 1, force=0x0F00),
    Segment("T", 0, 256, 0x1000, 2),
    Segment("C", 0, 200, 0x0A00, 2),
    Segment("C", 200, 56, 0x0C00, 4),
    Segment("D", 0, 8000, 0x4000, 2),
    Segment("D", 8000, 256, 0x0E00, 2),
]


def checksum(text):
    """The two sum digits of the bytes after STX up to and including ETX."""
    return b"%02X" % (sum(text) & 0xFF)


HEX_DIGITS = frozenset(b"0123456789ABCDEFabcdef")


def hex_number(digits):
    if not digits or not HEX_DIGITS.issuperset(digits):
        raise Refused("not a hex number: %r" % digits)
    return int(digits, 16)


class Fx2nDevice(devicekit.Device):
    """Mitsubishi FX2N controller on its programming port."""

    def __init__(self):
        super().__init__()
        self.areas = {name: devicekit.Area(256, 1) for name in ("X", "Y", "TS", "TR", "CS", "CR")}
        self.areas.update({
            "M": devicekit.Area(8256, 1),
            "S": devicekit.Area(1000, 1),
            "T": devicekit.Area(256, 16),
            "C": CounterValues(),
            "D": devicekit.Area(8256, 16),
        })

    # -- framing -------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] == ENQ:
            return 1
        if buffer[0] != STX:
            starts = [i for i in (buffer.find(bytes([STX])), buffer.find(bytes([ENQ]))) if i > 0]
            return -(min(starts) if starts else len(buffer))
        end = buffer.find(bytes([ETX]))
        restart = buffer.find(bytes([STX]), 1)
        if restart > 0 and (end < 0 or restart < end):
            return -restart
        if end < 0:
            return -len(buffer) if len(buffer) > LONGEST_FRAME else 0
        return end + 3 if len(buffer) >= end + 3 else 0

    # -- requests ------------------------------------------------------------

    def answer(self, request, session):
        mode = session.fault["mode"] if session.fault else None
        if mode == "nak":
            return bytes([NAK])
        if request[0] == ENQ:
            return bytes([ACK])
        try:
            text = request[1:-2]
            if checksum(text) != request[-2:].upper():
                raise Refused("sum")
            command, fields = text[:2], text[2:-1]
            if command == b"E0":
                return self.read_reply(self.read(fields), session.fault)
            if command == b"E1":
                self.write(fields)
            elif command in (b"E7", b"E8"):
                self.force(fields, command == b"E7")
            else:
                raise Refused("command %r" % command)
            return bytes([ACK])
        except Refused:
            return bytes([NAK])

    def read(self, fields):
        if len(fields) != 7:
            raise Refused("read length")
        address, count = hex_number(fields[:5]), hex_number(fields[5:7])
        if count == 0:
            raise Refused("count 0")
        return bytes(self.byte(address + i) for i in range(count))

    def write(self, fields):
        if len(fields) < 7:
            raise Refused("write length")
        address, count, digits = hex_number(fields[:5]), hex_number(fields[5:7]), fields[7:]
        if count == 0 or len(digits) != 2 * count:
            raise Refused("count does not fit the data")
        data = [hex_number(digits[2 * i:2 * i + 2]) for i in range(count)]
        targets = [self.segment(address + i) for i in range(count)]
        if not all(segment.writable for segment in targets):
            raise Refused("read-only area")
        for i, value in enumerate(data):
            self.set_byte(targets[i], address + i, value)

    def force(self, fields, on):
        if len(fields) != 4:
            raise Refused("force length")
        swapped = hex_number(fields)
        bit = ((swapped & 0xFF) << 8) | (swapped >> 8)
        for segment in SEGMENTS:
            if segment.forces(bit):
                self.area(segment.area).set(segment.first + bit - segment.force, [1 if on else 0])
                return
        raise Refused("bit number %04X" % bit)

    @staticmethod
    def read_reply(data, fault):
        mode = fault["mode"] if fault else None
        if mode == "wrong_length":
            delta = int(fault.get("delta", -1))
            data = data[:len(data) + delta] if delta < 0 else data + bytes(delta)
        text = b"".join(b"%02X" % b for b in data) + bytes([ETX])
        sum_digits = checksum(text)
        if mode == "bad_sum":
            sum_digits = b"%02X" % ((int(sum_digits, 16) + 1) & 0xFF)
        elif mode == "lower_sum":
            sum_digits = sum_digits.lower()
        return bytes([STX]) + text + sum_digits

    # -- the memory as bytes ---------------------------------------------------

    @staticmethod
    def segment(address):
        for segment in SEGMENTS:
            if segment.holds(address):
                return segment
        raise Refused("byte address %05X" % address)

    def byte(self, address):
        segment = self.segment(address)
        values = self.area(segment.area).values
        offset = address - segment.base
        if segment.width == 1:
            first = segment.first + 8 * offset
            return sum(values[first + i] << i for i in range(8))
        element = segment.first + offset // segment.width
        return (values[element] >> (8 * (offset % segment.width))) & 0xFF

    def set_byte(self, segment, address, value):
        values = self.area(segment.area).values
        offset = address - segment.base
        if segment.width == 1:
            first = segment.first + 8 * offset
            for i in range(8):
                values[first + i] = (value >> i) & 1
            return
        element = segment.first + offset // segment.width
        shift = 8 * (offset % segment.width)
        values[element] = (values[element] & ~(0xFF << shift)) | (value << shift)


if __name__ == "__main__":
    devicekit.run(Fx2nDevice())

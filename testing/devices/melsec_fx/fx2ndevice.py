"""A Mitsubishi FX controller on its programming port, in one of three lines.

Command line:
  python3 fx2ndevice.py --serial PTY [--line fx2n|fx|fx3u] [--control PORT]
                                                          (or --tcp PORT)
  --line fx2n   the FX2N (default): "E0"/"E1"/"E7"/"E8", five-digit addresses
  --line fx     the older FX series: "0"/"1"/"7"/"8", four-digit addresses
  --line fx3u   the FX3U: "E0"/"E1"/"E7"/"E8", five-digit addresses, R registers
The controller answers every frame as soon as it is complete; it never
speaks first. The line settings of a pty do not matter (a real port runs
9600 baud, 7E1).

Frames (every field after STX is ASCII, hex digits upper-case; the sum is
the low byte of the sum of every byte after STX up to and including ETX,
two hex digits, taken in either case). fx2n and fx3u:
  ENQ 0x05                                        -> ACK 0x06
  STX "E0" aaaaa nn ETX ss    read nn bytes at byte address aaaaa
                              -> STX <2*nn hex digits, memory order> ETX ss
  STX "E1" aaaaa nn <2*nn hex digits> ETX ss   write nn bytes -> ACK
  STX "E7" bbbb ETX ss        set bit number bbbb       -> ACK
  STX "E8" bbbb ETX ss        reset bit number bbbb     -> ACK
fx: the same with the commands "0", "1", "7", "8" and four address digits:
  STX "0" aaaa nn ETX ss, STX "1" aaaa nn <data> ETX ss, STX "7" bbbb ETX ss,
  STX "8" bbbb ETX ss (and ENQ -> ACK)
The bit number of a force is sent with its two bytes exchanged: bit 0x0C05
(FX2N Y5) travels as "050C". A line serves only its own command set: the
other line's commands are unknown commands (NAK).

Refusals: the controller answers NAK 0x15 to a frame whose sum is wrong,
whose command is unknown, whose length does not fit its command (a write's
data digits must be exactly 2 * nn), whose count is 0, or that touches a
byte address outside the line's memory map below (a read or write that runs
past the end of an area into a gap is refused as a whole, nothing is
written; where two areas' byte addresses meet, as FX2N M's last byte 0x017F
and Y's first 0x0180, it runs on into the next), to a write into X, TS or
CS, and to a force of a bit number outside the line's force table. Bytes
before an STX or ENQ are dropped; a frame that an STX interrupts before its
ETX, or that runs past 523 bytes without one, is dropped. A refused request
changes nothing.

Memory (control-port area names, element counts and widths; the element
index is the device number, for X and Y the value of its octal digits:
X17 is element 15, Y377 element 255). Byte address of element n / force bit
number of n, per line ("-": none, read only):

  area  elements  width  fx2n              fx                fx3u
  X     0-255     bit    0x0240+n/8 / -    0x0080+n/8 / -    0x08CA0+n/8 / -
  Y     0-255     bit    0x0180+n/8        0x00A0+n/8        0x08BC0+n/8
                          / 0x0C00+n        / 0x0500+n        / 0x5E00+n
  M     0-m       bit    0x0000+n/8 / n    0x0100+n/8        0x08800+n/8
                                            / 0x0800+n        / 0x4000+n
  M     8000-u    bit    0x01C0+k/8        0x01E0+k/8        0x08C00+k/8
          (k = n-8000)    / 0x0E00+k        / 0x0F00+k        / 0x6000+k
  S     0-s       bit    0x0280+n/8        0x0000+n/8        0x08CE0+n/8
                          / 0x1400+n        / 0x0000+n        / 0x6700+n
  TS    0-t       bit    0x0200+n/8 / -    0x00C0+n/8 / -    0x08C60+n/8 / -
  TR    0-t       bit    0x0700+n/8        0x04C0+n/8        0x09300+n/8
                          / 0x1000+n        / 0x0600+n        / 0x9800+n
  CS    0-255     bit    0x01E0+n/8 / -    0x01C0+n/8 / -    0x08C40+n/8 / -
  CR    0-255     bit    0x06E0+n/8        0x05C0+n/8        0x092E0+n/8
                          / 0x0F00+n        / 0x0E00+n        / 0x9700+n
  T     0-t       16     0x1000+2n         0x0800+2n         0x01000+2n
  C     0-199     16     0x0A00+2n         0x0A00+2n         0x00A00+2n
  C     200-255   32     0x0C00+4(n-200)   0x0C00+4(n-200)   0x00C00+4(n-200)
  D     0-7999    16     0x4000+2n         0x1000+2n         0x04000+2n
  D     8000-u    16     0x0E00+2k         0x0E00+2k         0x08000+2k
  R     0-32767   16     -                 -                 0x60000+2n

  line   m     u     s     t     area sizes (elements)
  fx2n   3071  8255  999   255   M 8256, D 8256, S 1000, T/TS/TR 256
  fx     1535  8255  999   255   M 8256, D 8256, S 1000, T/TS/TR 256
  fx3u   7679  8511  4095  511   M 8512, D 8512, S 4096, T/TS/TR 512, R 32768

M numbers between m and 8000 are in no byte address; X, Y, CS, CR have 256
elements and C 256 on every line: C0-C199 keep 16 bits and C200-C255 32
bits. Area R exists on the fx3u line only. Bit devices hold eight numbers a
byte, number n in bit n mod 8 of its byte; words and the 32-bit counters
are kept low byte first, so D0 = 0x2A5C reads as "5C2A" and C200 =
0x1F2E3D4C as "4C3D2E1F". A force changes one element of the area its
number lies in (FX2N: TR5 is bit 0x1005, CR5 0x0F05; fx: TR5 0x0605, M8000
0x0F00 sent as "000F"; fx3u: CR5 0x9705 sent as "0597", M8000 0x6000 sent as
"0060").

Family faults ({"op": "fault", "mode": ..., "count": n}), on every line;
they act on the reply, the request is carried out all the same except
under "nak":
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


class Line:
    """One FX line: its command texts, address width and memory map."""

    def __init__(self, commands, address_digits, sizes, segments):
        self.read, self.write, self.force_on, self.force_off = commands
        self.address_digits = address_digits
        self.sizes = sizes  # element counts of the areas that differ by line
        self.segments = segments

    def command(self, text):
        """The command that begins `text`, and the fields after it."""
        for command in (self.read, self.write, self.force_on, self.force_off):
            if text.startswith(command):
                return command, text[len(command):]
        raise Refused("command %r" % text[:2])


LINES = {
    "fx2n": Line((b"E0", b"E1", b"E7", b"E8"), 5,
                 {"M": 8256, "S": 1000, "T": 256, "D": 8256}, [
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
    ]),
    "fx": Line((b"0", b"1", b"7", b"8"), 4,
               {"M": 8256, "S": 1000, "T": 256, "D": 8256}, [
        Segment("X", 0, 256, 0x0080, 1, writable=False),
        Segment("Y", 0, 256, 0x00A0, 1, force=0x0500),
        Segment("M", 0, 1536, 0x0100, 1, force=0x0800),
        Segment("M", 8000, 256, 0x01E0, 1, force=0x0F00),
        Segment("S", 0, 1000, 0x0000, 1, force=0x0000),
        Segment("TS", 0, 256, 0x00C0, 1, writable=False),
        Segment("TR", 0, 256, 0x04C0, 1, force=0x0600),
        Segment("CS", 0, 256, 0x01C0, 1, writable=False),
        Segment("CR", 0, 256, 0x05C0, 1, force=0x0E00),
        Segment("T", 0, 256, 0x0800, 2),
        Segment("C", 0, 200, 0x0A00, 2),
        Segment("C", 200, 56, 0x0C00, 4),
        Segment("D", 0, 8000, 0x1000, 2),
        Segment("D", 8000, 256, 0x0E00, 2),
    ]),
    "fx3u": Line((b"E0", b"E1", b"E7", b"E8"), 5,
                 {"M": 8512, "S": 4096, "T": 512, "D": 8512, "R": 32768}, [
        Segment("X", 0, 256, 0x08CA0, 1, writable=False),
        Segment("Y", 0, 256, 0x08BC0, 1, force=0x5E00),
        Segment("M", 0, 7680, 0x08800, 1, force=0x4000),
        Segment("M", 8000, 512, 0x08C00, 1, force=0x6000),
        Segment("S", 0, 4096, 0x08CE0, 1, force=0x6700),
        Segment("TS", 0, 512, 0x08C60, 1, writable=False),
        Segment("TR", 0, 512, 0x09300, 1, force=0x9800),
        Segment("CS", 0, 256, 0x08C40, 1, writable=False),
        Segment("CR", 0, 256, 0x092E0, 1, force=0x9700),
        Segment("T", 0, 512, 0x01000, 2),
        Segment("C", 0, 200, 0x00A00, 2),
        Segment("C", 200, 56, 0x00C00, 4),
        Segment("D", 0, 8000, 0x04000, 2),
        Segment("D", 8000, 512, 0x08000, 2),
        Segment("R", 0, 32768, 0x60000, 2),
    ]),
}


def checksum(text):
    """The two sum digits of the bytes after STX up to and including ETX."""
    return b"%02X" % (sum(text) & 0xFF)


HEX_DIGITS = frozenset(b"0123456789ABCDEFabcdef")


def hex_number(digits):
    if not digits or not HEX_DIGITS.issuperset(digits):
        raise Refused("not a hex number: %r" % digits)
    return int(digits, 16)


class Fx2nDevice(devicekit.Device):
    """Mitsubishi FX controller on its programming port."""

    def __init__(self):
        super().__init__()
        self.line = None

    def add_arguments(self, parser):
        parser.add_argument("--line", choices=sorted(LINES), default="fx2n",
                            help="the controller line served (default fx2n)")

    def configure(self, options):
        self.line = LINES[options.line]
        sizes = self.line.sizes
        self.areas = {name: devicekit.Area(256, 1) for name in ("X", "Y", "CS", "CR")}
        self.areas.update({name: devicekit.Area(sizes["T"], 1) for name in ("TS", "TR")})
        self.areas.update({
            "M": devicekit.Area(sizes["M"], 1),
            "S": devicekit.Area(sizes["S"], 1),
            "T": devicekit.Area(sizes["T"], 16),
            "C": CounterValues(),
            "D": devicekit.Area(sizes["D"], 16),
        })
        if "R" in sizes:
            self.areas["R"] = devicekit.Area(sizes["R"], 16)

    # -- framing -------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] == ENQ:
            return 1
        if buffer[0] != STX:
            starts = [i for i in (buffer.find(bytes([STX])), buffer.find(bytes([ENQ]))) if i > 0]
            return -(min(starts) if starts else len(buffer))
        return devicekit.delimited_length(buffer, STX, ETX, LONGEST_FRAME, trailer=2)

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
            command, fields = self.line.command(text[:-1])
            if command == self.line.read:
                return self.read_reply(self.read(fields), session.fault)
            if command == self.line.write:
                self.write(fields)
            else:
                self.force(fields, command == self.line.force_on)
            return bytes([ACK])
        except Refused:
            return bytes([NAK])

    def address_and_count(self, fields):
        digits = self.line.address_digits
        return hex_number(fields[:digits]), hex_number(fields[digits:digits + 2])

    def read(self, fields):
        if len(fields) != self.line.address_digits + 2:
            raise Refused("read length")
        address, count = self.address_and_count(fields)
        if count == 0:
            raise Refused("count 0")
        return bytes(self.byte(address + i) for i in range(count))

    def write(self, fields):
        header = self.line.address_digits + 2
        if len(fields) < header:
            raise Refused("write length")
        (address, count), digits = self.address_and_count(fields), fields[header:]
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
        for segment in self.line.segments:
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

    def segment(self, address):
        for segment in self.line.segments:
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

"""A MELSEC PLC behind a computer-link interface (dedicated protocol) on a
serial line: an AJ71C24 unit of an A-series CPU, or a 232BD/485BD board of
an FX CPU.

Command line:
  python3 complinkdevice.py --serial PTY [--format 1|4] [--line a|fx]
                            [--station N] [--control PORT]   (or --tcp PORT)
  --format 1    frames end with their sum (default)
  --format 4    every frame, both ways, ends with CR LF after the sum
  --line a      the A series (default): the device table "a" below
  --line fx     the FX line: the device table "fx", X and Y numbered in
                octal, C200-C255 32-bit counters
  --station N   the station number the PLC answers to, 0-255 (default 0)
The PLC is a slave: it answers every complete request addressed to it and
never speaks first. The line settings of a pty do not matter.

Frames (all text is ASCII; the hex digits of a request are upper-case):
  request   ENQ ss pp cc w head nn [data] sum [CR LF]
            ss station (2 hex digits), pp PC number (must be "FF"),
            cc command, w message wait (one hex digit, taken and ignored),
            head the head device, nn the point count (2 hex digits, "00"
            means 256), sum = low byte of the sum of the character codes
            from ss to the last data character, two hex digits
  data reply  STX ss "FF" data ETX sum [CR LF]   sum over ss to ETX
  ACK reply   ACK ss "FF" [CR LF]
  NAK reply   NAK ss "FF" ee [CR LF]             ee the error code
  confirmation from the panel after a data reply: ACK ss "FF" [CR LF];
  the PLC takes it without an answer (it shows in the request log).
Every reply carries this station's number and the PC number "FF".

Commands (both lines serve all eight):
  BR  5-char head  read n points        -> one "1"/"0" per point
  BW  5-char head  write n points       data: one "1"/"0" per point -> ACK
  WR  5-char head  read n words         -> 4 hex digits per word
  WW  5-char head  write n words        data: 4 hex digits per word -> ACK
  JR, JW, QR, QW   the same with 7-character head devices
Words go most significant digit first: D100 = 0x2A5C reads as "2A5C". A
word command on a bit device (X, Y, M, B, ...) moves 16 points a word, the
head's point in bit 0, from any head number. On the fx line the word
commands on CN200 and up move 32-bit counters, 8 hex digits each
(0x1F2E3D4C as "1F2E3D4C"), n counting counters; a run may not cross from
CN199 to CN200. Bit commands take bit devices only.

Head devices: the device name, then its number with leading zeros in the
device's base, filling 5 or 7 characters. One-letter names take 4 (5-char)
or 6 (7-char) digits, the two-letter names of timers and counters 3 or 5:
D0100 D000100, X001F X00001F (a), X0017 X000017 (fx, X17), TN010 TN00010,
CS005 CS00005. Names are upper-case.

Memory (control-port area names = device names; the element index is the
device number, for X and Y on fx the value of its octal digits, X17 is
element 15):
  area  meaning              a: elements width base   fx: elements width base
  X     inputs               2048  bit   hex          256   bit   octal
  Y     outputs              2048  bit   hex          256   bit   octal
  M     internal relays      9256  bit   dec          8512  bit   dec
        (a: M9000-M9255 the special relays; fx: M8000 up the special ones)
  L     latch relays         2048  bit   dec          -
  S     step relays          2048  bit   dec          4096  bit   dec
  F     annunciators         2048  bit   dec          -
  B     link relays          4096  bit   hex          -
  TS    timer contacts       2048  bit   dec          512   bit   dec
  TC    timer coils          2048  bit   dec          -
  TN    timer values         2048  16    dec          512   16    dec
  CS    counter contacts     1024  bit   dec          256   bit   dec
  CC    counter coils        1024  bit   dec          -
  CN    counter values       1024  16    dec          256   16/32 dec
        (fx: CN0-CN199 16 bits, CN200-CN255 32 bits)
  D     data registers       9256  16    dec          8512  16    dec
        (a: D9000-D9255 the special registers; fx: D8000 up)
  W     link registers       4096  16    hex          -
  R     file registers       8192  16    dec          32768 16    dec
Every area can be read and written.

Limits per request (points for bit commands; words, or 32-bit counters):
  BR/JR 256   BW/JW 160   WR/QR 64 words (fx: 32 counters)
  WW/QW 64 words (fx: 32 counters)

Refusals (NAK with the code; a refused request changes nothing), checked
in this order: command, count, sum, PC number, message wait, head device,
data in a read, count limit and range, a write's data:
  03  an unknown command; data of another length than the count asks
      (format 4: all that stands between the count and the sum, the frame
      ending at its first CR LF), data in a read
  07  a count that is not upper-case hex, a message wait that is no hex
      digit, a point that is not "1"/"0", a word that is not upper-case hex
  02  the sum is wrong (lower-case sum digits included)
  10  the PC number is not "FF"
  06  the head device: unknown name (or not on this line), a number that is
      not in the device's base, a bit command on a word device, a run past
      the end of the area, a 32-bit counter run mixed with 16-bit ones; a
      count above the command's limit
A request whose station field is not this station's number in upper-case
hex is for another station: no answer. Bytes before an ENQ or ACK are
dropped; a frame that a new ENQ or ACK interrupts, or that runs past 2100
bytes, is dropped. In format 1 a frame whose command is unknown ends after
its command, one whose count is not hex after its count (the rest is
dropped as noise).

Family faults ({"op": "fault", "mode": ..., "count": n}); they hit
requests to this station only, never a confirmation ACK; the request is
carried out under every fault but "nak", the kit's generic ones included:
  nak [code] [keep]    NAK with `code` (two hex digits, default "06") instead
                       of the reply, cut to its first `keep` bytes (default
                       all: 7 bytes, 9 in format 4); nothing is written
  other_station [station]  the reply (data, ACK or NAK) names `station`
                       (default: this station + 1, mod 256), its sum right
  other_pc [pc]        the reply names PC number `pc` (default "FE")
  bad_sum              a data reply whose sum digits are one more than the sum
  lower_sum            a data reply whose sum digits are lower-case (valid)
bad_sum and lower_sum leave ACK and NAK replies as they are. The kit's
generic faults (silence, slow, cut, garble, replace, junk, split) work too;
the kit's drop would close the serial line for good.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

STX, ETX, ENQ, ACK, NAK = 0x02, 0x03, 0x05, 0x06, 0x15
CRLF = b"\r\n"
LONGEST_FRAME = 2100
FIRST_32BIT_COUNTER = 200

SUM_ERROR, PROTOCOL_ERROR, AREA_ERROR, CHARACTER_ERROR, PC_NUMBER_ERROR = 0x02, 0x03, 0x06, 0x07, 0x10

DIGITS = {8: b"01234567", 10: b"0123456789", 16: b"0123456789ABCDEF"}


class Refused(Exception):
    """The request is answered with NAK and this code."""

    def __init__(self, code, why):
        super().__init__(why)
        self.code = code


class Command:
    def __init__(self, head_width, words, writes):
        self.head_width, self.words, self.writes = head_width, words, writes


COMMANDS = {
    b"BR": Command(5, False, False), b"BW": Command(5, False, True),
    b"WR": Command(5, True, False), b"WW": Command(5, True, True),
    b"JR": Command(7, False, False), b"JW": Command(7, False, True),
    b"QR": Command(7, True, False), b"QW": Command(7, True, True),
}
HEADER = 1 + 2 + 2 + 2 + 1  # ENQ, station, PC number, command, message wait


class DeviceKind:
    """One device name of a line: its size, element width and number base."""

    def __init__(self, size, bits, base):
        self.size, self.bits, self.base = size, bits, base


LINES = {
    "a": {
        "X": DeviceKind(2048, 1, 16), "Y": DeviceKind(2048, 1, 16), "M": DeviceKind(9256, 1, 10),
        "L": DeviceKind(2048, 1, 10), "S": DeviceKind(2048, 1, 10), "F": DeviceKind(2048, 1, 10),
        "B": DeviceKind(4096, 1, 16), "TS": DeviceKind(2048, 1, 10), "TC": DeviceKind(2048, 1, 10),
        "TN": DeviceKind(2048, 16, 10), "CS": DeviceKind(1024, 1, 10), "CC": DeviceKind(1024, 1, 10),
        "CN": DeviceKind(1024, 16, 10), "D": DeviceKind(9256, 16, 10), "W": DeviceKind(4096, 16, 16),
        "R": DeviceKind(8192, 16, 10),
    },
    "fx": {
        "X": DeviceKind(256, 1, 8), "Y": DeviceKind(256, 1, 8), "M": DeviceKind(8512, 1, 10),
        "S": DeviceKind(4096, 1, 10), "TS": DeviceKind(512, 1, 10), "TN": DeviceKind(512, 16, 10),
        "CS": DeviceKind(256, 1, 10), "CN": DeviceKind(256, 32, 10), "D": DeviceKind(8512, 16, 10),
        "R": DeviceKind(32768, 16, 10),
    },
}

BIT_READ_LIMIT, BIT_WRITE_LIMIT, WORD_LIMIT, COUNTER_LIMIT = 256, 160, 64, 32


class FxCounters(devicekit.Area):
    """CN of the FX line: 16-bit counters below C200, 32-bit ones from it."""

    def set(self, start, values):
        self.check(start, len(values))
        for number, value in enumerate(values, start):
            width = 32 if number >= FIRST_32BIT_COUNTER else 16
            self.values[number] = int(value) & ((1 << width) - 1)


def sum_digits(text):
    return b"%02X" % (sum(text) & 0xFF)


def number(digits, base, code, what):
    if not digits or not set(digits) <= set(DIGITS[base]):
        raise Refused(code, "%s %r" % (what, digits))
    return int(digits, base)


class Head:
    """A head device taken apart: its name, kind and first device number."""

    def __init__(self, text, devices):
        self.name = text[:2] if text[:1] in (b"T", b"C") else text[:1]
        self.kind = devices.get(self.name.decode("ascii", "replace"))
        if self.kind is None:
            raise Refused(AREA_ERROR, "device %r" % text)
        self.area = self.name.decode()
        self.first = number(text[len(self.name):], self.kind.base, AREA_ERROR, "device number")

    def counts_32bit(self, line):
        return line == "fx" and self.area == "CN" and self.first >= FIRST_32BIT_COUNTER


class Request:
    """The fields of one request to this station, checked as the PLC does."""

    def __init__(self, frame, line):
        self.frame, self.line = frame, line
        self.station, self.pc = frame[1:3], frame[3:5]
        self.command = COMMANDS.get(frame[5:7])
        width = self.command.head_width if self.command else 0
        self.head_text = frame[HEADER:HEADER + width]
        self.count_text = frame[HEADER + width:HEADER + width + 2]
        self.data = frame[HEADER + width + 2:-2]
        self.head = None

    def count(self):
        return number(self.count_text, 16, CHARACTER_ERROR, "count") or 256

    def check(self):
        if self.command is None:
            raise Refused(PROTOCOL_ERROR, "command %r" % self.frame[5:7])
        self.count()
        if sum_digits(self.frame[1:-2]) != self.frame[-2:]:
            raise Refused(SUM_ERROR, "sum")
        if self.pc != b"FF":
            raise Refused(PC_NUMBER_ERROR, "PC number %r" % self.pc)
        number(self.frame[7:8], 16, CHARACTER_ERROR, "message wait")
        self.head = Head(self.head_text, LINES[self.line])
        if not self.command.writes and self.data:
            raise Refused(PROTOCOL_ERROR, "data in a read")

    def unit_digits(self):
        """Characters of one point or word in the data of this command."""
        if not self.command.words:
            return 1
        return 8 if self.head and self.head.counts_32bit(self.line) else 4

    def data_length(self):
        """Data characters that the command, head and count of a write ask
        for; None when the count is no number (the frame then ends there)."""
        try:
            count = self.count()
        except Refused:
            return None
        try:
            self.head = Head(self.head_text, LINES[self.line])
        except Refused:
            pass  # refused once the frame is whole
        return count * self.unit_digits()


class ComputerLinkDevice(devicekit.Device):
    """MELSEC PLC on a computer-link interface (formats 1 and 4)."""

    def __init__(self):
        super().__init__()
        self.format4 = False
        self.line = "a"
        self.station = b"00"

    def add_arguments(self, parser):
        parser.add_argument("--format", type=int, choices=(1, 4), default=1,
                            help="protocol format: 1 (default) or 4 (CR LF after every frame)")
        parser.add_argument("--line", choices=sorted(LINES), default="a",
                            help="the PLC line: a (A series, default) or fx (FX 232/485BD)")
        parser.add_argument("--station", type=int, choices=range(256), default=0, metavar="N",
                            help="the station number answered to, 0-255 (default 0)")

    def configure(self, options):
        self.format4 = options.format == 4
        self.line = options.line
        self.station = b"%02X" % options.station
        self.areas = {name: devicekit.Area(kind.size, kind.bits) for name, kind in LINES[self.line].items()}
        if self.line == "fx":
            self.areas["CN"] = FxCounters(LINES["fx"]["CN"].size, 32)

    # -- framing -------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] not in (ENQ, ACK):
            starts = [i for i in (buffer.find(bytes([ENQ])), buffer.find(bytes([ACK]))) if i > 0]
            return -(min(starts) if starts else len(buffer))
        length = self.frame_length(buffer)
        restarts = [i for i in (buffer.find(bytes([ENQ]), 1), buffer.find(bytes([ACK]), 1)) if i > 0]
        restart = min(restarts) if restarts else 0
        if restart and (length == 0 or restart < length):
            return -restart
        if length == 0 and len(buffer) > LONGEST_FRAME:
            return -len(buffer)
        return length if length <= len(buffer) else 0

    def frame_length(self, buffer):
        """Length of the frame at the head of `buffer`; 0 while it cannot be told."""
        if self.format4:
            end = buffer.find(CRLF)
            return end + 2 if end >= 0 else 0
        if buffer[0] == ACK:
            return 5
        if len(buffer) < HEADER:
            return 0
        command = COMMANDS.get(buffer[5:7])
        if command is None:
            return 7
        fields = HEADER + command.head_width + 2
        if not command.writes:
            return fields + 2
        if len(buffer) < fields:
            return 0
        data = Request(buffer[:fields], self.line).data_length()
        return fields if data is None else fields + data + 2

    def takes_faults(self, request):
        return request[0] == ENQ and request[1:3] == self.station

    # -- requests ------------------------------------------------------------

    def answer(self, request, session):
        if request[0] != ENQ or request[1:3] != self.station:
            return None  # a confirmation, or a request to another station
        fault = session.fault or {}
        mode = fault.get("mode")
        reply = Reply(self.station, b"FF", self.format4)
        if mode == "other_station":
            reply.station = b"%02X" % int(fault.get("station", (int(self.station, 16) + 1) % 256))
        elif mode == "other_pc":
            reply.pc = str(fault.get("pc", "FE")).encode()
        elif mode in ("bad_sum", "lower_sum"):
            reply.sum_fault = mode
        if mode == "nak":
            return reply.nak(int(str(fault.get("code", "06")), 16))[:fault.get("keep")]
        try:
            parsed = Request(request[:-2] if self.format4 else request, self.line)
            parsed.check()
            if parsed.command.writes:
                self.write(parsed)
                return reply.ack()
            return reply.data(self.read(parsed))
        except Refused as refusal:
            return reply.nak(refusal.code)

    def limit(self, request):
        if not request.command.words:
            return BIT_WRITE_LIMIT if request.command.writes else BIT_READ_LIMIT
        return COUNTER_LIMIT if request.head.counts_32bit(self.line) else WORD_LIMIT

    def elements(self, request):
        """The area, first element and element count the request covers."""
        head, count = request.head, request.count()
        if count > self.limit(request):
            raise Refused(AREA_ERROR, "count %d" % count)
        word_device = head.kind.bits > 1
        if not request.command.words and word_device:
            raise Refused(AREA_ERROR, "bit command on %s" % head.area)
        if request.command.words and not word_device:
            count *= 16
        if head.first + count > head.kind.size:
            raise Refused(AREA_ERROR, "past the end of %s" % head.area)
        if self.line == "fx" and head.area == "CN" and head.first < FIRST_32BIT_COUNTER < head.first + count:
            raise Refused(AREA_ERROR, "16- and 32-bit counters mixed")
        return self.area(head.area), head.first, count

    def read(self, request):
        area, first, count = self.elements(request)
        values = area.get(first, count)
        if not request.command.words:
            return b"".join(b"1" if v else b"0" for v in values)
        digits = request.unit_digits()
        if area.bits == 1:
            values = [sum(bit << i for i, bit in enumerate(values[k:k + 16])) for k in range(0, count, 16)]
        return b"".join(b"%0*X" % (digits, v) for v in values)

    def write(self, request):
        area, first, count = self.elements(request)
        digits = request.unit_digits()
        if len(request.data) != request.count() * digits:
            raise Refused(PROTOCOL_ERROR, "data of %d characters" % len(request.data))
        if not request.command.words:
            if not set(request.data) <= set(b"01"):
                raise Refused(CHARACTER_ERROR, "points %r" % request.data)
            area.set(first, [c - ord("0") for c in request.data])
            return
        items = [number(request.data[i:i + digits], 16, CHARACTER_ERROR, "word")
                 for i in range(0, len(request.data), digits)]
        if area.bits == 1:
            items = [(word >> i) & 1 for word in items for i in range(16)]
        area.set(first, items)


class Reply:
    """The replies of this PLC, with the station and PC number they name."""

    def __init__(self, station, pc, format4):
        self.station, self.pc, self.format4 = station, pc, format4
        self.sum_fault = None

    def framed(self, frame):
        return frame + CRLF if self.format4 else frame

    def ack(self):
        return self.framed(bytes([ACK]) + self.station + self.pc)

    def nak(self, code):
        return self.framed(bytes([NAK]) + self.station + self.pc + b"%02X" % code)

    def data(self, data):
        summed = self.station + self.pc + data + bytes([ETX])
        digits = sum_digits(summed)
        if self.sum_fault == "bad_sum":
            digits = b"%02X" % ((int(digits, 16) + 1) & 0xFF)
        elif self.sum_fault == "lower_sum":
            digits = digits.lower()
        return self.framed(bytes([STX]) + summed + digits)


if __name__ == "__main__":
    devicekit.run(ComputerLinkDevice())

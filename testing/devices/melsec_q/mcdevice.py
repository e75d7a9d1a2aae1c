"""A MELSEC Q-series station answering the MC protocol: batch read (0401) and
batch write (1401), in word units (subcommand 0000) and in bit units
(subcommand 0001), in one of three frames.

Command line
  mcdevice.py --frame 3e-binary --tcp PORT [--control PORT]
  mcdevice.py --frame 3e-ascii  --tcp PORT [--control PORT]
  mcdevice.py --frame 3c --serial PTY [--station N] [--control PORT]

  --frame 3e-binary  QnA-compatible 3E frame, binary, on TCP (an E71 module)
  --frame 3e-ascii   3E frame in ASCII code on TCP
  --frame 3c         QnA-compatible 3C frame, format 4 (sum check, CR LF), on
                     a serial line (a C24 module); --station is the module's
                     station number, 0 to 255, default 0
  The kit's options (--tcp, --serial, --control) and its READY line as in
  devicekit.py. TCP connections are served independently; requests on one
  connection are answered in order.

Memory: the control port's areas are the device names of the frames. A bit
device has one element per device number, 0 or 1; a word device one 16-bit
element per device number. Element n is device number n ("X1F" is element
0x1F of "X", "D100" element 100 of "D").

  bit devices                            word devices
  name code elements  numbered           name code elements  numbered
  X    9C   0x2000    hex                D    A8   32768     decimal
  Y    9D   0x2000    hex                W    B4   0x8000    hex
  DX   A2   0x2000    hex                R    AF   32768     decimal
  DY   A3   0x2000    hex                ZR   B0   0x100000  hex
  B    A0   0x8000    hex                SD   A9   2048      decimal
  SB   A1   0x8000    hex                SW   B5   0x8000    hex
  M    90   32768     decimal            TN   C2   2048      decimal
  L    92   8192      decimal            SN   C8   2048      decimal
  F    93   2048      decimal            CN   C5   1024      decimal
  V    94   2048      decimal            Z    CC   20        decimal
  S    98   8192      decimal
  SM   91   2048      decimal
  TS   C1   2048      decimal
  TC   C0   2048      decimal
  SS   C7   2048      decimal
  SC   C6   2048      decimal
  CS   C4   1024      decimal
  CC   C3   1024      decimal

  "code" is the binary device code (3E binary); the ASCII frames name the
  device by two characters, the name with "*" for a missing second letter
  ("D*", "X*", "TN", "ZR"). Timer and counter contacts, coils and current
  values are separate areas. Network and PC number, module I/O and module
  station are echoed, never routed.

Requests
  3E binary: 50 00, network, PC, module I/O (2, low byte first), module
    station, request data length (2), monitoring timer (2), command (2),
    subcommand (2), head device (3), device code (1), points (2), data.
    Numbers low byte first. Word data: 2 bytes a word, low byte first; bit
    data: two points a byte, the first in the high nibble (0 or 1 each; the
    free low nibble of an odd count is ignored).
  3E ASCII: "5000", network (2), PC (2), module I/O (4), module station (2),
    request data length (4), monitoring timer (4), command (4), subcommand
    (4), device code (2), head device (6), points (4), data. Word data: 4 hex
    digits a word, high digit first; bit data: "0" or "1" a point.
  3C: ENQ, "F9", station (2), network (2), PC (2), self-station (2), then as
    3E ASCII from the command on, then the sum check (2 hex digits: the
    8-bit sum of the bytes after ENQ up to the end of the data) and CR LF.
  Every number is hexadecimal except the head device of a decimal-numbered
  device in the ASCII frames (6 decimal digits). Hexadecimal digits may be
  upper or lower case, and so may the device code and "5000". The
  monitoring timer is taken and not used. In word units a bit device is
  read and written 16 points a word, the head device in bit 0.

Replies
  3E binary, normal: D0 00, the echoed network, PC, module I/O and station,
    data length (2), end code 00 00, read data (as the request's data).
  3E ASCII, normal: "D000", the echoed fields, data length (4), end code
    "0000", read data (as the request's data, hex digits upper case).
  3E refusal: end code, then the error information: network, PC, module
    I/O, module station, command and subcommand of the request (binary: 9
    bytes, data length 11; ASCII: 18 characters, data length 22).
  3C read: STX, "F9", station, network, PC, self-station (the request's),
    data, ETX, sum check (8-bit sum of the bytes from "F9" to ETX), CR LF.
  3C write: ACK, "F9", station, network, PC, self-station, CR LF (13 bytes).
  3C refusal: NAK, "F9", station, network, PC, self-station, error code (4
    hex digits), CR LF (17 bytes).
  End codes (3E) and NAK codes (3C) for bad requests:
    situation                                         3E     3C
    command or subcommand not 0401/1401, 0000/0001    C059   7F22
    device code not in the table above                4030   4030
    bit units on a word device                        C05C   7140
    points 0, above 960 words or above 7168 bits      C051   7140
    head device + points beyond the device's elements
    (16 points a word for a bit device in word units) 4031   4031
    request data length not fitting the command       C061   7140
    a character that is no digit of its field (ASCII),
    a bit nibble other than 0 and 1 (binary)          C050   7140
    (3C) sum check wrong                              -      7F24
  The first failing check gives the code: the sum check (3C), then each
  field as the frame brings it, with units, points and range once the
  points are read, then the data. A refused request changes no memory.

Bytes that cannot begin a request are dropped one at a time (3E: until
"50 00" / "5000"; 3C: until ENQ; an ENQ before CR LF starts the frame
anew). A 3C frame for another station, one that does not begin "F9" with
hexadecimal station, network, PC and self-station fields, or one without CR
LF within 4096 bytes is dropped without a reply (as a multidrop line does).

Family faults (control {"op": "fault", "mode": ..., "count": n, ...}):
  end_code [code]       the request is refused with `code` (4 hex digits as a
                        string, "C059", or a number); 3E: the end code and the
                        error information in place of the data (default
                        C059); 3C: a NAK with `code` (default 7140). Nothing
                        is written.
  nak [code]            the same as end_code, defaults included (the 3C name).
  bad_head [subheader]  the reply's head begins with `subheader` instead:
                        3E binary 2 bytes in hex (default "5000"), 3E ASCII 4
                        characters (default "5000"), 3C the first byte in hex
                        in place of STX/ACK/NAK (default "05").
  data_length [value | delta]
                        (3E) the reply's data length field says `value`
                        (default 260) or the true length + `delta`; the rest
                        of the reply is unchanged.
  short_data [points]   a read reply carries `points` points fewer than asked
                        (default 1), every length field and sum fitting what
                        it carries.
  wrong_station [station]
                        (3C) the reply's station field is `station` (default:
                        the module's station + 1, modulo 256).
  wrong_self_station [station]
                        (3C) the reply's self-station field is `station`
                        (default: the request's + 1, modulo 256).
  bad_sum               (3C) a read reply's sum check is one more than right
                        (ACK and NAK carry none and are unchanged).
  A fault that alters only the reply (bad_head, data_length, short_data,
  wrong_station, wrong_self_station, bad_sum) still carries out the request.
  end_code and nak refuse a request the station would serve; a request it
  refuses anyway keeps its own code.
  Faults of another frame leave the reply as it is. The kit's generic faults
  (silence, drop, cut, split, slow, garble, replace, junk) apply too.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

# name: (binary code, bit device, elements, hexadecimal-numbered)
DEVICES = {
    "X": (0x9C, True, 0x2000, True),
    "Y": (0x9D, True, 0x2000, True),
    "DX": (0xA2, True, 0x2000, True),
    "DY": (0xA3, True, 0x2000, True),
    "B": (0xA0, True, 0x8000, True),
    "SB": (0xA1, True, 0x8000, True),
    "M": (0x90, True, 32768, False),
    "L": (0x92, True, 8192, False),
    "F": (0x93, True, 2048, False),
    "V": (0x94, True, 2048, False),
    "S": (0x98, True, 8192, False),
    "SM": (0x91, True, 2048, False),
    "TS": (0xC1, True, 2048, False),
    "TC": (0xC0, True, 2048, False),
    "SS": (0xC7, True, 2048, False),
    "SC": (0xC6, True, 2048, False),
    "CS": (0xC4, True, 1024, False),
    "CC": (0xC3, True, 1024, False),
    "D": (0xA8, False, 32768, False),
    "W": (0xB4, False, 0x8000, True),
    "R": (0xAF, False, 32768, False),
    "ZR": (0xB0, False, 0x100000, True),
    "SD": (0xA9, False, 2048, False),
    "SW": (0xB5, False, 0x8000, True),
    "TN": (0xC2, False, 2048, False),
    "SN": (0xC8, False, 2048, False),
    "CN": (0xC5, False, 1024, False),
    "Z": (0xCC, False, 20, False),
}
NAME_OF_CODE = {code: name for name, (code, _, _, _) in DEVICES.items()}

READ, WRITE = 0x0401, 0x1401
WORD_UNITS, BIT_UNITS = 0x0000, 0x0001
MAX_WORDS, MAX_BITS = 960, 7168

ENQ, STX, ETX, ACK, NAK = 0x05, 0x02, 0x03, 0x06, 0x15
MAX_3C_FRAME = 4096


class Refusal(Exception):
    """A request the station refuses; `reason` picks the frame's code."""

    def __init__(self, reason):
        super().__init__(reason)
        self.reason = reason


# The codes a refusal is answered with, by frame family.
E71_CODES = {"command": 0xC059, "device": 0x4030, "bit_units": 0xC05C, "points": 0xC051,
             "range": 0x4031, "length": 0xC061, "characters": 0xC050}
C24_CODES = {"command": 0x7F22, "device": 0x4030, "bit_units": 0x7140, "points": 0x7140,
             "range": 0x4031, "length": 0x7140, "characters": 0x7140, "sum": 0x7F24}


class Access:
    """One batch read or write, whatever frame carried it."""

    def __init__(self, command, subcommand):
        self.command = command
        self.subcommand = subcommand
        self.name = None
        self.head = 0
        self.points = 0

    @property
    def bit_units(self):
        return self.subcommand == BIT_UNITS

    def check_command(self):
        if self.command not in (READ, WRITE) or self.subcommand not in (WORD_UNITS, BIT_UNITS):
            raise Refusal("command")

    def check_device(self):
        """Checks device, points and range; needs name, head and points."""
        if self.name not in DEVICES:
            raise Refusal("device")
        _, bit_device, elements, _ = DEVICES[self.name]
        if self.bit_units and not bit_device:
            raise Refusal("bit_units")
        if self.points < 1 or self.points > (MAX_BITS if self.bit_units else MAX_WORDS):
            raise Refusal("points")
        if self.head + self.element_count() > elements:
            raise Refusal("range")

    def element_count(self):
        if self.bit_units or not DEVICES[self.name][1]:
            return self.points
        return 16 * self.points

    def is_hex_numbered(self):
        return DEVICES[self.name][3]


class Memory:
    """The station's devices, read and written in bit or word units."""

    def __init__(self, areas):
        self.areas = areas

    def read(self, access, points=None):
        points = access.points if points is None else points
        area = self.areas[access.name]
        if access.bit_units or area.bits != 1:
            return area.get(access.head, points)
        bits = area.get(access.head, 16 * points)
        return [sum(bit << j for j, bit in enumerate(bits[16 * k:16 * k + 16])) for k in range(points)]

    def write(self, access, values):
        area = self.areas[access.name]
        if access.bit_units or area.bits != 1:
            area.set(access.head, values)
            return
        area.set(access.head, [(word >> j) & 1 for word in values for j in range(16)])


def fault_code(fault, default):
    code = fault.get("code", default)
    return int(code, 16) if isinstance(code, str) else int(code)


def reply_length(length, fault):
    """The data length field of a 3E reply: the true length, or what the
    data_length fault makes of it."""
    if not fault or fault["mode"] != "data_length":
        return length
    if "value" in fault:
        return int(fault["value"]) & 0xFFFF
    if "delta" in fault:
        return (length + int(fault["delta"])) & 0xFFFF
    return 260


def fault_station(fault, default):
    return int(fault.get("station", default)) & 0xFF


class Frame:
    """How one frame family cuts, reads and answers requests."""

    default_refusal = 0xC059
    codes = E71_CODES

    def __init__(self, memory):
        self.memory = memory

    def request_length(self, buffer):
        raise NotImplementedError

    def answer(self, request, fault):
        raise NotImplementedError

    def serve(self, access, values, fault):
        """Carries out `access` (values: the decoded write data) and gives
        the read values, or raises Refusal; the end_code fault refuses."""
        mode = fault["mode"] if fault else None
        if mode in ("end_code", "nak"):
            raise Refusal(fault_code(fault, self.default_refusal))
        if access.command == WRITE:
            self.memory.write(access, values)
            return []
        points = access.points
        if mode == "short_data":
            points = max(0, points - int(fault.get("points", 1)))
        return self.memory.read(access, points)

    def code_of(self, refusal):
        return refusal.reason if isinstance(refusal.reason, int) else self.codes[refusal.reason]


def ascii_upper(text):
    """Upper case for the ASCII letters only: other bytes stay as they came."""
    return text.encode("latin-1").upper().decode("latin-1")


def hex_value(text, reason="characters"):
    if not text or any(c not in "0123456789abcdefABCDEF" for c in text):
        raise Refusal(reason)
    return int(text, 16)


def decimal_value(text):
    if not text.isdigit() or not text.isascii():
        raise Refusal("characters")
    return int(text)


class AsciiFields:
    """Reads fixed-width fields from request characters."""

    def __init__(self, text):
        self.text = text
        self.at = 0

    def remaining(self):
        return len(self.text) - self.at

    def take(self, width):
        if self.remaining() < width:
            raise Refusal("length")
        field = self.text[self.at:self.at + width]
        self.at += width
        return field

    def hex(self, width):
        return hex_value(self.take(width))


def read_ascii_access(fields):
    """The access of the ASCII frames' request data from the command on,
    with its write data decoded."""
    command = fields.hex(4)
    access = Access(command, fields.hex(4))
    access.check_command()
    code = ascii_upper(fields.take(2))
    access.name = code[0] if code[1] == "*" else code
    if access.name not in DEVICES:
        raise Refusal("device")
    head = fields.take(6)
    access.head = hex_value(head) if access.is_hex_numbered() else decimal_value(head)
    access.points = fields.hex(4)
    access.check_device()
    values = []
    if access.command == WRITE:
        if access.bit_units:
            data = fields.take(access.points)
            if any(c not in "01" for c in data):
                raise Refusal("characters")
            values = [int(c) for c in data]
        else:
            values = [fields.hex(4) for _ in range(access.points)]
    if fields.remaining():
        raise Refusal("length")
    return access, values


def ascii_data(access, values):
    if access.bit_units:
        return "".join("1" if v else "0" for v in values)
    return "".join("%04X" % v for v in values)


class Binary3E(Frame):
    HEAD = 9

    def request_length(self, buffer):
        if buffer[:1] != b"\x50" or buffer[1:2] not in (b"", b"\x00"):
            return -1
        if len(buffer) < self.HEAD:
            return 0
        length = self.HEAD + int.from_bytes(buffer[7:9], "little")
        return length if len(buffer) >= length else 0

    def answer(self, request, fault):
        route = request[2:7]
        body = request[self.HEAD:]
        command = body[2:6].ljust(4, b"\x00")
        try:
            access, values = self.parse(body)
            data = self.encode(access, self.serve(access, values, fault))
            end_code = 0
        except Refusal as refusal:
            end_code = self.code_of(refusal)
            data = route + command
        return self.reply(route, end_code, data, fault)

    @staticmethod
    def parse(body):
        if len(body) < 6:
            raise Refusal("length")
        access = Access(int.from_bytes(body[2:4], "little"), int.from_bytes(body[4:6], "little"))
        access.check_command()
        if len(body) < 12:
            raise Refusal("length")
        access.head = int.from_bytes(body[6:9], "little")
        access.name = NAME_OF_CODE.get(body[9])
        access.points = int.from_bytes(body[10:12], "little")
        access.check_device()
        data = body[12:]
        values = []
        if access.command == WRITE:
            values = Binary3E.decode(access, data)
        elif data:
            raise Refusal("length")
        return access, values

    @staticmethod
    def decode(access, data):
        if access.bit_units:
            if len(data) != (access.points + 1) // 2:
                raise Refusal("length")
            nibbles = [n for byte in data for n in (byte >> 4, byte & 0x0F)][:access.points]
            if any(n > 1 for n in nibbles):
                raise Refusal("characters")
            return nibbles
        if len(data) != 2 * access.points:
            raise Refusal("length")
        return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]

    @staticmethod
    def encode(access, values):
        if not access.bit_units:
            return b"".join(v.to_bytes(2, "little") for v in values)
        padded = list(values) + [0] * (len(values) % 2)
        return bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2))

    @staticmethod
    def reply(route, end_code, data, fault):
        mode = fault["mode"] if fault else None
        subheader = bytes.fromhex(fault.get("subheader", "5000")) if mode == "bad_head" else b"\xD0\x00"
        length = reply_length(2 + len(data), fault)
        return (subheader + route + length.to_bytes(2, "little")
                + end_code.to_bytes(2, "little") + data)


class Ascii3E(Frame):
    HEAD = 18

    def request_length(self, buffer):
        start = buffer[:4].decode("latin-1")
        if "5000"[:len(start)] != start:
            return -1
        if len(buffer) < self.HEAD:
            return 0
        try:
            length = self.HEAD + hex_value(buffer[14:18].decode("latin-1"))
        except Refusal:
            return -1
        return length if len(buffer) >= length else 0

    def answer(self, request, fault):
        text = request.decode("latin-1")
        route = ascii_upper(text[4:14])
        body = text[self.HEAD:]
        try:
            fields = AsciiFields(body)
            fields.hex(4)  # the monitoring timer
            access, values = read_ascii_access(fields)
            data = ascii_data(access, self.serve(access, values, fault))
            end_code = 0
        except Refusal as refusal:
            end_code = self.code_of(refusal)
            data = route + ascii_upper(body[4:12]).ljust(8, "0")
        return self.reply(route, end_code, data, fault)

    @staticmethod
    def reply(route, end_code, data, fault):
        mode = fault["mode"] if fault else None
        subheader = fault.get("subheader", "5000") if mode == "bad_head" else "D000"
        length = reply_length(4 + len(data), fault)
        return ("%s%s%04X%04X%s" % (subheader, route, length, end_code, data)).encode("latin-1")


class Serial3C(Frame):
    default_refusal = 0x7140
    codes = C24_CODES

    def __init__(self, memory, number):
        super().__init__(memory)
        self.number = number

    def request_length(self, buffer):
        if buffer[0] != ENQ:
            return -1
        end = buffer.find(b"\r\n")
        restart = buffer.find(bytes([ENQ]), 1, end if end >= 0 else len(buffer))
        if restart > 0:
            return -restart
        if end < 0:
            return -1 if len(buffer) > MAX_3C_FRAME else 0
        return end + 2

    def answer(self, request, fault):
        text = request[1:-2].decode("latin-1")
        if len(text) < 12 or text[:2].upper() != "F9":
            return None
        try:
            station, network, pc, self_station = (hex_value(text[i:i + 2]) for i in range(2, 10, 2))
        except Refusal:
            return None
        if station != self.number:
            return None
        route = [station, network, pc, self_station]
        try:
            if hex_value(text[-2:], "sum") != sum(text[:-2].encode("latin-1")) & 0xFF:
                raise Refusal("sum")
            access, values = read_ascii_access(AsciiFields(text[10:-2]))
            read = self.serve(access, values, fault)
        except Refusal as refusal:
            return self.reply(NAK, route, "%04X" % self.code_of(refusal), fault)
        if access.command == WRITE:
            return self.reply(ACK, route, "", fault)
        return self.reply(STX, route, ascii_data(access, read), fault)

    def reply(self, head, route, data, fault):
        mode = fault["mode"] if fault else None
        station, network, pc, self_station = route
        if mode == "wrong_station":
            station = fault_station(fault, self.number + 1)
        elif mode == "wrong_self_station":
            self_station = fault_station(fault, self_station + 1)
        fields = ("F9%02X%02X%02X%02X" % (station, network, pc, self_station) + data).encode("latin-1")
        if head == STX:
            fields += bytes([ETX])
            check = (sum(fields) + (1 if mode == "bad_sum" else 0)) & 0xFF
            fields += b"%02X" % check
        first = bytes.fromhex(fault.get("subheader", "05")) if mode == "bad_head" else bytes([head])
        return first + fields + b"\r\n"


FRAMES = ("3e-binary", "3e-ascii", "3c")


class McDevice(devicekit.Device):
    """A MELSEC station answering MC-protocol batch reads and writes."""

    def __init__(self):
        super().__init__()
        self.areas = {name: devicekit.Area(elements, 1 if bit else 16)
                      for name, (_, bit, elements, _) in DEVICES.items()}
        self.frame = None

    def add_arguments(self, parser):
        parser.add_argument("--frame", choices=FRAMES, required=True, help="the MC-protocol frame served")
        parser.add_argument("--station", type=int, default=0, choices=range(256), metavar="N",
                            help="3C: the module's station number (default 0)")

    def configure(self, options):
        memory = Memory(self.areas)
        if options.frame == "3e-binary":
            self.frame = Binary3E(memory)
        elif options.frame == "3e-ascii":
            self.frame = Ascii3E(memory)
        else:
            self.frame = Serial3C(memory, options.station)

    def request_length(self, buffer):
        return self.frame.request_length(buffer)

    def answer(self, request, session):
        return self.frame.answer(request, session.fault)


if __name__ == "__main__":
    devicekit.run(McDevice())

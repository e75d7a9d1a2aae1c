r"""A MELSEC station answering the MC protocol: batch read (0401) and batch
write (1401), in word units (subcommand 0000) and in bit units (subcommand
0001), in one of five frames: three of a Q-series station, the 1E frame of
an FX3U Ethernet adapter and SLMP as an FX5U's built-in port speaks it (the
last two are described in their own sections at the end).

Command line
  mcdevice.py --frame 3e-binary --tcp PORT [--control PORT]
  mcdevice.py --frame 3e-ascii  --tcp PORT [--control PORT]
  mcdevice.py --frame 3c --serial PTY [--station N] [--control PORT]
  mcdevice.py --frame 1e --tcp PORT [--control PORT]
  mcdevice.py --frame slmp --tcp PORT [--control PORT]

  --frame 3e-binary  QnA-compatible 3E frame, binary, on TCP (an E71 module)
  --frame 3e-ascii   3E frame in ASCII code on TCP
  --frame 3c         QnA-compatible 3C frame, format 4 (sum check, CR LF), on
                     a serial line (a C24 module); --station is the module's
                     station number, 0 to 255, default 0
  --frame 1e         A-compatible 1E frame, binary, on TCP (FX3U-ENET-ADP);
                     see "The 1E frame" below
  --frame slmp       SLMP on the 3E binary frame, on TCP (an FX5U CPU); see
                     "SLMP" below
  The kit's options (--tcp, --serial, --control) and its READY line as in
  devicekit.py. TCP connections are served independently; requests on one
  connection are answered in order.

Memory (3E and 3C frames): the control port's areas are the device names
of the frames. A bit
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

The 1E frame (--frame 1e)
  Request, binary, numbers low byte first: subheader (1: 00 bit read, 01
  word read, 02 bit write, 03 word write), PC number (1, FF), monitoring
  timer (2, taken and not used), head device number (4), device code (2),
  points (1; 00 is 256), 00, then the write data: bit units two points a
  byte, the first in the high nibble (0 or 1 each), (points + 1) / 2 bytes;
  word units 2 bytes a word, low byte first. There is no length field: a
  request is 12 bytes plus the data its subheader and points call for.
  Reply: the subheader with bit 7 set (80, 81, 82, 83), end code (1), then
  the read data in the request's units; after end code 5B come the
  abnormal code and 00 (83 5B 10 00).
  Devices (area names, elements; code bytes as sent):
    bit devices                      word devices
    M   20 4D  8512                  D   20 44  8512
    S   20 53  4096                  R   20 52  32768
    X   20 58  256 (octal numbers)   TN  4E 54  512
    Y   20 59  256 (octal numbers)   CN  4E 43  256
    TS  53 54  512
    CS  53 43  256
  The head device number is the element (X17 is number 15). Bit devices in
  word units: 16 points a word, the head in bit 0. CN: C0-C199 are 16-bit,
  C200-C255 32-bit elements; in word units a 32-bit counter takes two
  points, low word first (CN200 with 2 points is C200 whole; CN199 with 3
  points is C199 and C200), and the range check counts the counters the
  points reach. Refusals (end codes; the first failing check, in this
  order, no memory changed):
    subheader other than 00-03 (answered after its 12 bytes)   50
    PC number not FF                                   5B, abnormal code 10
    device code not in the table, bit units on D/R/TN/CN       56
    head + points beyond the device's elements                 58
    a bit write nibble other than 0 and 1                      54
  Family faults: end_code [code] [abnormal] (default 5B and 10: the reply
  carries `code`, and after 5B the abnormal code and 00; nothing is
  written), nak (the same), bad_head [subheader] (the reply's first byte
  is `subheader`, a number or two hex digits; default the request's
  subheader without bit 7), short_data [points] (a read reply `points`
  points short, default 1: a 3-point bit read answered with one data byte
  is {"mode": "short_data"}); the generic faults, drop and silence
  included. data_length and the 3C faults do not apply.

SLMP (--frame slmp)
  Request and reply: the 3E binary frame above (50 00 ... / D0 00 ...; the
  error information of a refusal as there). Commands:
    0401/1401 subcommand 0000, 0001   batch read and write in word and
                                      bit units, as 3E binary
    0403 0000  random read: word items (1), double-word items (1), each
               item device number (3) and code (1); the reply is 2 bytes a
               word item then 4 a double-word item, low byte first
    1402 0000  random write: word items (1), double-word items (1), each
               word item number (3), code (1), value (2), each double-word
               item number (3), code (1), value (4); reply without data
    0401/1401 subcommand 0080   module buffer memory U<n>\G<m>: 00 00,
               module n (3), AB (G), 00 00, address m (2), F9, points (2),
               then for 1401 2 bytes a word
  Devices (area names, codes, elements; numbering as the addresses write
  them: X, Y octal, B, W, SB, SW hexadecimal, the rest decimal):
    bits:  X 9C 1024, Y 9D 1024, M 90 32768, L 92 8192, F 93 2048,
           V 94 2048, B A0 0x8000, SB A1 0x8000, S 98 4096, SM 91 10000,
           TS C1, TC C0, SS C7, SC C6, CS C4, CC C3, LTS 51, LTC 50,
           LSTS 59, LSTC 58, LCS 55, LCC 54 (1024 each)
    words: D A8 8000, W B4 0x8000, R AF 32768, SD A9 12000, SW B5 0x8000,
           TN C2 1024, SN C8 1024, CN C5 1024, Z CC 20
    32-bit: LTN 52 1024, LSTN 5A 1024, LCN 56 1024, LZ 62 20
    module buffer memory: areas "U0\G" to "U15\G" (the area name holds
           one backslash), 65536 words each, element m is G m
  The 32-bit devices are reached by the random read and write only (batch
  access to them, and any use of code AB outside the module form, is
  4030). A random word item takes 16 bits: one word, 16 bit points from
  the number, or the low half of a 32-bit element (a word write keeps the
  high half); a double-word item takes 32 bits: two words (D0 and D1, the
  number's word low), 32 bit points, or one 32-bit element.
  Refusals (end codes, first failing check, nothing written):
    command/subcommand not listed above                        C059
    device code not in the table, 32-bit device in batch,
    module form whose fixed fields are not 00 00/AB/00 00/F9   4030
    points or items 0 (random: word + double-word items), batch
    points beyond 960 words or 7168 bits, module points > 960  C051
    number + span beyond the elements, module n above 15,
    m + points above 65536                                     4031
    request data length not fitting the command and counts     C061
  Family faults as 3E binary (end_code, nak, bad_head, data_length,
  short_data; default end code C059); short_data drops the last `points`
  items of a random read and `points` words of a module read.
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

# The FX3U Ethernet adapter's 1E devices: name: (code value, bit device,
# elements, -); the code travels as two bytes, low byte first ("D" 20 44).
FX_1E_DEVICES = {
    "D": (0x4420, False, 8512, False),
    "R": (0x5220, False, 32768, False),
    "TN": (0x544E, False, 512, False),
    "CN": (0x434E, False, 256, False),
    "M": (0x4D20, True, 8512, False),
    "S": (0x5320, True, 4096, False),
    "X": (0x5820, True, 256, False),
    "Y": (0x5920, True, 256, False),
    "TS": (0x5453, True, 512, False),
    "CS": (0x4353, True, 256, False),
}

# The FX5U's SLMP devices, as DEVICES; bit device None marks the 32-bit
# devices, which only the random read and write reach.
SLMP_DEVICES = {
    "X": (0x9C, True, 1024, False), "Y": (0x9D, True, 1024, False),
    "M": (0x90, True, 32768, False), "L": (0x92, True, 8192, False),
    "F": (0x93, True, 2048, False), "V": (0x94, True, 2048, False),
    "B": (0xA0, True, 0x8000, True), "SB": (0xA1, True, 0x8000, True),
    "S": (0x98, True, 4096, False), "SM": (0x91, True, 10000, False),
    "TS": (0xC1, True, 1024, False), "TC": (0xC0, True, 1024, False),
    "SS": (0xC7, True, 1024, False), "SC": (0xC6, True, 1024, False),
    "CS": (0xC4, True, 1024, False), "CC": (0xC3, True, 1024, False),
    "LTS": (0x51, True, 1024, False), "LTC": (0x50, True, 1024, False),
    "LSTS": (0x59, True, 1024, False), "LSTC": (0x58, True, 1024, False),
    "LCS": (0x55, True, 1024, False), "LCC": (0x54, True, 1024, False),
    "D": (0xA8, False, 8000, False), "W": (0xB4, False, 0x8000, True),
    "R": (0xAF, False, 32768, False), "SD": (0xA9, False, 12000, False),
    "SW": (0xB5, False, 0x8000, True), "TN": (0xC2, False, 1024, False),
    "SN": (0xC8, False, 1024, False), "CN": (0xC5, False, 1024, False),
    "Z": (0xCC, False, 20, False),
    "LTN": (0x52, None, 1024, False), "LSTN": (0x5A, None, 1024, False),
    "LCN": (0x56, None, 1024, False), "LZ": (0x62, None, 20, False),
}
MODULES, MODULE_WORDS = 16, 0x10000
G_CODE = 0xAB

READ, WRITE = 0x0401, 0x1401
RANDOM_READ, RANDOM_WRITE = 0x0403, 0x1402
MODULE_UNITS = 0x0080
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
FX_1E_CODES = {"command": 0x50, "device": 0x56, "bit_units": 0x56, "points": 0x57,
               "range": 0x58, "length": 0x57, "characters": 0x54, "pc": 0x5B}
C24_CODES = {"command": 0x7F22, "device": 0x4030, "bit_units": 0x7140, "points": 0x7140,
             "range": 0x4031, "length": 0x7140, "characters": 0x7140, "sum": 0x7F24}


class Access:
    """One batch read or write, whatever frame carried it."""

    def __init__(self, command, subcommand, devices=None):
        self.command = command
        self.subcommand = subcommand
        self.devices = DEVICES if devices is None else devices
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
        if self.name not in self.devices:
            raise Refusal("device")
        _, bit_device, elements, _ = self.devices[self.name]
        if bit_device is None:
            raise Refusal("device")
        if self.bit_units and not bit_device:
            raise Refusal("bit_units")
        if self.points < 1 or self.points > (MAX_BITS if self.bit_units else MAX_WORDS):
            raise Refusal("points")
        if self.head + self.element_count() > elements:
            raise Refusal("range")

    def element_count(self):
        if self.bit_units or not self.devices[self.name][1]:
            return self.points
        return 16 * self.points

    def is_hex_numbered(self):
        return self.devices[self.name][3]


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


def device_of_code(devices, code):
    """The name of the device table's row with this code, or None."""
    return next((name for name, row in devices.items() if row[0] == code), None)


def fault_code(fault, default, key="code"):
    code = fault.get(key, default)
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
    devices = DEVICES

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
            data = self.serve_body(body, fault)
            end_code = 0
        except Refusal as refusal:
            end_code = self.code_of(refusal)
            data = route + command
        return self.reply(route, end_code, data, fault)

    def serve_body(self, body, fault):
        """The read data of the request body (after the data length), or
        Refusal."""
        access, values = self.parse(body)
        return self.encode(access, self.serve(access, values, fault))

    def parse(self, body):
        if len(body) < 6:
            raise Refusal("length")
        access = Access(int.from_bytes(body[2:4], "little"), int.from_bytes(body[4:6], "little"), self.devices)
        access.check_command()
        if len(body) < 12:
            raise Refusal("length")
        access.head = int.from_bytes(body[6:9], "little")
        access.name = self.name_of_code(body[9])
        access.points = int.from_bytes(body[10:12], "little")
        access.check_device()
        data = body[12:]
        values = []
        if access.command == WRITE:
            values = self.decode(access, data)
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

    @classmethod
    def name_of_code(cls, code):
        return device_of_code(cls.devices, code)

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


def counters_spanned(head, words):
    """How many counters from `head` the first `words` words of CN hold:
    C200 up keep 32 bits, two words each."""
    number, held = head, 0
    while held < words:
        held += 2 if number >= 200 else 1
        number += 1
    return number - head


class Access1E(Access):
    def element_count(self):
        if self.name == "CN" and not self.bit_units:
            return counters_spanned(self.head, self.points)
        return super().element_count()


class Memory1E(Memory):
    """Word access to CN takes C200 up as two words each, low word first."""

    def read(self, access, points=None):
        if access.name != "CN" or access.bit_units:
            return super().read(access, points)
        points = access.points if points is None else points
        counters = self.areas["CN"].get(access.head, counters_spanned(access.head, points))
        words = []
        for i, value in enumerate(counters):
            words += [value & 0xFFFF, value >> 16] if access.head + i >= 200 else [value & 0xFFFF]
        return words[:points]

    def write(self, access, values):
        if access.name != "CN" or access.bit_units:
            return super().write(access, values)
        area = self.areas["CN"]
        number, words = access.head, list(values)
        while words:
            if number >= 200:
                high = words[1] if len(words) > 1 else area.values[number] >> 16
                area.set(number, [words[0] | (high << 16)])
                words = words[2:]
            else:
                area.set(number, [words[0]])
                words = words[1:]
            number += 1


class Frame1E(Frame):
    """The A-compatible 1E frame in binary code (the FX3U Ethernet adapter)."""

    HEAD = 12
    default_refusal = 0x5B
    codes = FX_1E_CODES

    def request_length(self, buffer):
        if len(buffer) < self.HEAD:
            return 0
        subheader, points = buffer[0], buffer[10] or 256
        length = self.HEAD + {2: (points + 1) // 2, 3: 2 * points}.get(subheader, 0)
        return length if len(buffer) >= length else 0

    def answer(self, request, fault):
        subheader = request[0]
        try:
            access, values = self.parse(request)
            data = Binary3E.encode(access, self.serve(access, values, fault))
            end_code = 0
        except Refusal as refusal:
            end_code, data = self.code_of(refusal), b""
        return self.reply(subheader, end_code, data, fault)

    def parse(self, request):
        subheader = request[0]
        if subheader > 3:
            raise Refusal("command")
        if request[1] != 0xFF:
            raise Refusal("pc")
        access = Access1E(WRITE if subheader >= 2 else READ, BIT_UNITS if subheader % 2 == 0 else WORD_UNITS,
                          FX_1E_DEVICES)
        access.head = int.from_bytes(request[4:8], "little")
        code = int.from_bytes(request[8:10], "little")
        access.name = device_of_code(FX_1E_DEVICES, code)
        access.points = request[10] or 256
        access.check_device()
        values = []
        if access.command == WRITE:
            values = Binary3E.decode(access, request[self.HEAD:])
        return access, values

    @staticmethod
    def reply(subheader, end_code, data, fault):
        mode = fault["mode"] if fault else None
        head = fault_code(fault, subheader & 0x7F, "subheader") if mode == "bad_head" else subheader | 0x80
        reply = bytes([head & 0xFF, end_code])
        if end_code == 0x5B:
            reply += bytes([fault_code(fault, 0x10, "abnormal") if fault else 0x10, 0])
        return reply + data


class Slmp(Binary3E):
    """SLMP on the 3E binary frame (the FX5U's built-in port): the batch
    reads and writes of Binary3E over the FX5U's devices, random reads and
    writes, and module buffer memory."""

    devices = SLMP_DEVICES

    def serve_body(self, body, fault):
        if len(body) < 6:
            raise Refusal("length")
        command, subcommand = int.from_bytes(body[2:4], "little"), int.from_bytes(body[4:6], "little")
        if command in (READ, WRITE) and subcommand == MODULE_UNITS:
            return self.serve_module(command, body[6:], fault)
        if command in (RANDOM_READ, RANDOM_WRITE):
            if subcommand != WORD_UNITS:
                raise Refusal("command")
            return self.serve_random(command, body[6:], fault)
        return super().serve_body(body, fault)

    # -- random read and write ------------------------------------------

    def serve_random(self, command, fields, fault):
        if len(fields) < 2:
            raise Refusal("length")
        words, dwords = fields[0], fields[1]
        if words + dwords == 0:
            raise Refusal("points")
        writing = command == RANDOM_WRITE
        sizes = [6 if writing else 4] * words + [8 if writing else 4] * dwords
        if len(fields) != 2 + sum(sizes):
            raise Refusal("length")
        items, at = [], 2
        for i, size in enumerate(sizes):
            item = fields[at:at + size]
            at += size
            items.append((self.item(item, i >= words), int.from_bytes(item[4:], "little")))
        mode = fault["mode"] if fault else None
        if mode in ("end_code", "nak"):
            raise Refusal(fault_code(fault, self.default_refusal))
        if writing:
            for (target, value) in items:
                self.put(target, value)
            return b""
        if mode == "short_data":
            items = items[:max(0, len(items) - int(fault.get("points", 1)))]
        return b"".join(self.take(target).to_bytes(target[3], "little") for target, _ in items)

    def item(self, item, double):
        """(area, number, bits spanned, bytes) of one random item, checked."""
        name = self.name_of_code(item[3])
        if name is None:
            raise Refusal("device")
        _, bit_device, elements, _ = self.devices[name]
        number = int.from_bytes(item[:3], "little")
        width = 4 if double else 2
        spanned = 8 * width if bit_device else (width // 2 if bit_device is False else 1)
        if number + spanned > elements:
            raise Refusal("range")
        return (name, number, spanned, width)

    def take(self, target):
        name, number, spanned, width = target
        area = self.memory.areas[name]
        values = area.get(number, spanned)
        step = 1 if area.bits == 1 else area.bits
        value = sum(v << (step * i) for i, v in enumerate(values))
        return value & ((1 << (8 * width)) - 1)

    def put(self, target, value):
        name, number, spanned, width = target
        area = self.memory.areas[name]
        value &= (1 << (8 * width)) - 1
        if area.bits == 32:
            area.set(number, [value if width == 4 else (area.values[number] & ~0xFFFF) | value])
            return
        step = 1 if area.bits == 1 else area.bits
        area.set(number, [(value >> (step * i)) & ((1 << step) - 1) for i in range(spanned)])

    # -- module buffer memory (U<n>\G<m>) ---------------------------------

    def serve_module(self, command, fields, fault):
        if len(fields) < 13:
            raise Refusal("length")
        if fields[0:2] != b"\0\0" or fields[5] != G_CODE or fields[6:8] != b"\0\0" or fields[10] != 0xF9:
            raise Refusal("device")
        module = int.from_bytes(fields[2:5], "little")
        address = int.from_bytes(fields[8:10], "little")
        points = int.from_bytes(fields[11:13], "little")
        if points < 1 or points > MAX_WORDS:
            raise Refusal("points")
        if module >= MODULES or address + points > MODULE_WORDS:
            raise Refusal("range")
        data = fields[13:]
        if len(data) != (2 * points if command == WRITE else 0):
            raise Refusal("length")
        mode = fault["mode"] if fault else None
        if mode in ("end_code", "nak"):
            raise Refusal(fault_code(fault, self.default_refusal))
        area = self.memory.areas[module_area(module)]
        if command == WRITE:
            area.set(address, [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)])
            return b""
        if mode == "short_data":
            points = max(0, points - int(fault.get("points", 1)))
        return b"".join(v.to_bytes(2, "little") for v in area.get(address, points))


def module_area(module):
    return "U%d\\G" % module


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


FRAMES = ("3e-binary", "3e-ascii", "3c", "1e", "slmp")


def areas_of(devices):
    """One area a device of the table: bits, 16-bit words or (bit device
    None) 32-bit values."""
    return {name: devicekit.Area(elements, {True: 1, False: 16, None: 32}[bit])
            for name, (_, bit, elements, _) in devices.items()}


class McDevice(devicekit.Device):
    """A MELSEC station answering MC-protocol batch reads and writes."""

    def __init__(self):
        super().__init__()
        self.frame = None

    def add_arguments(self, parser):
        parser.add_argument("--frame", choices=FRAMES, required=True, help="the MC-protocol frame served")
        parser.add_argument("--station", type=int, default=0, choices=range(256), metavar="N",
                            help="3C: the module's station number (default 0)")

    def configure(self, options):
        if options.frame == "1e":
            self.areas = areas_of(FX_1E_DEVICES)
            self.areas["CN"] = devicekit.Area(256, 32)
            self.frame = Frame1E(Memory1E(self.areas))
            return
        if options.frame == "slmp":
            self.areas = areas_of(SLMP_DEVICES)
            self.areas.update({module_area(m): devicekit.Area(MODULE_WORDS, 16) for m in range(MODULES)})
            self.frame = Slmp(Memory(self.areas))
            return
        self.areas = areas_of(DEVICES)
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

"""A Yokogawa FA-M3 CPU answering personal-computer-link commands over TCP
(its Ethernet module), one text line each way.

Command line:
  python3 fam3device.py --tcp PORT [--station N] [--control PORT]
                                                  (or --serial PTY)
  --station N   the CPU number the PLC answers to, 0-9 (default 1)
Each connection is served alike; the PLC never speaks first.

Lines (ASCII, every line ends CR LF; device names and hex digits upper-case):
  request   "0" s command parameters        s: the CPU number, one digit
  reply     "1" s "OK" data                 the command carried out
            "1" s "ER" ee                   refused, ee two hex digits
Commands (dev: the device name and its number with leading zeros, the
two taking 6 characters, 7 for the names B and F: D00001, TP0010, X00201,
I00100, B000001; nnn/nn: the count in 3 or 2 decimal digits):
  BRD dev,nnn          read nnn bits      data: one "1"/"0" per bit
  BWR dev,nnn,b...     write nnn bits, one "1"/"0" per bit
  WRD dev,nn           read nn words      data: 4 hex digits per word, most
                                          significant first (D1 = 0x0A0B
                                          reads "0A0B")
  WWR dev,nn,hhhh...   write nn words, 4 hex digits per word
Examples: "01WRDD00001,02" -> "11OK00FF0A0B"; "01BWRY00301,003,101" -> "11OK".
Bit commands take the bit devices; word commands take every device, a bit
device 16 bits a word from the number on, the first bit in bit 0 (X00201 as
a word is X00201-X00216).

Devices (control-port area names are the device names; the element index
is the device number, element 0 is not on the wire):
  bit devices                          word devices (16 bits)
  X  inputs         X00101-X71664      D   data registers     D00001-D65535
  Y  outputs        Y00101-Y71664      B   file registers     B000001-B262144
  I  internal relays I00001-I16384     F   cache registers    F000001-F065535
  E  shared relays  E00001-E04096      W   link registers     W00001-W08192
  L  link relays    L00001-L08192      R   shared registers   R00001-R04096
  M  special relays M00001-M09984      Z   special registers  Z00001-Z01024
  T  timer contacts T00001-T03072      V   index registers    V00001-V00256
  C  counter contacts C00001-C03072    TP, TS  timer current and set values
                                       CP, CS  counter current and set values
                                               TP0001-TP3072 (TS, CP, CS alike)
X and Y are numbered unit x 10000 + slot x 100 + terminal: units 0-7,
slots 01-16, terminals 01-64 (X00201: slot 2, terminal 1; element 201).
A run of X or Y, as bits or as words, stays within one slot's terminals
1-64; X00260 reads up to 5 bits.

Error codes of the ER reply (a refused command changes nothing):
  01  the CPU number is not this PLC's
  02  the command: unknown, another field count, a count not of its 3 (BRD,
      BWR) or 2 (WRD, WWR) decimal digits
  03  the device: an unknown name (a word device in a bit command), a
      number not decimal or not of the field's width, outside the device,
      a run past its end (X, Y: past terminal 64 of the slot)
  04  a value: a bit other than "1"/"0", a word not 4 upper-case hex digits
  05  the count: 0, or not the number of bits or words of a write's data
Lines that do not begin with "0" and a digit get no answer, nor do lines
that run past 2100 bytes without CR LF (they are dropped).

Family faults ({"op": "fault", "mode": ..., "count": n}), each for the next
request; the request is carried out under every fault but "error", the
kit's generic ones included:
  error [code]          the reply is "1" s "ER" `code` (default "02")
  text [text]           the reply is `text` and CR LF (default "11NG")
  other_station [station]  the reply names CPU `station` (default this
                        one + 1, mod 10)
  short_data [missing]  a read's OK reply with `missing` data characters
                        fewer (default 1), CR LF after them
The kit's generic faults (silence, drop, cut, split, slow, garble, replace,
junk) work too; drop closes the connection instead of the reply.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

CRLF = b"\r\n"
LONGEST_LINE = 2100

STATION_ERROR, COMMAND_ERROR, DEVICE_ERROR, VALUE_ERROR, COUNT_ERROR = "01", "02", "03", "04", "05"

SLOTTED = 71665  # X and Y: elements up to unit 7, slot 16, terminal 64
BIT_DEVICES = {"X": SLOTTED, "Y": SLOTTED, "I": 16385, "E": 4097, "L": 8193, "M": 9985, "T": 3073, "C": 3073}
WORD_DEVICES = {"D": 65536, "B": 262145, "F": 65536, "W": 8193, "R": 4097, "Z": 1025, "V": 257,
                "TP": 3073, "TS": 3073, "CP": 3073, "CS": 3073}
HEX_DIGITS = frozenset(b"0123456789ABCDEF")


class Refused(Exception):
    """The request is answered with ER and this code."""

    def __init__(self, code, why):
        super().__init__(why)
        self.code = code


class Command:
    def __init__(self, words, writes):
        self.words, self.writes = words, writes
        self.count_digits = 2 if words else 3
        self.fields = 3 if writes else 2


COMMANDS = {b"BRD": Command(False, False), b"BWR": Command(False, True),
            b"WRD": Command(True, False), b"WWR": Command(True, True)}


def decimal(text, digits, code, what):
    if len(text) != digits or not text.isdigit():
        raise Refused(code, "%s %r" % (what, text))
    return int(text)


class Run:
    """The device elements a command covers: the area and its first element
    and count, checked against the device."""

    def __init__(self, field, command, count):
        letters = 0
        while letters < len(field) and 0x41 <= field[letters] <= 0x5A:
            letters += 1
        self.name = field[:letters].decode()
        width = 7 if self.name in ("B", "F") else 6
        size = BIT_DEVICES.get(self.name) or (WORD_DEVICES.get(self.name) if command.words else None)
        if size is None:
            raise Refused(DEVICE_ERROR, "device %r" % field)
        self.first = decimal(field[letters:], width - letters, DEVICE_ERROR, "device number")
        self.bits = 1 if self.name in BIT_DEVICES else 16
        self.count = count * 16 if command.words and self.bits == 1 else count
        last = self.first + self.count - 1
        if self.first < 1 or last >= size:
            raise Refused(DEVICE_ERROR, "%s%d, %d past the device" % (self.name, self.first, self.count))
        if size == SLOTTED and not in_one_slot(self.first, last):
            raise Refused(DEVICE_ERROR, "%s%d, %d past the slot" % (self.name, self.first, self.count))


def in_one_slot(first, last):
    slot = first // 100
    return 1 <= first % 100 and last // 100 == slot and last % 100 <= 64 and 1 <= slot % 100 <= 16


class Fam3Device(devicekit.Device):
    """Yokogawa FA-M3 CPU on personal-computer-link commands."""

    def __init__(self):
        super().__init__()
        self.station = 1
        for name, size in BIT_DEVICES.items():
            self.areas[name] = devicekit.Area(size, 1)
        for name, size in WORD_DEVICES.items():
            self.areas[name] = devicekit.Area(size, 16)

    def add_arguments(self, parser):
        parser.add_argument("--station", type=int, choices=range(10), default=1, metavar="N",
                            help="the CPU number answered to, 0-9 (default 1)")

    def configure(self, options):
        self.station = options.station

    # -- framing -------------------------------------------------------------

    def request_length(self, buffer):
        end = buffer.find(CRLF)
        if end < 0:
            return -len(buffer) if len(buffer) > LONGEST_LINE else 0
        return end + 2

    def takes_faults(self, request):
        return request[:1] == b"0" and request[1:2].isdigit()

    # -- requests ------------------------------------------------------------

    def answer(self, request, session):
        line = request[:-2]
        if line[:1] != b"0" or not line[1:2].isdigit():
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        station = int(line[1:2])
        if mode == "error":
            return b"1%dER%s\r\n" % (station, str(fault.get("code", "02")).encode())
        try:
            if station != self.station:
                raise Refused(STATION_ERROR, "CPU %d" % station)
            data = self.carry_out(line[2:5], line[5:])
            if mode == "short_data" and data:
                data = data[:len(data) - int(fault.get("missing", 1))]
            body = b"OK" + data
        except Refused as refusal:
            body = b"ER" + refusal.code.encode()
        if mode == "text":
            return str(fault.get("text", "11NG")).encode() + CRLF
        if mode == "other_station":
            station = int(fault.get("station", (self.station + 1) % 10))
        return b"1%d%s\r\n" % (station, body)

    def carry_out(self, name, parameters):
        command = COMMANDS.get(name)
        if command is None:
            raise Refused(COMMAND_ERROR, "command %r" % name)
        fields = parameters.split(b",")
        if len(fields) != command.fields:
            raise Refused(COMMAND_ERROR, "%d fields" % len(fields))
        count = decimal(fields[1], command.count_digits, COMMAND_ERROR, "count")
        if count == 0:
            raise Refused(COUNT_ERROR, "count 0")
        run = Run(fields[0], command, count)
        area = self.area(run.name)
        if not command.writes:
            values = area.get(run.first, run.count)
            if not command.words:
                return b"".join(b"1" if v else b"0" for v in values)
            if run.bits == 1:
                values = [sum(bit << i for i, bit in enumerate(values[k:k + 16])) for k in range(0, run.count, 16)]
            return b"".join(b"%04X" % v for v in values)
        data = fields[2]
        if len(data) != count * (4 if command.words else 1):
            raise Refused(COUNT_ERROR, "%d data characters for %d" % (len(data), count))
        if not command.words:
            if not set(data) <= set(b"01"):
                raise Refused(VALUE_ERROR, "bits %r" % data)
            area.set(run.first, [c - ord("0") for c in data])
            return b""
        if not HEX_DIGITS.issuperset(data):
            raise Refused(VALUE_ERROR, "words %r" % data)
        words = [int(data[i:i + 4], 16) for i in range(0, len(data), 4)]
        if run.bits == 1:
            words = [(word >> i) & 1 for word in words for i in range(16)]
        area.set(run.first, words)
        return b""


if __name__ == "__main__":
    devicekit.run(Fam3Device())

"""A Vigor VB, VH or M series PLC answering its ASCII protocol on a serial
line.

Command line:
  python3 asciidevice.py --serial PTY [--station N] [--control PORT]
  --station N   the PLC's station number, 0-255 (default 1)
The pty's line settings do not matter (a real port runs 9600 8N1).

Frames (ASCII; numbers in upper-case hexadecimal of the width given; the
sum is the 8-bit sum of the characters after STX up to and including ETX,
as two upper-case hexadecimal characters):
  read     STX station(2) "51" address(4) bytes(2) ETX sum
  write    STX station(2) "61" address(4) bytes(2) value bytes(2 each) ETX sum
  force    STX station(2) "7" "0" (set) or "1" (reset) bit address(4) ETX sum
  reply    STX station(2) command(2) error(2) data ETX sum
The reply's command is the request's first two command characters ("51",
"61", "70" or "71"); a read's data are its bytes, two characters each, in
the order of the memory; error 00 is success.

Memory: 64 KiB of bytes, one address space for all devices; a bit device
is bit n mod 8 of its byte, a word is two bytes low byte first, a
high-speed counter four.
  X   n / 8                     (X0-X777, n octal)
  Y   0x0040 + n / 8            (Y0-Y777, n octal)
  M   0x0080 + n / 8 up to M8999; 0x03E0 + (n - 9000) / 8 from M9000 (to M9255)
  S   0x0300 + n / 8            (S0-S1023)
  TS  0x0380 + n / 8  CS 0x03A0 + n / 8  TC 0x0780 + n / 8  CC 0x07A0 + n / 8  (0-255)
  T   0x1400 + 2n (T0-T255)     C  0x1800 + 2n (C0-C511)
  D   0x1C00 + 2n up to D8999; 0x1600 + 2(n - 9000) from D9000 (to D9111)
  HC  0x16E0 + 4n (HC0-HC71)
The control port's areas carry these names, indexed by the device number
(X17 is index 15), and MEM holds the bytes themselves. The map is the
PLC's: M5120 and up share their bytes with S and the contacts, as the
addresses say.

What the protocol leaves to the PLC, chosen here as a PLC on a shared line
would do it:
  - A frame it cannot trust gets no reply: a sum that is not the upper-case
    sum, or another station. Bytes before STX are dropped, and so is a
    frame that a new STX cuts or that runs past 522 characters.
  - A frame it can trust but not carry out is answered with an error code
    and no data, and changes nothing:
      01  unknown command
      02  a character that is not an upper-case hexadecimal digit, a frame
          whose length is not its command's, a byte count of 0, or value
          characters that are not the count's
      04  a range past the end of the memory (0xFFFF)
    The device never sends 03 on its own: that is the fault's code.
  - A read or write may move up to 255 bytes, as the count field allows.

Family faults ({"op": "fault", "mode": ..., "count": n}):
  error [code]   the reply carries error code `code` (default 03; a number,
                 or the field's two hexadecimal characters such as "7F") and
                 no data; the request is not carried out
  bad_sum        the sum characters are those of the sum + 1
Under bad_sum the request is carried out; the kit's generic faults act on
the reply (a 5-character reply: "cut" with "keep": 5).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
from vigorstation import Station  # noqa: E402

STX, ETX = 0x02, 0x03
LONGEST_FRAME = 1 + 2 + 2 + 4 + 2 + 2 * 255 + 1
HEX_DIGITS = frozenset(b"0123456789ABCDEF")
UNKNOWN_COMMAND, BAD_FORMAT, BAD_RANGE = 0x01, 0x02, 0x04


def error_code(code):
    """A fault's code: a number, or the field's two hexadecimal characters."""
    return (int(code, 16) if isinstance(code, str) else int(code)) & 0xFF


def checksum(characters):
    return b"%02X" % (sum(characters) & 0xFF)


def byte_of_bit(base, n):
    return base + n // 8, n % 8


def m_bit(n):
    return byte_of_bit(0x0080, n) if n <= 8999 else byte_of_bit(0x03E0, n - 9000)


def d_cell(n):
    return 0x1C00 + 2 * n if n <= 8999 else 0x1600 + 2 * (n - 9000)


class Refusal(Exception):
    """The request is answered with this error code and carried out not at all."""

    def __init__(self, code):
        super().__init__("error %02X" % code)
        self.code = code


class BitView:
    """Bit devices of the memory: device n is a bit of the byte `locate(n)` gives."""

    def __init__(self, memory, size, locate):
        self.memory, self.size, self.locate = memory, size, locate

    def get(self, start, count):
        self.check(start, count)
        return [self.memory[a] >> b & 1 for a, b in map(self.locate, range(start, start + count))]

    def set(self, start, values):
        self.check(start, len(values))
        for n, value in enumerate(values, start):
            address, bit = self.locate(n)
            self.memory[address] = self.memory[address] & ~(1 << bit) | (int(value) & 1) << bit

    def check(self, start, count):
        if start < 0 or count < 0 or start + count > self.size:
            raise IndexError("devices %d..%d outside the %d of the area" % (start, start + count - 1, self.size))


class CellView(BitView):
    """Word (or double-word) devices: device n is the little-endian cell at `locate(n)`."""

    def __init__(self, memory, size, locate, width):
        super().__init__(memory, size, locate)
        self.width = width

    def get(self, start, count):
        self.check(start, count)
        return [int.from_bytes(self.memory[a:a + self.width], "little") for a in map(self.locate, range(start, start + count))]

    def set(self, start, values):
        self.check(start, len(values))
        mask = (1 << 8 * self.width) - 1
        for n, value in enumerate(values, start):
            address = self.locate(n)
            self.memory[address:address + self.width] = (int(value) & mask).to_bytes(self.width, "little")


class AsciiPlc(Station, devicekit.Device):
    """Vigor VB/VH/M series PLC on its ASCII protocol."""

    def __init__(self):
        super().__init__()
        self.memory = bytearray(0x10000)
        memory = self.memory
        self.areas = {
            "MEM": CellView(memory, 0x10000, lambda n: n, 1),
            "X": BitView(memory, 512, lambda n: byte_of_bit(0x0000, n)),
            "Y": BitView(memory, 512, lambda n: byte_of_bit(0x0040, n)),
            "M": BitView(memory, 9256, m_bit),
            "S": BitView(memory, 1024, lambda n: byte_of_bit(0x0300, n)),
            "TS": BitView(memory, 256, lambda n: byte_of_bit(0x0380, n)),
            "CS": BitView(memory, 256, lambda n: byte_of_bit(0x03A0, n)),
            "TC": BitView(memory, 256, lambda n: byte_of_bit(0x0780, n)),
            "CC": BitView(memory, 256, lambda n: byte_of_bit(0x07A0, n)),
            "T": CellView(memory, 256, lambda n: 0x1400 + 2 * n, 2),
            "C": CellView(memory, 512, lambda n: 0x1800 + 2 * n, 2),
            "D": CellView(memory, 9112, d_cell, 2),
            "HC": CellView(memory, 72, lambda n: 0x16E0 + 4 * n, 4),
        }

    def request_length(self, buffer):
        return devicekit.delimited_length(buffer, STX, ETX, LONGEST_FRAME, trailer=2)

    def answer(self, request, session):
        text, sum_text = request[1:-3], request[-2:]
        if checksum(request[1:-2]) != sum_text or text[:2] != b"%02X" % self.station:
            return None
        fault = session.fault or {}
        command = text[2:4].ljust(2, b"0")
        if fault.get("mode") == "error":
            return self.reply(command, error_code(fault.get("code", 0x03)), fault=fault)
        try:
            data = self.command(text[2:])
        except Refusal as refusal:
            return self.reply(command, refusal.code, fault=fault)
        return self.reply(command, 0, data, fault)

    def reply(self, command, code, data=b"", fault=None):
        characters = b"%02X" % self.station + command + b"%02X" % code + data.hex().upper().encode() + bytes([ETX])
        sum_text = checksum(characters)
        if (fault or {}).get("mode") == "bad_sum":
            sum_text = b"%02X" % ((sum(characters) + 1) & 0xFF)
        return bytes([STX]) + characters + sum_text

    @staticmethod
    def number(characters):
        if not characters or any(c not in HEX_DIGITS for c in characters):
            raise Refusal(BAD_FORMAT)
        return int(characters, 16)

    def command(self, text):
        if text[:2] == b"51":
            if len(text) != 8:
                raise Refusal(BAD_FORMAT)
            address, count = self.range(text[2:6], text[6:8])
            return bytes(self.memory[address:address + count])
        if text[:2] == b"61":
            address, count = self.range(text[2:6], text[6:8])
            values = text[8:]
            if len(values) != 2 * count:
                raise Refusal(BAD_FORMAT)
            data = bytes(self.number(values[i:i + 2]) for i in range(0, len(values), 2))
            self.memory[address:address + count] = data
            return b""
        if text[:1] == b"7":
            if len(text) != 6 or text[1:2] not in (b"0", b"1"):
                raise Refusal(BAD_FORMAT)
            address, bit = divmod(self.number(text[2:6]), 8)
            self.memory[address] = self.memory[address] | 1 << bit if text[1:2] == b"0" else self.memory[address] & ~(1 << bit)
            return b""
        raise Refusal(UNKNOWN_COMMAND)

    def range(self, address_text, count_text):
        address, count = self.number(address_text), self.number(count_text)
        if count == 0:
            raise Refusal(BAD_FORMAT)
        if address + count > 0x10000:
            raise Refusal(BAD_RANGE)
        return address, count


if __name__ == "__main__":
    devicekit.run(AsciiPlc())

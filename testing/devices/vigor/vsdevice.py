"""A Vigor VS series PLC answering its binary protocol on a serial line, on
UDP or on TCP.

Command line:
  python3 vsdevice.py (--serial PTY | --udp PORT | --tcp PORT) [--station N] [--control PORT]
  --station N   the PLC's station number, 0-255 (default 1)
The pty's line settings do not matter (a real port runs 19200 8N1).

Frames. Numbers are little-endian; DLE 0x10, STX 0x02, ETX 0x03, ACK 0x06.
  request  DLE STX, station, length n (2), body of n bytes, DLE ETX, sum
  reply    DLE ACK, station, length (2) = 1 + data bytes, status, data,
           DLE ETX, sum
The sum is the 8-bit sum of the bytes from the station to the end of the
body (of the data), as two upper-case hexadecimal characters. Every 0x10
among the station, length and body (status and data) bytes travels
doubled; DLE STX / DLE ACK, DLE ETX and the sum never are, and the sum is
that of the single bytes.
  body     command, device code, address (3), count (2), data
  0x20 read words      count words (double words on HC) -> the values
  0x21 read bits       count bits -> the bits packed from bit 0 of the
                       first byte up, ceil(count / 8) bytes
  0x28 write words     data = the values, 2 (HC: 4) bytes each
  0x29 write bits      data = the bits packed as above; bits past count in
                       the last byte are ignored
A write is answered with status 0 and no data.

Addresses. Six 4-bit digits from the low half of the first byte up, least
significant first: decimal, octal for X and Y (X17 is 17 00 00, input 15).
The register bits D and R take the bit number (hexadecimal 0-F) in the first
digit and the decimal register number in the five above it (D100.A is
0A 10 00); a bit run goes on into the next register after bit F.

  bit devices (0x21, 0x29)            word devices (0x20, 0x28)
  X  0x90  512 (X0-X777)              D   0xA0  10000
  Y  0x91  512 (Y0-Y777)              SD  0xA1  1024
  M  0x92  10000                      R   0xA2  10000
  S  0x93  1024                       T   0xA8  512
  SM 0x94  1024                       C   0xAC  512
  D  0x95  bits of the D registers    HC  0xAD  64 of 32 bits
  R  0x97  bits of the R registers
  TS 0x98  512    TC 0x99  512
  CS 0x9C  512    CC 0x9D  512
The control port's areas carry these names, indexed by the device number
(X17 is index 15; the register bits are reached through D and R).

What the protocol leaves to the PLC, chosen here as a PLC on a shared line
would do it:
  - A frame it cannot trust gets no reply: one with a DLE followed by
    anything but DLE inside, a sum that is not the upper-case sum, or a
    station other than --station. Bytes before DLE STX are dropped, and so
    is a frame that a new DLE STX cuts.
  - A frame it can trust but not carry out is answered with an error
    status and no data, and changes nothing:
      0x01  unknown command
      0x02  unknown device code, or a bit device with a word command or
            the other way round
      0x03  an address digit outside its base, or a range past the end of
            the device
      0x04  count 0, a length field that is not the body's, a read with
            data, write data that are not the count's, or a read reply of
            more than 128 data bytes (more than 64 words, 32 double words
            or 1024 bits)
  - A write may carry up to 256 data bytes.

Family faults ({"op": "fault", "mode": ..., "count": n}):
  status [code]          the reply carries status `code` (default 0x05)
                         and no data; the request is not carried out
  wrong_station [station]  the reply carries this station (default
                         --station + 1)
  length [value, fit]    the length field says `value` (default 0); with
                         "fit": true the data are cut or padded with zeros
                         to value - 1 bytes; the sum is that of the bytes sent
  bad_sum                the sum characters are those of the sum + 1
  lower_sum              the sum in lower-case characters (a good reply)
  lone_dle [at]          a single 0x10 sent before byte `at` of the
                         station-to-data bytes (default 3: the status); the
                         sum is that of the reply as due
Under these the request is carried out unless said otherwise; the kit's
generic faults (silence, split, cut, slow, garble, ...) act on the escaped
reply frame. A read reply whose data end in 0x10 ends in 10 10 10 03 and
the two sum characters: set the memory to make one.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
from vigorstation import Station  # noqa: E402

DLE, STX, ETX, ACK = 0x10, 0x02, 0x03, 0x06
READ_WORDS, READ_BITS, WRITE_WORDS, WRITE_BITS = 0x20, 0x21, 0x28, 0x29
MOST_READ_DATA = 128
MOST_WRITE_DATA = 256
LONGEST_FRAME = 2 + 2 * (3 + 7 + MOST_WRITE_DATA) + 4

UNKNOWN_COMMAND, BAD_DEVICE, BAD_ADDRESS, BAD_COUNT = 0x01, 0x02, 0x03, 0x04

# code -> (area, base of the address digits)
BIT_DEVICES = {
    0x90: ("X", 8), 0x91: ("Y", 8), 0x92: ("M", 10), 0x93: ("S", 10), 0x94: ("SM", 10),
    0x98: ("TS", 10), 0x99: ("TC", 10), 0x9C: ("CS", 10), 0x9D: ("CC", 10),
}
REGISTER_BITS = {0x95: "D", 0x97: "R"}
WORD_DEVICES = {0xA0: "D", 0xA1: "SD", 0xA2: "R", 0xA8: "T", 0xAC: "C", 0xAD: "HC"}
AREA_SIZES = {
    "X": 512, "Y": 512, "M": 10000, "S": 1024, "SM": 1024, "TS": 512, "TC": 512, "CS": 512, "CC": 512,
    "D": 10000, "SD": 1024, "R": 10000, "T": 512, "C": 512, "HC": 64,
}


def checksum(data):
    return b"%02X" % (sum(data) & 0xFF)


def escape(data):
    return data.replace(b"\x10", b"\x10\x10")


def unescape(data):
    """The single bytes of escaped `data`, None when a DLE is not doubled."""
    single, i = bytearray(), 0
    while i < len(data):
        if data[i] == DLE:
            if i + 1 == len(data) or data[i + 1] != DLE:
                return None
            i += 1
        single.append(data[i])
        i += 1
    return bytes(single)


def digits(address):
    """The six 4-bit digits of an address, least significant first."""
    return [(address[i // 2] >> (4 * (i % 2))) & 0xF for i in range(6)]


def number_of(fields, base):
    """The number the digits give in `base`, None when one is outside it."""
    if any(digit >= base for digit in fields):
        return None
    return sum(digit * base ** i for i, digit in enumerate(fields))


class Refusal(Exception):
    """The request is answered with this status and carried out not at all."""

    def __init__(self, status):
        super().__init__("status %02X" % status)
        self.status = status


class VsPlc(Station, devicekit.Device):
    """Vigor VS series PLC on its binary protocol."""

    def __init__(self):
        super().__init__()
        bit_areas = {name for name, _ in BIT_DEVICES.values()}
        for name, size in AREA_SIZES.items():
            self.areas[name] = devicekit.Area(size, 1 if name in bit_areas else 32 if name == "HC" else 16)

    # -- frames ----------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] != DLE:
            start = buffer.find(bytes([DLE]))
            return -(start if start > 0 else len(buffer))
        if len(buffer) < 2:
            return 0
        if buffer[1] != STX:
            return -1
        return devicekit.dle_frame_length(buffer, LONGEST_FRAME)

    def unframe(self, request):
        """The station-to-body bytes of a frame the PLC trusts, else None."""
        if len(request) < 6 or request[-4:-2] != bytes([DLE, ETX]):
            return None
        single = unescape(request[2:-4])
        if single is None or len(single) < 3 or checksum(single) != request[-2:]:
            return None
        return single if single[0] == self.station else None

    def reply(self, status, data=b"", fault=None):
        fault = fault or {}
        mode = fault.get("mode")
        station = self.station
        if mode == "wrong_station":
            station = int(fault.get("station", self.station + 1)) & 0xFF
        length = 1 + len(data)
        if mode == "length":
            length = int(fault.get("value", 0)) & 0xFFFF
            if fault.get("fit"):
                data = data[:max(length - 1, 0)].ljust(max(length - 1, 0), b"\0")
        body = bytes([station]) + length.to_bytes(2, "little") + bytes([status]) + data
        escaped = escape(body)
        if mode == "lone_dle":
            at = int(fault.get("at", 3))
            escaped = escape(body[:at]) + bytes([DLE]) + escape(body[at:])
        sum_text = checksum(body)
        if mode == "bad_sum":
            sum_text = b"%02X" % ((sum(body) + 1) & 0xFF)
        elif mode == "lower_sum":
            sum_text = sum_text.lower()
        return bytes([DLE, ACK]) + escaped + bytes([DLE, ETX]) + sum_text

    def answer(self, request, session):
        single = self.unframe(request)
        if single is None:
            return None
        fault = session.fault or {}
        if fault.get("mode") == "status":
            return self.reply(int(fault.get("code", 0x05)) & 0xFF, fault=fault)
        try:
            length = int.from_bytes(single[1:3], "little")
            if length != len(single) - 3 or length < 7:
                raise Refusal(BAD_COUNT)
            data = self.command(single[3:])
        except Refusal as refusal:
            return self.reply(refusal.status, fault=fault)
        return self.reply(0, data, fault)

    # -- commands --------------------------------------------------------------

    def command(self, body):
        command, code, address = body[0], body[1], body[2:5]
        count, data = int.from_bytes(body[5:7], "little"), body[7:]
        if command not in (READ_WORDS, READ_BITS, WRITE_WORDS, WRITE_BITS):
            raise Refusal(UNKNOWN_COMMAND)
        written = data if command in (WRITE_WORDS, WRITE_BITS) else None
        if count == 0 or (written is None and data):
            raise Refusal(BAD_COUNT)
        if command in (READ_WORDS, WRITE_WORDS):
            area, start = self.word_device(code, address)
            return self.words(area, start, count, 4 if code == 0xAD else 2, written)
        area, start, width = self.bit_device(code, address)
        return self.bits(area, start, count, width, written)

    def word_device(self, code, address):
        if code not in WORD_DEVICES:
            raise Refusal(BAD_DEVICE)
        return self.areas[WORD_DEVICES[code]], self.start(number_of(digits(address), 10))

    def bit_device(self, code, address):
        """The area, the first bit and the bits an element of it holds."""
        if code in REGISTER_BITS:
            fields = digits(address)
            register = number_of(fields[1:], 10)
            return self.areas[REGISTER_BITS[code]], 16 * self.start(register) + fields[0], 16
        if code not in BIT_DEVICES:
            raise Refusal(BAD_DEVICE)
        name, base = BIT_DEVICES[code]
        return self.areas[name], self.start(number_of(digits(address), base)), 1

    @staticmethod
    def start(number):
        if number is None:
            raise Refusal(BAD_ADDRESS)
        return number

    @staticmethod
    def words(area, start, count, width, written):
        if start + count > len(area.values):
            raise Refusal(BAD_ADDRESS)
        if written is None:
            if count * width > MOST_READ_DATA:
                raise Refusal(BAD_COUNT)
            return b"".join(value.to_bytes(width, "little") for value in area.get(start, count))
        if len(written) != count * width:
            raise Refusal(BAD_COUNT)
        area.set(start, [int.from_bytes(written[i:i + width], "little") for i in range(0, len(written), width)])
        return b""

    @staticmethod
    def bits(area, start, count, width, written):
        """A run of bits; `width` > 1 when each element of the area holds
        that many of them (a register's bits, bit 0 first)."""
        if start + count > len(area.values) * width:
            raise Refusal(BAD_ADDRESS)
        size = (count + 7) // 8
        if written is None:
            if size > MOST_READ_DATA:
                raise Refusal(BAD_COUNT)
            packed = bytearray(size)
            for i in range(count):
                at = start + i
                if (area.values[at // width] >> (at % width)) & 1:
                    packed[i // 8] |= 1 << (i % 8)
            return bytes(packed)
        if len(written) != size:
            raise Refusal(BAD_COUNT)
        for i in range(count):
            at = start + i
            mask = 1 << (at % width)
            element = area.values[at // width] & ~mask
            if (written[i // 8] >> (i % 8)) & 1:
                element |= mask
            area.values[at // width] = element
        return b""


if __name__ == "__main__":
    devicekit.run(VsPlc())

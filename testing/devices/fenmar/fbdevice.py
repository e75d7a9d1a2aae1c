"""Fenmar FB series PLCs on one serial line: one or more stations, each with
its own memory, answering the FB ASCII protocol.

Command line:
  python3 fbdevice.py --serial PTY [--stations 1,2] [--control PORT]
                                                  (or --tcp PORT)
  --stations    the station numbers on the line, 0-255, comma-separated
                (default 1); each station has the whole memory below
The PLCs are slaves: the station a request names answers it as soon as it
is complete; a request to a station that is not on the line gets no answer.
The line settings of a pty do not matter.

Frames (everything between STX and ETX is printable ASCII; hex digits
upper-case; the sum is the low byte of the sum of every byte from STX to
the end of the body or data, as two hex digits):
  request  STX ss cc body sum ETX
  reply    STX ss cc e data sum ETX     ss, cc echoed; e the error
                                        character, '0' for success
A reply without data is 9 bytes. Commands (n = the count, two hex digits,
01 to FF, 00 is refused; aaa = the address field):
  "42"  single discrete   body: '3' (set) or '4' (reset), aaa
  "44"  read discretes    body: nn aaa           data: n of '1'/'0'
  "45"  write discretes   body: nn aaa, n of '1'/'0'
  "46"  read registers    body: nn aaa           data: 4 hex digits per
                          16-bit register, 8 per 32-bit one, most
                          significant first (R0 = 0x12AB reads "12AB")
  "47"  write registers   body: nn aaa, the values in the same form
Address field: the device name, then its decimal number with leading zeros,
5 digits when the name ends in D, F or R (R00100, DR00010, DD00007,
F00020), 4 otherwise (M0010, X0000, RT0003, WM0016, DWM0032).

Devices of a station (control-port area names are "<station>:<name>",
"1:R", "2:M"; the element index is the device number):
  discretes ("42", "44", "45"), areas of bits:
    X 0-255 inputs, Y 0-255 outputs, M 0-2001 relays, S 0-999 steps,
    T 0-255 timer contacts, C 0-255 counter contacts
  16-bit registers ("46", "47"), areas of 16-bit words:
    R 0-9999, D 0-9999, F 0-9999, RT 0-255 timer values,
    RC 0-255 counter values
  words of discretes ("46", "47"): WX, WY, WM, WS n = the 16 discretes
    from n of X, Y, M or S, discrete n in bit 0 (WM0016 = M16-M31), from
    any n
  32-bit registers ("46", "47"): DR, DD, DF, DRT, DRC n = registers n and
    n + 1 of R, D, F, RT or RC, n the low half (DR0 = 0x00332211 is
    R0 = 0x2211, R1 = 0x0033); a count of k covers 2k registers; DWX,
    DWY, DWM, DWS n = the 32 discretes from n
Every device can be read and written.

Error characters the PLC answers by itself (the request then changes
nothing); the sum is checked first, the rest as the body is read:
  '5'  the request's sum is wrong (lower-case sum digits included)
  '4'  an unknown command; a body of another length than the command and
       count ask; a count that is no hex number, or 00
  'a'  the address: an unknown or lower-case device name, a number that
       is not decimal or not of its field's width, a run past the end
  '2'  a value: an action other than '3'/'4', a discrete other than
       '1'/'0', register data that is not upper-case hex
Bytes before an STX are dropped; a frame that a new STX interrupts before
its ETX, or that runs past 2100 bytes, is dropped.

Family faults ({"op": "fault", "mode": ..., "count": n}); they hit the
next requests to a station on the line; the request is carried out under
every fault but "error", the kit's generic ones included:
  error [char]          the reply carries error character `char` (default
                        "4"; any character: "A", "a", "3", "8", ...) and no
                        data; nothing is written
  bad_sum               the reply's sum digits are one more than its sum
  other_station [station]  the reply names `station` (default: the
                        request's station + 1, mod 256), its sum right
  other_command [command]  the reply names command `command` (default
                        "40"), its sum right
  short_data [missing]  a read reply with `missing` data characters fewer
                        (default 1), framed and summed right
The kit's generic faults (silence, slow, cut, garble, replace, junk, split)
work too; its drop would close the serial line for good.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

STX, ETX = 0x02, 0x03
LONGEST_FRAME = 2100

INVALID_VALUE, INVALID_FORMAT, CHECKSUM_ERROR, INVALID_ADDRESS = b"2", b"4", b"5", b"a"

DISCRETES = {"X": 256, "Y": 256, "M": 2002, "S": 1000, "T": 256, "C": 256}
REGISTERS = {"R": 10000, "D": 10000, "F": 10000, "RT": 256, "RC": 256}
HEX_DIGITS = frozenset(b"0123456789ABCDEF")


class Refused(Exception):
    """The request is answered with this error character."""

    def __init__(self, error, why):
        super().__init__(why)
        self.error = error


def sum_digits(text):
    return b"%02X" % (sum(text) & 0xFF)


class Operand:
    """What an address field names: the area it lies in and how one item of
    a request (a discrete or a register) maps onto the area's elements."""

    def __init__(self, name, area, bits_per_item, digits_per_item):
        self.name, self.area = name, area
        self.bits_per_item = bits_per_item  # 1, 16 or 32 bits of the area's elements
        self.digits = digits_per_item        # characters of one item in a frame


def operand(name):
    """The operand of a device name in a register command ("46", "47")."""
    if name in REGISTERS:
        return Operand(name, name, 16, 4)
    if name[:1] == "D" and name[1:] in REGISTERS:
        return Operand(name, name[1:], 32, 8)
    if name[:1] == "W" and name[1:] in DISCRETES:
        return Operand(name, name[1:], 16, 4)
    if name[:2] == "DW" and name[2:] in DISCRETES:
        return Operand(name, name[2:], 32, 8)
    return None


class Address:
    """An address field taken apart: the device name and its number."""

    def __init__(self, text):
        letters = 0
        while letters < len(text) and 0x41 <= text[letters] <= 0x5A:
            letters += 1
        self.name = text[:letters].decode()
        self.width = 5 if self.name[-1:] in ("D", "F", "R") else 4
        self.length = letters + self.width
        digits = text[letters:self.length]
        if not self.name or len(digits) != self.width or not digits.isdigit():
            raise Refused(INVALID_ADDRESS, "address %r" % text)
        self.number = int(digits)


class Station:
    """The memory of one PLC on the line, and what it does with a request."""

    def __init__(self, number, areas):
        self.number = number
        self.areas = areas

    def area(self, name):
        return self.areas["%d:%s" % (self.number, name)]

    def carry_out(self, command, body):
        """The reply data of a request's body, after it was carried out."""
        if command == b"42":
            return self.control_discrete(body)
        if command not in (b"44", b"45", b"46", b"47"):
            raise Refused(INVALID_FORMAT, "command %r" % command)
        count_text = body[:2]
        if not HEX_DIGITS.issuperset(count_text) or len(count_text) != 2:
            raise Refused(INVALID_FORMAT, "count %r" % count_text)
        count = int(count_text, 16)
        if count == 0:
            raise Refused(INVALID_FORMAT, "count 00")
        address = Address(body[2:])
        data = body[2 + address.length:]
        if command in (b"44", b"45"):
            return self.discretes(command == b"45", count, address, data)
        return self.registers(command == b"47", count, address, data)

    def control_discrete(self, body):
        address = Address(body[1:])
        if len(body) != 1 + address.length:
            raise Refused(INVALID_FORMAT, "body %r" % body)
        area = self.discrete_area(address, 1)
        if body[:1] not in (b"3", b"4"):
            raise Refused(INVALID_VALUE, "action %r" % body[:1])
        area.set(address.number, [1 if body[:1] == b"3" else 0])
        return b""

    def discrete_area(self, address, count):
        if address.name not in DISCRETES:
            raise Refused(INVALID_ADDRESS, "no discretes %s" % address.name)
        area = self.area(address.name)
        if address.number + count > len(area.values):
            raise Refused(INVALID_ADDRESS, "past the end of %s" % address.name)
        return area

    def discretes(self, writes, count, address, data):
        if len(data) != (count if writes else 0):
            raise Refused(INVALID_FORMAT, "%d data characters" % len(data))
        area = self.discrete_area(address, count)
        if not writes:
            return b"".join(b"1" if v else b"0" for v in area.get(address.number, count))
        if not set(data) <= set(b"01"):
            raise Refused(INVALID_VALUE, "discretes %r" % data)
        area.set(address.number, [c - ord("0") for c in data])
        return b""

    def registers(self, writes, count, address, data):
        target = operand(address.name)
        if target is None:
            raise Refused(INVALID_ADDRESS, "no registers %s" % address.name)
        if len(data) != (count * target.digits if writes else 0):
            raise Refused(INVALID_FORMAT, "%d data characters" % len(data))
        area = self.area(target.area)
        elements = count * target.bits_per_item // area.bits
        if address.number + elements > len(area.values):
            raise Refused(INVALID_ADDRESS, "past the end of %s" % target.area)
        if not writes:
            values = as_items(area.get(address.number, elements), area.bits, target.bits_per_item)
            return b"".join(b"%0*X" % (target.digits, v) for v in values)
        if not HEX_DIGITS.issuperset(data):
            raise Refused(INVALID_VALUE, "register data %r" % data)
        items = [int(data[i:i + target.digits], 16) for i in range(0, len(data), target.digits)]
        area.set(address.number, as_items(items, target.bits_per_item, area.bits))
        return b""


def as_items(values, bits, item_bits):
    """`values` of `bits` each regrouped into items of `item_bits`, the
    first value lowest (bits 1 to 16 or 32, 16 to 32, and back)."""
    if item_bits > bits:
        per = item_bits // bits
        return [sum(v << (bits * i) for i, v in enumerate(values[k:k + per])) for k in range(0, len(values), per)]
    per = bits // item_bits
    mask = (1 << item_bits) - 1
    return [(v >> (item_bits * i)) & mask for v in values for i in range(per)]


class FbDevice(devicekit.Device):
    """Fenmar FB series PLCs on one serial line."""

    def __init__(self):
        super().__init__()
        self.stations = {}

    def add_arguments(self, parser):
        parser.add_argument("--stations", default="1", metavar="N,N",
                            help="the station numbers on the line, 0-255 (default 1)")

    def configure(self, options):
        for number in (int(n) for n in options.stations.split(",")):
            if not 0 <= number <= 255:
                raise SystemExit("station %d outside 0-255" % number)
            for name, size in DISCRETES.items():
                self.areas["%d:%s" % (number, name)] = devicekit.Area(size, 1)
            for name, size in REGISTERS.items():
                self.areas["%d:%s" % (number, name)] = devicekit.Area(size, 16)
            self.stations[b"%02X" % number] = Station(number, self.areas)

    # -- framing -------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] != STX:
            start = buffer.find(bytes([STX]))
            return -(start if start > 0 else len(buffer))
        return devicekit.delimited_length(buffer, STX, ETX, LONGEST_FRAME)

    def takes_faults(self, request):
        return request[1:3] in self.stations

    # -- requests ------------------------------------------------------------

    def answer(self, request, session):
        station = self.stations.get(request[1:3])
        if station is None:
            return None  # no such station on the line
        command = request[3:5]
        fault = session.fault or {}
        mode = fault.get("mode")
        reply = Reply(request[1:3], command)
        if mode == "error":
            return reply.frame(str(fault.get("char", "4")).encode()[:1])
        if mode == "other_station":
            reply.station = b"%02X" % int(fault.get("station", (station.number + 1) % 256))
        elif mode == "other_command":
            reply.command = str(fault.get("command", "40")).encode()
        elif mode == "bad_sum":
            reply.bad_sum = True
        try:
            if len(request) < 8 or sum_digits(request[:-3]) != request[-3:-1]:
                raise Refused(CHECKSUM_ERROR, "sum")
            data = station.carry_out(command, request[5:-3])
        except Refused as refusal:
            return reply.frame(refusal.error)
        if mode == "short_data" and data:
            data = data[:len(data) - int(fault.get("missing", 1))]
        return reply.frame(b"0", data)


class Reply:
    """A reply frame, with the station and command it names."""

    def __init__(self, station, command):
        self.station, self.command = station, command
        self.bad_sum = False

    def frame(self, error, data=b""):
        text = bytes([STX]) + self.station + self.command + error + data
        digits = sum_digits(text)
        if self.bad_sum:
            digits = b"%02X" % ((int(digits, 16) + 1) & 0xFF)
        return text + digits + bytes([ETX])


if __name__ == "__main__":
    devicekit.run(FbDevice())

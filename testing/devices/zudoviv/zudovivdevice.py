"""A Zevediduv ZUD-Oviv I/O station answering its binary frames over TCP.

Command line:
  python3 zudovivdevice.py --tcp PORT [--station N] [--control PORT]
  --station N   the station number answered to, 0-255 (default 1)
Every connection is served alike, on one memory; the station never speaks
first.

Frames, the same both ways (no sum, no marker: the length alone delimits a
frame on the stream):
  station (1 byte), length (2 bytes, high byte first), body (length bytes)
The body opens with the command code; every field is one byte. A reply
carries the request's station and code; a refusal carries the code + 0x80
and one exception code. Bit arrays are packed least significant bit first
(bit i in byte i / 8 at bit i % 8); DO and DI bits travel inverted: a 0 on
the wire is a set bit. "start" is the first element, 0-based.

  request body                     reply body
  01 start count                   01 n bits          read DO, n = (count + 7) / 8
  02 start count                   02 n bits          read DI
  03 start count n bits            03                 write DO (bits past count ignored)
  04 start count                   04                 toggle count DOs from start
  05 kind start count              05 kind n data     read analogue inputs: kind 0
                                                      averaged (AIAVG) and 2 raw
                                                      (AIRAW) count words, high byte
                                                      first; kind 1 loop inputs and
                                                      dimmer channels (AILOOP) count
                                                      bytes
  06 start count 2*count values    06                 write dimmer values (DIMMER),
                                                      two bytes each, low byte first
  06 start count count values      06                 write loop control outputs
                                                      (LOOPOUT), one byte each
  07 start count                   07 n values        read curtain outputs: 2 bits a
                                                      value, four to a byte, value i
                                                      at bits 2 (i % 4) of byte i / 4
  08 start count n values          08                 write curtain outputs, packed so
  09 e1 e2 e3 e4                   09                 broadcast event (EVENT keeps it)
  0C port count bytes              0C                 send the bytes on serial port 1-4
  21 mode                          21                 reset (1) or reset to defaults (2)
  30 07 meter FF                   30 07 meter 00 00 00 00 00, 28 meter bytes:
                                   six values, each its integer part and its
                                   thousandths (signed, 16 bits each, high byte
                                   first), then the meter's 4 other bytes

Memory (control-port area names; the element index is the 0-based number
on the wire):
  DO       64 digital outputs (bits)      DI        64 digital inputs (bits)
  AIAVG    32 averaged inputs (16 bits)   AIRAW     32 raw inputs (16 bits)
  AILOOP   32 loop inputs and dimmer channels (8 bits)
  DIMMER   32 dimmer values (16 bits)     LOOPOUT   32 loop control outputs (8 bits)
  CURTAIN  32 curtain outputs (2 bits)
  METER    16 meters x 6 values, in thousandths (meter m's value k at 6 m + k;
           signed 32 bits, -32768999 to 32767999)
  METERTAIL  16 meters x 4 bytes (meter m's at 4 m), sent as they stand
  EVENT    the last broadcast event's 4 bytes
  COM1-COM4  the last bytes sent on each serial port: element 0 their count,
           the bytes from element 1
  RESET    element 0 counts the resets, element 1 the resets to defaults

Refusals (the code + 0x80 and an exception code; a refused request changes
nothing):
  01  a command code the station does not have
  02  an element past the end of its area, a port other than 1-4, a meter
      past 15
  03  a body too short or too long for the command's fields, a count of 0,
      a byte count other than the count needs (a write of dimmer values
      takes at most 127), more than 127 words of analogue inputs, a kind
      other than 0-2, a reset mode other than 1 and 2, meter fields other
      than 07 and FF
Frames for another station are read and not answered. A header that no
request has is not answered either: length 0 drops the header, a length
past 259 (the longest request) drops all bytes received.

Family faults ({"op": "fault", "mode": ..., "count": n}), each for the next
request of this station; the request is carried out under every fault but
"exception", the kit's generic ones included:
  exception [code]         the refusal with `code` (default 4)
  other_station [station]  the reply names `station` (default this one + 1,
                           mod 256)
  other_code [code]        the reply's code byte is `code` (default the
                           request's code + 1)
  length [length]          the reply's header announces `length` body bytes
                           (default 1022), the body as made
The kit's generic faults (silence, drop, cut, split, slow, garble, replace,
junk, each with "match") work too.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

HEADER = 3
LONGEST_BODY = 259  # loop control outputs of 255 bytes

UNKNOWN_COMMAND, ADDRESS_ERROR, VALUE_ERROR = 0x01, 0x02, 0x03
REFUSED = 0x80

AREA_SIZE = 32
BIT_POINTS = 64
METERS = 16
METER_VALUES = 6
METER_TAIL = 4
PORTS = range(1, 5)
AI_KINDS = {0: "AIAVG", 1: "AILOOP", 2: "AIRAW"}
LOOP_INPUTS = 1
LONGEST_WORD_READ = 127  # their byte count is one byte

FAMILY_FAULTS = {"exception", "other_station", "other_code", "length"}


class Refused(Exception):
    """The request is answered with this exception code."""

    def __init__(self, code, why):
        super().__init__(why)
        self.code = code


def fields(data, count):
    """The request's fields after the code, exactly `count` of them."""
    if len(data) != count:
        raise Refused(VALUE_ERROR, "%d fields for %d" % (len(data), count))
    return data


def with_data(data, head):
    """The `head` fields, the last a byte count, and the data behind them,
    exactly as many bytes as it gives."""
    if len(data) < head or len(data) != head + data[head - 1]:
        raise Refused(VALUE_ERROR, "%d bytes for the byte count" % len(data))
    return data[:head], data[head:]


def counted(count):
    if count == 0:
        raise Refused(VALUE_ERROR, "count 0")
    return count


def pack_bits(values):
    """Set elements as 0 on the wire, least significant bit first; the bits
    past the values are clear."""
    packed = bytearray((len(values) + 7) // 8)
    for i, value in enumerate(values):
        if not value:
            packed[i // 8] |= 1 << (i % 8)
    for i in range(len(values), len(packed) * 8):
        packed[i // 8] |= 1 << (i % 8)
    return bytes(packed)


def unpack_bits(data, count):
    return [0 if data[i // 8] >> (i % 8) & 1 else 1 for i in range(count)]


def pack_pairs(values):
    packed = bytearray((len(values) + 3) // 4)
    for i, value in enumerate(values):
        packed[i // 4] |= (value & 3) << (2 * (i % 4))
    return bytes(packed)


def unpack_pairs(data, count):
    return [data[i // 4] >> (2 * (i % 4)) & 3 for i in range(count)]


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) & 1 else value


def meter_value(value):
    """A value in thousandths as its integer part and its thousandths, each
    signed 16 bits, high byte first."""
    whole = abs(value) // 1000 * (1 if value >= 0 else -1)
    parts = (whole, value - whole * 1000)
    return b"".join((part & 0xFFFF).to_bytes(2, "big") for part in parts)


class ZudOvivStation(devicekit.Device):
    """Zevediduv ZUD-Oviv I/O station on its TCP frames."""

    def __init__(self):
        super().__init__()
        self.station = 1
        self.areas = {
            "DO": devicekit.Area(BIT_POINTS, 1),
            "DI": devicekit.Area(BIT_POINTS, 1),
            "AIAVG": devicekit.Area(AREA_SIZE, 16),
            "AIRAW": devicekit.Area(AREA_SIZE, 16),
            "AILOOP": devicekit.Area(AREA_SIZE, 8),
            "DIMMER": devicekit.Area(AREA_SIZE, 16),
            "LOOPOUT": devicekit.Area(AREA_SIZE, 8),
            "CURTAIN": devicekit.Area(AREA_SIZE, 2),
            "METER": devicekit.Area(METERS * METER_VALUES, 32),
            "METERTAIL": devicekit.Area(METERS * METER_TAIL, 8),
            "EVENT": devicekit.Area(4, 8),
            "RESET": devicekit.Area(2, 32),
        }
        for port in PORTS:
            self.areas["COM%d" % port] = devicekit.Area(256, 8)
        self.commands = {
            0x01: lambda data: self.read_bits("DO", data),
            0x02: lambda data: self.read_bits("DI", data),
            0x03: self.write_outputs,
            0x04: self.toggle_outputs,
            0x05: self.read_inputs,
            0x06: self.write_channels,
            0x07: self.read_curtains,
            0x08: self.write_curtains,
            0x09: self.broadcast,
            0x0C: self.send_on_port,
            0x21: self.reset,
            0x30: self.read_meter,
        }

    def add_arguments(self, parser):
        parser.add_argument("--station", type=int, choices=range(256), default=1, metavar="N",
                            help="the station number answered to, 0-255 (default 1)")

    def configure(self, options):
        self.station = options.station

    def check_fault(self, order):
        if order.get("mode") not in FAMILY_FAULTS | devicekit.GENERIC_FAULTS:
            raise ValueError("unknown fault %r" % order.get("mode"))

    # -- framing -------------------------------------------------------------

    def request_length(self, buffer):
        if len(buffer) < HEADER:
            return 0
        length = int.from_bytes(buffer[1:HEADER], "big")
        if length == 0:
            return -HEADER
        if length > LONGEST_BODY:
            return -len(buffer)
        return HEADER + length if len(buffer) >= HEADER + length else 0

    def takes_faults(self, request):
        return request[0] == self.station

    # -- requests ------------------------------------------------------------

    def answer(self, request, session):
        if request[0] != self.station:
            return None
        code, data = request[HEADER], request[HEADER + 1:]
        fault = session.fault or {}
        mode = fault.get("mode")
        if mode == "exception":
            body = bytes([code | REFUSED, int(fault.get("code", 4)) & 0xFF])
        else:
            body = self.carry_out(code, data)
        station = self.station
        if mode == "other_station":
            station = int(fault.get("station", self.station + 1)) & 0xFF
        elif mode == "other_code":
            body = bytes([int(fault.get("code", code + 1)) & 0xFF]) + body[1:]
        length = int(fault.get("length", 1022)) if mode == "length" else len(body)
        return bytes([station]) + (length & 0xFFFF).to_bytes(2, "big") + body

    def carry_out(self, code, data):
        command = self.commands.get(code)
        try:
            if command is None:
                raise Refused(UNKNOWN_COMMAND, "command %02X" % code)
            return bytes([code]) + command(data)
        except Refused as refusal:
            return bytes([code | REFUSED, refusal.code])

    def run(self, name, start, count):
        """The area `name`, checked to hold `count` elements from `start`."""
        area = self.area(name)
        if start + count > len(area.values):
            raise Refused(ADDRESS_ERROR, "%s %d, %d past the area" % (name, start, count))
        return area

    def read_bits(self, name, data):
        start, count = fields(data, 2)
        bits = pack_bits(self.run(name, start, counted(count)).get(start, count))
        return bytes([len(bits)]) + bits

    def write_outputs(self, data):
        (start, count, size), bits = with_data(data, 3)
        if size != (counted(count) + 7) // 8:
            raise Refused(VALUE_ERROR, "%d bytes for %d bits" % (size, count))
        self.run("DO", start, count).set(start, unpack_bits(bits, count))
        return b""

    def toggle_outputs(self, data):
        start, count = fields(data, 2)
        outputs = self.run("DO", start, counted(count))
        outputs.set(start, [1 - value for value in outputs.get(start, count)])
        return b""

    def read_inputs(self, data):
        kind, start, count = fields(data, 3)
        if kind not in AI_KINDS:
            raise Refused(VALUE_ERROR, "kind %d" % kind)
        if kind != LOOP_INPUTS and count > LONGEST_WORD_READ:
            raise Refused(VALUE_ERROR, "%d words" % count)
        values = self.run(AI_KINDS[kind], start, counted(count)).get(start, count)
        if kind == LOOP_INPUTS:
            payload = bytes(values)
        else:
            payload = b"".join(value.to_bytes(2, "big") for value in values)
        return bytes([kind, len(payload)]) + payload

    def write_channels(self, data):
        """Loop control outputs take one byte a channel, dimmer values two:
        the byte count tells them apart."""
        (start, count, size), values = with_data(data, 3)
        if size == counted(count):
            self.run("LOOPOUT", start, count).set(start, list(values))
        elif size == 2 * count:
            levels = [int.from_bytes(values[i:i + 2], "little") for i in range(0, size, 2)]
            self.run("DIMMER", start, count).set(start, levels)
        else:
            raise Refused(VALUE_ERROR, "%d bytes for %d channels" % (size, count))
        return b""

    def read_curtains(self, data):
        start, count = fields(data, 2)
        values = pack_pairs(self.run("CURTAIN", start, counted(count)).get(start, count))
        return bytes([len(values)]) + values

    def write_curtains(self, data):
        (start, count, size), values = with_data(data, 3)
        if size != (counted(count) + 3) // 4:
            raise Refused(VALUE_ERROR, "%d bytes for %d curtain outputs" % (size, count))
        self.run("CURTAIN", start, count).set(start, unpack_pairs(values, count))
        return b""

    def broadcast(self, data):
        self.area("EVENT").set(0, list(fields(data, 4)))
        return b""

    def send_on_port(self, data):
        (port, count), payload = with_data(data, 2)
        counted(count)
        if port not in PORTS:
            raise Refused(ADDRESS_ERROR, "port %d" % port)
        self.area("COM%d" % port).set(0, [count] + list(payload) + [0] * (255 - count))
        return b""

    def reset(self, data):
        (mode,) = fields(data, 1)
        if mode not in (1, 2):
            raise Refused(VALUE_ERROR, "reset mode %d" % mode)
        counters = self.area("RESET")
        counters.set(mode - 1, [counters.get(mode - 1, 1)[0] + 1])
        return b""

    def read_meter(self, data):
        lead, meter, end = fields(data, 3)
        if lead != 0x07 or end != 0xFF:
            raise Refused(VALUE_ERROR, "meter fields %02X %02X" % (lead, end))
        if meter >= METERS:
            raise Refused(ADDRESS_ERROR, "meter %d" % meter)
        values = self.area("METER").get(meter * METER_VALUES, METER_VALUES)
        tail = self.area("METERTAIL").get(meter * METER_TAIL, METER_TAIL)
        record = b"".join(meter_value(signed(value, 32)) for value in values) + bytes(tail)
        return bytes([lead, meter, 0, 0, 0, 0, 0]) + record


if __name__ == "__main__":
    devicekit.run(ZudOvivStation())

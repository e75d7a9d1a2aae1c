"""A Lust ServoC/CDE servo drive on an RS-485 line, speaking LustBus.

Command line:
  python3 lustdrive.py --serial PTY [--station LIST] [--parameters TABLE] [--control PORT]
  --station LIST     the station ids it answers, comma-separated decimal
                     0-63 (default 1)
  --parameters TABLE the drive's parameters, comma-separated entries
                     number:TYPE[:elements] (default: DEFAULT_PARAMETERS)
The line settings of a pty do not matter (a real line runs 57600 7E1).

Frames (EOT 0x04, STX 0x02, ETX 0x03, ENQ 0x05, ACK 0x06, NAK 0x15; the
station character is 0x40 + the station id, "A" for station 1; numbers are
zero-padded decimal text: parameter 3 digits, index 5, count 2):
  read           EOT station "20" parameter ENQ
  indexed read   EOT station "70" parameter index count ENQ
  write          EOT station STX "20" parameter "=" data ETX BCC
  indexed write  EOT station STX "70" parameter index count "=" data ETX BCC
  text write     EOT station STX "20" parameter "=" text 00 ETX BCC
  close          EOT
  answer         station STX "20" parameter "=" value ETX BCC      (a read)
                 station STX "70" parameter index count "=" values ETX BCC
  acknowledged   station ACK                                       (a write)
  refused        station NAK                                       (either)
The BCC is the exclusive OR of every byte after STX up to and including
ETX. Data and values are two upper-case hexadecimal digits a byte, most
significant byte first; an indexed answer or write carries `count`
elements one after the other.

Parameters: each has a type, which fixes the width of its elements on the
line, and a number of elements (1 unless the table says more):
  USIGN8, INT8                   1 byte (2 digits)
  USIGN16, INT16, FIXPT16        2 bytes (4 digits; FIXPT16 counts 1/20)
  USIGN32, INT32, FLOAT32,       4 bytes (8 digits; FLOAT32 is the IEEE
  INT32Q16                       pattern, INT32Q16 counts 1/65536)
  STRING                         a text of up to 64 bytes
Signed values go as their two's complement pattern ("FFFE8000" is -1.5 in
INT32Q16). A plain read or write reaches element 0; a text parameter
answers both read forms with its text and takes only the text write.

Memory (control-port areas): "P<number>" for each parameter ("P20"), its
elements, each of the parameter's width and kept as the bit pattern; a
STRING parameter is one text element ({"op": "set", "area": "P35", "start": 0,
"values": ["ready"]}). All zero (empty) at start.

What the protocol leaves to the drive, chosen as a drive on a shared line
would do it:
  - A frame for a station it is not gets no reply; so do bytes before EOT,
    and a frame that a new EOT cuts or that runs past 812 bytes without its
    end. An EOT alone is the master closing the exchange: it is logged and
    never answered, and the drive then also takes a frame whose EOT came
    with it (a frame that arrived in two pieces right after a close).
  - A request it cannot carry out is answered station NAK and changes
    nothing: a parameter it does not have, an index or count outside its
    elements (count 0 included), a write with a wrong BCC or with data that
    are not exactly `count` elements of the parameter's width in
    hexadecimal digits (either case), a text write to a number parameter
    or a number write to a text parameter, a text without its zero byte.
  - The indexed form is taken with the digit groups 3, 5 and 2 or 3 (a
    count above 99); a parameter of 4 digits or more only in the plain form.
  - The answer repeats the request's function code and digits as they came.

Family faults ({"op": "fault", "mode": ..., "count": n, ["kind": k]}),
"kind" making the fault wait for a "read" or a "write" (the closing EOT is
never taken by a fault):
  nak               station NAK instead of the answer; nothing is written
  no_equals         a read answered without the "=" (BCC made to fit)
  station [id]      the answer carries this station id's character
                    (default: the request's station + 1); a write is done
  value text        a read answered with this text after "=" (BCC fits)
plus the generic faults of devicekit: silence, cut (keep 1: a one-byte
write reply), garble (the BCC of a read answer by default), replace,
junk, split, slow. A write under a generic fault is still carried out.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
from faultkinds import KindedDevice  # noqa: E402

EOT, STX, ETX, ENQ, ACK, NAK = 0x04, 0x02, 0x03, 0x05, 0x06, 0x15
STATION_BASE = 0x40
BUFFER_SIZE = 812
LONGEST_TEXT = 64
WIDTHS = {"USIGN8": 1, "INT8": 1, "USIGN16": 2, "INT16": 2, "FIXPT16": 2,
          "USIGN32": 4, "INT32": 4, "FLOAT32": 4, "INT32Q16": 4, "STRING": 0}
DEFAULT_PARAMETERS = ("4:USIGN8:4,5:INT16,7:INT32:8,12:USIGN16:16,20:USIGN16,30:INT8,31:USIGN32,"
                      "32:FLOAT32,33:FIXPT16,34:INT32Q16,35:STRING,36:FIXPT16:4,37:INT32Q16:4,38:INT16:4,100:INT16")
INDEXED = b"70"
READ = re.compile(rb"([27]0)(\d+)\x05\Z")
WRITE = re.compile(rb"\x02([27]0)(\d+)=(.*)\x03(.)\Z", re.S)
HEX = re.compile(rb"(?:[0-9A-Fa-f]{2})*\Z")


class Refused(Exception):
    """A request the drive answers with NAK."""


class TextArea:
    """A text parameter: one element holding its text."""

    def __init__(self):
        self.values = [""]

    def get(self, start, count):
        self.check(start, count)
        return self.values[start:start + count]

    def set(self, start, values):
        self.check(start, len(values))
        text = str(values[0]) if values else self.values[0]
        if len(text.encode("latin-1")) > LONGEST_TEXT or "\0" in text:
            raise ValueError("not a text of up to %d bytes without a zero byte: %r" % (LONGEST_TEXT, text))
        self.values[0] = text

    def check(self, start, count):
        if start < 0 or count < 0 or start + count > 1:
            raise IndexError("a text parameter has one element")


def bcc(body):
    """The exclusive OR of `body` (the bytes after STX up to and including ETX)."""
    check = 0
    for byte in body:
        check ^= byte
    return check


def parameter_table(text):
    """{number: (type, elements)} of a --parameters table."""
    table = {}
    for entry in text.split(","):
        parts = entry.split(":")
        if len(parts) not in (2, 3) or parts[1].upper() not in WIDTHS:
            raise SystemExit("not a parameter number:TYPE[:elements]: %r" % entry)
        elements = int(parts[2]) if len(parts) == 3 else 1
        if parts[1].upper() == "STRING" and elements != 1:
            raise SystemExit("a text parameter has one element: %r" % entry)
        table[int(parts[0])] = (parts[1].upper(), elements)
    return table


class Address:
    """The parameter, first element and element count a request names."""

    def __init__(self, function, digits):
        self.indexed = function == INDEXED
        if not self.indexed:
            self.parameter, self.index, self.count = int(digits), 0, 1
        elif len(digits) in (10, 11):
            self.parameter, self.index, self.count = int(digits[:3]), int(digits[3:8]), int(digits[8:])
        else:
            raise Refused()


class LustDrive(KindedDevice):
    """A Lust ServoC/CDE servo drive."""

    def __init__(self):
        super().__init__()
        self.stations = [1]
        self.types = {}
        self.listening = False  # a close came: a frame may follow without EOT
        self.define(parameter_table(DEFAULT_PARAMETERS))

    def add_arguments(self, parser):
        parser.add_argument("--station", default="1", help="the station ids it answers (default 1)")
        parser.add_argument("--parameters", default=DEFAULT_PARAMETERS, help="number:TYPE[:elements],...")

    def configure(self, options):
        self.stations = devicekit.station_numbers(options.station, highest=63)
        self.define(parameter_table(options.parameters))

    def define(self, table):
        self.types = {number: type_name for number, (type_name, _) in table.items()}
        self.areas = {}
        for number, (type_name, elements) in table.items():
            width = WIDTHS[type_name]
            self.areas["P%d" % number] = TextArea() if width == 0 else devicekit.Area(elements, 8 * width)

    # -- framing -----------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] == EOT:
            if len(buffer) == 1 or buffer[1] == EOT:
                return 1
            start = 1
        elif self.listening:
            start = 0
        else:
            at = buffer.find(bytes([EOT]))
            return -(at if at > 0 else len(buffer))
        # A write ends one byte after ETX (its BCC may be any byte), a read
        # at ENQ; a new EOT before the end cuts the frame.
        end = ETX if len(buffer) > start + 1 and buffer[start + 1] == STX else ENQ
        stop = buffer.find(bytes([end]), start + 1)
        restart = buffer.find(bytes([EOT]), start + 1)
        if restart > 0 and (stop < 0 or restart < stop):
            return -restart
        if stop < 0:
            return -len(buffer) if len(buffer) > BUFFER_SIZE else 0
        length = stop + 1 + (end == ETX)
        return length if len(buffer) >= length else 0

    def request_kind(self, request):
        """"read" or "write", None for a close or another station's frame."""
        frame = request[1:] if request[0] == EOT else request
        if not frame or frame[0] - STATION_BASE not in self.stations:
            return None
        return "write" if frame[1:2] == bytes([STX]) else "read"

    # -- answers -----------------------------------------------------------

    def answer(self, request, session):
        frame = request[1:] if request[0] == EOT else request
        self.listening = not frame
        if not frame or frame[0] - STATION_BASE not in self.stations:
            return None
        station, body = frame[:1], frame[1:]
        fault = session.fault or {}
        mode = fault.get("mode")
        if mode == "station":
            station = bytes([(fault.get("id", station[0] - STATION_BASE + 1) + STATION_BASE) & 0xFF])
        try:
            if mode == "nak":
                raise Refused()
            read = READ.match(body)
            if read:
                return station + self.read(read.group(1), read.group(2), fault)
            write = WRITE.match(body)
            if write:
                self.write(*write.groups())
                return station + bytes([ACK])
        except Refused:
            pass
        return station + bytes([NAK])

    def read(self, function, digits, fault):
        address = Address(function, digits)
        values = self.elements(address)
        if self.types[address.parameter] == "STRING":
            value = values[0].encode("latin-1")
        else:
            width = WIDTHS[self.types[address.parameter]]
            value = b"".join(v.to_bytes(width, "big") for v in values).hex().upper().encode()
        if fault.get("mode") == "value":
            value = str(fault.get("text", "")).encode("latin-1")
        text = function + digits + (b"" if fault.get("mode") == "no_equals" else b"=") + value + bytes([ETX])
        return bytes([STX]) + text + bytes([bcc(text)])

    def write(self, function, digits, data, check):
        if bcc(function + digits + b"=" + data + bytes([ETX])) != check[0]:
            raise Refused()
        address = Address(function, digits)
        self.elements(address)
        type_name = self.types[address.parameter]
        area = self.areas["P%d" % address.parameter]
        if type_name == "STRING":
            if address.indexed or not data.endswith(b"\0") or b"\0" in data[:-1] or len(data) > LONGEST_TEXT + 1:
                raise Refused()
            area.set(0, [data[:-1].decode("latin-1")])
            return
        width = WIDTHS[type_name]
        if HEX.match(data) and len(data) == 2 * width * address.count:
            raw = bytes.fromhex(data.decode())
            area.set(address.index, [int.from_bytes(raw[i:i + width], "big") for i in range(0, len(raw), width)])
            return
        raise Refused()

    def elements(self, address):
        """The values an address reaches, or Refused."""
        area = self.areas.get("P%d" % address.parameter)
        if area is None or address.count == 0 or address.index + address.count > len(area.values):
            raise Refused()
        return area.get(address.index, address.count)


if __name__ == "__main__":
    devicekit.run(LustDrive())

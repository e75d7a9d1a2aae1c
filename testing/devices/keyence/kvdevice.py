"""A Keyence KV-5000 or KV-8000 answering the host link on TCP (its port 8501),
or on a serial line as a KV-L20V serial unit or a KV-1000 CPU port.

Command line:
  python3 kvdevice.py --tcp PORT [--control PORT] [--model kv5000|kv8000]
  python3 kvdevice.py --serial PATH --unit kv-l20v|kv-1000 [--station N]
                      [--control PORT] [--model kv5000|kv8000]
Without --unit a serial line speaks the commands below as TCP does.

Lines. A command is ASCII fields separated by one space, ending CR (an LF
right after the CR belongs to the line; a stray LF is dropped). Commands and
device names are taken in either case. Every reply ends CR LF:
  RD  dev               one item
  RDS dev n             n items (1-1000; 1-500 in the 32-bit formats .D, .L)
  WR  dev item          writes one item           -> "OK"
  WRS dev n item x n    writes n items            -> "OK"
  ST  dev  /  RS dev    sets / resets one bit or contact -> "OK"
  WSS dev n item x n    writes n set values of T, C (TS, CS) or CTC (PCTC),
                        items as .D                        -> "OK"
Read replies are the items separated by one space. Errors: "E0" device
error (unknown device for the model, number outside the device, bit part of
R/MR/LR/CR above 15, ST/RS of a device without contacts, the items running
past the device), "E1" command error (unknown command, wrong field count, a
count outside its range, an unknown format suffix, an item the format does
not take), "E4" write protected (AT); WSS of a device without set values is
E0. A refused command changes nothing.

Device string: prefix, number (decimal; hexadecimal for B, W, VB; leading
zeros optional), then an optional format: .U (5 decimal digits, unsigned
16 bits), .S (sign and 5 digits), .D (10 digits, unsigned 32 bits), .L (sign
and 10 digits), .H (4 upper-case hexadecimal digits, 16 bits). Without a
format: bits as "0"/"1"; DM EM FM ZF W TM CM VM in .U; Z AT TC TS CC CS in
.D; T C CTH CTC as triples "contact,current,set" (a digit, then two values
of 10 digits: 24 characters an entry). Items written take the same forms
(signs optional, leading zeros optional, .H 1-4 digits); T, C and CTH take
their current value, CTC its set value.

Areas of the control port (elements, bits each; KV-5000 / KV-8000 sizes):
  R    32000 x 1           relays R00000-R199915: element channel x 16 + bit
  MR   64000 x 1           MR00000-MR399915, elements as R
  LR   16000 x 1           LR00000-LR99915, elements as R
  CR     640 / 1280 x 1    CR0000-CR3915 / CR7915, elements as R
  B    0x4000 / 0x8000 x 1 B0000-B3FFF / B7FFF: element = the (hexadecimal)
                           number, channel x 16 + bit
  VB   0x4000 / 0xFA00 x 1 VB0000-VB3FFF / VBF9FF, elements as B
  DM   65535 x 16   EM 65535 x 16   FM 32768 x 16
  ZF   131072 / 524288 x 16
  W    0x4000 / 0x8000 x 16 (hexadecimal numbers)
  TM   512 x 16     CM 6000 / 7600 x 16     VM 9500 / 589824 x 16
  Z    13 x 32      Z01-Z12 (element 0 is not on the wire)
  AT   8 x 32       digital trimmers, read-only on the wire
  T    4000 x 1     timer contacts; TC 4000 x 32 their current values,
                    TS 4000 x 32 their set values
  C    4000 x 1     counter contacts; CC, CS 4000 x 32 as TC, TS
  CTH  2 x 32       high-speed counters (KV-5000 only): triples
                    "0,current,0000000000"
  CTC  4 x 1        high-speed counter comparator contacts (KV-5000 only);
                    PCTC 4 x 32 their set values; the triple of CTCn is
                    contact, CTH(n / 2) and the set value
A bit device in a word format (.U .S .H: 16 bits, .D .L: 32 bits an item)
reads the bits from the number on, the first bit the least significant; a
32-bit format on a 16-bit device takes two words, the low word first; a
16-bit format on a 32-bit device takes the low 16 bits (a write keeps the
high ones). The control port holds every value unsigned (32-bit ones up to
4294967295).

Serial units (--unit). Every exchange is wrapped in a connection: the
master opens it with a connection request, then sends commands, then
releases it. Outside a connection only a connection request is answered;
any other line is taken and left unanswered. A connection request while
connected opens the connection afresh.
  kv-l20v   "CR nn" (nn: the station, two digits, --station, 0-99, default
            0) -> "CC nn"; "CQ" -> "CF". A request for another station (or
            without one) is not answered and ends this unit's connection.
  kv-1000   "CR" -> "CC", "CQ" -> "CF"; "CR" with a field is "E1". A device
            string that begins with a digit is a relay: "00105" is R00105.
The memory behind either unit is that of --model.

Family faults (besides the kit's silence, drop, cut, split, ...), each for
the next command. On a serial unit a fault (any mode) may take "on": "CR"
(it waits for the next connection request), "CQ" (the next release), "any"
(the next line of any kind) or "command" (the default: the next command,
so the lines that open and release the connection pass). Examples: no CC
is {"mode": "silence", "on": "CR"}; a CC of another station is
{"mode": "malformed", "text": "CC 02", "on": "CR"}; a two-digit error code
is {"mode": "error", "code": "E12"}. An "error" on "CR" leaves the unit
unconnected; a "malformed" one connects it.
  error     [code]           the reply is `code` CR LF (default "E1"); nothing
                             is done
  malformed [text]           the reply is `text` CR LF (default "??"); the
                             command is served
  short     [keep]           a read reply holds only `keep` items (default one
                             fewer than asked: an empty line for one item)
  chunks    [sizes, pause_ms] the reply in writes of `sizes` bytes (default
                             [1, 1]: "O", "K", CR LF), the rest in the last,
                             `pause_ms` (default 20) apart
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

CR, LF = b"\r", b"\n"
LONGEST_LINE = 16384


class Refused(Exception):
    """A command the controller refuses with the error reply `code`."""

    def __init__(self, code):
        super().__init__(code)
        self.code = code


# -- number formats ---------------------------------------------------------

class Format:
    def __init__(self, bits, signed, show, pattern):
        self.bits = bits
        self.signed = signed
        self.show = show
        self.pattern = re.compile(pattern)

    def text(self, value):
        if self.signed and value >= 1 << (self.bits - 1):
            value -= 1 << self.bits
        return self.show(value)

    def value(self, item):
        if not self.pattern.fullmatch(item):
            raise Refused("E1")
        number = int(item, 16) if self.show is HEX else int(item)
        low, high = (-(1 << (self.bits - 1)), (1 << (self.bits - 1)) - 1) if self.signed else (0, (1 << self.bits) - 1)
        if not low <= number <= high:
            raise Refused("E1")
        return number & ((1 << self.bits) - 1)


def HEX(value):
    return "%04X" % value


FORMATS = {
    "U": Format(16, False, lambda v: "%05d" % v, r"\d{1,5}"),
    "S": Format(16, True, lambda v: "%+06d" % v, r"[+-]?\d{1,5}"),
    "D": Format(32, False, lambda v: "%010d" % v, r"\d{1,10}"),
    "L": Format(32, True, lambda v: "%+011d" % v, r"[+-]?\d{1,10}"),
    "H": Format(16, False, HEX, r"[0-9A-Fa-f]{1,4}"),
}
BIT = Format(1, False, str, r"[01]")
READ_LIMIT = {16: 1000, 32: 500, 1: 1000}


# -- devices ----------------------------------------------------------------

class BitDevice:
    """Relays: one element per bit; the KV number is channel x 100 + bit
    (R, MR, LR, CR) or channel x 16 + bit in hexadecimal (B, VB)."""

    has_contacts = True

    def __init__(self, area, hexadecimal=False):
        self.area = area
        self.hexadecimal = hexadecimal
        self.default = BIT

    def element(self, number):
        if self.hexadecimal:
            return number
        channel, bit = divmod(number, 100)
        if bit > 15:
            raise Refused("E0")
        return channel * 16 + bit

    def read(self, number, count, form):
        start = self.element(number)
        width = form.bits
        check(self.area, start, count * width)
        bits = self.area.values
        return [sum(bits[start + i * width + b] << b for b in range(width)) for i in range(count)]

    def write(self, number, values, form):
        start = self.element(number)
        width = form.bits
        check(self.area, start, len(values) * width)
        for i, value in enumerate(values):
            for b in range(width):
                self.area.values[start + i * width + b] = (value >> b) & 1

    def set_contact(self, number, on):
        self.write(number, [1 if on else 0], BIT)


class WordDevice:
    """16-bit (or 32-bit) registers, one element per number."""

    has_contacts = False

    def __init__(self, area, default, writable=True, first=0):
        self.area = area
        self.default = default
        self.writable = writable
        self.first = first

    def span(self, form):
        return 2 if form.bits == 32 and self.area.bits == 16 else 1

    def read(self, number, count, form):
        span = self.span(form)
        self.check(number, count * span)
        values = self.area.values[number:number + count * span]
        if span == 2:
            return [values[i] | values[i + 1] << 16 for i in range(0, len(values), 2)]
        return [v & ((1 << form.bits) - 1) for v in values]

    def write(self, number, values, form):
        if not self.writable:
            raise Refused("E4")
        span = self.span(form)
        self.check(number, len(values) * span)
        for i, value in enumerate(values):
            at = number + i * span
            if span == 2:
                self.area.values[at:at + 2] = [value & 0xFFFF, value >> 16]
            elif form.bits < self.area.bits:
                self.area.values[at] = (self.area.values[at] & ~0xFFFF) | value
            else:
                self.area.values[at] = value

    def check(self, number, count):
        if number < self.first:
            raise Refused("E0")
        check(self.area, number, count)


class TimerCounter:
    """Contacts with a current and a set value; without a format a read
    answers "contact,current,set" triples. `values` is the area a plain
    value read or write reaches; `current_of` maps an entry to the element of
    its current value."""

    def __init__(self, contacts, current, preset, values, current_of=lambda n: n):
        self.has_contacts = contacts is not None
        self.contacts = contacts
        self.current = current
        self.preset = preset
        self.values = WordDevice(values, FORMATS["D"])
        self.current_of = current_of
        self.default = None

    def triples(self, number, count):
        check(self.contacts or self.current, number, count)
        entries = []
        for n in range(number, number + count):
            contact = self.contacts.values[n] if self.contacts else 0
            preset = self.preset.values[n] if self.preset else 0
            entries.append("%d,%010d,%010d" % (contact, self.current.values[self.current_of(n)], preset))
        return entries

    def read(self, number, count, form):
        return self.values.read(number, count, form)

    def write(self, number, values, form):
        self.values.write(number, values, form)

    def write_set_values(self, number, values):
        if self.preset is None:
            raise Refused("E0")
        WordDevice(self.preset, FORMATS["D"]).write(number, values, FORMATS["D"])

    def set_contact(self, number, on):
        check(self.contacts, number, 1)
        self.contacts.values[number] = 1 if on else 0


def check(area, start, count):
    if start < 0 or start + count > len(area.values):
        raise Refused("E0")


MODELS = {
    # the sizes that differ between the models; None: the model has no such device
    "kv5000": {"CR": 640, "B": 0x4000, "VB": 0x4000, "ZF": 131072, "W": 0x4000, "CM": 6000, "VM": 9500,
               "CTH": 2, "CTC": 4},
    "kv8000": {"CR": 1280, "B": 0x8000, "VB": 0xFA00, "ZF": 524288, "W": 0x8000, "CM": 7600, "VM": 589824,
               "CTH": None, "CTC": None},
}
HEXADECIMAL = {"B", "W", "VB"}


class SerialUnit:
    """The connection a serial unit keeps around the commands: which lines
    open and release it, and whether the session is inside one."""

    other_request_reply = "E1"  # to a connection request of another form

    def __init__(self, request, accepted, relays_bare):
        self.request = request      # the connection request line
        self.accepted = accepted    # its answer
        self.relays_bare = relays_bare

    @staticmethod
    def kind(line):
        head = line.split(" ", 1)[0].upper()
        return head if head in ("CR", "CQ") else "command"

    def handshake(self, line, session, fault):
        """The reply to a connection request or release (None: no reply)."""
        mode = fault.get("mode")
        if self.kind(line) == "CQ":
            if not session.state.get("connected"):
                return None
            if mode == "error":
                return fault.get("code", "E1")
            session.state["connected"] = False
            return fault.get("text", "??") if mode == "malformed" else "CF"
        return self.connect(line, session, fault)

    def connect(self, line, session, fault):
        session.state["connected"] = False
        mode = fault.get("mode")
        if line.upper() != self.request:
            return self.other_request_reply
        if mode == "error":
            return fault.get("code", "E1")
        session.state["connected"] = True
        return fault.get("text", "??") if mode == "malformed" else self.accepted


class L20vUnit(SerialUnit):
    other_request_reply = None  # addressed to another unit on the line

    def __init__(self, station):
        super().__init__("CR %02d" % station, "CC %02d" % station, False)


UNITS = {
    "kv-l20v": lambda options: L20vUnit(options.station),
    "kv-1000": lambda options: SerialUnit("CR", "CC", True),
}


class KvDevice(devicekit.Device):
    """A Keyence KV controller on the host link."""

    def __init__(self):
        super().__init__()
        self.unit = None
        self.build("kv5000")

    def add_arguments(self, parser):
        parser.add_argument("--model", choices=sorted(MODELS), default="kv5000")
        parser.add_argument("--unit", choices=sorted(UNITS),
                            help="the serial unit whose connection wraps every command")
        parser.add_argument("--station", type=int, choices=range(100), default=0, metavar="0-99",
                            help="the station of a KV-L20V unit")

    def configure(self, options):
        self.build(options.model)
        self.unit = UNITS[options.unit](options) if options.unit else None

    def takes_faults(self, request):
        if self.unit is None or not self.faults:
            return True
        aim = self.faults[0].get("on", "command")
        line = request.rstrip(b"\r\n").decode("ascii", "replace")
        return aim == "any" or aim.upper() == self.unit.kind(line).upper()

    def build(self, model):
        sizes = MODELS[model]
        area = devicekit.Area
        self.areas = {
            "R": area(32000, 1), "MR": area(64000, 1), "LR": area(16000, 1), "CR": area(sizes["CR"], 1),
            "B": area(sizes["B"], 1), "VB": area(sizes["VB"], 1),
            "DM": area(65535), "EM": area(65535), "FM": area(32768), "ZF": area(sizes["ZF"]),
            "W": area(sizes["W"]), "TM": area(512), "CM": area(sizes["CM"]), "VM": area(sizes["VM"]),
            "Z": area(13, 32), "AT": area(8, 32),
            "T": area(4000, 1), "TC": area(4000, 32), "TS": area(4000, 32),
            "C": area(4000, 1), "CC": area(4000, 32), "CS": area(4000, 32),
        }
        a = self.areas
        u, d = FORMATS["U"], FORMATS["D"]
        self.devices = {name: BitDevice(a[name], name in HEXADECIMAL) for name in ("R", "MR", "LR", "CR", "B", "VB")}
        self.devices.update({name: WordDevice(a[name], u) for name in ("DM", "EM", "FM", "ZF", "W", "TM", "CM", "VM")})
        self.devices.update({name: WordDevice(a[name], d) for name in ("TC", "TS", "CC", "CS")})
        self.devices["Z"] = WordDevice(a["Z"], d, first=1)
        self.devices["AT"] = WordDevice(a["AT"], d, writable=False)
        self.devices["T"] = TimerCounter(a["T"], a["TC"], a["TS"], a["TC"])
        self.devices["C"] = TimerCounter(a["C"], a["CC"], a["CS"], a["CC"])
        if sizes["CTH"]:
            a.update({"CTH": area(2, 32), "CTC": area(4, 1), "PCTC": area(4, 32)})
            self.devices["CTH"] = TimerCounter(None, a["CTH"], None, a["CTH"])
            self.devices["CTC"] = TimerCounter(a["CTC"], a["CTH"], a["PCTC"], a["PCTC"], lambda n: n // 2)
        self.prefixes = sorted(self.devices, key=len, reverse=True)

    # -- lines -------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[:1] == LF:
            return -1
        end = buffer.find(CR)
        if end < 0:
            return -len(buffer) if len(buffer) > LONGEST_LINE else 0
        if end + 1 < len(buffer) and buffer[end + 1:end + 2] == LF:
            return end + 2
        return end + 1

    def answer(self, request, session):
        fault = session.fault or {}
        mode = fault.get("mode")
        line = request.rstrip(b"\r\n").decode("ascii", "replace")
        if self.unit is not None:
            if self.unit.kind(line) != "command":
                reply = self.unit.handshake(line, session, fault)
                return None if reply is None else self.send(reply, session, fault)
            if not session.state.get("connected"):
                return None
        if mode == "error":
            return self.send(fault.get("code", "E1"), session, fault)
        try:
            reply = self.execute(line.split(" "), fault)
        except Refused as refusal:
            reply = refusal.code
        except (ValueError, IndexError):  # a line of no command's form
            reply = "E1"
        if mode == "malformed":
            reply = fault.get("text", "??")
        return self.send(reply, session, fault)

    def send(self, text, session, fault):
        reply = text.encode("ascii") + CR + LF
        if fault.get("mode") != "chunks":
            return reply
        pause = fault.get("pause_ms", 20) / 1000.0
        at = 0
        for size in fault.get("sizes", [1, 1]):
            session.stream.write(reply[at:at + size])
            at += size
            time.sleep(pause)
        session.stream.write(reply[at:])
        return None

    # -- commands ----------------------------------------------------------

    def execute(self, fields, fault):
        command = fields[0].upper()
        if command in ("RD", "RDS"):
            count = 1 if command == "RD" else self.count(fields, 3)
            if len(fields) != (2 if command == "RD" else 3):
                raise Refused("E1")
            items = self.read(fields[1], count)
            if fault.get("mode") == "short":
                items = items[:fault.get("keep", len(items) - 1)]
            return " ".join(items)
        if command in ("WR", "WRS"):
            count = 1 if command == "WR" else self.count(fields, 3)
            if len(fields) != (2 if command == "WR" else 3) + count:
                raise Refused("E1")
            self.write(fields[1], fields[-count:])
            return "OK"
        if command == "WSS":
            count = self.count(fields, 3)
            if len(fields) != 3 + count:
                raise Refused("E1")
            device, number, form = self.device(fields[1])
            if not isinstance(device, TimerCounter) or form:
                raise Refused("E0")
            if count > READ_LIMIT[32]:
                raise Refused("E1")
            device.write_set_values(number, [FORMATS["D"].value(item) for item in fields[-count:]])
            return "OK"
        if command in ("ST", "RS"):
            if len(fields) != 2:
                raise Refused("E1")
            device, number, form = self.device(fields[1])
            if not device.has_contacts or form:
                raise Refused("E0")
            device.set_contact(number, command == "ST")
            return "OK"
        raise Refused("E1")

    @staticmethod
    def count(fields, needed):
        if len(fields) < needed or not fields[2].isdigit() or int(fields[2]) < 1:
            raise Refused("E1")
        return int(fields[2])

    def device(self, text):
        """The device, the number and the format (None: the device's own)
        of a device string."""
        name, _, suffix = text.upper().partition(".")
        if self.unit is not None and self.unit.relays_bare and name[:1].isdigit():
            name = "R" + name
        prefix = next((p for p in self.prefixes if name.startswith(p)), None)
        if prefix is None:
            raise Refused("E0")
        digits = name[len(prefix):]
        valid = re.fullmatch(r"[0-9A-F]+" if prefix in HEXADECIMAL else r"\d+", digits)
        if not valid:
            raise Refused("E0")
        if suffix and suffix not in FORMATS:
            raise Refused("E1")
        return self.devices[prefix], int(digits, 16 if prefix in HEXADECIMAL else 10), FORMATS.get(suffix)

    def read(self, text, count):
        device, number, form = self.device(text)
        form = form or device.default
        if not 1 <= count <= READ_LIMIT[form.bits if form else 1]:
            raise Refused("E1")
        if form is None:
            return device.triples(number, count)
        return [form.text(value) for value in device.read(number, count, form)]

    def write(self, text, items):
        device, number, form = self.device(text)
        form = form or device.default or FORMATS["D"]
        if not 1 <= len(items) <= READ_LIMIT[form.bits]:
            raise Refused("E1")
        device.write(number, [form.value(item) for item in items], form)


if __name__ == "__main__":
    devicekit.run(KvDevice())

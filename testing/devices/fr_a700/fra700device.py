"""FR-A700 inverters on one RS-485 line, speaking the inverter's computer
link protocol.

Command line:
  python3 fra700device.py --serial PTY [--stations 0,1] [--control PORT]   (or --tcp PORT)
  --stations LIST   the station numbers of the inverters on the line, 0-31,
                    comma-separated (default "0"); each has its own memory
The inverters are slaves: the one addressed answers every complete request,
the others keep quiet. The line settings of a pty do not matter.

Frames (ASCII; hexadecimal digits upper-case):
  read request   ENQ ss cc w ss' CR
  write request  ENQ ss cc w dd.. ss' CR      dd.. 2 or 4 hexadecimal digits
  read reply     STX ss dd.. ETX ss' CR       dd.. 2 or 4 digits
  write reply    ACK ss CR
  refusal        NAK ss e CR
    ss   the station number, two hexadecimal digits (00-1F)
    cc   the instruction code; codes 80 and up write, the others read
    w    the waiting time, one hexadecimal digit (taken, not waited)
    ss'  request: the low byte of the sum of the characters from the station
         to the last data digit; read reply: of the station and data digits
    e    the error code character:
         2  sum check error (a wrong sum; lower-case digits are wrong too)
         3  protocol error (data of the wrong length for the instruction)
         7  character error (a non-hexadecimal digit)
         B  instruction code error (a code the inverter does not serve, a
            parameter not in its table)
         C  data range error (a page above 09, an operation mode other than
            0000-0002)
  A request to a station not on the line gets no reply. Bytes before ENQ,
  and a frame that a new ENQ interrupts or that runs past 32 bytes without
  CR, are dropped.

Parameters: the link parameter extension (instruction FF, one data byte
00-09) selects the page; a parameter instruction then reaches the parameter
its page and code name. Parameter p reads with code p mod 100 and writes
with that code + 80 on page p div 100, except: 160-196 read with p - 160 on
page 02, 240-299 with p - 192 on page 02, 575-577 and 592-597 with p mod 100
on page 06, 900-905 with p - 808 on page 01. The inverter has parameters
0-23, 28-37, 41-52, 54-76, 78-84, 89-96, 100-145, 148-167, 170-174,
178-196, 240-247, 250-253, 255-268, 270-276, 278-288, 291-294, 299-324, 329,
331-343, 345-349, 374, 380-392, 414-417, 447, 448, 450, 451, 453-463,
495-498, 500-519, 539, 541-544, 547-551, 555-557, 563, 564, 569-571,
573-577, 592-597, 611, 665, 684, 800, 803-822, 824-828, 830-832, 834-837,
849, 850, 853, 854, 858-860, 862-869, 872, 874, 875, 877-886, 888, 889,
891-905, 917-920, 930-933, 989-991. Each is 16 bits, read and written as
four digits. The page stays selected until the next extension write.

Other instructions (read code / write code, data digits):
  6C / EC   2   second parameter setting (SECOND)
  6D / ED   4   set frequency in RAM (FREQ_RAM)
  6E / EE   4   set frequency in EEPROM (FREQ_EEPROM)
  6F        4   output frequency (OUT_FREQ)
  70        4   output current (OUT_I)
  71        4   output voltage (OUT_V)
  72        4   special monitor (SPECIAL_MON)
  73 / F3   2   special monitor selection (SPECIAL_MON_SEL)
  74-77     4   alarm definitions: two alarm codes each, the newer in the low
                byte (ALARM, elements 0-3)
  79        4   inverter status monitor, extended (ISM_EXT)
  7A        2   inverter status monitor (ISM)
  7B / FB   4   operation mode 0000-0002 (OP_MODE)
  F4        4   alarm definition all clear (ALARM_CLR: [0] count, [1] data)
  F9        4   run command, extended (RUN_CMD_EXT)
  FA        2   run command (RUN_CMD)
  FC        4   all parameter clear (ALL_CLR: [0] count, [1] data)
  FD        4   inverter reset (RESET: [0] count, [1] data)
  FF        2   link parameter extension (EXT)

Memory (control-port area name = name@station, e.g. "Pr@1"; 16-bit words
unless said):
  Pr        1000  parameters, element = parameter number (only the listed
                  ones answer)
  EXT       1     the selected page (8 bits; 0 at start)
  SECOND, SPECIAL_MON_SEL, ISM, RUN_CMD   1 element of 8 bits
  FREQ_RAM, FREQ_EEPROM, OUT_FREQ, OUT_I, OUT_V, SPECIAL_MON, ISM_EXT,
  OP_MODE, RUN_CMD_EXT                    1 element
  ALARM     4     the alarm definitions of 74, 75, 76, 77
  ALARM_CLR, ALL_CLR, RESET   2: the commands taken and the last data
Every request also stands in the request log.

Family faults ({"op": "fault", "mode": ..., "count": n, ...}; they wait for
requests to a station on the line):
  nak            code      a refusal with this error character (default "4")
                           instead of the answer; the memory is left alone
  other_station  [station] the reply as from this station (default: the
                           next station number, modulo 32)
  bad_sum                  a read reply's sum off by one (a write's ACK or a
                           refusal carries no sum: it goes out unchanged)
  lower_sum                a read reply's sum in lower-case digits
  ack_for_read             a read answered with ACK ss CR
plus the generic faults of devicekit (silence, drop, cut, split, slow,
garble, replace, junk).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

ENQ, STX, ETX, ACK, NAK, CR = 0x05, 0x02, 0x03, 0x06, 0x15, 0x0D
LONGEST_FRAME = 32
HEX = b"0123456789ABCDEF"
EXTENSION = 0xFF

PARAMETER_RANGES = (
    "0-23 28-37 41-52 54-76 78-84 89-96 100-145 148-167 170-174 178-196 240-247 250-253 255-268 270-276 "
    "278-288 291-294 299-324 329 331-343 345-349 374 380-392 414-417 447 448 450 451 453-463 495-498 "
    "500-519 539 541-544 547-551 555-557 563 564 569-571 573-577 592-597 611 665 684 800 803-822 824-828 "
    "830-832 834-837 849 850 853 854 858-860 862-869 872 874 875 877-886 888 889 891-905 917-920 930-933 "
    "989-991")


def parameter_numbers():
    for piece in PARAMETER_RANGES.split():
        first, _, last = piece.partition("-")
        yield from range(int(first), int(last or first) + 1)


def page_and_code(p):
    """Where the inverter keeps parameter p: (page, read code)."""
    if 160 <= p <= 196:
        return 2, p - 160
    if 240 <= p <= 299:
        return 2, p - 192
    if 575 <= p <= 577 or 592 <= p <= 597:
        return 6, p % 100
    if 900 <= p <= 905:
        return 1, p - 808
    return p // 100, p % 100


PARAMETER_AT = {page_and_code(p): p for p in parameter_numbers()}


class Item:
    """A named instruction: its memory, read and write codes, data digits
    and the values a write accepts."""

    def __init__(self, name, read, write, digits, accepted=None, counts=False):
        self.name, self.read, self.write, self.digits = name, read, write, digits
        self.accepted = accepted
        self.counts = counts


ITEMS = [
    Item("SECOND", 0x6C, 0xEC, 2), Item("FREQ_RAM", 0x6D, 0xED, 4), Item("FREQ_EEPROM", 0x6E, 0xEE, 4),
    Item("OUT_FREQ", 0x6F, None, 4), Item("OUT_I", 0x70, None, 4), Item("OUT_V", 0x71, None, 4),
    Item("SPECIAL_MON", 0x72, None, 4), Item("SPECIAL_MON_SEL", 0x73, 0xF3, 2),
    Item("ISM_EXT", 0x79, None, 4), Item("ISM", 0x7A, None, 2),
    Item("OP_MODE", 0x7B, 0xFB, 4, accepted=range(0, 3)),
    Item("ALARM_CLR", None, 0xF4, 4, counts=True), Item("RUN_CMD_EXT", None, 0xF9, 4),
    Item("RUN_CMD", None, 0xFA, 2), Item("ALL_CLR", None, 0xFC, 4, counts=True),
    Item("RESET", None, 0xFD, 4, counts=True), Item("EXT", None, EXTENSION, 2, accepted=range(0, 10)),
]
READERS = {item.read: item for item in ITEMS if item.read is not None}
WRITERS = {item.write: item for item in ITEMS if item.write is not None}
ALARM_CODES = range(0x74, 0x78)


class Refused(Exception):
    def __init__(self, code):
        super().__init__("error code " + code)
        self.code = code


def hex_value(text):
    if any(c not in HEX for c in text):
        raise Refused("7")
    return int(text, 16)


def sum_digits(text):
    return b"%02X" % (sum(text) & 0xFF)


class Inverter:
    """The memory of one inverter on the line."""

    def __init__(self, station):
        self.station = station
        self.areas = {"Pr": devicekit.Area(1000, 16), "ALARM": devicekit.Area(4, 16)}
        for item in ITEMS:
            self.areas[item.name] = devicekit.Area(2 if item.counts else 1, 8 if item.digits == 2 else 16)

    def page(self):
        return self.areas["EXT"].values[0]

    def read(self, code):
        """(data digits) of a read instruction, or Refused."""
        if code in READERS:
            item = READERS[code]
            return b"%0*X" % (item.digits, self.areas[item.name].values[0])
        if code in ALARM_CODES:
            return b"%04X" % self.areas["ALARM"].values[code - ALARM_CODES[0]]
        return b"%04X" % self.areas["Pr"].values[self.parameter(code)]

    def write(self, code, data):
        if code in WRITERS:
            item = WRITERS[code]
            if len(data) != item.digits:
                raise Refused("3")
            value = hex_value(data)
            if item.accepted is not None and value not in item.accepted:
                raise Refused("C")
            values = self.areas[item.name].values
            if item.counts:
                values[0] = (values[0] + 1) & 0xFFFF
                values[1] = value
            else:
                values[0] = value
            return
        number = self.parameter(code - 0x80)
        if len(data) != 4:
            raise Refused("3")
        self.areas["Pr"].values[number] = hex_value(data)

    def parameter(self, code):
        number = PARAMETER_AT.get((self.page(), code))
        if number is None:
            raise Refused("B")
        return number


class InverterLine(devicekit.Device):
    """FR-A700 inverters on one RS-485 line."""

    def __init__(self):
        super().__init__()
        self.inverters = {}

    def add_arguments(self, parser):
        parser.add_argument("--stations", default="0", help="station numbers on the line, 0-31 (default 0)")

    def configure(self, options):
        for station in devicekit.station_numbers(options.stations):
            inverter = Inverter(station)
            self.inverters[b"%02X" % station] = inverter
            self.add_station_areas(station, inverter.areas)

    def request_length(self, buffer):
        if buffer[0] != ENQ:
            start = buffer.find(bytes([ENQ]))
            return -(start if start > 0 else len(buffer))
        return devicekit.delimited_length(buffer, ENQ, CR, LONGEST_FRAME)

    def takes_faults(self, request):
        return request[1:3] in self.inverters

    def answer(self, request, session):
        inverter = self.inverters.get(request[1:3]) if len(request) >= 9 else None
        if inverter is None:
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        station = inverter.station
        if mode == "other_station":
            station = int(fault.get("station", station + 1)) % 32
        digits = b"%02X" % station
        try:
            data = self.serve(inverter, request, fault)
        except Refused as refusal:
            return bytes([NAK]) + digits + refusal.code.encode() + bytes([CR])
        if data is None or mode == "ack_for_read":
            return bytes([ACK]) + digits + bytes([CR])
        check = sum_digits(digits + data)
        if mode == "bad_sum":
            check = b"%02X" % ((sum(digits + data) + 1) & 0xFF)
        elif mode == "lower_sum":
            check = check.lower()
        return bytes([STX]) + digits + data + bytes([ETX]) + check + bytes([CR])

    @staticmethod
    def serve(inverter, request, fault):
        """The read data of a request, None for an accepted write."""
        if fault.get("mode") == "nak":
            raise Refused(str(fault.get("code", "4"))[:1])
        text, check = request[1:-3], request[-3:-1]
        if sum_digits(text) != check:
            raise Refused("2")
        code = hex_value(text[2:4])
        hex_value(text[4:5])
        data = text[5:]
        if code < 0x80:
            if data:
                raise Refused("3")
            return inverter.read(code)
        inverter.write(code, data)
        return None


if __name__ == "__main__":
    devicekit.run(InverterLine())

"""Panasonic FP-series PLCs on one serial line, answering MEWTOCOL-COM.

Command line:
  python3 mewtocoldevice.py --serial PTY [--stations 1,238] [--control PORT]
                                                        (or --tcp PORT)
  --stations LIST   the station numbers on the line, 0-255, comma-separated
                    (default "1"); each station has the whole memory below
The PLCs are slaves: the station a request names answers it once it is
complete; a request to a station that is not on the line gets no answer.
The line settings of a pty do not matter.

Frames (ASCII; hex digits upper-case; the BCC is the XOR of every
character from "%" to the last character before it, as two hex digits):
  request   "%" ss "#" command operands BCC CR
  answer    "%" ss "$" echo data BCC CR
  error     "%" ss "!" ee BCC CR                  (9 characters)
  ss the station (two hex digits: station 1 is "01", 238 is "EE"); the
  echo is the request's fifth and sixth characters ("RC" for RCC, "WC" for
  WCC and WCP, "RD", "RK", "RS", "WD", "WK", "WS").
A word on the line is four hex digits, its low byte first: 0x12AB is
"AB12". A read answers 4 x words + 9 characters, a write 9; reads are
answered whole in one frame however long (the request log shows how a
driver splits them).

Commands (a = the area letter; first and last the word numbers, last =
first + count - 1, first <= last):
  RCC a ffff llll        read contact words of X, Y, R, L, T or C
  WCC a ffff llll data   write contact words of Y, R or L
  RD a fffff lllll       read data words of D (DT), F (FL) or L (LD)
  WD a fffff lllll data  write them
  RK ffff llll           read elapsed values of timers/counters (EV)
  WK ffff llll data      write them
  RS ffff llll           read set values of timers/counters (SV)
  WS ffff llll data      write them
  WCP n (a www b v) x n  write n contacts of Y, R or L: word www (three
                         decimal digits), bit b (one hex digit), value v
                         "1" or "0"; n in decimal, 1 or more
Examples: "%01#RDD0010000101" "54" CR reads DT100-DT101 of station 1;
"%01#RCCR01010101" "07" CR reads WR101; "%01#WCP1R10101" "11" CR sets R1010.
Numbers are decimal with the digits the command gives.

Memory of a station (control-port area names are "<name>@<station>":
"DT@1", "R@238"; the element index is the number, for contacts the bit
number 16 x word + bit):
  area  elements                     width
  X     8192 (X0-X511F, WX0-WX511)   bit    inputs
  Y     8192 (Y0-Y511F, WY0-WY511)   bit    outputs
  R     16000 (R0-R999F, WR0-WR999)  bit    internal relays
  L     10240 (L0-L639F, WL0-WL639)  bit    link relays
  T     1024 (T0-T1023, words 0-63)  bit    timer contacts
  C     1024 (C0-C1023, words 0-63)  bit    counter contacts
  DT    32768                        16     data registers (RD/WD D)
  FL    32768                        16     file registers (RD/WD F)
  LD    8448                         16     link registers (RD/WD L)
  SV    1024                         16     timer/counter set values
  EV    1024                         16     timer/counter elapsed values
A contact word n holds contacts 16n to 16n + 15, contact 16n in its bit 0:
R1010 is R element 1616, bit 0 of WR101; T300 is T element 300, bit 12 of
T word 18. X, T and C are read only (inputs and the timers' own state).

Error answers the PLC gives by itself (the request then changes nothing;
the BCC is checked first, the rest as the frame is read):
  40  the BCC is wrong (lower-case BCC digits included)
  41  the frame's form: no "#" after the station, operands of another
      length than the command takes, a number with a non-decimal digit
  42  an unknown command
  60  the area: an area letter the command does not take (a lower-case
      letter included; writes to X, T, C), first above last, a run past
      the area's end, a WCP contact number past its area
  61  the data: write data of another length than 4 x words, a word that
      is not upper-case hex, a WCP count of 0 or other than its points,
      a WCP value other than "1"/"0"
Bytes before a "%" are dropped; a frame that a new "%" interrupts before
its CR, or that runs past 2100 bytes, is dropped. A frame whose station
field is not a station on the line gets no answer.

Family faults ({"op": "fault", "mode": ..., "count": n}); they hit the
next requests to a station on the line; the request is carried out under
every fault but "error", the kit's generic ones included:
  error [code]          the error answer with `code` (two characters,
                        default "61") instead of the answer; nothing is
                        written
  bad_bcc               the answer's BCC digits are one more than its BCC
  other_station [station]  the answer names `station` (default: the
                        request's station + 1, mod 256), its BCC right
  other_echo [echo]     the answer echoes `echo` (two characters; default
                        the request's echo with R and W swapped), BCC right
  short_data [missing]  a read answer with `missing` data characters fewer
                        (default 4), its BCC right
The kit's generic faults (silence, slow, cut, garble, replace, junk, split)
work too; its drop would close the serial line for good.
"""

import os
import sys
from functools import reduce

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

CR = 0x0D
START = ord("%")
LONGEST_FRAME = 2100

BCC_ERROR, FORMAT_ERROR, NOT_SUPPORTED, AREA_ERROR, DATA_ERROR = b"40", b"41", b"42", b"60", b"61"
HEX_DIGITS = frozenset(b"0123456789ABCDEF")

# Contact areas: elements (bits), and whether the panel may write them.
CONTACTS = {"X": (8192, False), "Y": (8192, True), "R": (16000, True), "L": (10240, True),
            "T": (1024, False), "C": (1024, False)}
REGISTERS = {"DT": 32768, "FL": 32768, "LD": 8448, "SV": 1024, "EV": 1024}
DATA_AREAS = {b"D": "DT", b"F": "FL", b"L": "LD"}


class Refused(Exception):
    """The request is answered with this error code."""

    def __init__(self, code, why):
        super().__init__(why)
        self.code = code


def bcc(text):
    return b"%02X" % reduce(lambda check, c: check ^ c, text, 0)


def decimal(text, width):
    if len(text) != width or not text.isdigit():
        raise Refused(FORMAT_ERROR, "number %r" % text)
    return int(text)


class Words:
    """The words a word command names: the station's area, the first word
    and the word count, over contact bits or over registers."""

    def __init__(self, area_name, first, last, contacts):
        if first > last:
            raise Refused(AREA_ERROR, "first %d above last %d" % (first, last))
        self.area_name, self.first, self.count, self.contacts = area_name, first, last - first + 1, contacts


class Command:
    """A command's operand layout: the area letter it takes (None: none,
    else the letters and the area each names), and the digits of each of
    its two numbers."""

    def __init__(self, letters, digits, writes):
        self.letters, self.digits, self.writes = letters, digits, writes


CONTACT_LETTERS = {letter.encode(): letter for letter in CONTACTS}
COMMANDS = {
    b"RCC": Command(CONTACT_LETTERS, 4, False),
    b"WCC": Command(CONTACT_LETTERS, 4, True),
    b"RD": Command(DATA_AREAS, 5, False),
    b"WD": Command(DATA_AREAS, 5, True),
    b"RK": Command(None, 4, False),
    b"WK": Command(None, 4, True),
    b"RS": Command(None, 4, False),
    b"WS": Command(None, 4, True),
}
TIMER_AREAS = {b"RK": "EV", b"WK": "EV", b"RS": "SV", b"WS": "SV"}


class Station:
    def __init__(self, number):
        self.number = number
        self.areas = {name: devicekit.Area(size, 1) for name, (size, _) in CONTACTS.items()}
        self.areas.update({name: devicekit.Area(size, 16) for name, size in REGISTERS.items()})

    # -- word commands -------------------------------------------------------

    def words(self, name, operands):
        """The words of a word command and the text after its operands."""
        command = COMMANDS[name]
        at = 0
        if command.letters is None:
            area_name = TIMER_AREAS[name]
        else:
            area_name = command.letters.get(operands[:1])
            if area_name is None:
                raise Refused(AREA_ERROR, "area %r" % operands[:1])
            at = 1
        width = command.digits
        if len(operands) < at + 2 * width:
            raise Refused(FORMAT_ERROR, "operands %r" % operands)
        first = decimal(operands[at:at + width], width)
        last = decimal(operands[at + width:at + 2 * width], width)
        words = Words(area_name, first, last, area_name in CONTACTS)
        if command.writes and words.contacts and not CONTACTS[area_name][1]:
            raise Refused(AREA_ERROR, "%s is read only" % area_name)
        rest = operands[at + 2 * width:]
        if not command.writes and rest:
            raise Refused(FORMAT_ERROR, "operands %r" % operands)
        self.check(words)
        return words, rest

    def check(self, words):
        area = self.areas[words.area_name]
        scale = 16 if words.contacts else 1
        try:
            area.check(words.first * scale, words.count * scale)
        except IndexError as error:
            raise Refused(AREA_ERROR, str(error))

    def read(self, words):
        area = self.areas[words.area_name]
        if not words.contacts:
            return area.get(words.first, words.count)
        bits = area.get(16 * words.first, 16 * words.count)
        return [sum(bit << i for i, bit in enumerate(bits[k:k + 16])) for k in range(0, len(bits), 16)]

    def write(self, words, data):
        if len(data) != 4 * words.count or not set(data) <= HEX_DIGITS:
            raise Refused(DATA_ERROR, "data %r for %d words" % (data, words.count))
        values = [int(data[i + 2:i + 4] + data[i:i + 2], 16) for i in range(0, len(data), 4)]
        area = self.areas[words.area_name]
        if words.contacts:
            area.set(16 * words.first, [(value >> i) & 1 for value in values for i in range(16)])
        else:
            area.set(words.first, values)

    # -- contact points --------------------------------------------------------

    def write_points(self, operands):
        digits = 0
        while digits < len(operands) and operands[digits:digits + 1].isdigit():
            digits += 1
        count = int(operands[:digits]) if digits else 0
        points = operands[digits:]
        if count == 0 or len(points) != 6 * count:
            raise Refused(DATA_ERROR, "WCP count %d for %r" % (count, points))
        writes = []
        for i in range(0, len(points), 6):
            point = points[i:i + 6]
            name = point[:1].decode("ascii", "replace")
            if name not in CONTACTS or not CONTACTS[name][1]:
                raise Refused(AREA_ERROR, "WCP area %r" % point[:1])
            word = decimal(point[1:4], 3)
            if point[4:5] not in HEX_DIGITS_ITEMS:
                raise Refused(FORMAT_ERROR, "bit %r" % point[4:5])
            element = 16 * word + int(point[4:5], 16)
            if element >= len(self.areas[name].values):
                raise Refused(AREA_ERROR, "contact %r past the area" % point[:5])
            if point[5:6] not in (b"0", b"1"):
                raise Refused(DATA_ERROR, "value %r" % point[5:6])
            writes.append((name, element, int(point[5:6])))
        for name, element, value in writes:
            self.areas[name].set(element, [value])


HEX_DIGITS_ITEMS = {bytes([c]) for c in HEX_DIGITS}


class MewtocolLine(devicekit.Device):
    """Panasonic FP PLCs on one line (MEWTOCOL-COM)."""

    def __init__(self):
        super().__init__()
        self.stations = {}

    def add_arguments(self, parser):
        parser.add_argument("--stations", default="1", help="station numbers on the line, 0-255 (default 1)")

    def configure(self, options):
        for number in devicekit.station_numbers(options.stations, highest=255):
            station = Station(number)
            self.stations[b"%02X" % number] = station
            self.add_station_areas(number, station.areas)

    def request_length(self, buffer):
        return devicekit.delimited_length(buffer, START, CR, LONGEST_FRAME)

    def takes_faults(self, request):
        return request[1:3] in self.stations

    def answer(self, request, session):
        station = self.stations.get(request[1:3])
        if station is None:
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        number = station.number
        if mode == "other_station":
            number = int(fault.get("station", number + 1)) % 256
        head = b"%%%02X" % number
        try:
            if mode == "error":
                raise Refused(str(fault.get("code", "61")).encode(), "ordered")
            echo, data = self.serve(station, request)
        except Refused as refusal:
            return self.framed(head + b"!" + refusal.code)
        if mode == "other_echo":
            echo = str(fault.get("echo", echo.translate(bytes.maketrans(b"RW", b"WR")).decode())).encode()
        elif mode == "short_data":
            data = data[:max(0, len(data) - int(fault.get("missing", 4)))]
        answer = self.framed(head + b"$" + echo + data)
        if mode == "bad_bcc":
            check = int(answer[-3:-1], 16)
            answer = answer[:-3] + b"%02X" % ((check + 1) & 0xFF) + b"\r"
        return answer

    @staticmethod
    def framed(text):
        return text + bcc(text) + b"\r"

    @staticmethod
    def serve(station, frame):
        """The echo and data of a request, carried out."""
        text, check = frame[:-3], frame[-3:-1]
        if len(frame) < 7 or bcc(text) != check:
            raise Refused(BCC_ERROR, "BCC")
        if text[3:4] != b"#":
            raise Refused(FORMAT_ERROR, "no '#'")
        echo = text[4:6]
        body = text[4:]
        if body.startswith(b"WCP"):
            station.write_points(body[3:])
            return echo, b""
        name = next((name for name in COMMANDS if body.startswith(name)), None)
        if name is None:
            raise Refused(NOT_SUPPORTED, "command %r" % body[:3])
        words, data = station.words(name, body[len(name):])
        if COMMANDS[name].writes:
            station.write(words, data)
            return echo, b""
        values = station.read(words)
        return echo, b"".join(b"%02X%02X" % (value & 0xFF, value >> 8) for value in values)


if __name__ == "__main__":
    devicekit.run(MewtocolLine())

"""A Yamatake controller on a serial line, answering CPL frames: the SDC
digital controller or the NX-D15/25 controller.

Command line:
  python3 cplcontroller.py --serial PTY [--model sdc|nx] [--station N]
                           [--words N] [--most-words N] [--control PORT]
                                                        (or --tcp PORT)
  --model       sdc (default) or nx
  --station N   the controller's station: 0-127 for the SDC, 0-255 for the
                NX (default 1)
  --words N     the controller has the words 0 to N-1 (default 65536); a
                word number from N on is out of its range
  --most-words N  the most words one frame may carry (default: the
                model's, below)
The line settings of a pty do not matter.

Frames (ASCII, hexadecimal digits upper case):
  request   STX ss "00" "X" command fields ETX cc CR LF
  answer    STX ss "00" "X" ee data ETX cc CR LF
  ss  the station, two hexadecimal digits ("01"; the NX's station 200 is
      "C8"); "00" the sub-address; "X" the device code
  cc  the checksum: (256 - the 8-bit sum of every byte from STX through
      ETX) mod 256, two hexadecimal digits
  ee  the end code, "00" for a normal end; an answer with another end code
      carries no data, so every write answer and every refusal is 13 bytes
Commands (wwww a word number in 4 hexadecimal digits, vvvv a word's value
as its 16-bit two's complement in 4 hexadecimal digits, n a decimal number
without leading zeros, v a signed decimal value, "-" only when negative):
  RS ,nW,n              read words, decimal: start and count; the answer's
                        data is "," v per word              (SDC)
  WS ,nW ,v ,v ...      write words, decimal, from the start  (SDC)
  RD wwww cccc          read words: start and count (4 hexadecimal digits);
                        the data is vvvv per word           (SDC and NX)
  WD wwww vvvv vvvv ... write words from the start          (SDC and NX)
  RU 00 wwww wwww ...   read the words named, in that order (a word may be
                        named twice); the data is vvvv per word  (SDC)
  WU 00 wwww vvvv ...   write each named word its value     (SDC)
Examples: "0100XRD00640001" "C1" reads word 0x64 of station 1;
"0100XRS,100W,1" "CC" word 100; "0100XRU0000640065" "46" words 0x64, 0x65.
The NX answers RD and WD only.

Where the protocol leaves the controller open, this one:
  - answers only a whole frame with its own station, sub-address "00",
    device code "X", a right checksum (upper-case digits) and CR LF after
    it; any other frame gets no answer and changes nothing (TAKEN[0]
    counts them). Bytes before an STX are dropped, and so is a frame that a
    new STX interrupts or that the line leaves unfinished for 100 ms
  - carries out a frame whole or not at all: a refused write changes no
    word. End codes it answers by itself:
      99  a command it does not know (WU, RU, RS and WS on the NX), fields
          of another form than the command's (a missing "," or "W", a
          wrong number of digits, RU/WU without the sub-command "00")
      10  a number that is not one: a hexadecimal digit that is not 0-9 or
          A-F, a decimal number with a leading zero or a "+"
      40  a word count of 0 or above the most words, write data that is not
          whole words
      41  a word outside 0 to N-1 (--words), a run past the last word
      22  a WS value outside -32768 to 32767
      23  a write to a locked word (LOCKED[w] = 1): the instrument's own
          conditions keep it from writing
  - takes at most these words a frame (--most-words overrides both): the
    SDC 101 for RS, WS, RD and WD (an RD answer of 101 words is 417 bytes)
    and 28 for RU and WU; the NX 28 for RD and 27 for WD
  - keeps no pacing of its own: it answers a frame as soon as it is whole;
    the frame log gives every frame's arrival so tests can check a
    driver's pauses

Memory (control-port area names):
  W       65536 words of 16 bits: the controller's data words (a value set
          below 0 is kept as its 16-bit two's complement)
  LOCKED  65536 bits: a locked word refuses writes with end code 23
  TAKEN   8 counters of 16 bits: 0 frames refused without an answer, 1-6
          the commands carried out (RS WS RD WD RU WU), 7 answers sent
          with an end code other than 00

Control orders besides devicekit's:
  {"op": "frames"}            -> {"frames": [...]}: every frame received, in
                              order, decoded: {"at_ms": arrival on the
                              device's clock, "gap_ms": since the previous
                              answer went out (null for the first),
                              "station", "command" (both null: no CPL
                              frame; a frame to another station has them),
                              "start", "count" (RS RD
                              WS WD), "addresses" (RU WU), "values" (writes),
                              "end" (the end code answered, null: no
                              answer)}. clear_log empties it too.
  {"op": "away", "ms": n}     for n ms the controller hears and sends
                              nothing: frames stand in the logs, are not
                              carried out and take no fault (no "ms":
                              until ordered back; 0: back now)

Family faults ({"op": "fault", "mode": ..., "count": n, "on": command};
each takes the next n frames the controller answers, of the command `on`
(RS WS RD WD RU WU) when given):
  end_code [code]      the answer with end code `code` (two characters,
                       default "99") and no data; nothing is carried out
  ignore               no answer, nothing carried out (the frame was not
                       heard)
  bad_sum              the answer's checksum one too high; carried out
  short [length]       the answer's first length - 2 bytes (default 12)
                       and CR LF: a cut answer that still ends its line
  other_station [station]  the answer names `station` (default the
                       controller's + 1, mod 256), its checksum right
  short_data [missing] a read answer with `missing` data characters fewer
                       (default 4), its checksum right
  extra_data [chars]   a read answer with `chars` more data characters
                       ("0", default 4, one word), its checksum right
The generic faults of devicekit (silence, slow, cut, split, garble,
replace, junk) work too, and a frame is carried out under them; its drop
would close the serial line for good.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

STX, ETX = 0x02, 0x03
SUBADDRESS = b"00"
DEVICE_CODE = b"X"
WORDS = 65536
LONGEST_FRAME = 8192
FRAME_GAP = 0.1

NORMAL_END = b"00"
UNDEFINED, CONVERSION, WRITTEN_VALUE, WRITE_DISABLED, WORD_COUNT, ADDRESS_RANGE = (
    b"99", b"10", b"22", b"23", b"40", b"41")

COMMANDS = ["RS", "WS", "RD", "WD", "RU", "WU"]
REFUSED, ERROR_ANSWERS = 0, len(COMMANDS) + 1
FAMILY_FAULTS = {"end_code", "ignore", "bad_sum", "short", "other_station", "short_data", "extra_data"}

HEX_WORD = re.compile(rb"[0-9A-F]{4}")
UNSIGNED = re.compile(rb"0|[1-9][0-9]*")
SIGNED = re.compile(rb"0|-?[1-9][0-9]*")


class Model:
    """The stations a model takes, and the commands it knows with the most
    words each carries."""

    def __init__(self, highest_station, most_words):
        self.highest_station, self.most_words = highest_station, most_words


MODELS = {
    "sdc": Model(127, {"RS": 101, "WS": 101, "RD": 101, "WD": 101, "RU": 28, "WU": 28}),
    "nx": Model(255, {"RD": 28, "WD": 27}),
}


def checksum(text):
    """The two checksum digits of the bytes from STX through ETX."""
    return b"%02X" % ((256 - sum(text)) % 256)


def framed(text):
    """STX, `text`, ETX, the checksum, CR LF."""
    covered = bytes([STX]) + text + bytes([ETX])
    return covered + checksum(covered) + b"\r\n"


def hex_word(value):
    return b"%04X" % (value & 0xFFFF)


def signed(value):
    return value - 0x10000 if value & 0x8000 else value


class Refused(Exception):
    """The frame is answered with this end code."""

    def __init__(self, code, why):
        super().__init__(why)
        self.code = code


class Request:
    """A frame the controller reads: its station and command, and what the
    command names, filled in while it is carried out."""

    def __init__(self, station, command, fields):
        self.station, self.command, self.fields = station, command, fields
        self.start = self.count = self.addresses = self.values = None

    def entry(self):
        entry = {"station": self.station, "command": self.command}
        for name in ("start", "count", "addresses", "values"):
            value = getattr(self, name)
            if value is not None:
                entry[name] = value
        return entry


def parse(frame):
    """The Request of a whole frame (STX through LF), or None when the frame
    is not one a controller reads."""
    if len(frame) < 13 or frame[0] != STX or frame[-2:] != b"\r\n" or frame[-5] != ETX:
        return None
    if frame[-4:-2] != checksum(frame[:-4]):
        return None
    station = frame[1:3]
    if not re.fullmatch(rb"[0-9A-F]{2}", station) or frame[3:5] != SUBADDRESS or frame[5:6] != DEVICE_CODE:
        return None
    return Request(int(station, 16), frame[6:8].decode("ascii", "replace"), frame[8:-5])


def hex_words(text, why):
    """The 4-digit hexadecimal numbers of `text`, whose length is a multiple
    of 4."""
    words = [text[i:i + 4] for i in range(0, len(text), 4)]
    for word in words:
        if not HEX_WORD.fullmatch(word):
            raise Refused(CONVERSION, "%s %r" % (why, word))
    return [int(word, 16) for word in words]


def decimal(text, pattern, why):
    if not pattern.fullmatch(text):
        raise Refused(CONVERSION, "%s %r" % (why, text))
    return int(text)


class CplController(devicekit.Device):
    """A Yamatake SDC or NX controller on a serial line (CPL)."""

    frame_gap = FRAME_GAP

    def __init__(self):
        super().__init__()
        self.areas = {
            "W": devicekit.Area(WORDS, 16),
            "LOCKED": devicekit.Area(WORDS, 1),
            "TAKEN": devicekit.Area(ERROR_ANSWERS + 1, 16),
        }
        self.model = MODELS["sdc"]
        self.most_words = dict(self.model.most_words)
        self.station = 1
        self.words = WORDS
        self.clock_start = time.monotonic()
        self.frames = []
        self.last_answer = None     # time.monotonic() of the last answer sent
        self.away_until = None      # time.monotonic() when back, inf: until ordered
        self.request = None         # the Request of the frame being handled

    def add_arguments(self, parser):
        parser.add_argument("--model", choices=sorted(MODELS), default="sdc", help="sdc (default) or nx")
        parser.add_argument("--station", type=int, default=1, help="the controller's station (default 1)")
        parser.add_argument("--words", type=int, default=WORDS, help="words 0 to N-1 (default %d)" % WORDS)
        parser.add_argument("--most-words", type=int, help="the most words a frame carries (default: the model's)")

    def configure(self, options):
        self.model = MODELS[options.model]
        if not 0 <= options.station <= self.model.highest_station:
            raise SystemExit("station %d outside 0-%d" % (options.station, self.model.highest_station))
        if not 1 <= options.words <= WORDS:
            raise SystemExit("words %d outside 1-%d" % (options.words, WORDS))
        self.station, self.words = options.station, options.words
        self.most_words = dict(self.model.most_words)
        if options.most_words is not None:
            if options.most_words < 1:
                raise SystemExit("most words %d below 1" % options.most_words)
            self.most_words = dict.fromkeys(self.most_words, options.most_words)

    # -- presence ------------------------------------------------------------

    def away(self):
        if self.away_until is not None and time.monotonic() >= self.away_until:
            self.away_until = None
        return self.away_until is not None

    def go_away(self, ms):
        if ms is None:
            self.away_until = float("inf")
        else:
            self.away_until = time.monotonic() + ms / 1000.0 if ms > 0 else None

    # -- frames ----------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] != STX:
            at = buffer.find(bytes([STX]))
            return -(at if at > 0 else len(buffer))
        end = buffer.find(bytes([ETX]))
        restart = buffer.find(bytes([STX]), 1)
        if restart > 0 and (end < 0 or restart < end + 5):
            return -restart
        if end < 0:
            return -len(buffer) if len(buffer) > LONGEST_FRAME else 0
        return end + 5 if len(buffer) >= end + 5 else 0

    def heard(self, frame):
        """The Request of a frame this controller answers, or None."""
        if self.away():
            return None
        request = parse(frame)
        return request if request is not None and request.station == self.station else None

    def takes_faults(self, request):
        # The kit asks this just before take_fault(): a fault waits for a
        # frame the controller answers, of its command when it names one.
        self.request = self.heard(request)
        return self.request is not None

    def take_fault(self):
        command = self.request.command if self.request else None
        return super().take_fault(lambda fault: fault.get("on") in (None, command))

    def check_fault(self, fault):
        mode, on = fault.get("mode"), fault.get("on")
        if mode not in FAMILY_FAULTS and mode not in devicekit.GENERIC_FAULTS:
            raise ValueError("unknown fault %r" % mode)
        if on is not None and on not in COMMANDS:
            raise ValueError("no command %r" % on)
        if mode == "end_code" and not re.fullmatch(r"[\x20-\x7e]{2}", str(fault.get("code", "99"))):
            raise ValueError("end code %r is not two characters" % fault.get("code"))

    def answer(self, frame, session):
        now = time.monotonic()
        entry = {"at_ms": round((now - self.clock_start) * 1000, 3),
                 "gap_ms": None if self.last_answer is None else round((now - self.last_answer) * 1000, 3),
                 "station": None, "command": None, "end": None}
        self.frames.append(entry)
        if self.away():
            return None
        request = parse(frame)
        if request is not None:
            entry.update(station=request.station, command=request.command)
        if request is None or request.station != self.station:
            self.count(REFUSED)
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        if mode == "ignore":
            return None
        try:
            if mode == "end_code":
                raise Refused(str(fault.get("code", "99")).encode(), "ordered")
            data = self.carry_out(request)
            end = NORMAL_END
        except Refused as refusal:
            data, end = b"", refusal.code
            self.count(ERROR_ANSWERS)
        entry.update(request.entry())
        entry["end"] = end.decode()
        if mode == "short_data":
            data = data[:max(0, len(data) - int(fault.get("missing", 4)))]
        elif mode == "extra_data" and data:
            data += b"0" * int(fault.get("chars", 4))
        station = int(fault.get("station", self.station + 1)) % 256 if mode == "other_station" else self.station
        reply = framed(b"%02X" % station + SUBADDRESS + DEVICE_CODE + end + data)
        if mode == "bad_sum":
            reply = reply[:-4] + b"%02X" % ((int(reply[-4:-2], 16) + 1) % 256) + b"\r\n"
        elif mode == "short":
            reply = reply[:max(0, int(fault.get("length", 12)) - 2)] + b"\r\n"
        return reply

    def count(self, element):
        taken = self.areas["TAKEN"]
        taken.set(element, [taken.values[element] + 1])

    # -- commands --------------------------------------------------------------

    def carry_out(self, request):
        """The answer's data of a request, carried out whole."""
        if request.command not in self.most_words:
            raise Refused(UNDEFINED, "command %r" % request.command)
        data = getattr(self, "do_" + request.command)(request, request.fields)
        self.count(1 + COMMANDS.index(request.command))
        return data

    def check_count(self, request, count):
        if not 1 <= count <= self.most_words[request.command]:
            raise Refused(WORD_COUNT, "%d words" % count)

    def check_words(self, addresses):
        for address in addresses:
            if address >= self.words:
                raise Refused(ADDRESS_RANGE, "word %d" % address)

    def check_writable(self, addresses):
        locked = self.areas["LOCKED"].values
        for address in addresses:
            if locked[address]:
                raise Refused(WRITE_DISABLED, "word %d is locked" % address)

    def read_words(self, addresses):
        memory = self.areas["W"].values
        return [memory[address] for address in addresses]

    def write_words(self, addresses, values):
        self.check_writable(addresses)
        memory = self.areas["W"].values
        for address, value in zip(addresses, values):
            memory[address] = value & 0xFFFF

    def run(self, request, start, count):
        request.start, request.count = start, count
        self.check_count(request, count)
        addresses = list(range(start, start + count))
        self.check_words(addresses)
        return addresses

    def do_RD(self, request, fields):
        if len(fields) != 8:
            raise Refused(UNDEFINED, "RD fields %r" % fields)
        start, count = hex_words(fields, "RD field")
        return b"".join(hex_word(value) for value in self.read_words(self.run(request, start, count)))

    def do_WD(self, request, fields):
        if len(fields) < 4:
            raise Refused(UNDEFINED, "WD fields %r" % fields)
        if len(fields) % 4:
            raise Refused(WORD_COUNT, "WD data of %d characters" % (len(fields) - 4))
        start, *values = hex_words(fields, "WD field")
        request.values = [signed(value) for value in values]
        self.write_words(self.run(request, start, len(values)), values)
        return b""

    def do_RS(self, request, fields):
        match = re.fullmatch(rb",([^,W]*)W,([^,W]*)", fields)
        if match is None:
            raise Refused(UNDEFINED, "RS fields %r" % fields)
        start = decimal(match.group(1), UNSIGNED, "start")
        count = decimal(match.group(2), UNSIGNED, "count")
        values = self.read_words(self.run(request, start, count))
        return b"".join(b",%d" % signed(value) for value in values)

    def do_WS(self, request, fields):
        match = re.fullmatch(rb",([^,W]*)W((?:,[^,W]*)*)", fields)
        if match is None:
            raise Refused(UNDEFINED, "WS fields %r" % fields)
        start = decimal(match.group(1), UNSIGNED, "start")
        texts = match.group(2).split(b",")[1:]
        values = [decimal(text, SIGNED, "value") for text in texts]
        request.values = values
        addresses = self.run(request, start, len(values))
        for value in values:
            if not -32768 <= value <= 32767:
                raise Refused(WRITTEN_VALUE, "value %d" % value)
        self.write_words(addresses, values)
        return b""

    def do_RU(self, request, fields):
        if fields[:2] != b"00" or len(fields) % 4 != 2:
            raise Refused(UNDEFINED, "RU fields %r" % fields)
        addresses = hex_words(fields[2:], "RU word")
        request.addresses = addresses
        self.check_count(request, len(addresses))
        self.check_words(addresses)
        return b"".join(hex_word(value) for value in self.read_words(addresses))

    def do_WU(self, request, fields):
        if fields[:2] != b"00" or len(fields) % 8 != 2:
            raise Refused(UNDEFINED, "WU fields %r" % fields)
        numbers = hex_words(fields[2:], "WU field")
        addresses, values = numbers[0::2], numbers[1::2]
        request.addresses, request.values = addresses, [signed(value) for value in values]
        self.check_count(request, len(addresses))
        self.check_words(addresses)
        self.write_words(addresses, values)
        return b""


class CplLine(devicekit.Server):
    """The kit's server, telling the controller when an answer went out,
    with the controller's own control orders."""

    def handle(self, session, request):
        sent = len(self.replies)
        super().handle(session, request)
        if len(self.replies) > sent:
            self.device.last_answer = time.monotonic()

    def command(self, order):
        op = order["op"]
        if op == "frames":
            return {"frames": self.device.frames}
        if op == "away":
            self.device.go_away(order.get("ms"))
            return {}
        if op == "clear_log":
            self.device.frames.clear()
        if op == "fault":
            self.device.check_fault(order)
        return super().command(order)


if __name__ == "__main__":
    devicekit.run(CplController(), server=CplLine)

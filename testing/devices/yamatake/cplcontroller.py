"""A Yamatake controller on a serial line, answering CPL frames: the SDC
digital controller, the NX-D15/25 controller or the DCP program controller.

Command line:
  python3 cplcontroller.py --serial PTY [--model sdc|nx|dcp] [--station N]
                           [--words N] [--most-words N] [--control PORT]
                                                        (or --tcp PORT)
  --model       sdc (default), nx or dcp
  --station N   the controller's station: 0-127 for the SDC and the DCP,
                0-255 for the NX (default 1)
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
      ETX) mod 256, two hexadecimal digits. The DCP takes frames without
      it too (ETX CR LF) and then answers without it
  ee  the end code, "00" for a normal end; an answer with another end code
      carries no data (unless a fault orders it, below), so every write
      answer and every refusal is 13 bytes (11 without the checksum)
Commands (wwww a word number in 4 hexadecimal digits, vvvv a word's value
as its 16-bit two's complement in 4 hexadecimal digits, n a decimal number
without leading zeros, v a signed decimal value, "-" only when negative):
  RS ,nW,n              read words, decimal: start and count; the answer's
                        data is "," v per word              (SDC, DCP)
  WS ,nW ,v ,v ...      write words, decimal, from the start  (SDC, DCP)
  RD wwww cccc          read words: start and count (4 hexadecimal digits);
                        the data is vvvv per word           (all)
  WD wwww vvvv vvvv ... write words from the start          (all)
  RU 00 wwww wwww ...   read the words named, in that order (a word may be
                        named twice); the data is vvvv per word  (SDC, DCP)
  WU 00 wwww vvvv ...   write each named word its value     (SDC, DCP)
The DCP's program files (p a program 1-19, s a segment 1-30, both decimal):
  FO ,p,R,0             open program p for reading, its answer has no data
  FO ,p,W,0             open program p for writing
  FR ,p,s               read segment s of the open program; the answer's
                        data is ",FR," p "," s "," and the segment block
  FW ,p,s,block         write segment s of the open program
  FC ,p                 close program p
  A segment block is hexadecimal text, four digits a word: 30 words (120
  characters) for segment 1, 23 words (92 characters) for every other.
  So the block of an answer to FR of program 3, segment 1 starts at
  character 16 (STX is 0), one later for each number above 9.
Examples: "0100XRD00640001" "C1" reads word 0x64 of station 1;
"0100XRS,100W,1" "CC" word 100; "0100XRU0000640065" "46" words 0x64, 0x65;
"0100XFO,3,R,0" (no checksum) opens program 3 of station 1 for reading.
The NX answers RD and WD only.

Where the protocol leaves the controller open, this one:
  - answers only a whole frame with its own station, sub-address "00",
    device code "X", a right checksum (upper-case digits) or, on the DCP,
    none, and CR LF after it; any other frame gets no answer and changes
    nothing (TAKEN[0] counts them). Bytes before an STX are dropped, and so
    is a frame that a new STX interrupts or that the line leaves unfinished
    for 100 ms
  - carries out a frame whole or not at all: a refused write changes no
    word. End codes it answers by itself (SDC and NX / DCP):
      99 / 99  a command it does not know (WU, RU, RS, WS and the file
               commands on the NX; the file commands on the SDC)
      99 / 40  fields of another form than the command's (a missing "," or
               "W", a wrong number of digits, RU/WU without the
               sub-command "00", FO with an attribute other than R or W or
               a last field other than 0)
      10 / 40  a number that is not one: a hexadecimal digit that is not
               0-9 or A-F, a decimal number with a leading zero or a "+"
      40 / 41  a word count of 0 or above the most words, write data that
               is not whole words
      41 / 42  a word outside 0 to N-1 (--words), a run past the last word
      22 / 44  a WS value outside -32768 to 32767
      23 / 45  a write to a locked word (LOCKED[w] = 1): the instrument's
               own conditions keep it from writing
    and on the DCP's files:
      50  FO while a program is open (one program is open at a time)
      51  FR, FW or FC of a program that is not the open one
      52  a program outside 1-19, a segment outside 1-30, FR of a segment
          the program does not have
      54  FR of a program open for writing, FW of one open for reading
      57  FW with a block of the wrong length or not of upper-case
          hexadecimal digits
  - takes at most these words a frame (--most-words overrides them all):
    the SDC 101 for RS, WS, RD and WD (an RD answer of 101 words is 417
    bytes) and 28 for RU and WU; the NX 28 for RD and 27 for WD; the DCP 16
    for every word command
  - keeps a program as the blocks of its segments, in order: FW replaces
    the block of its segment (a segment past the last leaves the ones in
    between missing) and keeps the others; opening for writing erases
    nothing. The blocks' values are not checked, only their form. Programs
    stay when the controller is away, and so does the open program unless
    it restarts (see "away")
  - keeps no pacing of its own: it answers a frame as soon as it is whole;
    the frame log gives every frame's arrival so tests can check a
    driver's pauses

Memory (control-port area names):
  W       65536 words of 16 bits: the controller's data words (a value set
          below 0 is kept as its 16-bit two's complement)
  LOCKED  65536 bits: a locked word refuses writes with end code 23 (45)
  TAKEN   12 counters of 16 bits: 0 frames refused without an answer, 1-6
          the commands carried out (RS WS RD WD RU WU), 7 answers sent
          with an end code other than 00, 8-11 the file commands carried
          out (FO FR FW FC)

Control orders besides devicekit's:
  {"op": "frames"}            -> {"frames": [...]}: every frame received, in
                              order, decoded: {"at_ms": arrival on the
                              device's clock, "gap_ms": since the previous
                              answer went out (null for the first),
                              "station", "command" (both null: no CPL
                              frame; a frame to another station has them),
                              "checksum" (whether the frame carried one),
                              "start", "count" (RS RD WS WD), "addresses"
                              (RU WU), "values" (writes), "program",
                              "segment", "mode" ("R" or "W"), "block" (FW)
                              (file commands), "end" (the end code
                              answered, null: no answer)}. clear_log
                              empties it too.
  {"op": "away", "ms": n, "restart": b}  for n ms the controller hears and
                              sends nothing: frames stand in the logs, are
                              not carried out and take no fault (no "ms":
                              until ordered back; 0: back now). With
                              "restart" true it comes back as after a power
                              cut: no program is open any more
  {"op": "program", "number": p}  -> {"segments": [block or null, ...]}:
                              program p's blocks from segment 1 (null: a
                              segment missing before a later one)
  {"op": "program", "number": p, "segments": [...]}  sets program p whole
                              ([] empties it); each block must have its
                              segment's length and upper-case digits
  {"op": "file"}              -> {"open": {"program": p, "mode": "R"|"W"}
                              or null}

Family faults ({"op": "fault", "mode": ..., "count": n, "on": command,
"segment": s}; each takes the next n frames the controller answers, of the
command `on` (RS WS RD WD RU WU FO FR FW FC) when given, and of FR or FW
of segment `s` when given):
  end_code [code, carry_out]  the answer with end code `code` (two
                       characters, default "99") and no data; nothing is
                       carried out, unless carry_out is true: then the
                       frame is carried out and answered with its data
                       under that end code (a refusal of its own wins)
  ignore               no answer, nothing carried out (the frame was not
                       heard)
  bad_sum              the answer's checksum one too high; carried out (an
                       answer without a checksum goes out unchanged)
  lower_sum            the answer's checksum digits in lower case, its
                       value right; carried out
  short [length]       the answer's first length - 2 bytes (default 12)
                       and CR LF: a cut answer that still ends its line
  other_station [station]  the answer names `station` (default the
                       controller's + 1, mod 256), its checksum right
  short_data [missing] a read answer with `missing` data characters fewer
                       (default 4), its checksum right
  extra_data [chars]   a read answer with `chars` more data characters
                       ("0", default 4, one word), its checksum right
  no_trailer           the answer up to its data, without ETX, checksum
                       and CR LF (an FR answer of segment 1 then ends with
                       the 120 characters of the block); carried out
The generic faults of devicekit (silence, slow, cut, split, garble,
replace, junk) work too, and a frame is carried out under them; its drop
would close the serial line for good.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cpl  # noqa: E402
import devicekit  # noqa: E402
from cpl import FAMILY_FAULTS, LONGEST_FRAME, Refused, framed  # noqa: E402,F401 (its tests name them here)

WORDS = 65536

WORD_COMMANDS = ["RS", "WS", "RD", "WD", "RU", "WU"]
FILE_COMMANDS = ["FO", "FR", "FW", "FC"]
COMMANDS = WORD_COMMANDS + FILE_COMMANDS
REFUSED, ERROR_ANSWERS = 0, len(WORD_COMMANDS) + 1
COUNTERS = dict({command: 1 + i for i, command in enumerate(WORD_COMMANDS)},
                **{command: ERROR_ANSWERS + 1 + i for i, command in enumerate(FILE_COMMANDS)})

PROGRAMS = 19
SEGMENTS = 30

UNSIGNED = re.compile(rb"0|[1-9][0-9]*")
SIGNED = re.compile(rb"0|-?[1-9][0-9]*")

# Why a frame is refused, and the end code each model answers for it.
SDC_END_CODES = {"undefined": b"99", "form": b"99", "conversion": b"10", "word_count": b"40",
                 "address_range": b"41", "written_value": b"22", "write_disabled": b"23"}
DCP_END_CODES = {"undefined": b"99", "form": b"40", "conversion": b"40", "word_count": b"41",
                 "address_range": b"42", "written_value": b"44", "write_disabled": b"45",
                 "already_open": b"50", "not_open": b"51", "no_segment": b"52", "attribute": b"54",
                 "block_data": b"57"}


class Model:
    """The stations a model takes, the word commands it knows with the most
    words each carries, its end codes, and whether it keeps program files
    (and takes frames without a checksum)."""

    def __init__(self, highest_station, most_words, end_codes, files=False):
        self.highest_station, self.most_words, self.end_codes = highest_station, most_words, end_codes
        self.files = files


MODELS = {
    "sdc": Model(127, {"RS": 101, "WS": 101, "RD": 101, "WD": 101, "RU": 28, "WU": 28}, SDC_END_CODES),
    "nx": Model(255, {"RD": 28, "WD": 27}, SDC_END_CODES),
    "dcp": Model(127, dict.fromkeys(WORD_COMMANDS, 16), DCP_END_CODES, files=True),
}


def hex_word(value):
    return b"%04X" % (value & 0xFFFF)


def signed(value):
    return value - 0x10000 if value & 0x8000 else value


def block_length(segment):
    """Characters of a segment block: 30 words for the first, 23 after."""
    return 120 if segment == 1 else 92


class Request(cpl.Request):
    """A word or file command, with what it names for the frame log."""

    NAMES = ("start", "count", "addresses", "values", "program", "segment", "mode", "block")

    def file_segment(self):
        """The segment an FR or FW frame names, None for any other."""
        if self.command not in ("FR", "FW"):
            return None
        match = re.match(rb",[0-9]+,([0-9]+)(?:,|$)", self.fields)
        return int(match.group(1)) if match else None


def hex_words(text, why):
    """The 4-digit hexadecimal numbers of `text`, whose length is a multiple
    of 4."""
    return cpl.hex_numbers(text, 4, why)


def decimal(text, pattern, why):
    if not pattern.fullmatch(text):
        raise Refused("conversion", "%s %r" % (why, text))
    return int(text)


def check_block(segment, block):
    """Refuses a block that is not the segment's length of upper-case
    hexadecimal digits."""
    if len(block) != block_length(segment) or not re.fullmatch(rb"[0-9A-F]*", block):
        raise Refused("block_data", "segment %d block of %d characters" % (segment, len(block)))


class ProgramFiles:
    """The DCP's programs, each the blocks of its segments, and the one
    program that is open for reading or writing."""

    def __init__(self):
        self.programs = {number: [] for number in range(1, PROGRAMS + 1)}
        self.open = None        # (program, "R" or "W")

    @staticmethod
    def check_numbers(program, segment=1):
        if not 1 <= program <= PROGRAMS or not 1 <= segment <= SEGMENTS:
            raise Refused("no_segment", "program %d segment %d" % (program, segment))

    def check_open(self, program, mode=None):
        if self.open is None or self.open[0] != program:
            raise Refused("not_open", "program %d is not open" % program)
        if mode is not None and self.open[1] != mode:
            raise Refused("attribute", "program %d is open for %s" % (program, self.open[1]))

    def open_program(self, program, mode):
        self.check_numbers(program)
        if self.open is not None:
            raise Refused("already_open", "program %d is open" % self.open[0])
        self.open = (program, mode)

    def read(self, program, segment):
        self.check_numbers(program, segment)
        self.check_open(program, "R")
        blocks = self.programs[program]
        if segment > len(blocks) or blocks[segment - 1] is None:
            raise Refused("no_segment", "program %d has no segment %d" % (program, segment))
        return blocks[segment - 1]

    def write(self, program, segment, block):
        self.check_numbers(program, segment)
        self.check_open(program, "W")
        check_block(segment, block)
        blocks = self.programs[program]
        blocks.extend([None] * (segment - len(blocks)))
        blocks[segment - 1] = block

    def close(self, program):
        self.check_numbers(program)
        self.check_open(program)
        self.open = None

    # -- the control port --------------------------------------------------------

    def program(self, number):
        self.check_control_number(number)
        return [None if block is None else block.decode() for block in self.programs[number]]

    def set_program(self, number, segments):
        self.check_control_number(number)
        if len(segments) > SEGMENTS:
            raise ValueError("%d segments, at most %d" % (len(segments), SEGMENTS))
        blocks = [None if text is None else str(text).encode("ascii") for text in segments]
        for segment, block in enumerate(blocks, 1):
            if block is not None:
                try:
                    check_block(segment, block)
                except Refused as refusal:
                    raise ValueError(str(refusal))
        self.programs[number] = blocks

    @staticmethod
    def check_control_number(number):
        if not isinstance(number, int) or not 1 <= number <= PROGRAMS:
            raise ValueError("no program %r" % number)


class CplController(cpl.CplDevice):
    """A Yamatake SDC, NX or DCP controller on a serial line (CPL)."""

    request_type = Request
    commands = COMMANDS

    def __init__(self):
        super().__init__()
        self.areas = {
            "W": devicekit.Area(WORDS, 16),
            "LOCKED": devicekit.Area(WORDS, 1),
            "TAKEN": devicekit.Area(max(COUNTERS.values()) + 1, 16),
        }
        self.model = MODELS["sdc"]
        self.most_words = dict(self.model.most_words)
        self.words = WORDS
        self.files = ProgramFiles()

    @property
    def station(self):
        return next(iter(self.stations))

    @property
    def checksum_optional(self):
        return self.model.files

    def add_arguments(self, parser):
        parser.add_argument("--model", choices=sorted(MODELS), default="sdc", help="sdc (default), nx or dcp")
        parser.add_argument("--station", type=int, default=1, help="the controller's station (default 1)")
        parser.add_argument("--words", type=int, default=WORDS, help="words 0 to N-1 (default %d)" % WORDS)
        parser.add_argument("--most-words", type=int, help="the most words a frame carries (default: the model's)")

    def configure(self, options):
        self.model = MODELS[options.model]
        if not 0 <= options.station <= self.model.highest_station:
            raise SystemExit("station %d outside 0-%d" % (options.station, self.model.highest_station))
        if not 1 <= options.words <= WORDS:
            raise SystemExit("words %d outside 1-%d" % (options.words, WORDS))
        self.stations, self.words = {options.station}, options.words
        self.most_words = dict(self.model.most_words)
        if options.most_words is not None:
            if options.most_words < 1:
                raise SystemExit("most words %d below 1" % options.most_words)
            self.most_words = dict.fromkeys(self.most_words, options.most_words)

    # -- the line's hooks -------------------------------------------------------

    def restarted(self, stations):
        self.files.open = None

    def not_heard(self):
        self.count(REFUSED)

    def error_answered(self):
        self.count(ERROR_ANSWERS)

    def fault_waits_for(self, fault, request):
        segment = request.file_segment() if request else None
        return super().fault_waits_for(fault, request) and fault.get("segment") in (None, segment)

    def check_fault(self, fault):
        super().check_fault(fault)
        segment = fault.get("segment")
        if segment is not None and (not isinstance(segment, int) or not 1 <= segment <= SEGMENTS):
            raise ValueError("no segment %r" % segment)

    def end_code(self, reason):
        return self.model.end_codes[reason]

    def count(self, element):
        taken = self.areas["TAKEN"]
        taken.set(element, [taken.values[element] + 1])

    # -- commands --------------------------------------------------------------

    def carry_out(self, request):
        """The answer's data of a request, carried out whole."""
        known = request.command in self.most_words or (self.model.files and request.command in FILE_COMMANDS)
        if not known:
            raise Refused("undefined", "command %r" % request.command)
        data = getattr(self, "do_" + request.command)(request, request.fields)
        self.count(COUNTERS[request.command])
        return data

    def check_count(self, request, count):
        if not 1 <= count <= self.most_words[request.command]:
            raise Refused("word_count", "%d words" % count)

    def check_words(self, addresses):
        for address in addresses:
            if address >= self.words:
                raise Refused("address_range", "word %d" % address)

    def check_writable(self, addresses):
        locked = self.areas["LOCKED"].values
        for address in addresses:
            if locked[address]:
                raise Refused("write_disabled", "word %d is locked" % address)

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
            raise Refused("form", "RD fields %r" % fields)
        start, count = hex_words(fields, "RD field")
        return b"".join(hex_word(value) for value in self.read_words(self.run(request, start, count)))

    def do_WD(self, request, fields):
        if len(fields) < 4:
            raise Refused("form", "WD fields %r" % fields)
        if len(fields) % 4:
            raise Refused("word_count", "WD data of %d characters" % (len(fields) - 4))
        start, *values = hex_words(fields, "WD field")
        request.values = [signed(value) for value in values]
        self.write_words(self.run(request, start, len(values)), values)
        return b""

    def do_RS(self, request, fields):
        match = re.fullmatch(rb",([^,W]*)W,([^,W]*)", fields)
        if match is None:
            raise Refused("form", "RS fields %r" % fields)
        start = decimal(match.group(1), UNSIGNED, "start")
        count = decimal(match.group(2), UNSIGNED, "count")
        values = self.read_words(self.run(request, start, count))
        return b"".join(b",%d" % signed(value) for value in values)

    def do_WS(self, request, fields):
        match = re.fullmatch(rb",([^,W]*)W((?:,[^,W]*)*)", fields)
        if match is None:
            raise Refused("form", "WS fields %r" % fields)
        start = decimal(match.group(1), UNSIGNED, "start")
        texts = match.group(2).split(b",")[1:]
        values = [decimal(text, SIGNED, "value") for text in texts]
        request.values = values
        addresses = self.run(request, start, len(values))
        for value in values:
            if not -32768 <= value <= 32767:
                raise Refused("written_value", "value %d" % value)
        self.write_words(addresses, values)
        return b""

    def do_RU(self, request, fields):
        if fields[:2] != b"00" or len(fields) % 4 != 2:
            raise Refused("form", "RU fields %r" % fields)
        addresses = hex_words(fields[2:], "RU word")
        request.addresses = addresses
        self.check_count(request, len(addresses))
        self.check_words(addresses)
        return b"".join(hex_word(value) for value in self.read_words(addresses))

    def do_WU(self, request, fields):
        if fields[:2] != b"00" or len(fields) % 8 != 2:
            raise Refused("form", "WU fields %r" % fields)
        numbers = hex_words(fields[2:], "WU field")
        addresses, values = numbers[0::2], numbers[1::2]
        request.addresses, request.values = addresses, [signed(value) for value in values]
        self.check_count(request, len(addresses))
        self.check_words(addresses)
        self.write_words(addresses, values)
        return b""

    # -- the DCP's program files -------------------------------------------------

    @staticmethod
    def file_fields(request, count):
        """The `count` comma-led fields of a file command."""
        fields = request.fields.split(b",")
        if fields[0] != b"" or len(fields) != count + 1:
            raise Refused("form", "%s fields %r" % (request.command, request.fields))
        return fields[1:]

    def numbers(self, request, texts):
        """The program (and segment) of a file command, in the log as well."""
        request.program = decimal(texts[0], UNSIGNED, "program")
        if len(texts) > 1:
            request.segment = decimal(texts[1], UNSIGNED, "segment")
        return request.program, request.segment

    def do_FO(self, request, fields):
        texts = self.file_fields(request, 3)
        program, _ = self.numbers(request, texts[:1])
        if texts[1] not in (b"R", b"W") or texts[2] != b"0":
            raise Refused("form", "FO attribute %r" % fields)
        request.mode = texts[1].decode()
        self.files.open_program(program, request.mode)
        return b""

    def do_FR(self, request, fields):
        program, segment = self.numbers(request, self.file_fields(request, 2))
        return b",FR,%d,%d," % (program, segment) + self.files.read(program, segment)

    def do_FW(self, request, fields):
        texts = self.file_fields(request, 3)
        program, segment = self.numbers(request, texts)
        request.block = texts[2].decode("ascii", "replace")
        self.files.write(program, segment, texts[2])
        return b""

    def do_FC(self, request, fields):
        program, _ = self.numbers(request, self.file_fields(request, 1))
        self.files.close(program)
        return b""



class ControllerLine(cpl.CplLine):
    """The CPL line with the DCP's program orders."""

    def command(self, order):
        op = order["op"]
        files = self.device.files
        if op == "program":
            if "segments" in order:
                files.set_program(order.get("number"), order["segments"])
                return {}
            return {"segments": files.program(order.get("number"))}
        if op == "file":
            return {"open": None if files.open is None else {"program": files.open[0], "mode": files.open[1]}}
        return super().command(order)


if __name__ == "__main__":
    devicekit.run(CplController(), server=ControllerLine)

"""A PBA Systems MaxTune servo drive on an RS-232 line, speaking VarCom: one
ASCII command line in, the line echoed back, the value lines and a prompt.

Command line:
  python3 maxtunedrive.py --serial PTY [--station N] [--checksum] [--control PORT]
                          (or --tcp PORT)
  --station N   the drive's station number, 0-99 (default 0)
  --checksum    start with checksum mode on (default: off, as a drive fresh
                from power-up)
The line settings of a pty do not matter.

Lines
-----
A command line ends with LF; a CR before it is dropped. A line that runs
past 255 bytes before its LF is dropped whole, without an answer. The text
of a line is a command word, optionally followed by arguments, each a blank
(or several) and a number. Command words are taken without regard to case
("kcp" reads KCP).

A line may end in a checksum field, "<" two hexadecimal digits ">": the sum
of the bytes of the text before it, modulo 256. The drive takes the field in
either checksum mode and in either case of digits; a sum that does not fit
is answered with ERR 2 and nothing is carried out. A line without a field is
taken as it stands, in either mode (the set-up commands come without one).

Every answer is the echo, the value lines, the prompt:
  echo     the line's text as received, its checksum field included, CR LF
  values   zero or more lines, each: text, CR LF; in checksum mode: text,
           "<" the text's sum as two upper-case hexadecimal digits ">", CR LF
  prompt   "-->" LF
E.g. checksum mode on, KCP = 1.5: "KCP<DE>\\r\\n" is answered
"KCP<DE>\\r\\n1.500<F4>\\r\\n-->\\n".

Station selection
-----------------
The drive answers only while it is selected. It starts unselected. A
station frame, a backslash and a station number in decimal ("\\\\5", with
or without a checksum field), selects the drive of that station and
unselects every other: the drive of that station answers with the echo and
the prompt, any other stays silent. An unselected drive is silent to every
other line. A station text that is not a number unselects the drive; a
station frame whose checksum field does not fit changes no selection (the
selected drive answers ERR 2).

Checksum mode
-------------
  CHECKSUM      "CHECKSUM\\r\\n0\\r\\n-->\\n" (mode off) or
                "CHECKSUM\\r\\n1<31>\\r\\n-->\\n" (mode on)
  CHECKSUM 0|1  switches the mode: the echo and the prompt, e.g.
                "CHECKSUM 1\\r\\n-->\\n" (also when the mode was on already)
The mode decides only whether the drive's own lines carry a checksum field.

Variables
---------
A line with the bare name of a variable reads it: one value line. A line
with the name and arguments writes it: the echo and the prompt. The drive
keeps 70 variables:
  byte   0-255         FEEDBACKTYPE MENCTYPE HALLSTYPE PHASEFINDMODE
                       INDEXFINDST MRESPOLES RESAMPLRANGE SININITST(ro)
                       VELCONTROLMODE FILTMODE VELFILTMODE TF NLFILTDAMPING
  word   0-65535       PHASEFINDTIME MENCZPOS MECHANGLE RESBW FILTHZ1 FILTHZ2
                       BW LMJR NLAFFLPFHZ NLNOTCHCENTER NLNOTCHBW
  dword  0-4294967295  MENCRES
  long   signed 32 bit ENCOUTRES
           a whole number in decimal, "4096"; written with one whole number
  real   a number with three decimals, "1.500", "-0.250"; written with one
         number, with or without a fraction ("1.5", "2", "-0.25")
           PHASEFINDI PHASEFINDGAIN IZERO PFB(ro) PFBOFFSET KCBEMF KCFF KCI
           KCP ACC DEC KVI KVP KVFR PCMD(ro) PE(ro) KPISATIN KPAFRC KPAFRV
           KPVFR KPP KPD KPE KPI KPISATOUT KNLUSERGAIN NLPEAFF KNLI KNLIV
           KNLP KNLD NLFILTT1
  bits   three numbers 0 or 1, "1 0 0"; written with three
           HALLSINV HALLS(ro)
  mode   one number 0-255, "1"; written with one
           ZERO ENCOUTMODE
  words  a vector of 16-bit words, each answered as a signed number
         ("-1" for 65535), blank-separated; written with the whole vector,
         each word -32768 to 65535
           VR (10 words) VH (12) VD (8)
  hex    8 words, each "H" and four upper-case hexadecimal digits, "H1A2B
         H0003 ..."
           SINPARAM(ro)
  command words, carried out by the bare name (the echo and the prompt):
           EN CLEARFAULTS INDEXFIND PHASEFIND
A few variables answer their unit behind the number, a blank and the unit
in square brackets ("1000.000 [rpm/s]", "250 [Hz]"): ACC, DEC ("rpm/s"),
PHASEFINDTIME ("ms"), PHASEFINDI, IZERO ("A"), FILTHZ1, FILTHZ2,
NLAFFLPFHZ, NLNOTCHCENTER, NLNOTCHBW ("Hz"). Every variable starts at 0.

Errors: the echo, the line "ERR n" (in checksum mode with its field), the
prompt; nothing is carried out.
  ERR 1  a command word the drive does not know
  ERR 2  the line's checksum field does not fit its text
  ERR 3  a value outside the variable's range (a byte of 256, a bit of 2)
  ERR 4  a write to a read-only variable (ro above)
  ERR 5  arguments the variable does not take: a wrong count, a number of
         the wrong form (a fraction for a whole number), arguments to a
         command word or to CHECKSUM other than 0 or 1

Memory (control port; the area is the variable's name, in capitals):
  the scalar variables   1 element (a real as a JSON number with fraction)
  HALLSINV, HALLS        3 elements, 0 or 1
  VR, VH, VD, SINPARAM   10, 12, 8 and 8 elements of 16 bits
  EN, CLEARFAULTS, INDEXFIND, PHASEFIND
                         1 element: how often the command was carried out
  CHECKSUM               1 element: the checksum mode, 0 or 1 (setting it to
                         0 plays a drive that was restarted)
  {"op": "unit", "area": name, "unit": text} gives a scalar variable the
  unit it answers behind its number ("" for none).
Every line received stands in the request log.

Family faults ({"op": "fault", "mode": ..., "count": n, ["name": word]};
with "name" a fault waits for the lines of that command word, compared
without regard to case, e.g. "KCP", "CHECKSUM", or "\\\\5" for the station
frames of station 5):
  error [number]  the echo, "ERR number" (default 3), the prompt; nothing is
                  carried out (a station frame still selects)
  no_value        the echo and the prompt without the value lines (the line
                  is still carried out)
  value  text     this text in the value line instead of the value (with its
                  field in checksum mode)
  bad_sum         the field of the last line before the prompt one too high
                  (a line without a field is left alone)
  lower_hex       every checksum field of the answer in lower-case digits
  no_prompt       the answer without the prompt
  flood [bytes]   the value line repeated until the answer holds at least
                  `bytes` bytes (default 1100), then the prompt
plus the generic faults of devicekit (silence, cut, split, slow, garble,
replace, junk). A negative "at" of split counts from the end: "at": -2
sends the prompt split after "--", the pause between the two writes. An
unselected drive stays silent whatever the fault.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

LF = b"\n"
EOL = b"\r\n"
PROMPT = b"-->\n"
LONGEST_LINE = 255
HIGHEST_STATION = 99
CHECKSUM_WORD = "CHECKSUM"
STATION_MARK = b"\\"
CHECKSUM_FIELD = re.compile(rb"<([0-9A-Fa-f]{2})>$")
WHOLE_NUMBER = re.compile(r"^[+-]?\d+$")
DECIMAL_NUMBER = re.compile(r"^[+-]?(\d+(\.\d*)?|\.\d+)$")
DEFAULT_FLOOD = 1100

UNKNOWN_COMMAND, BAD_CHECKSUM, OUT_OF_RANGE, READ_ONLY, BAD_ARGUMENTS = 1, 2, 3, 4, 5
DEFAULT_FAULT_ERROR = OUT_OF_RANGE


class DriveError(Exception):
    """A line the drive refuses with "ERR number"."""

    def __init__(self, number):
        super().__init__(number)
        self.number = number


def line_sum(text):
    return sum(text) & 0xFF


def checksum_field(text):
    return b"<%02X>" % line_sum(text)


def whole_number(argument):
    if not WHOLE_NUMBER.match(argument):
        raise DriveError(BAD_ARGUMENTS)
    return int(argument)


# -- the variables ----------------------------------------------------------

class Variable(devicekit.Area):
    """One drive variable: a vector of `size` elements, answered as one value
    line and written with as many arguments. Its memory doubles as a kit
    area (get/set, and stored() the conversion) for the control port."""

    read_only = False

    def __init__(self, size):
        super().__init__(size)
        self.unit = ""

    # The control port's view.
    def check(self, start, count):
        if start < 0 or count < 0 or start + count > len(self.values):
            raise IndexError("elements %d..%d outside the variable's %d" % (start, start + count - 1, len(self.values)))

    # The line's view.
    def answer(self):
        """The value lines of a read."""
        text = self.text()
        if self.unit:
            text += " [%s]" % self.unit
        return [text.encode("ascii")]

    def write(self, arguments):
        if self.read_only:
            raise DriveError(READ_ONLY)
        if len(arguments) != len(self.values):
            raise DriveError(BAD_ARGUMENTS)
        values = [self.parsed(argument) for argument in arguments]
        self.values = [self.stored(value) for value in values]

    # What a kind defines.
    def stored(self, value):
        """A value set through the control port as the drive keeps it."""
        raise NotImplementedError

    def parsed(self, argument):
        """An argument of a write line as a value, or DriveError."""
        raise NotImplementedError

    def text(self):
        raise NotImplementedError


class Whole(Variable):
    """Whole numbers between `lowest` and `highest`."""

    def __init__(self, size, lowest, highest):
        super().__init__(size)
        self.lowest, self.highest = lowest, highest

    def stored(self, value):
        # Like a kit area, a value is kept as the bit pattern of its width:
        # the control port's -1 is the dword 4294967295.
        span = self.highest - self.lowest + 1
        return (int(value) - self.lowest) % span + self.lowest

    def parsed(self, argument):
        value = whole_number(argument)
        if not self.lowest <= value <= self.highest:
            raise DriveError(OUT_OF_RANGE)
        return value

    def text(self):
        return " ".join("%d" % value for value in self.values)


class Scalar(Whole):
    def __init__(self, lowest, highest, read_only=False):
        super().__init__(1, lowest, highest)
        self.read_only = read_only


class Real(Variable):
    def __init__(self, read_only=False):
        super().__init__(1)
        self.read_only = read_only
        self.values = [0.0]

    def stored(self, value):
        return float(value)

    def parsed(self, argument):
        if not DECIMAL_NUMBER.match(argument):
            raise DriveError(BAD_ARGUMENTS)
        return float(argument)

    def text(self):
        return "%.3f" % self.values[0]


class Bits(Whole):
    """A list of on/off states."""

    def __init__(self, size, read_only=False):
        super().__init__(size, 0, 1)
        self.read_only = read_only


class Words(Variable):
    """A vector of 16-bit words, answered signed, written signed or not."""

    def stored(self, value):
        return int(value) & 0xFFFF

    def parsed(self, argument):
        value = whole_number(argument)
        if not -0x8000 <= value <= 0xFFFF:
            raise DriveError(OUT_OF_RANGE)
        return value

    def text(self):
        return " ".join("%d" % (value - 0x10000 if value & 0x8000 else value) for value in self.values)


class HexWords(Words):
    read_only = True

    def text(self):
        return " ".join("H%04X" % value for value in self.values)


class Command(Variable):
    """A command word: carried out by its bare name; its memory counts how
    often."""

    def __init__(self):
        super().__init__(1)

    def stored(self, value):
        return int(value)

    def carry_out(self):
        self.values[0] += 1


def byte(read_only=False):
    return Scalar(0, 0xFF, read_only)


def word():
    return Scalar(0, 0xFFFF)


def variables():
    """The drive's variables by name, fresh."""
    return {
        "FEEDBACKTYPE": byte(), "MENCTYPE": byte(), "MENCRES": Scalar(0, 0xFFFFFFFF), "HALLSTYPE": byte(),
        "HALLSINV": Bits(3), "HALLS": Bits(3, read_only=True), "PHASEFINDMODE": byte(), "PHASEFINDTIME": word(),
        "PHASEFINDI": Real(), "PHASEFINDGAIN": Real(), "MENCZPOS": word(), "INDEXFINDST": byte(), "IZERO": Real(),
        "ZERO": byte(), "MECHANGLE": word(), "PFB": Real(read_only=True), "PFBOFFSET": Real(), "ENCOUTMODE": byte(),
        "ENCOUTRES": Scalar(-0x80000000, 0x7FFFFFFF), "RESBW": word(), "MRESPOLES": byte(), "RESAMPLRANGE": byte(),
        "SINPARAM": HexWords(8), "SININITST": byte(read_only=True), "KCBEMF": Real(), "KCFF": Real(), "KCI": Real(),
        "KCP": Real(), "VELCONTROLMODE": byte(), "ACC": Real(), "DEC": Real(), "KVI": Real(), "KVP": Real(),
        "FILTMODE": byte(), "FILTHZ1": word(), "FILTHZ2": word(), "VELFILTMODE": byte(), "KVFR": Real(),
        "TF": byte(), "BW": word(), "LMJR": word(), "VR": Words(10), "VH": Words(12), "VD": Words(8),
        "PCMD": Real(read_only=True), "PE": Real(read_only=True), "KPISATIN": Real(), "KPAFRC": Real(),
        "KPAFRV": Real(), "KPVFR": Real(), "KPP": Real(), "KPD": Real(), "KPE": Real(), "KPI": Real(),
        "KPISATOUT": Real(), "KNLUSERGAIN": Real(), "NLPEAFF": Real(), "NLAFFLPFHZ": word(), "KNLI": Real(),
        "KNLIV": Real(), "KNLP": Real(), "KNLD": Real(), "NLFILTT1": Real(), "NLFILTDAMPING": byte(),
        "NLNOTCHCENTER": word(), "NLNOTCHBW": word(),
        "EN": Command(), "CLEARFAULTS": Command(), "INDEXFIND": Command(), "PHASEFIND": Command(),
    }


DEFAULT_UNITS = {
    "ACC": "rpm/s", "DEC": "rpm/s", "PHASEFINDTIME": "ms", "PHASEFINDI": "A", "IZERO": "A", "FILTHZ1": "Hz",
    "FILTHZ2": "Hz", "NLAFFLPFHZ": "Hz", "NLNOTCHCENTER": "Hz", "NLNOTCHBW": "Hz",
}


# -- the drive --------------------------------------------------------------

class Line:
    """A command line taken apart: its text (without checksum field and
    terminator), whether the field was there and fits."""

    def __init__(self, request):
        self.echo = request.rstrip(b"\r\n")
        field = CHECKSUM_FIELD.search(self.echo)
        self.text = self.echo[:field.start()] if field else self.echo
        self.sum_fits = field is None or int(field.group(1), 16) == line_sum(self.text)
        self.words = self.text.decode("latin-1").split()

    def command_word(self):
        """The text before the first blank, in capitals ("" for an empty
        line)."""
        return self.words[0].upper() if self.words else ""

    def is_station_frame(self):
        return self.text.startswith(STATION_MARK)


class MaxTuneDrive(devicekit.Device):
    """A PBA Systems MaxTune servo drive speaking VarCom."""

    def __init__(self):
        super().__init__()
        self.areas = variables()
        for name, unit in DEFAULT_UNITS.items():
            self.areas[name].unit = unit
        self.areas[CHECKSUM_WORD] = devicekit.Area(1, 1)
        self.station = 0
        self.selected = False
        self.request_word = ""
        self.dropping_line = False

    def add_arguments(self, parser):
        parser.add_argument("--station", type=int, default=0, help="the drive's station number, 0-99 (default 0)")
        parser.add_argument("--checksum", action="store_true", help="start with checksum mode on")

    def configure(self, options):
        if not 0 <= options.station <= HIGHEST_STATION:
            raise SystemExit("station %d outside 0-%d" % (options.station, HIGHEST_STATION))
        self.station = options.station
        self.set_checksum_mode(1 if options.checksum else 0)

    # -- checksum mode -------------------------------------------------------

    def checksum_mode(self):
        return self.areas[CHECKSUM_WORD].values[0]

    def set_checksum_mode(self, on):
        self.areas[CHECKSUM_WORD].values[0] = on

    # -- the kit's hooks -----------------------------------------------------

    def request_length(self, buffer):
        end = buffer.find(LF)
        if end < 0:
            if len(buffer) <= LONGEST_LINE:
                return 0
            self.dropping_line = True
            return -len(buffer)
        if self.dropping_line or end > LONGEST_LINE:
            self.dropping_line = False
            return -(end + 1)
        return end + 1

    def takes_faults(self, request):
        self.request_word = Line(request).command_word()
        return True

    def take_fault(self, applies=None):
        def waits_for_this(fault):
            wanted = fault.get("name")
            return (wanted is None or str(wanted).upper() == self.request_word) and (applies is None or applies(fault))
        return super().take_fault(waits_for_this)

    def answer(self, request, session):
        line = Line(request)
        if line.is_station_frame() and line.sum_fits:
            self.selected = self.is_named_by(line)
        if not self.selected:
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        if mode == "error":
            values = [self.error_line(int(fault.get("number", DEFAULT_FAULT_ERROR)))]
        else:
            values = self.carry_out(line)
            if mode == "no_value":
                values = []
            elif mode == "value" and values:
                values = [str(fault.get("text", "")).encode("latin-1", "replace")]
        return self.reply(line.echo, values, fault)

    def is_named_by(self, station_frame):
        station = station_frame.text[1:].decode("latin-1")
        return station.isdigit() and int(station) == self.station

    # -- carrying out a line -------------------------------------------------

    def carry_out(self, line):
        """The value lines the line is answered with (an error line for a
        refused one)."""
        try:
            if not line.sum_fits:
                raise DriveError(BAD_CHECKSUM)
            if line.is_station_frame():
                return []
            return self.serve(line.command_word(), line.words[1:])
        except DriveError as error:
            return [self.error_line(error.number)]

    def serve(self, word, arguments):
        if not word:
            return []
        if word == CHECKSUM_WORD:
            return self.checksum_command(arguments)
        variable = self.areas.get(word)
        if variable is None:
            raise DriveError(UNKNOWN_COMMAND)
        if isinstance(variable, Command):
            if arguments:
                raise DriveError(BAD_ARGUMENTS)
            variable.carry_out()
            return []
        if not arguments:
            return variable.answer()
        variable.write(arguments)
        return []

    def checksum_command(self, arguments):
        if not arguments:
            return [b"%d" % self.checksum_mode()]
        if arguments not in (["0"], ["1"]):
            raise DriveError(BAD_ARGUMENTS)
        self.set_checksum_mode(int(arguments[0]))
        return []

    @staticmethod
    def error_line(number):
        return b"ERR %d" % number

    # -- the answer's bytes --------------------------------------------------

    def reply(self, echo, values, fault):
        """The echo, the value lines (with their fields in checksum mode) and
        the prompt, as the fault shapes them."""
        mode = fault.get("mode")
        lines = [echo] + [value + checksum_field(value) if self.checksum_mode() else value for value in values]
        if mode == "flood" and len(lines) > 1:
            wanted = int(fault.get("bytes", DEFAULT_FLOOD))
            while sum(len(line) + len(EOL) for line in lines) < wanted:
                lines.append(lines[1])
        if mode == "bad_sum":
            lines[-1] = self.raised_sum(lines[-1])
        if mode == "lower_hex":
            lines = [CHECKSUM_FIELD.sub(lambda field: field.group(0).lower(), line) for line in lines]
        reply = b"".join(line + EOL for line in lines)
        return reply if mode == "no_prompt" else reply + PROMPT

    @staticmethod
    def raised_sum(line):
        field = CHECKSUM_FIELD.search(line)
        if field is None:
            return line
        return line[:field.start()] + b"<%02X>" % ((int(field.group(1), 16) + 1) & 0xFF)

    # -- the control port ----------------------------------------------------

    def order(self, order):
        """A family order of the control port, or None for the kit's."""
        if order["op"] != "unit":
            return None
        variable = self.area(order["area"])
        if not isinstance(variable, Variable) or len(variable.values) != 1:
            raise ValueError("%s answers no unit" % order["area"])
        variable.unit = str(order.get("unit", ""))
        return {}


class DriveLine(devicekit.Server):
    """The kit's server, with the drive's own control orders."""

    def command(self, order):
        answer = self.device.order(order)
        return answer if answer is not None else super().command(order)


if __name__ == "__main__":
    devicekit.run(MaxTuneDrive(), server=DriveLine)

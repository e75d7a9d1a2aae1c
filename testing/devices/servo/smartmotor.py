"""An Animatics SmartMotor (D style) on an RS-232 line, speaking its command
language.

Command line:
  python3 smartmotor.py --serial PTY [--station LIST] [--control PORT]
  --station LIST  the motor addresses it answers, comma-separated decimal
                  0-127 (default 1)
The line settings of a pty do not matter (a real line runs 9600 8N1).

Frames (ASCII, CR 0x0D): every command is one address byte, 0x80 + the
motor's address, the command text and CR. The motor echoes every command's
text (without the address byte) as it takes it, and adds the answer of a
report:
  report      "R" name CR          -> "R" name " " number CR   ("RPA -250" CR)
              "R" array "[" i "]" CR, "RW(" n ")" CR likewise
  assignment  name "=" number CR   -> the echo: name "=" number CR
              array "[" i "]=" number CR
  command     name CR              -> the echo: name CR
Numbers are decimal, "-" before a negative one.

Variables and their control-port areas (one element each unless said):
  PA PT VT            32 bits, signed     position, target, velocity
  AT DT               32 bits, unsigned   acceleration, deceleration
  T                   16 bits, signed     torque
  MODE                8 bits, signed
  a ... z             32 bits, signed     user variables
  al (51), aw (102),  arrays of 32, 16 and 8 bits, signed
  ab (204)
  Bm Bp               1 bit, read-only    limit flags
  W (16)              16 bits, unsigned,  status words W(0) ... W(15)
                      read-only
All zero at start; kept as bit patterns, reported by their type.
Commands: G (go: the motor is at its target at once, PA takes PT), O (PA
becomes the origin, 0), END, MP, MV, MT, OFF, RUN, X, S, Z, ZS (taken,
nothing changes).

What the language leaves to the motor, chosen as a motor would do it:
  - A command for another address gets no echo and no answer; bytes before
    an address byte, and a command that a new address byte cuts or that
    runs past 65 bytes without CR, are dropped.
  - What it does not know or cannot carry out is echoed and does nothing:
    a report of an unknown name or of an array element outside the array
    gets no number (the echo ends with CR); an assignment to an unknown or
    read-only name ("W=5", "Bp=1"), to an element outside its array, or of
    a value that is no integer of 32 bits changes nothing.
  - An assigned value wider than the variable keeps its low bits (ab[0]=200
    reads back -56).

Family faults ({"op": "fault", "mode": ..., "count": n, ["kind": k]}),
"kind" making the fault wait for a "report" or a "write" (an assignment or
a command):
  value text        a report answered with this text in place of the number
plus the generic faults of devicekit: silence, cut, garble, replace, junk,
split, slow. A write under a fault is still carried out.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
from faultkinds import KindedDevice  # noqa: E402

CR = 0x0D
ADDRESS_BASE = 0x80
LONGEST_COMMAND = 65
SIGNED, UNSIGNED = True, False
# name: (bits, signed, elements, writable)
VARIABLES = {
    "PA": (32, SIGNED, 1, True), "PT": (32, SIGNED, 1, True), "VT": (32, SIGNED, 1, True),
    "AT": (32, UNSIGNED, 1, True), "DT": (32, UNSIGNED, 1, True),
    "T": (16, SIGNED, 1, True), "MODE": (8, SIGNED, 1, True),
    "al": (32, SIGNED, 51, True), "aw": (16, SIGNED, 102, True), "ab": (8, SIGNED, 204, True),
    "Bm": (1, UNSIGNED, 1, False), "Bp": (1, UNSIGNED, 1, False),
    "W": (16, UNSIGNED, 16, False),
}
VARIABLES.update({chr(letter): (32, SIGNED, 1, True) for letter in range(ord("a"), ord("z") + 1)})
COMMANDS = {"G", "END", "MP", "MV", "MT", "OFF", "RUN", "X", "S", "Z", "O", "ZS"}
INDEXED = {"al", "aw", "ab", "W"}
REPORT = re.compile(r"R([A-Za-z]+)\Z")
ARRAY_REPORT = re.compile(r"R(a[lwb])\[(\d+)\]\Z")
WORD_REPORT = re.compile(r"R(W)\((\d+)\)\Z")
ASSIGNMENT = re.compile(r"([A-Za-z]+)=([+-]?\d+)\Z")
ARRAY_ASSIGNMENT = re.compile(r"(a[lwb])\[(\d+)\]=([+-]?\d+)\Z")


class SmartMotor(KindedDevice):
    """An Animatics SmartMotor."""

    def __init__(self):
        super().__init__()
        self.stations = [1]
        self.areas = {name: devicekit.Area(elements, bits) for name, (bits, _, elements, _) in VARIABLES.items()}

    def add_arguments(self, parser):
        parser.add_argument("--station", default="1", help="the motor addresses it answers (default 1)")

    def configure(self, options):
        self.stations = devicekit.station_numbers(options.station, highest=127)

    def request_length(self, buffer):
        if buffer[0] < ADDRESS_BASE:
            at = next((i for i, byte in enumerate(buffer) if byte >= ADDRESS_BASE), len(buffer))
            return -at
        restart = next((i for i, byte in enumerate(buffer[1:], 1) if byte >= ADDRESS_BASE), -1)
        stop = buffer.find(bytes([CR]))
        if restart > 0 and (stop < 0 or restart < stop):
            return -restart
        if stop < 0:
            return -len(buffer) if len(buffer) > LONGEST_COMMAND else 0
        return stop + 1 if stop < LONGEST_COMMAND else -(stop + 1)

    def request_kind(self, request):
        if request[0] - ADDRESS_BASE not in self.stations:
            return None
        text = request[1:-1].decode("latin-1")
        return "report" if text not in COMMANDS and text.startswith("R") else "write"

    def answer(self, request, session):
        if request[0] - ADDRESS_BASE not in self.stations:
            return None
        echo = request[1:-1]
        text = echo.decode("latin-1")
        if text in COMMANDS:
            self.carry_out(text)
            return echo + b"\r"
        report = REPORT.match(text) or ARRAY_REPORT.match(text) or WORD_REPORT.match(text)
        if report:
            number = self.report(report.group(1), int(report.group(2)) if report.lastindex == 2 else None)
            fault = session.fault or {}
            if fault.get("mode") == "value":
                number = str(fault.get("text", ""))
            return echo + (b"" if number is None else b" " + number.encode("latin-1")) + b"\r"
        assignment = ASSIGNMENT.match(text)
        if assignment:
            self.assign(assignment.group(1), int(assignment.group(2)))
        array_assignment = ARRAY_ASSIGNMENT.match(text)
        if array_assignment:
            name, index, value = array_assignment.groups()
            self.assign(name, int(value), int(index))
        return echo + b"\r"

    def report(self, name, index=None):
        """The text of a variable's value, None when there is no such element."""
        if not self.reaches(name, index):
            return None
        bits, signed, _, _ = VARIABLES[name]
        value = self.areas[name].values[index or 0]
        if signed and value >> (bits - 1):
            value -= 1 << bits
        return str(value)

    def assign(self, name, value, index=None):
        if self.reaches(name, index) and VARIABLES[name][3] and -(1 << 31) <= value < (1 << 32):
            self.areas[name].set(index or 0, [value])

    def reaches(self, name, index):
        """Whether `name` (with `index`, for an array or a status word) is one
        of the motor's elements."""
        if name not in VARIABLES:
            return False
        if name in INDEXED:
            return index is not None and index < len(self.areas[name].values)
        return index is None

    def carry_out(self, command):
        if command == "G":
            self.areas["PA"].values[0] = self.areas["PT"].values[0]
        elif command == "O":
            self.areas["PA"].values[0] = 0


if __name__ == "__main__":
    devicekit.run(SmartMotor())

"""A TECO TSDA AC servo drive on an RS-232 line, speaking its ASCII commands.

Command line:
  python3 tecodrive.py --serial PTY [--control PORT]
The line carries no station address. The line settings of a pty do not
matter (a real line runs 9600 8N1).

Frames (ASCII; pp the parameter number, vvvv and vvvvvvvv the value, ss
the checksum, each as upper-case hexadecimal digits; no start character
and no line end):
  R5 pp ss            read a 16-bit parameter   -> "%" vvvv ss
  L5 pp ss            read a 32-bit parameter   -> "%" vvvvvvvv ss
  W5 pp vvvv ss       write a 16-bit parameter  -> "%"
  M5 pp vvvvvvvv ss   write a 32-bit parameter  -> "%"
  "!"                 the answer to a command it could not take
The checksum is the 8-bit sum of every byte before it (no complement): "R5",
pp in a command, the lead "%" and the digits in an answer.

Memory (control-port area "P"): 256 parameters of 32 bits, indexed by the
parameter number, all 0 at start. R5 answers the low 16 bits of the
parameter and W5 replaces them, keeping the high 16; L5 and M5 read and
write all 32 bits.

What the protocol leaves to the drive, chosen as a drive would do it:
  - The lead character of a read answer is "%", the mark of a command
    done, as in a write answer.
  - A command with a wrong checksum, or whose parameter, value or checksum
    is no hexadecimal number, is answered "!" and changes nothing.
    Hexadecimal digits are taken in either case.
  - Bytes that begin no command (anything but "R5", "L5", "W5", "M5") are
    dropped one at a time; an unfinished command is dropped when the line
    has been quiet for 100 ms.

Family faults ({"op": "fault", "mode": ..., "count": n, ["kind": k]}),
"kind" making the fault wait for a "read" (R5, L5) or a "write" (W5, M5):
  error             "!" instead of the answer; nothing is written
  long [extra]      a read answered with `extra` (default 2) more digits
                    "0" after the checksum: a 9-byte R5 answer
  bad_sum           the answer's checksum one too high
  lower             the answer's hexadecimal digits in lower case
  mark char         a write answered with this character instead of "%"
plus the generic faults of devicekit: silence, cut (keep 5: an R5 answer
that stops after 5 bytes), garble, replace, junk, split, slow. A write
under a generic fault is still carried out.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
from faultkinds import KindedDevice  # noqa: E402

PARAMETERS = 256
FRAME_GAP = 0.1
COMMAND_LENGTHS = {b"R5": 6, b"L5": 6, b"W5": 10, b"M5": 14}
VALUE_DIGITS = {b"R5": 4, b"L5": 8, b"W5": 4, b"M5": 8}
HEX = re.compile(rb"[0-9A-Fa-f]*\Z")
DONE, ERROR = b"%", b"!"


def checksum(body):
    """The two upper-case hexadecimal digits of the 8-bit sum of `body`."""
    return b"%02X" % (sum(body) & 0xFF)


class Refused(Exception):
    """A command answered "!"."""


class TecoDrive(KindedDevice):
    """A TECO TSDA AC servo drive."""

    frame_gap = FRAME_GAP

    def __init__(self):
        super().__init__()
        self.areas = {"P": devicekit.Area(PARAMETERS, 32)}

    def request_length(self, buffer):
        length = COMMAND_LENGTHS.get(buffer[:2])
        if length is None:
            return 0 if buffer in (b"R", b"L", b"W", b"M") else -1
        return length if len(buffer) >= length else 0

    def request_kind(self, request):
        return "read" if request[:1] in (b"R", b"L") else "write"

    def answer(self, request, session):
        fault = session.fault or {}
        mode = fault.get("mode")
        command, fields, check = request[:2], request[2:-2], request[-2:]
        try:
            if mode == "error" or not HEX.match(fields + check) or checksum(request[:-2]) != check.upper():
                raise Refused()
            parameter, value = int(fields[:2], 16), fields[2:]
            if command in (b"R5", b"L5"):
                return self.report(command, parameter, fault)
            self.store(command, parameter, int(value, 16))
        except Refused:
            return ERROR
        return str(fault.get("char", "%")).encode("latin-1")[:1] if mode == "mark" else DONE

    def report(self, command, parameter, fault):
        value = self.areas["P"].values[parameter]
        digits = VALUE_DIGITS[command]
        mode = fault.get("mode")
        body = DONE + b"%0*X" % (digits, value & ((1 << 4 * digits) - 1))
        if mode == "lower":
            body = body.lower()
        # One byte more of value 1 in the sum makes it one too high.
        reply = body + checksum(body + (b"\x01" if mode == "bad_sum" else b""))
        if mode == "lower":
            reply = reply.lower()
        if mode == "long":
            reply += b"0" * int(fault.get("extra", 2))
        return reply

    def store(self, command, parameter, value):
        values = self.areas["P"].values
        if command == b"W5":
            value |= values[parameter] & 0xFFFF0000
        values[parameter] = value


if __name__ == "__main__":
    devicekit.run(TecoDrive())

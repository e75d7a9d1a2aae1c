"""Yamatake DMC50 controllers on one serial line, answering CPL frames that
read and write their 32-bit registers.

Command line:
  python3 dmc50controller.py --serial PTY [--stations 1,3] [--control PORT]
                                                        (or --tcp PORT)
  --stations LIST  the stations on the line, 0-255, comma-separated
                   (default "1"); each has registers of its own
The line settings of a pty do not matter.

Frames (ASCII, hexadecimal digits upper case):
  request   STX ss "00" "X" command "00LL" fields ETX cc CR LF
  answer    STX ss "00" "X" ee data ETX cc CR LF
  ss  the station, two hexadecimal digits (station 200 is "C8"); "00" the
      sub-address; "X" the device code
  cc  the checksum: (256 - the 8-bit sum of every byte from STX through
      ETX) mod 256, two hexadecimal digits
  ee  the end code, "00" for a normal end; an answer with another end code
      carries no data, so every write answer and every refusal is 13 bytes
Commands (aaaaaaaa a register's address, vvvvvvvv its value, both 32 bits
in 8 hexadecimal digits):
  RN 00LL aaaaaaaa ...           read the registers named, in that order (a
                                 register may be named twice); the data is
                                 vvvvvvvv per address; 1-50 addresses
  WN 00LL aaaaaaaa vvvvvvvv ...  write each named register its value, in
                                 order (a register named twice keeps the
                                 later value); 1-25 pairs
An RN of 50 addresses and a WN of 25 pairs are 417 bytes, the answer to an
RN of 50 addresses 413. Example: "0100XRN00LL00002016" "C1" reads register
0x2016 of station 1.

Where the protocol leaves the controller open, this one:
  - answers only a whole frame to a station on the line, with sub-address
    "00", device code "X", a right checksum (upper-case digits) and CR LF
    after it; any other frame gets no answer and changes nothing. Bytes
    before an STX are dropped, and so is a frame that a new STX interrupts
    or that the line leaves unfinished for 100 ms
  - has every register of the 32-bit address space: a register never
    written reads 0. The low-latency block 0x2012-0x2015 and its
    confirmation 0x2016 are registers like the others: the controller does
    not confirm a block by itself, a test sets 0x2016 to what it wants the
    driver to find (199, later 200)
  - carries out a frame whole or not at all, and answers by itself:
      99  a command other than RN and WN; fields of another form (no
          "00LL" before them, an address or a pair cut short)
      10  a digit that is not 0-9 or A-F (a lower-case one included)
      40  no address, more than 50 addresses (RN) or 25 pairs (WN)
  - keeps its registers while away, and through a restart
  - keeps no pacing of its own: it answers a frame as soon as it is whole;
    the frame log gives every frame's arrival so tests can check a
    driver's pauses

Memory (control-port area names):
  R@<station>  2^32 registers of 32 bits ("R@1", "R@3"): the registers of
               one station, the element index the register's address

Control orders besides devicekit's:
  {"op": "frames"}      -> {"frames": [...]}: every frame received, in
                        order, decoded: {"at_ms", "gap_ms", "station",
                        "command", "checksum", "addresses" (RN and WN, in
                        the frame's order), "values" (WN), "end" (null: no
                        answer)}; a frame to another station is decoded
                        too, a frame of another form has no addresses.
                        clear_log empties it too.
  {"op": "away", "ms": n, "station": s}  for n ms station s (without
                        "station": every station) hears and sends nothing:
                        its frames stand in the log, are not carried out and
                        take no fault (no "ms": until ordered back; 0: back
                        now)

Family faults ({"op": "fault", "mode": ..., "count": n, "on": command,
"to": station, "address": a}; each takes the next n frames the line
answers, of the command `on` (RN or WN), to the station `to` and naming
the register `a` when given):
  end_code [code, carry_out]  the answer with end code `code` (default
                       "99") and no data; nothing is carried out unless
                       carry_out is true (a refusal of its own wins)
  ignore               no answer, nothing carried out
  bad_sum              the answer's checksum one too high; carried out
  lower_sum            the answer's checksum digits in lower case, its
                       value right; carried out
  short [length]       the answer's first length - 2 bytes (default 12)
                       and CR LF
  other_station [station]  the answer names `station` (default the
                       addressed one + 1, mod 256), its checksum right
  short_data [missing] an RN answer with `missing` data characters fewer
                       (default 8: one value less), its checksum right
  extra_data [chars]   an RN answer with `chars` more data characters
                       ("0", default 8: one value more), its checksum right
  no_trailer           the answer up to its data, without ETX, checksum
                       and CR LF; carried out
The generic faults of devicekit (silence, slow, cut, split, garble,
replace, junk) work too, and a frame is carried out under them; its drop
would close the serial line for good.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cpl  # noqa: E402
import devicekit  # noqa: E402
from cpl import Refused  # noqa: E402

REGISTERS = 1 << 32
SUBCOMMAND = b"00LL"
DIGITS = 8
# The fields of one address (RN) or pair (WN), and the most a frame takes.
FIELD_DIGITS = {"RN": DIGITS, "WN": 2 * DIGITS}
MOST = {"RN": 50, "WN": 25}

END_CODES = {"undefined": b"99", "form": b"99", "conversion": b"10", "count": b"40"}


class RegisterRequest(cpl.Request):
    """An RN or WN frame, its addresses (and values) decoded as it is read,
    or why it cannot be carried out."""

    NAMES = ("addresses", "values")

    def __init__(self, station, command, fields, checked=True):
        super().__init__(station, command, fields, checked)
        self.refusal = None
        try:
            self.decode()
        except Refused as refusal:
            self.refusal = refusal

    def decode(self):
        digits = FIELD_DIGITS.get(self.command)
        if digits is None:
            raise Refused("undefined", "command %r" % self.command)
        data = self.fields[len(SUBCOMMAND):]
        if not self.fields.startswith(SUBCOMMAND) or len(data) % digits:
            raise Refused("form", "%s fields %r" % (self.command, self.fields))
        numbers = cpl.hex_numbers(data, DIGITS, "%s field" % self.command)
        if self.command == "RN":
            self.addresses = numbers
        else:
            self.addresses, self.values = numbers[0::2], numbers[1::2]


class Dmc50Line(cpl.CplDevice):
    """Yamatake DMC50 controllers on one serial line (CPL)."""

    request_type = RegisterRequest
    commands = tuple(MOST)
    value_digits = DIGITS

    def add_arguments(self, parser):
        parser.add_argument("--stations", default="1", help="the stations on the line, 0-255 (default 1)")

    def configure(self, options):
        self.stations = set(devicekit.station_numbers(options.stations, highest=255))
        for station in self.stations:
            self.add_station_areas(station, {"R": devicekit.SparseArea(REGISTERS, 32)})

    def registers(self, station):
        return self.areas["R@%d" % station].values

    def fault_waits_for(self, fault, request):
        address = fault.get("address")
        named = (request.addresses or []) if request else []
        return super().fault_waits_for(fault, request) and (address is None or address in named)

    def check_fault(self, fault):
        super().check_fault(fault)
        address = fault.get("address")
        if address is not None and (not isinstance(address, int) or not 0 <= address < REGISTERS):
            raise ValueError("no register %r" % address)

    def end_code(self, reason):
        return END_CODES[reason]

    def carry_out(self, request):
        if request.refusal is not None:
            raise request.refusal
        if not 1 <= len(request.addresses) <= MOST[request.command]:
            raise Refused("count", "%s of %d" % (request.command, len(request.addresses)))
        registers = self.registers(request.station)
        if request.command == "RN":
            return b"".join(b"%08X" % registers.get(address, 0) for address in request.addresses)
        for address, value in zip(request.addresses, request.values):
            registers[address] = value
        return b""


if __name__ == "__main__":
    devicekit.run(Dmc50Line(), server=cpl.CplLine)

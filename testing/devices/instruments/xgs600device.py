"""An Agilent XGS-600 gauge controller on a serial line.

Command line:
  python3 xgs600device.py --serial PTY [--station LIST] [--gauges N] [--control PORT]
  --station LIST  the addresses it answers, comma-separated decimal 0-255
                  (default 0)
  --gauges N      the gauges it reports, 1-64 (default 6)
The line settings of a pty do not matter (a real line runs 9600 8N1).

Frames (ASCII, CR 0x0D):
  command  "#" address command CR      address and command: 2 hexadecimal
                                       digits each ("#000F" CR)
  answer   ">" data CR
Commands:
  0F  the pressures of all gauges, in gauge order, separated by ",": the
      text of each gauge as it is held ("1.000E-03", "OFF", ...)
  13  the pressure unit as a two-digit decimal code: "00" Torr, "01" mBar,
      "02" Pascal
Any other command, or a command whose address or code is no hexadecimal
number, is answered "?FF" CR, as the controller does for a command it
does not know.

Memory (control-port areas):
  GAUGE  the gauges' texts, one element a gauge: set and read as strings
         ({"op": "set", "area": "GAUGE", "start": 0, "values": ["1.2E-03", "OFF"]}),
         "OFF" at start
  UNIT   the unit code, 8 bits (0 at start; any value is sent as it is)

What the protocol leaves to the controller, chosen as a controller on a
shared line would do it: a command for another address gets no reply;
bytes before "#", and a command that a new "#" cuts or that runs past 16
bytes without CR, are dropped without a reply. Hexadecimal digits are
taken in either case.

Family faults ({"op": "fault", "mode": ..., "count": n, ["command": c]}),
"command" (a number, e.g. 15 or 19) making the fault wait for one command:
  no_prompt [char]  the answer with `char` (default "?") in place of ">"
  data text         this data after ">" instead of the answer's
  items n           a pressure answer of n items (the gauges' texts,
                    repeated as needed)
plus the generic faults of devicekit (silence, cut, garble, replace,
junk, ...).
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

CR = 0x0D
LONGEST_COMMAND = 16
MOST_GAUGES = 64
PRESSURES, UNIT = 0x0F, 0x13
COMMAND = re.compile(rb"#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})\r\Z")
UNKNOWN = b"?FF\r"


class TextArea(devicekit.Area):
    """A memory area of texts (the gauges' readings)."""

    def __init__(self, size, text):
        super().__init__(size)
        self.values = [text] * size

    def stored(self, value):
        text = str(value)
        if "," in text or "\r" in text or not text.isprintable():
            raise ValueError("a gauge text holds a separator: %r" % text)
        return text

    def check(self, start, count):
        if start < 0 or count < 0 or start + count > len(self.values):
            raise IndexError("gauges %d..%d outside the %d" % (start, start + count - 1, len(self.values)))


class Xgs600(devicekit.Device):
    """An Agilent XGS-600 gauge controller."""

    def __init__(self):
        super().__init__()
        self.stations = [0]
        self.areas = {"GAUGE": TextArea(6, "OFF"), "UNIT": devicekit.Area(1, 8)}
        self.command_code = None

    def add_arguments(self, parser):
        parser.add_argument("--station", default="0", help="the addresses it answers, decimal (default 0)")
        parser.add_argument("--gauges", type=int, default=6, help="the gauges it reports, 1-64 (default 6)")

    def configure(self, options):
        self.stations = devicekit.station_numbers(options.station, highest=255)
        if not 1 <= options.gauges <= MOST_GAUGES:
            raise SystemExit("gauges %d outside 1-%d" % (options.gauges, MOST_GAUGES))
        self.areas["GAUGE"] = TextArea(options.gauges, "OFF")

    def request_length(self, buffer):
        length = devicekit.delimited_length(buffer, ord("#"), CR, LONGEST_COMMAND)
        return -length if length > LONGEST_COMMAND else length

    def takes_faults(self, request):
        match = COMMAND.match(request)
        self.command_code = int(match.group(2), 16) if match else None
        return True

    def take_fault(self, applies=None):
        def waits_for_this(fault):
            wanted = fault.get("command")
            return (wanted is None or int(wanted) == self.command_code) and (applies is None or applies(fault))
        return super().take_fault(waits_for_this)

    def answer(self, request, session):
        match = COMMAND.match(request)
        if match and int(match.group(1), 16) not in self.stations:
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        if not match:
            return UNKNOWN
        data = self.data(int(match.group(2), 16))
        if data is None:
            return UNKNOWN
        if mode == "data":
            data = str(fault.get("text", "")).encode("latin-1", "replace")
        elif mode == "items":
            gauges = self.areas["GAUGE"].values
            data = ",".join(gauges[i % len(gauges)] for i in range(int(fault.get("n", 1)))).encode()
        prompt = str(fault.get("char", "?")).encode("latin-1")[:1] if mode == "no_prompt" else b">"
        return prompt + data + bytes([CR])

    def data(self, code):
        if code == PRESSURES:
            return ",".join(self.areas["GAUGE"].values).encode("latin-1", "replace")
        if code == UNIT:
            return b"%02d" % self.areas["UNIT"].values[0]
        return None


if __name__ == "__main__":
    devicekit.run(Xgs600())

"""The ZR420 controller on an RS-485 line: the SIR unit's frames and a
one-byte measurement request.

Command line:
  python3 zr420device.py --serial PTY [--control PORT]   (or --tcp PORT)
The line settings of a pty do not matter (the controller's own line is
RS-485, 9600 baud, 8 data bits, no parity, 1 stop bit).

The controller runs the SIR unit's firmware (sir/sirdevice.py) with one more
request. It answers the unit's frames FF EE ll cc dd.. sl sh (01 set
parameters, 02 read parameters, 03 start, 04 stop, 05 read countdown) as the
unit does, and:

  A1   the measurement request: the byte A1 alone, no station, no check
  ->   A1 m1 m2 m3 m4 m5 m6   the echo A1 and the six measurement bytes
         m1     status (the panel keeps its low four bits)
         m2     format: bits 7-6 the decimal places of the first value
                (0-3), bit 5 its sign (1: negative), bits 4-0 a further field
         m3 m4  the first value, unsigned, high byte first
         m5 m6  the second value in tenths, 15 bits, high byte first; bit 7
                of m5 is a flag of its own
The controller does not measure by itself: it sends the bytes the test put in
MEASUREMENT, the same to every request until they change.

Where the protocol leaves the controller open, this one:
  - answers every A1 at once; A1 begins no frame of the unit, so it can
    only be a measurement request where a frame may begin
  - takes a byte that begins neither a request nor a frame (A2, A3, a stray
    byte, an FF not followed by EE) as one request of its own: it stands
    in the request log and gets no answer (so a panel that sends anything
    for an address that should send nothing shows in the log); the two
    extra sum bytes the panel sends after queries 02 and 05 therefore
    stand in the log one by one
  - drops the bytes of an unfinished frame, unlogged, when the line has
    been quiet for 100 ms, as the unit does

Memory (control-port area names):
  MEASUREMENT  6 elements of 8 bits: m1-m6 in the order they are sent (zero
               at start)
  MEASURED     1 element of 16 bits: measurement requests heard (also those
               a fault answers badly or not at all)
  PARAM, COUNTDOWN, RUN, TAKEN   the SIR unit's (see sir/sirdevice.py)
Every request received stands in the request log, while away too.

Control orders besides devicekit's:
  {"op": "away", "ms": n}   for n ms the controller is switched off: it
                            hears and sends nothing (requests stand in the
                            log but are not carried out and take no fault);
                            0: back now

Family faults ({"op": "fault", "mode": ..., "count": n, ...}):
  echo [byte]              the measurement reply begins with `byte` (default
                           A2) instead of the echo A1, its six bytes whole;
                           waits for a measurement request
  refuse, bad_sum, other_command   the SIR unit's; they wait for a frame
                           with the right sum
plus the generic faults of devicekit (silence, drop, cut, split, slow,
garble, replace, junk), which take the next request the controller carries
out, a measurement or a frame (on a serial line, drop ends the line for
good: "away" is the controller switched off and on again). A fault order of
another mode is refused.
"""

import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(here, ".."), os.path.join(here, "..", "sir")]
import devicekit  # noqa: E402
import sirdevice  # noqa: E402

MEASURE = 0xA1
MEASUREMENT_BYTES = 6
DEFAULT_WRONG_ECHO = 0xA2

MEASUREMENT, FRAME = "measurement", "frame"
FAMILY_FAULTS = {"echo": MEASUREMENT, "refuse": FRAME, "bad_sum": FRAME, "other_command": FRAME}


class Zr420Controller(sirdevice.SirUnit):
    """The ZR420 controller on an RS-485 line."""

    def __init__(self):
        super().__init__()
        self.areas["MEASUREMENT"] = devicekit.Area(MEASUREMENT_BYTES, 8)
        self.areas["MEASURED"] = devicekit.Area(1, 16)
        self.back_at = None  # time.monotonic() when the controller is on again
        self.request_kind = None

    # -- presence ----------------------------------------------------------

    def away(self):
        if self.back_at is not None and time.monotonic() >= self.back_at:
            self.back_at = None
        return self.back_at is not None

    def go_away(self, ms):
        if ms < 0:
            raise ValueError("away for %d ms" % ms)
        self.back_at = time.monotonic() + ms / 1000.0 if ms > 0 else None

    # -- requests ----------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] != sirdevice.HEADER[0] or (len(buffer) > 1 and buffer[1] != sirdevice.HEADER[1]):
            return 1
        length = super().request_length(buffer)
        return 1 if length < 0 else length

    def kind_of(self, request):
        """MEASUREMENT, FRAME (a frame with the right sum) or None."""
        if request == bytes([MEASURE]):
            return MEASUREMENT
        if len(request) > 1 and self.sum_is_right(request):
            return FRAME
        return None

    def takes_faults(self, request):
        # The kit asks this just before take_fault(): a family fault waits
        # for the kind of request it shapes.
        self.request_kind = None if self.away() else self.kind_of(request)
        return self.request_kind is not None

    def take_fault(self):
        kind = self.request_kind
        return super().take_fault(lambda fault: FAMILY_FAULTS.get(fault["mode"], kind) == kind)

    @staticmethod
    def check_fault(order):
        mode = order.get("mode")
        if mode not in FAMILY_FAULTS and mode not in devicekit.GENERIC_FAULTS:
            raise ValueError("unknown fault %r" % mode)

    def answer(self, request, session):
        if self.away():
            return None
        kind = self.kind_of(request)
        if kind == MEASUREMENT:
            return self.measure(session.fault or {})
        if kind == FRAME:
            return super().answer(request, session)
        return None

    def measure(self, fault):
        measured = self.areas["MEASURED"]
        measured.set(0, [measured.values[0] + 1])
        echo = int(fault.get("byte", DEFAULT_WRONG_ECHO)) & 0xFF if fault.get("mode") == "echo" else MEASURE
        return bytes([echo]) + bytes(self.areas["MEASUREMENT"].values)


class Zr420Line(devicekit.Server):
    """The kit's server with the controller's own control orders."""

    def command(self, order):
        op = order["op"]
        if op == "away":
            self.device.go_away(int(order["ms"]))
            return {}
        return super().command(order)


if __name__ == "__main__":
    devicekit.run(Zr420Controller(), server=Zr420Line)

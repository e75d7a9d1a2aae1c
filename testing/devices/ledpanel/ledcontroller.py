"""An LED lighting controller on an RS-485 line, speaking its binary frames.

Command line:
  python3 ledcontroller.py --serial PTY [--control PORT] [--address N]
                           [--scan-ms MS]   (or --tcp PORT)
  --address N   the controller's address, 0-255 (default 0)
  --scan-ms MS  how long an LED scan takes on the controller's clock: the
                scan result follows the acknowledgement after MS
                milliseconds (default 120000)
The line settings of a pty do not matter (the controller's own line is
19200 baud, 8 data bits, no parity, 1 stop bit).

Frames (both directions): 48 aa ll ... cs
  48  the letter H
  aa  the controller's address
  ll  the length of the whole frame, cs included
  cs  the sum of every byte before it, modulo 256
Requests (vv mode byte, nnnn LED number high byte first, p parameters):
  CHK   48 aa 07 43 48 4B cs                   status
  PMR   48 aa 07 50 4D 52 cs                   energy
  SCAN  48 aa 08 53 43 41 4E cs                LED scan
  RLAD  48 aa 08 52 4C 41 44 cs                the data of all LEDs
  WS    48 aa 0B 4C vv nnnn 57 53 p cs         kind 1, one parameter byte
  DI    48 aa 0B 4C vv nnnn 44 49 p cs         kind 2, one parameter byte
  SG    48 aa 0F 4C vv nnnn 53 47 04 p0-p3 cs  kind 3, four parameter bytes
  FB    48 aa 0A 4C vv nnnn 46 42 cs           kind 4, the LED's information
  WI    48 aa 0C 4C vv nnnn 57 49 q0 q1 cs     kind 5, two parameter bytes
  WP    48 aa 0A 4C vv nnnn 57 50 cs           kind 6, no parameter
Replies:
  CHK   48 aa 0C, the 8 CONTROLLER bytes, cs                       (12 bytes)
  PMR   48 aa 14 50 4D, the five ENERGY fields high byte first
        (16, 16, 32, 32 and 16 bits wide), cs                      (20 bytes)
  SCAN  the acknowledgement 48 aa 0D "SCANSTART" cs at once        (13 bytes),
        then, when the scan is over, the result
        48 aa 12 "SCANEND", the 7 SCAN_RESULT bytes, cs            (18 bytes)
  RLAD  n frames 48 aa 11 52 4C i, 10 data bytes, cs               (17 bytes
        each), i = 0 .. n-1; frame i carries ALL[10i .. 10i+9], so ALL[0]
        (the first data byte of the first frame) is n. ALL[0] = 0 still
        sends the first frame.
  WS DI SG WI WP
        the acknowledgement: the request's bytes 3-8 (4C vv nnnn and the
        two letters) as 48 aa 0A 4C vv nnnn l1 l2 cs               (10 bytes)
  FB    the acknowledgement as above, followed at once by the data frame
        48 aa 15 46 42 nn, the LED's 14 LEDINFO bytes, cs          (21 bytes)
        (31 bytes in all; the data frame's sum, the last byte, covers
        bytes 10 to 29 of the whole)
What the controller carries out (memory per LED n, 0-255):
  WS p -> WS[n] := p; DI p -> DI[n] := p; SG -> SG[4n..4n+3] := p0-p3;
  WI -> WI[2n..2n+1] := q0 q1; WP -> WP[n] counts up; FB reads LEDINFO.
  Every LED command sets MODE[n] := vv. Nothing else changes with them.

Where the protocol leaves the controller open, this one:
  - answers only frames with its own address and the right sum; a frame
    with a wrong sum, an unknown command, an LED number above 255 or an SG
    frame whose byte 9 is not 04 gets no answer and changes nothing
    (TAKEN[0] counts them); a frame to another address is not its business
  - keeps answering every request while it scans; a SCAN during a scan
    acknowledges and starts the scan again
  - sends the scan result on its own, once, with no request; it waits in
    the line until the panel reads it
  - drops the bytes of an unfinished request when the line has been quiet
    for 100 ms, and a frame whose length byte no request has (its 48 is
    dropped and the controller looks for the next one)

Memory (control-port area names, elements of 8 bits unless said):
  ADDRESS      1: the controller's address (--address)
  CONTROLLER   8: the status bytes, in the order the status reply sends them
  ENERGY       5 fields, 16, 16, 32, 32 and 16 bits wide: the raw energy
               figures, in reply order (a value too wide is refused)
  SCAN_RESULT  7: the bytes the scan result carries
  ALL          2550: the read-all data, frame i at 10i; ALL[0] is the count
  LEDINFO      256 x 14: LED n's information at 14n, as FB sends it
  WS, DI, MODE 256 each: per LED
  SG 1024, WI 512: per LED, 4 and 2 bytes each
  WP           256 elements of 16 bits: WP commands per LED
  TAKEN        12 elements of 16 bits: 0 frames refused, 1-10 the commands
               carried out (CHK PMR SCAN RLAD WS DI SG FB WI WP), 11 scan
               results sent
Every frame received stands in the request log; the scan result stands in
the reply log when it is sent.

Control orders besides devicekit's:
  {"op": "step", "ms": n}     the controller's clock goes n ms ahead (a scan
                              result falling due is sent at once)
  {"op": "scan_state"}        -> {"scanning": bool, "remaining_ms": n|null}
  {"op": "away", "ms": n}     for n ms the controller hears and sends
                              nothing (requests stand in the log but are
                              not carried out, take no fault, and a scan
                              result falling due is lost); 0: back now

Family faults ({"op": "fault", "mode": ..., "count": n, "on": command};
each takes the next n frames that the controller would carry out, of the
command `on` when given (CHK, PMR, SCAN, RLAD, WS, DI, SG, FB, WI, WP)):
  ignore                      no answer, and nothing is carried out (the
                              controller did not hear it; for SCAN: no
                              acknowledgement and no scan)
  bad_sum [frame]             the sum the panel checks one too high (of the
                              data frame for FB, of frame `frame`, default
                              0, for RLAD); the request is carried out
  cut_frame [frame, keep]     RLAD: frame `frame` (default the last) only
                              its first `keep` bytes (default 8), the
                              frames after it whole
  miscount [by]               RLAD: the first frame announces `by` frames
                              more than are sent (default 1; negative:
                              fewer), its sum made to fit
  no_result                   SCAN: acknowledged, but the scan ends without
                              a result
  bad_result                  SCAN: the result's sum one too high
  short_result [keep]         SCAN: only the result's first `keep` bytes
                              (default 9)
The RLAD and SCAN faults wait for their command without "on". The generic
faults of devicekit (silence, drop, cut, split, slow, garble, replace,
junk) shape the answer sent at once: for RLAD all its frames as one, for
FB both frames, for SCAN the acknowledgement only.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

HEAD = 0x48
LED_COUNT = 256
LED_INFO_BYTES = 14
ALL_BYTES = 2550
FRAME_DATA = 10
SCAN_RESULT_BYTES = 7
DEFAULT_SCAN_MS = 120000
FRAME_GAP = 0.1

# Request names and lengths: the controller's own commands by their letters
# at byte 3, the LED commands (byte 3 "L") by theirs at bytes 7 and 8.
OWN_COMMANDS = {b"CHK": 7, b"PMR": 7, b"SCAN": 8, b"RLAD": 8}
LED_COMMANDS = {b"WS": 11, b"DI": 11, b"SG": 15, b"FB": 10, b"WI": 12, b"WP": 10}
COMMANDS = ["CHK", "PMR", "SCAN", "RLAD", "WS", "DI", "SG", "FB", "WI", "WP"]
REQUEST_LENGTHS = set(OWN_COMMANDS.values()) | set(LED_COMMANDS.values())
SCAN_RESULTS_SENT = len(COMMANDS) + 1

ENERGY_WIDTHS = [16, 16, 32, 32, 16]
FAMILY_FAULTS = {"ignore": None, "bad_sum": None, "cut_frame": "RLAD", "miscount": "RLAD", "no_result": "SCAN",
                 "bad_result": "SCAN", "short_result": "SCAN"}


def checksum(body):
    return sum(body) & 0xFF


def frame(address, body, sum_offset=0):
    """48, the address, the length byte, `body` and the sum (plus
    `sum_offset`, for a damaged frame)."""
    head = bytes([HEAD, address, len(body) + 4]) + body
    return head + bytes([(checksum(head) + sum_offset) & 0xFF])


def command_of(request):
    """The name of the command a whole frame carries (its sum unchecked), or
    None."""
    if len(request) < 7 or request[0] != HEAD or request[2] != len(request):
        return None
    for letters, length in OWN_COMMANDS.items():
        if request[3:3 + len(letters)] == letters and length == len(request):
            return letters.decode()
    letters = request[7:9]
    if request[3] == ord("L") and LED_COMMANDS.get(letters) == len(request):
        return letters.decode()
    return None


class FieldArea(devicekit.Area):
    """Fields of their own widths, one element each."""

    def __init__(self, widths):
        super().__init__(len(widths), max(widths))
        self.widths = widths

    def set(self, start, values):
        self.check(start, len(values))
        for i, v in enumerate(values):
            if not 0 <= int(v) < 1 << self.widths[start + i]:
                raise ValueError("field %d holds %d bits" % (start + i, self.widths[start + i]))
        super().set(start, values)

    def packed(self):
        return b"".join(v.to_bytes(w // 8, "big") for v, w in zip(self.values, self.widths))


class Refused(Exception):
    pass


class LedController(devicekit.Device):
    """An LED lighting controller on an RS-485 line."""

    frame_gap = FRAME_GAP

    def __init__(self):
        super().__init__()
        self.areas = {
            "ADDRESS": devicekit.Area(1, 8),
            "CONTROLLER": devicekit.Area(8, 8),
            "ENERGY": FieldArea(ENERGY_WIDTHS),
            "SCAN_RESULT": devicekit.Area(SCAN_RESULT_BYTES, 8),
            "ALL": devicekit.Area(ALL_BYTES, 8),
            "LEDINFO": devicekit.Area(LED_COUNT * LED_INFO_BYTES, 8),
            "WS": devicekit.Area(LED_COUNT, 8),
            "DI": devicekit.Area(LED_COUNT, 8),
            "SG": devicekit.Area(LED_COUNT * 4, 8),
            "WI": devicekit.Area(LED_COUNT * 2, 8),
            "WP": devicekit.Area(LED_COUNT, 16),
            "MODE": devicekit.Area(LED_COUNT, 8),
            "TAKEN": devicekit.Area(len(COMMANDS) + 2, 16),
        }
        self.server = None
        self.line = None
        self.scan_seconds = DEFAULT_SCAN_MS / 1000.0
        self.clock_offset = 0.0
        self.scan_due = None        # the controller's clock when the result is due
        self.result_fault = None    # the family fault that shapes the coming result
        self.away_until = None      # time.monotonic() when the controller is back
        self.request_name = None

    def add_arguments(self, parser):
        parser.add_argument("--address", type=int, default=0, help="the controller's address (default 0)")
        parser.add_argument("--scan-ms", type=int, default=DEFAULT_SCAN_MS,
                            help="how long a scan takes (default %d)" % DEFAULT_SCAN_MS)

    def configure(self, options):
        if not 0 <= options.address <= 255:
            raise SystemExit("address %d outside 0-255" % options.address)
        self.areas["ADDRESS"].set(0, [options.address])
        self.scan_seconds = max(0, options.scan_ms) / 1000.0

    def connected(self, session):
        self.line = session

    # -- the controller's clock and presence ---------------------------------

    def now(self):
        return time.monotonic() + self.clock_offset

    def step(self, ms):
        if ms < 0:
            raise ValueError("the clock does not go back")
        self.clock_offset += ms / 1000.0

    def away(self):
        if self.away_until is not None and time.monotonic() >= self.away_until:
            self.away_until = None
        return self.away_until is not None

    def go_away(self, ms):
        self.away_until = time.monotonic() + ms / 1000.0 if ms > 0 else None

    def scan_state(self):
        remaining = None if self.scan_due is None else max(0, round((self.scan_due - self.now()) * 1000))
        return {"scanning": self.scan_due is not None, "remaining_ms": remaining}

    # -- requests --------------------------------------------------------------

    @property
    def address(self):
        return self.areas["ADDRESS"].values[0]

    def request_length(self, buffer):
        if buffer[0] != HEAD:
            at = buffer.find(bytes([HEAD]))
            return -(at if at > 0 else len(buffer))
        if len(buffer) < 3:
            return 0
        if buffer[2] not in REQUEST_LENGTHS:
            return -1
        return buffer[2] if len(buffer) >= buffer[2] else 0

    def takes_faults(self, request):
        # The kit asks this just before take_fault(): a fault waits for a
        # frame the controller would carry out, of its command when it names one.
        self.request_name = None
        if not self.away() and request[1] == self.address and checksum(request[:-1]) == request[-1]:
            self.request_name = command_of(request)
        return self.request_name is not None

    def take_fault(self):
        for fault in self.faults:
            if fault.get("on") in (None, self.request_name):
                fault["count"] -= 1
                if fault["count"] <= 0:
                    self.faults.remove(fault)
                return fault
        return None

    def check_fault(self, fault):
        """Refuses a fault order the controller cannot carry out, and makes a
        fault of one command wait for it."""
        mode, on = fault.get("mode"), fault.get("on")
        if mode not in FAMILY_FAULTS and mode not in devicekit.GENERIC_FAULTS:
            raise ValueError("unknown fault %r" % mode)
        if on is not None and on not in COMMANDS:
            raise ValueError("no command %r" % on)
        own = FAMILY_FAULTS.get(mode)
        if own is not None:
            if on not in (None, own):
                raise ValueError("%s is a fault of %s" % (mode, own))
            fault["on"] = own

    def answer(self, request, session):
        if self.away() or request[1] != self.address:
            return None
        name = command_of(request)
        fault = session.fault or {}
        try:
            if name is None or checksum(request[:-1]) != request[-1]:
                raise Refused()
            if fault.get("mode") == "ignore":
                return None
            reply = getattr(self, "do_" + name)(request, fault)
        except Refused:
            self.count(0)
            return None
        self.count(1 + COMMANDS.index(name))
        return reply

    def count(self, element):
        taken = self.areas["TAKEN"]
        taken.set(element, [taken.values[element] + 1])

    def reply(self, body, fault):
        return frame(self.address, body, 1 if fault.get("mode") == "bad_sum" else 0)

    def do_CHK(self, _request, fault):
        return self.reply(bytes(self.areas["CONTROLLER"].values), fault)

    def do_PMR(self, _request, fault):
        return self.reply(b"PM" + self.areas["ENERGY"].packed(), fault)

    def do_SCAN(self, _request, fault):
        self.scan_due = self.now() + self.scan_seconds
        self.result_fault = fault if fault.get("mode") in ("no_result", "bad_result", "short_result") else None
        return self.reply(b"SCANSTART", fault)

    def do_RLAD(self, _request, fault):
        data = self.areas["ALL"].values
        count = max(1, data[0])
        mode = fault.get("mode")
        damaged = int(fault.get("frame", 0)) if mode == "bad_sum" else None
        frames = []
        for i in range(count):
            chunk = bytes(data[FRAME_DATA * i:FRAME_DATA * (i + 1)])
            if i == 0 and mode == "miscount":
                chunk = bytes([(chunk[0] + int(fault.get("by", 1))) & 0xFF]) + chunk[1:]
            frames.append(frame(self.address, b"RL" + bytes([i]) + chunk, 1 if i == damaged else 0))
        if mode == "cut_frame":
            cut = int(fault.get("frame", count - 1))
            if 0 <= cut < count:
                frames[cut] = frames[cut][:int(fault.get("keep", 8))]
        return b"".join(frames)

    def led_number(self, request):
        number = int.from_bytes(request[5:7], "big")
        if number >= LED_COUNT:
            raise Refused()
        self.areas["MODE"].set(number, [request[4]])
        return number

    def acknowledgement(self, request, fault):
        return self.reply(request[3:9], fault)

    def do_WS(self, request, fault):
        self.areas["WS"].set(self.led_number(request), [request[9]])
        return self.acknowledgement(request, fault)

    def do_DI(self, request, fault):
        self.areas["DI"].set(self.led_number(request), [request[9]])
        return self.acknowledgement(request, fault)

    def do_SG(self, request, fault):
        if request[9] != 4:
            raise Refused()
        self.areas["SG"].set(4 * self.led_number(request), list(request[10:14]))
        return self.acknowledgement(request, fault)

    def do_WI(self, request, fault):
        self.areas["WI"].set(2 * self.led_number(request), list(request[9:11]))
        return self.acknowledgement(request, fault)

    def do_WP(self, request, fault):
        number = self.led_number(request)
        self.areas["WP"].set(number, [(self.areas["WP"].values[number] + 1) & 0xFFFF])
        return self.acknowledgement(request, fault)

    def do_FB(self, request, fault):
        number = self.led_number(request)
        info = bytes(self.areas["LEDINFO"].get(LED_INFO_BYTES * number, LED_INFO_BYTES))
        # The acknowledgement is whole whatever the fault: the panel checks
        # only the data frame's sum.
        return self.acknowledgement(request, {}) + self.reply(b"FB" + bytes([number]) + info, fault)

    # -- what the controller sends on its own -----------------------------------

    def scan_result(self):
        mode = (self.result_fault or {}).get("mode")
        if mode == "no_result":
            return None
        result = frame(self.address, b"SCANEND" + bytes(self.areas["SCAN_RESULT"].values),
                       1 if mode == "bad_result" else 0)
        if mode == "short_result":
            result = result[:int(self.result_fault.get("keep", 9))]
        return result

    def idle_time(self):
        return None if self.scan_due is None else max(0.0, self.scan_due - self.now())

    def on_time(self):
        if self.scan_due is None or self.now() < self.scan_due:
            return
        self.scan_due = None
        result = None if self.away() else self.scan_result()
        self.result_fault = None
        if result is not None:
            self.count(SCAN_RESULTS_SENT)
            self.send(result)

    def send(self, data):
        if self.line is None or self.line not in self.server.sessions.values():
            return
        self.server.replies.append(data.hex())
        self.line.stream.write(data)


class LedLine(devicekit.Server):
    """The kit's server, known to the controller so that the scan result
    stands in the reply log, with the controller's own control orders."""

    def __init__(self, device, options):
        device.server = self
        super().__init__(device, options)

    def command(self, order):
        op = order["op"]
        if op == "step":
            self.device.step(int(order["ms"]))
            return {}
        if op == "scan_state":
            return self.device.scan_state()
        if op == "away":
            self.device.go_away(int(order["ms"]))
            return {}
        return super().command(order)


if __name__ == "__main__":
    devicekit.run(LedController(), server=LedLine)

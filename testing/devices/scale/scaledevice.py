"""A weighing-scale board (a load-cell controller) on a serial line, speaking
its ASCII commands.

Command line:
  python3 scaledevice.py --serial PTY [--control PORT] [--step TEXT]
                         [--capture-ms MS] [--stream-ms MS]   (or --tcp PORT)
  --step TEXT       the grams per sample unit the capture answer names
                    ("step=TEXTg"; default "1"), e.g. "2" or "0.5"
  --capture-ms MS   how long a capture takes: the capture answer follows the
                    OK of "$start#" after MS milliseconds (default 100)
  --stream-ms MS    while the board's own output is on ("$uartouton#"), it
                    sends its weight line every MS milliseconds; 0 (the
                    default): the output switch is only kept
The line settings of a pty do not matter.

Commands: "$" text "#", nothing after the "#". Bytes before "$", and a
command that a new "$" interrupts or that runs past 64 bytes without "#",
are dropped. Answers end with CR LF:
  OK      "$Command OK!#\\r\\n"      (15 bytes)
  ERROR   "$Command error!#\\r\\n"   (18 bytes)
  OVER    "$Over range!#\\r\\n"      (15 bytes)

  $boardid#        the board information, five lines each closed by CR LF:
                     Weighing board V1.3
                     Loadcell :5Kg       capacity; "Loadcell :500g" when it
                                         is not a whole number of kilograms
                     Limit Plus : 3000g
                     Limit Minus : -3000g
                     Capture rate : 100ms
  $read#           the weight: the grams right-aligned in 3 columns, "g",
                   a blank, CR LF ("  0g \\r\\n", "1234g \\r\\n", " -5g \\r\\n")
  $ratehi#, $ratelow#        OK; RATE := 1 or 0
  $uartouton#, $uartoutoff#  OK; UARTOUT := 1 or 0
  $reset#          zeroes the scale: WEIGHT := 0, answers "  0g \\r\\n"
  $caprate:Nms#    N 10-10000: OK, CAPRATE := N; otherwise ERROR
  $start#          OK, then after the capture time the capture answer
  $readbuf#        the capture answer at once
  $limit:+Ng#      the upper limit, N 3 to the capacity (at most 5000): OK,
                   LIMIT[0] := N; a number outside: OVER
  $limit:-Ng#      the lower limit, -N from -3 down to minus the capacity (at
                   most -5000): OK, LIMIT[1] := -N; a number outside: OVER
                   (a number without its sign is an ERROR)
  $capacity500g#   OK, CAPACITY := 500
  $capacityNkg#    N 1-100: OK, CAPACITY := N * 1000; otherwise ERROR
  $set:Ng#         the set point, N grams (sign allowed, "g" required),
                   |N| at most the capacity: OK, SETPOINT := N; otherwise
                   ERROR
  $saverate#       OK (the rate settings stored)
  any other text   ERROR
  Numbers are plain decimal.

The capture answer, for the samples s1..sn of CAPTURE (n = CAPTURE_COUNT):
  "$n#$" s1 "g" s2 "g" ... sn "g" "#$SUM:" total "#step=" STEP "g\\r\\n"
  A negative sample s is sent as 5000 - s (-10 as 5010); total is the sum
  of the samples (negative with its minus sign). A CAPTURE_COUNT above 1000
  is announced as it stands, with the 1000 samples. The default buffer gives
  "$3#$10g20g5010g#$SUM:20#step=1g\\r\\n". An answer with a total of the
  board's own, such as "$3#$10g20g5010g#$SUM:35#step=2g\\r\\n", is given by
  the fault "answer" on "$readbuf#".

Memory (control-port area names; signed values are kept as their 32-bit
pattern):
  WEIGHT         1 element, 32 bits signed: the weight in grams (0)
  CAPACITY       1 element, 32 bits: the load-cell capacity in grams (5000)
  LIMIT          2 elements, 32 bits signed: [0] the upper limit (3000),
                 [1] the lower limit (-3000), grams
  CAPRATE        1 element, 16 bits: the capture period in ms (100)
  RATE           1 element, 8 bits: 1 high sampling rate, 0 low (1)
  UARTOUT        1 element, 8 bits: the board's own output, 1 on, 0 off (0)
  SETPOINT       1 element, 32 bits signed: the set point in grams (0)
  CAPTURE        1000 elements, 32 bits signed: the captured samples, in
                 sample units (10, 20, -10, then 0)
  CAPTURE_COUNT  1 element, 16 bits: how many samples the capture holds (3)
  TAKEN          15 elements, 16 bits: element 0 counts the commands
                 refused (ERROR or OVER), elements 1-14 the commands carried
                 out: boardid, read, ratehi, ratelow, uartouton, uartoutoff,
                 reset, caprate, start, readbuf, limit, capacity, set,
                 saverate
Every command received stands in the request log; answers sent later (the
capture answer after "$start#", streamed weights, an endless answer) also
stand in the reply log.

Family faults ({"op": "fault", "mode": ..., "count": n, ...}; each takes the
next n commands):
  refuse                 the board's refusal instead of the answer (OVER for a
                         limit, ERROR for any other command); nothing is
                         carried out
  no_end                 the answer without its closing CR LF; for "$start#"
                         the capture answer that follows the OK
  answer text            this text (sent as UTF-8; JSON escapes such as
                         "\\r\\n" allowed) instead of the answer, for "$start#"
                         instead of its OK; the command is carried out
  endless [bytes, chunk, every_ms]
                         instead of the answer (for "$start#": of the capture
                         answer) text that never ends: the answer's text
                         without its CR LF, repeated to `bytes` bytes
                         (default 4096), sent `chunk` bytes (default 64)
                         every `every_ms` milliseconds (default 10)
  miscount [by]          the capture answer (of "$readbuf#", or the one that
                         follows the OK of "$start#") announces `by` samples
                         more than it holds (default 1; negative: fewer)
plus the generic faults of devicekit (silence, drop, cut, split, slow,
garble, replace, junk), which shape only the answer sent at once.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

LONGEST_COMMAND = 64
OK = b"$Command OK!#\r\n"
ERROR = b"$Command error!#\r\n"
OVER = b"$Over range!#\r\n"
BOARD_ID = "Weighing board V1.3"
COMMANDS = ["boardid", "read", "ratehi", "ratelow", "uartouton", "uartoutoff", "reset", "caprate", "start",
            "readbuf", "limit", "capacity", "set", "saverate"]
ARGUMENTED = {"caprate", "limit", "capacity", "set"}   # followed by their number
SWITCHES = {"ratehi": ("RATE", 1), "ratelow": ("RATE", 0), "uartouton": ("UARTOUT", 1), "uartoutoff": ("UARTOUT", 0)}
NEGATIVE_BASE = 5000
LARGEST_LIMIT = 5000
LARGEST_CAPACITY_KG = 100
NUMBER = r"([+-]?\d+)"


class Refused(Exception):
    def __init__(self, answer=ERROR):
        super().__init__(answer.decode().strip())
        self.answer = answer


def number(pattern, text):
    """The decimal number that `pattern` (a regular expression with one
    NUMBER group) finds in the whole of `text`, or an ERROR."""
    match = re.fullmatch(pattern, text)
    if match is None:
        raise Refused()
    return int(match.group(1))


class Later:
    """Bytes the board sends on its own at a time to come."""

    def __init__(self):
        self.queue = []   # (due, bytes), in the order they go out

    def add(self, delay, data):
        self.queue.append((time.monotonic() + delay, data))
        self.queue.sort(key=lambda entry: entry[0])

    def wait(self):
        return max(0.0, self.queue[0][0] - time.monotonic()) if self.queue else None

    def due(self):
        now = time.monotonic()
        while self.queue and self.queue[0][0] <= now:
            yield self.queue.pop(0)[1]


class ScaleBoard(devicekit.Device):
    """A weighing-scale board on a serial line."""

    def __init__(self):
        super().__init__()
        self.areas = {
            "WEIGHT": devicekit.Area(1, 32),
            "CAPACITY": devicekit.Area(1, 32),
            "LIMIT": devicekit.Area(2, 32),
            "CAPRATE": devicekit.Area(1, 16),
            "RATE": devicekit.Area(1, 8),
            "UARTOUT": devicekit.Area(1, 8),
            "SETPOINT": devicekit.Area(1, 32),
            "CAPTURE": devicekit.Area(1000, 32),
            "CAPTURE_COUNT": devicekit.Area(1, 16),
            "TAKEN": devicekit.Area(1 + len(COMMANDS), 16),
        }
        self.put("CAPACITY", 5000)
        self.areas["LIMIT"].set(0, [3000, -3000])
        self.put("CAPRATE", 100)
        self.put("RATE", 1)
        self.areas["CAPTURE"].set(0, [10, 20, -10])
        self.put("CAPTURE_COUNT", 3)
        self.server = None
        self.line = None
        self.later = Later()
        self.step = "1"
        self.capture_time = 0.1
        self.stream_every = 0.0
        self.next_stream = None

    def add_arguments(self, parser):
        parser.add_argument("--step", default="1", help="grams per sample unit in the capture answer (default 1)")
        parser.add_argument("--capture-ms", type=int, default=100, help="how long a capture takes (default 100)")
        parser.add_argument("--stream-ms", type=int, default=0,
                            help="weight lines while the output is on, every MS ms (default 0: none)")

    def configure(self, options):
        self.step = options.step
        self.capture_time = max(0, options.capture_ms) / 1000.0
        self.stream_every = max(0, options.stream_ms) / 1000.0

    def connected(self, session):
        self.line = session

    # -- memory ------------------------------------------------------------

    def value(self, name, index=0):
        area = self.areas[name]
        v = area.values[index]
        return v - (1 << area.bits) if area.bits == 32 and v & 0x80000000 else v

    def put(self, name, v, index=0):
        self.areas[name].set(index, [v])

    def count(self, element):
        self.put("TAKEN", self.value("TAKEN", element) + 1, element)

    # -- answers -----------------------------------------------------------

    def request_length(self, buffer):
        return devicekit.delimited_length(buffer, ord("$"), ord("#"), LONGEST_COMMAND)

    def answer(self, request, session):
        text = request[1:-1].decode("latin-1")
        fault = session.fault or {}
        mode = fault.get("mode")
        name = next((c for c in COMMANDS if text == c or (text.startswith(c) and c in ARGUMENTED)), None)
        try:
            if mode == "refuse" or name is None:
                raise Refused(OVER if name == "limit" else ERROR)
            reply = self.carry_out(name, text[len(name):])
        except Refused as refusal:
            self.count(0)
            return refusal.answer
        self.count(1 + COMMANDS.index(name))
        miscount = int(fault.get("by", 1)) if mode == "miscount" else 0
        if name == "start":  # the faults but "answer" fall on the capture answer
            self.send_later(self.capture_time, self.capture_answer(miscount), fault)
        elif name == "readbuf" and miscount:
            reply = self.capture_answer(miscount)
        elif mode == "endless":
            self.send_later(0, reply, fault)
            return None
        elif mode == "no_end":
            return reply[:-2]
        if mode == "answer":
            return fault.get("text", "").encode()
        return reply

    def send_later(self, delay, reply, fault):
        mode = fault.get("mode")
        if mode == "no_end":
            reply = reply[:-2]
        if mode != "endless":
            self.later.add(delay, reply)
            return
        text, size = reply[:-2] or b"0", int(fault.get("bytes", 4096))
        endless = (text * (size // len(text) + 1))[:size]
        chunk, every = int(fault.get("chunk", 64)), int(fault.get("every_ms", 10)) / 1000.0
        for i in range(0, len(endless), chunk):
            self.later.add(delay + every * (i // chunk), endless[i:i + chunk])

    def carry_out(self, name, argument):
        """The answer to a command, or Refused."""
        if name in SWITCHES:
            self.put(*SWITCHES[name])
            return OK
        return getattr(self, "do_" + name)(argument)

    def do_boardid(self, _):
        capacity = self.value("CAPACITY")
        cell = "%dKg" % (capacity // 1000) if capacity >= 1000 and capacity % 1000 == 0 else "%dg" % capacity
        lines = [BOARD_ID, "Loadcell :" + cell, "Limit Plus : %dg" % self.value("LIMIT", 0),
                 "Limit Minus : %dg" % self.value("LIMIT", 1), "Capture rate : %dms" % self.value("CAPRATE")]
        return "".join(line + "\r\n" for line in lines).encode()

    def do_read(self, _):
        return self.weight_line()

    def weight_line(self):
        return b"%3dg \r\n" % self.value("WEIGHT")

    def do_reset(self, _):
        self.put("WEIGHT", 0)
        return self.weight_line()

    def do_caprate(self, argument):
        period = number(r":(\d+)ms", argument)
        if not 10 <= period <= 10000:
            raise Refused()
        self.put("CAPRATE", period)
        return OK

    def do_start(self, _):
        return OK

    def do_readbuf(self, _):
        return self.capture_answer()

    def do_limit(self, argument):
        limit = number(r":([+-]\d+)g", argument)
        largest = min(LARGEST_LIMIT, self.value("CAPACITY"))
        if not 3 <= abs(limit) <= largest:
            raise Refused(OVER)
        self.put("LIMIT", limit, 0 if argument[1] == "+" else 1)
        return OK

    def do_capacity(self, argument):
        if argument == "500g":
            capacity = 500
        else:
            kilograms = number(r"(\d+)kg", argument)
            if not 1 <= kilograms <= LARGEST_CAPACITY_KG:
                raise Refused()
            capacity = kilograms * 1000
        self.put("CAPACITY", capacity)
        return OK

    def do_set(self, argument):
        point = number(":" + NUMBER + "g", argument)
        if abs(point) > self.value("CAPACITY"):
            raise Refused()
        self.put("SETPOINT", point)
        return OK

    def do_saverate(self, _):
        return OK

    def capture_answer(self, miscount=0):
        """The capture answer, announcing `miscount` samples more than it
        holds."""
        count = self.value("CAPTURE_COUNT")
        samples = [self.value("CAPTURE", i) for i in range(min(count, len(self.areas["CAPTURE"].values)))]
        sent = "".join("%dg" % (s if s >= 0 else NEGATIVE_BASE - s) for s in samples)
        return ("$%d#$%s#$SUM:%d#step=%sg\r\n" % (count + miscount, sent, sum(samples), self.step)).encode()

    # -- what the board sends on its own -------------------------------------

    def idle_time(self):
        waits = [w for w in (self.later.wait(), self.stream_wait()) if w is not None]
        return min(waits) if waits else None

    def stream_wait(self):
        if not self.stream_every or not self.value("UARTOUT"):
            self.next_stream = None
            return None
        if self.next_stream is None:
            self.next_stream = time.monotonic() + self.stream_every
        return max(0.0, self.next_stream - time.monotonic())

    def on_time(self):
        for data in self.later.due():
            self.send(data)
        if self.stream_wait() == 0.0:
            self.next_stream += self.stream_every
            self.send(self.weight_line())

    def send(self, data):
        if self.line is None or self.line not in self.server.sessions.values():
            return
        self.server.replies.append(data.hex())
        self.line.stream.write(data)


class ScaleLine(devicekit.Server):
    """The kit's server, known to the board so that what it sends on its own
    stands in the reply log."""

    def __init__(self, device, options):
        device.server = self
        super().__init__(device, options)


if __name__ == "__main__":
    devicekit.run(ScaleBoard(), server=ScaleLine)

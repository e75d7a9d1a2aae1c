"""A nutrunner controller (ESTIC Handy2000 Type4) on a serial line, pushing
its tightening results and waiting for each to be acknowledged.

Command line:
  python3 nutrunnerdevice.py --serial PTY [--control PORT] [--wait-ms MS]
                             [--resend N] [--pace BAUD]   (or --tcp PORT)
  --wait-ms MS   how long the controller waits for the answer to a frame
                 (default 1000); a frame left unanswered is followed by that
                 much silence, so a receiver that gathers bytes until a quiet
                 time-out has dropped a cut frame before the next one comes
  --resend N     how often a frame answered with NAK, or not answered in
                 time, goes out again (default 0: never); a frame sent again
                 is the clean frame of its record, without the fault the
                 first one carried
  --pace BAUD    writes each frame as a line of BAUD baud carries it (ten
                 bits a byte): a few bytes at a time, the next when these
                 have gone; 0 (the default): each frame, or each piece of a
                 split one, in one write, as a pty carries it
The line settings of a pty do not matter (the controller's own line is RS-232,
9600 baud, 8 data bits, no parity, 1 stop bit).

The controller speaks first and is never asked anything. One frame carries
one result record:
  lead  text  ETX  sum
    lead   one byte, STX (0x02) unless the push names another
    text   the record text, ASCII
    ETX    0x03
    sum    the sum of the text bytes and the ETX, modulo 256
The host answers each frame with one byte: ACK 0x06 (the record taken), NAK
0x15 (a wrong sum). The controller sends one frame at a time: the next goes
out once the current one is answered, or after the wait without an answer.
The first byte that comes after a frame's last byte is its answer; every
byte the controller receives stands in the request log (each chunk as it
came), every piece of a frame it writes in the reply log.

What the frame leaves open, this controller does as a plausible one would:
it leads with STX, writes its fields in fixed columns, sends nothing new
until the frame out is answered or its wait is over, does not send a frame
again unless --resend says so, and takes any other answer byte ("other")
as the end of the frame's wait like ACK and NAK.

The record text of a result:
  ff ss nnnnnnnn yymmddhhmmss J  v1 unit  v2  v3  v4
  "%02d%02d%08d" % (field1, field2, field3), the 12-digit date-time text,
  the judgement letter J (O, N, C or A), then the four values: the first
  right-aligned in 7 columns and followed directly by the unit, each other
  one a blank and right-aligned in 7 columns, so that a frame is at least
  59 bytes long (a receiver takes frames of 54 to 300). The default result
  "0101" + counter + the current time + "O" + "  12.50Nm    90.0    0.85    3.20"
  gives a 61-byte frame. A value given as a JSON number is written with two
  decimals, a value given as a text as it is (so "+.5" or "7" can be sent).

Memory (control-port area names):
  COUNTER   1 element of 32 bits: field 3 of the next record that does not
            name its own (default 1); every record pushed adds one
  ANSWERS   4 elements of 16 bits: frames answered with ACK, with NAK, not
            answered within the wait, answered with any other byte

Family orders (one JSON object a line, as the kit's):
  {"op": "push", ...}     queues records; the answer names them:
                          {"ids": [...], "frames": [hex, ...]} (the frames
                          as they will go out, faults applied). Keys, all
                          optional:
      field1, field2      0-99 (default 1 each)
      field3              0-99999999 (default: COUNTER)
      date                the 12-digit date-time text (default: the current
                          UTC time, yymmddhhmmss)
      judgement           "O", "N", "C" or "A" (default "O")
      values              4 values (numbers or texts)
      unit                the text after the first value (default "Nm")
      text                this record text (ASCII) instead of one made from
                          the fields, sent as it is
      lead                the lead byte, 0-255 (default 2)
      wait_ms             this frame's wait for its answer (default: --wait-ms)
      count               this many records (default 1), each with the next
                          COUNTER when field3 is not given
  {"op": "pushes"}        -> {"pushes": [entry, ...], "stray": [hex, ...],
                          "waiting": n}: one entry per frame sent or queued,
                          in order:
      id, frame           its number and its bytes (hex) as meant to go out
      sent                the bytes that went out (hex; shorter when the
                          controller went away in the middle of the frame)
      fault               the fault it carries, or null
      resend_of           the id of the frame it repeats, or null
      answer              null while queued or waiting, then "ack", "nak",
                          "none" or "other"
      reply               the bytes of the chunk that carried the answer
                          (hex; "" for "none"): more than one byte means the
                          host answered more than once
      early               bytes that came while the frame was still going
                          out (hex): an answer before the frame's end
      answer_ms           the time from the frame's last byte to its answer
    "stray" are bytes that came while no frame was going out or waiting;
    "waiting" counts the frames queued or not yet answered.
  {"op": "away", ["ms": n]}  the controller is switched off: it lets go of
                          the line at once (a frame half sent stays cut off,
                          a frame waiting for its answer counts as not
                          answered), hears nothing and sends nothing; queued
                          frames wait. With "ms" it comes back by itself
                          after n milliseconds.
  {"op": "back"}          switched on again: it opens the line afresh (what
                          was sent to it while it was off is gone) and sends
                          the queued frames
    On TCP, "away" closes the connection and the controller pushes again on
    the next one made; "connections" shows whether the line is open.
  "clear_log" also forgets the stray bytes and the entries of the frames
  answered (ids go on counting); "get" and "set" take COUNTER and ANSWERS.

Family faults ({"op": "fault", "mode": ..., "count": n, ...}; each takes the
next n frames pushed, at the time of the push):
  bad_sum [by]            the sum `by` too high (default 1)
  split [at, pause_ms]    the frame written in pieces, cut before the byte
                          offsets `at` (one offset or a list; default: half
                          the frame), `pause_ms` apart (default 100)
  cut [keep]              only the first `keep` bytes (default: half the
                          frame), then silence for the wait
  no_etx [bytes]          `bytes` bytes (default 300) without ETX or sum: the
                          lead, the record text, filled up (or cut) with
                          blanks
  mismatch [letter]       the record text after this letter (default "E"),
                          with the sum that fits: a record that does not
                          start with its digits
  replace hex             these bytes instead of the frame
The kit's generic faults shape answers to requests, which this controller
never gets; they are refused.
"""

import os
import sys
import termios
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

STX, ETX, ACK, NAK = 0x02, 0x03, 0x06, 0x15
LONGEST_FRAME = 300
DEFAULT_VALUES = ["12.50", "90.0", "0.85", "3.20"]
JUDGEMENTS = "ONCA"
FAULTS = {"bad_sum", "split", "cut", "no_etx", "mismatch", "replace"}
ANSWER_NAMES = {ACK: "ack", NAK: "nak"}
ANSWER_COUNTS = ["ack", "nak", "none", "other"]  # the elements of ANSWERS


def frame_sum(text):
    """The sum byte of a record text: its bytes and the ETX, modulo 256."""
    return (sum(text) + ETX) & 0xFF


def frame(text, lead=STX):
    return bytes([lead]) + text + bytes([ETX, frame_sum(text)])


def value_text(value):
    if isinstance(value, bool) or not isinstance(value, (int, float, str)):
        raise ValueError("a value is a number or a text, not %r" % (value,))
    return value if isinstance(value, str) else "%.2f" % value


def number_field(result, key, default, largest):
    number = result.get(key, default)
    if isinstance(number, bool) or not isinstance(number, int) or not 0 <= number <= largest:
        raise ValueError("%s must be a whole number 0-%d, not %r" % (key, largest, number))
    return number


def current_date():
    return time.strftime("%y%m%d%H%M%S", time.gmtime())


def record_text(result, counter):
    """The record text (bytes) of a result given by the fields of a push;
    `counter` is field 3 when the result does not name it."""
    date = result.get("date", current_date())
    if not (isinstance(date, str) and len(date) == 12 and date.isdigit() and date.isascii()):
        raise ValueError("date must be 12 digits, not %r" % (date,))
    judgement = result.get("judgement", "O")
    if judgement not in list(JUDGEMENTS):
        raise ValueError("judgement must be one of %s, not %r" % (", ".join(JUDGEMENTS), judgement))
    values = [value_text(v) for v in result.get("values", DEFAULT_VALUES)]
    if len(values) != 4:
        raise ValueError("a result has 4 values, not %d" % len(values))
    text = "%02d%02d%08d" % (number_field(result, "field1", 1, 99), number_field(result, "field2", 1, 99),
                             number_field(result, "field3", counter, 99999999))
    text += date + judgement + "%7s" % values[0] + result.get("unit", "Nm")
    text += "".join(" %7s" % v for v in values[1:])
    return text.encode("ascii")


def shaped(clean, text, lead, fault):
    """The pieces a frame goes out in under `fault` (None: the clean frame in
    one piece)."""
    mode = fault["mode"] if fault else None
    if mode == "bad_sum":
        return [clean[:-1] + bytes([(clean[-1] + int(fault.get("by", 1))) & 0xFF])]
    if mode == "split":
        at = fault.get("at", len(clean) // 2)
        cuts = sorted({int(c) for c in (at if isinstance(at, list) else [at]) if 0 < int(c) < len(clean)})
        bounds = [0] + cuts + [len(clean)]
        return [clean[a:b] for a, b in zip(bounds, bounds[1:])]
    if mode == "cut":
        return [clean[:int(fault.get("keep", len(clean) // 2))]]
    if mode == "no_etx":
        size = int(fault.get("bytes", LONGEST_FRAME))
        return [(bytes([lead]) + text).ljust(size, b" ")[:size]]
    if mode == "mismatch":
        return [frame(fault.get("letter", "E").encode("ascii") + text, lead)]
    if mode == "replace":
        return [bytes.fromhex(fault["hex"])]
    return [clean]


def timed(pieces, pause, baud):
    """The writes of a frame's pieces: (bytes, seconds until the next write),
    `pause` between pieces; a line of `baud` baud (0: none) carries each
    piece in chunks of about 5 ms."""
    if not baud:
        return [(piece, pause) for piece in pieces]
    size = max(1, round(baud / 2000))
    writes = []
    for piece in pieces:
        chunks = [piece[i:i + size] for i in range(0, len(piece), size)] or [piece]
        writes += [(chunk, len(chunk) * 10.0 / baud) for chunk in chunks]
        writes[-1] = (writes[-1][0], writes[-1][1] + pause)
    return writes


class Frame:
    """One frame to push: its writes, and its entry in the push log."""

    def __init__(self, entry, pieces, clean, wait, resends):
        self.entry = entry
        self.pieces = pieces    # (bytes, seconds until the next write)
        self.clean = clean
        self.wait = wait
        self.resends = resends
        self.next_piece = 0
        self.due = 0.0          # the next piece, or the end of the wait
        self.ended_at = None    # when its last byte went out

    @property
    def waiting_for_answer(self):
        return self.next_piece == len(self.pieces)


class Nutrunner(devicekit.Device):
    """A nutrunner controller pushing result frames."""

    def __init__(self, clock=time.monotonic):
        super().__init__()
        self.areas = {"COUNTER": devicekit.Area(1, 32), "ANSWERS": devicekit.Area(len(ANSWER_COUNTS), 16)}
        self.areas["COUNTER"].set(0, [1])
        self.clock = clock
        self.server = None
        self.line = None          # the stream frames go out on, None while there is none
        self.queue = []           # Frames not yet started
        self.current = None       # the Frame going out or waiting for its answer
        self.entries = []
        self.frames_made = 0
        self.stray = []
        self.received = []        # the request log: chunks received
        self.sent = []            # the reply log: pieces written
        self.off = False
        self.back_at = None
        self.wait = 1.0
        self.resends = 0
        self.baud = 0

    def add_arguments(self, parser):
        parser.add_argument("--wait-ms", type=int, default=1000, help="the wait for an answer (default 1000)")
        parser.add_argument("--resend", type=int, default=0,
                            help="sends of a frame again after NAK or no answer (default 0)")
        parser.add_argument("--pace", type=int, default=0, metavar="BAUD",
                            help="frames written at this line speed (default 0: at once)")

    def configure(self, options):
        self.wait = max(0, options.wait_ms) / 1000.0
        self.resends = max(0, options.resend)
        self.baud = max(0, options.pace)

    def connected(self, session):
        self.line = session.stream

    # -- orders ------------------------------------------------------------

    def order(self, order):
        """A family order's answer, or None for the kit's orders."""
        op = order["op"]
        if op == "push":
            return self.push(order)
        if op == "pushes":
            return {"pushes": self.entries, "stray": self.stray,
                    "waiting": len(self.queue) + (1 if self.current else 0)}
        if op == "away":
            self.switch_off(order.get("ms"))
            return {}
        if op == "back":
            self.switch_on()
            return {}
        if op == "fault" and order.get("mode") not in FAULTS:
            raise ValueError("unknown fault %r" % order.get("mode"))
        if op == "clear_log":
            self.entries = [entry for entry in self.entries if entry["answer"] is None]
            self.stray.clear()
        return None

    def push(self, order):
        count = int(order.get("count", 1))
        if not 1 <= count <= 1000:
            raise ValueError("count must be 1-1000, not %d" % count)
        lead = int(order.get("lead", STX))
        if not 0 <= lead <= 0xFF:
            raise ValueError("lead must be a byte, not %d" % lead)
        wait = order["wait_ms"] / 1000.0 if "wait_ms" in order else self.wait
        first = self.areas["COUNTER"].values[0]
        # Every record is made before any is queued, so a refused push leaves nothing behind.
        texts = [order["text"].encode("ascii") if "text" in order else record_text(order, first + i)
                 for i in range(count)]
        self.areas["COUNTER"].set(0, [first + count])
        made = []
        for text in texts:
            clean = frame(text, lead)
            fault = self.take_fault()
            pause = fault.get("pause_ms", 100) / 1000.0 if fault and fault["mode"] == "split" else 0.0
            self.queue_frame(timed(shaped(clean, text, lead, fault), pause, self.baud), clean, fault, None, wait,
                             self.resends)
            made.append(self.entries[-1])
        return {"ids": [entry["id"] for entry in made], "frames": [entry["frame"] for entry in made]}

    def queue_frame(self, pieces, clean, fault, resend_of, wait, resends, first=False):
        self.frames_made += 1
        entry = {"id": self.frames_made, "frame": b"".join(p for p, _ in pieces).hex(), "sent": "",
                 "fault": fault["mode"] if fault else None, "resend_of": resend_of, "answer": None,
                 "reply": "", "early": "", "answer_ms": None}
        self.entries.append(entry)
        pushed = Frame(entry, pieces, clean, wait, resends)
        if first:
            self.queue.insert(0, pushed)
        else:
            self.queue.append(pushed)

    # -- the line ------------------------------------------------------------

    def octets(self, chunk):
        """Bytes the host sent."""
        if self.off:  # a TCP connection made while it is off
            return
        self.received.append(chunk.hex())
        current = self.current
        if current is None:
            self.stray.append(chunk.hex())
        elif not current.waiting_for_answer:
            current.entry["early"] += chunk.hex()
        else:
            current.entry["reply"] = chunk.hex()
            self.finish(ANSWER_NAMES.get(chunk[0], "other"))

    def write(self, data):
        self.sent.append(data.hex())
        self.line.write(data)

    def finish(self, answer):
        """Ends the current frame with its answer; one left unanswered or
        refused goes out again, clean, while resends are left."""
        pushed, self.current = self.current, None
        pushed.entry["answer"] = answer
        if pushed.ended_at is not None and answer != "none":
            pushed.entry["answer_ms"] = round((self.clock() - pushed.ended_at) * 1000)
        counts = self.areas["ANSWERS"]
        index = ANSWER_COUNTS.index(answer)
        counts.set(index, [counts.values[index] + 1])
        if answer in ("nak", "none") and pushed.resends > 0:
            self.queue_frame(timed([pushed.clean], 0.0, self.baud), pushed.clean, None, pushed.entry["id"],
                             pushed.wait, pushed.resends - 1, first=True)

    def switch_off(self, ms=None):
        current = self.current
        if current is not None:
            self.finish("none")
        self.off = True
        self.back_at = self.clock() + ms / 1000.0 if ms is not None else None
        if self.server is not None:
            self.server.let_go()
        self.line = None

    def switch_on(self):
        self.off = False
        self.back_at = None
        if self.server is not None:
            self.server.take_line()

    # -- timing ----------------------------------------------------------------

    def idle_time(self):
        now = self.clock()
        if self.off:
            return max(0.0, self.back_at - now) if self.back_at is not None else None
        if self.current is not None:
            return max(0.0, self.current.due - now)
        return 0.0 if self.queue and self.line is not None else None

    def on_time(self):
        now = self.clock()
        if self.off:
            if self.back_at is not None and now >= self.back_at:
                self.switch_on()
            return
        if self.current is None and self.queue and self.line is not None:
            self.current = self.queue.pop(0)
            self.current.due = now
        pushed = self.current
        if pushed is None or now < pushed.due:
            return
        if pushed.waiting_for_answer:
            self.finish("none")
            self.on_time()  # the next frame, if one is queued
            return
        piece, gap = pushed.pieces[pushed.next_piece]
        self.write(piece)
        pushed.entry["sent"] += piece.hex()
        pushed.next_piece += 1
        if pushed.waiting_for_answer:
            pushed.ended_at = now
            pushed.due = now + pushed.wait
        else:
            pushed.due = now + gap


class NutrunnerLine(devicekit.Server):
    """The kit's server handing the controller every byte as it comes, and
    letting the controller give up its line and take it again."""

    def __init__(self, device, options):
        device.server = self
        self.serial_path = getattr(options, "serial", None)
        super().__init__(device, options)
        self.requests = device.received
        self.replies = device.sent

    def read_data(self, session):
        chunk = session.stream.read()
        if chunk:
            self.device.octets(chunk)
        elif isinstance(session.stream, devicekit.SocketStream):
            self.close_session(session)
            if self.device.line is session.stream:
                self.device.line = None
        else:
            time.sleep(0.01)  # the far end of the pty is not open yet

    def let_go(self):
        for session in list(self.sessions.values()):
            self.close_session(session)

    def take_line(self):
        """Opens the serial line afresh, its input flushed (a TCP device
        waits for the next connection instead)."""
        if self.serial_path is None:
            return
        fd = os.open(self.serial_path, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd, termios.TCSANOW)
        termios.tcflush(fd, termios.TCIFLUSH)
        self.open_session(devicekit.SerialStream(fd))

    def command(self, order):
        answer = self.device.order(order)
        return answer if answer is not None else super().command(order)


if __name__ == "__main__":
    devicekit.run(Nutrunner(), server=NutrunnerLine)

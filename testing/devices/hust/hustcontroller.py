"""A HUST CNC controller on its RS-232 line: it takes the panel's tape
frames, streams the values of a list of double words after a read-list
frame until it is told to stop, takes double-word and bit writes, answers
program requests with its program texts and stores programs it is sent.

Command line:
  python3 hustcontroller.py --serial PTY [--control PORT] [--baud BAUD]   (or --tcp PORT)
  --baud BAUD   the line rate the controller sends at (default 38400); a
                character takes 11 bit times (seven data bits, even parity,
                two stop bits), so at 38400 baud the 55-byte reply of three
                keys lasts about 16 ms. A pty has no rate of its own: the
                controller paces what it sends itself.

Frames the controller takes. Every frame is DC2 (12) "%" ... "%" DC4 (14);
the lines of a command frame are closed by CR. Bytes before a DC2, a frame
that a new DC2 interrupts and a frame that runs past 64 KiB without DC4 are
dropped. A frame ending in DC4 without "%" before it, or one whose lines
are not among these, is refused: it changes nothing and is not answered.
  read list     DC2 "%" CR "O9000" CR "N0" CR "v" NN CR ("d" KEY CR)... "%" DC4
                NN (two digits) must count the keys that follow; a key is
                "d" and the double-word number printed "%05d" (d00100,
                d123456), 0-199999. The controller starts streaming at once.
  stop          DC2 "%" CR "O9000" CR "N1" CR "%" DC4: the reply being sent
                is finished, then the stream ends.
  dword write   DC2 "%" CR "O9012" CR "N" WORD CR "d" VALUE CR "%" DC4
                WORD printed "%05d"; VALUE 8 shifted hex digits (0-9 and
                ":"-"?" for 10-15; a-f are refused). The value letter may be
                "d" or "D".
  bit write     DC2 "%" CR "O9013" (set) or "O9014" (clear) CR "N" WORD CR
                "d" BIT CR "%" DC4, BIT two decimal digits, 00-31.
  burn          DC2 "%" CR "O9000" CR "N100011" CR "G10 P600 L01" "%" DC4
                (no CR before the closing "%"): the current program is
                stored (see Programs).
  program body  DC2 "%" TEXT "%" DC4, TEXT not starting with CR: a program
                text, taken only right after an announce (a body without
                one is refused).
Double word 10768 is the controller's command word. A write of 1002 there
("D000003>:") asks for the current program, 1009 ("D000003?1") for all
stored programs, 1001 ("D000003>9") announces a program body; the word
keeps whatever was written, other values do nothing more.

Data replies. After a read-list frame of N keys the controller sends, back
to back at the line rate, replies of 10 N + 25 bytes:
  DC2 "%" CR "O9000" CR  "H" CODE CR  "v" NN CR  ("d" VALUE CR) x N  "%" DC4
CODE is the reply's number as 8 shifted hex digits: every reply brings a
new one (area H holds the next). NN is N printed "%02d"; VALUE is each
key's double word, in the order of the request, read from memory when the
reply is made. A new read-list frame changes the list from the next reply
on. The first reply starts as soon as the read-list frame is taken, so a
stop frame right behind it still gets one complete reply. While nobody
reads, the stream goes on; what the line cannot take is lost, as on a
real line whose receiver overruns (COUNT[3]).

Program replies. A program request is answered with
  DC2 "%" CR TEXT "%" DC4
after the reply being sent, if any (the stream goes on if the panel did
not stop it). TEXT is the current program, or the stored programs joined by
LF for all programs, exactly as held (lines separated by LF).

Programs. The controller holds a current program and a list of stored
programs (by default "O0001\\nG0 X0 Y0\\nG1 X10.5 F200\\nM30" as current and
stored, and "O0002\\nG0 Z5\\nM30" stored). A program body taken after an
announce becomes the current program and is listed in the downloads. A
burn stores the current program: it replaces the stored program of the
same number (the digits after the "O" that opens its first line) or,
without one, is added at the end; the last download is marked burned.

Memory (control-port areas):
  d       the double words, 32 bits, numbers 0-199999 (all 0 at start)
  H       1 element, 32 bits: the number of the next data reply (1 at start)
  COUNT   4 elements: [0] data replies sent, [1] program replies sent,
          [2] frames refused, [3] bytes lost because the line was full

Control orders besides the kit's (get, set, fault, log, ...):
  {"op": "keys"}       -> {"keys": [...], "streaming": bool}: the read list
  {"op": "frames"}     -> {"frames": [...]}: every frame taken, in order, as
                          {"at_ms": time since start, "kind": ..., ...}:
                          read_list (keys), stop, write_dword (dword, value,
                          letter), program_request (programs: "current" or
                          "all"), announce, write_bit (dword, bit, value),
                          program (text), burn, refused (hex)
  {"op": "programs"}   -> {"current": text, "stored": [text, ...],
                          "downloads": [{"text": ..., "burned": bool}, ...]}
  {"op": "set_programs", ["current": text], ["stored": [text, ...]]}
  {"op": "away", "ms": n, ["keep_stream": true]}
                          deaf and mute for n ms; by default the controller
                          comes back restarted (no stream until the next
                          read-list frame), with keep_stream its stream goes
                          on afterwards (a cable pulled and put back)
"clear_log" also clears the frames. The request log holds every frame
received, the reply log every reply sent (data and program replies).

Faults ({"op": "fault", "mode": ..., "count": n, ...}) fall on the
controller's replies, not on the panel's frames: each of the next n replies
it makes misbehaves. Two optional keys make a fault wait: "on": "data" or
"program" (the kind of reply), and "first": true (data replies only: the
first reply after a read-list frame).
  stale_h [h, values]  a data reply that repeats the code of an old reply:
                       it waits for the first reply after a read-list frame
                       and carries the code of the first reply after the
                       read-list frame before (the one the panel took as its
                       last first reply), or the 8 characters `h`; its value
                       fields carry `values` (numbers, one per key) when
                       given. It takes no new number. Without an earlier
                       first reply the reply goes out as it is.
  short_value [index, keep]
                       value field `index` (default 0) carries only the
                       first `keep` digits (default 5), so the reply is
                       8 - keep bytes short
  text text            a program reply carrying `text` instead
  vary                 a program reply whose text ends in an extra line
                       "(n)", n counting these replies: no two agree
plus the kit's generic faults on the reply's bytes: silence [ms] (nothing
is sent; the line stays quiet for the reply's own time, or `ms`, while a
stop or a new read-list frame does not end the quiet), cut [keep] (a cut
program reply is followed by nothing), split [at, pause_ms], slow [ms],
garble [index], replace hex, junk hex (bytes before the DC2). On a serial
line "drop" is taken as silence.
"""

import fcntl
import os
import re
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

DC2, DC4, CR = 0x12, 0x14, 0x0D
FRAME_START, FRAME_END = b"\x12%", b"%\x14"
LONGEST_FRAME = 65536
LARGEST_DWORD = 199999
MOST_KEYS = 99
COMMAND_WORD = 10768
ANNOUNCE, CURRENT_PROGRAM, ALL_PROGRAMS = 1001, 1002, 1009
BURN_LINES = [b"O9000", b"N100011", b"G10 P600 L01"]
SHIFTED_DIGITS = "0123456789:;<=>?"
BITS_PER_CHARACTER = 11
DEFAULT_CURRENT = "O0001\nG0 X0 Y0\nG1 X10.5 F200\nM30"
DEFAULT_STORED = [DEFAULT_CURRENT, "O0002\nG0 Z5\nM30"]
COUNTS = {"data": 0, "program": 1, "refused": 2, "lost": 3}
DATA_ONLY_MODES = {"stale_h", "short_value"}
PROGRAM_ONLY_MODES = {"text", "vary"}


def shifted_hex(value):
    """A double word as 8 shifted hex digits, most significant first."""
    return "".join(SHIFTED_DIGITS[(value >> shift) & 0xF] for shift in range(28, -4, -4))


def shifted_value(text):
    """The double word of 8 shifted hex digits, None for any other text."""
    if len(text) != 8 or any(c not in SHIFTED_DIGITS for c in text):
        return None
    value = 0
    for c in text:
        value = value << 4 | SHIFTED_DIGITS.index(c)
    return value


def number_line(line, letter, width):
    """The number of a line `letter` + the number printed with at least
    `width` digits ("N00100"), None when the line is not so printed."""
    text = line.decode("latin-1")
    match = re.fullmatch(re.escape(letter) + r"(\d+)", text)
    if match is None:
        return None
    number = int(match.group(1))
    return number if text == "%s%0*d" % (letter, width, number) else None


def parse_frame(frame):
    """What one frame (DC2 up to DC4) asks for, as a dict with its "kind";
    None for a frame the controller does not take."""
    if len(frame) < 4 or not frame.startswith(FRAME_START) or not frame.endswith(FRAME_END):
        return None
    body = frame[2:-2]
    if not body.startswith(b"\r"):
        return {"kind": "program", "text": body.decode("latin-1")}
    lines = body[1:].split(b"\r")
    closed = lines[-1] == b""
    if closed:
        lines.pop()
    if not lines:
        return None
    program = lines[0]
    if not closed:
        return {"kind": "burn"} if lines == BURN_LINES else None
    if program == b"O9000":
        return parse_list_or_stop(lines[1:])
    if program == b"O9012":
        return parse_dword_write(lines[1:])
    if program in (b"O9013", b"O9014"):
        return parse_bit_write(lines[1:], 1 if program == b"O9013" else 0)
    return None


def parse_list_or_stop(lines):
    if lines == [b"N1"]:
        return {"kind": "stop"}
    if len(lines) < 2 or lines[0] != b"N0":
        return None
    count = number_line(lines[1], "v", 2)
    keys = lines[2:]
    if count is None or count != len(keys) or count > MOST_KEYS:
        return None
    numbers = [number_line(key, "d", 5) for key in keys]
    if any(n is None or n > LARGEST_DWORD for n in numbers):
        return None
    return {"kind": "read_list", "keys": ["d%05d" % n for n in numbers]}


def parse_dword_write(lines):
    if len(lines) != 2:
        return None
    word = number_line(lines[0], "N", 5)
    field = lines[1].decode("latin-1")
    value = shifted_value(field[1:]) if field[:1] in ("d", "D") else None
    if word is None or word > LARGEST_DWORD or value is None:
        return None
    frame = {"kind": "write_dword", "dword": word, "value": value, "letter": field[0]}
    if word == COMMAND_WORD and value in (CURRENT_PROGRAM, ALL_PROGRAMS):
        frame.update(kind="program_request", programs="current" if value == CURRENT_PROGRAM else "all")
    elif word == COMMAND_WORD and value == ANNOUNCE:
        frame["kind"] = "announce"
    return frame


def parse_bit_write(lines, value):
    if len(lines) != 2:
        return None
    word = number_line(lines[0], "N", 5)
    bit = number_line(lines[1], "d", 2)
    if word is None or word > LARGEST_DWORD or bit is None or bit > 31:
        return None
    return {"kind": "write_bit", "dword": word, "bit": bit, "value": value}


def data_reply(code, values, short=None):
    """The data reply with the H code `code` (8 characters) and `values`;
    `short` = (index, keep) cuts one value field to `keep` digits."""
    fields = [b"H" + code.encode("latin-1"), b"v%02d" % len(values)]
    for i, value in enumerate(values):
        digits = shifted_hex(value).encode()
        if short is not None and i == short[0]:
            digits = digits[:short[1]]
        fields.append(b"d" + digits)
    return b"\x12%\rO9000\r" + b"".join(field + b"\r" for field in fields) + FRAME_END


def program_reply(text):
    return b"\x12%\r" + text.encode("latin-1", "replace") + FRAME_END


def program_number(text):
    match = re.match(r"O(\d+)", text)
    return int(match.group(1)) if match else None


def shaped(reply, fault, line_time):
    """A reply as the pieces (pause in seconds, bytes) that go out under the
    kit's generic fault `fault` (None: the reply at once)."""
    mode = fault["mode"] if fault else None
    if mode in ("silence", "drop"):
        return [(float(fault.get("ms", line_time * 1000.0)) / 1000.0, b"")]
    if mode == "replace":
        reply = bytes.fromhex(fault["hex"])
    elif mode == "junk":
        reply = bytes.fromhex(fault["hex"]) + reply
    elif mode == "garble" and reply:
        index = int(fault.get("index", len(reply) - 1))
        reply = reply[:index] + bytes([reply[index] ^ 0xFF]) + reply[index + 1:]
    elif mode == "cut":
        reply = reply[:int(fault.get("keep", len(reply) // 2))]
    elif mode == "slow":
        return [(float(fault.get("ms", 500)) / 1000.0, reply)]
    elif mode == "split":
        cuts = fault.get("at", len(reply) // 2)
        cuts = cuts if isinstance(cuts, list) else [cuts]
        pause = float(fault.get("pause_ms", 50)) / 1000.0
        return [(pause if begin else 0.0, reply[begin:end]) for begin, end in zip([0] + cuts, cuts + [len(reply)])]
    return [(0.0, reply)]


class Transmission:
    """One reply on its way out: pauses and bytes, sent in order."""

    def __init__(self, kind, pieces):
        self.kind = kind
        self.pieces = [list(piece) for piece in pieces]
        self.started = False


class Transmitter:
    """The controller's sending side: replies leave one after the other at
    the line rate, and a write the line cannot take loses its bytes."""

    def __init__(self, rate):
        self.rate = rate            # bytes per second
        self.queue = []
        self.free_at = 0.0          # when the line may carry the next byte

    def add(self, transmission):
        if not self.queue:
            self.free_at = max(self.free_at, time.monotonic())
        self.queue.append(transmission)

    def idle(self):
        return not self.queue

    def drop_unstarted(self, kind):
        self.queue = [t for t in self.queue if t.started or t.kind != kind]

    def clear(self):
        self.queue.clear()

    def wait(self):
        if not self.queue:
            return None
        return max(0.0, min(self.free_at - time.monotonic(), 0.005))

    def send_due(self, write, refill):
        """Writes what the line rate allows by now through `write`; an idle
        line first asks `refill` for the next reply."""
        now = time.monotonic()
        while self.free_at <= now:
            if not self.queue:
                refill()
                if not self.queue:
                    return
                self.free_at = max(self.free_at, now)
            transmission = self.queue[0]
            transmission.started = True
            if not transmission.pieces:
                self.queue.pop(0)
                continue
            piece = transmission.pieces[0]
            if piece[0] > 0:
                self.free_at += piece[0]
                piece[0] = 0.0
                continue
            allowed = int((now - self.free_at) * self.rate) + 1
            chunk, piece[1] = piece[1][:allowed], piece[1][allowed:]
            if chunk:
                write(chunk)
                self.free_at += len(chunk) / self.rate
            if not piece[1]:
                transmission.pieces.pop(0)


class HustController(devicekit.Device):
    """A HUST CNC controller on an RS-232 line."""

    def __init__(self):
        super().__init__()
        self.areas = {
            "d": devicekit.SparseArea(LARGEST_DWORD + 1, 32),
            "H": devicekit.Area(1, 32),
            "COUNT": devicekit.Area(len(COUNTS), 32),
        }
        self.areas["H"].values[0] = 1
        self.server = None
        self.line = None
        self.transmitter = Transmitter(38400 / BITS_PER_CHARACTER)
        self.started_at = time.monotonic()
        self.keys = []
        self.streaming = False
        self.first_pending = False
        self.first_code = None         # code of the first reply after the last read list
        self.earlier_first_code = None  # the same after the read list before
        self.announced = False
        self.current = DEFAULT_CURRENT
        self.stored = list(DEFAULT_STORED)
        self.downloads = []
        self.frames = []
        self.varied = 0

    def add_arguments(self, parser):
        parser.add_argument("--baud", type=int, default=38400, help="the line rate it sends at (default 38400)")

    def configure(self, options):
        if options.baud <= 0:
            raise SystemExit("the line rate must be positive")
        self.transmitter.rate = options.baud / BITS_PER_CHARACTER

    def connected(self, session):
        self.line = session
        if isinstance(session.stream, devicekit.SerialStream):
            flags = fcntl.fcntl(session.stream.fd, fcntl.F_GETFL)
            fcntl.fcntl(session.stream.fd, fcntl.F_SETFL, flags | os.O_NONBLOCK)

    def count(self, what, by=1):
        values = self.areas["COUNT"].values
        values[COUNTS[what]] = (values[COUNTS[what]] + by) & 0xFFFFFFFF

    # -- frames ------------------------------------------------------------

    def request_length(self, buffer):
        length = devicekit.delimited_length(buffer, DC2, DC4, LONGEST_FRAME)
        return -length if length > LONGEST_FRAME else length

    def takes_faults(self, request):
        return False  # faults wait for the controller's replies

    def answer(self, request, session):
        frame = parse_frame(request)
        if frame is None:
            self.count("refused")
            frame = {"kind": "refused", "hex": request.hex()}
        elif frame["kind"] == "program" and not self.announced:
            self.count("refused")
            frame = {"kind": "refused", "hex": request.hex()}
        else:
            getattr(self, "take_" + frame["kind"])(frame)
        self.frames.append(dict(frame, at_ms=round((time.monotonic() - self.started_at) * 1000.0, 1)))
        return None  # replies go out through the transmitter

    def take_read_list(self, frame):
        self.keys = frame["keys"]
        self.streaming = True
        self.first_pending = True
        if self.first_code is not None:
            self.earlier_first_code = self.first_code
        self.first_code = None
        self.transmitter.drop_unstarted("data")
        self.queue_data_reply().started = True  # a stop frame right behind does not hold it back

    def take_stop(self, _frame):
        self.streaming = False
        self.transmitter.drop_unstarted("data")

    def take_write_dword(self, frame):
        self.areas["d"].set(frame["dword"], [frame["value"]])

    def take_program_request(self, frame):
        self.take_write_dword(frame)
        text = self.current if frame["programs"] == "current" else "\n".join(self.stored)
        self.queue_program_reply(text)

    def take_announce(self, frame):
        self.take_write_dword(frame)
        self.announced = True

    def take_write_bit(self, frame):
        words = self.areas["d"]
        word = words.get(frame["dword"], 1)[0]
        mask = 1 << frame["bit"]
        words.set(frame["dword"], [word | mask if frame["value"] else word & ~mask])

    def take_program(self, frame):
        self.announced = False
        self.current = frame["text"]
        self.downloads.append({"text": frame["text"], "burned": False})

    def take_burn(self, _frame):
        number = program_number(self.current)
        for i, text in enumerate(self.stored):
            if number is not None and program_number(text) == number:
                self.stored[i] = self.current
                break
        else:
            self.stored.append(self.current)
        if self.downloads:
            self.downloads[-1]["burned"] = True

    # -- replies -----------------------------------------------------------

    def fault_for(self, kind):
        def applies(fault):
            mode = fault["mode"]
            if fault.get("on", kind) != kind:
                return False
            if kind == "data":
                waits_for_first = fault.get("first") or mode == "stale_h"
                return mode not in PROGRAM_ONLY_MODES and (self.first_pending or not waits_for_first)
            return mode not in DATA_ONLY_MODES
        return self.take_fault(applies)

    def next_code(self):
        number = self.areas["H"].values[0]
        self.areas["H"].values[0] = (number + 1) & 0xFFFFFFFF
        return shifted_hex(number)

    def queue_data_reply(self):
        fault = self.fault_for("data")
        mode = fault["mode"] if fault else None
        values = [self.areas["d"].values.get(int(key[1:]), 0) for key in self.keys]
        line_time = (10 * len(self.keys) + 25) / self.transmitter.rate
        if mode in ("silence", "drop"):
            return self.send(Transmission("data", shaped(b"", fault, line_time)), "data")
        short = None
        if mode == "stale_h" and self.earlier_first_code is not None:
            code = str(fault.get("h", self.earlier_first_code))
            if "values" in fault:
                values = [int(v) & 0xFFFFFFFF for v in fault["values"]]
        else:
            code = self.next_code()
            if self.first_pending:
                self.first_code = code
            if mode == "short_value":
                short = (int(fault.get("index", 0)), int(fault.get("keep", 5)))
        self.first_pending = False
        reply = data_reply(code, values, short)
        generic = fault if mode not in DATA_ONLY_MODES else None
        return self.send(Transmission("data", shaped(reply, generic, line_time)), "data")

    def queue_program_reply(self, text):
        fault = self.fault_for("program")
        mode = fault["mode"] if fault else None
        if mode == "text":
            text = str(fault.get("text", ""))
        elif mode == "vary":
            self.varied += 1
            text += "\n(%d)" % self.varied
        reply = program_reply(text)
        generic = fault if mode not in PROGRAM_ONLY_MODES else None
        self.send(Transmission("program", shaped(reply, generic, len(reply) / self.transmitter.rate)), "program")

    def send(self, transmission, kind):
        sent = b"".join(piece[1] for piece in transmission.pieces)
        if sent:
            self.count(kind)
            if self.server is not None:
                self.server.replies.append(sent.hex())
        self.transmitter.add(transmission)
        return transmission

    # -- the line ----------------------------------------------------------

    def away(self):
        return self.server is not None and self.server.back_at is not None

    def idle_time(self):
        if self.away():
            return None
        if self.streaming and self.transmitter.idle():
            return 0.0
        return self.transmitter.wait()

    def on_time(self):
        if not self.away():
            self.transmitter.send_due(self.write, self.refill)

    def refill(self):
        if self.streaming:
            self.queue_data_reply()

    def write(self, data):
        """Writes what the line takes of `data`; the rest is lost."""
        taken = 0
        if self.line is not None and not self.line.closed:
            stream = self.line.stream
            try:
                if isinstance(stream, devicekit.SocketStream):
                    taken = stream.conn.send(data, socket.MSG_DONTWAIT)
                else:
                    taken = os.write(stream.fileno(), data)
            except (BlockingIOError, ConnectionError, OSError):
                taken = 0
        if taken < len(data):
            self.count("lost", len(data) - taken)

    def go_away(self, keep_stream):
        self.transmitter.clear()
        if not keep_stream:
            self.streaming = False
            self.keys = []
        self.announced = False


class HustLine(devicekit.Server):
    """The kit's server with the controller's own control orders."""

    def __init__(self, device, options):
        device.server = self
        super().__init__(device, options)

    def command(self, order):
        device = self.device
        op = order["op"]
        if op == "keys":
            return {"keys": device.keys, "streaming": device.streaming}
        if op == "frames":
            return {"frames": device.frames}
        if op == "programs":
            return {"current": device.current, "stored": device.stored, "downloads": device.downloads}
        if op == "set_programs":
            if "current" in order:
                device.current = str(order["current"])
            if "stored" in order:
                device.stored = [str(text) for text in order["stored"]]
            return {}
        if op == "clear_log":
            device.frames.clear()
        if op == "away":
            device.go_away(bool(order.get("keep_stream", False)))
        return super().command(order)


if __name__ == "__main__":
    devicekit.run(HustController(), server=HustLine)

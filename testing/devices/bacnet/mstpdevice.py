"""A BACnet MS/TP master station on an RS-485 line (one end of a pty pair):
it takes part in token passing and polls for masters, answers polls, test
requests and data expecting a reply, sends data frames on the test's
order, and logs every frame on the line.

Command line:
  python3 mstpdevice.py --serial PTY [--station TS] [--max-master N]
                        [--max-info-frames N] [--control PORT]
  --station TS          this station's MAC address, 0-127 (default 1)
  --max-master N        the highest master address polled, TS-127 (default 127)
  --max-info-frames N   data frames sent per token, 1-255 (default 1)
(--tcp PORT works too: the line is then the latest TCP connection.) The
line settings of a pty do not matter.

Frames (octets):
  0 0x55, 1 0xFF (preamble), 2 frame type, 3 destination (0xFF broadcast),
  4 source, 5-6 data length (high octet first), 7 header CRC (CRC-8 over
  octets 2-6, start 0xFF, sent complemented), then, only when the length is
  above 0, the data and its CRC (CRC-16 over the data, start 0xFFFF, sent
  complemented, low octet first). Frame types: 0 Token, 1 Poll For Master,
  2 Reply To Poll For Master, 3 Test_Request, 4 Test_Response, 5 BACnet
  Data Expecting Reply, 6 BACnet Data Not Expecting Reply, 7 Reply
  Postponed. A token from station 5 to station 16 is
  55 FF 00 10 05 00 00 8C; the data 01 22 30 carry the CRC 10 BD.

Receiving: octets before a 55 FF pair are skipped (a lone 55 at the end of
what came is kept); a frame with a wrong header CRC is dropped from its
first octet on (the search for a preamble goes on behind it), one
announcing more than 502 data octets is dropped as "too long", one with a
wrong data CRC is dropped after all its octets came, and a frame that stops
for 80 ms is dropped as "cut". Dropped frames steer the master as invalid
frames; they are logged with their status.

The master (the master node state machine of MS/TP, timings in ms):
  - lost token: after 500 + 10 x TS of silence it polls TS + 1, TS + 2, ...
    round to TS - 1 (addresses up to max master), 95 each; the first to
    answer with Reply To Poll For Master gets the token; nobody: it is sole
    master and keeps the token, polling one further address every 50 tokens
    (a sole master's tokens need no line, so on the line that is one poll
    each 95 until someone answers).
  - a token for TS: it sends up to max info frames queued frames (waiting
    295 for the reply after a Data Expecting Reply or Test_Request to a
    station), then passes the token to its next station; its first token
    is followed by polls from TS + 1 on (next station unknown), and every
    50th token by a poll of one further address. A token pass unanswered
    for 95 is repeated once; a second silence makes it poll for a new
    successor from the old next station + 1.
  - a Poll For Master for TS is answered at once with Reply To Poll For
    Master; a Test_Request for TS with a Test_Response carrying its data.
  - a Data Expecting Reply for TS is answered within 250 by the automatic
    reply (see "reply"), else by the first frame the test queues for the
    requester meanwhile, else by Reply Postponed (the reply then goes out
    with this station's next token).
  - broadcasts: data are logged; a broadcast Token, Poll For Master, Test_Request
    or Data Expecting Reply is not answered (every station would answer at once).
  - in WAIT_FOR_REPLY a Reply Postponed or a reply (Data Not Expecting Reply
    or Test_Response) for TS ends the wait; any other frame sends the master
    to IDLE (someone else holds the token).

Control orders (besides the kit's; there are no memory areas):
  {"op": "send", "destination": n, "hex": NPDU [, "type": t]}
        queues one data frame; it goes out with the next token. The type is
        5 when the NPDU's control octet (its second) has the expecting-reply
        bit 0x04, else 6 -> {"queued": frames waiting}
  {"op": "reply", "hex": NPDU [, "delay_ms": ms]}
        answers every Data Expecting Reply for TS with a Data Not Expecting
        Reply carrying NPDU, `delay_ms` after the request (default 0; from
        250 on, Reply Postponed goes first and the reply is queued then).
        When the request's APDU is a confirmed request and the reply's an
        ACK, Error, Reject or Abort, the reply carries the request's invoke
        id (its APDU's second octet);
        {"op": "reply"} without "hex" ends the automatic reply.
  {"op": "frames"}  -> {"frames": [...]} every frame heard and sent, oldest
        first: {"direction": "in"/"out", "ms": time since start, "type",
        "destination", "source", "data": hex, "frame": hex (as on the line),
        "status": "good", "bad header crc", "bad data crc", "too long", "cut",
        "off line" (octets that came while off the line, one entry a read)
        or, for frames sent under a fault, the fault's mode}
  {"op": "state"}   -> {"state": "IDLE", ..., "station", "next_station",
        "poll_station", "sole_master", "token_count", "tokens_received",
        "queued"}
  {"op": "log"}     -> the kit's log: "requests" every good frame heard,
        "replies" every frame sent, as hex
  {"op": "clear_log"} empties both logs.

Faults ({"op": "fault", "mode": m, "count": n, "on": kind}): each applies to
the next `count` frames this station sends of the kind `on` (default: any
frame; bad_data_crc: any frame with data); "count" defaults to 1, and
the kit's generic modes are refused here. Kinds: "token", "poll",
"poll_reply", "test_request", "test_response", "data" (types 5 and 6),
"data_expecting_reply", "data_not_expecting_reply", "postponed".
  silence [ms]     the frame is not sent, the master goes on as if it had
                   been (an unsent token is lost, an unsent poll reply makes
                   the poller go on); with "ms" instead the station is off
                   the line for that long from now (sends nothing, logs what
                   comes as "off line" and acts on none of it) and then
                   starts afresh as if just switched on (next station
                   unknown; its queue and automatic reply stay)
  bad_header_crc   the header CRC goes out with all its bits inverted
  bad_data_crc     the data CRC's first (low) octet goes out inverted
  cut [keep]       only the first `keep` octets are sent (default: half)
  junk hex         these octets go out before the frame
  slow [ms]        the frame goes out `ms` late (default 200; the station is
                   deaf meanwhile, its control port too)
On start the device prints "READY control=<port>".
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

TOKEN, POLL_FOR_MASTER, REPLY_TO_POLL, TEST_REQUEST, TEST_RESPONSE = 0, 1, 2, 3, 4
DATA_EXPECTING_REPLY, DATA_NOT_EXPECTING_REPLY, REPLY_POSTPONED = 5, 6, 7
BROADCAST = 0xFF
HEADER_LENGTH = 8
LONGEST_DATA = 502
EXPECTING_REPLY_BIT = 0x04
CONFIRMED_REQUEST = 0
ANSWER_PDUS = {2, 3, 5, 6, 7}  # simple and complex ACK, error, reject, abort

T_FRAME_ABORT = 0.080
T_NO_TOKEN = 0.500
T_SLOT = 0.010
T_USAGE_TIMEOUT = 0.095
T_REPLY_TIMEOUT = 0.295
T_REPLY_DELAY = 0.250
N_POLL = 50
N_RETRY_TOKEN = 1
N_MIN_OCTETS = 4

KINDS = {
    "token": {TOKEN},
    "poll": {POLL_FOR_MASTER},
    "poll_reply": {REPLY_TO_POLL},
    "test_request": {TEST_REQUEST},
    "test_response": {TEST_RESPONSE},
    "data": {DATA_EXPECTING_REPLY, DATA_NOT_EXPECTING_REPLY},
    "data_expecting_reply": {DATA_EXPECTING_REPLY},
    "data_not_expecting_reply": {DATA_NOT_EXPECTING_REPLY},
    "postponed": {REPLY_POSTPONED},
}
FAULT_MODES = {"silence", "bad_header_crc", "bad_data_crc", "cut", "junk", "slow"}


# -- frames ------------------------------------------------------------------

def header_crc(octets):
    """The header CRC as sent (complemented), over frame octets 2 to 6."""
    crc = 0xFF
    for octet in octets:
        value = (octet ^ crc) & 0xFF
        value ^= (value << 1) ^ (value << 2) ^ (value << 3) ^ (value << 4) ^ (value << 5) ^ (value << 6) ^ (value << 7)
        crc = ((value & 0xFE) ^ ((value >> 8) & 1)) & 0xFF
    return ~crc & 0xFF


def data_crc(octets):
    """The data CRC as sent (complemented); it goes out low octet first."""
    crc = 0xFFFF
    for octet in octets:
        low = (crc & 0xFF) ^ octet
        crc = ((crc >> 8) ^ (low << 8) ^ (low << 3) ^ (low << 12) ^ (low >> 4) ^ (low & 0x0F) ^ ((low & 0x0F) << 7)) & 0xFFFF
    return ~crc & 0xFFFF


def encode(frame_type, destination, source, data=b""):
    """One whole frame: preamble, header, and the data with its CRC."""
    header = bytes([frame_type, destination, source, len(data) >> 8, len(data) & 0xFF])
    frame = b"\x55\xFF" + header + bytes([header_crc(header)])
    if data:
        crc = data_crc(data)
        frame += bytes(data) + bytes([crc & 0xFF, crc >> 8])
    return frame


class Frame:
    """A frame taken off the line (or a damaged piece of one)."""

    def __init__(self, octets, status="good"):
        self.octets = bytes(octets)
        self.status = status
        header = self.octets[2:7].ljust(5, b"\0")
        self.type, self.destination, self.source = header[0], header[1], header[2]
        length = (header[3] << 8) | header[4]
        self.data = self.octets[HEADER_LENGTH:HEADER_LENGTH + length]

    @property
    def good(self):
        return self.status == "good"


class Receiver:
    """Cuts the octets of the line into frames: skips what comes before a
    preamble, checks both CRCs and drops a frame that stops half-way."""

    def __init__(self):
        self.buffer = bytearray()

    def feed(self, octets):
        """The frames (good or dropped) that the new octets complete."""
        self.buffer += octets
        frames = []
        while True:
            self.skip_garbage()
            if len(self.buffer) < HEADER_LENGTH:
                return frames
            header = self.buffer[:HEADER_LENGTH]
            if header_crc(header[2:7]) != header[7]:
                frames.append(Frame(header, "bad header crc"))
                del self.buffer[0]
                continue
            length = (header[5] << 8) | header[6]
            if length > LONGEST_DATA:
                frames.append(Frame(header, "too long"))
                del self.buffer[:HEADER_LENGTH]
                continue
            whole = HEADER_LENGTH + length + (2 if length else 0)
            if len(self.buffer) < whole:
                return frames
            octets = bytes(self.buffer[:whole])
            del self.buffer[:whole]
            if length and data_crc(octets[HEADER_LENGTH:-2]) != octets[-2] | (octets[-1] << 8):
                frames.append(Frame(octets, "bad data crc"))
            else:
                frames.append(Frame(octets))

    def skip_garbage(self):
        at = self.buffer.find(b"\x55\xFF")
        if at > 0:
            del self.buffer[:at]
        elif at < 0:
            keep = 1 if self.buffer[-1:] == b"\x55" else 0
            del self.buffer[:len(self.buffer) - keep]

    def abort(self):
        """The line went quiet inside a frame: what was held, as cut."""
        held = bytes(self.buffer)
        self.buffer.clear()
        return Frame(held, "cut") if held.startswith(b"\x55\xFF") else None


def apdu_offset(npdu):
    """Where the APDU starts in an NPDU; None for a network layer message
    or an NPDU too short for its own header."""
    if len(npdu) < 2 or npdu[1] & 0x80:
        return None
    at = 2
    for present in (npdu[1] & 0x20, npdu[1] & 0x08):  # destination, then source
        if present:
            if len(npdu) < at + 3:
                return None
            at += 3 + npdu[at + 2]
    if npdu[1] & 0x20:
        at += 1  # hop count
    return at if at < len(npdu) else None


def with_invoke_id(reply, request):
    """`reply` carrying the invoke id of `request` when the request is a
    confirmed request and the reply an acknowledgement, error, reject or
    abort: an answer names the request it answers."""
    asked, answered = apdu_offset(request), apdu_offset(reply)
    if asked is None or answered is None or len(request) < asked + 3 or len(reply) < answered + 2:
        return reply
    if request[asked] >> 4 != CONFIRMED_REQUEST or reply[answered] >> 4 not in ANSWER_PDUS:
        return reply
    return reply[:answered + 1] + request[asked + 2:asked + 3] + reply[answered + 2:]


# -- the master --------------------------------------------------------------

class Queued:
    def __init__(self, frame_type, destination, data):
        self.type = frame_type
        self.destination = destination
        self.data = data


class MstpMaster(devicekit.Device):
    """A BACnet MS/TP master station."""

    def __init__(self):
        super().__init__()
        self.line = None
        self.receiver = Receiver()
        self.started = time.monotonic()
        self.last_octet = self.started
        self.frames = []
        self.queue = []
        self.auto_reply = None
        self.pending_replies = []   # (due time, Queued) of automatic replies due later
        self.off_line_until = None
        self.server = None
        self.station = 1
        self.max_master = 127
        self.max_info_frames = 1
        self.initialize()

    def add_arguments(self, parser):
        parser.add_argument("--station", type=int, default=1, help="this station's address, 0-127")
        parser.add_argument("--max-master", type=int, default=127, help="highest master address, TS-127")
        parser.add_argument("--max-info-frames", type=int, default=1, help="frames sent per token, 1-255")

    def configure(self, options):
        if not 0 <= options.station <= 127:
            raise SystemExit("station %d outside 0-127" % options.station)
        if not options.station <= options.max_master <= 127:
            raise SystemExit("max master %d outside %d-127" % (options.max_master, options.station))
        if not 1 <= options.max_info_frames <= 255:
            raise SystemExit("max info frames %d outside 1-255" % options.max_info_frames)
        self.station = options.station
        self.max_master = options.max_master
        self.max_info_frames = options.max_info_frames
        self.initialize()

    def connected(self, session):
        self.line = session

    def initialize(self):
        self.next_station = self.station
        self.poll_station = self.station
        self.token_count = N_POLL
        self.frame_count = 0
        self.retry_count = 0
        self.event_count = 0
        self.sole_master = False
        self.tokens_received = 0
        self.reply_source = None
        self.reply_due = None
        self.reply_now = None
        self.receiver.buffer.clear()
        self.enter("IDLE")

    def modulo(self, address):
        return address % (self.max_master + 1)

    # -- time --------------------------------------------------------------

    def now(self):
        return time.monotonic()

    def enter(self, state):
        self.state = state
        self.silence_from = self.now()

    def state_timeout(self):
        return {
            "IDLE": T_NO_TOKEN + T_SLOT * self.station,
            "PASS_TOKEN": T_USAGE_TIMEOUT,
            "POLL_FOR_MASTER": T_USAGE_TIMEOUT,
            "WAIT_FOR_REPLY": T_REPLY_TIMEOUT,
            "ANSWER_DATA_REQUEST": T_REPLY_DELAY,
        }[self.state]

    def deadline(self):
        """When the master must next act without hearing anything."""
        if self.off_line_until is not None:
            return self.off_line_until
        times = [self.silence_from + self.state_timeout()]
        if self.state == "ANSWER_DATA_REQUEST" and self.reply_due is not None:
            times.append(self.reply_due)
        if self.receiver.buffer:
            times.append(self.last_octet + T_FRAME_ABORT)
        times += [due for due, _ in self.pending_replies]
        return min(times)

    def idle_time(self):
        return max(0.0, self.deadline() - self.now())

    def on_time(self):
        now = self.now()
        if self.off_line_until is not None:
            if now < self.off_line_until:
                return
            self.off_line_until = None
            self.initialize()
            return
        for entry in [entry for entry in self.pending_replies if entry[0] <= now]:
            self.pending_replies.remove(entry)
            self.queue.append(entry[1])
        if self.receiver.buffer and now >= self.last_octet + T_FRAME_ABORT:
            cut = self.receiver.abort()
            if cut:
                self.heard(cut)
        if self.state == "ANSWER_DATA_REQUEST" and self.reply_due is not None and now >= self.reply_due:
            self.answer_with(self.reply_now)
        elif now >= self.silence_from + self.state_timeout():
            self.timed_out()

    # -- receiving -----------------------------------------------------------

    def octets(self, octets):
        self.last_octet = self.now()
        if self.off_line_until is not None:
            self.frames.append(self.entry("in", Frame(octets, "off line")))
            return
        if self.state != "ANSWER_DATA_REQUEST":  # its delay runs from the request
            self.silence_from = self.last_octet
        if self.state == "PASS_TOKEN":
            self.event_count += len(octets)
            if self.event_count > N_MIN_OCTETS:
                self.enter("IDLE")  # the successor uses the token
        for frame in self.receiver.feed(octets):
            self.heard(frame)

    def heard(self, frame):
        self.frames.append(self.entry("in", frame))
        if frame.good:
            self.server.requests.append(frame.octets.hex())
            self.frame_arrived(frame)
        else:
            self.invalid_frame()

    def for_me(self, frame):
        return frame.destination == self.station

    def frame_arrived(self, frame):
        state = self.state
        if state == "IDLE":
            self.idle_frame(frame)
        elif state == "POLL_FOR_MASTER":
            if self.for_me(frame) and frame.type == REPLY_TO_POLL:
                self.sole_master = False
                self.next_station = frame.source
                self.poll_station = self.station
                self.token_count = 0
                self.pass_token()
            else:
                self.enter("IDLE")
        elif state == "WAIT_FOR_REPLY":
            if self.for_me(frame) and frame.type in (DATA_NOT_EXPECTING_REPLY, TEST_RESPONSE, REPLY_POSTPONED):
                self.done_with_token()
            else:
                self.enter("IDLE")
        elif state == "ANSWER_DATA_REQUEST":
            pass  # the requester waits for this station's answer; nothing else may talk
        # PASS_TOKEN went to IDLE with the frame's first octets

    def idle_frame(self, frame):
        to_me = self.for_me(frame)
        if frame.type == TOKEN and to_me:
            self.tokens_received += 1
            self.frame_count = 0
            self.sole_master = False
            self.use_token()
        elif frame.type == POLL_FOR_MASTER and to_me:
            self.send(REPLY_TO_POLL, frame.source)
            self.enter("IDLE")
        elif frame.type == TEST_REQUEST and to_me:
            self.send(TEST_RESPONSE, frame.source, frame.data)
            self.enter("IDLE")
        elif frame.type == DATA_EXPECTING_REPLY and to_me:
            self.answer_data_request(frame)

    def invalid_frame(self):
        if self.state == "POLL_FOR_MASTER":
            self.poll_unanswered()
        elif self.state == "WAIT_FOR_REPLY":
            self.done_with_token()

    # -- states ----------------------------------------------------------------

    def timed_out(self):
        state = self.state
        if state == "IDLE":
            self.next_station = self.station
            self.token_count = 0
            self.poll_station = self.modulo(self.station + 1)
            self.poll_for_master()
        elif state == "POLL_FOR_MASTER":
            self.poll_unanswered()
        elif state == "PASS_TOKEN":
            if self.retry_count < N_RETRY_TOKEN:
                self.retry_count += 1
                self.send_token()
            else:
                self.poll_station = self.modulo(self.next_station + 1)
                self.next_station = self.station
                self.token_count = 0
                self.poll_for_master()
        elif state == "WAIT_FOR_REPLY":
            self.frame_count = self.max_info_frames
            self.done_with_token()
        elif state == "ANSWER_DATA_REQUEST":
            self.send(REPLY_POSTPONED, self.reply_source)
            self.enter("IDLE")

    def poll_for_master(self):
        self.send(POLL_FOR_MASTER, self.poll_station)
        self.enter("POLL_FOR_MASTER")

    def poll_unanswered(self):
        if self.sole_master:
            self.frame_count = 0
            self.use_token()
        elif self.next_station != self.station:
            self.pass_token()
        elif self.modulo(self.poll_station + 1) == self.station:
            self.sole_master = True
            self.frame_count = 0
            self.use_token()
        else:
            self.poll_station = self.modulo(self.poll_station + 1)
            self.poll_for_master()

    def use_token(self):
        # A sole master's rounds need no other station: loop here until
        # something must go on the line.
        while True:
            if not self.queue:
                self.frame_count = self.max_info_frames
            else:
                entry = self.queue.pop(0)
                self.frame_count += 1
                self.send(entry.type, entry.destination, entry.data)
                if entry.type in (DATA_EXPECTING_REPLY, TEST_REQUEST) and entry.destination != BROADCAST:
                    self.enter("WAIT_FOR_REPLY")
                    return
            if not self.done_with_token(looping=True):
                return

    def done_with_token(self, looping=False):
        """The next step after using the token; True when the token stays
        here for another round of USE_TOKEN (only from use_token())."""
        if self.frame_count < self.max_info_frames:
            return self.keep_token(looping)
        if not self.sole_master and self.next_station == self.station:
            self.poll_station = self.modulo(self.station + 1)
            self.poll_for_master()
            return False
        if self.token_count < N_POLL - 1:
            self.token_count += 1
            if not self.sole_master or self.next_station == self.modulo(self.station + 1):
                self.pass_token()
                return False
            self.frame_count = 0
            return self.keep_token(looping)
        following = self.modulo(self.poll_station + 1)
        if following != self.next_station:
            self.poll_station = following
            self.poll_for_master()
        elif self.sole_master:
            self.token_count = 1
            self.poll_station = self.modulo(self.next_station + 1)
            self.next_station = self.station
            self.poll_for_master()
        else:
            self.token_count = 1
            self.poll_station = self.station
            self.pass_token()
        return False

    def keep_token(self, looping):
        if looping:
            return True
        self.use_token()
        return False

    def pass_token(self):
        self.retry_count = 0
        self.send_token()

    def send_token(self):
        self.event_count = 0
        self.send(TOKEN, self.next_station)
        self.enter("PASS_TOKEN")

    def answer_data_request(self, frame):
        self.reply_source = frame.source
        self.reply_due = None
        self.reply_now = None
        self.enter("ANSWER_DATA_REQUEST")
        if self.auto_reply is not None:
            data, delay = self.auto_reply
            entry = Queued(DATA_NOT_EXPECTING_REPLY, frame.source, with_invoke_id(data, frame.data))
            if delay < T_REPLY_DELAY:
                self.reply_due = self.now() + delay
                self.reply_now = entry
            else:
                self.pending_replies.append((self.now() + delay, entry))
        if self.reply_due is not None and self.reply_due <= self.now():
            self.answer_with(self.reply_now)

    def answer_with(self, entry):
        self.send(entry.type, entry.destination, entry.data)
        self.reply_due = None
        self.enter("IDLE")

    def queue_frame(self, frame_type, destination, data):
        entry = Queued(frame_type, destination, data)
        if self.state == "ANSWER_DATA_REQUEST" and self.reply_due is None and destination == self.reply_source:
            self.reply_due = self.now()
            self.reply_now = entry
        else:
            self.queue.append(entry)

    # -- sending ---------------------------------------------------------------

    def send(self, frame_type, destination, data=b""):
        frame = encode(frame_type, destination, self.station, data)
        fault = self.fault_for(frame_type, bool(data))
        mode = fault["mode"] if fault else None
        if mode == "silence":
            self.frames.append(self.entry("out", Frame(frame, "silence")))
            return
        if mode == "bad_header_crc":
            frame = frame[:7] + bytes([frame[7] ^ 0xFF]) + frame[8:]
        elif mode == "bad_data_crc":
            frame = frame[:-2] + bytes([frame[-2] ^ 0xFF]) + frame[-1:]
        elif mode == "cut":
            frame = frame[:int(fault.get("keep", len(frame) // 2))]
        elif mode == "junk":
            frame = bytes.fromhex(fault["hex"]) + frame
        elif mode == "slow":
            time.sleep(fault.get("ms", 200) / 1000.0)
        self.frames.append(self.entry("out", Frame(frame, mode or "good")))
        self.server.replies.append(frame.hex())
        if self.line is not None and self.line in self.server.sessions.values():
            self.line.stream.write(frame)

    def fault_for(self, frame_type, has_data):
        for fault in self.faults:
            kinds = KINDS.get(fault.get("on"))
            if kinds is not None and frame_type not in kinds:
                continue
            if fault["mode"] == "bad_data_crc" and not has_data:
                continue
            fault["count"] -= 1
            if fault["count"] <= 0:
                self.faults.remove(fault)
            return fault
        return None

    def entry(self, direction, frame):
        return {
            "direction": direction,
            "ms": round((self.now() - self.started) * 1000.0, 1),
            "type": frame.type,
            "destination": frame.destination,
            "source": frame.source,
            "data": frame.data.hex(),
            "frame": frame.octets.hex(),
            "status": frame.status,
        }

    # -- control -----------------------------------------------------------------

    def order(self, order):
        """A control order of this device; None for the kit's own."""
        op = order["op"]
        if op == "send":
            data = bytes.fromhex(order["hex"])
            if not 0 < len(data) <= LONGEST_DATA:
                raise ValueError("an NPDU of 1-%d octets" % LONGEST_DATA)
            destination = int(order["destination"])
            if not 0 <= destination <= 255:
                raise ValueError("destination %d outside 0-255" % destination)
            expects = len(data) > 1 and data[1] & EXPECTING_REPLY_BIT
            frame_type = int(order.get("type", DATA_EXPECTING_REPLY if expects else DATA_NOT_EXPECTING_REPLY))
            self.queue_frame(frame_type, destination, data)
            return {"queued": len(self.queue)}
        if op == "reply":
            if "hex" in order:
                self.auto_reply = (bytes.fromhex(order["hex"]), order.get("delay_ms", 0) / 1000.0)
            else:
                self.auto_reply = None
            return {}
        if op == "frames":
            return {"frames": self.frames}
        if op == "state":
            return {
                "state": self.state, "station": self.station, "next_station": self.next_station,
                "poll_station": self.poll_station, "sole_master": self.sole_master,
                "token_count": self.token_count, "tokens_received": self.tokens_received,
                "queued": len(self.queue),
            }
        if op == "clear_log":
            self.frames.clear()
            return None
        if op == "fault":
            if order.get("mode") not in FAULT_MODES:
                raise ValueError("unknown fault %r" % order.get("mode"))
            if order.get("on") is not None and order["on"] not in KINDS:
                raise ValueError("unknown frame kind %r" % order["on"])
            if order["mode"] == "silence" and "ms" in order:
                self.off_line_until = self.now() + order["ms"] / 1000.0
                return {}
        return None


class MstpServer(devicekit.Server):
    """The kit's server handing the line's octets to the master as they come."""

    def __init__(self, device, options):
        device.server = self
        super().__init__(device, options)

    def read_data(self, session):
        chunk = session.stream.read()
        if chunk:
            self.device.octets(chunk)
        elif isinstance(session.stream, devicekit.SocketStream):
            self.close_session(session)
        else:
            time.sleep(0.01)  # the far end of the pty is not open yet

    def command(self, order):
        answer = self.device.order(order)
        return answer if answer is not None else super().command(order)


def main():
    devicekit.run(MstpMaster(), MstpServer)


if __name__ == "__main__":
    main()

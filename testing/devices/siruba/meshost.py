"""The MES host of a Siruba sewing-machine panel, on an RS-232 line.

Command line:
  python3 meshost.py --serial PTY [--control PORT] [--answer-ms MS]
The host speaks first: on a control order it sends a registration ask or an
equipment control record and checks the panel's answer; the run state
frames the panel sends unasked are checked and kept too.

Frames (both directions):
  21 76 FE CB  ll 00  dd..  c0 c1 c2 c3
    ll       bytes after the magic: 2 + data + 4; the receiver reads this
             byte only (00 taken as the second), and ll 01 stands for 255
             bytes after the header, 02 for a header alone
    dd..     data; the first byte is the message type
    c0..c3   CRC-32 (IEEE 802.3, as zlib.crc32) of every byte before it,
             low byte first
Host -> panel:
  registration ask   ll 07, data 01
  equipment control  ll 38, data: the 50 bytes of CONTROL (type 03 first)
Panel -> host (the host tells them by their length byte):
  38 registration report  50 data bytes, the answer to an ask
  0C equipment control report  6 data bytes, the answer to a control record
  5C run state record  86 data bytes, sent unasked
  In the registration report and the run state record the 32 bytes at frame
  bytes 10-41 are the panel's text field, sent reversed with every 00 sent as
  2A; a frame record shows them back in the panel's order as "text" (a 2A
  there was a 00 or a '*', the line does not tell).

Checks. Each frame received becomes a record ({"op": "frames"}):
  {"kind": "registration_report" | "control_report" | "run_state" | "unknown",
   "hex": the frame, "answers": the host message it answered or null,
   "after_ms": for an answer, ms since the host handed the last piece of
   the message it answers to the line; for any other frame, since the
   host's last send (null before any),
   "problems": [...], "text": hex (reports with a text field)}
  problems: "crc" (wrong CRC), "length" (not a length byte the panel sends),
  "high_length" (byte 5 not 00), "unasked" (a report with no message of
  its kind waiting), "early" (an answer sooner than 130 ms after the ask).
  A message waits for its answer --answer-ms (default 1000); one that got
  none stands in {"op": "frames"} as {"kind": "missing", "answers": ...}.
  A frame without problems fills its memory area.

Memory (control-port areas, 8-bit elements):
  CONTROL        50  the equipment control record the host sends (03 and
                     zeros at start)
  REGISTRATION   50  the data of the last good registration report, as on
                     the line
  CONTROL_REPORT  6  the data of the last good control report
  RUN_STATE      86  the data of the last good run state record, as on the
                     line

Orders ({"op": ...}):
  ask                  sends the registration ask
  control              sends the equipment control record
  send   hex           sends these bytes as they are
  frames               -> {"frames": [...]}; clear_log empties them too
Faults on the host's next sends ({"op": "fault", "mode": ..., "count": n}):
  no_magic [hex]       the frame's magic replaced (default 00 00 00 00)
  junk hex             these bytes before the frame
  cut [keep]           only the first `keep` bytes (default: the header and
                       half the rest)
  bad_crc [index]      CRC byte `index` (0-3, default 0) inverted
  split [at, pause_ms] the frame in two writes
and "away" ({"after": n, "ms": m}): the host unplugs while the panel sends
(see peerline.py). The request log holds the frames received, the reply log
what the host wrote.
"""

import os
import struct
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
import peerline  # noqa: E402

MAGIC = b"\x21\x76\xfe\xcb"
HEADER = 6
REGISTRATION_ASK, EQUIPMENT_CONTROL = 0x01, 0x03
TEXT_FIELD = slice(10, 42)
PANEL_KINDS = {0x38: ("registration_report", 50), 0x0C: ("control_report", 6), 0x5C: ("run_state", 86)}
ANSWERED_BY = {"registration_report": "registration_ask", "control_report": "equipment_control"}
WITH_TEXT = {"registration_report", "run_state"}
AREA_OF = {"registration_report": "REGISTRATION", "control_report": "CONTROL_REPORT", "run_state": "RUN_STATE"}
SEND_DELAY_MS = 130
SEND_FAULTS = {"no_magic", "junk", "cut", "bad_crc", "split"}


def crc(data):
    return struct.pack("<I", zlib.crc32(data) & 0xFFFFFFFF)


def frame(data):
    """The frame around `data`: magic, length, data, CRC."""
    body = MAGIC + struct.pack("<H", 2 + len(data) + 4) + data
    return body + crc(body)


def frame_size(length_byte):
    """The whole frame a length byte announces (01 meaning 255 after the
    header, 02 a header alone)."""
    return HEADER + (length_byte - 2) % 256


def text_field(frame_bytes):
    """The panel's text field back in the panel's order."""
    return frame_bytes[TEXT_FIELD][::-1]


class MesHost(devicekit.Device):
    """The MES host of a Siruba sewing-machine panel."""

    frame_gap = 0.2

    def __init__(self):
        super().__init__()
        self.server = None
        self.areas = {
            "CONTROL": devicekit.Area(50, 8),
            "REGISTRATION": devicekit.Area(50, 8),
            "CONTROL_REPORT": devicekit.Area(6, 8),
            "RUN_STATE": devicekit.Area(86, 8),
        }
        self.areas["CONTROL"].values[0] = EQUIPMENT_CONTROL
        self.frames = []
        self.waiting = {}  # message -> time.monotonic() when its answer is late
        self.asked_at = {}  # message -> time.monotonic() when it was handed to the line
        self.sent_at = None
        self.answer_ms = 1000

    def add_arguments(self, parser):
        parser.add_argument("--answer-ms", type=int, default=1000, help="how long a message waits for its answer")

    def configure(self, options):
        self.answer_ms = options.answer_ms

    # -- the panel's frames ---------------------------------------------------

    def request_length(self, buffer):
        if not buffer.startswith(MAGIC[:len(buffer)]):
            at = buffer.find(MAGIC[:1], 1)
            return -(at if at > 0 else len(buffer))
        if len(buffer) < HEADER:
            return 0
        size = frame_size(buffer[4])
        return size if len(buffer) >= size else 0

    def takes_faults(self, request):
        return False  # the host's faults are on its own sends

    def answer(self, request, session):
        self.frames.append(self.check(request))
        return None

    def check(self, request):
        kind, data_size = PANEL_KINDS.get(request[4], ("unknown", None))
        record = {"kind": kind, "hex": request.hex(), "answers": None, "problems": [],
                  "after_ms": None if self.sent_at is None else round((time.monotonic() - self.sent_at) * 1000.0)}
        problems = record["problems"]
        if kind == "unknown" or len(request) != HEADER + data_size + 4:
            problems.append("length")
        if request[5] != 0:
            problems.append("high_length")
        if len(request) < HEADER + 4 or crc(request[:-4]) != request[-4:]:
            problems.append("crc")
        if kind in WITH_TEXT and len(request) >= TEXT_FIELD.stop:
            record["text"] = text_field(request).hex()
        asked = ANSWERED_BY.get(kind)
        if asked is not None:
            if asked in self.waiting:
                del self.waiting[asked]
                record["answers"] = asked
                # Timed from its own ask: another message sent since does
                # not shorten the answer's wait.
                record["after_ms"] = round((time.monotonic() - self.asked_at.pop(asked)) * 1000.0)
                if record["after_ms"] < SEND_DELAY_MS:
                    problems.append("early")
            else:
                problems.append("unasked")
        if not problems:
            self.areas[AREA_OF[kind]].set(0, list(request[HEADER:-4]))
        return record

    def idle_time(self):
        if not self.waiting:
            return None
        return max(0.0, min(self.waiting.values()) - time.monotonic())

    def on_time(self):
        now = time.monotonic()
        for message, late in list(self.waiting.items()):
            if now >= late:
                del self.waiting[message]
                self.asked_at.pop(message, None)
                self.frames.append({"kind": "missing", "answers": message})

    # -- the host's own messages ------------------------------------------------

    def send_message(self, message, data):
        self.waiting[message] = time.monotonic() + self.answer_ms / 1000.0
        self.send(*self.spoiled(frame(data)))
        self.asked_at[message] = self.sent_at

    def send(self, data, fault=None):
        if fault and fault["mode"] == "split":
            at = int(fault.get("at", len(data) // 2))
            self.server.send(data[:at])
            time.sleep(fault.get("pause_ms", 50) / 1000.0)
            data = data[at:]
        # Taken before the write: the panel has the frame only after it,
        # so a slow turn of this process after the write never makes a
        # sound answer look early.
        self.sent_at = time.monotonic()
        self.server.send(data)

    def spoiled(self, data):
        """The frame as the next fault ordered makes it, and that fault."""
        fault = self.take_fault(lambda f: f["mode"] in SEND_FAULTS)
        mode = fault["mode"] if fault else None
        if mode == "no_magic":
            data = bytes.fromhex(fault.get("hex", "00000000")) + data[4:]
        elif mode == "junk":
            data = bytes.fromhex(fault["hex"]) + data
        elif mode == "cut":
            data = data[:int(fault.get("keep", HEADER + (len(data) - HEADER) // 2))]
        elif mode == "bad_crc":
            index = len(data) - 4 + int(fault.get("index", 0))
            data = data[:index] + bytes([data[index] ^ 0xFF]) + data[index + 1:]
        return data, fault

    def order(self, order):
        op = order["op"]
        if op == "ask":
            self.send_message("registration_ask", bytes([REGISTRATION_ASK]))
            return {}
        if op == "control":
            self.send_message("equipment_control", bytes(self.areas["CONTROL"].values))
            return {}
        if op == "send":
            self.send(bytes.fromhex(order["hex"]))
            return {}
        if op == "frames":
            return {"frames": self.frames}
        if op == "fault" and order.get("mode") not in SEND_FAULTS:
            raise ValueError("unknown fault %r" % order.get("mode"))
        if op == "clear_log":
            self.frames.clear()
        return None


if __name__ == "__main__":
    peerline.run(MesHost())

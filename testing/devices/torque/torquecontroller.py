"""A CPC electric torque-tool controller on a serial line: fixed 48-byte
frames both ways, a power-on test, tightening runs that report their curve,
and parameter saves kept for the test to read back.

Command line:
  python3 torquecontroller.py --serial PTY [--control PORT] [--reply-ms MS]
                              (or --tcp PORT)
  --reply-ms MS   how long the controller takes to answer a command
                  (default 10)
The line settings of a pty do not matter (the controller's own line is
RS-232).

Frames (both ways, 48 bytes):
  byte 0       the command or reply code
  bytes 1-45   data; numbers most significant byte first
  byte 46      the low 8 bits of the sum of bytes 0-45
  byte 47      255 minus byte 0
The controller takes 48 bytes as a frame when byte 47 fits byte 0 (255
minus it) and byte 0 is a command code it knows or the sum fits; a byte
that does not start such a frame is dropped, so the controller lines up
again after garbage or a lost byte. An unfinished frame
is dropped when the line has been quiet for 100 ms before the next byte.
A frame with a wrong sum, and a frame of a code it does not know, are not
carried out and get no reply; they are counted in REFUSED. It answers any
tool identity (bytes 1-8 of a command): the panel learns the identity from
the controller's first reply.

Commands, what the controller keeps and what it answers (each command's
last frame is kept whole in the area named, so that element n is frame
byte n):
  code  area               answer
  0x11  WORK_START         none; arms the run that the next 0x12 starts
  0x12  CURVE_SETTING      a tightening run of work replies 0x1A (below)
  0x21  IMPACT_PARAMETER   0x2A, bytes 9-22 the parameters as saved
                           (command bytes 9-22)
  0x31  TH_TL              0x3A, byte 9 the training part and byte 10 the
                           training time of the command, the readings of
                           TH_TL_REPLY
  0x32  T_A_SETTING        0x3B, bytes 9-10, 11-14 and 19-22 as saved;
                           bytes 15-18 the saved value (low 15 bits) with
                           bit 15 set, the mark of a valid reading
  0x33  AIRFLOW_SETTING    0x3C
  0x34  TH_TL_2            0x3D
  0x41  TW_WORK_START      a TW tightening run of TW work replies 0x4A
  0x51  TW_PARAMETER       none
  0x61  RF_PAIR            0x6A (no identity: bytes 1-14 are the pairing's)
  0x62  POWER_ON_TEST      0x6B, the answer to the step in byte 1 (1-4;
                           another step gets none)
  0x63  LOCK_SEQUENCE      0x6C, byte 9 the sequence number of the command
                           (its byte 9)
  0x64  ENGINEER_REQUEST   0x6D
  0x71  TT_WORK_START      0x7A, byte 17 the result code RUN[4]
  0x81  TT_PARAMETER       none
  0x91  SYSCMD             0x9A
  0x9B  BOARD_SYSCMD       0x92, bytes 9 and 10 those of the command
Every reply but 0x6A and 0x6B carries the identity in bytes 1-8 and the
two status bytes in 44-45 (STATUS); every other byte comes from the
reply's template area (below), so a test sets the values a reply carries
there. Bytes the table says are computed override the template.

Power-on answers: byte 0 0x6B, byte 5 the step, byte 47 0x94; the other
bytes from POWER_ON_REPLY, 4 x 48 bytes, step s at (s - 1) x 48. By
default step 1 carries the serial number 123456 in bytes 1-4 and the
version 0x0102 in bytes 7-8, step 2 the words 3000, 2000 and 200 in bytes
7-12, and every step the result 1 (passed) in byte 6.

Tightening runs (work and TW): RUN[0] curve frames, RUN[1] ms apart, then
the final reply. Frame k of n carries k/n of the final torque RUN[2] and
of the final angle RUN[3] with the result code RUN[5] (running); the final
reply carries the whole values with the result code RUN[4]. A work reply
(0x1A) has the angle in bytes 11-14 as a 15-bit reading (the low 15 bits,
bit 15 set: valid), the torque in bytes 15-18 (unsigned, in 0.01 units),
the result code in byte 27 and the tightening number COUNTER in bytes
32-35; a TW work reply (0x4A) the result code in byte 9, the angle in
bytes 10-13 and 18-21 (15-bit readings) and the torque in bytes 14-17 and
22-25. COUNTER goes up by one at each final reply of a work run, so
that two runs never send equal frames. The controller does not interpret
the work settings it is sent: it keeps them. A run that starts while one is
going replaces it.

Memory (control-port area names; 8-bit elements unless said):
  IDENTITY        8: reply bytes 1-8 (default 00 00 0a 01 00 01 e2 40)
  STATUS          2: reply bytes 44-45 (default 95, 85)
  RUN             6 elements of 32 bits: curve frames (default 5), ms
                  between frames (default 20), final torque (default 1250),
                  final angle (default 3600, at most 32767), final result
                  code (default 0), running result code (default 2)
  COUNTER         1 element of 32 bits: the tightening number (default 1)
  REFUSED         2 elements of 32 bits: frames with a wrong sum, frames of
                  an unknown code
  POWER_ON_REPLY  192: the power-on answers' bytes
  <template>      48 each: WORK_REPLY, IMPACT_REPLY, TH_TL_REPLY,
                  T_A_REPLY, AIRFLOW_REPLY, TH_TL_2_REPLY, TW_WORK_REPLY,
                  RF_PAIR_REPLY, LOCK_SEQUENCE_REPLY, ENGINEER_REPLY,
                  TT_WORK_REPLY, BOARD_REPLY, SYSCMD_REPLY (all 0 at start)
  <command area>  48 each, as in the table above (all 0 until one comes)

Family orders (one JSON object a line, as the kit's):
  {"op": "push", "code": n}   sends the reply of code n now, built from its
                              template as above (n a reply code)
  {"op": "push", "hex": h}    sends these bytes now, as they are
  {"op": "run", ["kind": "work" | "tw"]}   a run as if the operator pulled
                              the trigger (default "work")
  {"op": "sent"}              -> {"frames": [hex, ...]}: every frame the
                              controller wrote, as it went out (faults
                              applied), oldest first; "log" shows the same
                              as "replies"
The kit's "away" switches the controller off for a while: it hears
nothing, and a run going on or an answer not yet out is lost.

Faults ({"op": "fault", "mode": ..., "count": n, ["code": c]}): each takes
the next n frames the controller writes, or with "code" the next n of that
reply code (0x6B: the power-on answers):
  silence                the frame is not sent
  cut [keep]             only its first `keep` bytes (default 24)
  split [at, pause_ms]   sent in two writes cut before byte `at` (default
                         24), `pause_ms` apart (default 500)
  bad_sum [by]           byte 46 `by` too high (default 1)
  bad_end                byte 47 one too low
  code [value]           byte 0 is `value` (default 0x5A, a code no panel
                         knows), byte 47 and the sum fitted to it
  patch at hex           these bytes from byte `at` on, the sum and byte
                         47 fitted again unless the patch covers them
                         (a power-on answer naming another step: at 5)
  junk hex               these bytes before the frame
  slow [ms]              the frame `ms` later (default 500)
  replace hex            these bytes instead of the frame
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

FRAME = 48
SUM, END = 46, 47
IDENTITY_BYTES = range(1, 9)
STATUS_BYTES = (44, 45)
FRAME_GAP = 0.1
POWER_ON_STEPS = 4
POWER_ON_ANSWER = 0x6B

# Command code -> the area keeping its last frame.
COMMANDS = {
    0x11: "WORK_START", 0x12: "CURVE_SETTING", 0x21: "IMPACT_PARAMETER", 0x31: "TH_TL", 0x32: "T_A_SETTING",
    0x33: "AIRFLOW_SETTING", 0x34: "TH_TL_2", 0x41: "TW_WORK_START", 0x51: "TW_PARAMETER", 0x61: "RF_PAIR",
    0x62: "POWER_ON_TEST", 0x63: "LOCK_SEQUENCE", 0x64: "ENGINEER_REQUEST", 0x71: "TT_WORK_START",
    0x81: "TT_PARAMETER", 0x91: "SYSCMD", 0x9B: "BOARD_SYSCMD",
}
# Reply code -> its template area.
REPLIES = {
    0x1A: "WORK_REPLY", 0x2A: "IMPACT_REPLY", 0x3A: "TH_TL_REPLY", 0x3B: "T_A_REPLY", 0x3C: "AIRFLOW_REPLY",
    0x3D: "TH_TL_2_REPLY", 0x4A: "TW_WORK_REPLY", 0x6A: "RF_PAIR_REPLY", 0x6C: "LOCK_SEQUENCE_REPLY",
    0x6D: "ENGINEER_REPLY", 0x7A: "TT_WORK_REPLY", 0x92: "BOARD_REPLY", 0x9A: "SYSCMD_REPLY",
}
# The command answered by one reply, and the bytes of the command it carries back as saved.
ANSWERS = {0x21: 0x2A, 0x31: 0x3A, 0x32: 0x3B, 0x33: 0x3C, 0x34: 0x3D, 0x61: 0x6A, 0x63: 0x6C, 0x64: 0x6D,
           0x71: 0x7A, 0x91: 0x9A, 0x9B: 0x92}
ECHOED = {0x21: range(9, 23), 0x31: (9, 10), 0x32: list(range(9, 15)) + list(range(19, 23)), 0x63: (9,),
          0x9B: (9, 10)}
WITHOUT_IDENTITY = {0x6A, POWER_ON_ANSWER}
RUN_CURVE_FRAMES, RUN_INTERVAL, RUN_TORQUE, RUN_ANGLE, RUN_RESULT, RUN_RUNNING = range(6)
RUN_DEFAULTS = [5, 20, 1250, 3600, 0, 2]
REFUSED_SUM, REFUSED_CODE = range(2)
FAULTS = {"silence", "cut", "split", "bad_sum", "bad_end", "code", "patch", "junk", "slow", "replace"}
UNKNOWN_CODE = 0x5A


def checksum(data):
    """Byte 46 of a frame whose first 46 bytes are `data`."""
    return sum(data[:SUM]) & 0xFF


def end_byte(code):
    return 0xFF - code


def sealed(frame):
    """`frame` (48 bytes) with its sum and end byte fitted to bytes 0-45."""
    frame = bytearray(frame)
    frame[SUM] = checksum(frame)
    frame[END] = end_byte(frame[0])
    return bytes(frame)


def be32(value):
    return (value & 0xFFFFFFFF).to_bytes(4, "big")


def reading15(value):
    """A 15-bit reading as the controller sends it: bit 15 marks it valid."""
    return be32(0x8000 | (value & 0x7FFF))


def frame_length(buffer):
    """request_length() of 48-byte frames: a frame starts at a byte that
    byte 47 fits and that is a command code or whose sum fits; any other
    byte is dropped."""
    if len(buffer) < FRAME:
        return 0
    starts = buffer[END] == end_byte(buffer[0]) and (buffer[0] in COMMANDS or buffer[SUM] == checksum(buffer))
    return FRAME if starts else -1


def shaped(frame, fault):
    """The writes of `frame` under `fault` (None: the frame in one write):
    (bytes, seconds before the write)."""
    mode = fault["mode"] if fault else None
    if mode == "silence":
        return []
    if mode == "cut":
        return [(frame[:int(fault.get("keep", FRAME // 2))], 0.0)]
    if mode == "split":
        at = int(fault.get("at", FRAME // 2))
        return [(frame[:at], 0.0), (frame[at:], int(fault.get("pause_ms", 500)) / 1000.0)]
    if mode == "bad_sum":
        return [(frame[:SUM] + bytes([(frame[SUM] + int(fault.get("by", 1))) & 0xFF]) + frame[END:], 0.0)]
    if mode == "bad_end":
        return [(frame[:END] + bytes([(frame[END] - 1) & 0xFF]), 0.0)]
    if mode == "code":
        return [(sealed(bytes([int(fault.get("value", UNKNOWN_CODE)) & 0xFF]) + frame[1:]), 0.0)]
    if mode == "patch":
        at, patch = int(fault["at"]), bytes.fromhex(fault["hex"])
        patched = bytearray(frame)
        patched[at:at + len(patch)] = patch
        patched = bytes(patched[:FRAME])
        if at + len(patch) <= SUM:
            patched = sealed(patched)
        return [(patched, 0.0)]
    if mode == "junk":
        return [(bytes.fromhex(fault["hex"]) + frame, 0.0)]
    if mode == "slow":
        return [(frame, int(fault.get("ms", 500)) / 1000.0)]
    if mode == "replace":
        return [(bytes.fromhex(fault["hex"]), 0.0)]
    return [(frame, 0.0)]


class TorqueController(devicekit.Device):
    """A CPC torque-tool controller."""

    frame_gap = FRAME_GAP

    def __init__(self, clock=time.monotonic):
        super().__init__()
        self.clock = clock
        self.reply_delay = 0.01
        self.areas = {
            "IDENTITY": devicekit.Area(8, 8), "STATUS": devicekit.Area(2, 8), "RUN": devicekit.Area(6, 32),
            "COUNTER": devicekit.Area(1, 32), "REFUSED": devicekit.Area(2, 32),
            "POWER_ON_REPLY": devicekit.Area(POWER_ON_STEPS * FRAME, 8),
        }
        for name in list(COMMANDS.values()) + list(REPLIES.values()):
            self.areas[name] = devicekit.Area(FRAME, 8)
        self.areas["IDENTITY"].set(0, list(bytes.fromhex("00000a010001e240")))
        self.areas["STATUS"].set(0, [95, 85])
        self.areas["RUN"].set(0, RUN_DEFAULTS)
        self.areas["COUNTER"].set(0, [1])
        power_on = self.areas["POWER_ON_REPLY"]
        power_on.set(1, list(be32(123456)))
        power_on.set(7, [0x01, 0x02])
        power_on.set(FRAME + 7, list((3000).to_bytes(2, "big") + (2000).to_bytes(2, "big") + (200).to_bytes(2, "big")))
        for step in range(POWER_ON_STEPS):
            power_on.set(step * FRAME + 6, [1])
        self.outgoing = []      # Outgoing, in the order they go out
        self.sent = []          # every frame written, as it went out (hex)
        self.work_armed = False
        self.line = None
        self.server = None

    def add_arguments(self, parser):
        parser.add_argument("--reply-ms", type=int, default=10, help="the time to answer a command (default 10)")

    def configure(self, options):
        self.reply_delay = max(0, options.reply_ms) / 1000.0

    def connected(self, session):
        self.line = session.stream

    def request_length(self, buffer):
        return frame_length(buffer)

    def takes_faults(self, request):
        return False  # faults wait for the frames the controller writes

    # -- commands ------------------------------------------------------------

    def answer(self, request, session):
        code = request[0]
        refused = self.areas["REFUSED"].values
        if request[SUM] != checksum(request):
            refused[REFUSED_SUM] += 1
            return None
        if code not in COMMANDS:
            refused[REFUSED_CODE] += 1
            return None
        self.areas[COMMANDS[code]].set(0, list(request))
        if code == 0x11:
            self.work_armed = True
        elif code == 0x12:
            if self.work_armed:
                self.start_run("work")
        elif code == 0x41:
            self.start_run("tw")
        elif code == 0x62:
            if 1 <= request[1] <= POWER_ON_STEPS:
                self.queue(self.power_on_answer(request[1]), self.reply_delay)
        elif code in ANSWERS:
            self.queue(self.reply(ANSWERS[code], request), self.reply_delay)
        return None

    def values(self, name):
        return self.areas[name].values

    def reply(self, code, command=None):
        """The reply of `code` from its template; `command` the frame it
        answers, whose saved bytes it carries back."""
        frame = bytearray(self.values(REPLIES[code]))
        frame[0] = code
        if code not in WITHOUT_IDENTITY:
            frame[1:9] = bytes(self.values("IDENTITY"))
            frame[44:46] = bytes(self.values("STATUS"))
        if command is not None:
            for index in ECHOED.get(command[0], ()):
                frame[index] = command[index]
            if command[0] == 0x32:
                frame[15:19] = reading15(int.from_bytes(command[15:19], "big"))
        if code == 0x7A:
            frame[17] = self.values("RUN")[RUN_RESULT] & 0xFF
        return sealed(frame)

    def power_on_answer(self, step):
        start = (step - 1) * FRAME
        frame = bytearray(self.values("POWER_ON_REPLY")[start:start + FRAME])
        frame[0] = POWER_ON_ANSWER
        frame[5] = step
        return sealed(frame)

    # -- runs ------------------------------------------------------------------

    def start_run(self, kind):
        """Queues the frames of a tightening run, replacing one going on."""
        self.work_armed = False
        self.outgoing = [entry for entry in self.outgoing if entry.run is None]
        run = self.values("RUN")
        frames = max(0, run[RUN_CURVE_FRAMES])
        interval = run[RUN_INTERVAL] / 1000.0
        torque, angle = run[RUN_TORQUE], min(run[RUN_ANGLE], 0x7FFF)
        for k in range(1, frames + 1):
            self.queue(self.run_frame(kind, torque * k // frames, angle * k // frames, run[RUN_RUNNING]),
                       self.reply_delay + (k - 1) * interval, kind)
        self.queue(self.run_frame(kind, torque, angle, run[RUN_RESULT], final=True),
                   self.reply_delay + frames * interval, kind)

    def run_frame(self, kind, torque, angle, result, final=False):
        if kind == "tw":
            frame = bytearray(self.reply(0x4A))
            frame[9] = result & 0xFF
            frame[10:14] = frame[18:22] = reading15(angle)
            frame[14:18] = frame[22:26] = be32(torque)
            return sealed(frame)
        frame = bytearray(self.reply(0x1A))
        frame[11:15] = reading15(angle)
        frame[15:19] = be32(torque)
        frame[27] = result & 0xFF
        counter = self.values("COUNTER")
        frame[32:36] = be32(counter[0])
        if final:
            counter[0] = (counter[0] + 1) & 0xFFFFFFFF
        return sealed(frame)

    # -- the line --------------------------------------------------------------

    def queue(self, data, delay, run=None, frame=True):
        """Queues bytes to write `delay` seconds from now, in the order of
        their times; `run` names the run they belong to (None: an answer),
        `frame` False writes them as they are, past the faults."""
        entry = Outgoing(self.clock() + delay, data, run, frame)
        at = len(self.outgoing)
        while at > 0 and self.outgoing[at - 1].due > entry.due and not self.outgoing[at - 1].held:
            at -= 1
        self.outgoing.insert(at, entry)

    def push(self, order):
        if "hex" in order:
            self.queue(bytes.fromhex(order["hex"]), 0.0, frame=False)
            return
        code = int(order["code"])
        if code not in REPLIES:
            raise ValueError("no reply of code %#x" % code)
        self.queue(self.reply(code), 0.0)

    def idle_time(self):
        # Only the head may go out: a frame held back holds the line.
        return max(0.0, self.outgoing[0].due - self.clock()) if self.outgoing else None

    def on_time(self):
        now = self.clock()
        while self.outgoing and self.outgoing[0].due <= now:
            entry = self.outgoing.pop(0)
            if self.switched_off():
                continue
            if entry.held:
                self.write(entry.data)
                continue
            writes = [(entry.data, 0.0)]
            if entry.frame:
                writes = shaped(entry.data, self.take_fault(
                    lambda f: "code" not in f or int(f["code"]) == entry.data[0]))
            if writes:
                self.sent.append(b"".join(data for data, _ in writes).hex())
            # Once a write waits, the rest of the frame waits behind it, and
            # everything queued waits behind the frame.
            at, pending = now, []
            for data, pause in writes:
                at += pause
                if at <= now and not pending:
                    self.write(data)
                else:
                    pending.append(Outgoing(at, data, None, False, held=True))
            self.outgoing[0:0] = pending

    def write(self, data):
        if self.line is not None:
            self.line.write(data)

    def switched_off(self):
        return self.server is not None and self.server.back_at is not None


class Outgoing:
    """Bytes the controller will write at `due`."""

    def __init__(self, due, data, run, frame, held=False):
        self.due = due
        self.data = data
        self.run = run
        self.frame = frame      # a frame the faults may take
        self.held = held        # a piece of a frame begun: it goes before all else


class TorqueLine(devicekit.Server):
    """The kit's server with the controller's own orders, and a log of what
    the controller wrote."""

    def __init__(self, device, options):
        device.server = self
        super().__init__(device, options)
        self.replies = device.sent

    def command(self, order):
        op = order["op"]
        if op == "push":
            self.device.push(order)
            return {}
        if op == "run":
            kind = order.get("kind", "work")
            if kind not in ("work", "tw"):
                raise ValueError("no run of kind %r" % kind)
            self.device.start_run(kind)
            return {}
        if op == "sent":
            return {"frames": self.device.sent}
        if op == "fault" and order.get("mode") not in FAULTS:
            raise ValueError("unknown fault %r" % order.get("mode"))
        if op == "away":
            self.device.outgoing.clear()
        return super().command(order)


if __name__ == "__main__":
    devicekit.run(TorqueController(), server=TorqueLine)

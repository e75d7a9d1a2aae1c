"""The CPL line of the scripted Yamatake controllers: framing, the checksum,
the frame log, presence and the answer faults, shared by every controller
that answers CPL frames (cplcontroller.py, dmc50controller.py).

Frames (ASCII, hexadecimal digits upper case):
  request   STX ss "00" "X" command fields ETX cc CR LF
  answer    STX ss "00" "X" ee data ETX cc CR LF
  ss the station, "00" the sub-address, "X" the device code, cc the
  checksum: (256 - the 8-bit sum of every byte from STX through ETX) mod
  256, ee the end code ("00" a normal end).

A family's controller derives from CplDevice: it names its `stations`, the
`commands` a fault may wait for, carries a request out in carry_out() (its
answer's data, or Refused with a reason) and names the end code of a
reason in end_code(). The line's shared behaviour:
  - a frame is heard when it is whole, names a station on the line that is
    not away, sub-address "00" and device code "X", and carries a right
    checksum (upper-case digits) or, where the family allows it, none;
    bytes before an STX are dropped, and so is a frame that a new STX
    interrupts or that the line leaves unfinished for 100 ms
  - every frame goes into the frame log with its arrival ("at_ms" on the
    device's clock) and the time since the previous answer went out
    ("gap_ms", null for the first), its station and command (null: no CPL
    frame), what the family decoded of it, and the end code answered
    ("end", null: no answer)
  - a station that is away hears nothing until it is back; its memory stays
The answer faults ({"op": "fault", "mode": ..., "count": n, "on": command,
"to": station}; each takes the next n frames the line answers, of the
command `on` and to the station `to` when given):
  end_code [code, carry_out]  the answer with end code `code` (two
                       characters, default "99") and no data; nothing is
                       carried out, unless carry_out is true: then the
                       frame is carried out and answered with its data
                       under that end code (a refusal of its own wins)
  ignore               no answer, nothing carried out (the frame was not
                       heard)
  bad_sum              the answer's checksum one too high; carried out (an
                       answer without a checksum goes out unchanged)
  lower_sum            the answer's checksum digits in lower case, its
                       value right; carried out
  short [length]       the answer's first length - 2 bytes (default 12)
                       and CR LF: a cut answer that still ends its line
  other_station [station]  the answer names `station` (default the
                       addressed one + 1, mod 256), its checksum right
  short_data [missing] a read answer with `missing` data characters fewer
                       (default: one value), its checksum right
  extra_data [chars]   a read answer with `chars` more data characters
                       ("0", default: one value), its checksum right
  no_trailer           the answer up to its data, without ETX, checksum
                       and CR LF; carried out
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

STX, ETX = 0x02, 0x03
LINE_END = b"\r\n"
SUBADDRESS = b"00"
DEVICE_CODE = b"X"
LONGEST_FRAME = 8192
FRAME_GAP = 0.1

NORMAL_END = b"00"

FAMILY_FAULTS = {"end_code", "ignore", "bad_sum", "lower_sum", "short", "other_station", "short_data",
                 "extra_data", "no_trailer"}


def checksum(text):
    """The two checksum digits of the bytes from STX through ETX."""
    return b"%02X" % ((256 - sum(text)) % 256)


def framed(text, with_checksum=True):
    """STX, `text`, ETX, the checksum (unless left out), CR LF."""
    covered = bytes([STX]) + text + bytes([ETX])
    return covered + (checksum(covered) if with_checksum else b"") + LINE_END


class Refused(Exception):
    """The frame is refused for `reason` (a key of the family's end codes)."""

    def __init__(self, reason, why):
        super().__init__(why)
        self.reason = reason


def hex_numbers(text, digits, why):
    """The `digits`-digit hexadecimal numbers of `text`, whose length is a
    multiple of `digits`; a digit that is not 0-9 or A-F is refused."""
    numbers = [text[i:i + digits] for i in range(0, len(text), digits)]
    for number in numbers:
        if len(number) != digits or not re.fullmatch(rb"[0-9A-F]+", number):
            raise Refused("conversion", "%s %r" % (why, number))
    return [int(number, 16) for number in numbers]


class Request:
    """A frame the line reads: its station and command, whether it carried a
    checksum, and what the command names (the family's NAMES), filled in
    while it is carried out."""

    NAMES = ()

    def __init__(self, station, command, fields, checked=True):
        self.station, self.command, self.fields, self.checked = station, command, fields, checked
        for name in self.NAMES:
            setattr(self, name, None)

    def entry(self):
        entry = {"station": self.station, "command": self.command, "checksum": self.checked}
        for name in self.NAMES:
            value = getattr(self, name)
            if value is not None:
                entry[name] = value
        return entry


def parse(frame, checksum_optional=False, request_type=Request):
    """The request of a whole frame (STX through LF), or None when the frame
    is not one a controller reads. A frame without a checksum is read only
    when `checksum_optional`."""
    if len(frame) < 11 or frame[0] != STX or frame[-2:] != LINE_END:
        return None
    if frame[-3] == ETX and checksum_optional:
        text, checked = frame[1:-3], False
    elif len(frame) >= 13 and frame[-5] == ETX and frame[-4:-2] == checksum(frame[:-4]):
        text, checked = frame[1:-5], True
    else:
        return None
    station = text[0:2]
    if not re.fullmatch(rb"[0-9A-F]{2}", station) or text[2:4] != SUBADDRESS or text[4:5] != DEVICE_CODE:
        return None
    if len(text) < 7:
        return None
    return request_type(int(station, 16), text[5:7].decode("ascii", "replace"), text[7:], checked)


class CplDevice(devicekit.Device):
    """Controllers on one line answering CPL frames."""

    frame_gap = FRAME_GAP
    request_type = Request
    commands = ()               # the commands a fault may wait for
    value_digits = 4            # data characters of one value in a read answer
    checksum_optional = False   # whether frames without a checksum are read

    def __init__(self):
        super().__init__()
        self.stations = {1}
        self.clock_start = time.monotonic()
        self.frames = []
        self.last_answer = None     # time.monotonic() of the last answer sent
        self.away_until = {}        # station -> time.monotonic() when back, inf: until ordered
        self.request = None         # the request of the frame being handled

    # -- what a family implements ------------------------------------------

    def carry_out(self, request):
        """The answer's data of a request, carried out whole; Refused when
        the controller refuses it."""
        raise NotImplementedError

    def end_code(self, reason):
        """The end code answering a refusal for `reason`."""
        raise NotImplementedError

    def restarted(self, stations):
        """The stations come back from away as after a power cut."""

    def not_heard(self):
        """A frame was not heard: not a CPL frame, or to no station on the line."""

    def error_answered(self):
        """An answer went out with an end code other than 00."""

    def fault_waits_for(self, fault, request):
        """Whether an ordered fault takes this request: of its command ("on")
        and to its station ("to") when it names them."""
        command = request.command if request else None
        station = request.station if request else None
        return fault.get("on") in (None, command) and fault.get("to") in (None, station)

    # -- presence ------------------------------------------------------------

    def away(self, station):
        until = self.away_until.get(station)
        if until is not None and time.monotonic() >= until:
            del self.away_until[station]
            until = None
        return until is not None

    def go_away(self, ms, restart=False, station=None):
        """For `ms` milliseconds (None: until ordered back; 0: back now) the
        station, or every station of the line, hears and sends nothing."""
        if station is not None and station not in self.stations:
            raise ValueError("no station %r on the line" % station)
        stations = sorted(self.stations) if station is None else [station]
        for number in stations:
            if ms is None:
                self.away_until[number] = float("inf")
            elif ms > 0:
                self.away_until[number] = time.monotonic() + ms / 1000.0
            else:
                self.away_until.pop(number, None)
        if restart:
            self.restarted(stations)

    # -- frames ----------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] != STX:
            at = buffer.find(bytes([STX]))
            return -(at if at > 0 else len(buffer))
        end = buffer.find(bytes([ETX]))
        restart = buffer.find(bytes([STX]), 1)
        if end < 0:
            if restart > 0:
                return -restart
            return -len(buffer) if len(buffer) > LONGEST_FRAME else 0
        # CR LF right after ETX: a frame without a checksum.
        length = end + 3 if buffer[end + 1:end + 3] == LINE_END else end + 5
        if 0 < restart < length:
            return -restart
        return length if len(buffer) >= length else 0

    def parse(self, frame):
        return parse(frame, self.checksum_optional, self.request_type)

    def on_line(self, request):
        return request is not None and request.station in self.stations

    def heard(self, frame):
        """The request of a frame the line answers, or None."""
        request = self.parse(frame)
        return request if self.on_line(request) and not self.away(request.station) else None

    def takes_faults(self, request):
        # The kit asks this just before take_fault(): a fault waits for a
        # frame the line answers, and for what the fault names of it.
        self.request = self.heard(request)
        return self.request is not None

    def take_fault(self):
        return super().take_fault(lambda fault: self.fault_waits_for(fault, self.request))

    def check_fault(self, fault):
        mode, on, to = fault.get("mode"), fault.get("on"), fault.get("to")
        if mode not in FAMILY_FAULTS and mode not in devicekit.GENERIC_FAULTS:
            raise ValueError("unknown fault %r" % mode)
        if on is not None and on not in self.commands:
            raise ValueError("no command %r" % on)
        if to is not None and to not in self.stations:
            raise ValueError("no station %r on the line" % to)
        if mode == "end_code" and not re.fullmatch(r"[\x20-\x7e]{2}", str(fault.get("code", "99"))):
            raise ValueError("end code %r is not two characters" % fault.get("code"))

    def answer(self, frame, session):
        now = time.monotonic()
        entry = {"at_ms": round((now - self.clock_start) * 1000, 3),
                 "gap_ms": None if self.last_answer is None else round((now - self.last_answer) * 1000, 3),
                 "station": None, "command": None, "end": None}
        self.frames.append(entry)
        request = self.parse(frame)
        if request is not None:
            entry.update(request.entry())
        if not self.on_line(request):
            # A line whose every station is away hears nothing at all.
            if not all(self.away(station) for station in self.stations):
                self.not_heard()
            return None
        if self.away(request.station):
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        if mode == "ignore":
            return None
        end, data = self.outcome(request, fault)
        if end != NORMAL_END:
            self.error_answered()
        entry.update(request.entry())
        entry["end"] = end.decode()
        if mode == "short_data":
            data = data[:max(0, len(data) - int(fault.get("missing", self.value_digits)))]
        elif mode == "extra_data" and data:
            data += b"0" * int(fault.get("chars", self.value_digits))
        station = request.station
        if mode == "other_station":
            station = int(fault.get("station", station + 1)) % 256
        text = b"%02X" % station + SUBADDRESS + DEVICE_CODE + end + data
        if mode == "no_trailer":
            return bytes([STX]) + text
        reply = framed(text, request.checked)
        if mode == "bad_sum" and request.checked:
            reply = reply[:-4] + b"%02X" % ((int(reply[-4:-2], 16) + 1) % 256) + LINE_END
        elif mode == "lower_sum" and request.checked:
            reply = reply[:-4] + reply[-4:-2].lower() + LINE_END
        elif mode == "short":
            reply = reply[:max(0, int(fault.get("length", 12)) - 2)] + LINE_END
        return reply

    def outcome(self, request, fault):
        """The end code and the data of the answer to a request, carried out
        whole unless refused, by the controller or by an ordered end code."""
        ordered = fault.get("mode") == "end_code"
        if ordered and not fault.get("carry_out"):
            return str(fault.get("code", "99")).encode(), b""
        try:
            data = self.carry_out(request)
        except Refused as refusal:
            return self.end_code(refusal.reason), b""
        return (str(fault.get("code", "99")).encode() if ordered else NORMAL_END), data


class CplLine(devicekit.Server):
    """The kit's server, telling the line when an answer went out, with the
    line's own control orders:
      {"op": "frames"}    -> {"frames": [...]}: the frame log; clear_log
                          empties it too
      {"op": "away", "ms": n, "station": s, "restart": b}  for n ms the
                          station (every station without "station") hears
                          and sends nothing: frames stand in the log, are
                          not carried out and take no fault (no "ms": until
                          ordered back; 0: back now); "restart" brings it
                          back as after a power cut (what that clears is
                          the family's)"""

    def handle(self, session, request):
        sent = len(self.replies)
        # Taken before the answer is written: the master has it only after
        # that, so a slow turn of this process after the write never makes
        # the master's pause look shorter than it was.
        started = time.monotonic()
        super().handle(session, request)
        if len(self.replies) > sent:
            self.device.last_answer = started

    def command(self, order):
        op = order["op"]
        if op == "frames":
            return {"frames": self.device.frames}
        if op == "away":
            self.device.go_away(order.get("ms"), bool(order.get("restart")), order.get("station"))
            return {}
        if op == "clear_log":
            self.device.frames.clear()
        return super().command(order)

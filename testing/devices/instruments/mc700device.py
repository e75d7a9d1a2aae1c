"""An MKS MC700 controller on a serial line, answering polls and selects.

Command line:
  python3 mc700device.py --serial PTY [--station LIST] [--control PORT]
  --station LIST  the station numbers it answers, comma-separated decimal
                  (default 11)
The line settings of a pty do not matter (a real line runs 9600 7E1).

Frames (EOT 0x04, ENQ 0x05, STX 0x02, ETX 0x03, ACK 0x06, NAK 0x15; the
station is decimal text, the parameter 4 upper-case hexadecimal digits):
  poll     EOT station "!" parameter "00" ENQ
  select   EOT station STX "!" parameter "00" value ETX BCC
  data     STX "!" parameter "00" value ETX BCC          (answers a poll)
  ack      ACK (a select carried out) or NAK (refused)
The value is signed decimal text ("250", "-7"). The BCC starts at "!"
(0x21) and folds in, by exclusive OR, the parameter's four characters, the
value's characters and ETX; the station, STX, EOT and "00" stay out.

Memory (control-port area "P"): 65536 parameters of 32 bits, indexed by
the parameter number (PV1A is P 0x1A), all 0 at start. A value is kept as
its bit pattern and sent as a signed 32-bit number.

What the protocol leaves to the controller, chosen as a controller on a
shared line would do it:
  - A frame for another station, a poll whose parameter is no 4-digit
    hexadecimal number or that lacks "00", and bytes before EOT get no
    reply. A frame that a new EOT cuts, or that runs past 64 bytes without
    its end, is dropped.
  - A select it cannot carry out is answered NAK and changes nothing: a
    wrong BCC, a parameter that is no 4-digit hexadecimal number, a missing
    "00", a value that is no decimal integer of 32 bits (signed, or
    unsigned up to 4294967295).
  - Lower-case hexadecimal digits are taken; the answer repeats the
    parameter as the poll sent it.

Family faults ({"op": "fault", "mode": ..., "count": n, ["kind": k]}),
"kind" making the fault wait for a "poll" or a "select":
  bad_bcc           the data message with its BCC inverted
  empty             the data message without a value, ending with EOT right
                    after the parameter (STX "!" parameter EOT)
  eot               EOT instead of the answer
  nak               a select answered NAK and not carried out
plus the generic faults of devicekit (silence, cut, garble, replace,
junk, ...). A select under a generic fault is still carried out.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

EOT, ENQ, STX, ETX, ACK, NAK = 0x04, 0x05, 0x02, 0x03, 0x06, 0x15
LONGEST_FRAME = 64
PARAMETERS = 0x10000
POLL = re.compile(rb"\x04(\d+)!(.{4})(..)\x05\Z", re.S)
SELECT = re.compile(rb"\x04(\d+)\x02!(.{4})(..)(.*)\x03(.)\Z", re.S)
HEX4 = re.compile(rb"[0-9A-Fa-f]{4}\Z")
DECIMAL = re.compile(rb"-?\d{1,10}\Z")


def bcc(parameter, value):
    """The block check of a data or select message."""
    check = 0x21
    for byte in parameter + value + bytes([ETX]):
        check ^= byte
    return check


def data_message(parameter, value):
    return bytes([STX]) + b"!" + parameter + b"00" + value + bytes([ETX, bcc(parameter, value)])


def signed(value):
    return value - (1 << 32) if value & 0x80000000 else value


class Mc700(devicekit.Device):
    """An MKS MC700 controller."""

    def __init__(self):
        super().__init__()
        self.stations = [11]
        self.areas = {"P": devicekit.Area(PARAMETERS, 32)}
        self.kind = None

    def add_arguments(self, parser):
        parser.add_argument("--station", default="11", help="the stations it answers, decimal (default 11)")

    def configure(self, options):
        self.stations = devicekit.station_numbers(options.station, highest=999)

    def request_length(self, buffer):
        if buffer[0] != EOT:
            at = buffer.find(bytes([EOT]))
            return -(at if at > 0 else len(buffer))
        i = 1
        while i < len(buffer) and 0x30 <= buffer[i] <= 0x39:
            i += 1
        if i == len(buffer):
            return -len(buffer) if len(buffer) > LONGEST_FRAME else 0
        if i == 1 or buffer[i] not in (ord("!"), STX):
            return -1
        # A select ends one byte after ETX (its BCC may be any byte), a poll
        # at ENQ; a new EOT before the end cuts the frame.
        end = ETX if buffer[i] == STX else ENQ
        stop = buffer.find(bytes([end]), i)
        restart = buffer.find(bytes([EOT]), i)
        if restart > 0 and (stop < 0 or restart < stop):
            return -restart
        if stop < 0:
            return -len(buffer) if len(buffer) > LONGEST_FRAME else 0
        length = stop + 1 + (end == ETX)
        if length > LONGEST_FRAME:
            return -length
        return length if len(buffer) >= length else 0

    def takes_faults(self, request):
        self.kind = "select" if STX in request else "poll"
        return True

    def take_fault(self, applies=None):
        def waits_for_this(fault):
            return fault.get("kind") in (None, self.kind) and (applies is None or applies(fault))
        return super().take_fault(waits_for_this)

    def answer(self, request, session):
        mode = (session.fault or {}).get("mode")
        poll = POLL.match(request)
        if poll:
            return self.poll(poll, mode)
        select = SELECT.match(request)
        if select:
            return self.select(select, mode)
        return None

    def poll(self, match, mode):
        station, parameter, zeros = match.groups()
        if int(station) not in self.stations or not HEX4.match(parameter) or zeros != b"00":
            return None
        if mode == "eot":
            return bytes([EOT])
        if mode == "empty":
            return bytes([STX]) + b"!" + parameter + bytes([EOT])
        value = b"%d" % signed(self.areas["P"].values[int(parameter, 16)])
        reply = data_message(parameter, value)
        if mode == "bad_bcc":
            reply = reply[:-1] + bytes([reply[-1] ^ 0xFF])
        return reply

    def select(self, match, mode):
        station, parameter, zeros, value, check = match.groups()
        if int(station) not in self.stations:
            return None
        if mode == "eot":
            return bytes([EOT])
        if mode == "nak" or not self.carry_out(parameter, zeros, value, check[0]):
            return bytes([NAK])
        return bytes([ACK])

    def carry_out(self, parameter, zeros, value, check):
        """Stores a select's value; whether the select could be trusted."""
        if not HEX4.match(parameter) or zeros != b"00" or not DECIMAL.match(value):
            return False
        if bcc(parameter, value) != check:
            return False
        number = int(value)
        if not -(1 << 31) <= number < (1 << 32):
            return False
        self.areas["P"].values[int(parameter, 16)] = number & 0xFFFFFFFF
        return True


if __name__ == "__main__":
    devicekit.run(Mc700())

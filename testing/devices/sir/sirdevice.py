"""An iBase SIR unit on an RS-232 line, speaking its binary frames.

Command line:
  python3 sirdevice.py --serial PTY [--control PORT]   (or --tcp PORT)
The unit answers every complete frame it understands. The line settings of
a pty do not matter (the unit's own line is 19200 baud, 8 data bits, no
parity, 1 stop bit).

Frames (both directions):
  FF EE  ll  cc  dd..  sl sh
    FF EE   the two header bytes
    ll      the number of data bytes dd..
    cc      the command
    sl sh   the 16-bit sum of every byte before it (each counted unsigned),
            low byte first
Commands:
  01 set parameters   ll 0A, the 10 parameter bytes -> FF EE 01 01 01 F0 01
  02 read parameters  ll 00 -> FF EE 0A 02, the 10 parameter bytes, sum
  03 start            ll 00 -> FF EE 01 03 01 F2 01
  04 stop             ll 00 -> FF EE 01 04 01 F3 01
  05 read countdown   ll 00 -> FF EE 02 05, the 2 countdown bytes, sum
  The acknowledgement of 01, 03 and 04 carries the status byte 01. A frame
  with the right sum whose command is not one of these, or whose length
  byte is not the command's, is refused: FF EE 01 cc 00 sl sh (status 00),
  and nothing is carried out.
  A frame with a wrong sum gets no answer. Bytes before FF EE are dropped
  (so the panel's habit of sending the sum of the 6-byte queries 02 and 05
  twice, FF EE 00 02 EF 01 DF 02, is harmless: the last two bytes are
  dropped). A header whose length byte is above 0A is not a frame: its FF is
  dropped and the unit looks for the next header. The bytes of an unfinished
  frame are dropped when the line has been quiet for 100 ms.

Memory (control-port area names):
  PARAM      10 elements of 8 bits: the parameter bytes (zero at start),
             replaced by a set-parameter frame, answered by a read
  COUNTDOWN  2 elements of 8 bits: the countdown bytes in the order the unit
             sends them (zero at start); the unit does not count by itself,
             the test sets them
  RUN        1 element of 8 bits: 1 after a start, 0 after a stop (0 at
             start)
  TAKEN      6 elements of 16 bits: element c counts the commands c (1-5)
             carried out; element 0 counts the refused frames
Every frame received (also one with a wrong sum) stands in the request log.

Family faults ({"op": "fault", "mode": ..., "count": n, ...}; each takes the
next n frames that have the right sum):
  refuse                   the refusal FF EE 01 cc 00 sl sh instead of the
                           answer; nothing is carried out
  bad_sum                  the answer's sum one too high
  other_command [command]  the answer carries this command byte (default:
                           the request's command + 1), its sum made to fit;
                           the request is carried out
plus the generic faults of devicekit (silence, drop, cut, split, slow,
garble, replace, junk).
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

HEADER = b"\xff\xee"
PARAMETER_BYTES = 10
LONGEST_DATA = PARAMETER_BYTES
SET_PARAMETERS, READ_PARAMETERS, START, STOP, READ_COUNTDOWN = 1, 2, 3, 4, 5
DATA_LENGTH = {SET_PARAMETERS: PARAMETER_BYTES, READ_PARAMETERS: 0, START: 0, STOP: 0, READ_COUNTDOWN: 0}
ACCEPTED, REFUSED = 0x01, 0x00
FRAME_GAP = 0.1


def frame_sum(body, offset=0):
    """The 16-bit sum of `body` (plus `offset`), low byte first."""
    return struct.pack("<H", (sum(body) + offset) & 0xFFFF)


def frame(command, data, sum_offset=0):
    body = HEADER + bytes([len(data), command]) + data
    return body + frame_sum(body, sum_offset)


class Refused(Exception):
    pass


class SirUnit(devicekit.Device):
    """An iBase SIR unit on an RS-232 line."""

    frame_gap = FRAME_GAP

    def __init__(self):
        super().__init__()
        self.areas = {
            "PARAM": devicekit.Area(PARAMETER_BYTES, 8),
            "COUNTDOWN": devicekit.Area(2, 8),
            "RUN": devicekit.Area(1, 8),
            "TAKEN": devicekit.Area(6, 16),
        }

    def request_length(self, buffer):
        if buffer[0] != HEADER[0]:
            at = buffer.find(HEADER[:1])
            return -(at if at > 0 else len(buffer))
        if len(buffer) < 3:
            return 0
        if buffer[1] != HEADER[1] or buffer[2] > LONGEST_DATA:
            return -1
        length = 4 + buffer[2] + 2
        return length if len(buffer) >= length else 0

    def takes_faults(self, request):
        return self.sum_is_right(request)

    @staticmethod
    def sum_is_right(request):
        return frame_sum(request[:-2]) == request[-2:]

    def answer(self, request, session):
        if not self.sum_is_right(request):
            return None
        command, data = request[3], request[4:-2]
        fault = session.fault or {}
        mode = fault.get("mode")
        try:
            if mode == "refuse":
                raise Refused()
            reply_data = self.carry_out(command, data)
        except Refused:
            self.count(0)
            return frame(command, bytes([REFUSED]))
        self.count(command)
        if mode == "other_command":
            command = int(fault.get("command", command + 1)) & 0xFF
        return frame(command, reply_data, 1 if mode == "bad_sum" else 0)

    def carry_out(self, command, data):
        """The answer's data bytes to a command, or Refused."""
        if DATA_LENGTH.get(command) != len(data):
            raise Refused()
        if command == SET_PARAMETERS:
            self.areas["PARAM"].set(0, list(data))
        elif command == READ_PARAMETERS:
            return bytes(self.areas["PARAM"].values)
        elif command == READ_COUNTDOWN:
            return bytes(self.areas["COUNTDOWN"].values)
        else:
            self.areas["RUN"].values[0] = 1 if command == START else 0
        return bytes([ACCEPTED])

    def count(self, element):
        taken = self.areas["TAKEN"]
        taken.set(element, [taken.values[element] + 1])


if __name__ == "__main__":
    devicekit.run(SirUnit())

"""A gaming machine's controller board (MCU) on the panel's RS-232 line.

Command line:
  python3 egmboard.py --serial PTY [--control PORT] [--life-ms MS]
The line settings of a pty do not matter.

What the board sends on its own:
  - its sign of life, E1 E2 E3 E4 02 00 00 00 81 00, every LIFE_MS
    milliseconds (1000 by default, from --life-ms; 0 sends none);
  - what the test orders on the control port (below): GPIO input frames,
    card reader messages, EGM data, raw bytes, broken frames.

What the board takes from the panel (each frame stands whole in the
request log, so a test sees whether two writers interleaved their frames):
  E1 E2 E3 E4 00 00 00 ss   the GPIO output state ss (00 or 01): GPIO_OUT :=
                            ss (the empty frame E1 E2 E3 E4 00 00 00 00 is
                            the same as output off); no answer
  E1 E2 E3 E4 FF FF FF FF   the card reader query: answered with the card
                            reader message the board sent last (status 02 and
                            empty fields before the first card)
  class 01 payload          EGM data from the server: answered with the EGM
                            data reply the test set ("egm_reply"), else not
  any other frame           logged, not answered
The board finds frames by the magic and the length in bytes 4-5; bytes
before a magic are dropped and kept in the junk log. A frame whose payload
is still missing after 500 ms of quiet on the line is dropped.

Memory (control-port areas, 8-bit elements unless said):
  GPIO_OUT  1: the last GPIO output state the panel sent (0 at start)
  LIFE_MS   1 element of 16 bits: the life period in ms (0: no life frames)
  CARD      67: the payload of the last card reader message sent

Control orders besides the kit's:
  {"op": "life"}                             one life frame now
  {"op": "gpio", "state": s, "line": 1}      E1 E2 E3 E4 00 00 line s
  {"op": "card", "status": s, "identity": text, "card": text}
                                             a card reader message (status 01
                                             for an insert, 02 for a
                                             withdrawal; fields padded to 32)
  {"op": "egm", "hex": payload-after-01}     an EGM data frame (class 01)
  {"op": "egm_reply", "hex": payload-after-01}  the answer to EGM data ("" none)
  {"op": "send", "hex": bytes}               raw bytes in one write (two
                                             frames in one write, a cut frame)
  {"op": "header_only", "length": n}         a header stating n payload bytes
                                             that never come
  {"op": "garbage", "ms": t, "every_ms": 5, "bytes": 64}
                                             bytes without the magic, `bytes`
                                             of them every `every_ms` for `t` ms
  {"op": "junk"}                    -> {"junk": [hex, ...]} bytes dropped
                                             before a magic
  {"op": "sent"}                    -> {"sent": [hex, ...]} every write of the
                                             board, in order
Silence: set LIFE_MS to 0. Going away: the kit's "away" (the line is deaf
and the board sends nothing, life frames included, until it is back).
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
import egmframes  # noqa: E402

DEFAULT_LIFE_MS = 1000
GARBAGE_BYTE = 0x5A  # anything but the magic's first byte


class EgmBoard(devicekit.Device):
    """A gaming machine's controller board on an RS-232 line."""

    frame_gap = 0.5

    def __init__(self):
        super().__init__()
        self.areas = {
            "GPIO_OUT": devicekit.Area(1, 8),
            "LIFE_MS": devicekit.Area(1, 16),
            "CARD": devicekit.Area(egmframes.CARD_MESSAGE_LENGTH, 8),
        }
        self.areas["CARD"].set(0, [0x03, 0x01, egmframes.CARD_WITHDRAWN])
        self.server = None
        self.line = None
        self.egm_reply = b""
        self.junk = []
        self.sent = []
        self.next_life = None
        self.garbage = None  # [until, every, count, next]

    def add_arguments(self, parser):
        parser.add_argument("--life-ms", type=int, default=DEFAULT_LIFE_MS,
                            help="period of the life frames in ms (0: none)")

    def configure(self, options):
        self.areas["LIFE_MS"].set(0, [options.life_ms])

    def connected(self, session):
        self.line = session

    def request_length(self, buffer):
        length = egmframes.frame_length(buffer)
        if length < 0:
            self.junk.append(buffer[:-length].hex())
        return length

    def answer(self, request, session):
        if len(request) == egmframes.HEADER_LENGTH:
            if request[4:8] == egmframes.CARD_READER_QUERY_LENGTH:
                return egmframes.frame(bytes(self.areas["CARD"].values))
            if request[4:7] == b"\x00\x00\x00" and request[7] in (0, 1):
                self.areas["GPIO_OUT"].set(0, [request[7]])
            return None
        if request[8] == egmframes.EGM_DATA and self.egm_reply:
            return egmframes.frame(bytes([egmframes.EGM_DATA]) + self.egm_reply)
        return None

    # -- what the board sends on its own ------------------------------------

    def send(self, data):
        if self.line is None or self.server.back_at is not None:
            return
        self.sent.append(data.hex())
        self.line.stream.write(data)

    def send_card(self, status, identity, card_id):
        message = egmframes.card_message(status, identity, card_id)
        self.areas["CARD"].set(0, list(message[egmframes.HEADER_LENGTH:]))
        self.send(message)

    def start_garbage(self, ms, every_ms, count):
        now = time.monotonic()
        self.garbage = [now + ms / 1000.0, every_ms / 1000.0, count, now]
        self.on_time()

    def life_period(self):
        return self.areas["LIFE_MS"].values[0] / 1000.0

    def idle_time(self):
        now = time.monotonic()
        waits = []
        if self.life_period():
            if self.next_life is None:
                self.next_life = now
            waits.append(self.next_life - now)
        else:
            self.next_life = None
        if self.garbage:
            waits.append(self.garbage[3] - now)
        return max(0.0, min(waits)) if waits else None

    def on_time(self):
        now = time.monotonic()
        if self.next_life is not None and now >= self.next_life and self.life_period():
            self.next_life = now + self.life_period()
            self.send(egmframes.life_frame())
        if self.garbage and now >= self.garbage[3]:
            until, every, count, _ = self.garbage
            if now >= until:
                self.garbage = None
            else:
                self.send(bytes([GARBAGE_BYTE]) * count)
                self.garbage[3] = now + every


class BoardLine(devicekit.Server):
    """The kit's server with the board's own orders."""

    def __init__(self, device, options):
        device.server = self
        super().__init__(device, options)

    def command(self, order):
        board = self.device
        op = order["op"]
        if op == "life":
            board.send(egmframes.life_frame())
        elif op == "gpio":
            board.send(egmframes.gpio_frame(int(order.get("line", 1)), int(order["state"])))
        elif op == "card":
            board.send_card(int(order["status"]), order.get("identity", ""), order.get("card", ""))
        elif op == "egm":
            board.send(egmframes.frame(bytes([egmframes.EGM_DATA]) + bytes.fromhex(order.get("hex", ""))))
        elif op == "egm_reply":
            board.egm_reply = bytes.fromhex(order.get("hex", ""))
        elif op == "send":
            board.send(bytes.fromhex(order["hex"]))
        elif op == "header_only":
            board.send(egmframes.header(int(order["length"])))
        elif op == "garbage":
            board.start_garbage(int(order.get("ms", 1000)), int(order.get("every_ms", 5)), int(order.get("bytes", 64)))
        elif op == "junk":
            return {"junk": board.junk}
        elif op == "sent":
            return {"sent": board.sent}
        else:
            return super().command(order)
        return {}


if __name__ == "__main__":
    devicekit.run(EgmBoard(), server=BoardLine)

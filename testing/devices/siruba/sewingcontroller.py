"""A Siruba sewing-machine controller exchanging raw blocks with its panel.

Command line:
  python3 sewingcontroller.py --serial PTY [--control PORT]
                              [--block N] [--write-length M] [--ack-ms MS]
There is no header, length or checksum on this line: a block is known by
its length alone.

  controller -> panel  a block of N bytes (--block, default 6: the panel's
                       read buffer length), sent on the order "block"; the
                       panel answers it with the acknowledgement
                       AA 00 00 00 00 00
  panel -> controller  the panel's write buffer, M bytes (--write-length,
                       default 6; the order "expect" changes it as the
                       project changes the panel's length); the controller
                       keeps it and acknowledges it with AA 00 00 00 00 00

While a block of the controller waits for its acknowledgement (--ack-ms,
default 1000), six bytes AA 00 00 00 00 00 from the panel are that
acknowledgement; otherwise, and for any other bytes, every M bytes are a
write buffer (so a write buffer starting with the acknowledgement's bytes
is taken for it while a block waits). The bytes of an unfinished block
are dropped when the line has been quiet for 100 ms.

Records ({"op": "blocks"}): one per block sent, {"hex", "acknowledged":
bool, "after_ms": ms from the block to its acknowledgement (null if none)},
and one per write buffer received, {"kind": "write_buffer", "hex"}; the
blocks sent have "kind": "block". clear_log empties them.

Memory (control-port areas, 8-bit elements):
  BLOCK   N    the block the controller sends (zero at start)
  WRITE   255  the last write buffer received, from element 0 (the rest 0)

Orders ({"op": ...}):
  block [hex]     sends BLOCK (or these bytes, of any length) and waits for
                  the acknowledgement
  expect length   the length of the panel's write buffer from now on
  send hex        sends these bytes as they are
  blocks          -> {"blocks": [...]}
Faults: with "on": "block" they spoil the controller's next blocks
  cut [keep]           only the first `keep` bytes (default half)
  junk hex             these bytes before the block
  split [at, pause_ms] the block in two writes
without it they spoil the controller's acknowledgements, as the kit's
generic faults (silence, cut, garble, junk, replace, split, slow); and
"away" ({"after": n, "ms": m}) unplugs while the panel sends (peerline.py).
The request log holds the panel's blocks, the reply log what the
controller wrote.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
import peerline  # noqa: E402

ACK = bytes.fromhex("aa0000000000")
LONGEST = 255
BLOCK_FAULTS = {"cut", "junk", "split"}


def on_block(fault):
    return fault.get("on") == "block"


class SewingController(devicekit.Device):
    """A Siruba sewing-machine controller."""

    frame_gap = 0.1

    def __init__(self):
        super().__init__()
        self.server = None
        self.write_length = 6
        self.ack_ms = 1000
        self.records = []
        self.waiting = None  # the record of the block that waits, and until when

    def add_arguments(self, parser):
        parser.add_argument("--block", type=int, default=6, help="length of the blocks the controller sends")
        parser.add_argument("--write-length", type=int, default=6, help="length of the panel's write buffer")
        parser.add_argument("--ack-ms", type=int, default=1000, help="how long a block waits for its acknowledgement")

    def configure(self, options):
        self.areas = {"BLOCK": devicekit.Area(self.checked(options.block), 8), "WRITE": devicekit.Area(LONGEST, 8)}
        self.write_length = self.checked(options.write_length)
        self.ack_ms = options.ack_ms

    @staticmethod
    def checked(length):
        if not 0 < length <= LONGEST:
            raise ValueError("a block of 1-%d bytes" % LONGEST)
        return length

    # -- the panel's blocks -----------------------------------------------------

    def request_length(self, buffer):
        if self.waiting is not None and ACK.startswith(buffer[:len(ACK)]):
            return len(ACK) if len(buffer) >= len(ACK) else 0
        return self.write_length if len(buffer) >= self.write_length else 0

    def take_fault(self, applies=None):
        return super().take_fault(applies or (lambda fault: not on_block(fault)))

    def takes_faults(self, request):
        return not self.is_acknowledgement(request)

    def is_acknowledgement(self, request):
        return self.waiting is not None and request == ACK

    def answer(self, request, session):
        if self.is_acknowledgement(request):
            record, _ = self.waiting
            record["acknowledged"] = True
            record["after_ms"] = round((time.monotonic() - record.pop("sent_at")) * 1000.0)
            self.waiting = None
            return None
        self.records.append({"kind": "write_buffer", "hex": request.hex()})
        written = self.areas["WRITE"]
        written.values = list(request) + [0] * (LONGEST - len(request))
        return ACK

    def idle_time(self):
        return None if self.waiting is None else max(0.0, self.waiting[1] - time.monotonic())

    def on_time(self):
        if self.waiting is not None and time.monotonic() >= self.waiting[1]:
            self.waiting[0].pop("sent_at")
            self.waiting = None

    # -- the controller's blocks --------------------------------------------------

    def send_block(self, block):
        fault = self.take_fault(on_block)
        mode = fault["mode"] if fault else None
        if mode == "cut":
            block = block[:int(fault.get("keep", len(block) // 2))]
        elif mode == "junk":
            block = bytes.fromhex(fault["hex"]) + block
        if self.waiting is not None:
            self.waiting[0].pop("sent_at")
        record = {"kind": "block", "hex": block.hex(), "acknowledged": False, "after_ms": None}
        self.records.append(record)
        if mode == "split":
            at = int(fault.get("at", len(block) // 2))
            self.server.send(block[:at])
            time.sleep(fault.get("pause_ms", 50) / 1000.0)
            block = block[at:]
        self.server.send(block)
        record["sent_at"] = time.monotonic()
        self.waiting = (record, record["sent_at"] + self.ack_ms / 1000.0)

    def order(self, order):
        op = order["op"]
        if op == "block":
            self.send_block(bytes.fromhex(order["hex"]) if "hex" in order else bytes(self.areas["BLOCK"].values))
            return {}
        if op == "expect":
            self.write_length = self.checked(int(order["length"]))
            return {}
        if op == "send":
            self.server.send(bytes.fromhex(order["hex"]))
            return {}
        if op == "blocks":
            return {"blocks": [{k: v for k, v in r.items() if k != "sent_at"} for r in self.records]}
        if op == "fault" and on_block(order) and order.get("mode") not in BLOCK_FAULTS:
            raise ValueError("unknown block fault %r" % order.get("mode"))
        if op == "clear_log":
            self.records.clear()
        return None


if __name__ == "__main__":
    peerline.run(SewingController())

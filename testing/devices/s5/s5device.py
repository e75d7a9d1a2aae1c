"""A Siemens S5 CPU on its programming port (AS511), answering the panel's
memory reads and writes, its system-parameter request and its data-block
address look-ups.

Command line:
  python3 s5device.py --serial PTY [--areas I,Q,F,T,C,S] [--db N:ADDRESS:WORDS ...]
                      [--quiet SECONDS] [--control PORT]
  --areas   the start addresses of the inputs, outputs, flags, timers,
            counters and system data, hexadecimal (default
            0200,0280,0300,0400,0500,0600)
  --db      a data block: its number (0-255), the S5 address of its data
            word 0 (hexadecimal) and its number of data words; repeatable
            (default 10:1000:64 and 20:1810:16; both addresses hold a 10
            byte, so frames carrying them have doubled DLEs)
  --quiet   a transaction whose next byte does not come within this many
            seconds is abandoned (default 1.0)
The line settings of a pty do not matter (a real port runs 9600 8E1).

Memory. The S5 memory is 65536 addresses of one 16-bit word each, sent
high byte first. An input, output or flag byte n is the word at its area's
start + n, its value in the low byte (the high byte 00). Timer and counter
n are the words at their starts + n (time base and BCD digits as written).
Data word m of a block is the word at the block's address + m; the five
words before it are the block header: 70 70, 41 nn (0x40 + type 1, a data
block, number nn), 00 00, 00 00, the block length in words with the
header. A read of n addresses so brings n words, of which the panel takes
the bytes it asked for, or the value byte of each I, Q or F word.

Exchange (the panel is the master; control bytes STX 02, DLE 10, ACK 06):
  panel: 02                        S5: 10 06
  panel: the function code F       S5: 02
  panel: 10 06                     S5: 16 10 03
  panel: 10 06
  panel: data, 10 04               S5: 10 06 02   (the frame taken, then STX)
  and for a function with a reply frame:
  panel: 10 06                     S5: data, 10 03
  panel: 10 06                     S5: 02
  then the close of every transaction:
  panel: 10 06                     S5: 12 10 03
  panel: 10 06
Data bytes 10 of either side's frames travel doubled (10 10).
Functions:
  03 write   data: address (2 bytes), then the words to write, high byte
             first; an odd last byte is written as the high byte of its
             word. No reply frame: the write is carried out when its frame
             is taken. A write reaching past the memory is refused (10 15).
  04 read    data: first and last address (2 bytes each); the reply is the
             header 00 00 00 00 00 and the words of first .. last, two
             bytes each (so a read of more than 1020 addresses is longer
             than the panel's 2048-byte receive buffer). A last address
             below the first gets the header 01 00 00 00 00 and no words.
  18 system parameters   data: none; the reply is 45 bytes: 5 zero bytes,
             the six --areas starts (2 bytes each, bytes 5-16), 28 zero
             bytes.
  1A block address   data: block type, block number; for a data block
             (type 1) that exists the reply is 13 bytes: 00, the address
             of data word 0 (2 bytes), the five header words (bytes 3-12:
             70 70 41 nn 00 00 00 00 LL LL). For any other block the reply
             is 13 zero bytes (no block there).
A frame of the wrong size for its function or with an undoubled DLE, an
unknown function code or a byte out of turn end the transaction without
carrying it out; the S5 answers a wrong frame with 10 15 (DLE NAK), an
unknown function and out-of-turn bytes with nothing. An STX out of turn
opens a new transaction (the panel gave up on the old one).

Control port (devicekit's JSON lines). Areas for get and set:
  "MEM"     the 65536 words by address
  "I" "Q" "F"  byte n (0-255): the low byte of its word (set writes 00 vv)
  "T" "C"   timer or counter n (0-255), 16-bit words
  "DB<n>"   the data words of block n ("DB10")
Orders of this device:
  {"op": "move", "db": n, "address": a [, "fill": v]}  data block n now
      lies at address a (a number; its header before it): its words and
      header are copied there and the old place is filled with `fill`
      (default 0xFFFF). A block that does not exist is created, zeroed,
      with "words": w (default 16).
  {"op": "remove", "db": n}   the block is gone (its look-up finds nothing)
  {"op": "transactions"}  -> {"transactions": [{"function": F, "data": hex,
      "completed": bool}, ...]}: every transaction opened, with its panel
      data de-doubled, completed when the panel closed it. clear_log
      empties this list too.
The kit's log lists each step as received: STX, the function code, every
DLE ACK and every panel frame (with its doubling).

Faults. Every fault may name the step that takes it, "step" (default
"stx"), and the function of the transactions it waits for, "function"
(e.g. 4; default any; the step "stx" knows no function yet):
  stx      the panel's STX (answer 10 06)
  function the function code (answer 02)
  open     the DLE ACK after it (answer 16 10 03)
  frame    the panel frame (answer 10 06 02)
  reply    the DLE ACK before the reply frame (answer: the reply frame)
  close    the DLE ACK before the closing STX (answer 02; reads, system
           parameters and block addresses only, a write's closing STX
           comes with the ack of its frame)
  end      the DLE ACK after it (answer 12 10 03)
The kit's faults silence, cut, garble, replace and junk end the transaction
(a write whose frame is hit is not carried out); slow and split only delay.
So a missing DLE ACK is silence at "stx" or "frame", a cut frame is cut at
"reply", 16 10 04 is replace at "open". A fault's "match" at the steps
after the frame waits for the transactions whose panel data (de-doubled)
holds its bytes: one address's read misbehaves, the others pass. drop would close the line for good:
do not use it here. Family faults, taken by the step "reply":
  undoubled          the first doubled DLE of the reply frame is sent
                     single (a reply without one gets a lone 10 before
                     its last data byte)
  header [index, value]  read replies: header byte `index` (default 3)
                     is `value` (default 1); the words follow
  short [missing]    the reply frame carries `missing` (default 1) bytes
                     fewer at its end, before 10 03
  signature [value]  block-address replies: byte 5 is `value` (default
                     0x42)
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

STX, ETX, EOT, ACK, NAK, DLE = 0x02, 0x03, 0x04, 0x06, 0x15, 0x10
DLE_ACK = bytes([DLE, ACK])
DLE_NAK = bytes([DLE, NAK])
REQUEST_ACCEPTED = bytes([0x16, DLE, ETX])
END_ACCEPTED = bytes([0x12, DLE, ETX])

WRITE, READ, SYSTEM_PARAMETERS, BLOCK_ADDRESS = 0x03, 0x04, 0x18, 0x1A
FUNCTIONS = {WRITE, READ, SYSTEM_PARAMETERS, BLOCK_ADDRESS}
DATA_BLOCK = 0x01
SYNC = 0x7070
HEADER_WORDS = 5
MEMORY_WORDS = 0x10000

DEFAULT_AREAS = "0200,0280,0300,0400,0500,0600"
DEFAULT_BLOCKS = ["10:1000:64", "20:1810:16"]
BYTE_AREAS = ("I", "Q", "F")
WORD_AREAS = ("T", "C")
AREA_ORDER = ("I", "Q", "F", "T", "C", "S")
AREA_ELEMENTS = 256

# Steps of a transaction, named by what the S5 waits for; each but
# ACCEPTED (the panel's ack, which the S5 does not answer) takes the faults
# ordered for its name.
IDLE, FUNCTION, OPEN, ACCEPTED, FRAME, REPLY, CLOSE, END = (
    "stx", "function", "open", "accepted", "frame", "reply", "close", "end")
ENDING_FAULTS = {"silence", "cut", "garble", "replace", "junk", "drop"}
REPLY_FAULTS = {"undoubled", "header", "short", "signature"}


def doubled(data):
    """The data with every DLE doubled."""
    return data.replace(bytes([DLE]), bytes([DLE, DLE]))


def panel_frame_length(buffer):
    """Bytes of the panel frame at the head of `buffer` up to its DLE EOT,
    0 while it is incomplete; a lone DLE ends the frame there (broken)."""
    i = 0
    while i + 1 < len(buffer):
        if buffer[i] != DLE:
            i += 1
        elif buffer[i + 1] == DLE:
            i += 2
        else:
            return i + 2
    return 0


def panel_data(frame):
    """The data of a complete panel frame, None when it is broken (a DLE
    not doubled inside it, or no DLE EOT at its end)."""
    if frame[-2:] != bytes([DLE, EOT]):
        return None
    body = frame[:-2]
    data = bytearray()
    i = 0
    while i < len(body):
        if body[i] == DLE:
            if i + 1 >= len(body) or body[i + 1] != DLE:
                return None
            i += 1
        data.append(body[i])
        i += 1
    return bytes(data)


def words_bytes(words):
    return b"".join(bytes([w >> 8, w & 0xFF]) for w in words)


class Memory(devicekit.Area):
    """The S5's words by address."""

    def __init__(self):
        super().__init__(MEMORY_WORDS, bits=16)


class View:
    """`size` words of the memory from `base` (a control-port area); byte
    areas show and take the low byte of each word."""

    def __init__(self, memory, base, size, low_byte=False):
        self.memory = memory
        self.base = base
        self.size = size
        self.low_byte = low_byte

    def check(self, start, count):
        if start < 0 or count < 0 or start + count > self.size:
            raise IndexError("elements %d..%d outside the area of %d" % (start, start + count - 1, self.size))

    def get(self, start, count):
        self.check(start, count)
        words = self.memory.get(self.base + start, count)
        return [w & 0xFF for w in words] if self.low_byte else words

    def set(self, start, values):
        self.check(start, len(values))
        mask = 0xFF if self.low_byte else 0xFFFF
        self.memory.set(self.base + start, [int(v) & mask for v in values])


class S5Cpu(devicekit.Device):
    """An S5 CPU answering AS511 on its programming port."""

    def __init__(self):
        super().__init__()
        self.memory = Memory()
        self.starts = {}
        self.blocks = {}          # number -> View of its data words
        self.transactions = []
        self.quiet = 1.0
        self.phase = IDLE
        self.heard = None         # time.monotonic() of the last bytes
        self.current = None       # the open transaction's record
        self.step = None          # the step the request at hand is taken by
        self.ending = False       # a fault ends the transaction at hand
        self.areas = {"MEM": self.memory}

    # -- configuration -----------------------------------------------------

    def add_arguments(self, parser):
        parser.add_argument("--areas", default=DEFAULT_AREAS,
                            help="starts of I,Q,F,T,C and system data, hex (default %s)" % DEFAULT_AREAS)
        parser.add_argument("--db", action="append", metavar="N:ADDRESS:WORDS",
                            help="a data block: number, address of data word 0 (hex), data words")
        parser.add_argument("--quiet", type=float, default=1.0,
                            help="seconds after which an unfinished transaction is abandoned")

    def configure(self, options):
        starts = [int(text, 16) for text in options.areas.split(",")]
        if len(starts) != len(AREA_ORDER):
            raise SystemExit("--areas takes %d addresses" % len(AREA_ORDER))
        self.starts = dict(zip(AREA_ORDER, starts))
        for name in BYTE_AREAS + WORD_AREAS:
            self.areas[name] = View(self.memory, self.starts[name], AREA_ELEMENTS, low_byte=name in BYTE_AREAS)
        for text in options.db or DEFAULT_BLOCKS:
            number, address, words = text.split(":")
            self.place_block(int(number), int(address, 16), int(words))
        self.quiet = options.quiet

    def place_block(self, number, address, words, contents=None):
        if not 0 <= number <= 255:
            raise ValueError("block number %d outside 0-255" % number)
        if address < HEADER_WORDS or address + words > MEMORY_WORDS:
            raise ValueError("block at %04X of %d words leaves the memory" % (address, words))
        header = [SYNC, ((DATA_BLOCK + 0x40) << 8) | number, 0, 0, words + HEADER_WORDS]
        self.memory.set(address - HEADER_WORDS, header + (contents or [0] * words))
        block = View(self.memory, address, words)
        self.blocks[number] = block
        self.areas["DB%d" % number] = block

    def move_block(self, number, address, fill=0xFFFF, words=16):
        old = self.blocks.get(number)
        contents = old.get(0, old.size) if old else None
        if old:
            self.memory.set(old.base - HEADER_WORDS, [fill & 0xFFFF] * (old.size + HEADER_WORDS))
        self.place_block(number, address, old.size if old else words, contents)

    def remove_block(self, number):
        if number not in self.blocks:
            raise KeyError("no data block %d" % number)
        del self.areas["DB%d" % number]
        del self.blocks[number]

    # -- framing -----------------------------------------------------------

    def connected(self, session):
        self.restart()

    def restart(self):
        self.phase = IDLE
        self.current = None

    def request_length(self, buffer):
        now = time.monotonic()
        if self.phase != IDLE and self.heard is not None and now - self.heard > self.quiet:
            self.restart()
        self.heard = now
        if self.phase in (IDLE, FUNCTION):
            if self.phase == IDLE and buffer[0] != STX:
                return -1  # noise between transactions
            return 1
        if self.phase == FRAME:
            return panel_frame_length(buffer)
        if buffer[0] == STX:
            return 1  # out of turn: the panel opens anew
        return 2 if len(buffer) >= 2 else 0

    def takes_faults(self, request):
        if self.phase not in (IDLE, FRAME) and request == bytes([STX]):
            self.restart()  # an STX out of turn is a new opening
        self.step = None if self.phase == ACCEPTED else self.phase
        return self.step is not None

    def take_fault(self, applies=None):
        function = self.current["function"] if self.current else None
        if self.current and "request" in self.current:
            self.request_heard = self.current["request"]

        def waits_here(fault):
            step = fault.get("step", "reply" if fault["mode"] in REPLY_FAULTS else "stx")
            wanted = fault.get("function")
            return step == self.step and (wanted is None or wanted == function)

        fault = super().take_fault(waits_here)
        if fault and fault["mode"] in ENDING_FAULTS:
            self.ending = True
        return fault

    # -- the exchange ------------------------------------------------------

    def answer(self, request, session):
        reply = self.step_answer(request, session)
        if self.ending:
            self.ending = False
            self.restart()
        return reply

    def step_answer(self, request, session):
        phase = self.phase
        if phase == IDLE:
            self.phase = FUNCTION
            return DLE_ACK
        if phase == FUNCTION:
            function = request[0]
            self.current = {"function": function, "data": "", "completed": False}
            self.transactions.append(self.current)
            if function not in FUNCTIONS:
                self.restart()
                return None
            self.phase = OPEN
            return bytes([STX])
        if phase == FRAME:
            return self.frame_answer(request)
        if request != DLE_ACK:
            self.restart()  # out of turn
            return None
        if phase == OPEN:
            self.phase = ACCEPTED
            return REQUEST_ACCEPTED
        if phase == ACCEPTED:
            self.phase = FRAME
            return None
        if phase == REPLY:
            self.phase = CLOSE
            return self.reply_frame(session.fault)
        if phase == CLOSE:
            self.phase = END
            return bytes([STX])
        if phase == END:
            self.current["completed"] = True
            self.restart()
            return END_ACCEPTED
        return None

    def frame_answer(self, frame):
        data = panel_data(frame)
        function = self.current["function"]
        if data is not None:
            self.current["data"] = data.hex()
        if data is None or not self.fits(function, data):
            self.restart()
            return DLE_NAK
        self.current["request"] = data
        if function == WRITE and not self.ending:
            self.write(data)
        # A write has no reply frame: the STX sent with the ack is that of
        # the close.
        self.phase = END if function == WRITE else REPLY
        return DLE_ACK + bytes([STX])

    @staticmethod
    def fits(function, data):
        if function == WRITE:
            return len(data) >= 2 and ((data[0] << 8) | data[1]) + (len(data) - 1) // 2 <= MEMORY_WORDS
        return len(data) == {READ: 4, SYSTEM_PARAMETERS: 0, BLOCK_ADDRESS: 2}[function]

    def write(self, data):
        address = (data[0] << 8) | data[1]
        payload = data[2:]
        words = [(payload[i] << 8) | payload[i + 1] for i in range(0, len(payload) - 1, 2)]
        if len(payload) % 2:
            kept = self.memory.get(address + len(words), 1)[0] & 0xFF
            words.append((payload[-1] << 8) | kept)
        self.memory.set(address, words)

    def reply_data(self, fault):
        function = self.current["function"]
        data = self.current["request"]
        if function == READ:
            first, last = (data[0] << 8) | data[1], (data[2] << 8) | data[3]
            header = bytearray(5)
            words = b""
            if first <= last:
                words = words_bytes(self.memory.get(first, last - first + 1))
            else:
                header[0] = 1
            if fault and fault["mode"] == "header":
                header[fault.get("index", 3)] = fault.get("value", 1)
            return bytes(header) + words
        if function == SYSTEM_PARAMETERS:
            return bytes(5) + words_bytes([self.starts[name] for name in AREA_ORDER]) + bytes(28)
        block_type, number = data
        block = self.blocks.get(number) if block_type == DATA_BLOCK else None
        if block is None:
            return bytes(13)
        reply = bytearray([0, block.base >> 8, block.base & 0xFF])
        reply += words_bytes(self.memory.get(block.base - HEADER_WORDS, HEADER_WORDS))
        if fault and fault["mode"] == "signature":
            reply[5] = fault.get("value", 0x42)
        return bytes(reply)

    def reply_frame(self, fault):
        data = self.reply_data(fault)
        if fault and fault["mode"] == "short":
            data = data[:max(0, len(data) - fault.get("missing", 1))]
        body = doubled(data)
        if fault and fault["mode"] == "undoubled":
            at = body.find(bytes([DLE, DLE]))
            body = body[:at] + body[at + 1:] if at >= 0 else body[:-1] + bytes([DLE]) + body[-1:]
        return body + bytes([DLE, ETX])


class S5Line(devicekit.Server):
    """The kit's server with the block orders and the transaction list."""

    def command(self, order):
        op = order["op"]
        if op == "move":
            self.device.move_block(int(order["db"]), int(order["address"]), int(order.get("fill", 0xFFFF)),
                                   int(order.get("words", 16)))
            return {}
        if op == "remove":
            self.device.remove_block(int(order["db"]))
            return {}
        if op == "transactions":
            return {"transactions": [{key: t[key] for key in ("function", "data", "completed")}
                                     for t in self.device.transactions]}
        if op == "clear_log":
            self.device.transactions.clear()
        return super().command(order)


if __name__ == "__main__":
    devicekit.run(S5Cpu(), server=S5Line)

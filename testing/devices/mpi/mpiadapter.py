"""The MPI adapter of an S7-300 panel with the PLC behind it: the adapter
takes read-block lists ("sessions") and write messages, keeps its memory of
block data current by polling the PLC, and the PLC's memory (DB, M, I, Q,
T, C) is what the blocks read and the writes change.

Command line:
  python3 mpiadapter.py --unix PATH [--control PORT] [--adopt-ms MS] [--poll-ms MS] [--db-size N]
  --adopt-ms  time from a session message to the new layout (default 2)
  --poll-ms   time of one block's exchange on the bus (default 1): blocks
              are polled one after another in data-header order, over and
              over, so a block of a session of m blocks is refreshed every
              m * MS; 0 polls every block when the session is laid out and
              again after every call and control order
Adoption and polling run in real time: a driver whose sleeps are faked
still needs real time for a new session to be laid out and read (with
--adopt-ms 0 --poll-ms 0 none: the blocks are current when the session
message's write returns).
  --db-size   bytes of every data block (default 65536)

Channel. The driver opens, writes and reads the adapter as a device file;
here a Unix-domain stream socket carries these calls, one connection per
open device (all connections share the one adapter):
  request  op (1 byte) + offset (u32 LE) + length (u32 LE) [+ length bytes]
           'O' open (offset and length 0), 'W' write (offset 0, the
           message follows), 'R' positioned read of length bytes at offset
  reply    result (i32 LE): 0 for an open, the bytes written or read, or
           a negative errno; a read's bytes follow (exactly result bytes)
A connection must open before it writes or reads (else -EBADF). An open,
or a write, with a nonzero offset gets -EINVAL (there is no positioned
write); so does an open with a length. An unknown op, or a write of more
than 1 MiB, closes the connection.

Adapter memory. Before the first session it is 4 zero bytes (identifier 0,
no sections). A session's memory is its header image followed by the data
of every block, exactly as long as that; a read returns the bytes of the
range that lie inside the memory (fewer, or none, past its end), as a file
does. All memory fields are u16 LE:
  0           session identifier
  2           section count n
  4 + 6i      section header i: key, block count, offset of its first data header
  4 + 6n + 8k data header k: start, length, data offset, status
  image end   block data, each block at its data offset
Status: 0 the data are current, 1 not read yet, 2 the PLC refused the
block's request (no such DB, a range past the end of an area), 3 or any
other value only as a fault.

Session message (write): "SS", u16 bytes after the 6-byte head, u16 image
length, the image (statuses 1), u16 entry count m, then per block in
data-header order: u16 data-header offset, u8 frame length L, the read
request frame. A message is refused with -EINVAL, the running session
left as it was, unless all of this holds (the "sessions" order tells
which check failed):
  - the two length fields match the message and 4 + 6n + 8m;
  - a nonzero identifier; 1 to 4096 sections, their keys strictly
    ascending, each 0x1C, 0x1D, 0x81, 0x82, 0x83 or 0x1000 + DB (DB 0-4095),
    each with at least one block, the data-header offsets packed in order;
  - the starts of a section strictly ascending; the data offsets packed in
    order from the image end; every status 1;
  - one entry per block, in order, each naming its block's data header;
  - every frame exactly as the driver builds it (below): a read of one
    item whose area and DB are the section's, whose address is the start
    (times 8 in byte areas), whose transport size is 2 (bytes) or, in
    timer and counter sections, 0x1D or 0x1C, and whose element count is
    the length (bytes) or length / 2 (timers and counters);
  - image and block data together below 65536 bytes (else -ENOSPC).
An accepted message is answered with its full length. The adapter runs
its old session (identifier, layout, polling) until --adopt-ms later it
lays out the new one: image, zeroed data, and the new identifier at offset
0 in the same step. A session message that comes before the previous one
is adopted replaces it. Polling then starts with the first block.

Write message (write): "WD", u16 frame length L, u16 data-header offset, the
write request frame. A message whose head does not match its length, or
whose frame envelope is not the driver's, is refused with -EINVAL; any
other is "sent on the bus", answered with its full length: the PLC carries
out the write job item by item (a refused item changes nothing) and the
"writes" order shows the item return codes. When the data-header offset
names a data header of the running session, that block is polled again
right after the write; any other offset (0 included) is ignored.

Frames (SD2 envelope): 68 LE LE 68 82 81 00 00 14 F1 00 <PDU> 00 16 with
LE = PDU + 7. PDU (big-endian): 32 01 REF(2) PLEN(2) DLEN(2), parameter
part, data part. Session frames must carry REF 0 and exactly the read
04 01 12 0A 10 TS COUNT(2) DB(2) AREA ADDR(3). Write jobs: 05 n, n items
12 0A 10 TS COUNT DB AREA ADDR, then per item 00 DTS LEN(2) data (LEN in
bits for DTS 03 and 04, in bytes for 09), a fill byte after odd data when
an item follows. Item return codes: FF done; 0A no such area or DB (DB 0);
05 past the end of the area, or a byte item with a bit part; 06 a
transport size the area does not take, a bit item with COUNT other than 1;
07 data whose size or DTS does not fit the item; a malformed job is
refused whole (no item carried out).

PLC memory (control areas for "get" and "set"):
  "I", "Q"   2048 bytes each     area 0x81, 0x82
  "M"        4096 bytes          area 0x83
  "DB<n>"    --db-size bytes     area 0x84, DB 1-4095 (DB 0 does not exist)
  "T"        512 timer words     area 0x1D, 16 bits each as the PLC keeps
                                 them: time base * 0x1000 + 3 BCD digits
  "C"        512 counter words   area 0x1C, 3 BCD digits
Byte areas are read and written as the bytes they hold (a word is two of
them, big-endian); a bit item writes bit (ADDR mod 8) of byte ADDR / 8. A
timer or counter block holds 2 bytes per word, high byte first. Timers do
not run and counters do not count: their words change only when written.
A real CPU splits a request larger than its PDU; this one answers any size.

Control orders (besides the kit's get, set, log, clear_log, connections,
drop, away, fault, clear_faults):
  {"op": "state"}     -> {"identifier", "size", "pending" (identifier or null),
                          "withheld" (identifier or null), "blocks": [{"key",
                          "start", "length", "header", "data", "status", "polls"}]}
  {"op": "memory", "offset": o, "length": n} -> {"hex"} adapter memory
                          (default: all of it)
  {"op": "sessions"}  -> {"sessions": [{"identifier", "outcome", "why",
                          "blocks": [{"key", "start", "length", "header",
                          "data", "frame" (hex)}]}]}; outcome: "adopted",
                          "pending", "withheld", "replaced" (a newer one came
                          before adoption), "refused", "cut", "failed"
  {"op": "writes"}    -> {"writes": [{"offset", "frame" (hex), "outcome" ("done",
                          "refused", "cut", "failed"), "why", "items": [{"area",
                          "db", "ts", "count", "address", "code"}]}]}
clear_log also empties sessions and writes. "away" unloads the adapter for
ms milliseconds: connections closed, the socket path gone, and it comes
back with the memory of no session (the PLC memory stays).

Faults. Counted ones take the next `count` calls (default 1) that "on"
names: "open", "read" (any read), "identifier" (a read at offset 0),
"header" (a read that starts in the data headers), "data" (one that
starts in the block data), "message" (any write), "session", "write"
(a write message), "any"; a list names several.
  short_read  [keep, on=read]       the read delivers `keep` bytes (default
                                    one fewer than it would)
  read_error  [errno, on=read]      the read fails with -errno (default EIO)
  short_write [keep, on=message]    only `keep` bytes (default half) are
                                    taken: the write returns keep and the
                                    message is dropped (outcome "cut")
  write_error [errno, on=message]   the write fails with -errno (default
                                    EIO), nothing is done (outcome "failed")
  open_error  [errno]               the open fails with -errno (default ENODEV)
  stale       [ms]                  a session message is taken (full
                                    length) but withheld: the old session
                                    and its identifier stay, for `ms` (default
                                    until a newer session message, which
                                    replaces it, or clear_faults, which
                                    adopts it at once)
The kit's generic faults (silence, drop, cut, slow, ...) act on the reply
of the calls "on" names (default any).
Held ones last until clear_faults, or `ms` milliseconds when given (count
does not apply), and take the blocks of section `key` (with `start`: that
block only; neither: every block); they act at once and at every poll:
  status  [code, key, start]  the blocks' status is `code` (default 2), their
                              data are not refreshed
  unready [key, start]        the blocks' status stays 1 (never read)
"""

import errno
import os
import re
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

LONGEST_WRITE = 1 << 20
MEMORY_LIMIT = 65536
MOST_SECTIONS = 4096
HIGHEST_DB = 4095
DB_KEY = 0x1000

COUNTERS, TIMERS, INPUTS, OUTPUTS, FLAGS, DATA_BLOCKS = 0x1C, 0x1D, 0x81, 0x82, 0x83, 0x84
AREA_KEYS = {COUNTERS, TIMERS, INPUTS, OUTPUTS, FLAGS}
WORD_AREAS = {COUNTERS: "C", TIMERS: "T"}
BYTE_AREAS = {INPUTS: "I", OUTPUTS: "Q", FLAGS: "M"}

TS_BIT, TS_BYTE = 0x01, 0x02
DTS_BITS, DTS_BYTES, DTS_OCTETS = 0x03, 0x04, 0x09
DONE, BAD_ADDRESS, BAD_TYPE, BAD_DATA, NO_OBJECT = 0xFF, 0x05, 0x06, 0x07, 0x0A

NOT_READ, CURRENT, REFUSED = 1, 0, 2

ENVELOPE_HEAD = bytes([0x82, 0x81, 0x00, 0x00, 0x14, 0xF1, 0x00])
READ_KINDS = {"identifier", "header", "data", "read"}
MESSAGE_KINDS = {"session", "write", "message"}
COUNTED_FAULTS = {"short_read": "read", "read_error": "read", "short_write": "message",
                  "write_error": "message", "open_error": "open", "stale": "session"}
HELD_FAULTS = {"status", "unready"}


class Refused(Exception):
    """A message the adapter does not take, or a job the PLC refuses."""


class ItemRefused(Exception):
    def __init__(self, code):
        super().__init__("return code %02X" % code)
        self.code = code


def u16(data, at):
    if at + 2 > len(data):
        raise Refused("ends inside the field at %d" % at)
    return data[at] | data[at + 1] << 8


def pdu_of(frame):
    """The PDU inside an SD2 frame as the driver builds it."""
    if len(frame) < 13 or frame[0] != 0x68 or frame[3] != 0x68 or frame[1] != frame[2]:
        raise Refused("not an SD2 frame")
    if frame[1] + 6 != len(frame):
        raise Refused("LE %d does not fit a frame of %d bytes" % (frame[1], len(frame)))
    if frame[4:11] != ENVELOPE_HEAD:
        raise Refused("envelope head %s, not 82 81 00 00 14 F1 00" % frame[4:11].hex())
    if frame[-2:] != b"\x00\x16":
        raise Refused("frame end %s, not 00 16" % frame[-2:].hex())
    return frame[11:-2]


class Item:
    """One variable item: 12 0A 10 TS COUNT DB AREA ADDR."""

    SIZE = 12

    def __init__(self, data):
        if len(data) < self.SIZE or data[:3] != b"\x12\x0a\x10":
            raise Refused("item %s is not 12 0A 10 ..." % data[:3].hex())
        self.ts = data[3]
        self.count, self.db = struct.unpack(">HH", data[4:8])
        self.area = data[8]
        self.address = int.from_bytes(data[9:12], "big")

    def as_json(self):
        return {"area": self.area, "db": self.db, "ts": self.ts, "count": self.count, "address": self.address}


def job_of(pdu):
    """Function, items and data part of an S7 job."""
    if len(pdu) < 12 or pdu[0] != 0x32 or pdu[1] != 0x01:
        raise Refused("not an S7 job")
    plen, dlen = struct.unpack(">HH", pdu[6:10])
    if 10 + plen + dlen != len(pdu):
        raise Refused("PLEN %d and DLEN %d do not add up to %d bytes" % (plen, dlen, len(pdu)))
    function, count = pdu[10], pdu[11]
    if count == 0 or plen != 2 + Item.SIZE * count:
        raise Refused("PLEN %d for %d items" % (plen, count))
    items = [Item(pdu[12 + Item.SIZE * i:]) for i in range(count)]
    return function, items, pdu[10 + plen:]


def read_item_of(frame):
    """The one item of a session's read request frame."""
    pdu = pdu_of(frame)
    function, items, data = job_of(pdu)
    if function != 0x04 or len(items) != 1 or data or len(pdu) != 24:
        raise Refused("not a read of one item")
    if pdu[4:6] != b"\x00\x00":
        raise Refused("PDU reference %s, not 0000" % pdu[4:6].hex())
    return items[0]


def write_payloads(items, data):
    """The data items of a write job: (DTS, bytes) per item."""
    payloads, pos = [], 0
    for i, _ in enumerate(items):
        if pos + 4 > len(data) or data[pos] != 0:
            raise Refused("data item %d malformed" % i)
        dts, length = data[pos + 1], struct.unpack(">H", data[pos + 2:pos + 4])[0]
        size = (length + 7) // 8 if dts in (DTS_BITS, DTS_BYTES) else length
        pos += 4
        if pos + size > len(data):
            raise Refused("data item %d runs past the job" % i)
        payloads.append((dts, data[pos:pos + size]))
        pos += size
        if i + 1 < len(items) and size % 2:
            pos += 1
    if pos != len(data):
        raise Refused("%d bytes after the data items" % (len(data) - pos))
    return payloads


class Block:
    def __init__(self, key, start, length, header, data):
        self.key, self.start, self.length, self.header, self.data = key, start, length, header, data
        self.frame = b""
        self.item = None
        self.polls = 0

    def as_json(self):
        return {"key": self.key, "start": self.start, "length": self.length, "header": self.header,
                "data": self.data}


class Layout:
    """A session message taken apart: its image and blocks."""

    def __init__(self, message):
        self.blocks = []
        self.identifier = 0
        self.image = b""
        self.why = None
        try:
            self.parse(message)
        except Refused as refusal:
            self.why = str(refusal)

    def size(self):
        return len(self.image) + sum(block.length for block in self.blocks)

    def parse(self, message):
        if len(message) < 8 or message[:2] != b"SS":
            raise Refused("not a session message")
        if u16(message, 2) != len(message) - 6:
            raise Refused("length field %d, %d bytes follow the head" % (u16(message, 2), len(message) - 6))
        image_length = u16(message, 4)
        self.image = image = bytes(message[6:6 + image_length])
        if len(image) != image_length or len(image) < 4:
            raise Refused("image length %d" % image_length)
        self.identifier, sections = u16(image, 0), u16(image, 2)
        if self.identifier == 0:
            raise Refused("session identifier 0")
        if not 1 <= sections <= MOST_SECTIONS:
            raise Refused("%d sections" % sections)
        header = 4 + 6 * sections
        previous = -1
        for i in range(sections):
            key, count, first = u16(image, 4 + 6 * i), u16(image, 6 + 6 * i), u16(image, 8 + 6 * i)
            if key <= previous:
                raise Refused("section key %#x after %#x" % (key, previous))
            if key not in AREA_KEYS and not DB_KEY <= key <= DB_KEY + HIGHEST_DB:
                raise Refused("section key %#x" % key)
            if count == 0 or first != header:
                raise Refused("section %#x: %d blocks from %d, expected from %d" % (key, count, first, header))
            previous = key
            self.read_headers(image, key, first, count)
            header += 8 * count
        if header != image_length:
            raise Refused("image length %d, its headers end at %d" % (image_length, header))
        if self.size() >= MEMORY_LIMIT:
            raise Refused("memory of %d bytes" % self.size())
        self.read_entries(message, 6 + image_length)

    def read_headers(self, image, key, first, count):
        start_before = -1
        for k in range(count):
            at = first + 8 * k
            start, length, data, status = (u16(image, at + 2 * f) for f in range(4))
            expected = self.blocks[-1].data + self.blocks[-1].length if self.blocks else len(image)
            if start <= start_before:
                raise Refused("section %#x: start %d after %d" % (key, start, start_before))
            if data != expected or status != NOT_READ:
                raise Refused("data header at %d: offset %d status %d, expected offset %d status 1"
                              % (at, data, status, expected))
            start_before = start
            self.blocks.append(Block(key, start, length, at, data))

    def read_entries(self, message, at):
        if u16(message, at) != len(self.blocks):
            raise Refused("%d entries for %d blocks" % (u16(message, at), len(self.blocks)))
        at += 2
        for block in self.blocks:
            if u16(message, at) != block.header or at + 3 > len(message):
                raise Refused("entry at %d names %d, not the data header at %d" % (at, u16(message, at), block.header))
            length = message[at + 2]
            block.frame = bytes(message[at + 3:at + 3 + length])
            if len(block.frame) != length:
                raise Refused("entry at %d: frame runs past the message" % at)
            block.item = read_item_of(block.frame)
            check_item(block)
            at += 3 + length
        if at != len(message):
            raise Refused("%d bytes after the entries" % (len(message) - at))


def check_item(block):
    """The frame of a block asks for exactly that block."""
    item, key = block.item, block.key
    area, db = (DATA_BLOCKS, key - DB_KEY) if key & DB_KEY else (key, 0)
    if key in WORD_AREAS:
        wanted = (key, block.start, block.length // 2)
    else:
        wanted = (TS_BYTE, block.start * 8, block.length)
    if (item.area, item.db) != (area, db) or (item.ts, item.address, item.count) != wanted:
        raise Refused("block %#x/%d: frame item %s does not ask for it" % (key, block.start, item.as_json()))


class Plc:
    """The S7-300's memory behind the adapter."""

    def __init__(self, db_size):
        self.db_size = db_size
        self.areas = {"I": devicekit.Area(2048, 8), "Q": devicekit.Area(2048, 8), "M": devicekit.Area(4096, 8),
                      "T": devicekit.Area(512, 16), "C": devicekit.Area(512, 16)}

    def area(self, name):
        match = re.fullmatch(r"DB(\d+)", name)
        if match and 1 <= int(match.group(1)) <= HIGHEST_DB:
            return self.areas.setdefault("DB%d" % int(match.group(1)), devicekit.Area(self.db_size, 8))
        if name in self.areas and not name.startswith("DB"):
            return self.areas[name]
        raise KeyError("no area %r" % name)

    def area_of(self, item):
        if item.area == DATA_BLOCKS:
            if not 1 <= item.db <= HIGHEST_DB:
                raise ItemRefused(NO_OBJECT)
            return self.area("DB%d" % item.db)
        name = BYTE_AREAS.get(item.area) or WORD_AREAS.get(item.area)
        if name is None:
            raise ItemRefused(NO_OBJECT)
        return self.areas[name]

    def span(self, item, memory):
        """First element and element count an item covers."""
        if item.area in WORD_AREAS:
            if item.ts != item.area:
                raise ItemRefused(BAD_TYPE)
            first, count = item.address, item.count
        elif item.ts == TS_BIT:
            if item.count != 1:
                raise ItemRefused(BAD_TYPE)
            first, count = item.address // 8, 1
        elif item.ts == TS_BYTE:
            if item.address % 8:
                raise ItemRefused(BAD_ADDRESS)
            first, count = item.address // 8, item.count
        else:
            raise ItemRefused(BAD_TYPE)
        if count == 0:
            raise ItemRefused(NO_OBJECT)
        if first + count > len(memory.values):
            raise ItemRefused(BAD_ADDRESS)
        return first, count

    def read(self, item):
        memory = self.area_of(item)
        first, count = self.span(item, memory)
        values = memory.get(first, count)
        if item.area in WORD_AREAS:
            return b"".join(struct.pack(">H", value) for value in values)
        return bytes(values)

    def write(self, item, dts, payload):
        memory = self.area_of(item)
        first, count = self.span(item, memory)
        if item.area in WORD_AREAS:
            if (dts, len(payload)) not in ((DTS_OCTETS, 2 * count), (DTS_BYTES, 2 * count)):
                raise ItemRefused(BAD_DATA)
            memory.set(first, list(struct.unpack(">%dH" % count, payload)))
        elif item.ts == TS_BIT:
            if (dts, len(payload)) != (DTS_BITS, 1):
                raise ItemRefused(BAD_DATA)
            bit = 1 << item.address % 8
            byte = memory.values[first]
            memory.set(first, [byte | bit if payload[0] & 1 else byte & ~bit])
        else:
            if (dts, len(payload)) != (DTS_BYTES, count):
                raise ItemRefused(BAD_DATA)
            memory.set(first, list(payload))

    def carry_out(self, pdu):
        """Return codes of a write job's items, in order."""
        function, items, data = job_of(pdu)
        if function != 0x05:
            raise Refused("function %02X, not a write" % function)
        codes = []
        for item, (dts, payload) in zip(items, write_payloads(items, data)):
            try:
                self.write(item, dts, payload)
                codes.append(DONE)
            except ItemRefused as refusal:
                codes.append(refusal.code)
        return items, codes


class MpiAdapter(devicekit.Device):
    """MPI adapter of an S7-300 panel, with the PLC behind it."""

    def __init__(self):
        super().__init__()
        self.server = None
        self.adopt_s = self.poll_s = 0.0
        self.plc = None
        self.held = []
        self.sessions = []
        self.writes = []
        self.current_kind = None
        self.reset()

    def add_arguments(self, parser):
        parser.add_argument("--adopt-ms", type=float, default=2.0, help="time to lay out a new session")
        parser.add_argument("--poll-ms", type=float, default=1.0, help="time of one block's exchange")
        parser.add_argument("--db-size", type=int, default=65536, help="bytes of every data block")

    def configure(self, options):
        if not 1 <= options.db_size <= 65536:
            sys.exit("--db-size %d outside 1-65536" % options.db_size)
        if options.adopt_ms < 0 or options.poll_ms < 0:
            sys.exit("--adopt-ms and --poll-ms are 0 or more")
        self.adopt_s, self.poll_s = options.adopt_ms / 1000.0, options.poll_ms / 1000.0
        self.plc = Plc(options.db_size)

    def reset(self):
        """The adapter as loaded: no session."""
        self.memory = bytearray(4)
        self.blocks = []
        self.pending = None    # (Layout, record, due)
        self.withheld = None   # (Layout, record, due or None)
        self.next_block = 0
        self.next_poll = None

    def area(self, name):
        return self.plc.area(name)

    # -- the channel ------------------------------------------------------

    def request_length(self, buffer):
        if len(buffer) < 9:
            return 0
        if buffer[0:1] == b"W":
            length = struct.unpack("<I", buffer[5:9])[0]
            if length > LONGEST_WRITE:
                return 9
            return 9 + length if len(buffer) >= 9 + length else 0
        return 9

    def kind_of(self, request):
        op, offset = request[0:1], struct.unpack("<I", request[1:5])[0]
        if op == b"O":
            return "open"
        if op == b"W":
            return {b"SS": "session", b"WD": "write"}.get(bytes(request[9:11]), "message")
        if op != b"R":
            return None
        if offset == 0:
            return "identifier"
        if self.blocks and self.blocks[0].header <= offset < self.blocks[0].data:
            return "header"
        if self.blocks and self.blocks[0].data <= offset < len(self.memory):
            return "data"
        return "read"

    @staticmethod
    def names(fault, kind):
        on = fault.get("on", COUNTED_FAULTS.get(fault["mode"], "any"))
        for name in on if isinstance(on, list) else [on]:
            if name in (kind, "any") or (name == "read" and kind in READ_KINDS) or \
                    (name == "message" and kind in MESSAGE_KINDS):
                return True
        return False

    def takes_faults(self, request):
        self.current_kind = self.kind_of(request)
        return any(self.names(fault, self.current_kind) for fault in self.faults)

    def take_fault(self, applies=None):
        return super().take_fault(lambda fault: self.names(fault, self.current_kind))

    def answer(self, request, session):
        op = request[0:1]
        offset, length = struct.unpack("<II", request[1:9])
        fault = session.fault or {}
        if op not in (b"O", b"W", b"R") or (op == b"W" and length > LONGEST_WRITE):
            self.server.close_session(session)
            return None
        if op == b"O":
            if offset or length:
                return result(-errno.EINVAL)
            if fault.get("mode") == "open_error":
                return result(-int(fault.get("errno", errno.ENODEV)))
            session.state["open"] = True
            return result(0)
        if not session.state.get("open"):
            return result(-errno.EBADF)
        if op == b"R":
            return self.positioned_read(offset, length, fault)
        if offset:
            return result(-errno.EINVAL)
        return result(self.take_message(bytes(request[9:]), fault))

    def positioned_read(self, offset, length, fault):
        mode = fault.get("mode")
        if mode == "read_error":
            return result(-int(fault.get("errno", errno.EIO)))
        data = bytes(self.memory[offset:offset + length]) if offset < len(self.memory) else b""
        if mode == "short_read":
            data = data[:int(fault.get("keep", max(len(data) - 1, 0)))]
        return result(len(data)) + data

    def take_message(self, message, fault):
        mode = fault.get("mode")
        kind = "session" if message[:2] == b"SS" else "write"
        if mode == "write_error":
            self.record(kind, message, "failed", "write_error fault")
            return -int(fault.get("errno", errno.EIO))
        if mode == "short_write":
            keep = min(int(fault.get("keep", len(message) // 2)), len(message))
            self.record(kind, message, "cut", "short_write fault: %d of %d bytes" % (keep, len(message)))
            return keep
        if kind == "session":
            return self.take_session(message, fault)
        return self.take_write(message)

    def record(self, kind, message, outcome, why):
        if kind == "session":
            layout = Layout(message)
            self.sessions.append({"identifier": layout.identifier, "outcome": outcome, "why": why, "blocks": []})
        else:
            self.writes.append({"offset": u16(message, 4) if len(message) >= 6 else None, "frame": message[6:].hex(),
                                "outcome": outcome, "why": why, "items": []})

    # -- sessions ---------------------------------------------------------

    def take_session(self, message, fault):
        layout = Layout(message)
        record = {"identifier": layout.identifier, "outcome": "refused", "why": layout.why,
                  "blocks": [dict(block.as_json(), frame=block.frame.hex()) for block in layout.blocks]}
        self.sessions.append(record)
        if layout.why is not None:
            return -(errno.ENOSPC if layout.why.startswith("memory of") else errno.EINVAL)
        for waiting in (self.pending, self.withheld):
            if waiting:
                waiting[1]["outcome"] = "replaced"
        self.pending = self.withheld = None
        now = time.monotonic()
        if fault.get("mode") == "stale":
            record["outcome"] = "withheld"
            ms = fault.get("ms")
            self.withheld = (layout, record, None if ms is None else now + float(ms) / 1000.0)
        else:
            record["outcome"] = "pending"
            self.pending = (layout, record, now + self.adopt_s)
            self.on_time()
        return len(message)

    def adopt(self, layout, record):
        record["outcome"] = "adopted"
        self.memory = bytearray(layout.image) + bytearray(layout.size() - len(layout.image))
        self.blocks = layout.blocks
        self.next_block = 0
        self.next_poll = time.monotonic() + self.poll_s
        self.apply_held()
        if not self.poll_s:
            self.poll_all()

    def release_withheld(self):
        if self.withheld:
            layout, record, _ = self.withheld
            self.withheld = None
            self.adopt(layout, record)

    # -- polling ----------------------------------------------------------

    def held_status(self, block):
        for fault in self.held:
            if fault.get("key") is not None and int(fault["key"]) != block.key:
                continue
            if fault.get("start") is not None and int(fault["start"]) != block.start:
                continue
            return NOT_READ if fault["mode"] == "unready" else int(fault.get("code", REFUSED))
        return None

    def set_status(self, block, status):
        self.memory[block.header + 6:block.header + 8] = struct.pack("<H", status & 0xFFFF)

    def apply_held(self):
        for block in self.blocks:
            status = self.held_status(block)
            if status is not None:
                self.set_status(block, status)

    def poll(self, block):
        block.polls += 1
        status = self.held_status(block)
        if status is None:
            try:
                data = self.plc.read(block.item)[:block.length]
                self.memory[block.data:block.data + len(data)] = data
                status = CURRENT
            except ItemRefused:
                status = REFUSED
        self.set_status(block, status)

    def poll_all(self):
        for block in self.blocks:
            self.poll(block)

    def idle_time(self):
        now = time.monotonic()
        times = [self.pending[2] if self.pending else None, self.withheld[2] if self.withheld else None,
                 self.next_poll if self.blocks and self.poll_s else None]
        times += [fault["until"] for fault in self.held if fault.get("until") is not None]
        due = [t for t in times if t is not None]
        return max(0.0, min(due) - now) if due else None

    def on_time(self):
        now = time.monotonic()
        if self.pending and now >= self.pending[2]:
            layout, record, _ = self.pending
            self.pending = None
            self.adopt(layout, record)
        if self.withheld and self.withheld[2] is not None and now >= self.withheld[2]:
            self.release_withheld()
        self.held = [fault for fault in self.held if fault.get("until") is None or now < fault["until"]]
        if not self.blocks:
            return
        if not self.poll_s:
            self.poll_all()
            return
        polled = 0
        while now >= self.next_poll and polled < len(self.blocks):
            self.poll(self.blocks[self.next_block])
            self.next_block = (self.next_block + 1) % len(self.blocks)
            self.next_poll += self.poll_s
            polled += 1
        if now >= self.next_poll:  # a round behind: start afresh rather than race
            self.next_poll = now + self.poll_s

    # -- writes -----------------------------------------------------------

    def take_write(self, message):
        record = {"offset": None, "frame": message[6:].hex(), "outcome": "refused", "why": None, "items": []}
        self.writes.append(record)
        try:
            if len(message) < 6 or message[:2] != b"WD" or u16(message, 2) != len(message) - 6:
                raise Refused("not a write message of its length")
            record["offset"] = u16(message, 4)
            pdu = pdu_of(message[6:])
        except Refused as refusal:
            record["why"] = str(refusal)
            return -errno.EINVAL
        record["outcome"] = "done"
        try:
            items, codes = self.plc.carry_out(pdu)
            record["items"] = [dict(item.as_json(), code=code) for item, code in zip(items, codes)]
        except Refused as refusal:
            record["why"] = "the PLC refused the job: %s" % refusal
        for block in self.blocks:
            if block.header == record["offset"]:
                self.poll(block)
        return len(message)

    # -- control ----------------------------------------------------------

    def hold(self, fault):
        fault = dict(fault)
        if fault.get("ms") is not None:
            fault["until"] = time.monotonic() + float(fault["ms"]) / 1000.0
        self.held.append(fault)
        self.apply_held()

    def clear_faults(self):
        self.held.clear()
        self.release_withheld()

    def state(self):
        blocks = []
        for block in self.blocks:
            status = struct.unpack("<H", self.memory[block.header + 6:block.header + 8])[0]
            blocks.append(dict(block.as_json(), status=status, polls=block.polls))
        return {"identifier": struct.unpack("<H", self.memory[0:2])[0], "size": len(self.memory),
                "pending": self.pending[0].identifier if self.pending else None,
                "withheld": self.withheld[0].identifier if self.withheld else None, "blocks": blocks}


def result(value):
    return struct.pack("<i", value)


class AdapterServer(devicekit.Server):
    """The kit's server with the adapter's own orders; going away unloads
    the adapter."""

    def __init__(self, device, options):
        super().__init__(device, options)
        device.server = self

    def command(self, order):
        op = order["op"]
        device = self.device
        if op == "fault" and order.get("mode") in HELD_FAULTS:
            device.hold({k: v for k, v in order.items() if k not in ("op", "count")})
            return {}
        if op == "clear_faults":
            device.clear_faults()
        elif op == "clear_log":
            device.sessions.clear()
            device.writes.clear()
        elif op == "state":
            return device.state()
        elif op == "memory":
            offset = int(order.get("offset", 0))
            length = int(order.get("length", len(device.memory)))
            return {"hex": bytes(device.memory[offset:offset + length]).hex()}
        elif op == "sessions":
            return {"sessions": device.sessions}
        elif op == "writes":
            return {"writes": device.writes}
        return super().command(order)

    def go_away(self, ms):
        super().go_away(ms)
        self.device.reset()


if __name__ == "__main__":
    devicekit.run(MpiAdapter(), server=AdapterServer)

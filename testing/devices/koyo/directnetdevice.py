"""A Koyo DirectLOGIC PLC as a DirectNET slave on a serial line (HEX mode:
the data travels as binary bytes).

Command line:
  python3 directnetdevice.py --serial PTY [--station N] [--control PORT]
                                                  (or --tcp PORT)
  --station N   the slave address the PLC answers to, 1-90 (default 1)
The PLC is a slave: it never speaks first. The line settings of a pty do
not matter.

A transaction, step by step (M master, P this PLC):
  M  enquiry   'N' (0x4E), station + 0x20, ENQ      P  'N', station + 0x20, ACK
  M  header    SOH, 14 characters, ETB, LRC          P  ACK (NAK: refused)
  read:   P  ACK, then at once the data block STX, the n bytes, ETX, LRC
          M  ACK                                     P  EOT
          M  EOT                                     (the transaction ends)
  write:  M  data block STX, the n bytes, ETX, LRC   P  ACK (NAK: refused)
          M  EOT                                     (the transaction ends)
Header characters (upper-case hex digits): station (2), operation ('0'
read, '8' write), data type (1), start address + 1 (4), complete 256-byte
blocks (2, only "00" is served), bytes n (2, 01-FF), master id (2, any).
The header's LRC is the XOR of those 14 characters, a data block's the XOR
of its data bytes alone (V2000, 2 words, at station 1:
  SOH "010104010004" "01" ETB 00).
An EOT from the master ends the transaction at any step, an enquiry to
this station starts a new one at any step, and an enquiry to another
station ends it too. A master's NAK after a read's
data block makes the PLC send the block again.

Data types and memory (control-port area names in the first column; the
element index is the device number, whose digits are octal: V2000 is
element 1024, X17 element 15):
  area  type  elements  width  reference address of its bytes
  V     '1'   16800     16     the V address itself, in words (V0-V40637)
  GX    '2'   2048      bit    0x000 + n / 8  (remote inputs)
  X     '2'   1024      bit    0x100 + n / 8  (inputs)
  SP    '2'   512       bit    0x180 + n / 8  (special relays)
  Y     '3'   1024      bit    0x100 + n / 8  (outputs)
  C     '3'   2048      bit    0x180 + n / 8  (control relays)
  S     '3'   1024      bit    0x280 + n / 8  (stages)
  T     '3'   256       bit    0x300 + n / 8  (timer status)
  CT    '3'   256       bit    0x320 + n / 8  (counter status)
V memory moves as bytes, each word low byte first (V2000 = 0x1234 reads
34 12); a count of n bytes covers ceil(n / 2) words, an odd count only the
low byte of the last one. A bit byte holds devices 8k to 8k + 7, the lowest
in bit 0. A run of bytes may go on from one bit area into the next one of
its type (X into SP); every area can be read and written.

The PLC answers a header with NAK (and changes nothing) when: its LRC is
wrong, or the byte after the 14 characters is not ETB; the station is not
this PLC's; the operation is not '0' or '8'; the data type is unknown; the
address field is 0000; the run does not lie in the memory of its type;
blocks are not "00" or the count is "00". A write's data block is NAKed
(nothing written) when its LRC is wrong or its byte after the data is not
ETX; the master may send it again. A header whose 14 characters are not
all upper-case hex digits is dropped as noise up to its first wrong byte
(which is then read afresh); so are bytes that open no enquiry, header,
data block, ACK, NAK or EOT. An enquiry to another station, and every step out of turn (a data
block with no write header, an ACK with no data block sent) gets no
answer.

Family faults ({"op": "fault", "mode": ..., "count": n, "on": step}); each
waits for the next request of its step `on`: "enquiry", "header" (a read's
or a write's), "data" (a write's data block) or "ack" (the master's ACK
after a read's block, answered with EOT):
  nak [on]              NAK instead of the ACK, on "header" (default),
                        "data" or "enquiry" (there 'N', station + 0x20,
                        NAK); the step is refused: nothing is written,
                        nothing sent
  other_station [station]  the enquiry's answer names `station` (default:
                        this station + 1), its ACK right; the transaction
                        goes on as if right (on "enquiry" only)
  bad_lrc               the data block of a read carries an LRC one more
                        than the XOR of its data (on "header" only)
The kit's generic faults (silence, slow, cut, split, garble, replace, junk)
take "on" too (default "enquiry"); the step is carried out under them as if
answered: a silenced write data block is written, a silenced read header
leaves the PLC waiting for the master's ACK. The kit's drop would close the
serial line for good.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

SOH, STX, ETX, EOT, ENQ, ACK, NAK, ETB = 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x15, 0x17
ENQUIRY_LEAD = 0x4E  # 'N'
HEADER_LENGTH = 17
HEX_DIGITS = frozenset(b"0123456789ABCDEF")
V_WORDS = 0o40640

# The bit areas of each data type: (area, reference address of its first byte, bits).
BIT_MEMORY = {
    b"2": [("GX", 0x000, 2048), ("X", 0x100, 1024), ("SP", 0x180, 512)],
    b"3": [("Y", 0x100, 1024), ("C", 0x180, 2048), ("S", 0x280, 1024), ("T", 0x300, 256), ("CT", 0x320, 256)],
}
DEFAULT_STEP = {"nak": "header", "other_station": "enquiry", "bad_lrc": "header"}

# The transaction's state: what the PLC waits for next.
IDLE, HEADER, WRITE_DATA, READ_ACK, CLOSING = "idle", "header", "write data", "read ack", "closing"


def lrc(data):
    value = 0
    for byte in data:
        value ^= byte
    return value


class Refused(Exception):
    """The header or data block is answered with NAK."""


class Header:
    """A header block's fields, checked as the PLC checks them."""

    def __init__(self, frame, station):
        text = frame[1:15]
        if frame[15] != ETB or lrc(text) != frame[16]:
            raise Refused("LRC or ETB")
        if int(text[0:2], 16) != station:
            raise Refused("station %r" % text[0:2])
        if text[2:3] not in (b"0", b"8"):
            raise Refused("operation %r" % text[2:3])
        self.writes = text[2:3] == b"8"
        self.data_type = text[3:4]
        address = int(text[4:8], 16)
        if address == 0:
            raise Refused("address 0000")
        self.start = address - 1
        if text[8:10] != b"00":
            raise Refused("complete blocks %r" % text[8:10])
        self.count = int(text[10:12], 16)
        if self.count == 0:
            raise Refused("count 00")


class Memory:
    """The PLC's memory as the bytes DirectNET moves."""

    def __init__(self, areas):
        self.areas = areas

    def places(self, data_type, start, count):
        """Where each byte of a run lies: (area, first element, elements)."""
        if data_type == b"1":
            if start * 2 + count > V_WORDS * 2:
                raise Refused("V past its end")
            return [("V", start + i // 2, i % 2) for i in range(count)]
        segments = BIT_MEMORY.get(data_type)
        if segments is None:
            raise Refused("data type %r" % data_type)
        places = []
        for reference in range(start, start + count):
            for name, first, bits in segments:
                if first <= reference < first + bits // 8:
                    places.append((name, (reference - first) * 8, None))
                    break
            else:
                raise Refused("reference address %#x of type %r" % (reference, data_type))
        return places

    def read(self, data_type, start, count):
        data = bytearray()
        for name, element, half in self.places(data_type, start, count):
            area = self.areas[name]
            if half is None:
                data.append(sum(bit << i for i, bit in enumerate(area.get(element, 8))))
            else:
                data.append((area.values[element] >> (8 * half)) & 0xFF)
        return bytes(data)

    def write(self, data_type, start, data):
        for (name, element, half), byte in zip(self.places(data_type, start, len(data)), data):
            area = self.areas[name]
            if half is None:
                area.set(element, [(byte >> i) & 1 for i in range(8)])
            else:
                shift = 8 * half
                area.values[element] = (area.values[element] & ~(0xFF << shift)) | (byte << shift)


class DirectNetDevice(devicekit.Device):
    """Koyo DirectLOGIC PLC as a DirectNET slave."""

    def __init__(self):
        super().__init__()
        self.station = 1
        self.state = IDLE
        self.header = None
        self.read_block = b""
        self.areas["V"] = devicekit.Area(V_WORDS, 16)
        for segments in BIT_MEMORY.values():
            for name, _, bits in segments:
                self.areas[name] = devicekit.Area(bits, 1)
        self.memory = Memory(self.areas)

    def add_arguments(self, parser):
        parser.add_argument("--station", type=int, choices=range(1, 91), default=1, metavar="N",
                            help="the slave address answered to, 1-90 (default 1)")

    def configure(self, options):
        self.station = options.station

    def connected(self, session):
        self.state = IDLE

    # -- framing -------------------------------------------------------------

    def request_length(self, buffer):
        lead = buffer[0]
        if lead == ENQUIRY_LEAD:
            return 3 if len(buffer) >= 3 else 0
        if lead in (ACK, NAK, EOT):
            return 1
        if lead == SOH:
            for i, byte in enumerate(buffer[1:min(len(buffer), 15)], 1):
                if byte not in HEX_DIGITS:
                    return -i
            return HEADER_LENGTH if len(buffer) >= HEADER_LENGTH else 0
        if lead == STX and self.state == WRITE_DATA:
            length = self.header.count + 3
            return length if len(buffer) >= length else 0
        return -1

    def step(self, request):
        """The step of the transaction a request is, for the faults."""
        lead = request[0]
        if lead == ENQUIRY_LEAD:
            return "enquiry"
        if lead == SOH and self.state == HEADER:
            return "header"
        if lead == STX and self.state == WRITE_DATA:
            return "data"
        if lead == ACK and self.state == READ_ACK:
            return "ack"
        return None

    def takes_faults(self, request):
        if not self.faults:
            return False
        fault = self.faults[0]
        wanted = fault.get("on", DEFAULT_STEP.get(fault["mode"], "enquiry"))
        if self.step(request) != wanted:
            return False
        return request[0] != ENQUIRY_LEAD or request[1] == self.station + 0x20

    # -- requests ------------------------------------------------------------

    def answer(self, request, session):
        fault = session.fault or {}
        mode = fault.get("mode")
        lead = request[0]
        if lead == ENQUIRY_LEAD:
            return self.enquiry(request, fault)
        if lead == EOT:
            self.state = IDLE
            return None
        if self.state == IDLE:
            return None  # not selected: the line belongs to another station
        if lead == SOH and self.state == HEADER:
            return self.take_header(request, mode)
        if lead == STX and self.state == WRITE_DATA:
            return self.take_write_data(request, mode)
        if lead == ACK and self.state == READ_ACK:
            self.state = CLOSING
            return bytes([EOT])
        if lead == NAK and self.state == READ_ACK:
            return self.read_block
        return None

    def enquiry(self, request, fault):
        if request[1] != self.station + 0x20 or request[2] != ENQ:
            self.state = IDLE
            return None
        named = self.station
        if fault.get("mode") == "other_station":
            named = int(fault.get("station", self.station + 1))
        named = (named + 0x20) & 0xFF
        if fault.get("mode") == "nak":
            self.state = IDLE
            return bytes([ENQUIRY_LEAD, named, NAK])
        self.state = HEADER
        return bytes([ENQUIRY_LEAD, named, ACK])

    def take_header(self, request, mode):
        if mode == "nak":
            return bytes([NAK])
        try:
            header = Header(request, self.station)
            if header.writes:
                self.memory.places(header.data_type, header.start, header.count)
                self.header, self.state = header, WRITE_DATA
                return bytes([ACK])
            data = self.memory.read(header.data_type, header.start, header.count)
        except Refused:
            return bytes([NAK])
        check = (lrc(data) + 1) & 0xFF if mode == "bad_lrc" else lrc(data)
        self.read_block = bytes([STX]) + data + bytes([ETX, check])
        self.state = READ_ACK
        return bytes([ACK]) + self.read_block

    def take_write_data(self, request, mode):
        data = request[1:-2]
        if mode == "nak" or request[-2] != ETX or lrc(data) != request[-1]:
            return bytes([NAK])
        self.memory.write(self.header.data_type, self.header.start, data)
        self.state = CLOSING
        return bytes([ACK])


if __name__ == "__main__":
    devicekit.run(DirectNetDevice())

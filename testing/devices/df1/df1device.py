"""An Allen-Bradley controller (MicroLogix, PLC-5) on a DF1 full-duplex link,
answering PCCC commands on its data table.

Command line:
  python3 df1device.py --serial PTY [--control PORT] [--station N] [--file FILE:ELEMENTS ...]
  --station N    the controller's node number (default 1)
  --file N10:500 adds a data-table file (or resizes one): letter O, I, S, B,
                 T, C, R, N or F and file number, then its element count
The pty's line settings do not matter (a real port runs 19200 8N1).

Link layer. A frame is DLE STX, DST SRC CMD STS TNS(2, little-endian)
<application data>, DLE ETX, CRC-16 low byte first; the CRC (CRC-16/ARC:
polynomial 0xA001 reflected, initial 0) covers DST through the data plus
ETX, all single. Every 0x10 from DST to the end of the data travels
doubled; the CRC bytes never are.
  request frame, good CRC   -> DLE ACK, then the reply frame (same write)
  request frame, bad CRC, or with a DLE followed by anything but DLE or
  ETX                       -> DLE NAK, nothing else
  request frame for another station (DST is not --station), or shorter
  than DST to TNS           -> DLE ACK, no reply
  DLE ACK from the master   -> nothing (it closes the exchange)
  DLE NAK from the master   -> the last reply frame again
  DLE ENQ from the master   -> the last link answer again (DLE ACK or DLE
                               NAK; DLE NAK before the first frame)
Bytes that do not open a frame or a link symbol are dropped; a frame cut
by a new DLE STX is dropped. A reply that is not acknowledged is not sent
again (there is no reply timer), and every good request is carried out
(no duplicate detection). The reply goes to the request's SRC, from
--station, with CMD | 0x40 (0x4F) and the request's TNS.

PCCC commands (CMD 0x0F; function code after TNS). E is an element
number: one byte up to 254, else FF and two bytes little-endian.
  A2 typed read:        size, file, type, E element, sub-element (1 byte)
                        -> size data bytes
  AA typed write:       size, file, type, E element, sub-element, size bytes
  AB typed write with mask: size, file, type, E element, sub-element,
                        mask (size bytes), value (size bytes); each bit of
                        the mask takes the value's bit
  01 word range read:   packet offset(2), total transaction(2), address,
                        size -> size data bytes from address + packet offset
                        words
  00 word range write:  packet offset(2), total transaction(2), address,
                        data words to the end of the frame
  26 read-modify-write: items to the end of the frame: address, AND mask(2),
                        OR mask(2); each word becomes (word & AND) | OR; all
                        items are checked before any is written
A word range or read-modify-write address is a level mask, then one value
(E-encoded, FF and two bytes for 255 and up) for each level it names: 0x02
file, 0x04 element, 0x08 sub-element (word in the element); the mask must
name file and element (0x06 or 0x0E). The file number and sub-element of
the typed commands are one byte; the file type byte of a typed command
must be the file's. The byte offset of an address in its file is
element * element bytes + 2 * sub-element. The total transaction is not
checked. Data travel little-endian.
Error replies (no data; nothing is written):
  STS 0x10              a CMD other than 0x0F, an unknown function code, a
                        command whose length does not fit its fields
  STS 0xF0, EXT STS 0x06  no file of that number, or a typed command whose
                        file type is not the file's
  STS 0xF0, EXT STS 0x0A  a range that runs past the end of the file
  STS 0xF0, EXT STS 0x01  a level mask without file and element levels, or
                        with levels other than file, element, sub-element

Memory (control-port area names are the file texts; values are words
unless said): O0 32, I1 32, S2 164, B3 256, N7 1000 elements of one word;
T4, C5 and R6 256 elements of three words each, element e at area indexes
3e (control word), 3e+1 (PRE, LEN for R6), 3e+2 (ACC, POS for R6); F8 256
elements of 32 bits, the IEEE-754 bits of the float (1.0 = 0x3F800000,
sent 00 00 80 3F). A bit address /b is bit b mod 16 of word b / 16 from
the element (B3:0/17 is bit 1 of B3:1); control-word bits: timer EN 15,
TT 14, DN 13; counter CU 15, CD 14, DN 13, OV 12, UN 11, UA 10; control
EN 15, EU 14, DN 13, EM 12, ER 11, UL 10, IN 9, FD 8. Files added with
--file have one word per element, three for T, C and R and two (one
32-bit value) for F.

Family faults ({"op": "fault", "mode": ..., "count": n}); they wait for
request frames, the master's link symbols (DLE ACK, NAK, ENQ) pass them:
  nak                    DLE NAK instead of DLE ACK and the reply; the
                         request is not carried out
  enq [where]            where "ack" (default): DLE ENQ instead of DLE ACK,
                         and DLE ACK with the reply once the master sends
                         DLE ACK; where "stx": DLE ACK and DLE ENQ in place
                         of the reply, which follows the master's DLE ACK
  sts [sts, ext]         the reply carries STS `sts` (default 0xF0) and, for
                         0xF0, the EXT STS byte `ext` (default 0x06); the
                         request is not carried out
  wrong_tns [tns]        the reply's TNS is `tns` (default: the request's + 1)
  wrong_station [dst, src]  the reply's DST and SRC are these (default: DST
                         as due, SRC --station + 1)
  bad_crc                the reply's CRC low byte is inverted
  lone_dle [at]          a single 0x10 inserted at byte `at` of the reply
                         frame (default 2: right before DST)
  fill [byte]            the reply data bytes are all `byte` (default 0x10,
                         then sent doubled)
Each of wrong_tns, wrong_station, bad_crc, lone_dle, sts and fill takes
`repeats` (default 0): after each DLE ACK the device receives, the same
reply frame is sent again, `repeats` times, as a controller that goes on
sending (the master's DLE ACKs stand in the request log as "1006", so a
test counts them there). The kit's generic faults (silence, cut, slow,
garble, ...) act on the bytes DLE ACK + reply frame of a request frame;
under them the request is carried out (the kit's drop would close the
serial line for good). A reply of the largest block (236 bytes) whose data are all
0x10 is 484 bytes on the wire: DLE STX, six header bytes (none 0x10),
472 data bytes, DLE ETX, CRC.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

DLE, STX, ETX, ENQ, ACK, NAK = 0x10, 0x02, 0x03, 0x05, 0x06, 0x15
DLE_ACK, DLE_NAK, DLE_ENQ = bytes([DLE, ACK]), bytes([DLE, NAK]), bytes([DLE, ENQ])
LONGEST_FRAME = 2 + 2 * 260 + 4

FILE_TYPES = {"O": 0x82, "I": 0x83, "S": 0x84, "B": 0x85, "T": 0x86, "C": 0x87, "R": 0x88, "N": 0x89, "F": 0x8A}
DEFAULT_FILES = ["O0:32", "I1:32", "S2:164", "B3:256", "T4:256", "C5:256", "R6:256", "N7:1000", "F8:256"]

ILLEGAL_FORMAT = 0x10
EXT_STATUS = 0xF0
EXT_ILLEGAL_FIELD, EXT_UNUSABLE_ADDRESS, EXT_TOO_LARGE = 0x01, 0x06, 0x0A
REPEATABLE = {"wrong_tns", "wrong_station", "bad_crc", "lone_dle", "sts", "fill"}


def link_frame(app):
    """The frame of the application bytes DST .. data."""
    crc = devicekit.crc16(app + bytes([ETX]))
    return bytes([DLE, STX]) + app.replace(b"\x10", b"\x10\x10") + bytes([DLE, ETX, crc & 0xFF, crc >> 8])


class Status(Exception):
    """The command is answered with this STS (and EXT STS)."""

    def __init__(self, sts, ext=None):
        super().__init__("STS %02X" % sts)
        self.sts, self.ext = sts, ext


class DataFile(devicekit.Area):
    """A data-table file: elements of 16-bit words, or 32-bit floats."""

    def __init__(self, letter, elements):
        self.letter = letter
        self.type_code = FILE_TYPES[letter]
        self.element_bytes = {"F": 4, "T": 6, "C": 6, "R": 6}.get(letter, 2)
        self.value_bytes = 4 if letter == "F" else 2
        super().__init__(elements * self.element_bytes // self.value_bytes, 8 * self.value_bytes)

    def offset(self, element, sub_element=0):
        return element * self.element_bytes + 2 * sub_element

    def bytes_at(self, offset, count):
        self.fits(offset, count)
        return bytes((self.values[(offset + i) // self.value_bytes] >> (8 * ((offset + i) % self.value_bytes))) & 0xFF
                     for i in range(count))

    def store(self, offset, data):
        self.fits(offset, len(data))
        for i, byte in enumerate(data):
            index, shift = (offset + i) // self.value_bytes, 8 * ((offset + i) % self.value_bytes)
            self.values[index] = (self.values[index] & ~(0xFF << shift)) | (byte << shift)

    def fits(self, offset, count):
        if offset + max(count, 1) > len(self.values) * self.value_bytes:
            raise Status(EXT_STATUS, EXT_TOO_LARGE)


class Fields:
    """Reads the fields of a command in order; running short is a format error."""

    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, count):
        if self.pos + count > len(self.data):
            raise Status(ILLEGAL_FORMAT)
        chunk = self.data[self.pos:self.pos + count]
        self.pos += count
        return chunk

    def byte(self):
        return self.take(1)[0]

    def word(self):
        return int.from_bytes(self.take(2), "little")

    def number(self):
        """One byte up to 254, else FF and a little-endian word."""
        value = self.byte()
        return self.word() if value == 0xFF else value

    def rest(self):
        return self.take(len(self.data) - self.pos)

    def at_end(self):
        return self.pos == len(self.data)

    def end(self):
        if not self.at_end():
            raise Status(ILLEGAL_FORMAT)


class Df1Device(devicekit.Device):
    """Allen-Bradley controller on a DF1 full-duplex link."""

    def __init__(self):
        super().__init__()
        self.station = 1

    def add_arguments(self, parser):
        parser.add_argument("--station", type=int, default=1, help="the controller's node number")
        parser.add_argument("--file", action="append", default=[], metavar="FILE:ELEMENTS",
                            help="a data-table file and its element count (N10:500)")

    def configure(self, options):
        self.station = options.station & 0xFF
        for text in DEFAULT_FILES + options.file:
            match = re.fullmatch(r"([OISBTCRNF])(\d+):(\d+)", text.upper())
            if not match:
                sys.exit("not a data-table file: %r" % text)
            letter, number = match.group(1), int(match.group(2))
            self.areas = {name: f for name, f in self.areas.items() if int(name[1:]) != number}
            self.areas[letter + str(number)] = DataFile(letter, int(match.group(3)))

    def file(self, number, type_code=None):
        for name, data_file in self.areas.items():
            if int(name[1:]) == number and type_code in (None, data_file.type_code):
                return data_file
        raise Status(EXT_STATUS, EXT_UNUSABLE_ADDRESS)

    # -- link layer ------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] != DLE:
            start = buffer.find(bytes([DLE]))
            return -(start if start > 0 else len(buffer))
        if len(buffer) < 2:
            return 0
        if buffer[1] != STX:
            return 2 if buffer[1] in (ACK, NAK, ENQ) else -1
        return devicekit.dle_frame_length(buffer, LONGEST_FRAME)

    def takes_faults(self, request):
        return not (len(request) == 2 and request[0] == DLE and request[1] != STX)

    def answer(self, request, session):
        state = session.state
        if request == DLE_ACK:
            return self.after_ack(state)
        if request == DLE_NAK:
            return state.get("frame")
        if request == DLE_ENQ:
            return state.get("link", DLE_NAK)
        app = self.unframe(request)
        if app is None:
            state["link"] = DLE_NAK
            return DLE_NAK
        fault = session.fault or {}
        mode = fault.get("mode")
        if mode == "nak":
            state["link"] = DLE_NAK
            return DLE_NAK
        state["link"] = DLE_ACK
        state.pop("after_ack", None)
        state["repeats"] = int(fault.get("repeats", 0)) if mode in REPEATABLE else 0
        if len(app) < 6 or app[0] != self.station:
            state.pop("frame", None)
            return DLE_ACK
        frame = self.reply_frame(app, fault)
        state["frame"] = frame
        if mode == "enq":
            if fault.get("where", "ack") == "stx":
                state["after_ack"] = frame
                return DLE_ACK + DLE_ENQ
            state["after_ack"] = DLE_ACK + frame
            return DLE_ENQ
        return DLE_ACK + frame

    @staticmethod
    def after_ack(state):
        if "after_ack" in state:
            return state.pop("after_ack")
        if state.get("repeats", 0) > 0:
            state["repeats"] -= 1
            return state.get("frame")
        return None

    @staticmethod
    def unframe(request):
        """The application bytes of a good frame, None for a bad one."""
        if len(request) < 6 or request[:2] != bytes([DLE, STX]) or request[-4:-2] != bytes([DLE, ETX]):
            return None
        body, app, i = request[2:-4], bytearray(), 0
        while i < len(body):
            if body[i] == DLE:
                if i + 1 >= len(body) or body[i + 1] != DLE:
                    return None
                i += 1
            app.append(body[i])
            i += 1
        app = bytes(app)
        if devicekit.crc16(app + bytes([ETX])) != int.from_bytes(request[-2:], "little"):
            return None
        return app

    def reply_frame(self, app, fault):
        mode = fault.get("mode")
        dst, src, cmd, tns = app[1], self.station, app[2] | 0x40, app[4:6]
        sts, data = 0, b""
        if mode == "sts":
            sts = int(fault.get("sts", EXT_STATUS))
            data = bytes([int(fault.get("ext", EXT_UNUSABLE_ADDRESS))]) if sts == EXT_STATUS else b""
        else:
            try:
                if app[2] != 0x0F:
                    raise Status(ILLEGAL_FORMAT)
                data = self.command(Fields(app[6:]))
            except Status as status:
                sts = status.sts
                data = bytes([status.ext]) if status.sts == EXT_STATUS else b""
        if mode == "fill" and sts == 0:
            data = bytes([int(fault.get("byte", DLE))]) * len(data)
        if mode == "wrong_tns":
            tns = (int(fault.get("tns", int.from_bytes(tns, "little") + 1)) & 0xFFFF).to_bytes(2, "little")
        if mode == "wrong_station":
            dst = int(fault.get("dst", dst)) & 0xFF
            src = int(fault.get("src", self.station + 1)) & 0xFF
        frame = link_frame(bytes([dst, src, cmd, sts]) + tns + data)
        if mode == "bad_crc":
            frame = frame[:-2] + bytes([frame[-2] ^ 0xFF, frame[-1]])
        elif mode == "lone_dle":
            at = int(fault.get("at", 2))
            frame = frame[:at] + bytes([DLE]) + frame[at:]
        return frame

    # -- PCCC ------------------------------------------------------------------

    def command(self, fields):
        function = fields.byte()
        if function == 0xA2:
            size, data_file, offset = self.typed_address(fields)
            fields.end()
            return data_file.bytes_at(offset, size)
        if function == 0xAA:
            size, data_file, offset = self.typed_address(fields)
            data = fields.rest()
            if len(data) != size:
                raise Status(ILLEGAL_FORMAT)
            data_file.store(offset, data)
            return b""
        if function == 0xAB:
            size, data_file, offset = self.typed_address(fields)
            mask, value = fields.take(size), fields.take(size)
            fields.end()
            old = data_file.bytes_at(offset, size)
            data_file.store(offset, bytes((o & ~m | v & m) & 0xFF for o, m, v in zip(old, mask, value)))
            return b""
        if function == 0x01:
            packet_offset, _total = fields.word(), fields.word()
            data_file, offset = self.level_address(fields)
            size = fields.byte()
            fields.end()
            return data_file.bytes_at(offset + 2 * packet_offset, size)
        if function == 0x00:
            packet_offset, _total = fields.word(), fields.word()
            data_file, offset = self.level_address(fields)
            data = fields.rest()
            if not data or len(data) % 2:
                raise Status(ILLEGAL_FORMAT)
            data_file.store(offset + 2 * packet_offset, data)
            return b""
        if function == 0x26:
            items = []
            while not fields.at_end():
                data_file, offset = self.level_address(fields)
                data_file.fits(offset, 2)
                items.append((data_file, offset, fields.word(), fields.word()))
            if not items:
                raise Status(ILLEGAL_FORMAT)
            for data_file, offset, and_mask, or_mask in items:
                old = int.from_bytes(data_file.bytes_at(offset, 2), "little")
                data_file.store(offset, ((old & and_mask) | or_mask).to_bytes(2, "little"))
            return b""
        raise Status(ILLEGAL_FORMAT)

    def typed_address(self, fields):
        size, number, type_code = fields.byte(), fields.byte(), fields.byte()
        element, sub_element = fields.number(), fields.byte()
        data_file = self.file(number, type_code)
        return size, data_file, data_file.offset(element, sub_element)

    def level_address(self, fields):
        mask = fields.byte()
        if mask not in (0x06, 0x0E):
            raise Status(EXT_STATUS, EXT_ILLEGAL_FIELD)
        number, element = fields.number(), fields.number()
        sub_element = fields.number() if mask & 0x08 else 0
        data_file = self.file(number)
        return data_file, data_file.offset(element, sub_element)


if __name__ == "__main__":
    devicekit.run(Df1Device())

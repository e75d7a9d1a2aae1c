"""A Hitachi PLC: its I/O and internal memory, served on a serial line in
the ASCII protocol (request, acknowledgement, ENQ poll) or on TCP in the
binary protocol with a sequence byte. Both transports see the same memory
model; one program serves one transport.

Command line:
  python3 hitachidevice.py --serial PTY [--bit-area-reads auto|bits|words]
                           [--control PORT]              (or --tcp PORT)
  --serial             the ASCII protocol on this pty (line settings do not
                       matter)
  --tcp                the binary protocol on 127.0.0.1:PORT
  --bit-area-reads     how a read of a bit area is taken (see "Reads of a
                       bit area" below; default auto)
The PLC is a slave: it never speaks first and names no station.

Memory (control-port area names are the area prefixes; the element index
is the number the address field holds):
  area  code  elements        width  numbered in
  X     0     65536 (0-FFFF)  bit    hex          external inputs
  Y     1     65536 (0-FFFF)  bit    hex          external outputs
  R     2     65536 (0-FFFF)  bit    hex          internal outputs
  L     3     65536 (0-FFFF)  bit    hex          link relays
  M     4     65536 (0-FFFF)  bit    hex          data area bits
  T     5     65536 (0-65535) bit    decimal      timer/counter contacts
  WX    8     65536 (0-FFFF)  16     hex          input words
  WY    9     65536 (0-FFFF)  16     hex          output words
  WR    A     65536 (0-FFFF)  16     hex          internal words
  WL    B     65536 (0-FFFF)  16     hex          link words
  WM    C     65536 (0-FFFF)  16     hex          data area words
  TC    D     65536 (0-65535) 16     decimal      timer/counter values
The word areas are memories of their own: WX is not a view of X.
Address field: six characters, the element number with leading zeros, in
upper-case hex digits, or in decimal digits for T and TC: WR0010 is
"000010" (element 16), X00100 is "000100" (element 256), T100 is "000100"
(element 100), TC25 is "000025". Over TCP the same six digits go as three
bytes, most significant first: WR0010 is 00 00 10, T100 is 00 01 00.
A number past the area, or a digit outside the area's base, is refused.

Words of a bit area: a read of a bit area as words covers 16 bits a word
from the field's bit on, the first bit in the word's most significant bit
(bit 15): X0100-X010F with X0100 on and the rest off is the word 8000.
The field of such a read is the first bit (the driver appends "0" to a
word address of a hex area: X0010 as words is "000100"; of T it takes ten
times the number).

Serial frames (ASCII, upper-case hex digits; `sum` is the low byte of the
sum of every byte after STX up to the end of the data, as two upper-case
hex digits; nothing follows the CR):
  request   STX "0FFFF0000" cc area field count [data] sum CR
            cc "40" read, "42" write, "10" and "16" the two start-up
            commands (below); area "0" and the area's code digit
  ack       the PLC's 2-byte acknowledgement of every complete request:
            ACK CR   the request is taken, its answer waits for a poll
            NAK e    the request is refused ("1" a wrong sum, lower-case
                     sum digits included; "2" the form: an unknown
                     command, a head other than "0FFFF0000", a count or
                     data of the wrong form or length, a count 0; "3" the
                     address: an unknown area code, a field digit outside
                     the area's base, a run past the area's end); it
                     changes nothing
  poll      ENQ "01" CR; answered with the waiting answer, once:
  answer    STX "0FFFF0000" cc "0" data sum CR   (cc the request's)
            after a refused request the poll gets NAK e again; with
            nothing waiting (never asked, or already fetched) NAK CR. A
            poll of another text than "01" gets nothing.
  counts:   a read of a word area: the word count in hex ("01", "1A");
            a read of a bit area: see below; writes: the count of words or
            bits in decimal, two digits at least ("01", "16", "100")
  read      "40": data 4 hex digits a word, most significant first
            (WR0010 = 0x12AB answers "12AB"), or 2 characters a bit,
            "80" on, "00" off
  write     "42" to a word area: data 4 hex digits a word, count words;
            to a bit area: data "80" (on) or "00" (off), either one value
            for all `count` bits or one a bit; data of 4 hex digits a
            word to a bit area writes 16 bits a word from the field's bit,
            as the words of a bit area above; the answer has no data
  start-up  "10" with the parameter "02" (STX "0FFFF00001002" "CB" CR):
            answer data "0000"; "16" with "01" (STX "0FFFF00001601" "D0"
            CR): answer data "00". Requests are served with or without
            them.
Answer lengths: L words 16 + 4L characters, L bits 16 + 2L, a write 16,
"10" 20, "16" 18. Bytes before an STX or ENQ are dropped; a frame that a
new STX or ENQ interrupts before its CR, or that runs past 4200 bytes, is
dropped.

TCP frames (binary):
  request   00 s FF FF 00 00 cmd area a2 a1 a0 count [data]
            s the sequence byte (any), cmd A0 read or A2 write, area the
            code byte, a2 a1 a0 the field's digits, count 01-FF (00 is
            refused); a read is 12 bytes, a write to a bit area 13 (one
            data byte: 80 on, 00 off, for all `count` bits), a write to a
            word area 12 + 2 x count (the words most significant byte
            first)
  answer    00 s FF FF 00 00 cmd status [data]
            the request's first six bytes (its sequence byte) and command
            echoed; status 00, or 02 / 03 as the serial "2" / "3" and then
            no data; a read answers 2 bytes a word or 1 byte a bit (80 on,
            00 off), a write no data
  Answer lengths: L words 8 + 2L bytes, L bits 8 + L, a write 8. A
  request that does not start 00 s FF FF 00 00 is dropped with all that
  is buffered.

Reads of a bit area: the request does not say whether it asks for bits or
for words. --bit-area-reads words or bits takes every such read one way;
auto (default) takes it as words when the field's last digit is 0 and the
count is a multiple of 16 (serial: the count's last character is "0", the
count read as hex bits; TCP: the count byte's low four bits are 0), else
as bits (serial: the count in decimal). So under auto a bit read of 10,
20, ... (serial) or 16, 32, ... (TCP) bits from a field ending in 0 is
taken as words: tests of such runs start the device with "bits".

Family faults ({"op": "fault", "mode": ..., "count": n}); on the serial
line they hit the answers the polls fetch (the kit's generic faults
included), but "no_ack" and "error" hit the next requests; on TCP they hit
the next requests' answers. Any fault may carry "command": "40", "42",
"10" or "16" (serial) or "A0" / "A2" (TCP): it then waits for a request
(or an answer to one) of that command and lets the others pass, e.g.
{"mode": "cut", "keep": 17, "command": "16"} cuts the last start-up
answer. A fault that hits a poll's answer takes the kit's "match" to the
request whose answer the poll fetches. The request is carried out under
every fault but "error":
  no_ack [keep]       serial: the acknowledgement is left out, or cut to its
                      first `keep` bytes (0-1); the answer still waits for
                      the poll. On TCP the answer is left out.
  error [code]        the request is refused with `code` (default "3";
                      serial NAK code, TCP status byte as two hex digits)
  other_sequence [sequence]  TCP: the answer carries sequence byte
                      `sequence` (default the request's + 1, mod 256)
The kit's generic faults (silence, slow, cut, garble, replace, junk, split)
work too; garble's "index": 13 turns the first data character of a serial
answer into a byte that is no hex digit. The kit's drop ends a TCP
connection; on the serial line it would close the line for good.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

STX, ENQ, ACK, NAK, CR = 0x02, 0x05, 0x06, 0x15, 0x0D
HEAD = b"0FFFF0000"
TCP_HEAD = bytes([0xFF, 0xFF, 0x00, 0x00])
LONGEST_FRAME = 4200
AREA_SIZE = 0x10000

SUM_ERROR, FORM_ERROR, ADDRESS_ERROR = 1, 2, 3
BIT_ON, BIT_OFF = 0x80, 0x00

READ, WRITE = b"40", b"42"
START_UP = {b"10": (b"02", b"0000"), b"16": (b"01", b"00")}
TCP_COMMANDS = {0xA0: READ, 0xA2: WRITE}
REQUEST_FAULTS = {"no_ack", "error"}


class Refused(Exception):
    """The request is refused with this code and changes nothing."""

    def __init__(self, code, why):
        super().__init__(why)
        self.code = code


class AreaKind:
    def __init__(self, name, bits, decimal=False):
        self.name, self.bits, self.decimal = name, bits, decimal


AREAS = {
    0x0: AreaKind("X", 1), 0x1: AreaKind("Y", 1), 0x2: AreaKind("R", 1), 0x3: AreaKind("L", 1),
    0x4: AreaKind("M", 1), 0x5: AreaKind("T", 1, decimal=True),
    0x8: AreaKind("WX", 16), 0x9: AreaKind("WY", 16), 0xA: AreaKind("WR", 16), 0xB: AreaKind("WL", 16),
    0xC: AreaKind("WM", 16), 0xD: AreaKind("TC", 16, decimal=True),
}
HEX_DIGITS = frozenset(b"0123456789ABCDEF")
DECIMAL_DIGITS = frozenset(b"0123456789")
HEX_DIGITS_TEXT = b"0123456789ABCDEF"


def sum_digits(text):
    return b"%02X" % (sum(text) & 0xFF)


def hex_number(text, what):
    if not text or not set(text) <= HEX_DIGITS:
        raise Refused(FORM_ERROR, "%s %r" % (what, text))
    return int(text, 16)


def decimal_number(text, what):
    if not text or not set(text) <= DECIMAL_DIGITS:
        raise Refused(FORM_ERROR, "%s %r" % (what, text))
    return int(text)


class Operand:
    """The area and first element that an area code and a six-digit field
    name."""

    def __init__(self, code, field):
        self.kind = AREAS.get(code)
        if self.kind is None:
            raise Refused(ADDRESS_ERROR, "area code %r" % code)
        digits = DECIMAL_DIGITS if self.kind.decimal else HEX_DIGITS
        if len(field) != 6 or not set(field) <= digits:
            raise Refused(ADDRESS_ERROR, "field %r of %s" % (field, self.kind.name))
        self.field = field
        self.first = int(field, 10 if self.kind.decimal else 16)

    @property
    def is_bits(self):
        return self.kind.bits == 1

    def reads_words(self, multiple_of_16, policy):
        """Whether a read of this operand asks for words."""
        if not self.is_bits or policy == "words":
            return True
        if policy == "bits":
            return False
        return multiple_of_16 and self.field.endswith(b"0")


class Access:
    """One read or write, decoded from either transport: the operand, and
    words (of 16 bits) or bits."""

    def __init__(self, operand, words, count, values=None):
        self.operand, self.words, self.count, self.values = operand, words, count, values


class HitachiDevice(devicekit.Device):
    """Hitachi PLC, ASCII protocol on a serial line or binary protocol on TCP."""

    def __init__(self):
        super().__init__()
        self.serial = False
        self.bit_area_reads = "auto"
        self.waiting = None  # serial: (command, answer, request) the next poll fetches
        self.areas = {kind.name: devicekit.Area(AREA_SIZE, kind.bits) for kind in AREAS.values()}

    def add_arguments(self, parser):
        parser.add_argument("--bit-area-reads", choices=("auto", "bits", "words"), default="auto",
                            help="how a read of a bit area is taken (default auto)")

    def configure(self, options):
        self.serial = options.serial is not None
        self.bit_area_reads = options.bit_area_reads

    # -- framing ---------------------------------------------------------------

    def request_length(self, buffer):
        return self.serial_length(buffer) if self.serial else self.tcp_length(buffer)

    @staticmethod
    def serial_length(buffer):
        starts = [at for at in (buffer.find(bytes([STX])), buffer.find(bytes([ENQ]))) if at >= 0]
        if not starts:
            return -len(buffer)
        if min(starts) > 0:
            return -min(starts)
        end = buffer.find(bytes([CR]))
        restarts = [at for at in (buffer.find(bytes([STX]), 1), buffer.find(bytes([ENQ]), 1)) if at > 0]
        if restarts and (end < 0 or min(restarts) < end):
            return -min(restarts)
        if end < 0:
            return -len(buffer) if len(buffer) > LONGEST_FRAME else 0
        return end + 1

    @staticmethod
    def tcp_length(buffer):
        expected = b"\x00" + buffer[1:2] + TCP_HEAD
        if buffer[:6] != expected[:min(len(buffer), 6)]:
            return -len(buffer)
        if len(buffer) < 12:
            return 0
        length = 12
        if buffer[6] == 0xA2 and buffer[7] in AREAS:
            length += 1 if AREAS[buffer[7]].bits == 1 else 2 * buffer[11]
        return length if len(buffer) >= length else 0

    def takes_faults(self, request):
        if not self.faults:
            return True
        fault = self.faults[0]
        on_request = fault["mode"] in REQUEST_FAULTS
        if not self.serial:
            command = b"%02X" % request[6]
        elif request[0] == STX:
            if not on_request:
                return False
            command = request[10:12]
        else:
            if on_request or self.waiting is None:
                return False
            command = self.waiting[0]
            self.request_heard = self.waiting[2]
        wanted = fault.get("command")
        return wanted is None or command == str(wanted).encode()

    # -- memory ----------------------------------------------------------------

    def read(self, access):
        operand = access.operand
        area = self.area(operand.kind.name)
        if not access.words:
            return area.get(operand.first, access.count)
        if not operand.is_bits:
            return area.get(operand.first, access.count)
        bits = area.get(operand.first, 16 * access.count)
        return [sum(bit << (15 - i) for i, bit in enumerate(bits[k:k + 16])) for k in range(0, len(bits), 16)]

    def write(self, access):
        operand = access.operand
        area = self.area(operand.kind.name)
        values = access.values
        if access.words and operand.is_bits:
            values = [(word >> (15 - i)) & 1 for word in values for i in range(16)]
        area.check(operand.first, len(values))
        area.set(operand.first, values)

    def check_range(self, access):
        size = 16 * access.count if access.words and access.operand.is_bits else access.count
        try:
            self.area(access.operand.kind.name).check(access.operand.first, size)
        except IndexError as error:
            raise Refused(ADDRESS_ERROR, str(error))

    # -- requests ----------------------------------------------------------------

    def answer(self, request, session):
        fault = session.fault or {}
        if self.serial:
            return self.answer_serial(request, fault)
        return self.answer_tcp(request, fault)

    def answer_serial(self, request, fault):
        if request[0] == ENQ:
            if request != b"\x05" b"01\r":
                return None
            waiting, self.waiting = self.waiting, None
            return waiting[1] if waiting else bytes([NAK, CR])
        try:
            if fault.get("mode") == "error":
                raise Refused(int(str(fault.get("code", "3")), 16), "ordered")
            command, data = self.serve_serial(request)
            self.waiting = (command, self.serial_answer(command, data), request)
            acknowledgement = bytes([ACK, CR])
        except Refused as refusal:
            acknowledgement = bytes([NAK]) + b"%X" % refusal.code
            self.waiting = (request[10:12], acknowledgement, request)
        if fault.get("mode") == "no_ack":
            kept = int(fault.get("keep", 0))
            return acknowledgement[:kept] if kept > 0 else None
        return acknowledgement

    @staticmethod
    def serial_answer(command, data):
        summed = HEAD + command + b"0" + data
        return bytes([STX]) + summed + sum_digits(summed) + bytes([CR])

    def serve_serial(self, frame):
        """The command and answer data of one request, carried out."""
        body, digits = frame[1:-3], frame[-3:-1]
        if len(frame) < 4 or sum_digits(body) != digits:
            raise Refused(SUM_ERROR, "sum")
        if body[:9] != HEAD:
            raise Refused(FORM_ERROR, "head %r" % body[:9])
        command = body[9:11]
        if command in START_UP:
            parameter, data = START_UP[command]
            if body[11:] != parameter:
                raise Refused(FORM_ERROR, "start-up parameter %r" % body[11:])
            return command, data
        if command not in (READ, WRITE):
            raise Refused(FORM_ERROR, "command %r" % command)
        if body[11:12] != b"0" or len(body) < 19:
            raise Refused(ADDRESS_ERROR, "area %r" % body[11:13])
        code = body[12:13]
        operand = Operand(int(code, 16) if code and code in HEX_DIGITS_TEXT else None, body[13:19])
        if command == READ:
            return command, self.serial_read(operand, body[19:])
        self.write(self.serial_write(operand, body[19:]))
        return command, b""

    def serial_read(self, operand, count_text):
        if not 2 <= len(count_text) <= 4:
            raise Refused(FORM_ERROR, "count %r" % count_text)
        words = operand.reads_words(count_text.endswith(b"0"), self.bit_area_reads)
        if words:
            count = hex_number(count_text, "count")
            if operand.is_bits:
                if count % 16:
                    raise Refused(FORM_ERROR, "%d bits as words" % count)
                count //= 16
        else:
            count = decimal_number(count_text, "count")
        access = self.checked(Access(operand, words, count))
        values = self.read(access)
        if words:
            return b"".join(b"%04X" % value for value in values)
        return b"".join(b"%02X" % (BIT_ON if value else BIT_OFF) for value in values)

    def serial_write(self, operand, text):
        """The write that the count and data after the field ask for."""
        for width in (2, 3, 4):
            count_text, data = text[:width], text[width:]
            if not set(count_text) <= DECIMAL_DIGITS or len(count_text) != width:
                break
            count = int(count_text)
            if count and len(data) == 4 * count:
                words = [hex_number(data[i:i + 4], "word") for i in range(0, len(data), 4)]
                return self.checked(Access(operand, True, count, words))
            if count and operand.is_bits and len(data) in (2, 2 * count):
                bits = [self.bit_value(data[i:i + 2]) for i in range(0, len(data), 2)]
                return self.checked(Access(operand, False, count, bits * (count // len(bits))))
        raise Refused(FORM_ERROR, "count and data %r" % text)

    def checked(self, access):
        if access.count <= 0:
            raise Refused(FORM_ERROR, "count 0")
        self.check_range(access)
        return access

    @staticmethod
    def bit_value(text):
        if text == b"80":
            return 1
        if text == b"00":
            return 0
        raise Refused(FORM_ERROR, "bit value %r" % text)

    def answer_tcp(self, request, fault):
        mode = fault.get("mode")
        if mode == "no_ack":
            return None
        head = bytearray(request[:6] + bytes([request[6], 0]))
        if mode == "other_sequence":
            head[1] = int(fault.get("sequence", (request[1] + 1) % 256)) & 0xFF
        try:
            if mode == "error":
                raise Refused(int(str(fault.get("code", "3")), 16), "ordered")
            data = self.serve_tcp(request)
        except Refused as refusal:
            head[7] = refusal.code & 0xFF
            data = b""
        return bytes(head) + data

    def serve_tcp(self, frame):
        command = TCP_COMMANDS.get(frame[6])
        if command is None:
            raise Refused(FORM_ERROR, "command %02X" % frame[6])
        operand = Operand(frame[7], b"%06X" % int.from_bytes(frame[8:11], "big"))
        count = frame[11]
        if command == READ:
            words = operand.reads_words(count % 16 == 0, self.bit_area_reads)
            if words and operand.is_bits:
                if count % 16:
                    raise Refused(FORM_ERROR, "%d bits as words" % count)
                count //= 16
            access = self.checked(Access(operand, words, count))
            values = self.read(access)
            if words:
                return b"".join(value.to_bytes(2, "big") for value in values)
            return bytes(BIT_ON if value else BIT_OFF for value in values)
        if operand.is_bits:
            value = {BIT_ON: 1, BIT_OFF: 0}.get(frame[12])
            if value is None:
                raise Refused(FORM_ERROR, "bit value %02X" % frame[12])
            access = self.checked(Access(operand, False, count, [value] * count))
        else:
            data = frame[12:]
            words = [int.from_bytes(data[i:i + 2], "big") for i in range(0, len(data), 2)]
            access = self.checked(Access(operand, True, count, words))
        self.write(access)
        return b""


if __name__ == "__main__":
    devicekit.run(HitachiDevice())

"""A MELSEC Q-series CPU on its serial port, speaking the binary frames
with DLE framing that the panel's Q series serial driver uses.

Command line:
  python3 qserialdevice.py --serial PTY [--ident HEX] [--control PORT]   (or --tcp PORT)
  --ident HEX   the identification byte of the start-up reply (default 51,
                "Q"); give any other byte to play a CPU the panel does not know
The CPU is a slave: it answers every complete request and never speaks first.

What the device can and cannot observe of the line: a pty pair carries bytes
only. The panel switches its end of the line to 9600 baud for the start-up
exchange and back afterwards; that change stays on the panel's side of the
pair and never reaches this end, so the device cannot see or check the baud
rate. A test asserts the baud switch on the panel's channel instead. What the
device does see is the order and content of the frames (its request log).

Frames (bytes in hexadecimal):
  Inside a frame every data byte 10 is sent doubled (10 10); the sum counts
  such a pair once. The sum is the low byte of the sum of the frame's bytes
  after DLE STX up to the byte before DLE ETX (doubled pairs once), sent as
  two upper-case hexadecimal characters ("0"-"9", "A"-"F") after DLE ETX.

  start-up request  00 10 02 FF FF FC 02 10 03               (exactly these 9)
  start-up reply    10 02 00 00 FC 82 00 ii 00 00 00 00 10 03  (14 bytes, no sum)
                    ii = the identification byte at byte 7 (a byte 10 is
                    sent doubled, so byte 7 stays the identification byte)

  request  10 02  hh*16  ll ll  cc 01  00 00 00 00  dd 00  nn nn  NN NN
           kk kk  [data]  10 03  s s
     hh*16  the fixed header 00 00 FC 00 00 00 11 11 00 FF FF 03 00 00 00 00;
            a request with any other header gets no reply
     ll ll  length, low byte first: the panel sends 14 for a read, 15 for a
            bit-unit write and 14 + 2 x its data size otherwise; the device
            takes it as given (the data are what stands between the point
            count and DLE ETX) and refuses only a length below 14 (C061)
     cc 01  04 01 read, 14 01 write; any other command: end code C059
     dd 00  the device code (table below)
     nn nn NN NN  the head device number, low byte first, in 32 bits (the
            panel's 16-bit number followed by 00 00)
     kk kk  the point count, low byte first: words for a word device, points
            (bits) for a bit device
     data   a write's data: word devices two bytes a word, low byte first;
            bit devices the points packed eight to a byte, least significant
            bit first, the head point in bit 0 of the first byte. Bytes past
            those the points need (the panel pads odd data) are ignored.

  read reply   10 02  hh*16  ll ll  84 01  00 00 00 00  00 00  data  10 03  s s
  write reply  10 02  hh*16  ll ll  94 01  00 00 00 00  00 00  10 03  s s
  error reply  10 02  hh*16  ll ll  C4 01 (read) or D4 01 (write)
               00 00 00 00  ee ee  10 03  s s            ee ee = end code
     hh*16 echoes the request's header; ll ll = the bytes from the mark (84 01
     ...) to the end of the data, low byte first. Undoubled, the mark stands
     at bytes 20-21 and the data begin at byte 28. A read's data: word
     devices two bytes a word, low byte first; bit devices the points packed
     sixteen to a word (two bytes, low byte first), the head point in bit 0,
     as many words as the points fill (one point reads as one word).

  End codes (low byte first on the line):
    C059  an unknown command
    C061  a length below 14, or write data shorter than the points need
    4030  a device code not in the table
    4031  a head number or point run outside the device
    C051  a point count of 0, or above 960 words / 7680 points

  A frame with a wrong or non-hexadecimal sum, a frame broken by a lone 10
  (10 followed by anything but 10, 02 or 03), and bytes outside any frame get
  no reply, nor does a frame that runs past 4096 bytes without DLE ETX; a new
  DLE STX restarts the frame.

Memory (control-port area name = device name; element index = device number;
"bit" areas hold 0/1 per element, the others 16-bit words):
  area code  elements  width   area code  elements  width
  SM   91    2048      bit     SS   C7    2048      bit
  SD   A9    2048      word    SC   C6    2048      bit
  X    9C    8192      bit     SN   C8    2048      word
  Y    9D    8192      bit     CS   C4    1024      bit
  M    90    8192      bit     CC   C3    1024      bit
  L    92    8192      bit     CN   C5    1024      word
  F    93    2048      bit     SB   A1    2048      bit
  V    94    2048      bit     SW   B5    2048      word
  B    A0    8192      bit     S    98    8192      bit
  D    A8    100000    word    DX   A2    8192      bit
  W    B4    8192      word    DY   A3    8192      bit
  TS   C1    2048      bit     Z    CC    20        word
  TC   C0    2048      bit     R    AF    32768     word
  TN   C2    2048      word    ZR   B0    131072    word
  X, Y, B, W, SB, SW, DX, DY and ZR are numbered in hexadecimal on the panel
  (X1F is element 31); the frames carry the number as a binary value.

Faults ({"op": "fault", "mode": ..., "count": n, ...}) wait in their order.
The start-up faults (startup_silence, ident) wait for start-up requests;
every other fault, generic ones included, waits for read and write requests,
letting start-up requests pass.
  startup_silence           the next n start-up requests get no reply
  ident        byte         the next n start-up replies carry this
                            identification byte (a number) instead of --ident
  bad_sum                   the reply's sum is off by one (still two
                            upper-case hexadecimal characters)
  no_stx                    the reply without its opening DLE STX
  oversize     length       a read reply padded with zero data bytes until
                            it is longer than `length` bytes (default 300);
                            its length field and sum stay consistent
  end_code     code         an error reply with this end code (a number)
                            instead of the answer; the memory is left alone
plus the generic faults of devicekit (silence, drop, cut, split, slow,
garble, replace, junk).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

DLE, STX, ETX = 0x10, 0x02, 0x03
DLE_STX = bytes([DLE, STX])
DLE_ETX = bytes([DLE, ETX])
STARTUP_REQUEST = bytes.fromhex("001002FFFFFC021003")
FIXED_HEADER = bytes.fromhex("0000FC000000111100FFFF0300000000")
READ, WRITE = 0x0401, 0x1401
REPLY_MARK = {READ: bytes.fromhex("8401"), WRITE: bytes.fromhex("9401")}
ERROR_MARK = {READ: bytes.fromhex("C401"), WRITE: bytes.fromhex("D401")}
LONGEST_FRAME = 4096
MOST_WORDS, MOST_POINTS = 960, 7680
HEX_DIGITS = b"0123456789ABCDEF"
STARTUP_FAULTS = {"startup_silence", "ident"}

# name: (device code, elements, bit device)
DEVICES = {
    "SM": (0x91, 2048, True), "SD": (0xA9, 2048, False),
    "X": (0x9C, 8192, True), "Y": (0x9D, 8192, True),
    "M": (0x90, 8192, True), "L": (0x92, 8192, True),
    "F": (0x93, 2048, True), "V": (0x94, 2048, True),
    "B": (0xA0, 8192, True), "D": (0xA8, 100000, False),
    "W": (0xB4, 8192, False), "TS": (0xC1, 2048, True),
    "TC": (0xC0, 2048, True), "TN": (0xC2, 2048, False),
    "SS": (0xC7, 2048, True), "SC": (0xC6, 2048, True),
    "SN": (0xC8, 2048, False), "CS": (0xC4, 1024, True),
    "CC": (0xC3, 1024, True), "CN": (0xC5, 1024, False),
    "SB": (0xA1, 2048, True), "SW": (0xB5, 2048, False),
    "S": (0x98, 8192, True), "DX": (0xA2, 8192, True),
    "DY": (0xA3, 8192, True), "Z": (0xCC, 20, False),
    "R": (0xAF, 32768, False), "ZR": (0xB0, 131072, False),
}
NAME_OF_CODE = {code: name for name, (code, _, _) in DEVICES.items()}


class Refused(Exception):
    def __init__(self, code):
        super().__init__("end code %04X" % code)
        self.code = code


def stuffed(data):
    return data.replace(bytes([DLE]), bytes([DLE, DLE]))


def sum_characters(body):
    return b"%02X" % (sum(body) & 0xFF)


def frame(body, sum_offset=0):
    """DLE STX, the doubled body, DLE ETX and the sum (`sum_offset` added)."""
    return DLE_STX + stuffed(body) + DLE_ETX + b"%02X" % ((sum(body) + sum_offset) & 0xFF)


def unstuffed(stuffed_body):
    return stuffed_body.replace(bytes([DLE, DLE]), bytes([DLE]))


def little(data, offset, size):
    return int.from_bytes(data[offset:offset + size], "little")


class QCpu(devicekit.Device):
    """A MELSEC Q-series CPU on its serial port (DLE-framed binary frames)."""

    def __init__(self):
        super().__init__()
        self.ident = 0x51
        for name, (_, size, bit) in DEVICES.items():
            self.areas[name] = devicekit.Area(size, 1 if bit else 16)

    def add_arguments(self, parser):
        parser.add_argument("--ident", default="51", help="identification byte, hexadecimal (default 51)")

    def configure(self, options):
        self.ident = int(options.ident, 16) & 0xFF

    def takes_faults(self, request):
        # Start-up faults wait for a start-up request, every other fault for a read or write.
        if not self.faults:
            return False
        return (self.faults[0]["mode"] in STARTUP_FAULTS) == (request == STARTUP_REQUEST)

    def request_length(self, buffer):
        if STARTUP_REQUEST.startswith(buffer[:len(STARTUP_REQUEST)]):
            return len(STARTUP_REQUEST) if len(buffer) >= len(STARTUP_REQUEST) else 0
        if buffer.startswith(DLE_STX):
            return devicekit.dle_frame_length(buffer, LONGEST_FRAME)
        if buffer == bytes([DLE]):
            return 0
        starts = [at for at in (buffer.find(DLE_STX, 1), buffer.find(STARTUP_REQUEST[:1], 1)) if at > 0]
        return -(min(starts) if starts else len(buffer))

    def answer(self, request, session):
        fault = session.fault or {}
        mode = fault.get("mode")
        if request == STARTUP_REQUEST:
            if mode == "startup_silence":
                return None
            ident = int(fault.get("byte", self.ident)) if mode == "ident" else self.ident
            return DLE_STX + stuffed(bytes([0x00, 0x00, 0xFC, 0x82, 0x00, ident & 0xFF, 0, 0, 0, 0])) + DLE_ETX
        digits = request[-2:]
        body = unstuffed(request[2:-4])
        if any(c not in HEX_DIGITS for c in digits) or sum_characters(body) != digits:
            return None
        if len(body) < 32 or body[:16] != FIXED_HEADER:
            return None
        header = body[:16]
        command = (body[18] << 8) | body[19]
        try:
            if mode == "end_code":
                raise Refused(int(fault.get("code", 0x4031)))
            data = self.serve(command, body)
        except Refused as refusal:
            tail = ERROR_MARK.get(command, ERROR_MARK[READ]) + bytes(4) + refusal.code.to_bytes(2, "little")
            return frame(header + len(tail).to_bytes(2, "little") + tail)
        if mode == "oversize" and command == READ:
            data += bytes(max(0, int(fault.get("length", 300)) - len(data)))
        tail = REPLY_MARK[command] + bytes(6) + data
        reply = frame(header + len(tail).to_bytes(2, "little") + tail, 1 if mode == "bad_sum" else 0)
        return reply[2:] if mode == "no_stx" else reply

    def serve(self, command, body):
        if command not in (READ, WRITE):
            raise Refused(0xC059)
        if little(body, 16, 2) < 14:
            raise Refused(0xC061)
        if body[25] != 0 or body[24] not in NAME_OF_CODE:
            raise Refused(0x4030)
        name = NAME_OF_CODE[body[24]]
        area = self.areas[name]
        bit = area.bits == 1
        head = little(body, 26, 4)
        points = little(body, 30, 2)
        if points == 0 or points > (MOST_POINTS if bit else MOST_WORDS):
            raise Refused(0xC051)
        if head + points > len(area.values):
            raise Refused(0x4031)
        if command == READ:
            return self.read(area, head, points)
        self.write(area, head, points, body[32:])
        return b""

    @staticmethod
    def read(area, head, points):
        values = area.get(head, points)
        if area.bits != 1:
            return b"".join(v.to_bytes(2, "little") for v in values)
        words = []
        for at in range(0, points, 16):
            words.append(sum(bit << i for i, bit in enumerate(values[at:at + 16])))
        return b"".join(w.to_bytes(2, "little") for w in words)

    @staticmethod
    def write(area, head, points, data):
        if area.bits == 1:
            if len(data) < (points + 7) // 8:
                raise Refused(0xC061)
            area.set(head, [(data[i // 8] >> (i % 8)) & 1 for i in range(points)])
        else:
            if len(data) < 2 * points:
                raise Refused(0xC061)
            area.set(head, [little(data, 2 * i, 2) for i in range(points)])


if __name__ == "__main__":
    devicekit.run(QCpu())

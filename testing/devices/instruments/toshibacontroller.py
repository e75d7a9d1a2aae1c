"""A Toshiba controller on its UDP link: the bit areas IO, GIO and PIO read
as whole images and written one bit at a time.

Command line:
  python3 toshibacontroller.py --udp PORT --host 127.0.0.2 [--io N] [--gio N] [--pio N]
                               [--absent LIST] [--control PORT]
  --io N, --gio N, --pio N  the bit addresses each area has (defaults 512,
                            256 and 128, the most a panel knows)
  --absent LIST             addresses inside an area that the controller
                            lacks, comma-separated ("IO5,GIO12")
The panel binds the controller's port number on its own address, so the
controller serves on another loopback address (--host) with the same port.

Messages (SOH 0x01, STX 0x02, ETX 0x03, EOT 0x04, ENQ 0x05, ACK 0x06,
NAK 0x15). Each of the panel's messages is a header and a text; the header
holds the text's length (STX and ETX counted) as four decimal digits:
  request          SOH "TLT1R051" ENQ "R00000101" length, then the text
  acknowledgement  SOH "TLT1R051" ACK "W00000101" "0007", STX "00000" ETX
Request texts (area codes: 10 IO, 11 GIO, 12 PIO; bit numbers 1-based,
four digits or more):
  area read        STX "0" "12" area "99" ETX
  bit write        STX "010" area bit value ETX       (value "0" or "1")
The controller's messages:
  answer           SOH "TLT1R051" ACK "R00000101" length, then the text
  error            NAK STX text ETX
  end              EOT
Answer texts:
  area image       STX "012" area, then one character a bit address from
                   address 1 up ("0" or "1"; "-" for an absent one), ETX
  bit written      STX "013" area bit value ETX   (the request's bit number)
Exchanges, each on its own:
  area read   request -> area image;  acknowledgement -> EOT
  bit write   request -> bit written; acknowledgement -> EOT
An acknowledgement while no exchange is open gets no reply. The bit is
stored when the controller answers the bit write.

Memory (control-port areas "IO", "GIO", "PIO"): one element a bit, indexed
from 0 for bit address 1 (GIO9 is GIO 8), all 0 at start.

What the protocol leaves to the controller, chosen as a controller would
do it:
  - A message it cannot take (a header other than the two above, a
    length that is not the text's, a text without STX ... ETX) gets no
    reply; bytes before SOH are dropped.
  - A request it can read but not carry out is answered with an error
    message and changes nothing: "E01 unknown request" (a text of another
    form), "E02 unknown area", "E03 address out of range" (bit 0, past
    the area's end or absent), "E04 invalid value" (a value other than "0"
    or "1").

Family faults ({"op": "fault", "mode": ..., "count": n, ["message": m]}),
"message" making the fault wait for a "read" request, a "write" request
or an "ack"; without it a fault waits for the next read or write request:
  nak [text]        an error message with `text` (default "E09 busy")
                    instead of the answer (or of the EOT that ends an
                    exchange); nothing is changed
  eot               EOT instead of the answer to a request; nothing is
                    changed
  busy [times, text, pause_ms]
                    `times` (default 1) waiting answers before the answer
                    (or before the EOT that ends an exchange),
                    `pause_ms` (default 50) apart: STX `text` ETX with
                    `text` "0141" (default; or "0131...")
  other_area [area] an area read answered with the image of another area
                    (area code, default the next one: IO GIO, GIO PIO,
                    PIO IO); a bit write carried out and answered with
                    another area code (default 10, the IO code, which a
                    controller may give for every area)
plus the generic faults of devicekit (silence, cut, garble, replace,
junk, slow, split into several datagrams, ...). Under nak and eot a
bit write is not carried out; under the others it is.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

SOH, STX, ETX, EOT, ENQ, ACK, NAK = 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x15
STATION = b"TLT1R051"
HEADER_LENGTH = 1 + len(STATION) + 1 + 9 + 4
LONGEST_TEXT = 1400
REQUEST_HEADER, ACK_HEADER = b"\x05R00000101", b"\x06W00000101"
ACK_TEXT = b"\x0200000\x03"
AREAS = {10: "IO", 11: "GIO", 12: "PIO"}
AREA_CODES = {name: code for code, name in AREAS.items()}
READ = re.compile(rb"\x02012(\d\d)99\x03\Z")
WRITE = re.compile(rb"\x02010(\d\d)(\d{4,5})(.)\x03\Z", re.S)


def answer_message(text):
    return bytes([SOH]) + STATION + bytes([ACK]) + b"R00000101" + b"%04d" % len(text) + text


def error_message(text):
    return bytes([NAK, STX]) + text + bytes([ETX])


class ToshibaController(devicekit.Device):
    """A Toshiba controller on its UDP link."""

    def __init__(self):
        super().__init__()
        self.areas = {"IO": devicekit.Area(512, 1), "GIO": devicekit.Area(256, 1), "PIO": devicekit.Area(128, 1)}
        self.message = None
        self.absent = set()

    def add_arguments(self, parser):
        for name, size in (("io", 512), ("gio", 256), ("pio", 128)):
            parser.add_argument("--" + name, type=int, default=size, metavar="N",
                                help="the bit addresses of %s (default %d)" % (name.upper(), size))
        parser.add_argument("--absent", default="", help='addresses the controller lacks ("IO5,GIO12")')

    def configure(self, options):
        for name in AREAS.values():
            size = getattr(options, name.lower())
            if not 0 <= size <= 9999:
                raise SystemExit("%s: %d bit addresses outside 0-9999" % (name, size))
            self.areas[name] = devicekit.Area(size, 1)
        self.absent = set()
        for address in filter(None, options.absent.upper().split(",")):
            match = re.fullmatch(r"(IO|GIO|PIO)(\d+)", address.strip())
            if not match or not 1 <= int(match.group(2)) <= len(self.areas[match.group(1)].values):
                raise SystemExit("no such address to leave out: %r" % address)
            self.absent.add((match.group(1), int(match.group(2))))

    # -- framing -------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] != SOH:
            at = buffer.find(bytes([SOH]))
            return -(at if at > 0 else len(buffer))
        if len(buffer) < HEADER_LENGTH:
            return 0
        kind, digits = buffer[1 + len(STATION):HEADER_LENGTH - 4], buffer[HEADER_LENGTH - 4:HEADER_LENGTH]
        if buffer[1:1 + len(STATION)] != STATION or kind not in (REQUEST_HEADER, ACK_HEADER) or not digits.isdigit():
            return -1
        length = HEADER_LENGTH + int(digits)
        if int(digits) > LONGEST_TEXT:
            return -1
        return length if len(buffer) >= length else 0

    def message_kind(self, request):
        if request[1 + len(STATION)] == ACK:
            return "ack"
        return "write" if request[HEADER_LENGTH:HEADER_LENGTH + 4] == b"\x02010" else "read"

    def takes_faults(self, request):
        self.message = self.message_kind(request)
        return True

    def take_fault(self, applies=None):
        def waits_for_this(fault):
            wanted = fault.get("message")
            fits = wanted == self.message if wanted else self.message != "ack"
            return fits and (applies is None or applies(fault))
        return super().take_fault(waits_for_this)

    # -- answers -------------------------------------------------------------

    def answer(self, request, session):
        text = request[HEADER_LENGTH:]
        if len(text) < 2 or text[0] != STX or text[-1] != ETX:
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        if self.message == "ack":
            if text != ACK_TEXT or not session.state.get("open"):
                return None
            reply = bytes([EOT])
        elif mode == "eot":
            reply = bytes([EOT])
        elif mode != "nak":
            reply = self.carry_out(text, fault)
        # An exchange stays open from an answer to its acknowledgement.
        session.state["open"] = self.message != "ack" and mode not in ("nak", "eot") and reply[0] != NAK
        if mode == "nak":
            return error_message(str(fault.get("text", "E09 busy")).encode("latin-1", "replace"))
        if mode == "busy":
            self.keep_waiting(session, fault)
        return reply

    def keep_waiting(self, session, fault):
        waiting = bytes([STX]) + str(fault.get("text", "0141")).encode("latin-1", "replace") + bytes([ETX])
        for _ in range(int(fault.get("times", 1))):
            session.stream.write(answer_message(waiting))
            time.sleep(int(fault.get("pause_ms", 50)) / 1000.0)

    def carry_out(self, text, fault):
        read = READ.match(text)
        if read:
            code = int(read.group(1))
            if code not in AREAS:
                return error_message(b"E02 unknown area")
            if fault.get("mode") == "other_area":
                code = int(fault.get("area", 10 + (code - 9) % 3))
            return answer_message(self.image(code))
        write = WRITE.match(text)
        if not write:
            return error_message(b"E01 unknown request")
        code, bit, value = int(write.group(1)), int(write.group(2)), write.group(3)
        if code not in AREAS:
            return error_message(b"E02 unknown area")
        area = self.areas[AREAS[code]]
        if not 1 <= bit <= len(area.values) or (AREAS[code], bit) in self.absent:
            return error_message(b"E03 address out of range")
        if value not in (b"0", b"1"):
            return error_message(b"E04 invalid value")
        area.values[bit - 1] = int(value)
        if fault.get("mode") == "other_area":
            code = int(fault.get("area", 10))
        return answer_message(bytes([STX]) + b"013%02d" % code + write.group(2) + value + bytes([ETX]))

    def image(self, code):
        name = AREAS.get(code)
        bits = self.areas[name].values if name else []
        characters = bytes(ord("-") if (name, i + 1) in self.absent else 0x30 + bit for i, bit in enumerate(bits))
        return bytes([STX]) + b"012%02d" % code + characters + bytes([ETX])


if __name__ == "__main__":
    devicekit.run(ToshibaController())

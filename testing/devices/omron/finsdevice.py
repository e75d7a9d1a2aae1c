"""An Omron CS/CJ controller answering FINS over TCP (its port 9600), or Host
Link on a serial line: C-mode commands and FINS commands in FA frames, on
the same memory.

Command line:
  python3 finsdevice.py --tcp PORT [--control PORT] [--server-node N]
                        [--client-node N] [--em-bank B] [--max-frame BYTES]
                        [--mode program|monitor|run]
  python3 finsdevice.py --serial PATH [--control PORT] [--unit N]
                        [--em-bank B] [--mode program|monitor|run]

  --server-node N    the controller's own FINS node number (default 1)
  --client-node N    the node number assigned to a client that asks with
                     node 0 (default 2); a client naming a node of its own
                     (1..254) is given that one
  --em-bank B        the EM bank (hexadecimal) that areas 0x98/0x0A, the
                     "current bank", reach (default 0)
  --max-frame BYTES  the longest FINS frame taken (default 2012); a longer
                     request is refused with FINS/TCP error code 0x02
  --unit N           the Host Link unit number (0-31, default 0)
  --mode M           the operating mode at start (default run)

FINS/TCP. Every frame starts with the 16-byte header "FINS", length (bytes
after the length field), command, error code, all 4 bytes big-endian. A
client first sends command 0 with its node number (4 bytes, 0: assign one);
the device answers command 1 with the client's node (bytes 16-19) and its own
(bytes 20-23). Then command 2 carries one FINS frame each way. On a header
the device cannot take it sends a 16-byte error notification (command 3,
length 8, the error code) and closes the connection:
  0x01  the header does not start with "FINS"
  0x02  the length field is below 8 or above 8 + --max-frame, or a node
        address request whose length field is not 12
  0x03  a command other than 0 and 2, or a FINS frame before the node
        address exchange of this connection
  0x23  a node address request naming a node above 254
  0x24  a node address request naming the server's own node

FINS frame. ICF RSV GCT DNA DA1 DA2 SNA SA1 SA2 SID, then MRC SRC and the
parameters. The reply swaps destination and source, keeps the SID, has ICF
0xC0, RSV 0, GCT 2, and carries MRC SRC, the end code (2 bytes) and the data.
A frame with ICF bit 6 set (a reply) is dropped, one with bit 0 set (no
reply wanted) is served without a reply; a frame shorter than 12 bytes is
dropped. DA1 must be the server node
or 0 and DA2 must be 0 (end codes 0x0201 and 0x0202 otherwise).

Commands: 0101 memory area read (area, address 2 bytes, bit, count 2 bytes)
and 0102 memory area write (the same, then the data); 0401 run (program
number 2 bytes, any; then the mode, 1 byte: 02 monitor, 04 run; monitor
when left out), 0402 stop (program mode; no parameters);
2301 forced set/reset (count 2 bytes, then per bit or flag: specification
2 bytes, area code, address 2 bytes, bit; 0000/8000 reset, 0001/8001 set,
FFFF leaves the value; bit areas and the flag area 0x09 only, TK 0x2101;
refused with 0x2206 in run mode; no program runs, so a bit keeps the value
it was forced to). Anything else answers end code 0x0401. Words are 2 bytes,
index registers 4 bytes, both high byte first; bits and flags are 1 byte
each (0x00 or 0x01 in a write).

Areas of the control port (name: elements, bits each) and their FINS codes:
  CIO  6144 x 16   words 0xB0, bits 0x30
  W     512 x 16   words 0xB1, bits 0x31
  H    1536 x 16   words 0xB2, bits 0x32
  A    1536 x 16   words 0xB3, bits 0x33
  D   32768 x 16   words 0x82, bits 0x02
  E0 .. EF, E10 .. E18 (EM banks 0x00-0x18, names in hexadecimal)
      32768 x 16   words 0xA0+b (banks 0-F) or 0x60+(b-0x10) (banks 10-18),
                   bits 0x20+b or 0xE0+(b-0x10); words 0x98 and bits 0x0A reach
                   the current bank (--em-bank); "EM" names that same bank
  T    4096 x 16   timer present values: words 0x89 at addresses 0-4095
  C    4096 x 16   counter present values: words 0x89 at 0x8000 + number
  TS   4096 x 1    timer completion flags: flags 0x09 at addresses 0-4095
  CS   4096 x 1    counter completion flags: flags 0x09 at 0x8000 + number
  TK    128 x 1    task flags: flags 0x06 at addresses 0-127
  DR     16 x 16   data registers: words 0xBC at 0x0200 + number
  IR     16 x 32   index registers: 0xDC at 0x0100 + number, 4 bytes each
  MODE    1 x 8    the operating mode: 0 program, 2 monitor, 4 run

Bit access to a word area (codes 0x30-0x33, 0x02, 0x0A, 0x20-0x2F, 0xE0-0xE8)
addresses word w, bit b (0-15; bit 0 the least significant of the word); the
count runs on through the bits of the following words. A flag area (0x09,
0x06) holds one flag per address with the bit field 0. The flag areas are
read-only (a write answers 0x2101). Word areas need the bit field 0. The
control port holds every value unsigned (IR up to 4294967295).

End codes of refused requests: 0x1001 parameters too long, 0x1002 too short,
0x1003 write data not count x element size, 0x1101 unknown area code,
0x1103 start address or bit number outside the area, 0x1104 the elements
run past the end of the area, 0x110B a read reply above 1998 data bytes,
0x110C a bit or flag value other than 0 or 1 (or a forced specification or
a mode of no such code), 0x2101 a write to a read-only area, 0x2206 a forced
set/reset in run mode. A refused request reads and writes nothing.

Host Link (--serial). A frame is "@", the unit (2 decimal digits, 00 to
31: unit 10 is "10"), the header code (2 letters), the text, the FCS (XOR of every
byte from "@" to the end of the text, 2 upper-case hexadecimal digits) and
"*" CR; bytes before "@" are dropped. A frame of another unit, or no frame,
is not answered. The answer is "@", unit, header, end code (2 digits), data,
FCS, "*" CR; an end code other than 00 comes without data. A request with a
wrong FCS is answered end code 13 (nothing done); an unknown header "@", the
unit, "IC", FCS, "*" CR.

C-mode commands (numbers 4 decimal digits, words 4 hexadecimal digits most
significant first):
  R<a> word count       read (count 1-9999)   -> the words
  W<a> word data...     write one or more words -> no data
  RG / WG               completion flags as R<a> / W<a>, a flag one
                        character ("0" or "1")
  MS                    status read -> 4 digits "0m00", m: 0 program,
                        2 run, 3 monitor
  SC mode               status change: 00 program, 02 monitor, 03 run
  KS / KR area word bit forced set / reset: the area "CIO ", "LR  ", "HR  "
                        or "AR  ", word 4 digits, bit 2 digits (0-15); the
                        bit is set or reset in the memory
  KC                    forced set/reset cancel (every forced bit; the bits
                        keep their values)
The areas <a>: R IR (CIO words 0-6143), L LR (LR n is CIO 1000 + n, n
0-199), H HR (H), J AR (A), D DM (D), C timer/counter present values (TC
0-2047 are T 0-2047, 2048-4095 are C 0-2047), G their completion flags (TS,
CS in the same way). Writes, KS, KR and KC are refused in run mode (end code
01). End codes: 14 format error (operand length, digits), 15 entry number
error (a number outside the area, count 0, a mode or bit out of range).

FINS in FA frames: the text is the response wait time (1 digit), ICF, DA2,
SA2 and SID (2 hexadecimal digits each), the command code and the
parameters, all in hexadecimal, served as on TCP. The answer's end code is
00 and its text ICF 40, DA2 and SA2 swapped, the SID, the command code, the
response code (4 digits) and the data; DA2 other than 00 is response code
0x0202. ICF bit 6 set (a reply) is not answered, bit 0 set is served
without an answer. A text of no such form is end code 14.

Family faults (besides the kit's silence, drop, cut, split, ...). end_code,
wrong_sid, wrong_source and wrong_command wait for the next FINS frame,
node_zero for the next node address request (the requests before them are
served as usual);
the others, and the kit's, hit the next request of either kind:
  end_code   [code]         the reply carries end code `code` (default 0x0401)
                            and no data; nothing is read or written
  wrong_sid  [sid]          the reply's SID is `sid` (default request SID + 1
                            modulo 256); the request is served
  wrong_command [command]   the reply's command code is `command` (default the
                            request's + 1); the request is served
  wrong_source [field, value]  the reply's source field `field` ("SNA",
                            "SA1" default, or "SA2") is `value` (default the
                            right value + 1 modulo 32); the request is served
  tcp_error  [code]         the reply is a FINS/TCP error notification with
                            error code `code` (default 0x03); the connection
                            stays open
  long_length [length]      the reply's length field says `length` (default
                            2021); the rest of the reply is sent unchanged
  node_zero  [node]         the node address reply assigns node 0 to the
                            "client" (default), the "server" or "both"
  split_each [pause_ms]     the reply is written one byte at a time, `pause_ms`
                            (default 20) apart
On Host Link every fault waits for the next frame of this unit; end_code,
wrong_sid and wrong_command for the next FA frame. A fault with "on" waits
for the next frame whose header code (and for FA, command code) begins
with it: "RD", "MS", "FA", "FA2301". end_code, wrong_sid and wrong_command
act as above (end_code: the FINS response code); wrong_source, tcp_error, long_length,
node_zero and split_each are TCP's alone. And:
  fcs                       the answer's FCS is one more than the right one
  link_end_code [code, with_data]  the answer carries end code `code`
                            (default "13") and no data; nothing is done.
                            with_data true: the request is served and the
                            answer keeps its data
  station   [unit]          the answer names unit `unit` (default this one
                            + 1 modulo 32); the request is served
  header    [text]          the answer's header code is `text` (default "ZZ");
                            the request is served
"""

import argparse
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
import hostlink  # noqa: E402

HEADER = 16
MAGIC = b"FINS"
NODE_REQUEST, NODE_REPLY, FINS_FRAME, ERROR_NOTICE = 0, 1, 2, 3
BANKS = 0x19
READ_REPLY_LIMIT = 1998
FRAME_FAULTS = {"end_code", "wrong_sid", "wrong_source", "wrong_command"}
NODE_FAULTS = {"node_zero"}
LINK_FAULTS = {"fcs", "link_end_code", "station", "header"}

NORMAL = 0x0000
UNDEFINED_COMMAND = 0x0401
DESTINATION_NODE = 0x0201
DESTINATION_UNIT = 0x0202
TOO_LONG, TOO_SHORT, DATA_MISMATCH = 0x1001, 0x1002, 0x1003
NO_AREA, ADDRESS_RANGE, RANGE_EXCEEDED = 0x1101, 0x1103, 0x1104
RESPONSE_TOO_LONG, PARAMETER_ERROR, READ_ONLY = 0x110B, 0x110C, 0x2101
WRONG_MODE_RUN = 0x2206
MEMORY_AREA_READ, MEMORY_AREA_WRITE = b"\x01\x01", b"\x01\x02"
RUN_COMMAND, STOP_COMMAND, FORCED_SET_RESET = b"\x04\x01", b"\x04\x02", b"\x23\x01"
FORCE_SPECIFICATIONS = {0x0000: 0, 0x0001: 1, 0x8000: 0, 0x8001: 1, 0xFFFF: None}


def bank_name(bank):
    return "E%X" % bank


def replied_sid(sid, fault):
    """The SID a reply carries: the request's, or another under wrong_sid."""
    return fault.get("sid", sid + 1) & 0xFF if fault.get("mode") == "wrong_sid" else sid


def replied_command(command, fault):
    """The command code a reply names: the request's, or another under
    wrong_command."""
    if fault.get("mode") != "wrong_command":
        return command
    return struct.pack(">H", fault.get("command", struct.unpack(">H", command)[0] + 1) & 0xFFFF)


class Window:
    """One FINS area code onto a memory area: the FINS address of element 0,
    the bytes an element takes on the wire, bit access into words, and
    whether writes are taken."""

    def __init__(self, area, base=0, width=2, bits_of_words=False, writable=True):
        self.area = area
        self.base = base
        self.width = 1 if bits_of_words else width
        self.bits_of_words = bits_of_words
        self.writable = writable

    def at(self, address):
        return self

    def locate(self, address, bit, count):
        """The first element and the end code of an access of `count`."""
        start = address - self.base
        size = len(self.area.values) * (16 if self.bits_of_words else 1)
        if self.bits_of_words:
            if bit > 15:
                return 0, ADDRESS_RANGE
            start = start * 16 + bit
        elif bit != 0:
            return 0, ADDRESS_RANGE
        if start < 0 or start >= size:
            return 0, ADDRESS_RANGE
        if start + count > size:
            return 0, RANGE_EXCEEDED
        return start, NORMAL

    def read(self, start, count):
        if self.bits_of_words:
            words = self.area.values
            return bytes((words[(start + i) // 16] >> ((start + i) % 16)) & 1 for i in range(count))
        return b"".join(v.to_bytes(self.width, "big") for v in self.area.get(start, count))

    def write(self, start, data):
        if self.bits_of_words:
            words = self.area.values
            for i, value in enumerate(data):
                word, bit = divmod(start + i, 16)
                words[word] = (words[word] & ~(1 << bit)) | (value << bit)
            return
        values = [int.from_bytes(data[i:i + self.width], "big") for i in range(0, len(data), self.width)]
        self.area.set(start, values)


class SharedWindow:
    """Timers and counters share one area code: counters from 0x8000 on."""

    COUNTER_BASE = 0x8000

    def __init__(self, timers, counters):
        self.timers = timers
        self.counters = counters

    def at(self, address):
        return self.counters if address >= self.COUNTER_BASE else self.timers


class FinsDevice(devicekit.Device):
    """An Omron controller on FINS/TCP."""

    def __init__(self):
        super().__init__()
        self.server_node = 1
        self.client_node = 2
        self.max_frame = 2012
        self.areas = {
            "CIO": devicekit.Area(6144), "W": devicekit.Area(512), "H": devicekit.Area(1536),
            "A": devicekit.Area(1536), "D": devicekit.Area(32768),
            "T": devicekit.Area(4096), "C": devicekit.Area(4096),
            "TS": devicekit.Area(4096, 1), "CS": devicekit.Area(4096, 1), "TK": devicekit.Area(128, 1),
            "DR": devicekit.Area(16), "IR": devicekit.Area(16, 32), "MODE": devicekit.Area(1, 8),
        }
        self.areas["MODE"].values[0] = hostlink.RUN
        self.unit = 0
        self.serial = False
        self.c_mode = hostlink.CMode(self.areas, self.areas["MODE"])
        for bank in range(BANKS):
            self.areas[bank_name(bank)] = devicekit.Area(32768)
        self.select_current_bank(0)

    def select_current_bank(self, bank):
        self.areas["EM"] = self.areas[bank_name(bank)]
        self.windows = self.make_windows()

    def make_windows(self):
        a = self.areas
        windows = {
            0xB0: Window(a["CIO"]), 0xB1: Window(a["W"]), 0xB2: Window(a["H"]), 0xB3: Window(a["A"]),
            0x82: Window(a["D"]), 0x98: Window(a["EM"]),
            0x30: Window(a["CIO"], bits_of_words=True), 0x31: Window(a["W"], bits_of_words=True),
            0x32: Window(a["H"], bits_of_words=True), 0x33: Window(a["A"], bits_of_words=True),
            0x02: Window(a["D"], bits_of_words=True), 0x0A: Window(a["EM"], bits_of_words=True),
            0xBC: Window(a["DR"], base=0x0200), 0xDC: Window(a["IR"], base=0x0100, width=4),
            0x06: Window(a["TK"], width=1, writable=False),
            0x89: SharedWindow(Window(a["T"]), Window(a["C"], base=SharedWindow.COUNTER_BASE)),
            0x09: SharedWindow(Window(a["TS"], width=1, writable=False),
                               Window(a["CS"], base=SharedWindow.COUNTER_BASE, width=1, writable=False)),
        }
        for bank in range(BANKS):
            words, bits = (0xA0 + bank, 0x20 + bank) if bank < 16 else (0x60 + bank - 16, 0xE0 + bank - 16)
            windows[words] = Window(a[bank_name(bank)])
            windows[bits] = Window(a[bank_name(bank)], bits_of_words=True)
        return windows

    def add_arguments(self, parser):
        parser.add_argument("--server-node", type=int, default=1, metavar="N")
        parser.add_argument("--client-node", type=int, default=2, metavar="N")
        parser.add_argument("--em-bank", type=lambda text: int(text, 16), default=0, metavar="B")
        parser.add_argument("--max-frame", type=int, default=2012, metavar="BYTES")
        parser.add_argument("--unit", type=int, choices=range(32), default=0, metavar="N")
        parser.add_argument("--mode", choices=("program", "monitor", "run"), default="run")

    def configure(self, options):
        if not 0 <= options.em_bank < BANKS:
            raise SystemExit("--em-bank: banks 0 to 18 (hexadecimal)")
        self.server_node = options.server_node
        self.client_node = options.client_node
        self.max_frame = options.max_frame
        self.select_current_bank(options.em_bank)
        self.unit = options.unit
        self.serial = options.serial is not None
        self.areas["MODE"].values[0] = {"program": hostlink.PROGRAM, "monitor": hostlink.MONITOR,
                                        "run": hostlink.RUN}[options.mode]

    def takes_faults(self, request):
        if not self.faults:
            return True
        if self.serial:
            return self.takes_link_faults(request)
        mode = self.faults[0]["mode"]
        is_frame = request[8:12] == struct.pack(">I", FINS_FRAME)
        is_node_request = request[8:12] == struct.pack(">I", NODE_REQUEST)
        if mode in FRAME_FAULTS:
            return is_frame
        if mode in NODE_FAULTS:
            return is_node_request
        return True

    def takes_link_faults(self, request):
        frame = hostlink.Frame.parse(request)
        if frame is None or frame.unit != self.unit:
            return False
        fault = self.faults[0]
        if "on" in fault:
            return frame.key().startswith(str(fault["on"]).upper())
        return frame.header == "FA" if fault["mode"] in FRAME_FAULTS else True

    # -- framing -----------------------------------------------------------

    def request_length(self, buffer):
        if self.serial:
            return hostlink.request_length(buffer)
        if not MAGIC.startswith(buffer[:4]):
            return len(buffer)  # answered with error 0x01, then closed
        if len(buffer) < 8:
            return 0
        length = struct.unpack(">I", buffer[4:8])[0]
        if length < 8 or length > 8 + self.max_frame:
            return min(len(buffer), HEADER)  # answered with error 0x02, then closed
        return 8 + length if len(buffer) >= 8 + length else 0

    def answer(self, request, session):
        if self.serial:
            return self.answer_host_link(request, session.fault or {})
        fault = session.fault or {}
        mode = fault.get("mode")
        if request[:4] != MAGIC:
            return self.refuse(session, 0x01)
        length = struct.unpack(">I", request[4:8])[0]
        if length < 8 or length > 8 + self.max_frame:
            return self.refuse(session, 0x02)
        command = struct.unpack(">I", request[8:12])[0]
        if mode == "tcp_error":
            return self.tcp_header(ERROR_NOTICE, fault.get("code", 0x03))
        if command == NODE_REQUEST:
            reply = self.exchange_nodes(request, session, fault)
        elif command == FINS_FRAME and session.state.get("client_node") is not None:
            reply = self.serve_frame(request[HEADER:], fault)
            if reply is not None:
                reply = self.tcp_header(FINS_FRAME, 0, len(reply)) + reply
        else:
            return self.refuse(session, 0x03)
        if reply is None:
            return None
        if mode == "long_length":
            reply = reply[:4] + struct.pack(">I", fault.get("length", 2021)) + reply[8:]
        if mode == "split_each":
            pause = fault.get("pause_ms", 20) / 1000.0
            for i in range(len(reply)):
                session.stream.write(reply[i:i + 1])
                time.sleep(pause)
            return None
        return reply

    @staticmethod
    def tcp_header(command, error, body=0):
        return MAGIC + struct.pack(">III", 8 + body, command, error)

    def refuse(self, session, error):
        """Sends the error notification and closes the connection, as the
        controller does with a header it cannot take."""
        session.stream.write(self.tcp_header(ERROR_NOTICE, error))
        try:
            session.stream.conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        return None

    def exchange_nodes(self, request, session, fault):
        if len(request) != HEADER + 4:
            return self.refuse(session, 0x02)
        asked = struct.unpack(">I", request[16:20])[0]
        if asked > 254:
            return self.refuse(session, 0x23)
        if asked == self.server_node:
            return self.refuse(session, 0x24)
        client = asked or self.client_node
        server = self.server_node
        session.state["client_node"] = client
        if fault.get("mode") == "node_zero":
            which = fault.get("node", "client")
            client = 0 if which in ("client", "both") else client
            server = 0 if which in ("server", "both") else server
        return self.tcp_header(NODE_REPLY, 0, 8) + struct.pack(">II", client, server)

    # -- Host Link ---------------------------------------------------------

    def answer_host_link(self, request, fault):
        frame = hostlink.Frame.parse(request)
        if frame is None or frame.unit != self.unit:
            return None  # not a frame for this unit
        mode = fault.get("mode")
        header = frame.header
        if not frame.fcs_ok:
            end, body = hostlink.FCS_ERROR, ""
        elif mode == "link_end_code" and not fault.get("with_data"):
            end, body = fault.get("code", hostlink.FCS_ERROR), ""
        else:
            if header == "FA":
                served = self.serve_fins_text(frame.text, fault)
            else:
                served = self.c_mode.execute(header, frame.text)
            if served is None:
                return None if header == "FA" else self.link_frame("IC", "", fault)
            end, body = served
            if mode == "link_end_code":
                end = fault.get("code", hostlink.FCS_ERROR)
        return self.link_frame(fault.get("text", "ZZ") if mode == "header" else header, end + body, fault)

    def link_frame(self, header, text, fault):
        mode = fault.get("mode")
        unit = fault.get("unit", (self.unit + 1) % 32) if mode == "station" else self.unit
        frame = ("@%02d" % unit + header + text).encode("ascii")
        check = hostlink.fcs(frame)
        if mode == "fcs":
            check = "%02X" % ((int(check, 16) + 1) & 0xFF)
        return frame + check.encode() + hostlink.TERMINATOR

    def serve_fins_text(self, text, fault):
        """The end code and the rest of the answer to an FA frame; None
        when no answer is sent."""
        try:
            fins = hostlink.FinsText(text)
        except hostlink.Refused as refusal:
            return refusal.code, ""
        if fins.icf & 0x40:  # a reply, not a command
            return None
        if fault.get("mode") == "end_code":
            response, data = fault.get("code", UNDEFINED_COMMAND), b""
        elif fins.da2 != 0:
            response, data = DESTINATION_UNIT, b""
        else:
            response, data = self.execute(fins.command, fins.parameters)
        if fins.icf & 0x01:  # served, but no reply wanted
            return None
        return hostlink.NORMAL, fins.answer(response, data, replied_sid(fins.sid, fault),
                                            replied_command(fins.command, fault))

    # -- FINS --------------------------------------------------------------

    def serve_frame(self, frame, fault):
        if len(frame) < 12:
            return None
        icf, _, _, dna, da1, da2, sna, sa1, sa2, sid = frame[:10]
        if icf & 0x40:  # a reply, not a command
            return None
        command = frame[10:12]
        mode = fault.get("mode")
        if mode == "end_code":
            end, data = fault.get("code", UNDEFINED_COMMAND), b""
        elif da1 not in (0, self.server_node):
            end, data = DESTINATION_NODE, b""
        elif da2 != 0:
            end, data = DESTINATION_UNIT, b""
        else:
            end, data = self.execute(command, frame[12:])
        source = {"SNA": dna, "SA1": da1, "SA2": da2}
        if mode == "wrong_source":
            field = fault.get("field", "SA1")
            source[field] = fault.get("value", source[field] + 1) & 0xFF
        if icf & 0x01:  # served, but no reply wanted
            return None
        header = bytes([0xC0, 0, 2, sna, sa1, sa2, source["SNA"], source["SA1"], source["SA2"],
                        replied_sid(sid, fault)])
        return header + replied_command(command, fault) + struct.pack(">H", end) + data

    def execute(self, command, parameters):
        if command == FORCED_SET_RESET:
            return self.force(parameters), b""
        if command in (RUN_COMMAND, STOP_COMMAND):
            return self.change_mode(command, parameters), b""
        if command not in (MEMORY_AREA_READ, MEMORY_AREA_WRITE):
            return UNDEFINED_COMMAND, b""
        if len(parameters) < 6:
            return TOO_SHORT, b""
        code, address, bit, count = struct.unpack(">BHBH", parameters[:6])
        if code not in self.windows:
            return NO_AREA, b""
        window = self.windows[code].at(address)
        start, end = window.locate(address, bit, count)
        if command == MEMORY_AREA_READ:
            if len(parameters) > 6:
                return TOO_LONG, b""
            if end == NORMAL and count * window.width > READ_REPLY_LIMIT:
                end = RESPONSE_TOO_LONG
            return (end, window.read(start, count)) if end == NORMAL else (end, b"")
        data = parameters[6:]
        if len(data) != count * window.width:
            return DATA_MISMATCH, b""
        if end != NORMAL:
            return end, b""
        if not window.writable:
            return READ_ONLY, b""
        if window.width == 1 and any(value > 1 for value in data):
            return PARAMETER_ERROR, b""
        window.write(start, data)
        return NORMAL, b""


    def change_mode(self, command, parameters):
        """RUN (monitor mode 02, run mode 04; monitor without a mode) for
        the program number FFFF or any other, and STOP (program mode)."""
        longest = 3 if command == RUN_COMMAND else 0
        if len(parameters) > longest:
            return TOO_LONG
        if command == RUN_COMMAND and len(parameters) < 2:
            return TOO_SHORT
        if command == STOP_COMMAND:
            self.areas["MODE"].values[0] = hostlink.PROGRAM
            return NORMAL
        mode = parameters[2] if len(parameters) == 3 else hostlink.MONITOR
        if mode not in (hostlink.MONITOR, hostlink.RUN):
            return PARAMETER_ERROR
        self.areas["MODE"].values[0] = mode
        return NORMAL

    def force(self, parameters):
        """Forced set/reset of bits and flags: each entry a specification,
        the area code, the word and the bit; nothing is done when one entry
        is refused."""
        if len(parameters) < 2:
            return TOO_SHORT
        count = struct.unpack(">H", parameters[:2])[0]
        entries = parameters[2:]
        if len(entries) != 6 * count:
            return TOO_SHORT if len(entries) < 6 * count else TOO_LONG
        actions = []
        for i in range(0, len(entries), 6):
            specification, code, address, bit = struct.unpack(">HBHB", entries[i:i + 6])
            if code not in self.windows or self.windows[code].at(address).width != 1:
                return NO_AREA
            window = self.windows[code].at(address)
            if window is self.windows.get(0x06):
                return READ_ONLY
            start, end = window.locate(address, bit, 1)
            if end != NORMAL:
                return end
            if specification not in FORCE_SPECIFICATIONS:
                return PARAMETER_ERROR
            actions.append((window, start, FORCE_SPECIFICATIONS[specification]))
        if self.areas["MODE"].values[0] == hostlink.RUN:
            return WRONG_MODE_RUN
        for window, start, value in actions:
            if value is not None:
                window.write(start, bytes([value]))
        return NORMAL


if __name__ == "__main__":
    devicekit.run(FinsDevice())

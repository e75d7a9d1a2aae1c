"""A Siemens S7-200 controller on a PPI line (RS-485), answering S7 read and
write jobs on its memory, timers, counters and high-speed counters.

Command line:
  python3 ppidevice.py --serial PTY [--station N] [--control PORT]
  --station N   the controller's PPI address, 1-126 (default 2)
The line settings of a pty do not matter (a real port runs 9600 8E1).

Link layer. Frames (FCS = sum of DA, SA, FC and the data, modulo 256):
  SD2  68 LE LE 68 DA SA FC <PDU: LE - 3 bytes> FCS 16    (LE 3-255)
  SD1  10 DA SA FC FCS 16
  SC   E5
The controller answers only frames whose DA is --station, whose start and
end delimiters, LE = LEr and FCS are right; every other frame is dropped
without an answer. A frame whose bytes stop for 10 ms or more before it is
complete is dropped (the idle line ends a frame), as are bytes that open no
SD1 or SD2 frame. The exchange, master station M (the SA of its request):
  SD2 request, FC 0x4C/0x5C/0x6C/0x7C (or 0x4D..0x7D)
      -> E5; the job is carried out at once and its reply waits for M's poll
         (a new request replaces a reply not yet fetched)
  SD2 with another request FC (bit 0x40 set)
      -> SD1 NAK FC 03 (no service activated), nothing carried out
  SD2 or SD1 without bit 0x40 in FC (an answer of another station) -> none
  SD1 poll, FC as for a request (0x5C from the panel)
      -> the waiting reply: SD2 DA = M, SA = --station, FC 08, reply PDU;
         it is then gone. With no reply waiting for M: E5.
  SD1 with another request FC -> none
  SD1 NAK (sent instead of E5 by the fault "nak"): 10 M --station FC FCS 16
The control port's log lists every complete frame received (polls too,
whatever their station or checks) and every answer sent (E5 too).

S7 PDU (big-endian fields). Job: 32 01 00 00 REF(2) PLEN(2) DLEN(2), the
parameter part, the data part; PLEN and DLEN must add up with the 10 header
bytes to the PDU received. Reply: 32 03 00 00 REF PLEN DLEN 00 00, with the
job's REF; an error reply is 32 02 00 00 REF 00 00 00 00 CLASS CODE:
  81 04  a PDU too short for its header or its lengths, protocol id not
         0x32, message type not 1, a function other than 04 and 05, item
         count 0, an item not 12 0A 10, a data part that does not match the
         items
  85 00  a reply that would not fit a PPI frame (PDU over 252 bytes)
Read (04 n, then n items 12 0A 10 TS COUNT(2) DB(2) AREA ADDR(3)):
  reply 04 n, then per item RC TS LEN(2) <data>, a fill byte 00 after odd
  data when an item follows. RC FF on success, else the error code with TS
  00, LEN 0 and no data.
Write (04 replaced by 05, the same items, then one data item per item:
  00 TS LEN(2) <data> with the fill byte as above):
  reply 05 n, then one RC per item. Items are carried out one by one; a
  refused item writes nothing. A job writing n single bits (n items of TS
  01, each with a data item 00 03 00 01 and the value, a fill byte 00
  between two: DLEN 6n - 1) is 11 + 18n bytes long, so 13 bits are the
  most one frame carries.

Areas (AREA code, DB, item transport sizes TS, ADDR, control-port area and
its elements):
  area  code  DB  TS                 ADDR              control area
  I     81    -   01 02 04 06        byte * 8 + bit    "I"   16 bytes
  Q     82    -   01 02 04 06        byte * 8 + bit    "Q"   16 bytes
  M     83    -   01 02 04 06        byte * 8 + bit    "M"   32 bytes
  V     84    1   01 02 04 06        byte * 8 + bit    "V"   10240 bytes
  SM    05    -   01 02 04 06        byte * 8 + bit    "SM"  550 bytes
  S     04    -   01 02 04 06        byte * 8 + bit    "S"   32 bytes
  AIW   06    -   04                 byte * 8          "AIW" 64 bytes (read only)
  AQW   07    -   04                 byte * 8          "AQW" 64 bytes
  T     1F    -   1F                 timer number      "T" 256 values (16 bits),
                                                       "Tbit" 256 timer bits
  C     1E    -   1E                 counter number    "C" 256 values (16 bits),
                                                       "Cbit" 256 counter bits
  HC    20    -   20                 counter number    "HC" 6 values (32 bits, read only)
"-": the DB number is not looked at; V takes DB 1 only. The byte areas
hold one byte an element, element = byte address; their words and double
words are big-endian in memory (VW100 = VB100 * 256 + VB101), bit b of byte
n is (byte >> b) & 1 (Q0.7 = 0x80 of Q element 0). AIW and AQW words sit at
even byte addresses (AIW4 = AIW elements 4 and 5). Element counts (COUNT):
TS 01 one bit (COUNT must be 1), 02 bytes, 04 words, 06 double words, 1F
timers, 1E counters, 20 high-speed counters. Timers and counters do not
run: their values and bits change only when written or set.
Data of a read reply item (LEN in bits for TS 03 and 04, in bytes for 09):
  bit        03, LEN 1, one byte 00 or 01
  byte area  04, LEN = bytes * 8, the memory bytes
  timers     09, LEN = 5 * COUNT: per timer status (02 when its bit is on,
             else 00) and the value as 32 bits
  counters   09, LEN = 3 * COUNT: per counter status (10 when its bit is
             on, else 00) and the 16-bit value
  HC         09, LEN = 5 * COUNT: per counter status 00 and the 32-bit value
Data of a write data item: bits TS 03, LEN 1 (bit count), one byte (its
bit 0 is written); byte areas TS 04 (LEN in bits) with COUNT * unit bytes;
timers and counters TS 04 (LEN in bits) or 09 (LEN in bytes) with per timer
5 bytes (status, 32-bit value: its low 16 bits are written) and per counter
3 bytes (status, 16-bit value); the status bytes are not written.
Item return codes:
  0A  no such area (any other area code), V with a DB other than 1, COUNT 0
  05  the range runs past the end of the area, a byte-area item with a bit
      part (ADDR mod 8) on a TS other than 01, an odd AIW/AQW byte address
  06  a transport size the area does not take, TS 01 with COUNT not 1
  07  write data whose length or data transport size does not fit the item
  03  a write to AIW or HC

Family faults ({"op": "fault", "mode": ..., "count": n}). Only frames
addressed to this controller with good checks take faults; faults act in
the order ordered, the first one waiting for a frame of its kind (and, with
the kit's "match", for a frame that holds those bytes). Taken by
an SD2 request:
  nak [fc, sa, da, keep]  SD1 NAK instead of E5: FC `fc` (default 2, no
                         resource; 3 no service activated), SA `sa`
                         (default --station), DA `da` (default the
                         master), only its first `keep` bytes (default 6);
                         nothing carried out
  error_class, return_code, wrong_ref, message_type, short_data, overlong
                         the S7 job faults of s7pdu.py
Taken by an SD1 poll:
  e5_on_poll             E5 instead of the waiting reply, which goes on
                         waiting (it is not ready yet)
  wrong_station [sa, da] the reply's SA is `sa` (default --station + 1) and
                         its DA `da` (default the master)
  bad_fcs                the reply's FCS is one more than due
  end_delimiter [ed]     the reply's end delimiter is `ed` (default 0x17)
  ler_not_le [ler]       the reply's LEr is `ler` (default LE + 1)
  wrong_fc [fc]          the reply's FC is `fc` (default 0x00)
The kit's generic faults take the frame named by "frame": "request" (the
answer E5) or "poll" (the reply); by default silence takes a request and
every other one a poll. A silenced request is lost: it is not carried out
and leaves no reply waiting; a silenced poll leaves the reply waiting.
Under every other generic fault the job is carried out, and a reply that
left damaged is gone (the next poll gets E5). The kit's drop would close
the serial line for good: do not use it here.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
from s7pdu import (BAD_ADDRESS, BAD_DATA_SIZE, BAD_TYPE, DATA_BYTES, DATA_OCTETS, NO_ACCESS,  # noqa: E402
                   NO_OBJECT, ByteArea, ItemError, S7Jobs)

SD1, SD2, SC, ED = 0x10, 0x68, 0xE5, 0x16
FC_REPLY, FC_NO_SERVICE = 0x08, 0x03
IDLE_GAP = 0.010

REQUEST_FAULTS = {"nak", "error_class", "return_code", "wrong_ref", "message_type", "short_data", "overlong"}
POLL_FAULTS = {"e5_on_poll", "wrong_station", "bad_fcs", "end_delimiter", "ler_not_le", "wrong_fc"}


def fcs(data):
    return sum(data) & 0xFF


def sd1_frame(da, sa, fc):
    return bytes([SD1, da, sa, fc, fcs([da, sa, fc]), ED])


def sd2_frame(da, sa, fc, pdu):
    body = bytes([da, sa, fc]) + pdu
    return bytes([SD2, len(body), len(body), SD2]) + body + bytes([fcs(body), ED])


def is_request_fc(fc):
    return bool(fc & 0x40)


def is_exchange_fc(fc):
    """Send and request data, with or without the frame count bits."""
    return is_request_fc(fc) and (fc & 0x0F) in (0x0C, 0x0D)


class ObjectArea:
    """Timers, counters or high-speed counters: a value and a status bit
    each, read and written as entries of a status byte and the value."""

    def __init__(self, name, code, count, value_bytes, status_bit=0, value_bits=16, writable=True):
        self.name, self.code, self.db = name, code, None
        self.values = devicekit.Area(count, value_bits)
        self.bits = devicekit.Area(count, 1) if status_bit else None
        self.value_bytes, self.status_bit, self.writable = value_bytes, status_bit, writable

    def entry_bytes(self):
        return 1 + self.value_bytes

    def check(self, ts, count, number):
        if ts != self.code:
            raise ItemError(BAD_TYPE)
        if count == 0:
            raise ItemError(NO_OBJECT)
        if number + count > len(self.values.values):
            raise ItemError(BAD_ADDRESS)

    def read(self, ts, count, number):
        self.check(ts, count, number)
        data = b""
        for n in range(number, number + count):
            status = self.status_bit if self.bits and self.bits.values[n] else 0
            data += bytes([status]) + self.values.values[n].to_bytes(self.value_bytes, "big")
        return DATA_OCTETS, data

    def check_write(self, ts, count, number, data_ts, data):
        if not self.writable:
            raise ItemError(NO_ACCESS)
        self.check(ts, count, number)
        if data_ts not in (DATA_BYTES, DATA_OCTETS) or len(data) != count * self.entry_bytes():
            raise ItemError(BAD_DATA_SIZE)

    def write(self, ts, count, number, data):
        step = self.entry_bytes()
        for i in range(count):
            value = int.from_bytes(data[i * step + 1:(i + 1) * step], "big")
            self.values.values[number + i] = value & 0xFFFF

    def element_bytes(self, ts):
        return self.entry_bytes()


class PpiDevice(S7Jobs, devicekit.Device):
    """Siemens S7-200 controller on a PPI line."""

    longest_pdu = 252  # the most a PPI frame carries

    def __init__(self):
        super().__init__()
        self.station = 2
        self.pending = {}  # master address -> reply PDU waiting for its poll
        self.current_fault = None
        byte_areas = [ByteArea("I", 0x81, 16), ByteArea("Q", 0x82, 16), ByteArea("M", 0x83, 32),
                      ByteArea("V", 0x84, 10240, db=1), ByteArea("SM", 0x05, 550), ByteArea("S", 0x04, 32),
                      ByteArea("AIW", 0x06, 64, writable=False, word_only=True),
                      ByteArea("AQW", 0x07, 64, word_only=True)]
        object_areas = [ObjectArea("T", 0x1F, 256, 4, status_bit=0x02), ObjectArea("C", 0x1E, 256, 2, status_bit=0x10),
                        ObjectArea("HC", 0x20, 6, 4, value_bits=32, writable=False)]
        self.by_code = {}
        for area in byte_areas:
            self.areas[area.name] = area.memory
            self.by_code[area.code] = area
        for area in object_areas:
            self.areas[area.name] = area.values
            if area.bits:
                self.areas[area.name + "bit"] = area.bits
            self.by_code[area.code] = area

    def add_arguments(self, parser):
        parser.add_argument("--station", type=int, default=2, help="the controller's PPI address (1-126)")

    def configure(self, options):
        if not 1 <= options.station <= 126:
            sys.exit("station %d outside 1-126" % options.station)
        self.station = options.station

    # -- link layer ------------------------------------------------------------

    def request_length(self, buffer):
        head = buffer[0]
        if head == SD1:
            if len(buffer) < 6:
                return 0
            return 6 if buffer[5] == ED else -1
        if head == SD2:
            if len(buffer) < 4:
                return 0
            length = buffer[1]
            if buffer[3] != SD2 or buffer[2] != length or length < 3:
                return -1
            return length + 6 if len(buffer) >= length + 6 else 0
        return -1

    def frame_kind(self, frame):
        """"request", "poll" or None (a frame this controller does not take)."""
        if frame[0] == SD1:
            da, fc = frame[1], frame[3]
            good = frame[4] == fcs(frame[1:4])
            return "poll" if good and da == self.station and is_exchange_fc(fc) else None
        length = frame[1]
        if frame[-1] != ED or frame[-2] != fcs(frame[4:4 + length]):
            return None
        da, fc = frame[4], frame[6]
        return "request" if da == self.station and is_request_fc(fc) else None

    @staticmethod
    def fault_frame(fault):
        mode = fault["mode"]
        if mode in REQUEST_FAULTS:
            return "request"
        if mode in POLL_FAULTS:
            return "poll"
        return fault.get("frame", "request" if mode == "silence" else "poll")

    def takes_faults(self, request):
        kind = self.frame_kind(request)
        first = self.faults[0] if self.faults else None
        waits = kind and first and self.fault_frame(first) == kind and devicekit.matches(first, request)
        self.current_fault = first if waits else None
        return self.current_fault is not None

    def answer(self, frame, session):
        fault, self.current_fault = self.current_fault or {}, None
        kind = self.frame_kind(frame)
        if kind == "request":
            return self.take_request(frame, fault)
        if kind == "poll":
            return self.take_poll(frame, fault)
        return None

    def take_request(self, frame, fault):
        master, fc, pdu = frame[5], frame[6], frame[7:-2]
        mode = fault.get("mode")
        if mode == "silence":
            return None
        if not is_exchange_fc(fc):
            return sd1_frame(master, self.station, FC_NO_SERVICE)
        if mode == "nak":
            nak = sd1_frame(int(fault.get("da", master)) & 0xFF, int(fault.get("sa", self.station)) & 0xFF,
                            int(fault.get("fc", 0x02)) & 0xFF)
            return nak[:int(fault.get("keep", len(nak)))]
        self.pending[master] = self.job(pdu, fault)
        return bytes([SC])

    def take_poll(self, frame, fault):
        master = frame[2]
        mode = fault.get("mode")
        if master not in self.pending or mode == "e5_on_poll":
            return bytes([SC])
        if mode == "silence":
            return None
        pdu = self.pending.pop(master)
        da = int(fault.get("da", master)) & 0xFF if mode == "wrong_station" else master
        sa = int(fault.get("sa", self.station + 1)) & 0xFF if mode == "wrong_station" else self.station
        fc = int(fault.get("fc", 0x00)) & 0xFF if mode == "wrong_fc" else FC_REPLY
        reply = bytearray(sd2_frame(da, sa, fc, pdu))
        if mode == "bad_fcs":
            reply[-2] = (reply[-2] + 1) & 0xFF
        elif mode == "end_delimiter":
            reply[-1] = int(fault.get("ed", 0x17)) & 0xFF
        elif mode == "ler_not_le":
            reply[2] = int(fault.get("ler", reply[1] + 1)) & 0xFF
        return bytes(reply)

class PpiLine(devicekit.Server):
    """The serial line: a frame whose bytes pause for the idle gap is
    dropped, as the line's idle time ends every frame."""

    def read_data(self, session):
        now = time.monotonic()
        if session.buffer and now - session.state.get("last_byte", now) >= IDLE_GAP:
            session.buffer = b""
        super().read_data(session)
        session.state["last_byte"] = time.monotonic()


if __name__ == "__main__":
    devicekit.run(PpiDevice(), server=PpiLine)

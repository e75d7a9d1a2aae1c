"""A Siemens S7-300/400 CPU on its Ethernet port: ISO transport over TCP
(TPKT packets carrying COTP units), S7 read and write jobs on its data
blocks, flags, inputs and outputs.

Command line:
  python3 s7device.py --tcp PORT [--pdu N] [--dbs LIST] [--control PORT]
  --pdu N      the most PDU bytes the CPU grants at the setup (default 480)
  --dbs LIST   the data blocks, comma-separated numbers (default 1-10)
Each connection is served alike; the CPU never speaks first.

Packets (TPKT, RFC 1006): 03 00 LEN(2) <COTP unit>, LEN counting the whole
packet, 7 to 2048. Bytes that do not open a packet (first byte not 03,
second not 00, LEN out of range) are dropped with what follows them in the
buffer, unanswered. COTP units:
  connection request  LI E0 DST(2) SRC(2) CLASS <parameters>
    -> connection confirm LI D0 SRC DST' CLASS <the request's parameters>
       (DST' = 00 01; the parameters, calling TSAP C1, called TSAP C2 and
       TPDU size C0, are echoed as they came, so a 22-byte request gets a
       22-byte confirm). Any TSAP is taken.
  data                02 F0 80 <S7 PDU>   (last unit, number 0)
    -> 02 F0 80 <reply PDU>, only on a connection confirmed before
  anything else, a data unit without a PDU, or data before the connection
  confirm: no answer.

S7 PDU (big-endian fields). Job: 32 01 00 00 REF(2) PLEN(2) DLEN(2), the
parameter part, the data part; PLEN and DLEN must add up with the 10 header
bytes to the PDU received. Reply: 32 03 00 00 REF PLEN DLEN 00 00 with the
job's REF; an error reply is 32 02 00 00 REF 00 00 00 00 CLASS CODE:
  81 04  a PDU too short for its header or its lengths, protocol id not
         0x32, message type not 1, a function other than F0, 04 and 05, item
         count 0, an item not 12 0A 10, a data part that does not match the
         items
  85 00  a reply longer than the PDU length agreed (240 before the setup)
Setup communication (F0 00 AMQ(2) AMQ(2) PDU(2), no data):
  reply parameter F0 00 AMQ AMQ GRANTED(2), GRANTED = min(PDU, --pdu).
Read (04 n, then n items 12 0A 10 TS COUNT(2) DB(2) AREA ADDR(3)):
  reply 04 n, then per item RC TS LEN(2) <data>, a fill byte 00 after odd
  data when an item follows. RC FF on success, else the error code with TS
  00, LEN 0 and no data.
Write (05, the same items, then one data item per item: 00 TS LEN(2)
<data>, the fill byte as above): reply 05 n, then one RC per item. Items
are carried out one by one; a refused item writes nothing.

Areas (AREA code, control-port area, one byte an element, element = byte
address; words big-endian in memory, bit b of byte n is (byte >> b) & 1):
  I   81   "I"     inputs   1024 bytes
  Q   82   "Q"     outputs  1024 bytes
  M   83   "M"     flags    4096 bytes
  DB  84   "DBn"   data block n (DB field n), 8192 bytes each
The DB field is looked at for area 84 only. Item transport sizes: 01 one bit
(COUNT 1, ADDR byte * 8 + bit), 02 bytes, 04 words, 06 double words (ADDR
byte * 8). Read reply data: bit TS 03 LEN 1, one byte 00/01; bytes TS 04,
LEN in bits. Write data: bit TS 03 LEN 1, one byte (bit 0 written); bytes
TS 04, LEN in bits.
Item return codes:
  0A  no such area or data block, COUNT 0
  05  the range runs past the end of the area, a bit part (ADDR mod 8) on a
      TS other than 01
  06  a transport size the area does not take, TS 01 with COUNT not 1
  07  write data whose length or data transport size does not fit the item

Faults ({"op": "fault", "mode": ..., "count": n}) are taken by data units
only: connection requests pass every fault by. The family's:
  error_class, return_code, wrong_ref, message_type, short_data, overlong
                         the S7 job faults of s7pdu.py
The setup job takes faults as the others do (it ignores the family ones):
with "match" a fault waits for a job holding those bytes, a read item's 12
bytes pick one address. The kit's generic faults work too (drop closes the
connection instead of the reply).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
from s7pdu import BAD_CONTEXT, ByteArea, Fields, ItemError, NO_OBJECT, PduError, S7Jobs, error_pdu, reply_pdu  # noqa: E402

TPKT_VERSION = 3
LONGEST_PACKET = 2048
CONNECTION_REQUEST, CONNECTION_CONFIRM = 0xE0, 0xD0
DATA_UNIT = b"\x02\xf0\x80"
SETUP = 0xF0
PDU_BEFORE_SETUP = 240
AREA_DB = 0x84


def packet(unit):
    return bytes([TPKT_VERSION, 0]) + (len(unit) + 4).to_bytes(2, "big") + unit


def connection_confirm(request):
    """The confirm of the COTP connection request `request` (LI onwards)."""
    source = request[4:6]
    return bytes([request[0], CONNECTION_CONFIRM]) + source + b"\x00\x01" + request[6:]


class S7Device(S7Jobs, devicekit.Device):
    """S7-300/400 CPU on ISO-on-TCP."""

    def __init__(self):
        super().__init__()
        self.granted = 480
        self.by_code = {}
        self.blocks = {}
        for name, code, size in (("I", 0x81, 1024), ("Q", 0x82, 1024), ("M", 0x83, 4096)):
            area = ByteArea(name, code, size)
            self.areas[name] = area.memory
            self.by_code[code] = area

    def add_arguments(self, parser):
        parser.add_argument("--pdu", type=int, default=480, metavar="N",
                            help="the most PDU bytes granted at the setup (default 480)")
        parser.add_argument("--dbs", default=",".join(str(n) for n in range(1, 11)), metavar="LIST",
                            help="the data block numbers, comma-separated (default 1-10)")

    def configure(self, options):
        if not 240 <= options.pdu <= LONGEST_PACKET - 7:
            sys.exit("PDU length %d outside 240-%d" % (options.pdu, LONGEST_PACKET - 7))
        self.granted = options.pdu
        for number in (int(n) for n in options.dbs.split(",")):
            block = ByteArea("DB%d" % number, AREA_DB, 8192, db=number)
            self.areas[block.name] = block.memory
            self.blocks[number] = block

    def area_of(self, item):
        if item.area_code == AREA_DB:
            block = self.blocks.get(item.db)
        else:
            block = self.by_code.get(item.area_code)
        if block is None:
            raise ItemError(NO_OBJECT)
        return block

    # -- ISO transport ---------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] != TPKT_VERSION or (len(buffer) > 1 and buffer[1] != 0):
            return -len(buffer)
        if len(buffer) < 4:
            return 0
        length = int.from_bytes(buffer[2:4], "big")
        if not 7 <= length <= LONGEST_PACKET:
            return -len(buffer)
        return length if len(buffer) >= length else 0

    def connected(self, session):
        session.state["confirmed"] = False
        session.state["pdu"] = PDU_BEFORE_SETUP

    def takes_faults(self, request):
        return request[4:7] == DATA_UNIT

    def answer(self, request, session):
        unit = request[4:]
        if len(unit) >= 7 and unit[1] == CONNECTION_REQUEST and unit[0] == len(unit) - 1:
            session.state["confirmed"] = True
            return packet(connection_confirm(unit))
        if unit[:3] != DATA_UNIT or len(unit) == len(DATA_UNIT) or not session.state.get("confirmed"):
            return None
        return packet(DATA_UNIT + self.reply(unit[3:], session))

    # -- S7 jobs ---------------------------------------------------------------

    def reply(self, pdu, session):
        fault = session.fault or {}
        setup = self.setup(pdu, session)
        if setup is not None:
            return setup
        self.longest_pdu = session.state.get("pdu", PDU_BEFORE_SETUP)
        return self.job(pdu, fault)

    def setup(self, pdu, session):
        """The reply to a setup-communication job, None for other jobs."""
        if len(pdu) < 11 or pdu[0] != 0x32 or pdu[1] != 1 or pdu[10] != SETUP:
            return None
        ref = int.from_bytes(pdu[4:6], "big")
        try:
            header = Fields(pdu, 6)
            parameter_length, data_length = header.number(), header.number()
            if parameter_length != 8 or data_length or len(pdu) != 18:
                raise PduError(BAD_CONTEXT)
            parameter = Fields(pdu[10:])
            parameter.take(2)
            calling, called, asked = parameter.number(), parameter.number(), parameter.number()
        except PduError as refused:
            return error_pdu(ref, refused.error)
        granted = min(asked, self.granted)
        session.state["pdu"] = granted
        return reply_pdu(ref, bytes([SETUP, 0]) + calling.to_bytes(2, "big") + called.to_bytes(2, "big")
                         + granted.to_bytes(2, "big"), b"")


if __name__ == "__main__":
    devicekit.run(S7Device())

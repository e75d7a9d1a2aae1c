"""A Logix controller (ControlLogix/CompactLogix) answering EtherNet/IP with
CIP on TCP: sessions, class 3 connections, Read Tag and Write Tag on a tag
table, and the PCCC object with N7 and F8 files.

Command line:
  python3 eipdevice.py [--tcp PORT] [--control PORT] [--slot N]
                       [--tag NAME:TYPE[:DIMS] ...] [--string-capacity N]
                       [--max-length BYTES] [--max-connections N]
  --tcp PORT           the EtherNet/IP port (default 44818; 0: any free port)
  --slot N             the controller's slot on the backplane (default 0); the
                       route of an Unconnected_Send or a Forward_Open must be
                       empty or the port segment 01 N
  --tag NAME:TYPE[:DIMS]  adds a tag (or retypes one): TYPE is BOOL, SINT,
                       INT, DINT, USINT, UINT, UDINT, REAL, LREAL, DWORD or
                       STRING; DIMS an array's dimensions, "10" or "3,4".
                       TYPE may also be a type code and the bytes of an
                       element, 0xC5/8: a tag whose replies carry that code
  --string-capacity N  characters a STRING tag holds (default 82)
  --max-length BYTES   the longest encapsulation data part taken (default 4096)
  --max-connections N  class 3 connections open at once (default 8)

Tags present without --tag: DintTag DINT, IntTag INT, SintTag SINT, RealTag
REAL, LrealTag LREAL, BoolTag BOOL, DwordTag DWORD, UdintTag UDINT, StringTag
STRING, DintArray DINT[10], RealArray REAL[10], BoolArray BOOL[8], Grid
DINT[3,4], Prog.Tank REAL, Program:Main.Speed DINT. Tag names match without
regard to case. Dotted names are one tag each (the symbol segments of a path
joined by "."); indices before a later name are part of the name
("Tank[3].Level" is a tag of its own when declared so).

Encapsulation. Every message is the 24-byte header: command (2), length of
the data part (2), session handle (4), status (4), sender context (8),
options (4), all little-endian, then `length` data bytes. A reply echoes the
command and the sender context. Commands:
  0x0000 NOP                no reply
  0x0004 ListServices       one item 0x0100: version 1, flags 0x0120,
                            "Communications"
  0x0063 ListIdentity       one item 0x000C: version 1, socket address
                            127.0.0.1:44818, vendor 1, device type 0x0E,
                            product code 0x0036, revision 20.11, status
                            0x0030, serial 0x00C0FFEE, "1756-L61/B LOGIX5561",
                            state 3
  0x0064 ListInterfaces     no items
  0x0065 RegisterSession    data: protocol version 1, option flags 0 (2 bytes
                            each); the reply carries the new session handle
                            (0x00010001, then 0x00010002, ... for each
                            registration of the device's run) and the same 4
                            data bytes
  0x0066 UnRegisterSession  no reply; the session ends and the device closes
                            the connection (a wrong handle is ignored)
  0x006F SendRRData         interface handle (4) = 0, time-out (2), then the
                            CPF: item count (2), null address item (0x0000,
                            length 0), unconnected data item (0x00B2) with
                            one CIP request; the reply the same with the CIP
                            reply
  0x0070 SendUnitData       interface handle, time-out, CPF: connected
                            address item (0x00A1, length 4, the O->T
                            connection ID the device gave), connected data
                            item (0x00B1: sequence count (2), CIP request);
                            the reply carries the T->O connection ID and the
                            request's sequence count. A request for a
                            connection this TCP connection did not open gets
                            no reply; a request repeating the last sequence
                            count gets the last reply again, not carried out
A list request takes no data part. Requests with options other than 0 are
dropped unanswered. Refusals carry no data part and these statuses:
  0x0001  a command the device does not know, or a second RegisterSession
          on a connection that holds a session
  0x0003  SendRRData/SendUnitData data that is not interface handle 0,
          time-out and two items of the kinds above filling the data part
  0x0064  SendRRData/SendUnitData before RegisterSession or with another
          session handle
  0x0065  a data part longer than --max-length (read and dropped), a
          RegisterSession whose data part is not 4 bytes, a list request
          with data
  0x0069  RegisterSession with a protocol version other than 1 or option
          flags other than 0 (the reply's data part says version 1)

CIP requests: service (1), path size in words (1), path, data. Replies:
service | 0x80, 0, general status, additional status size in words, the
additional status words, data. Path segments: 0x20/0x21 class, 0x24/0x25
instance, 0x30 attribute, 0x2C connection point, 0x91 symbol (padded to an
even length), 0x28/0x29/0x2A element index (1, 2, 4 bytes; the wider ones
after a pad byte), port segments in routes. Objects:
  connection manager (20 06 24 01):
    0x52 Unconnected_Send: priority/tick, ticks, request length (2), the
         request, a pad byte when its length is odd, route size in words,
         reserved, route. The reply is the embedded request's reply; a bad
         route answers 0xD2 with 0x01 and 0x0311 (port not 1) or 0x0312
         (another slot, more than one port segment, a segment behind the
         port), or with 0x04 (a route that does not parse), each followed
         by the route size in words and a reserved byte; a cut request
         answers 0xD2 with 0x13
    0x54 Forward_Open: the 36-byte fixed part (priority/tick, ticks, O->T ID,
         T->O ID, connection serial, vendor ID, originator serial, multiplier,
         3 reserved, O->T RPI, O->T parameters, T->O RPI, T->O parameters,
         transport, path size in words), then the connection path: the route,
         then 20 02 24 01. The reply 0xD4 carries O->T ID (0x40000001, then
         0x40000002, ...), the T->O ID asked for, serial, vendor, originator
         serial, both RPIs as asked, 0, 0. The connection size is parameters
         AND 0x1FF (0x43F8: 504 bytes, 0x4302: 258), the smaller of the two
         directions'. Refusals (general
         status 0x01, data: serial, vendor, originator serial, 0, 0):
           0x0100  the serial/vendor/originator triplet of an open connection
           0x0103  a transport class other than 3
           0x0108  a connection type other than point-to-point (parameter
                   bits 13-14 = 2)
           0x0109  a connection size below 8 bytes
           0x0113  --max-connections connections are open
           0x0311, 0x0312  a bad route (as for Unconnected_Send)
           0x0315  a path that is not the message router after the route
    0x4E Forward_Close: priority/tick, ticks, serial, vendor, originator
         serial, path size, reserved, path; the reply 0xCE: serial, vendor,
         originator serial, 0, 0; an unknown triplet: 0x01/0x0107 with the
         same data
  Connections belong to the TCP connection that opened them and end with it.
  identity object (20 01 24 01): 0x01 Get_Attribute_All, one fixed reply:
    vendor 1, device type 0x0E, product code 0x0036, revision 20.11, status
    0x0030, serial 0x00C0FFEE, "1756-L61/B LOGIX5561" (a length byte, then
    the characters)
  message router (20 02 24 01): 0x0A Multiple_Service_Packet: count (2),
    offsets (2 each, from the count), the requests -> 0x8A: count, offsets,
    the replies, general status 0x1E when one of them failed, 0x11 when
    they do not fit the reply's limit (below)
  PCCC object (20 67 24 01): 0x4B Execute PCCC (below)
  a symbolic path (0x91 ...): tags
    0x4C Read Tag: element count (2) -> type code (2) and the elements;
         STRING: 0xDA, the length byte and the characters (whatever the
         count)
    0x4D Write Tag: type code (2), element count (2), the elements; STRING:
         0xDA, count 1, length byte, characters -> no data
  The element index segments select the first element of an array tag
  (one index a dimension, row-major; none: element 0).
Tag replies' general statuses: 0x04 no tag of that name (or a malformed
path), 0x05 a class or instance the device does not have, 0x06 a read that
does not fit the reply (as many whole elements as fit, the reply limited to
the connection size less the 2-byte sequence count, unconnected to 504
bytes), 0x08 a service the object does not have, 0x13 too few data bytes,
0x15 too many (or a STRING longer than --string-capacity), 0xFF with
0x2105 elements past the end of the tag (or an element count of 0) and 0xFF
with 0x2107 a written type that is not the tag's.

Tag values on the control port (area = the tag's name as declared): one
element each, held as unsigned bit patterns of the type's width (REAL and
LREAL as IEEE-754 bits, 1.0 = 0x3F800000); BOOL 0 or 1 (a written byte
other than 0 stores 1, a read gives 0x01); a STRING area holds the length at
index 0 and the characters' codes at 1 ... capacity; a length set there
above the capacity is read out as it stands, with the capacity's characters
(a reply whose length byte claims more than it carries).

PCCC. Execute PCCC data: requestor ID (its length byte L >= 7, vendor (2),
serial (4), L-7 more bytes), then CMD, STS, TNS (2), FNC and the parameters.
The reply data: the requestor ID as received, then CMD | 0x40, STS, TNS,
EXT STS when STS is 0xF0, and the data. CMD must be 0x0F (else STS 0x10).
Functions: 0x68 typed read (packet offset, total transaction, logical binary
address, size = element count) -> type/size descriptor and data; 0x67 typed
write (packet offset, total transaction, address, descriptor (an array's
or one element's), data); 0xA2, 0xAA, 0xAB, 0x01, 0x00 and 0x26 as the DF1
device (df1/df1device.py) serves them, on the same files. A command shorter
than CMD, STS and TNS is refused with CIP status 0x13. A logical binary
address is a level mask (0x06: file, element; 0x0E: file, element,
sub-element) and a value each (one byte up to 254, else 0xFF and 2 bytes).
The packet offset counts elements. The descriptor of a reply is 0x99 0x09,
the size (data bytes + 1) and the element's descriptor: 0x42 integer (N, B,
S, O, I and every sub-element), 0x94 0x08 float (F; the size then counts
data + 2), 0x56 timer, 0x66 counter, 0x76 control; sizes above 255 take two
bytes (0x9A). A typed write's element
type must be the file's (else STS 0xF0, EXT STS 0x11) and its data the
descriptor's size (else STS 0x10). Files, as the DF1 device has them (area
names O0, I1, S2, B3, T4, C5, R6, N7, F8; N7 1000 words, F8 256 floats as
IEEE-754 bits); other errors: STS 0xF0 with EXT STS 0x06 (no such file) or
0x0A (past the file's end).

The kit's generic faults (silence, drop, cut, split, slow, garble, replace,
junk) act on the whole encapsulation reply; under them the request is
served.

Family faults ({"op": "fault", "mode": ..., "count": n, "on": kind}). A fault
with "on" waits for a request of that kind; every request takes the first
ordered fault that applies to it. Kinds: the encapsulation commands "nop",
"list_services", "list_identity", "list_interfaces", "register",
"unregister", "rr" (SendRRData), "unit" (SendUnitData), and the CIP services
"unconnected_send", "forward_open", "forward_close", "get_attribute_all",
"multiple_service", "read_tag", "write_tag", "pccc" (inside an
Unconnected_Send both the wrapper and the embedded service match; the
requests of a Multiple_Service_Packet are not kinds of their own). The
kit's faults take "on" too.
  status [status]          the reply's encapsulation status is `status`
                           (default 0x0064) with no data part (a
                           RegisterSession reply then carries handle 0); the
                           request is not carried out
  wrong_session [handle]   the reply's session handle is `handle` (default
                           the right one + 1); the request is served
  wrong_command [command]  the reply's command field is `command` (default
                           0x0000); the request is served
  close_mid [keep]         only the first `keep` bytes of the reply (default
                           half) are sent, then the connection is closed;
                           the request is served
  cip_status [general, extended]  the CIP reply (the embedded one inside
                           Unconnected_Send) carries general status
                           `general` (default 0x01) and the additional status
                           words `extended` (default [0x0100]) and no data (a
                           Forward_Open refusal its refusal data); the
                           request is not carried out
  wrong_service [service]  the CIP reply's service byte is `service`
                           (default the right one + 1); the request is served
  wrong_sequence [sequence]  a connected reply's sequence count is `sequence`
                           (default the request's + 1); the request is served
  expire                   every open connection ends, as when its time-out
                           runs out, before the request is served (a
                           connected request on one then gets no reply)
  pccc_sts [sts, ext]      the PCCC reply carries STS `sts` (default 0x10)
                           and, for 0xF0, EXT STS `ext` (default 0x06), no
                           data; the command is not carried out
"""

import argparse
import math
import os
import re
import socket
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "df1"))
import devicekit  # noqa: E402
import df1device  # noqa: E402

DEFAULT_PORT = 44818
HEADER = 24

NOP, LIST_SERVICES, LIST_IDENTITY, LIST_INTERFACES = 0x0000, 0x0004, 0x0063, 0x0064
REGISTER, UNREGISTER, SEND_RR, SEND_UNIT = 0x0065, 0x0066, 0x006F, 0x0070
COMMAND_KINDS = {NOP: "nop", LIST_SERVICES: "list_services", LIST_IDENTITY: "list_identity",
                 LIST_INTERFACES: "list_interfaces", REGISTER: "register", UNREGISTER: "unregister",
                 SEND_RR: "rr", SEND_UNIT: "unit"}

INVALID_COMMAND, INCORRECT_DATA = 0x0001, 0x0003
INVALID_SESSION, INVALID_LENGTH, UNSUPPORTED_REVISION = 0x0064, 0x0065, 0x0069

NULL_ADDRESS, CONNECTED_ADDRESS, CONNECTED_DATA, UNCONNECTED_DATA = 0x0000, 0x00A1, 0x00B1, 0x00B2

UNCONNECTED_SEND, FORWARD_OPEN, FORWARD_CLOSE = 0x52, 0x54, 0x4E
GET_ATTRIBUTE_ALL, MULTIPLE_SERVICE, EXECUTE_PCCC, READ_TAG, WRITE_TAG = 0x01, 0x0A, 0x4B, 0x4C, 0x4D
SERVICE_KINDS = {MULTIPLE_SERVICE: "multiple_service", UNCONNECTED_SEND: "unconnected_send", FORWARD_OPEN: "forward_open",
                 FORWARD_CLOSE: "forward_close", GET_ATTRIBUTE_ALL: "get_attribute_all",
                 EXECUTE_PCCC: "pccc", READ_TAG: "read_tag", WRITE_TAG: "write_tag"}
CONNECTION_MANAGER, IDENTITY, MESSAGE_ROUTER, PCCC_OBJECT = 0x06, 0x01, 0x02, 0x67

CONNECTION_FAILURE, PATH_SEGMENT_ERROR, PATH_UNKNOWN, PARTIAL_TRANSFER = 0x01, 0x04, 0x05, 0x06
SERVICE_NOT_SUPPORTED, REPLY_TOO_LARGE, NOT_ENOUGH_DATA, TOO_MUCH_DATA = 0x08, 0x11, 0x13, 0x15
EMBEDDED_SERVICE_ERROR, GENERAL_ERROR = 0x1E, 0xFF
DUPLICATE_FORWARD_OPEN, TRANSPORT_NOT_SUPPORTED, CONNECTION_NOT_FOUND = 0x0100, 0x0103, 0x0107
INVALID_CONNECTION_TYPE, INVALID_CONNECTION_SIZE, OUT_OF_CONNECTIONS = 0x0108, 0x0109, 0x0113
INVALID_PORT, INVALID_LINK, INVALID_CONNECTION_PATH = 0x0311, 0x0312, 0x0315
BEYOND_END, WRONG_TYPE = 0x2105, 0x2107
UNCONNECTED_REPLY_LIMIT = 504
LOGICAL_KINDS = {0x20: "class", 0x24: "instance", 0x30: "attribute", 0x2C: "point", 0x28: "element"}
CONNECTION_MANAGER_PATH = [("class", CONNECTION_MANAGER), ("instance", 1)]

FIRST_SESSION_HANDLE, FIRST_CONNECTION_ID = 0x00010001, 0x40000001
IDENTITY_NAME = b"1756-L61/B LOGIX5561"
IDENTITY_ATTRIBUTES = struct.pack("<HHHBBHI", 1, 0x0E, 0x0036, 20, 11, 0x0030, 0x00C0FFEE)

PCCC_ILLEGAL_FORMAT, PCCC_EXT_STATUS, PCCC_ILLEGAL_TYPE = 0x10, 0xF0, 0x11
PCCC_INTEGER, PCCC_TIMER, PCCC_COUNTER, PCCC_CONTROL, PCCC_FLOAT, PCCC_ARRAY = 4, 5, 6, 7, 8, 9
PCCC_FILE_TYPES = {"T": PCCC_TIMER, "C": PCCC_COUNTER, "R": PCCC_CONTROL, "F": PCCC_FLOAT}

LOGIX_TYPES = {"BOOL": (0xC1, 1), "SINT": (0xC2, 1), "INT": (0xC3, 2), "DINT": (0xC4, 4),
               "USINT": (0xC6, 1), "UINT": (0xC7, 2), "UDINT": (0xC8, 4), "REAL": (0xCA, 4),
               "LREAL": (0xCB, 8), "DWORD": (0xD3, 4), "STRING": (0xDA, 1)}
STRING_TYPE = 0xDA
DEFAULT_TAGS = ["DintTag:DINT", "IntTag:INT", "SintTag:SINT", "RealTag:REAL", "LrealTag:LREAL",
                "BoolTag:BOOL", "DwordTag:DWORD", "UdintTag:UDINT", "StringTag:STRING",
                "DintArray:DINT:10", "RealArray:REAL:10", "BoolArray:BOOL:8", "Grid:DINT:3,4",
                "Prog.Tank:REAL", "Program:Main.Speed:DINT"]


class CipError(Exception):
    """The request is answered with this general status, additional status
    words and data."""

    def __init__(self, general, extended=(), data=b""):
        super().__init__("CIP status %02X" % general)
        self.general, self.extended, self.data = general, list(extended), data


class Reader:
    """Reads the fields of a CIP request in order; running short is
    `short` (a CIP general status)."""

    def __init__(self, data, short=NOT_ENOUGH_DATA):
        self.data, self.pos, self.short = data, 0, short

    def take(self, count):
        if count < 0 or self.pos + count > len(self.data):
            raise CipError(self.short)
        chunk = self.data[self.pos:self.pos + count]
        self.pos += count
        return chunk

    def unpack(self, layout):
        return struct.unpack("<" + layout, self.take(struct.calcsize("<" + layout)))

    def byte(self):
        return self.take(1)[0]

    def word(self):
        return self.unpack("H")[0]

    def rest(self):
        return self.take(len(self.data) - self.pos)

    def at_end(self):
        return self.pos == len(self.data)


def parse_path(path):
    """The segments of a CIP path: ("port", port, link), ("class", n),
    ("instance", n), ("attribute", n), ("point", n), ("symbol", text) and
    ("element", n). Anything else is a path segment error."""
    reader, segments = Reader(path, PATH_SEGMENT_ERROR), []
    while not reader.at_end():
        kind = reader.byte()
        if kind < 0x20:
            link_size = reader.byte() if kind & 0x10 else 1
            if kind & 0x0F == 0x0F:
                raise CipError(PATH_SEGMENT_ERROR)
            link = reader.take(link_size)
            if kind & 0x10 and link_size % 2:
                reader.take(1)
            segments.append(("port", kind & 0x0F, int.from_bytes(link, "little")))
        elif kind in (0x20, 0x24, 0x30, 0x2C, 0x28):
            segments.append((LOGICAL_KINDS[kind & 0xFC], reader.byte()))
        elif kind in (0x21, 0x25, 0x31, 0x2D, 0x29):
            reader.take(1)
            segments.append((LOGICAL_KINDS[kind & 0xFC], reader.word()))
        elif kind == 0x2A:
            reader.take(1)
            segments.append(("element", reader.unpack("I")[0]))
        elif kind == 0x91:
            length = reader.byte()
            segments.append(("symbol", reader.take(length).decode("latin-1")))
            if length % 2:
                reader.take(1)
        else:
            raise CipError(PATH_SEGMENT_ERROR)
    return segments


def forward_open_failure(data):
    """The data of a refused Forward_Open: serial, vendor, originator serial,
    remaining path size, reserved."""
    return data[10:18].ljust(8, b"\0") + b"\0\0"


def mr_reply(service, general=0, extended=(), data=b""):
    return bytes([service | 0x80, 0, general, len(extended)]) + b"".join(struct.pack("<H", w) for w in extended) + data


def header(command, length, handle, status, context):
    return struct.pack("<HHII8sI", command, length, handle, status, context, 0)


def cpf(*items):
    return struct.pack("<H", len(items)) + b"".join(struct.pack("<HH", kind, len(data)) + data for kind, data in items)


def parse_cpf(data):
    """The items (type, data) of a common packet that fills `data`, or None."""
    if len(data) < 2:
        return None
    count, pos, items = struct.unpack_from("<H", data)[0], 2, []
    for _ in range(count):
        if pos + 4 > len(data):
            return None
        kind, length = struct.unpack_from("<HH", data, pos)
        if pos + 4 + length > len(data):
            return None
        items.append((kind, data[pos + 4:pos + 4 + length]))
        pos += 4 + length
    return items if pos == len(data) else None


def logix_type(type_name):
    """Type code and element bytes of a type name or of a raw "0xC5/8"."""
    if type_name in LOGIX_TYPES:
        return LOGIX_TYPES[type_name]
    code, width = type_name.split("/")
    return int(code, 16), int(width)


RAW_TYPE = re.compile(r"0X[0-9A-F]{2,4}/[1-8]")


class Tag(devicekit.Area):
    """A Logix tag: `dims` elements of one type; a STRING holds its length
    at index 0 and then its characters."""

    def __init__(self, type_name, dims, capacity):
        self.type_code, self.element_bytes = logix_type(type_name)
        self.dims = dims
        self.is_string = self.type_code == STRING_TYPE
        count = capacity + 1 if self.is_string else math.prod(dims)
        super().__init__(count, 1 if type_name == "BOOL" else 8 * self.element_bytes)

    @property
    def elements(self):
        return 1 if self.is_string else len(self.values)

    def first_element(self, indices):
        if not indices:
            return 0
        if self.is_string or len(indices) != len(self.dims):
            raise CipError(GENERAL_ERROR, [BEYOND_END])
        linear = 0
        for index, size in zip(indices, self.dims):
            if index >= size:
                raise CipError(GENERAL_ERROR, [BEYOND_END])
            linear = linear * size + index
        return linear

    def read(self, first, count, limit):
        """Reply data of a Read Tag: type code and the elements that fit in
        `limit` bytes."""
        type_code = struct.pack("<H", self.type_code)
        if self.is_string:
            length = self.values[0]
            return 0, type_code + bytes([length]) + bytes(self.values[1:1 + length])  # as set, see the manual
        if count < 1 or first + count > self.elements:
            raise CipError(GENERAL_ERROR, [BEYOND_END])
        fitting = min(count, max(0, limit - 2) // self.element_bytes)
        data = b"".join(v.to_bytes(self.element_bytes, "little") for v in self.values[first:first + fitting])
        return (0 if fitting == count else PARTIAL_TRANSFER), type_code + data

    def write(self, first, type_code, count, data):
        if type_code != self.type_code:
            raise CipError(GENERAL_ERROR, [WRONG_TYPE])
        if self.is_string:
            if count != 1 or not data or len(data) < 1 + data[0]:
                raise CipError(NOT_ENOUGH_DATA)
            if len(data) > 1 + data[0] or data[0] > len(self.values) - 1:
                raise CipError(TOO_MUCH_DATA)
            self.values[0] = data[0]
            self.values[1:1 + data[0]] = list(data[1:])
            return
        if count < 1 or first + count > self.elements:
            raise CipError(GENERAL_ERROR, [BEYOND_END])
        size = self.element_bytes
        if len(data) != count * size:
            raise CipError(NOT_ENOUGH_DATA if len(data) < count * size else TOO_MUCH_DATA)
        for i in range(count):
            value = int.from_bytes(data[i * size:(i + 1) * size], "little")
            self.values[first + i] = (1 if value else 0) if self.bits == 1 else value


class Connection:
    """A class 3 connection: the session that opened it, its IDs, the
    serial/vendor/originator triplet, its size and the last exchange (a
    repeated sequence count is answered with the last reply)."""

    def __init__(self, owner, o_t_id, t_o_id, triplet, size):
        self.owner, self.o_t_id, self.t_o_id, self.triplet, self.size = owner, o_t_id, t_o_id, triplet, size
        self.last_sequence, self.last_reply = None, None

    def alive(self):
        return self.owner.stream.fileno() >= 0


class EipDevice(devicekit.Device):
    """Logix controller on EtherNet/IP."""

    def __init__(self):
        super().__init__()
        self.slot = 0
        self.capacity = 82
        self.max_length = 4096
        self.max_connections = 8
        self.tags = {}
        self.connections = []
        self.next_handle = FIRST_SESSION_HANDLE
        self.next_connection_id = FIRST_CONNECTION_ID
        self.request_kinds = set()
        self.pccc = df1device.Df1Device()

    def add_arguments(self, parser):
        parser.add_argument("--slot", type=int, default=0, help="the controller's slot on the backplane")
        parser.add_argument("--tag", action="append", default=[], metavar="NAME:TYPE[:DIMS]", help="a tag")
        parser.add_argument("--string-capacity", type=int, default=82, help="characters of a STRING tag")
        parser.add_argument("--max-length", type=int, default=4096, help="longest encapsulation data part")
        parser.add_argument("--max-connections", type=int, default=8, help="class 3 connections at once")

    def configure(self, options):
        self.slot = options.slot
        self.capacity = options.string_capacity
        self.max_length = options.max_length
        self.max_connections = options.max_connections
        for text in DEFAULT_TAGS + options.tag:
            name, type_name, dims = self.split_tag(text)
            shape = [int(n) for n in dims.split(",")] if re.fullmatch(r"\d+(,\d+)*", dims) else []
            if not name or (dims and not shape) or any(n < 1 for n in shape) or (type_name == "STRING" and dims):
                sys.exit("not a tag: %r" % text)
            self.tags[name.lower()] = tag = Tag(type_name, shape or [1], self.capacity)
            self.areas = {key: area for key, area in self.areas.items() if key.lower() != name.lower()}
            self.areas[name] = tag
        self.pccc.configure(argparse.Namespace(station=1, file=[]))
        self.areas.update(self.pccc.areas)

    @staticmethod
    def split_tag(text):
        """Name, type and dimensions of NAME:TYPE[:DIMS]; the name may hold a
        colon (Program:Main.Speed)."""
        parts = text.split(":")
        for cut in range(len(parts) - 1, 0, -1):
            if parts[cut].upper() in LOGIX_TYPES or RAW_TYPE.fullmatch(parts[cut].upper()):
                return ":".join(parts[:cut]), parts[cut].upper(), ":".join(parts[cut + 1:])
        return "", "", ""

    # -- the kit's hooks ---------------------------------------------------

    def request_length(self, buffer):
        if len(buffer) < HEADER:
            return 0
        total = HEADER + struct.unpack_from("<H", buffer, 2)[0]
        return total if len(buffer) >= total else 0

    def connected(self, session):
        session.state["handle"] = 0

    def takes_faults(self, request):
        # The kit asks this just before take_fault(): remember what the
        # request is, so that a fault with "on" can wait for its kind.
        self.request_kinds = self.kinds_of(request)
        return True

    def take_fault(self, applies=None):
        def waits_for_this(fault):
            return fault.get("on") in (None, *self.request_kinds) and (applies is None or applies(fault))
        return super().take_fault(waits_for_this)

    def kinds_of(self, request):
        command = struct.unpack_from("<H", request)[0]
        kinds = {COMMAND_KINDS.get(command, "unknown")}
        if command in (SEND_RR, SEND_UNIT):
            items = parse_cpf(request[HEADER + 6:]) or []
            if len(items) >= 2:
                message = items[1][1][2:] if command == SEND_UNIT else items[1][1]
                kinds |= self.service_kinds(message)
        return kinds

    def service_kinds(self, message):
        if not message:
            return set()
        kinds = {SERVICE_KINDS.get(message[0], "other")}
        if message[0] == UNCONNECTED_SEND and len(message) >= 2:
            embedded = message[2 + 2 * message[1] + 4:]
            kinds |= self.service_kinds(embedded)
        return kinds

    # -- encapsulation -----------------------------------------------------

    def answer(self, request, session):
        command, length, handle, _status, context, options = struct.unpack_from("<HHII8sI", request)
        data = request[HEADER:]
        if options != 0 or command == NOP:
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        if command == UNREGISTER:
            if handle == session.state["handle"] != 0:
                session.state["handle"] = 0
                self.close(session)
            return None
        if mode == "expire":
            self.connections.clear()
        if mode == "status":
            status = int(fault.get("status", INVALID_SESSION))
            return header(command, 0, 0 if command == REGISTER else handle, status, context)
        status, reply_handle, reply = self.serve(command, length, handle, data, session)
        if reply is None and status == 0:
            return None
        frame = header(command, len(reply or b""), reply_handle, status, context) + (reply or b"")
        if mode == "wrong_session":
            frame = frame[:4] + struct.pack("<I", int(fault.get("handle", reply_handle + 1)) & 0xFFFFFFFF) + frame[8:]
        elif mode == "wrong_command":
            frame = struct.pack("<H", int(fault.get("command", 0))) + frame[2:]
        elif mode == "close_mid":
            session.stream.write(frame[:int(fault.get("keep", len(frame) // 2))])
            self.close(session)
            return None
        return frame

    def serve(self, command, length, handle, data, session):
        """(status, session handle, data part) of the reply to one command;
        data part None: no reply."""
        if length > self.max_length:
            return INVALID_LENGTH, handle, None
        if command in (LIST_SERVICES, LIST_IDENTITY, LIST_INTERFACES):
            if data:
                return INVALID_LENGTH, handle, None
            return 0, handle, self.list_reply(command)
        if command == REGISTER:
            return self.register(data, session)
        if command in (SEND_RR, SEND_UNIT):
            if handle == 0 or handle != session.state["handle"]:
                return INVALID_SESSION, handle, None
            items = parse_cpf(data[6:]) if len(data) >= 6 and data[:4] == b"\0\0\0\0" else None
            handler = self.send_rr if command == SEND_RR else self.send_unit
            reply = handler(items, session) if items is not None and len(items) == 2 else INCORRECT_DATA
            if isinstance(reply, int):
                return reply, handle, None
            return 0, handle, reply
        return INVALID_COMMAND, handle, None

    @staticmethod
    def list_reply(command):
        if command == LIST_SERVICES:
            return cpf((0x0100, struct.pack("<HH16s", 1, 0x0120, b"Communications")))
        if command == LIST_IDENTITY:
            address = struct.pack(">hH4s8x", 2, DEFAULT_PORT, socket.inet_aton("127.0.0.1"))
            identity = (struct.pack("<H", 1) + address + IDENTITY_ATTRIBUTES
                        + bytes([len(IDENTITY_NAME)]) + IDENTITY_NAME + b"\x03")
            return cpf((0x000C, identity))
        return struct.pack("<H", 0)

    def register(self, data, session):
        if len(data) != 4:
            return INVALID_LENGTH, 0, None
        if session.state["handle"]:
            return INVALID_COMMAND, 0, None
        version, flags = struct.unpack("<HH", data)
        if version != 1 or flags != 0:
            return UNSUPPORTED_REVISION, 0, struct.pack("<HH", 1, 0)
        handle = self.next_handle
        self.next_handle += 1
        session.state["handle"] = handle
        return 0, handle, data

    @staticmethod
    def close(session):
        """Ends the connection; the kit forgets it when it sees the end."""
        try:
            session.stream.conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    # -- CPF ---------------------------------------------------------------

    def send_rr(self, items, session):
        (address_type, address), (data_type, message) = items
        if address_type != NULL_ADDRESS or address or data_type != UNCONNECTED_DATA:
            return INCORRECT_DATA
        reply = self.execute(message, session, UNCONNECTED_REPLY_LIMIT)
        return b"\0\0\0\0\0\0" + cpf((NULL_ADDRESS, b""), (UNCONNECTED_DATA, reply))

    def send_unit(self, items, session):
        (address_type, address), (data_type, data) = items
        if address_type != CONNECTED_ADDRESS or len(address) != 4 or data_type != CONNECTED_DATA or len(data) < 2:
            return INCORRECT_DATA
        o_t_id = struct.unpack("<I", address)[0]
        connection = next((c for c in self.open_connections() if c.o_t_id == o_t_id and c.owner is session), None)
        if connection is None:
            return None
        sequence = struct.unpack_from("<H", data)[0]
        if sequence == connection.last_sequence:
            reply = connection.last_reply
        else:
            reply = self.execute(data[2:], session, connection.size - 2)
            connection.last_sequence, connection.last_reply = sequence, reply
        fault = session.fault or {}
        if fault.get("mode") == "wrong_sequence":
            sequence = int(fault.get("sequence", sequence + 1)) & 0xFFFF
        return b"\0\0\0\0\0\0" + cpf((CONNECTED_ADDRESS, struct.pack("<I", connection.t_o_id)),
                                     (CONNECTED_DATA, struct.pack("<H", sequence) + reply))

    # -- CIP ---------------------------------------------------------------

    def execute(self, message, session, limit):
        """The reply to one CIP request; `limit` bounds the reply's size."""
        if len(message) < 2 or len(message) < 2 + 2 * message[1]:
            return mr_reply(message[0] if message else 0, PATH_SEGMENT_ERROR)
        service, words = message[0], message[1]
        path, data = message[2:2 + 2 * words], message[2 + 2 * words:]
        # The family's CIP faults hit the request an Unconnected_Send carries.
        fault = (session.fault or {}) if service != UNCONNECTED_SEND else {}
        mode = fault.get("mode")
        try:
            segments = parse_path(path)
            if service == UNCONNECTED_SEND and segments == CONNECTION_MANAGER_PATH:
                return self.unconnected_send(data, session)
            if mode == "cip_status":
                failure = forward_open_failure(data) if service == FORWARD_OPEN else b""
                raise CipError(int(fault.get("general", CONNECTION_FAILURE)),
                               fault.get("extended", [DUPLICATE_FORWARD_OPEN]), failure)
            general, reply_data = self.dispatch(service, segments, data, session, limit)
            reply = mr_reply(service, general, (), reply_data)
        except CipError as error:
            reply = mr_reply(service, error.general, error.extended, error.data)
        if mode == "wrong_service":
            reply = bytes([int(fault.get("service", reply[0] + 1)) & 0xFF]) + reply[1:]
        return reply

    def dispatch(self, service, segments, data, session, limit):
        if segments and segments[0][0] == "symbol":
            return self.tag_service(service, segments, data, limit)
        if [s[0] for s in segments] != ["class", "instance"]:
            raise CipError(PATH_SEGMENT_ERROR if any(s[0] == "symbol" for s in segments) else PATH_UNKNOWN)
        target = (segments[0][1], segments[1][1])
        if target == (CONNECTION_MANAGER, 1):
            if service == FORWARD_OPEN:
                return 0, self.forward_open(data, session)
            if service == FORWARD_CLOSE:
                return 0, self.forward_close(data)
            raise CipError(SERVICE_NOT_SUPPORTED)
        if target == (IDENTITY, 1):
            if service == GET_ATTRIBUTE_ALL:
                return 0, IDENTITY_ATTRIBUTES + bytes([len(IDENTITY_NAME)]) + IDENTITY_NAME
            raise CipError(SERVICE_NOT_SUPPORTED)
        if target == (PCCC_OBJECT, 1):
            if service == EXECUTE_PCCC:
                return 0, self.execute_pccc(data, session)
            raise CipError(SERVICE_NOT_SUPPORTED)
        if target == (MESSAGE_ROUTER, 1):
            if service == MULTIPLE_SERVICE:
                return self.multiple_service(data, session, limit)
            raise CipError(SERVICE_NOT_SUPPORTED)
        raise CipError(PATH_UNKNOWN)

    def multiple_service(self, data, session, limit):
        """Serves the requests of a Multiple_Service_Packet in order; the
        family's faults hit the packet, not the requests it carries."""
        reader = Reader(data)
        count = reader.word()
        offsets = list(reader.unpack("%dH" % count)) + [len(data)]
        if any(not 2 + 2 * count <= a <= b for a, b in zip(offsets, offsets[1:])):
            raise CipError(NOT_ENOUGH_DATA)
        fault, session.fault = session.fault, None
        replies = [self.execute(data[a:b], session, limit) for a, b in zip(offsets, offsets[1:])]
        session.fault = fault
        table, position = b"", 2 + 2 * count
        for reply in replies:
            table += struct.pack("<H", position)
            position += len(reply)
        if 4 + position > limit:
            raise CipError(REPLY_TOO_LARGE)
        general = EMBEDDED_SERVICE_ERROR if any(reply[2] for reply in replies) else 0
        return general, struct.pack("<H", count) + table + b"".join(replies)

    def check_route(self, segments):
        """The segments behind a route that leads to this controller."""
        route = [s for s in segments if s[0] == "port"]
        if segments[:len(route)] != route or len(route) > 1:
            raise CipError(CONNECTION_FAILURE, [INVALID_LINK])
        if route and route[0][1] != 1:
            raise CipError(CONNECTION_FAILURE, [INVALID_PORT])
        if route and route[0][2] != self.slot:
            raise CipError(CONNECTION_FAILURE, [INVALID_LINK])
        return segments[len(route):]

    def unconnected_send(self, data, session):
        reader = Reader(data)
        reader.take(2)
        request = reader.take(reader.word())
        if len(request) % 2:
            reader.take(1)
        route_words = reader.byte()
        reader.take(1)
        route = reader.take(2 * route_words)
        try:
            if self.check_route(parse_path(route)):
                raise CipError(CONNECTION_FAILURE, [INVALID_LINK])
        except CipError as error:
            raise CipError(error.general, error.extended, bytes([route_words, 0]))
        return self.execute(request, session, UNCONNECTED_REPLY_LIMIT)

    def open_connections(self):
        self.connections = [c for c in self.connections if c.alive()]
        return self.connections

    def forward_open(self, data, session):
        reader = Reader(data)
        (_tick, _ticks, _o_t, t_o_id, serial, vendor, originator, _multiplier,
         o_t_rpi, o_t_parameters, t_o_rpi, t_o_parameters, transport, words) = reader.unpack("BBIIHHIB3xIHIHBB")
        path = reader.take(2 * words)
        triplet = (serial, vendor, originator)
        failure = forward_open_failure(data)

        def refuse(extended):
            raise CipError(CONNECTION_FAILURE, [extended], failure)

        try:
            rest = self.check_route(parse_path(path))
        except CipError as error:
            refuse(error.extended[0] if error.extended else INVALID_CONNECTION_PATH)
        if rest != [("class", MESSAGE_ROUTER), ("instance", 1)]:
            refuse(INVALID_CONNECTION_PATH)
        if transport & 0x0F != 3:
            refuse(TRANSPORT_NOT_SUPPORTED)
        if any((p >> 13) & 3 != 2 for p in (o_t_parameters, t_o_parameters)):
            refuse(INVALID_CONNECTION_TYPE)
        size = o_t_parameters & 0x1FF
        if size < 8 or t_o_parameters & 0x1FF < 8:
            refuse(INVALID_CONNECTION_SIZE)
        if any(c.triplet == triplet for c in self.open_connections()):
            refuse(DUPLICATE_FORWARD_OPEN)
        if len(self.connections) >= self.max_connections:
            refuse(OUT_OF_CONNECTIONS)
        o_t_id = self.next_connection_id
        self.next_connection_id += 1
        self.connections.append(Connection(session, o_t_id, t_o_id, triplet, min(size, t_o_parameters & 0x1FF)))
        return struct.pack("<IIHHIIIBB", o_t_id, t_o_id, serial, vendor, originator, o_t_rpi, t_o_rpi, 0, 0)

    def forward_close(self, data):
        reader = Reader(data)
        _tick, _ticks, serial, vendor, originator, words, _reserved = reader.unpack("BBHHIBB")
        reader.take(2 * words)
        triplet = (serial, vendor, originator)
        reply = struct.pack("<HHI", *triplet) + b"\0\0"
        connection = next((c for c in self.open_connections() if c.triplet == triplet), None)
        if connection is None:
            raise CipError(CONNECTION_FAILURE, [CONNECTION_NOT_FOUND], reply)
        self.connections.remove(connection)
        return reply

    # -- tags --------------------------------------------------------------

    def tag_service(self, service, segments, data, limit):
        tag, indices = self.find_tag(segments)
        reader = Reader(data)
        if service == READ_TAG:
            count = reader.word()
            return tag.read(tag.first_element(indices), count, limit - 4)
        if service == WRITE_TAG:
            type_code, count = reader.unpack("HH")
            tag.write(tag.first_element(indices), type_code, count, reader.rest())
            return 0, b""
        raise CipError(SERVICE_NOT_SUPPORTED)

    def find_tag(self, segments):
        """The tag a symbolic path names and the element indices after it."""
        name, pending = "", []
        for segment in segments:
            if segment[0] == "symbol":
                if pending:
                    name += "[%s]" % ",".join(str(i) for i in pending)
                    pending = []
                name += ("." if name else "") + segment[1]
            elif segment[0] == "element":
                pending.append(segment[1])
            else:
                raise CipError(PATH_SEGMENT_ERROR)
        tag = self.tags.get(name.lower())
        if tag is None:
            raise CipError(PATH_SEGMENT_ERROR)
        return tag, pending

    # -- PCCC --------------------------------------------------------------

    def execute_pccc(self, data, session):
        if not data or data[0] < 7 or len(data) < data[0] + 4:
            raise CipError(NOT_ENOUGH_DATA)
        requestor, command = data[:data[0]], data[data[0]:]
        cmd, tns = command[0], command[2:4]
        fault = session.fault or {}
        sts, reply = 0, b""
        try:
            if fault.get("mode") == "pccc_sts":
                raise df1device.Status(int(fault.get("sts", PCCC_ILLEGAL_FORMAT)), int(fault.get("ext", 0x06)))
            if cmd != 0x0F or len(command) < 5:
                raise df1device.Status(PCCC_ILLEGAL_FORMAT)
            reply = self.pccc_command(command[4], df1device.Fields(command[5:]), command[4:])
        except df1device.Status as status:
            sts, reply = status.sts, bytes([status.ext]) if status.sts == PCCC_EXT_STATUS else b""
        return requestor + bytes([cmd | 0x40, sts]) + tns + reply

    def pccc_command(self, function, fields, command):
        if function == 0x68:
            packet_offset, _total = fields.word(), fields.word()
            data_file, offset, element_type, element_bytes = self.logical_address(fields)
            count = fields.word()
            fields.end()
            data = data_file.bytes_at(offset + packet_offset * element_bytes, count * element_bytes)
            return encode_array_descriptor(element_type, element_bytes, len(data)) + data
        if function == 0x67:
            packet_offset, _total = fields.word(), fields.word()
            data_file, offset, element_type, element_bytes = self.logical_address(fields)
            written_type, written_bytes, data = decode_array_descriptor(fields)
            if written_type != element_type or written_bytes != element_bytes:
                raise df1device.Status(PCCC_EXT_STATUS, PCCC_ILLEGAL_TYPE)
            data_file.store(offset + packet_offset * element_bytes, data)
            return b""
        return self.pccc.command(df1device.Fields(command))

    def logical_address(self, fields):
        """File, byte offset, PCCC element type and element bytes of a
        logical binary address."""
        sub_element = fields.data[fields.pos] == 0x0E if fields.pos < len(fields.data) else False
        data_file, offset = self.pccc.level_address(fields)
        if sub_element:
            return data_file, offset, PCCC_INTEGER, 2
        element_type = PCCC_FILE_TYPES.get(data_file.letter, PCCC_INTEGER)
        return data_file, offset, element_type, data_file.element_bytes


def encode_descriptor(type_id, size, size_byte=False):
    """A PCCC type/size descriptor: flag byte, then the type id's and the
    size's own bytes where they do not fit the flag's bits (the size always
    in bytes of its own with `size_byte`)."""
    flag, extra = 0, b""
    if type_id <= 7:
        flag |= type_id << 4
    else:
        flag |= 0x80 | (1 << 4)
        extra += bytes([type_id])
    if size <= 7 and not size_byte:
        flag |= size
    else:
        width = 1 if size <= 0xFF else 2
        flag |= 0x08 | width
        extra += size.to_bytes(width, "little")
    return bytes([flag]) + extra


def encode_array_descriptor(element_type, element_bytes, data_length):
    """The descriptor of an array of `data_length` bytes: its size counts the
    element's descriptor too."""
    element = encode_descriptor(element_type, element_bytes)
    return encode_descriptor(PCCC_ARRAY, data_length + len(element), size_byte=True) + element


def decode_descriptor(fields):
    """(type id, size, descriptor bytes) of the descriptor at the fields."""
    start = fields.pos
    flag = fields.byte()
    if flag & 0x80:
        width = (flag >> 4) & 7
        if width not in (1, 2, 4):
            raise df1device.Status(PCCC_ILLEGAL_FORMAT)
        type_id = int.from_bytes(fields.take(width), "little")
    else:
        type_id = (flag >> 4) & 7
    if flag & 0x08:
        width = flag & 7
        if width not in (1, 2, 4):
            raise df1device.Status(PCCC_ILLEGAL_FORMAT)
        size = int.from_bytes(fields.take(width), "little")
    else:
        size = flag & 0x0F
    return type_id, size, fields.pos - start


def decode_array_descriptor(fields):
    """(element type, element bytes, data) of a typed write's descriptor and
    data; the data must fill the descriptor's size."""
    type_id, size, _ = decode_descriptor(fields)
    if type_id != PCCC_ARRAY:
        element_type, element_bytes, data = type_id, size, fields.rest()
        if len(data) != size:
            raise df1device.Status(PCCC_ILLEGAL_FORMAT)
        return element_type, element_bytes, data
    element_type, element_bytes, element_length = decode_descriptor(fields)
    data = fields.rest()
    if element_bytes < 1 or len(data) != size - element_length or len(data) % element_bytes:
        raise df1device.Status(PCCC_ILLEGAL_FORMAT)
    return element_type, element_bytes, data


def main():
    if not any(a.split("=")[0] in ("--tcp", "--serial") for a in sys.argv[1:]):
        sys.argv[1:1] = ["--tcp", str(DEFAULT_PORT)]
    devicekit.run(EipDevice())


if __name__ == "__main__":
    main()

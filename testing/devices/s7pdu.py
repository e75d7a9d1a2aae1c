"""The S7 PDU of read and write jobs, as every S7 transport carries it: its
header, variable items, data items and their return codes, and the byte
areas of a controller's memory. A family's device derives from S7Jobs next
to devicekit.Device, fills `by_code` (area code -> area) and sets
`longest_pdu`; job() turns a job PDU into its reply PDU under the family
faults error_class, return_code, wrong_ref, message_type, short_data and
overlong, each for the next job ({"op": "fault", "mode": ..., "count": n}):
  error_class [class, code]  the reply is the error PDU with this class
                         (default 0x85) and code (default 0x00); nothing
                         carried out
  return_code [code]     every item's RC is `code` (default 0x0A), read
                         items without data; nothing carried out
  wrong_ref [ref]        the reply PDU carries REF `ref` (default the job's
                         + 1, modulo 65536); the job is carried out
  message_type [type]    the reply PDU carries message type `type` (default
                         1, a job); the job is carried out
  short_data [missing]   each read reply item carries `missing` (default
                         1) elements fewer than asked, its LEN and the
                         header's DLEN saying so
  overlong [extra]       each read reply item's LEN announces `extra`
                         (default 1) elements more than its data and the
                         PDU carry
"""

import devicekit

READ, WRITE = 0x04, 0x05
SUCCESS = 0xFF
NO_OBJECT, BAD_ADDRESS, BAD_TYPE, BAD_DATA_SIZE, NO_ACCESS = 0x0A, 0x05, 0x06, 0x07, 0x03
BAD_CONTEXT, BAD_PDU_SIZE = (0x81, 0x04), (0x85, 0x00)

TS_BIT, TS_BYTE, TS_WORD, TS_DWORD = 0x01, 0x02, 0x04, 0x06
DATA_BITS, DATA_BYTES, DATA_OCTETS = 0x03, 0x04, 0x09
UNIT_BYTES = {TS_BYTE: 1, TS_WORD: 2, TS_DWORD: 4}


class ItemError(Exception):
    """One item is refused with this return code."""

    def __init__(self, code):
        super().__init__("return code %02X" % code)
        self.code = code


class PduError(Exception):
    """The whole job is refused with this error class and code."""

    def __init__(self, error):
        super().__init__("error %02X %02X" % error)
        self.error = error


class ByteArea:
    """A byte-addressed memory area; `word_only` areas take whole words."""

    def __init__(self, name, code, size, db=None, writable=True, word_only=False):
        self.name, self.code, self.db = name, code, db
        self.memory = devicekit.Area(size, 8)
        self.writable, self.word_only = writable, word_only

    def unit(self, ts, count, address):
        """The bytes an item spans and its first byte."""
        if count == 0:
            raise ItemError(NO_OBJECT)
        if self.word_only:
            if ts != TS_WORD:
                raise ItemError(BAD_TYPE)
            if address % 16:
                raise ItemError(BAD_ADDRESS)
        elif ts == TS_BIT:
            if count != 1:
                raise ItemError(BAD_TYPE)
        elif ts not in UNIT_BYTES:
            raise ItemError(BAD_TYPE)
        elif address % 8:
            raise ItemError(BAD_ADDRESS)
        first = address // 8
        size = 0 if ts == TS_BIT else UNIT_BYTES[ts] * count
        if first + max(size, 1) > len(self.memory.values):
            raise ItemError(BAD_ADDRESS)
        return size, first

    def read(self, ts, count, address):
        size, first = self.unit(ts, count, address)
        if ts == TS_BIT:
            return DATA_BITS, bytes([(self.memory.values[first] >> (address % 8)) & 1])
        return DATA_BYTES, bytes(self.memory.values[first:first + size])

    def check_write(self, ts, count, address, data_ts, data):
        if not self.writable:
            raise ItemError(NO_ACCESS)
        size, _ = self.unit(ts, count, address)
        wanted = (DATA_BITS, 1) if ts == TS_BIT else (DATA_BYTES, size)
        if (data_ts, len(data)) != wanted:
            raise ItemError(BAD_DATA_SIZE)

    def write(self, ts, count, address, data):
        size, first = self.unit(ts, count, address)
        values = self.memory.values
        if ts == TS_BIT:
            bit = 1 << (address % 8)
            values[first] = values[first] | bit if data[0] & 1 else values[first] & ~bit
        else:
            values[first:first + size] = list(data)

    @staticmethod
    def element_bytes(ts):
        return UNIT_BYTES.get(ts, 1)


class Fields:
    """Reads the fields of a job in order; running short refuses the job."""

    def __init__(self, data, pos=0):
        self.data, self.pos = data, pos

    def take(self, count):
        if self.pos + count > len(self.data):
            raise PduError(BAD_CONTEXT)
        chunk = self.data[self.pos:self.pos + count]
        self.pos += count
        return chunk

    def byte(self):
        return self.take(1)[0]

    def number(self, width=2):
        return int.from_bytes(self.take(width), "big")


class Item:
    """One variable item of a job."""

    def __init__(self, fields):
        if fields.take(3) != b"\x12\x0a\x10":
            raise PduError(BAD_CONTEXT)
        self.ts = fields.byte()
        self.count = fields.number()
        self.db = fields.number()
        self.area_code = fields.byte()
        self.address = fields.number(3)


def reply_pdu(ref, parameter, data):
    return (bytes([0x32, 0x03, 0, 0]) + ref.to_bytes(2, "big") + len(parameter).to_bytes(2, "big")
            + len(data).to_bytes(2, "big") + b"\x00\x00" + parameter + data)


def error_pdu(ref, error):
    return bytes([0x32, 0x02, 0, 0]) + ref.to_bytes(2, "big") + bytes([0, 0, 0, 0]) + bytes(error)


def data_item(code, ts, data, length):
    return bytes([code, ts]) + length.to_bytes(2, "big") + data


class S7Jobs:
    """Carries out read and write jobs on the areas of `by_code`, each reply
    at most `longest_pdu` bytes."""

    longest_pdu = 240

    def job(self, pdu, fault):
        """The reply PDU to the job `pdu`."""
        ref = int.from_bytes(pdu[4:6], "big") if len(pdu) >= 6 else 0
        mode = fault.get("mode")
        if mode == "wrong_ref":
            ref = int(fault.get("ref", ref + 1)) & 0xFFFF
        if mode == "error_class":
            return error_pdu(ref, (int(fault.get("class", 0x85)) & 0xFF, int(fault.get("code", 0x00)) & 0xFF))
        try:
            function, items, data = self.parse(pdu)
            refusal = int(fault.get("code", NO_OBJECT)) & 0xFF if mode == "return_code" else None
            if function == READ:
                parameter, data = self.read(items, refusal, fault)
            else:
                parameter, data = self.write(items, data, refusal)
            reply = reply_pdu(ref, parameter, data)
            if len(reply) > self.longest_pdu:
                raise PduError(BAD_PDU_SIZE)
            if mode == "message_type":
                reply = reply[:1] + bytes([int(fault.get("type", 1)) & 0xFF]) + reply[2:]
            return reply
        except PduError as refused:
            return error_pdu(ref, refused.error)

    @staticmethod
    def parse(pdu):
        """Function, items and data part of a job; a malformed job is refused."""
        header = Fields(pdu)
        protocol, message_type = header.byte(), header.byte()
        header.take(4)
        parameter_length, data_length = header.number(), header.number()
        if protocol != 0x32 or message_type != 1 or 10 + parameter_length + data_length != len(pdu):
            raise PduError(BAD_CONTEXT)
        parameter = Fields(pdu[10:10 + parameter_length])
        function, count = parameter.byte(), parameter.byte()
        if function not in (READ, WRITE) or count == 0:
            raise PduError(BAD_CONTEXT)
        items = [Item(parameter) for _ in range(count)]
        if parameter.pos != parameter_length or (function == READ and data_length):
            raise PduError(BAD_CONTEXT)
        return function, items, pdu[10 + parameter_length:]

    def area_of(self, item):
        area = self.by_code.get(item.area_code)
        if area is None or (area.db is not None and item.db != area.db):
            raise ItemError(NO_OBJECT)
        return area

    def read(self, items, refusal, fault):
        data = b""
        for item in items:
            if data and len(data) % 2:
                data += b"\x00"
            if refusal is not None:
                data += data_item(refusal, 0, b"", 0)
                continue
            try:
                area = self.area_of(item)
                ts, values = area.read(item.ts, item.count, item.address)
            except ItemError as refused:
                data += data_item(refused.code, 0, b"", 0)
                continue
            element = 1 if ts == DATA_BITS else area.element_bytes(item.ts)
            mode = fault.get("mode")
            announced = len(values)
            if mode == "short_data":
                values = values[:max(0, len(values) - element * int(fault.get("missing", 1)))]
                announced = len(values)
            elif mode == "overlong":
                announced += element * int(fault.get("extra", 1))
            length = announced * 8 if ts == DATA_BYTES else announced
            data += data_item(SUCCESS, ts, values, length)
        return bytes([READ, len(items)]), data

    def write(self, items, data, refusal):
        fields = Fields(data)
        payloads = []
        for i, _ in enumerate(items):
            fields.byte()
            data_ts, length = fields.byte(), fields.number()
            size = (length + 7) // 8 if data_ts in (DATA_BITS, DATA_BYTES) else length
            payloads.append((data_ts, fields.take(size)))
            if i + 1 < len(items) and size % 2:
                fields.take(1)
        if fields.pos != len(data):
            raise PduError(BAD_CONTEXT)
        codes = []
        for item, (data_ts, payload) in zip(items, payloads):
            if refusal is not None:
                codes.append(refusal)
                continue
            try:
                area = self.area_of(item)
                area.check_write(item.ts, item.count, item.address, data_ts, payload)
                area.write(item.ts, item.count, item.address, payload)
                codes.append(SUCCESS)
            except ItemError as refused:
                codes.append(refused.code)
        return bytes([WRITE, len(items)]), bytes(codes)

"""A CTC controller on a serial line, answering its binary protocol.

Command line:
  python3 ctcdevice.py --serial PTY [--control PORT]     (or --tcp PORT)
The controller is a slave with no station number: it answers every
complete request and never speaks first. The line settings of a pty do not
matter.

Frames (binary; 16- and 32-bit fields least significant byte first):
  request  01 n payload check FF    n = bytes after it (payload + 2)
  reply    n code data check FF     n = bytes after it (data + 3)
  check    255 - (the low byte of the sum of the payload, or of the reply's
           code and data): NR 100 is read by 01 05 09 64 00 92 FF, and
           NR 100 = 10000 answers 07 0A 10 27 00 00 BE FF.
The payload opens with the command code; the reply's code is the command's
reply code, or 07 when the controller refuses the request (then no data).
Codes in hex: the commands 9, 11, 17, 19, 25, 57, 59, 93 and 95, the
replies 10, 18, 58, 94 and 100 (64):
  cmd  payload after the code                     reply  data
  09   NR (16)                                    0A     the value (4 bytes)
  0B   NR (16), value (4)                         64     -
  11   flag index (8)                             12     FF set, 00 clear
  13   flag index (8), FF set / 00 clear          64     -
  19   keep mask (16 bytes), set mask (16 bytes)  64     -
       outputs 0-127, output k in bit k mod 8 of byte k div 8 of each
       mask: it becomes (output and keep) or set
  39   table (16), index (8), count (8: 1-27)     3A     count (8), count
                                                         entries (16 each)
  3B   table (16), index (8), count (8: 1-124),   64     -
       count entries (16 each)
  5D   variable (16), type (32: 1 NVAR, 8 FVAR,   5E     the layout of the
       4 SVAR), 240 bytes (taken, not read)              write below, with
                                                         the variable's value
  5F   variable (16), type (32), then 240 bytes:  64     -
       NVAR / FVAR: 06 / 04, 15 zero bytes, the value (4), 220 zero bytes;
       SVAR: 6 zero bytes, the text length (16: 1-224), 8 zero bytes, the
       text padded with zero bytes to 224
  Variable frames have a 247-byte payload (251-byte requests); their
  replies are 250 bytes: the byte positions of the write request less one
  (no start byte), so an NVAR or FVAR value stands in reply bytes 24-27, an
  SVAR's text length in bytes 14-15 and its text from byte 24 (byte 0 is
  the length byte). Reply byte 8 is 06 for NVAR, 04 for FVAR, 00 for SVAR.

Memory (control-port area names; element indices as said):
  NR          65536 numeric registers 0-65535, 32 bits each. Beside the
              plain registers they hold:
                Analog_Out n   NR 8000 + n       Analog_In n  NR 8501 + n
                Servo_Posn n   NR 14000 + n      Servo_Err n  NR 14100 + n
                outputs        NR 10101-10164: output k in bit k mod 16 of
                               NR 10101 + k div 16 (low 16 bits)
                inputs         NR 11101-11164, input k likewise
                single outputs NR 1001-2024: NR 1001 + k is output k, read
                               0 or 1, written with the value 0 or 1 (any
                               other value is refused)
  Output      1024 bits, output k (a view of NR 10101-10164)
  Input       1024 bits, input k (a view of NR 11101-11164)
  Flag        256 bits, element i = flag index i on the line (the panel's
              Flag1 is index 0)
  NVAR        1024 numeric variables, 32 bits
  FVAR        1024 float variables, 32 bits: the IEEE single's bit pattern
  SVAR        256 string variables, texts of 0-224 bytes; on the control
              port their values are strings ({"op": "get", "area": "SVAR",
              "start": 3, "count": 1} -> {"values": ["HELLO"]}), set as
              strings (Latin-1)
  Data_Table  64 tables of 256 entries, 16 bits: element 256 x table +
              index (table 1, index 5 is element 261)

Refusals (reply code 07, no data; a refused request changes nothing): an
unknown command; a payload of another length than the command takes; a
number outside its area (an NR above 65535 cannot be sent); a flag value
other than FF/00; a data-table count outside its range or a run past the
table's 256 entries (index + count > 256), or a table above 63; a
variable type other than 1, 8, 4, or a variable number past its area; an
SVAR text length of 0 or above 224 in a write; a single-output value
other than 0 or 1.
A request whose check is wrong gets no reply. Bytes before an 01 are
dropped; a frame whose length byte is below 3, or whose last byte is not
FF, loses its first byte and the rest is read again.

Family faults ({"op": "fault", "mode": ..., "count": n}); the request is
carried out under every fault but "code", the kit's generic ones
included:
  code [code]          the reply carries `code` (a number, or two hex
                       digits as a string; default 7) and no data, check
                       right; nothing is written
  bad_check            the reply's check byte is one more than its check
  bad_end [byte]       the reply's last byte is `byte` (default 0xFE)
  short_data [missing] a reply with `missing` data bytes fewer (default 1),
                       its length byte and check right for what is sent
The kit's generic faults (silence, slow, cut, garble, replace, junk, split)
work too; cut's "keep" shorter than the length byte says is an early end.
The kit's drop would close the serial line for good.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

START, END = 0x01, 0xFF
REFUSED = 0x07
WRITTEN = 0x64

READ_NR, WRITE_NR, READ_FLAG, WRITE_FLAG, WRITE_OUTPUTS = 0x09, 0x0B, 0x11, 0x13, 0x19
READ_TABLE, WRITE_TABLE, READ_VARIABLE, WRITE_VARIABLE = 0x39, 0x3B, 0x5D, 0x5F

REGISTERS = 0x10000
OUTPUTS = INPUTS = 1024
OUTPUT_REGISTERS, INPUT_REGISTERS, SINGLE_OUTPUTS = 10101, 11101, 1001
MASK_OUTPUTS = 128
TABLES, TABLE_ENTRIES = 64, 256
TABLE_READ_LIMIT, TABLE_WRITE_LIMIT = 27, 124
VARIABLE_PAYLOAD = 247
TEXT_ROOM = 224
NVAR, SVAR, FVAR = 1, 4, 8
VARIABLE_AREAS = {NVAR: "NVAR", FVAR: "FVAR", SVAR: "SVAR"}
VARIABLE_MARK = {NVAR: 0x06, FVAR: 0x04, SVAR: 0x00}


class Refused(Exception):
    """The request is answered with the refusal code."""


def check_byte(body):
    return 255 - (sum(body) & 0xFF)


def little(data):
    return int.from_bytes(data, "little")


class Registers(devicekit.Area):
    """The numeric registers; NR 1001 + k stands for output k."""

    def __init__(self):
        super().__init__(REGISTERS, 32)

    def single_output(self, number):
        k = number - SINGLE_OUTPUTS
        return k if 0 <= k < OUTPUTS else None

    def bit(self, register, bit):
        return (self.values[register] >> bit) & 1

    def set_bit(self, register, bit, value):
        if value:
            self.values[register] |= 1 << bit
        else:
            self.values[register] &= ~(1 << bit)

    def get(self, start, count):
        self.check(start, count)
        result = []
        for number in range(start, start + count):
            k = self.single_output(number)
            result.append(self.values[number] if k is None else self.bit(OUTPUT_REGISTERS + k // 16, k % 16))
        return result

    def set(self, start, values):
        self.check(start, len(values))
        for number, value in enumerate(values, start):
            k = self.single_output(number)
            if k is None:
                self.values[number] = int(value) & 0xFFFFFFFF
            else:
                self.set_bit(OUTPUT_REGISTERS + k // 16, k % 16, int(value))


class RegisterBits(devicekit.Area):
    """Bits kept 16 to a register from `first` on: bit k in bit k mod 16 of
    register first + k div 16."""

    def __init__(self, registers, first, size):
        self.registers, self.first, self.size, self.bits = registers, first, size, 1

    def check(self, start, count):
        if start < 0 or count < 0 or start + count > self.size:
            raise IndexError("elements %d..%d outside the area of %d" % (start, start + count - 1, self.size))

    def get(self, start, count):
        self.check(start, count)
        return [self.registers.bit(self.first + k // 16, k % 16) for k in range(start, start + count)]

    def set(self, start, values):
        self.check(start, len(values))
        for k, value in enumerate(values, start):
            self.registers.set_bit(self.first + k // 16, k % 16, int(value) & 1)


class Texts(devicekit.Area):
    """String variables: byte texts, strings on the control port."""

    def __init__(self, size):
        self.values, self.bits = [b""] * size, 8

    def get(self, start, count):
        self.check(start, count)
        return [text.decode("latin-1") for text in self.values[start:start + count]]

    def set(self, start, values):
        self.check(start, len(values))
        for i, value in enumerate(values):
            text = str(value).encode("latin-1")
            if len(text) > TEXT_ROOM:
                raise ValueError("a text of %d bytes, above %d" % (len(text), TEXT_ROOM))
            self.values[start + i] = text


class CtcDevice(devicekit.Device):
    """CTC controller, binary protocol."""

    def __init__(self):
        super().__init__()
        registers = Registers()
        self.areas = {
            "NR": registers,
            "Output": RegisterBits(registers, OUTPUT_REGISTERS, OUTPUTS),
            "Input": RegisterBits(registers, INPUT_REGISTERS, INPUTS),
            "Flag": devicekit.Area(256, 1),
            "NVAR": devicekit.Area(1024, 32),
            "FVAR": devicekit.Area(1024, 32),
            "SVAR": Texts(256),
            "Data_Table": devicekit.Area(TABLES * TABLE_ENTRIES, 16),
        }
        self.commands = {
            READ_NR: (3, self.read_nr), WRITE_NR: (7, self.write_nr),
            READ_FLAG: (2, self.read_flag), WRITE_FLAG: (3, self.write_flag),
            WRITE_OUTPUTS: (33, self.write_outputs),
            READ_TABLE: (5, self.read_table), WRITE_TABLE: (None, self.write_table),
            READ_VARIABLE: (VARIABLE_PAYLOAD, self.read_variable),
            WRITE_VARIABLE: (VARIABLE_PAYLOAD, self.write_variable),
        }

    # -- framing ---------------------------------------------------------------

    def request_length(self, buffer):
        if buffer[0] != START:
            at = buffer.find(bytes([START]))
            return -(at if at > 0 else len(buffer))
        if len(buffer) < 2:
            return 0
        if buffer[1] < 3:
            return -1
        total = 2 + buffer[1]
        if len(buffer) < total:
            return 0
        return total if buffer[total - 1] == END else -1

    # -- requests ----------------------------------------------------------------

    def answer(self, request, session):
        payload = request[2:-2]
        if check_byte(payload) != request[-2]:
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        try:
            if mode == "code":
                code = fault.get("code", REFUSED)
                return self.reply((int(code, 16) if isinstance(code, str) else int(code)) & 0xFF, b"")
            code, data = self.serve(payload)
        except (Refused, IndexError, ValueError):
            return self.reply(REFUSED, b"")
        if mode == "short_data":
            data = data[:max(0, len(data) - int(fault.get("missing", 1)))]
        reply = bytearray(self.reply(code, data))
        if mode == "bad_check":
            reply[-2] = (reply[-2] + 1) & 0xFF
        elif mode == "bad_end":
            reply[-1] = int(fault.get("byte", 0xFE)) & 0xFF
        return bytes(reply)

    @staticmethod
    def reply(code, data):
        body = bytes([code]) + data
        return bytes([len(body) + 2]) + body + bytes([check_byte(body), END])

    def serve(self, payload):
        """The reply code and data of a request, carried out."""
        length, handler = self.commands.get(payload[0], (0, None))
        if handler is None:
            raise Refused("command %02X" % payload[0])
        if length is not None and len(payload) != length:
            raise Refused("payload of %d bytes" % len(payload))
        return handler(payload[1:])

    def read_nr(self, fields):
        return 0x0A, self.area("NR").get(little(fields[0:2]), 1)[0].to_bytes(4, "little")

    def write_nr(self, fields):
        number, value = little(fields[0:2]), little(fields[2:6])
        if self.area("NR").single_output(number) is not None and value not in (0, 1):
            raise Refused("single output value %d" % value)
        self.area("NR").set(number, [value])
        return WRITTEN, b""

    def read_flag(self, fields):
        return 0x12, bytes([0xFF if self.area("Flag").get(fields[0], 1)[0] else 0x00])

    def write_flag(self, fields):
        state = {0xFF: 1, 0x00: 0}.get(fields[1])
        if state is None:
            raise Refused("flag value %02X" % fields[1])
        self.area("Flag").set(fields[0], [state])
        return WRITTEN, b""

    def write_outputs(self, fields):
        keep, set_mask = fields[0:16], fields[16:32]
        outputs = self.area("Output")
        old = outputs.get(0, MASK_OUTPUTS)
        mask_bit = lambda mask, k: (mask[k // 8] >> (k % 8)) & 1  # noqa: E731
        outputs.set(0, [(old[k] & mask_bit(keep, k)) | mask_bit(set_mask, k) for k in range(MASK_OUTPUTS)])
        return WRITTEN, b""

    def table_run(self, fields, limit):
        """The first element and count of a data-table run."""
        table, index, count = little(fields[0:2]), fields[2], fields[3]
        if table >= TABLES or not 1 <= count <= limit or index + count > TABLE_ENTRIES:
            raise Refused("table %d, index %d, count %d" % (table, index, count))
        return table * TABLE_ENTRIES + index, count

    def read_table(self, fields):
        first, count = self.table_run(fields, TABLE_READ_LIMIT)
        entries = self.area("Data_Table").get(first, count)
        return 0x3A, bytes([count]) + b"".join(entry.to_bytes(2, "little") for entry in entries)

    def write_table(self, fields):
        if len(fields) < 4:
            raise Refused("data-table write of %d bytes" % len(fields))
        first, count = self.table_run(fields, TABLE_WRITE_LIMIT)
        data = fields[4:]
        if len(data) != 2 * count:
            raise Refused("%d data bytes for %d entries" % (len(data), count))
        self.area("Data_Table").set(first, [little(data[i:i + 2]) for i in range(0, len(data), 2)])
        return WRITTEN, b""

    def variable(self, fields):
        number, kind = little(fields[0:2]), little(fields[2:6])
        name = VARIABLE_AREAS.get(kind)
        if name is None:
            raise Refused("variable type %d" % kind)
        area = self.area(name)
        area.check(number, 1)
        return number, kind, area

    def read_variable(self, fields):
        number, kind, area = self.variable(fields)
        body = bytearray(240)
        body[0] = VARIABLE_MARK[kind]
        if kind == SVAR:
            text = area.values[number]
            body[6:8] = len(text).to_bytes(2, "little")
            body[16:16 + len(text)] = text
        else:
            body[16:20] = area.get(number, 1)[0].to_bytes(4, "little")
        return 0x5E, fields[0:6] + bytes(body)

    def write_variable(self, fields):
        number, kind, area = self.variable(fields)
        body = fields[6:]
        if kind == SVAR:
            length = little(body[6:8])
            if not 1 <= length <= TEXT_ROOM:
                raise Refused("text length %d" % length)
            area.values[number] = bytes(body[16:16 + length])
        else:
            area.set(number, [little(body[16:20])])
        return WRITTEN, b""


if __name__ == "__main__":
    devicekit.run(CtcDevice())

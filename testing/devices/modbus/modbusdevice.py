"""A Modbus slave on a serial line, in RTU or in ASCII framing, or on TCP in
those or in Modbus TCP framing, for the tests that spoil its replies with
the kit's faults (the libmodbus and pymodbus slaves answer only soundly).

Command line:
  python3 modbusdevice.py --serial PTY [--framing rtu|ascii|mbap]
                          [--station N] [--control PORT]   (or --tcp PORT)
  --framing   rtu (default), ascii, or mbap (Modbus TCP)
  --station   the slave address answered to, 1-247 (default 1)

Memory (control-port area names), 65536 elements each, numbered from 0 as
the protocol's addresses are:
  CO  coils (bits)            DI  discrete inputs (bits)
  HR  holding registers (16)  IR  input registers (16)

Frames. A PDU is the function code and its fields, every number most
significant byte first:
  01/02 read coils / inputs      address, count (1-2000) -> byte count, bits
                                 (the first in bit 0 of the first byte)
  03/04 read holding / input     address, count (1-125)  -> byte count, words
  05    write one coil           address, FF00 or 0000   -> the request
  06    write one register       address, value          -> the request
  15    write coils              address, count, byte count, bits -> address, count
  16    write registers          address, count, byte count, words -> address, count
An address run past the memory is exception 02, a count or value outside
its range 03, another function 01: the function code with 0x80 set, then
the exception code.
  RTU    station, PDU, CRC-16 (polynomial 0xA001 reflected, from 0xFFFF),
         low byte first
  ASCII  ":", the station, the PDU and the LRC (the two's complement of the
         8-bit sum of those bytes) as upper-case hexadecimal pairs, CR LF
  MBAP   the transaction number (echoed in the reply), protocol 0, the
         count of the bytes after it (two bytes each), the station, the PDU
A frame to another station, or with a wrong CRC or LRC, gets no reply.

Faults: the kit's generic ones (silence, slow, cut, split, garble,
replace, junk); garble with "index" and "xor" changes one byte of the
reply's frame (RTU: 3 is the first data byte of a read; ASCII: 7 its first
digit) and leaves its CRC or LRC as made for the right data. The family's:
  exception [code]  the exception reply with this code (default 2) instead
                    of the answer; nothing is carried out
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

SIZE = 0x10000
LONGEST_ASCII = 600
ILLEGAL_FUNCTION, ILLEGAL_ADDRESS, ILLEGAL_VALUE = 1, 2, 3


class Refused(Exception):
    """The request is answered with this exception code."""

    def __init__(self, code):
        super().__init__(code)
        self.code = code


def lrc(data):
    return (-sum(data)) & 0xFF


def number(data, at):
    return (data[at] << 8) | data[at + 1]


class ModbusDevice(devicekit.Device):
    def __init__(self):
        super().__init__()
        self.areas = {"CO": devicekit.Area(SIZE, 1), "DI": devicekit.Area(SIZE, 1),
                      "HR": devicekit.Area(SIZE), "IR": devicekit.Area(SIZE)}
        self.ascii = False
        self.mbap = False
        self.transaction = b"\0\0"
        self.station = 1

    def add_arguments(self, parser):
        parser.add_argument("--framing", choices=("rtu", "ascii", "mbap"), default="rtu")
        parser.add_argument("--station", type=int, choices=range(1, 248), default=1, metavar="N")

    def configure(self, options):
        self.ascii = options.framing == "ascii"
        self.mbap = options.framing == "mbap"
        self.station = options.station

    # -- framing ---------------------------------------------------------------

    def request_length(self, buffer):
        if self.mbap:
            return self.mbap_length(buffer)
        return self.ascii_length(buffer) if self.ascii else self.rtu_length(buffer)

    @staticmethod
    def mbap_length(buffer):
        if len(buffer) < 6:
            return 0
        length = 6 + number(buffer, 4)
        return length if len(buffer) >= length else 0

    @staticmethod
    def ascii_length(buffer):
        start = buffer.find(b":")
        if start < 0:
            return -len(buffer)
        if start > 0:
            return -start
        end = buffer.find(b"\r\n")
        if end < 0:
            return -len(buffer) if len(buffer) > LONGEST_ASCII else 0
        return end + 2

    @staticmethod
    def rtu_length(buffer):
        if len(buffer) < 2:
            return 0
        function = buffer[1]
        if 1 <= function <= 6:
            length = 8
        elif function in (15, 16):
            if len(buffer) < 7:
                return 0
            length = 9 + buffer[6]
        else:
            return -1
        return length if len(buffer) >= length else 0

    def unframe(self, request):
        """Station and PDU of a sound frame, or None."""
        if self.mbap:
            if len(request) < 8 or number(request, 2) != 0:
                return None
            self.transaction = request[:2]
            return request[6], request[7:]
        if self.ascii:
            text = request[1:-2]
            try:
                data = bytes.fromhex(text.decode("ascii"))
            except ValueError:
                return None
            if len(data) < 3 or lrc(data[:-1]) != data[-1]:
                return None
            return data[0], data[1:-1]
        if devicekit.crc16(request[:-2], 0xFFFF) != request[-2] | (request[-1] << 8):
            return None
        return request[0], request[1:-2]

    def frame(self, pdu):
        body = bytes([self.station]) + pdu
        if self.mbap:
            return self.transaction + b"\0\0" + len(body).to_bytes(2, "big") + body
        if self.ascii:
            return b":" + (body + bytes([lrc(body)])).hex().upper().encode() + b"\r\n"
        crc = devicekit.crc16(body, 0xFFFF)
        return body + bytes([crc & 0xFF, crc >> 8])

    # -- requests ----------------------------------------------------------------

    def answer(self, request, session):
        unframed = self.unframe(request)
        if unframed is None or unframed[0] != self.station:
            return None
        pdu = unframed[1]
        fault = session.fault or {}
        try:
            if fault.get("mode") == "exception":
                raise Refused(int(fault.get("code", ILLEGAL_ADDRESS)))
            return self.frame(self.serve(pdu))
        except Refused as refusal:
            return self.frame(bytes([pdu[0] | 0x80, refusal.code]))

    def run_of(self, area, address, count, most):
        if not 1 <= count <= most:
            raise Refused(ILLEGAL_VALUE)
        if address + count > SIZE:
            raise Refused(ILLEGAL_ADDRESS)
        return self.areas[area]

    def serve(self, pdu):
        function = pdu[0]
        if len(pdu) < 5:
            raise Refused(ILLEGAL_VALUE)
        address, count = number(pdu, 1), number(pdu, 3)
        if function in (1, 2):
            bits = self.run_of("CO" if function == 1 else "DI", address, count, 2000).get(address, count)
            packed = bytearray((count + 7) // 8)
            for i, bit in enumerate(bits):
                packed[i // 8] |= (bit & 1) << (i % 8)
            return bytes([function, len(packed)]) + bytes(packed)
        if function in (3, 4):
            words = self.run_of("HR" if function == 3 else "IR", address, count, 125).get(address, count)
            return bytes([function, 2 * count]) + b"".join(w.to_bytes(2, "big") for w in words)
        if function == 5:
            if count not in (0xFF00, 0x0000):
                raise Refused(ILLEGAL_VALUE)
            self.areas["CO"].set(address, [1 if count else 0])
            return pdu[:5]
        if function == 6:
            self.areas["HR"].set(address, [count])
            return pdu[:5]
        if function in (15, 16):
            data = pdu[6:]
            if len(data) != pdu[5]:
                raise Refused(ILLEGAL_VALUE)
            if function == 15:
                area = self.run_of("CO", address, count, 1968)
                if len(data) != (count + 7) // 8:
                    raise Refused(ILLEGAL_VALUE)
                area.set(address, [(data[i // 8] >> (i % 8)) & 1 for i in range(count)])
            else:
                area = self.run_of("HR", address, count, 123)
                if len(data) != 2 * count:
                    raise Refused(ILLEGAL_VALUE)
                area.set(address, [number(data, 2 * i) for i in range(count)])
            return pdu[:5]
        raise Refused(ILLEGAL_FUNCTION)


if __name__ == "__main__":
    devicekit.run(ModbusDevice())

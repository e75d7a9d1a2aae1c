"""The mailbox of a panel that presents itself as a USB disk: where the PC
and the panel leave their blocks on the volume, and how a block is laid out.

Volume (byte offsets from its start): the PC's command block at 0, the
panel's reply block at 2048, the data of one transfer at 4096, in whole
512-byte sectors, at most 1 MiB of it.

Block (1024 bytes, every integer 32-bit little-endian):
  0     head magic 0x55464F53 ("SOFU")
  4     sequence number
  8     code
  12    payload length L
  16    16 zero bytes
  32    payload (L bytes)
  32+L  end magic 0x454F46AA
  1016  sequence number again
  1020  tail magic 0x55A5AA5A
All other bytes are zero.
"""

import struct

COMMAND_OFFSET = 0
REPLY_OFFSET = 2048
DATA_OFFSET = 4096
BLOCK_SIZE = 1024
SECTOR_SIZE = 512
MAX_TRANSFER = 1024 * 1024
NAME_FIELD = 64

HEAD_MAGIC = 0x55464F53
END_MAGIC = 0x454F46AA
TAIL_MAGIC = 0x55A5AA5A
PAYLOAD_OFFSET = 32
SEQUENCE_AGAIN_OFFSET = 1016
TAIL_OFFSET = 1020
# The payload and its end magic must end before the repeated sequence number.
MAX_PAYLOAD = SEQUENCE_AGAIN_OFFSET - PAYLOAD_OFFSET - 4

RHWS = 0x105A
AVAILABLE_FOR_WRITE_START = 0x105B
RHWE = 0x105C
AVAILABLE_FOR_WRITE_END = 0x105D
RTS = 0x105E
AVAILABLE_FOR_SEND = 0x105F
RTF = 0x1060
AVAILABLE_FOR_FETCH = 0x1061
RHRS = 0x20A5
AVAILABLE_FOR_READ_START = 0x20A6
RHRE = 0x20A7
AVAILABLE_FOR_READ_END = 0x20A8
RTR = 0x20A9
AVAILABLE_FOR_RECEIVE = 0x20AA
RTB = 0x20AB
AVAILABLE_FOR_OBTAIN = 0x20AC

CODE_NAMES = {
    RHWS: "RHWS", AVAILABLE_FOR_WRITE_START: "AVAILABLE_FOR_WRITE_START",
    RHWE: "RHWE", AVAILABLE_FOR_WRITE_END: "AVAILABLE_FOR_WRITE_END",
    RTS: "RTS", AVAILABLE_FOR_SEND: "AVAILABLE_FOR_SEND",
    RTF: "RTF", AVAILABLE_FOR_FETCH: "AVAILABLE_FOR_FETCH",
    RHRS: "RHRS", AVAILABLE_FOR_READ_START: "AVAILABLE_FOR_READ_START",
    RHRE: "RHRE", AVAILABLE_FOR_READ_END: "AVAILABLE_FOR_READ_END",
    RTR: "RTR", AVAILABLE_FOR_RECEIVE: "AVAILABLE_FOR_RECEIVE",
    RTB: "RTB", AVAILABLE_FOR_OBTAIN: "AVAILABLE_FOR_OBTAIN",
}
CODES_BY_NAME = {name: code for code, name in CODE_NAMES.items()}

# Payload length of every command the PC sends.
COMMAND_LENGTHS = {RHWS: NAME_FIELD, RHWE: 0, RTS: 0, RTF: 8, RHRS: NAME_FIELD, RHRE: 0, RTR: 0, RTB: 8}


class BlockError(ValueError):
    """A block that breaks the layout; the text says where."""


class Block:
    def __init__(self, sequence, code, payload=b""):
        self.sequence = sequence
        self.code = code
        self.payload = bytes(payload)

    def __eq__(self, other):
        return isinstance(other, Block) and (self.sequence, self.code, self.payload) == (
            other.sequence, other.code, other.payload)

    def __repr__(self):
        return "Block(%d, %s, %s)" % (self.sequence, CODE_NAMES.get(self.code, hex(self.code)), self.payload.hex())

    def words(self):
        """The payload as 32-bit words (for the size pairs)."""
        return list(struct.unpack("<%dI" % (len(self.payload) // 4), self.payload[:len(self.payload) // 4 * 4]))


def encode(block, end_magic=END_MAGIC):
    if len(block.payload) > MAX_PAYLOAD:
        raise BlockError("payload of %d bytes, at most %d fit" % (len(block.payload), MAX_PAYLOAD))
    data = bytearray(BLOCK_SIZE)
    struct.pack_into("<IIII", data, 0, HEAD_MAGIC, block.sequence & 0xFFFFFFFF, block.code, len(block.payload))
    data[PAYLOAD_OFFSET:PAYLOAD_OFFSET + len(block.payload)] = block.payload
    struct.pack_into("<I", data, PAYLOAD_OFFSET + len(block.payload), end_magic)
    struct.pack_into("<II", data, SEQUENCE_AGAIN_OFFSET, block.sequence & 0xFFFFFFFF, TAIL_MAGIC)
    return bytes(data)


def decode(data):
    """The block in `data` (1024 bytes); BlockError when a magic, the length
    or the repeated sequence number is wrong."""
    if len(data) != BLOCK_SIZE:
        raise BlockError("%d bytes, a block has %d" % (len(data), BLOCK_SIZE))
    head, sequence, code, length = struct.unpack_from("<IIII", data, 0)
    if head != HEAD_MAGIC:
        raise BlockError("head magic 0x%08X" % head)
    again, tail = struct.unpack_from("<II", data, SEQUENCE_AGAIN_OFFSET)
    if tail != TAIL_MAGIC:
        raise BlockError("tail magic 0x%08X" % tail)
    if length > MAX_PAYLOAD:
        raise BlockError("payload length %d" % length)
    (end,) = struct.unpack_from("<I", data, PAYLOAD_OFFSET + length)
    if end != END_MAGIC:
        raise BlockError("end magic 0x%08X at %d" % (end, PAYLOAD_OFFSET + length))
    if again != sequence:
        raise BlockError("sequence numbers %d and %d" % (sequence, again))
    return Block(sequence, code, data[PAYLOAD_OFFSET:PAYLOAD_OFFSET + length])


def name_field(name, width=NAME_FIELD):
    """A file name as the blocks carry it: UTF-8, zero-padded to `width`."""
    raw = name.encode("utf-8") if isinstance(name, str) else bytes(name)
    if len(raw) > width:
        raise BlockError("name of %d bytes, the field holds %d" % (len(raw), width))
    return raw + bytes(width - len(raw))


def field_name(field):
    """The name bytes of a name field, up to the first zero byte (a name
    filling the whole field has no terminator)."""
    end = field.find(b"\0")
    return bytes(field if end < 0 else field[:end])


def sizes(transfer, data):
    return struct.pack("<II", transfer, data)


def transfer_size(data_size):
    """The data size rounded up to whole sectors."""
    return (data_size + SECTOR_SIZE - 1) // SECTOR_SIZE * SECTOR_SIZE

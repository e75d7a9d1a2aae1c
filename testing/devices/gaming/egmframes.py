"""The frames that a gaming machine's controller board, the operator panel
and the back-office server exchange, shared by the scripted board and the
scripted server.

Every frame is the magic E1 E2 E3 E4, a 4-byte little-endian payload length
and the payload (byte 0 the class, byte 1 the code of classes 2 and 3).
Readers take the length from bytes 4-5 only. A header whose length field is
FF FF FF FF is the card reader query and carries no payload.
"""

import struct

MAGIC = b"\xe1\xe2\xe3\xe4"
HEADER_LENGTH = 8
CARD_READER_QUERY_LENGTH = b"\xff\xff\xff\xff"
CARD_FIELD = 32
CARD_MESSAGE_LENGTH = 67
CARD_WITHDRAWN = 0x02
EGM_DATA, EGM_LIFE = 0x01, 0x81


def header(length):
    return MAGIC + struct.pack("<I", length & 0xFFFFFFFF)


def frame(payload):
    return header(len(payload)) + payload


def payload_length(head):
    """The payload length a reader takes from a complete 8-byte header."""
    if head[4:8] == CARD_READER_QUERY_LENGTH:
        return 0
    return head[4] | head[5] << 8


def frame_length(buffer):
    """request_length() of the kit for a stream of these frames: the length
    of the complete frame at the head of `buffer`, 0 while more must come,
    -n to drop n bytes that precede the next magic (garbage, or the rest of
    a frame a new magic interrupted is not looked for: payloads may hold
    any byte)."""
    if not buffer.startswith(MAGIC):
        at = buffer.find(MAGIC)
        if at > 0:
            return -at
        keep = next((n for n in (3, 2, 1) if buffer.endswith(MAGIC[:n])), 0)
        return -(len(buffer) - keep) if len(buffer) > keep else 0
    if len(buffer) < HEADER_LENGTH:
        return 0
    length = HEADER_LENGTH + payload_length(buffer)
    return length if len(buffer) >= length else 0


def field(text, size=CARD_FIELD):
    """A card field from a text (or bytes), cut or padded with zeros."""
    data = text.encode("latin-1") if isinstance(text, str) else bytes(text)
    return data[:size].ljust(size, b"\x00")


def card_message(status, identity=b"", card_id=b""):
    """The card reader message: 03 01, the status, the member identity and
    the card ID (32 bytes each)."""
    return frame(bytes([0x03, 0x01, status & 0xFF]) + field(identity) + field(card_id))


def life_frame():
    """The EGM's sign of life as the board sends it: an 81 payload of two
    bytes."""
    return frame(bytes([EGM_LIFE, 0x00]))


def gpio_frame(line, state):
    """A header-only GPIO frame: byte 6 the line (00 the panel's output, 01
    the board's input), byte 7 the state."""
    return MAGIC + bytes([0x00, 0x00, line & 0xFF, state & 0xFF])

"""The block layout of the USB-disk mailbox, byte by byte."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import diskmailbox  # noqa: E402
from diskmailbox import Block, BlockError, decode, encode  # noqa: E402


def word(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


class CodesTest(unittest.TestCase):
    def test_codes_have_their_numbers(self):
        table = [("RHWS", 4186), ("AVAILABLE_FOR_WRITE_START", 4187), ("RHWE", 4188),
                 ("AVAILABLE_FOR_WRITE_END", 4189), ("RTS", 4190), ("AVAILABLE_FOR_SEND", 4191),
                 ("RTF", 4192), ("AVAILABLE_FOR_FETCH", 4193), ("RHRS", 8357),
                 ("AVAILABLE_FOR_READ_START", 8358), ("RHRE", 8359), ("AVAILABLE_FOR_READ_END", 8360),
                 ("RTR", 8361), ("AVAILABLE_FOR_RECEIVE", 8362), ("RTB", 8363), ("AVAILABLE_FOR_OBTAIN", 8364)]
        for name, number in table:
            with self.subTest(name=name):
                self.assertEqual(getattr(diskmailbox, name), number)
                self.assertEqual(diskmailbox.CODES_BY_NAME[name], number)


class EncodeTest(unittest.TestCase):
    CASES = [
        ("RHWS with a name of 64 bytes", Block(1001, diskmailbox.RHWS, b"n" * 64)),
        ("RTF of the second chunk of 1,500,000 bytes", Block(1004, diskmailbox.RTF, struct.pack("<II", 451584, 451424))),
        ("RHWE without payload", Block(1007, diskmailbox.RHWE)),
        ("AVAILABLE_FOR_READ_START", Block(0xFFFFFFFF, diskmailbox.AVAILABLE_FOR_READ_START, b"a.bin".ljust(64, b"\0") + struct.pack("<I", 7))),
    ]

    def test_layout(self):
        for what, block in self.CASES:
            with self.subTest(what):
                data = encode(block)
                length = len(block.payload)
                self.assertEqual(len(data), 1024)
                self.assertEqual(data[0:4], b"SOFU")
                self.assertEqual(word(data, 0), 0x55464F53)
                self.assertEqual(word(data, 4), block.sequence)
                self.assertEqual(word(data, 8), block.code)
                self.assertEqual(word(data, 12), length)
                self.assertEqual(data[16:32], bytes(16))
                self.assertEqual(data[32:32 + length], block.payload)
                self.assertEqual(word(data, 32 + length), 0x454F46AA)
                self.assertEqual(data[36 + length:1016], bytes(1016 - 36 - length))
                self.assertEqual(word(data, 1016), block.sequence)
                self.assertEqual(word(data, 1020), 0x55A5AA5A)
                self.assertEqual(decode(data), block)

    def test_known_bytes(self):
        # RTS number 1002: written out by hand from the layout.
        expected = (bytes.fromhex("534f4655" "ea030000" "5e100000" "00000000") + bytes(16)
                    + bytes.fromhex("aa464f45") + bytes(1016 - 36) + bytes.fromhex("ea030000" "5aaaa555"))
        self.assertEqual(encode(Block(1002, diskmailbox.RTS)), expected)

    def test_payload_must_leave_room_for_the_end_magic(self):
        self.assertEqual(len(decode(encode(Block(1, 1, bytes(980)))).payload), 980)
        with self.assertRaises(BlockError):
            encode(Block(1, 1, bytes(981)))

    def test_another_end_magic(self):
        data = encode(Block(5, diskmailbox.RTS), end_magic=0x12345678)
        self.assertEqual(word(data, 32), 0x12345678)


class DecodeTest(unittest.TestCase):
    def test_broken_blocks_are_refused(self):
        good = encode(Block(1001, diskmailbox.RTF, struct.pack("<II", 512, 100)))

        def changed(offset, value):
            data = bytearray(good)
            struct.pack_into("<I", data, offset, value)
            return bytes(data)

        cases = [
            ("head magic", changed(0, 0x55464F54)),
            ("tail magic", changed(1020, 0x5AAAA555)),
            ("end magic", changed(40, 0)),
            ("end magic where a longer payload would end", changed(12, 4)),
            ("repeated sequence number", changed(1016, 1000)),
            ("length past the block", changed(12, 990)),
            ("short block", good[:1023]),
        ]
        for what, data in cases:
            with self.subTest(what):
                with self.assertRaises(BlockError):
                    decode(data)

    def test_all_zero_is_no_block(self):
        with self.assertRaises(BlockError):
            decode(bytes(1024))


class FieldsTest(unittest.TestCase):
    def test_name_field(self):
        self.assertEqual(diskmailbox.name_field("abc"), b"abc" + bytes(61))
        self.assertEqual(diskmailbox.name_field("\u00e9" * 32), "\u00e9".encode() * 32)  # 64 bytes, no terminator
        with self.assertRaises(BlockError):
            diskmailbox.name_field("x" * 65)

    def test_field_name(self):
        self.assertEqual(diskmailbox.field_name(b"abc" + bytes(61)), b"abc")
        self.assertEqual(diskmailbox.field_name(b"y" * 64), b"y" * 64)

    def test_transfer_size(self):
        for data, transfer in [(0, 0), (1, 512), (512, 512), (513, 1024), (451424, 451584), (1048576, 1048576)]:
            with self.subTest(data=data):
                self.assertEqual(diskmailbox.transfer_size(data), transfer)

    def test_words(self):
        self.assertEqual(Block(1, diskmailbox.RTB, struct.pack("<II", 451584, 451424)).words(), [451584, 451424])


if __name__ == "__main__":
    unittest.main()

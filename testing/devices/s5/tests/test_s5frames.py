"""The S5 CPU's exchange, memory and faults, without a line: the bytes go
through the kit's server as they would from a pty."""

import argparse
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import s5device  # noqa: E402
from s5device import devicekit  # noqa: E402

DLE_ACK = bytes.fromhex("1006")


class Line:
    """What the device wrote back."""

    def __init__(self):
        self.written = b""

    def write(self, data):
        self.written += data

    def take(self):
        data, self.written = self.written, b""
        return data


def de_doubled(frame):
    """The data of an S5 frame ending in DLE ETX; fails on a lone DLE."""
    assert frame.endswith(b"\x10\x03"), frame.hex()
    body, data, i = frame[:-2], bytearray(), 0
    while i < len(body):
        if body[i] == 0x10:
            assert body[i + 1:i + 2] == b"\x10", "lone DLE in %s" % frame.hex()
            i += 1
        data.append(body[i])
        i += 1
    return bytes(data)


class S5Test(unittest.TestCase):
    def setUp(self, **options):
        self.cpu = s5device.S5Cpu()
        settings = dict(areas=s5device.DEFAULT_AREAS, db=None, quiet=1.0)
        settings.update(options)
        self.cpu.configure(argparse.Namespace(**settings))
        self.server = object.__new__(s5device.S5Line)
        self.server.device = self.cpu
        self.server.requests, self.server.replies = [], []
        self.line = Line()
        self.session = devicekit.Session(self.line)

    def send(self, data):
        """The panel's bytes and what the device answered to them."""
        self.server.take(self.session, data)
        return self.line.take()

    def order(self, **order):
        return self.server.command(order)

    def transaction(self, function, data, reply=True):
        """One complete exchange, each step's answer checked; the S5 reply
        frame as received (None for a write)."""
        self.assertEqual(self.send(b"\x02"), DLE_ACK)
        self.assertEqual(self.send(bytes([function])), b"\x02")
        self.assertEqual(self.send(DLE_ACK), bytes.fromhex("161003"))
        self.assertEqual(self.send(DLE_ACK), b"")
        self.assertEqual(self.send(s5device.doubled(data) + b"\x10\x04"), b"\x10\x06\x02")
        frame = None
        if reply:
            frame = self.send(DLE_ACK)
            self.assertEqual(self.send(DLE_ACK), b"\x02")
        else:
            frame = None
        self.assertEqual(self.send(DLE_ACK), bytes.fromhex("121003"))
        self.assertEqual(self.send(DLE_ACK), b"")
        return frame

    def read(self, first, last):
        return de_doubled(self.transaction(0x04, bytes([first >> 8, first & 0xFF, last >> 8, last & 0xFF])))

    def write(self, address, data):
        self.transaction(0x03, bytes([address >> 8, address & 0xFF]) + data, reply=False)


class ExchangeTest(S5Test):
    def test_system_parameters_give_the_area_starts(self):
        frame = self.transaction(0x18, b"")
        data = de_doubled(frame)
        self.assertEqual(len(data) + 2, 47)
        self.assertEqual(data[:5], bytes(5))
        self.assertEqual(data[5:17], bytes.fromhex("020002800300040005000600"))

    def test_block_address_of_a_data_block(self):
        frame = self.transaction(0x1A, bytes([0x01, 10]))
        self.assertEqual(frame[:4], bytes.fromhex("00101000"), "the address 10 00 travels doubled")
        data = de_doubled(frame)
        self.assertEqual(len(data) + 2, 15)
        self.assertEqual(data, bytes.fromhex("00 1000 7070 410A 0000 0000 0045"))
        self.assertEqual(self.order(op="get", area="MEM", start=0x0FFB, count=5)["values"],
                         [0x7070, 0x410A, 0, 0, 0x45], "the header in the memory before data word 0")

    def test_block_address_of_a_missing_block_has_no_signature(self):
        for block_type, number in ((0x01, 11), (0x08, 10)):
            self.assertEqual(de_doubled(self.transaction(0x1A, bytes([block_type, number]))), bytes(13))

    def test_reads_give_two_bytes_an_address(self):
        self.order(op="set", area="DB10", start=4, values=[0x5A6B, 0x1010])
        self.order(op="set", area="I", start=5, values=[0xAB])
        self.order(op="set", area="T", start=12, values=[0x2123])
        cases = [
            (0x1004, 0x1005, "5A6B1010"),
            (0x0205, 0x0205, "00AB"),
            (0x040C, 0x040C, "2123"),
        ]
        for first, last, words in cases:
            self.assertEqual(self.read(first, last), bytes(5) + bytes.fromhex(words), words)

    def test_a_backward_range_gets_a_bad_header(self):
        self.assertEqual(self.read(0x1005, 0x1004), bytes.fromhex("0100000000"))

    def test_writes_land_in_the_words_and_their_views(self):
        self.write(0x1004, bytes.fromhex("1234"))
        self.write(0x0286, bytes.fromhex("005A006B"))
        self.write(0x0500, bytes.fromhex("10101010"))
        self.order(op="set", area="MEM", start=0x0600, values=[0xAAAA])
        self.write(0x0600, bytes.fromhex("55"))
        self.assertEqual(self.order(op="get", area="DB10", start=4, count=1)["values"], [0x1234])
        self.assertEqual(self.order(op="get", area="Q", start=6, count=2)["values"], [0x5A, 0x6B])
        self.assertEqual(self.order(op="get", area="C", start=0, count=2)["values"], [0x1010, 0x1010])
        self.assertEqual(self.order(op="get", area="MEM", start=0x0600, count=1)["values"], [0x55AA])

    def test_byte_views_take_only_the_low_byte(self):
        self.order(op="set", area="F", start=2, values=[0x1FF])
        self.assertEqual(self.order(op="get", area="MEM", start=0x0302, count=1)["values"], [0x00FF])

    def test_transactions_are_listed_de_doubled(self):
        self.write(0x1010, bytes.fromhex("0001"))
        self.send(b"\x02")
        self.send(b"\x04")
        self.assertEqual(self.order(op="transactions")["transactions"], [
            {"function": 3, "data": "10100001", "completed": True},
            {"function": 4, "data": "", "completed": False},
        ])
        self.order(op="clear_log")
        self.assertEqual(self.order(op="transactions")["transactions"], [])


class MisstepTest(S5Test):
    def test_a_broken_panel_frame_is_refused_and_not_written(self):
        cases = [
            (0x03, "101004 10 05 1004"),  # a lone DLE
            (0x03, "05 1004"),            # a write without its address
            (0x04, "101004 1004"),        # a read of one address
            (0x04, "0001000200 1004"),
            (0x18, "00 1004"),
            (0x1A, "01 1004"),
            (0x03, "FFFF 0102 0304 1004"),  # past the memory
        ]
        for function, frame in cases:
            self.send(b"\x02"), self.send(bytes([function])), self.send(DLE_ACK), self.send(DLE_ACK)
            self.assertEqual(self.send(bytes.fromhex(frame)), bytes.fromhex("1015"), frame)
        self.assertEqual(self.order(op="get", area="DB10", start=4, count=1)["values"], [0])
        self.assertEqual(self.read(0x1004, 0x1004), bytes(7))

    def test_an_unknown_function_is_not_answered(self):
        self.assertEqual(self.send(b"\x02"), DLE_ACK)
        self.assertEqual(self.send(b"\x07"), b"")
        self.assertEqual(self.read(0x0200, 0x0200), bytes(7))

    def test_an_stx_out_of_turn_opens_anew(self):
        self.send(b"\x02")
        self.assertEqual(self.send(b"\x02"), DLE_ACK, "instead of the function code")
        self.assertEqual(self.read(0x0200, 0x0200), bytes(7))
        self.send(b"\x02"), self.send(b"\x04"), self.send(DLE_ACK)
        self.assertEqual(self.read(0x0200, 0x0200), bytes(7))
        self.send(b"\x02"), self.send(b"\x18"), self.send(DLE_ACK), self.send(DLE_ACK), self.send(b"\x10\x04")
        self.assertEqual(self.read(0x0200, 0x0200), bytes(7), "after the ack of the frame")

    def test_a_quiet_line_abandons_the_transaction(self):
        self.setUp(quiet=0.05)
        self.send(b"\x02"), self.send(b"\x03"), self.send(DLE_ACK), self.send(DLE_ACK)
        self.send(b"\x10\x04\x02")  # a frame cut short, its last byte an STX
        time.sleep(0.1)
        self.assertEqual(self.read(0x0200, 0x0200), bytes(7))


class FaultTest(S5Test):
    def fault(self, **fault):
        fault.setdefault("count", 1)
        self.order(op="fault", **fault)

    def test_silence_at_the_opening_then_the_next_transaction_works(self):
        self.fault(mode="silence", count=2)
        for _ in range(2):
            self.assertEqual(self.send(b"\x02"), b"")
        self.assertEqual(self.read(0x0200, 0x0200), bytes(7))

    def test_faults_at_the_steps_of_a_read(self):
        self.order(op="set", area="DB10", start=0, values=[0x1234])
        read = bytes.fromhex("101000 101000")  # 10 00 .. 10 00, doubled
        cases = [
            ({"mode": "replace", "hex": "161004", "step": "open"}, "function", b"\x02", bytes.fromhex("161004")),
            ({"mode": "silence", "step": "frame"}, "frame", None, b""),
            ({"mode": "cut", "keep": 4, "step": "reply"}, "reply", None, bytes.fromhex("00000000")),
            ({"mode": "garble", "step": "reply"}, "reply", None, bytes.fromhex("0000000000123410fc")),
            ({"mode": "undoubled", "function": 4}, "reply", None, bytes.fromhex("000000000012 10 34 1003")),
            ({"mode": "header", "index": 3, "value": 9}, "reply", None, bytes.fromhex("00000009001234 1003")),
            ({"mode": "short", "missing": 2}, "reply", None, bytes.fromhex("0000000000 1003")),
        ]
        for fault, step, _, expected in cases:
            self.fault(**fault)
            answers = [self.send(b"\x02"), self.send(b"\x04"), self.send(DLE_ACK)]
            if step != "function":
                answers += [self.send(DLE_ACK), self.send(read + b"\x10\x04")]
            if step == "reply":
                answers.append(self.send(DLE_ACK))
            self.assertEqual(answers[-1], expected, (fault, answers[-1].hex()))
            # Whatever the panel made of it, its next opening is answered.
            self.assertEqual(self.read(0x1000, 0x1000), bytes.fromhex("00000000001234"), fault)

    def test_undoubled_reply_without_a_dle_gets_a_lone_one(self):
        self.fault(mode="undoubled")
        frame = self.transaction(0x04, bytes.fromhex("02000200"))
        self.assertEqual(frame, bytes.fromhex("00000000000010001003"))

    def test_a_silenced_write_frame_is_not_carried_out(self):
        self.fault(mode="silence", step="frame", function=3)
        self.send(b"\x02"), self.send(b"\x03"), self.send(DLE_ACK), self.send(DLE_ACK)
        self.assertEqual(self.send(bytes.fromhex("10100004 1234 1004")), b"")
        self.assertEqual(self.order(op="get", area="DB10", start=4, count=1)["values"], [0])

    def test_a_function_filter_lets_other_transactions_pass(self):
        self.fault(mode="cut", keep=1, step="reply", function=4)
        self.assertEqual(len(de_doubled(self.transaction(0x18, b""))), 45)
        self.send(b"\x02"), self.send(b"\x04"), self.send(DLE_ACK), self.send(DLE_ACK)
        self.send(bytes.fromhex("02000200 1004"))
        self.assertEqual(self.send(DLE_ACK), b"\x00")

    def test_a_match_after_the_frame_takes_its_transactions_only(self):
        self.fault(mode="cut", keep=-1, step="reply", match="10001000", count=2)
        self.assertEqual(de_doubled(self.transaction(0x04, bytes.fromhex("02000200"))), bytes(7))
        # The address 10 00 travels doubled; the match holds its data.
        self.send(b"\x02"), self.send(b"\x04"), self.send(DLE_ACK), self.send(DLE_ACK)
        self.send(bytes.fromhex("101000101000 1004"))
        self.assertEqual(self.send(DLE_ACK), bytes.fromhex("0000000000000010"))
        self.assertEqual(self.read(0x0300, 0x0300), bytes(7))

    def test_a_wrong_signature(self):
        self.fault(mode="signature")
        self.assertEqual(de_doubled(self.transaction(0x1A, bytes([1, 10])))[5], 0x42)
        self.fault(mode="short", missing=1)
        self.assertEqual(len(de_doubled(self.transaction(0x18, b""))) + 2, 46)


class BlockTest(S5Test):
    def test_a_moved_block_keeps_its_words_at_the_new_address(self):
        self.order(op="set", area="DB10", start=3, values=[0xBEEF])
        self.order(op="move", db=10, address=0x2000, fill=0x5555)
        data = de_doubled(self.transaction(0x1A, bytes([0x01, 10])))
        self.assertEqual(data[1:3], bytes.fromhex("2000"))
        self.assertEqual(self.read(0x2003, 0x2003), bytes.fromhex("0000000000BEEF"))
        self.assertEqual(self.read(0x1003, 0x1003), bytes.fromhex("00000000005555"))
        self.assertEqual(self.order(op="get", area="DB10", start=3, count=1)["values"], [0xBEEF])

    def test_blocks_are_created_and_removed(self):
        self.order(op="move", db=30, address=0x3000, words=4)
        data = de_doubled(self.transaction(0x1A, bytes([0x01, 30])))
        self.assertEqual(data, bytes.fromhex("00 3000 7070 411E 0000 0000 0009"))
        self.order(op="remove", db=30)
        self.assertEqual(de_doubled(self.transaction(0x1A, bytes([0x01, 30]))), bytes(13))
        with self.assertRaises(IndexError):
            self.order(op="get", area="DB20", start=16, count=1)

    def test_blocks_from_the_command_line(self):
        self.setUp(areas="1000,1100,1200,1300,1400,1500", db=["5:4000:8"])
        self.assertEqual(de_doubled(self.transaction(0x18, b""))[5:7], bytes.fromhex("1000"))
        self.assertEqual(de_doubled(self.transaction(0x1A, bytes([1, 5])))[1:3], bytes.fromhex("4000"))
        self.assertEqual(de_doubled(self.transaction(0x1A, bytes([1, 10]))), bytes(13))


if __name__ == "__main__":
    unittest.main()

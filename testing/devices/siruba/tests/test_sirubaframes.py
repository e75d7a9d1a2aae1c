"""The Siruba peers' framing and checks, without a line."""

import os
import sys
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import meshost  # noqa: E402
import sewingcontroller  # noqa: E402

MAGIC = "2176fecb"


class Sent:
    """Stands in for the line: keeps what the peer writes."""

    def __init__(self):
        self.bytes = b""

    def send(self, data):
        self.bytes += data


def panel_frame(data, text=True):
    """A panel frame built independently of the host's helpers."""
    body = bytearray(bytes.fromhex(MAGIC) + bytes([len(data) + 6, 0]) + data)
    if text:
        body[10:42] = bytes(b if b else 0x2A for b in body[10:42])[::-1]
    return bytes(body) + (zlib.crc32(bytes(body)) & 0xFFFFFFFF).to_bytes(4, "little")


class MesFrames(unittest.TestCase):
    def setUp(self):
        self.host = meshost.MesHost()
        self.host.server = Sent()

    def test_crc_is_the_ieee_one(self):
        self.assertEqual(meshost.crc(b"123456789").hex(), "2639f4cb")

    def test_the_registration_ask_is_the_protocols_example(self):
        self.host.order({"op": "ask"})
        self.assertEqual(self.host.server.bytes.hex(), MAGIC + "070001a2a2dd0d")

    def test_the_control_record_carries_the_control_area(self):
        self.host.areas["CONTROL"].set(1, [0x11, 0x22])
        self.host.order({"op": "control"})
        sent = self.host.server.bytes
        self.assertEqual(len(sent), 60)
        self.assertEqual(sent[4:9].hex(), "3800031122")
        self.assertEqual(sent[-4:], (zlib.crc32(sent[:-4]) & 0xFFFFFFFF).to_bytes(4, "little"))

    def test_frame_lengths_follow_the_length_byte(self):
        header = bytes.fromhex(MAGIC)
        cases = [
            (header + b"\x07\x00\x01", 0), (header + bytes([7, 0]) + bytes(5), 11), (header + b"\x02\x00", 6),
            (header + b"\x01\x00" + bytes(255), 261), (header + b"\x01\x00" + bytes(254), 0),
            (header[:2], 0), (b"\x00\x01" + header, -2), (b"\x21\x00" + header, -2), (b"\x55\x66", -2),
        ]
        for buffer, length in cases:
            self.assertEqual(self.host.request_length(buffer), length, buffer.hex())

    def test_faults_spoil_the_hosts_next_send(self):
        cases = [
            ({"mode": "bad_crc", "index": 2}, MAGIC + "070001a2a222" + "0d"),
            ({"mode": "no_magic"}, "00000000070001a2a2dd0d"),
            ({"mode": "junk", "hex": "0102"}, "0102" + MAGIC + "070001a2a2dd0d"),
            ({"mode": "cut", "keep": 7}, MAGIC + "070001"),
        ]
        for fault, sent in cases:
            self.host.server = Sent()
            self.host.faults.append(dict(fault, count=1))
            self.host.order({"op": "ask"})
            self.assertEqual(self.host.server.bytes.hex(), sent, fault)
            self.assertEqual(self.host.faults, [])

    def test_a_good_report_answers_the_ask_and_fills_its_area(self):
        data = bytes([0x81, 0, 0, 0]) + b"AB" + bytes(44)
        self.host.order({"op": "ask"})
        self.host.asked_at["registration_ask"] -= 0.2
        # A message sent after the ask does not make its answer early.
        self.host.order({"op": "control"})
        record = self.host.check(panel_frame(data))
        self.assertEqual(record["problems"], [])
        self.assertGreaterEqual(record["after_ms"], 200)
        self.assertEqual(record["answers"], "registration_ask")
        self.assertEqual(record["text"], "4142" + "2a" * 30)
        self.assertEqual(self.host.areas["REGISTRATION"].values[0], 0x81)
        self.assertEqual(list(self.host.waiting), ["equipment_control"])

    def test_each_fault_of_a_panel_frame_is_named(self):
        good = panel_frame(bytes(86))
        bad_crc = good[:-1] + bytes([good[-1] ^ 1])
        cases = [
            (good, False, []),
            (bad_crc, False, ["crc"]),
            (good[:4] + b"\x5c\x01" + good[6:], False, ["high_length", "crc"]),
            (panel_frame(bytes(50)), False, ["unasked"]),
            (panel_frame(bytes(50)), True, ["early"]),
            (panel_frame(bytes(10), text=False), False, ["length"]),
        ]
        for frame, asked, problems in cases:
            self.host.waiting = {"registration_ask": 1e12} if asked else {}
            self.host.asked_at = {"registration_ask": time.monotonic()} if asked else {}
            self.host.sent_at = time.monotonic()
            self.assertEqual(self.host.check(frame)["problems"], problems, frame.hex())

    def test_a_message_without_answer_is_recorded_missing(self):
        self.host.answer_ms = 0
        self.host.order({"op": "control"})
        self.host.on_time()
        self.assertEqual(self.host.frames, [{"kind": "missing", "answers": "equipment_control"}])


class Options:
    block = 4
    write_length = 3
    ack_ms = 1000


class SewingBlocks(unittest.TestCase):
    def setUp(self):
        self.controller = sewingcontroller.SewingController()
        self.controller.configure(Options())
        self.controller.server = Sent()

    def test_write_buffers_are_known_by_length_and_acknowledged(self):
        self.assertEqual(self.controller.request_length(b"\x01\x02"), 0)
        self.assertEqual(self.controller.request_length(b"\x01\x02\x03\x04"), 3)
        self.assertEqual(self.controller.answer(b"\x01\x02\x03", None).hex(), "aa0000000000")
        self.assertEqual(self.controller.areas["WRITE"].values[:4], [1, 2, 3, 0])

    def test_a_block_waits_for_the_acknowledgement(self):
        self.controller.areas["BLOCK"].set(0, [1, 2, 3, 4])
        self.controller.order({"op": "block"})
        self.assertEqual(self.controller.server.bytes.hex(), "01020304")
        self.assertEqual(self.controller.request_length(b"\xaa\x00\x00"), 0)
        self.assertEqual(self.controller.request_length(b"\xaa\x00\x00\x00\x00\x00"), 6)
        self.assertIsNone(self.controller.answer(sewingcontroller.ACK, None))
        block = self.controller.order({"op": "blocks"})["blocks"][0]
        self.assertTrue(block["acknowledged"])
        self.assertEqual(self.controller.request_length(b"\xaa\x00\x00"), 3, "nothing waits any more")

    def test_block_faults_leave_the_acknowledgement_faults(self):
        self.controller.faults = [{"mode": "silence", "count": 1}, {"mode": "cut", "on": "block", "keep": 1,
                                                                     "count": 1}]
        self.controller.order({"op": "block", "hex": "0102"})
        self.assertEqual(self.controller.server.bytes.hex(), "01")
        self.assertEqual(self.controller.take_fault()["mode"], "silence")

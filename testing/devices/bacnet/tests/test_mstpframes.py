"""The MS/TP frames of the scripted master, octet by octet: both CRCs and
the receiver's resynchronisation, without a line."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import mstpdevice  # noqa: E402


def statuses(frames):
    return [frame.status for frame in frames]


class Frames(unittest.TestCase):
    def test_a_token_from_5_to_16(self):
        self.assertEqual(mstpdevice.encode(mstpdevice.TOKEN, 0x10, 5).hex(" "), "55 ff 00 10 05 00 00 8c")

    def test_the_data_crc_goes_out_low_octet_first(self):
        frame = mstpdevice.encode(mstpdevice.DATA_NOT_EXPECTING_REPLY, 0x10, 5, bytes.fromhex("012230"))
        self.assertEqual(frame[8:].hex(" "), "01 22 30 10 bd")
        self.assertEqual(mstpdevice.data_crc(bytes.fromhex("012230")), 0xBD10)

    def test_a_frame_without_data_has_no_data_crc(self):
        self.assertEqual(len(mstpdevice.encode(mstpdevice.POLL_FOR_MASTER, 1, 2)), 8)
        self.assertEqual(len(mstpdevice.encode(mstpdevice.DATA_EXPECTING_REPLY, 1, 2, b"\x01\x04")), 12)


class Receiving(unittest.TestCase):
    poll = mstpdevice.encode(mstpdevice.POLL_FOR_MASTER, 40, 1)

    def header(self, length):
        fields = bytes([mstpdevice.DATA_NOT_EXPECTING_REPLY, 40, 1, length >> 8, length & 0xFF])
        return b"\x55\xFF" + fields + bytes([mstpdevice.header_crc(fields)])

    def test_garbage_before_a_frame_is_skipped(self):
        frames = mstpdevice.Receiver().feed(bytes.fromhex("0055005500") + self.poll)
        self.assertEqual(statuses(frames), ["good"])
        self.assertEqual(frames[0].octets, self.poll)

    def test_a_lone_55_at_the_end_is_kept_for_the_next_octets(self):
        receiver = mstpdevice.Receiver()
        self.assertEqual(receiver.feed(bytes.fromhex("000055")), [])
        self.assertEqual(bytes(receiver.buffer), b"\x55")
        self.assertEqual(statuses(receiver.feed(self.poll[1:])), ["good"])

    def test_lengths_up_to_502_are_taken_503_is_too_long(self):
        data = bytes(range(256)) + bytes(246)
        longest = mstpdevice.encode(mstpdevice.DATA_NOT_EXPECTING_REPLY, 40, 1, data)
        frames = mstpdevice.Receiver().feed(longest)
        self.assertEqual(statuses(frames), ["good"])
        self.assertEqual(frames[0].data, data)
        self.assertEqual(statuses(mstpdevice.Receiver().feed(self.header(503) + self.poll)), ["too long", "good"])

    def test_a_bad_data_crc_drops_the_frame_once_all_of_it_came(self):
        frame = bytearray(mstpdevice.encode(mstpdevice.DATA_NOT_EXPECTING_REPLY, 40, 1, b"\x01\x02\x03"))
        frame[-1] ^= 0x01
        receiver = mstpdevice.Receiver()
        self.assertEqual(receiver.feed(bytes(frame[:-1])), [])
        self.assertEqual(statuses(receiver.feed(bytes(frame[-1:]) + self.poll)), ["bad data crc", "good"])

    def test_a_bad_header_crc_resynchronises_behind_the_preamble(self):
        frame = bytearray(self.poll)
        frame[7] ^= 0x01
        self.assertEqual(statuses(mstpdevice.Receiver().feed(bytes(frame) + self.poll)), ["bad header crc", "good"])

    def test_a_frame_cut_short_is_dropped_when_the_line_goes_quiet(self):
        receiver = mstpdevice.Receiver()
        self.assertEqual(receiver.feed(self.poll[:5]), [])
        self.assertEqual(receiver.abort().status, "cut")
        self.assertEqual(bytes(receiver.buffer), b"")
        self.assertEqual(statuses(receiver.feed(self.poll)), ["good"])


class InvokeIds(unittest.TestCase):
    request = bytes.fromhex("01040005" "2a" "0c0c020000011955")   # ReadProperty, invoke id 0x2A
    ack = bytes.fromhex("010030" "01" "0c0c0200000119553e4441a800003f")

    def test_an_answer_takes_the_invoke_id_of_the_request(self):
        cases = [
            (self.request, self.ack, "0100302a0c0c0200000119553e4441a800003f"),
            (self.request, bytes.fromhex("0100200100"), "0100202a00"),  # simple ACK
            (self.request, bytes.fromhex("01005001019102"), "0100502a019102"),  # error
            # the request through a router: DNET 5, DLEN 1, DADR 7, hop count
            (bytes.fromhex("0124000501070f" "0005" "2a" "0c"), bytes.fromhex("0100300100"), "0100302a00"),
            # the answer through a router: SNET 9, SLEN 2, SADR 1 2
            (self.request, bytes.fromhex("01080009020102" "3001"), "01080009020102302a"),
        ]
        for request, reply, expected in cases:
            self.assertEqual(mstpdevice.with_invoke_id(reply, request).hex(), expected)

    def test_other_pdus_are_left_as_they_are(self):
        cases = [
            (bytes.fromhex("0100100800"), self.ack),  # an unconfirmed request asks for no answer
            (self.request, bytes.fromhex("0100100800")),  # the reply is no answer PDU
            (bytes.fromhex("018000"), self.ack),  # a network layer message has no APDU
            (self.request, bytes.fromhex("0120")),  # cut before its APDU
        ]
        for request, reply in cases:
            self.assertEqual(mstpdevice.with_invoke_id(reply, request), reply)


if __name__ == "__main__":
    unittest.main()

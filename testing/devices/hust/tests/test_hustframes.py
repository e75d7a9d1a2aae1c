"""The HUST controller's frames, replies and fault choice, without a line."""

import os
import random
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import hustcontroller  # noqa: E402
import devicekit  # noqa: E402  (on the path the devices set)


def h(text):
    return bytes.fromhex(text.replace(" ", ""))


def command_frame(*lines):
    return b"\x12%\r" + b"".join(line + b"\r" for line in lines) + b"%\x14"


def read_list(*keys):
    return command_frame(b"O9000", b"N0", b"v%02d" % len(keys), *keys)


class Line:
    """Collects what the controller writes; `room` bytes at most per write."""

    def __init__(self, room=None):
        self.data = b""
        self.room = room

    def write(self, data):
        taken = data if self.room is None else data[:self.room]
        self.data += taken
        return len(taken)


def controller():
    device = hustcontroller.HustController()
    device.transmitter.rate = 1e9  # no pacing: a reply goes out in one round
    return device


def take(device, frame):
    device.answer(frame, None)


def send_all(device, line, rounds=1):
    for _ in range(rounds):
        device.transmitter.send_due(line.write, lambda: None)


class Frames(unittest.TestCase):
    def test_the_panels_frames_are_read(self):
        cases = [
            (h("12 25 0D 4F 39 30 30 30 0D 4E 30 0D 76 30 32 0D 64 30 30 31 30 30 0D 64 31 30 38 30 30 0D 25 14"),
             {"kind": "read_list", "keys": ["d00100", "d10800"]}),
            (h("12 25 0D 4F 39 30 30 30 0D 4E 31 0D 25 14"), {"kind": "stop"}),
            (h("12 25 0D 4F 39 30 31 32 0D 4E 31 30 37 36 38 0D 64 30 30 30 30 30 33 3E 3A 0D 25 14"),
             {"kind": "program_request", "dword": 10768, "value": 1002, "letter": "d", "programs": "current"}),
            (h("12 25 0D 4F 39 30 31 32 0D 4E 31 30 37 36 38 0D 44 30 30 30 30 30 33 3F 31 0D 25 14"),
             {"kind": "program_request", "dword": 10768, "value": 1009, "letter": "D", "programs": "all"}),
            (command_frame(b"O9012", b"N10768", b"D000003>9"),
             {"kind": "announce", "dword": 10768, "value": 1001, "letter": "D"}),
            (command_frame(b"O9012", b"N00007", b"d000000??"),
             {"kind": "write_dword", "dword": 7, "value": 255, "letter": "d"}),
            (command_frame(b"O9012", b"N10768", b"d00000005"),
             {"kind": "write_dword", "dword": 10768, "value": 5, "letter": "d"}),
            (command_frame(b"O9012", b"N123456", b"d????????"),
             {"kind": "write_dword", "dword": 123456, "value": 0xFFFFFFFF, "letter": "d"}),
            (h("12 25 0D 4F 39 30 31 33 0D 4E 30 30 31 30 30 0D 64 30 35 0D 25 14"),
             {"kind": "write_bit", "dword": 100, "bit": 5, "value": 1}),
            (command_frame(b"O9014", b"N00003", b"d00"), {"kind": "write_bit", "dword": 3, "bit": 0, "value": 0}),
            (b"\x12%\rO9000\rN100011\rG10 P600 L01%\x14", {"kind": "burn"}),
            (b"\x12%O0001\nG0 X1\nM30%\x14", {"kind": "program", "text": "O0001\nG0 X1\nM30"}),
            (read_list(b"d12001"), {"kind": "read_list", "keys": ["d12001"]}),
            (read_list(), {"kind": "read_list", "keys": []}),
        ]
        for frame, meaning in cases:
            self.assertEqual(hustcontroller.parse_frame(frame), meaning, frame)
        self.assertEqual(len(cases[-4][0]), 31, "the burn frame")

    def test_frames_out_of_form_are_refused(self):
        cases = [
            command_frame(b"O9000", b"N0", b"v03", b"d00100", b"d00101"),        # miscounted
            command_frame(b"O9000", b"N0", b"v2", b"d00100", b"d00101"),         # one count digit
            command_frame(b"O9000", b"N0", b"v01", b"d100"),                     # key not "%05d"
            command_frame(b"O9000", b"N0", b"v01", b"d000100"),
            command_frame(b"O9000", b"N0", b"v01", b"D00100"),
            command_frame(b"O9000", b"N0", b"v01", b"d200000"),                  # outside memory
            command_frame(b"O9000", b"N2"),
            command_frame(b"O9012", b"N00007", b"d000000ff"),                    # plain hex digits
            command_frame(b"O9012", b"N00007", b"d00000ff"),
            command_frame(b"O9012", b"N7", b"d000000??"),
            command_frame(b"O9012", b"N00007", b"x000000??"),
            command_frame(b"O9013", b"N00100", b"d5"),
            command_frame(b"O9013", b"N00100", b"d32"),
            command_frame(b"O9015", b"N00100", b"d05"),
            b"\x12%\rO9000\rN1\r\x14",                                           # no "%" before DC4
            b"\x12%\rO9000\rN100011\rG10 P600 L01\r%\x14",                       # burn with a CR
            b"\x12%\rO9000\rN1%\x14",
        ]
        for frame in cases:
            self.assertIsNone(hustcontroller.parse_frame(frame), frame)

    def test_frames_are_found_behind_garbage_and_cut_at_dc4(self):
        device = controller()
        stop = command_frame(b"O9000", b"N1")
        cases = [(stop, len(stop)), (stop + stop, len(stop)), (stop[:-1], 0), (b"ab" + stop, -2),
                 (b"\x12%\rO90\x12" + stop, -6), (b"\x12" + b"x" * 70000, -70001)]
        for buffer, length in cases:
            self.assertEqual(device.request_length(buffer), length, buffer[:20])

    def test_shifted_hex_both_ways(self):
        for value, text in [(0, "00000000"), (30, "0000001>"), (1002, "000003>:"), (255, "000000??"),
                            (0xFFFFFFFF, "????????"), (0x1234ABCD, "1234:;<=")]:
            self.assertEqual(hustcontroller.shifted_hex(value), text)
            self.assertEqual(hustcontroller.shifted_value(text), value)
        for text in ["0000001e", "0000001", "000000,1", ""]:
            self.assertIsNone(hustcontroller.shifted_value(text))


class DataReplies(unittest.TestCase):
    def test_a_reply_is_ten_bytes_a_key_and_twenty_five_more(self):
        for count in (0, 1, 3, 40, 99):
            reply = hustcontroller.data_reply("00000001", [7] * count)
            self.assertEqual(len(reply), 10 * count + 25, count)
        self.assertEqual(hustcontroller.data_reply("0000001;", [30, 1002]),
                         b"\x12%\rO9000\rH0000001;\rv02\rd0000001>\rd000003>:\r%\x14")

    def test_the_stream_carries_memory_and_a_new_code_each_reply(self):
        device = controller()
        device.areas["d"].set(100, [30])
        device.areas["d"].set(10800, [1002])
        line = Line()
        take(device, read_list(b"d00100", b"d10800"))
        for _ in range(3):
            device.transmitter.send_due(line.write, device.refill)
        replies = line.data.split(b"%\x14")[:-1]
        self.assertGreaterEqual(len(replies), 2)
        codes = set()
        for reply in replies:
            self.assertEqual(len(reply) + 2, 45)
            self.assertTrue(reply.startswith(b"\x12%\rO9000\rH"))
            self.assertTrue(reply.endswith(b"v02\rd0000001>\rd000003>:\r"))
            codes.add(reply[10:18])
        self.assertEqual(len(codes), len(replies), "every reply has its own code")

    def test_the_stop_frame_ends_the_stream_after_the_reply_in_flight(self):
        device = controller()
        line = Line()
        take(device, read_list(b"d00001"))
        take(device, command_frame(b"O9000", b"N1"))
        device.transmitter.send_due(line.write, device.refill)
        self.assertEqual(line.data, hustcontroller.data_reply("00000001", [0]))
        self.assertFalse(device.streaming)
        self.assertEqual([f["kind"] for f in device.frames], ["read_list", "stop"])

    def test_writes_land_in_memory(self):
        device = controller()
        take(device, command_frame(b"O9012", b"N00100", b"d000003>:"))
        take(device, command_frame(b"O9013", b"N00100", b"d31"))
        take(device, command_frame(b"O9014", b"N00100", b"d01"))
        take(device, command_frame(b"O9013", b"N00101", b"d00"))
        self.assertEqual(device.areas["d"].get(100, 2), [0x800003E8, 1])
        take(device, command_frame(b"O9012", b"N00100", b"d000003>f"))
        self.assertEqual(device.areas["d"].get(100, 1), [0x800003E8], "a refused write changes nothing")
        self.assertEqual(device.areas["COUNT"].get(2, 1), [1])


class Faults(unittest.TestCase):
    def stream(self, device, line, replies):
        for _ in range(replies):
            device.transmitter.send_due(line.write, device.refill)

    def test_a_stale_code_waits_for_the_first_reply_after_a_new_request(self):
        device = controller()
        line = Line()
        take(device, read_list(b"d00001"))
        self.stream(device, line, 1)
        first = line.data[10:18]
        device.faults.append({"mode": "stale_h", "count": 1, "values": [9]})
        self.stream(device, line, 1)
        self.assertEqual(len(device.faults), 1, "not taken within a stream")
        take(device, command_frame(b"O9000", b"N1"))
        device.transmitter.send_due(line.write, device.refill)
        line.data = b""
        take(device, read_list(b"d00001"))
        device.transmitter.send_due(line.write, lambda: None)
        self.assertEqual(line.data, b"\x12%\rO9000\rH" + first + b"\rv01\rd00000009\r%\x14")
        self.assertEqual(device.faults, [])
        line.data = b""
        take(device, command_frame(b"O9000", b"N1"))
        take(device, read_list(b"d00001"))
        device.transmitter.send_due(line.write, lambda: None)
        self.assertEqual(len(line.data), 35)
        self.assertNotEqual(line.data[10:18], first, "the next request gets a fresh code")

    def test_family_and_generic_faults_shape_the_next_reply(self):
        cases = [
            ({"mode": "short_value", "index": 1, "keep": 5}, b"\x12%\rO9000\rH00000001\rv02\rd00000000\rd00000\r%\x14"),
            ({"mode": "junk", "hex": "41420d"}, b"AB\r" + hustcontroller.data_reply("00000001", [0, 0])),
            ({"mode": "cut", "keep": 7}, hustcontroller.data_reply("00000001", [0, 0])[:7]),
            ({"mode": "silence"}, b""),
            ({"mode": "replace", "hex": "1214"}, b"\x12\x14"),
        ]
        for fault, sent in cases:
            device = controller()
            device.faults.append(dict(fault, count=1))
            take(device, read_list(b"d00001", b"d00002"))
            take(device, command_frame(b"O9000", b"N1"))
            line = Line()
            self.stream(device, line, 3)
            self.assertEqual(line.data, sent, fault)

    def test_program_faults_wait_for_a_program_reply(self):
        device = controller()
        device.faults.append({"mode": "vary", "count": 2})
        take(device, read_list(b"d00001"))
        take(device, command_frame(b"O9000", b"N1"))
        request = command_frame(b"O9012", b"N10768", b"D000003>:")
        take(device, request)
        take(device, request)
        take(device, request)
        line = Line()
        self.stream(device, line, 3)
        replies = line.data.split(b"%\x14")[:-1]
        current = hustcontroller.DEFAULT_CURRENT.encode()
        self.assertEqual(replies[1:], [b"\x12%\r" + current + b"\n(1)", b"\x12%\r" + current + b"\n(2)",
                                       b"\x12%\r" + current])

    def test_silence_keeps_the_line_quiet_for_its_time(self):
        device = hustcontroller.HustController()
        device.faults.append({"mode": "silence", "count": 1, "ms": 200})
        take(device, read_list(b"d00001"))
        line = Line()
        began = time.monotonic()
        while len(line.data) < 35 and time.monotonic() - began < 2:
            device.transmitter.send_due(line.write, device.refill)
            time.sleep(0.005)
        self.assertGreaterEqual(time.monotonic() - began, 0.19)
        self.assertTrue(line.data.startswith(b"\x12%\rO9000\rH00000001\r"))

    def test_a_full_line_loses_bytes_and_counts_them(self):
        device = controller()
        device.line = None
        take(device, read_list(b"d00001"))
        device.transmitter.send_due(device.write, lambda: None)
        self.assertEqual(device.areas["COUNT"].get(0, 4), [1, 0, 0, 35])


class Programs(unittest.TestCase):
    def test_a_download_becomes_current_and_a_burn_stores_it(self):
        device = controller()
        announce = command_frame(b"O9012", b"N10768", b"D000003>9")
        burn = b"\x12%\rO9000\rN100011\rG10 P600 L01%\x14"
        take(device, b"\x12%O0003\nG1 X2%\x14")
        self.assertEqual(device.downloads, [], "a body without an announce is refused")
        take(device, announce)
        take(device, b"\x12%O0002\nG0 Z9\nM30%\x14")
        self.assertEqual(device.current, "O0002\nG0 Z9\nM30")
        self.assertEqual(device.stored, hustcontroller.DEFAULT_STORED)
        take(device, burn)
        take(device, announce)
        take(device, b"\x12%O0007\nM30%\x14")
        take(device, burn)
        self.assertEqual(device.stored, [hustcontroller.DEFAULT_CURRENT, "O0002\nG0 Z9\nM30", "O0007\nM30"])
        self.assertEqual(device.downloads, [{"text": "O0002\nG0 Z9\nM30", "burned": True},
                                            {"text": "O0007\nM30", "burned": True}])
        line = Line()
        take(device, command_frame(b"O9012", b"N10768", b"D000003?1"))
        send_all(device, line)
        self.assertEqual(line.data, b"\x12%\rO0001\nG0 X0 Y0\nG1 X10.5 F200\nM30\nO0002\nG0 Z9\nM30\nO0007\nM30%\x14")


class Garbage(unittest.TestCase):
    def test_random_bytes_never_break_the_controller(self):
        generator = random.Random(146)
        pieces = [b"\x12", b"\x14", b"%", b"\r", b"O9000", b"O9012", b"N0", b"N1", b"v01", b"d00001", b"D000003>:",
                  b"N10768", read_list(b"d00001"), command_frame(b"O9000", b"N1"), b"\xff", b"\x00"]
        device = controller()
        buffer = b"".join(generator.choice(pieces) for _ in range(20000))
        line = Line()
        for request in devicekit.requests_in(device, buffer):
            device.answer(request, None)
            device.transmitter.send_due(line.write, device.refill)
        self.assertGreater(len(device.frames), 100)


if __name__ == "__main__":
    unittest.main()

"""The LED controller's framing, replies, faults and scan clock, without a line."""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import ledcontroller  # noqa: E402
import devicekit  # noqa: E402  (on the path the devices set)


class Session:
    def __init__(self, fault=None):
        self.fault = fault


def request(address, body):
    """A request frame as the panel sends it: 48, address, length, body, sum."""
    head = bytes([0x48, address, len(body) + 4]) + body
    return head + bytes([sum(head) & 0xFF])


def led(letters, number, parameters=b"", mode=0x44):
    return request(0, b"L" + bytes([mode]) + number.to_bytes(2, "big") + letters + parameters)


class Frames(unittest.TestCase):
    def test_the_request_vectors(self):
        cases = [
            (b"CHK", "48000743484b25", "CHK"),
            (b"PMR", "480007504d523e", "PMR"),
            (b"SCAN", "4800085343414e75", "SCAN"),
            (b"RLAD", "480008524c414473", "RLAD"),
        ]
        for body, frame_hex, name in cases:
            frame = request(0, body)
            self.assertEqual(frame.hex(), frame_hex, name)
            self.assertEqual(ledcontroller.command_of(frame), name)
        self.assertEqual(led(b"FB", 5).hex(), "48000a4c44000546426f")

    def test_led_commands_are_known_by_their_letters_and_length(self):
        cases = [
            (led(b"WS", 1, b"\x07"), "WS"), (led(b"DI", 1, b"\x07"), "DI"), (led(b"SG", 1, b"\x04abcd"), "SG"),
            (led(b"FB", 1), "FB"), (led(b"WI", 1, b"\x01\x02"), "WI"), (led(b"WP", 1), "WP"),
            (led(b"WS", 1), None), (led(b"FB", 1, b"\x00"), None), (led(b"XX", 1, b"\x00"), None),
            (request(0, b"CHKX"), None), (request(0, b"SCA"), None), (request(0, b"XYZ"), None),
        ]
        for frame, name in cases:
            self.assertEqual(ledcontroller.command_of(frame), name, frame.hex())

    def test_request_lengths_follow_the_length_byte(self):
        device = ledcontroller.LedController()
        chk = request(0, b"CHK")
        cases = [
            (chk, 7), (chk + chk, 7), (chk[:6], 0), (chk[:2], 0), (b"\x00\x11" + chk, -2), (b"\x01\x02", -2),
            (b"\x48\x00\x09\x00", -1), (b"\x48\x00\x20", -1), (led(b"SG", 3, b"\x04abcd"), 15),
            (led(b"SG", 3, b"\x04abcd")[:14], 0),
        ]
        for buffer, length in cases:
            self.assertEqual(device.request_length(buffer), length, buffer.hex())


class Replies(unittest.TestCase):
    def setUp(self):
        self.device = ledcontroller.LedController()

    def ask(self, frame, fault=None):
        self.device.takes_faults(frame)
        return self.device.answer(frame, Session(fault))

    def taken(self, name):
        return self.device.areas["TAKEN"].values[0 if name == "refused" else 1 + ledcontroller.COMMANDS.index(name)]

    def test_status_and_energy_replies_carry_the_memory(self):
        self.device.areas["CONTROLLER"].set(0, [1, 2, 3, 4, 5, 6, 7, 8])
        self.device.areas["ENERGY"].set(0, [0x1234, 2300, 0x01020304, 0xA0B0C0D0, 40000])
        status = self.ask(request(0, b"CHK"))
        self.assertEqual(status.hex(), "48000c010203040506070878")
        energy = self.ask(request(0, b"PMR"))
        self.assertEqual(len(energy), 20)
        self.assertEqual(energy[:19].hex(), "480014504d" "1234" "08fc" "01020304" "a0b0c0d0" "9c40")
        self.assertEqual(energy[19], sum(energy[:19]) & 0xFF)
        self.assertEqual((self.taken("CHK"), self.taken("PMR")), (1, 1))

    def test_energy_fields_refuse_values_wider_than_they_are(self):
        energy = self.device.areas["ENERGY"]
        for field, value in [(0, 65536), (1, -1), (4, 70000), (2, 1 << 32)]:
            with self.assertRaises(ValueError, msg=(field, value)):
                energy.set(field, [value])
        energy.set(2, [0xFFFFFFFF])
        self.assertEqual(energy.values, [0, 0, 0xFFFFFFFF, 0, 0])

    def test_led_commands_change_their_led_and_are_acknowledged(self):
        cases = [
            (led(b"WS", 7, b"\x21", mode=0x41), "WS", 7, [0x21]),
            (led(b"DI", 255, b"\x64"), "DI", 255, [0x64]),
            (led(b"SG", 3, b"\x04\x0a\x0b\x0c\x0d"), "SG", 12, [10, 11, 12, 13]),
            (led(b"WI", 2, b"\x01\x02"), "WI", 4, [1, 2]),
        ]
        for frame, area, start, values in cases:
            ack = self.ask(frame)
            self.assertEqual(ack, request(0, frame[3:9]), frame.hex())
            self.assertEqual(len(ack), 10)
            self.assertEqual(self.device.areas[area].get(start, len(values)), values, area)
        self.assertEqual(self.device.areas["MODE"].get(7, 1), [0x41])
        self.assertEqual(self.device.areas["MODE"].get(255, 1), [0x44])
        self.ask(led(b"WP", 9))
        self.ask(led(b"WP", 9))
        self.assertEqual(self.device.areas["WP"].get(9, 1), [2])

    def test_the_led_information_follows_the_acknowledgement(self):
        info = list(range(0x30, 0x30 + 14))
        self.device.areas["LEDINFO"].set(14 * 5, info)
        reply = self.ask(led(b"FB", 5))
        self.assertEqual(len(reply), 31)
        self.assertEqual(reply[:10], request(0, led(b"FB", 5)[3:9]))
        self.assertEqual(reply[10:16].hex(), "480015464205")
        self.assertEqual(list(reply[16:30]), info)
        self.assertEqual(reply[30], sum(reply[10:30]) & 0xFF)
        bad = self.ask(led(b"FB", 5), {"mode": "bad_sum"})
        self.assertEqual(bad[:30], reply[:30], "the acknowledgement stays whole")
        self.assertEqual(bad[30], (reply[30] + 1) & 0xFF)

    def test_frames_it_cannot_carry_out_get_no_answer(self):
        wrong_sum = bytearray(led(b"WS", 1, b"\x05"))
        wrong_sum[-1] ^= 1
        cases = [bytes(wrong_sum), led(b"WS", 256, b"\x05"), led(b"SG", 1, b"\x03abcd"), led(b"XX", 1, b"\x05")]
        for frame in cases:
            self.assertIsNone(self.ask(frame), frame.hex())
        self.assertEqual(self.taken("refused"), 4)
        self.assertEqual(self.device.areas["WS"].get(1, 1), [0])
        self.assertEqual(self.device.areas["SG"].get(4, 4), [0, 0, 0, 0])
        self.assertIsNone(self.ask(request(1, b"CHK")), "another controller's frame")
        self.assertEqual(self.taken("refused"), 4, "another address is not counted")

    def test_the_address_is_the_controllers(self):
        self.device.areas["ADDRESS"].set(0, [0x2A])
        self.assertIsNone(self.ask(request(0, b"CHK")))
        self.assertEqual(self.ask(request(0x2A, b"CHK"))[:3].hex(), "482a0c")


class ReadAll(unittest.TestCase):
    def setUp(self):
        self.device = ledcontroller.LedController()
        self.all = self.device.areas["ALL"]

    def read_all(self, fault=None):
        return self.device.answer(request(0, b"RLAD"), Session(fault))

    @staticmethod
    def frames(reply):
        return [reply[i:i + 17] for i in range(0, len(reply), 17)]

    def test_each_frame_carries_ten_bytes_and_the_first_the_count(self):
        for count, sent in [(0, 1), (1, 1), (3, 3), (255, 255)]:
            data = [count] + [(7 * i) & 0xFF for i in range(1, 2550)]
            self.all.set(0, data)
            frames = self.frames(self.read_all())
            self.assertEqual(len(frames), sent, count)
            for i, f in enumerate(frames):
                self.assertEqual(len(f), 17)
                self.assertEqual(f[:6].hex(), "480011524c" + "%02x" % i)
                self.assertEqual(list(f[6:16]), data[10 * i:10 * i + 10])
                self.assertEqual(f[16], sum(f[:16]) & 0xFF)

    def test_faults_damage_the_frame_they_name(self):
        self.all.set(0, [3, 1, 2, 3, 4, 5, 6, 7, 8, 9] + list(range(10, 30)))
        whole = self.read_all()
        cases = [
            ({"mode": "bad_sum"}, whole[:16] + bytes([(whole[16] + 1) & 0xFF]) + whole[17:]),
            ({"mode": "bad_sum", "frame": 2}, whole[:50] + bytes([(whole[50] + 1) & 0xFF])),
            ({"mode": "cut_frame"}, whole[:34 + 8]),
            ({"mode": "cut_frame", "frame": 1, "keep": 5}, whole[:17] + whole[17:22] + whole[34:]),
            ({"mode": "cut_frame", "frame": 0, "keep": 0}, whole[17:]),
        ]
        for fault, reply in cases:
            self.assertEqual(self.read_all(fault).hex(), reply.hex(), fault)
        for by, announced in [(None, 4), (2, 5), (-2, 1)]:
            fault = {"mode": "miscount"} if by is None else {"mode": "miscount", "by": by}
            frames = self.frames(self.read_all(fault))
            self.assertEqual(len(frames), 3, fault)
            self.assertEqual(frames[0][6], announced, fault)
            self.assertEqual(frames[0][16], sum(frames[0][:16]) & 0xFF, "the sum made to fit")
            self.assertEqual(frames[1:], self.frames(whole)[1:])


class FakeServer:
    def __init__(self):
        self.replies = []
        self.sessions = {}


class Stream:
    def __init__(self):
        self.written = b""

    def write(self, data):
        self.written += data


class Scan(unittest.TestCase):
    def setUp(self):
        self.device = ledcontroller.LedController()
        self.device.server = FakeServer()
        self.line = ledcontroller.devicekit.Session(Stream())
        self.device.server.sessions[0] = self.line
        self.device.connected(self.line)
        self.device.areas["SCAN_RESULT"].set(0, [1, 2, 3, 4, 5, 6, 7])

    def scan(self, fault=None):
        return self.device.answer(request(0, b"SCAN"), Session(fault))

    def result(self):
        return request(0, b"SCANEND\x01\x02\x03\x04\x05\x06\x07")

    def test_the_result_comes_when_the_clock_reaches_the_scan_time(self):
        ack = self.scan()
        self.assertEqual(ack, request(0, b"SCANSTART"))
        self.assertEqual(len(ack), 13)
        self.assertTrue(self.device.scan_state()["scanning"])
        self.assertAlmostEqual(self.device.idle_time(), 120.0, delta=1.0)
        self.device.step(119000)
        self.device.on_time()
        self.assertEqual(self.line.stream.written, b"")
        self.assertAlmostEqual(self.device.scan_state()["remaining_ms"], 1000, delta=500)
        self.device.step(1000)
        self.device.on_time()
        self.assertEqual(self.line.stream.written, self.result())
        self.assertEqual(len(self.result()), 18)
        self.assertEqual(self.device.scan_state(), {"scanning": False, "remaining_ms": None})
        self.device.step(200000)
        self.device.on_time()
        self.assertEqual(self.line.stream.written, self.result(), "once only")
        self.assertEqual(self.device.areas["TAKEN"].values[ledcontroller.SCAN_RESULTS_SENT], 1)
        self.assertEqual(self.device.server.replies, [self.result().hex()])

    def test_a_new_scan_starts_the_time_again(self):
        self.scan()
        self.device.step(100000)
        self.scan()
        self.device.step(100000)
        self.device.on_time()
        self.assertEqual(self.line.stream.written, b"")
        self.device.step(20000)
        self.device.on_time()
        self.assertEqual(self.line.stream.written, self.result())

    def test_result_faults_shape_the_result(self):
        whole = self.result()
        cases = [
            ({"mode": "no_result"}, b""),
            ({"mode": "bad_result"}, whole[:17] + bytes([(whole[17] + 1) & 0xFF])),
            ({"mode": "short_result"}, whole[:9]),
            ({"mode": "short_result", "keep": 17}, whole[:17]),
            ({"mode": "bad_sum"}, whole),
        ]
        for fault, sent in cases:
            self.line.stream.written = b""
            ack = self.scan(fault)
            self.assertEqual(ack[-1] - sum(ack[:-1]) & 0xFF, 1 if fault["mode"] == "bad_sum" else 0, fault)
            self.device.step(120000)
            self.device.on_time()
            self.assertEqual(self.line.stream.written, sent, fault)
            self.assertFalse(self.device.scan_state()["scanning"], fault)

    def test_an_ignored_scan_does_not_start(self):
        self.assertIsNone(self.scan({"mode": "ignore"}))
        self.assertFalse(self.device.scan_state()["scanning"])

    def test_a_result_due_while_away_is_lost(self):
        self.scan()
        self.device.go_away(60000)
        self.device.step(120000)
        self.device.on_time()
        self.assertEqual(self.line.stream.written, b"")
        self.assertFalse(self.device.scan_state()["scanning"])
        self.assertIsNone(self.device.answer(request(0, b"CHK"), Session()), "away")
        self.device.go_away(0)
        self.assertEqual(len(self.device.answer(request(0, b"CHK"), Session())), 12, "back")

    def test_the_clock_does_not_go_back(self):
        with self.assertRaises(ValueError):
            self.device.step(-1)


class FaultChoice(unittest.TestCase):
    def setUp(self):
        self.device = ledcontroller.LedController()

    def order(self, **fault):
        fault.setdefault("count", 1)
        self.device.check_fault(fault)
        self.device.faults.append(fault)
        return fault

    def taken_by(self, frames):
        taken = []
        for frame in frames:
            fault = self.device.take_fault() if self.device.takes_faults(frame) else None
            taken.append(fault["mode"] if fault else None)
        return taken

    def test_a_fault_waits_for_its_command(self):
        self.order(mode="silence", on="PMR", count=2)
        self.order(mode="cut_frame")
        self.order(mode="bad_result")
        frames = [request(0, b"CHK"), request(0, b"PMR"), request(0, b"RLAD"), request(0, b"PMR"),
                  request(0, b"SCAN"), request(0, b"PMR")]
        self.assertEqual(self.taken_by(frames), [None, "silence", "cut_frame", "silence", "bad_result", None])
        self.assertEqual(self.device.faults, [])

    def test_frames_it_would_not_carry_out_take_no_fault(self):
        self.order(mode="garble")
        bad = bytearray(request(0, b"CHK"))
        bad[-1] ^= 0x10
        self.assertEqual(self.taken_by([bytes(bad), request(3, b"CHK"), led(b"XX", 1, b"\x00")]), [None] * 3)
        self.device.go_away(10000)
        self.assertEqual(self.taken_by([request(0, b"CHK")]), [None])
        self.device.go_away(0)
        self.assertEqual(self.taken_by([request(0, b"CHK")]), ["garble"])

    def test_orders_it_cannot_carry_out_are_refused(self):
        for fault in [{"mode": "explode"}, {"mode": "silence", "on": "XYZ"}, {"mode": "miscount", "on": "CHK"},
                      {"mode": "no_result", "on": "RLAD"}]:
            with self.assertRaises(ValueError, msg=fault):
                self.device.check_fault(dict(fault))


class Garbage(unittest.TestCase):
    def test_random_bytes_never_break_the_controller(self):
        generator = random.Random(197)
        device = ledcontroller.LedController()
        pieces = [b"\x48", b"\x00", b"\x07", b"\x0a", b"\x0f", b"\xff", b"L", b"CHK", b"RLAD",
                  request(0, b"CHK"), led(b"FB", 3), led(b"SG", 300, b"\x04abcd"), request(0, b"SCAN")]
        buffer = b"".join(generator.choice(pieces) + bytes([generator.randrange(256)]) for _ in range(20000))
        answered = 0
        for frame in devicekit.requests_in(device, buffer):
            fault = device.take_fault() if device.takes_faults(frame) else None
            answered += device.answer(frame, Session(fault)) is not None
        self.assertGreater(answered, 0)


if __name__ == "__main__":
    unittest.main()

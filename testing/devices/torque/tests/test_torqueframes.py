"""The torque-tool controller's frames, answers, runs and faults, without a
line: a clock the test moves and a stream that records the writes."""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import torquecontroller as tc  # noqa: E402


class Clock:
    def __init__(self):
        self.now = 100.0

    def __call__(self):
        return self.now


class Stream:
    def __init__(self):
        self.writes = []

    def write(self, data):
        self.writes.append(data)


class Session:
    fault = None


def command(code, data=None):
    """A command frame: `data` maps frame positions to byte values."""
    frame = bytearray(tc.FRAME)
    frame[0] = code
    for index, value in (data or {}).items():
        frame[index] = value
    return tc.sealed(frame)


class Controller(unittest.TestCase):
    def setUp(self):
        self.clock = Clock()
        self.device = tc.TorqueController(self.clock)
        self.stream = Stream()
        self.device.connected(type("S", (), {"stream": self.stream})())

    def send(self, frame):
        self.assertIsNone(self.device.answer(frame, Session()))

    def after(self, seconds):
        """Everything written within `seconds`, the clock moved step by step."""
        end = self.clock.now + seconds
        while True:
            self.device.on_time()
            wait = self.device.idle_time()
            if wait is None or self.clock.now + wait > end:
                break
            self.clock.now += max(wait, 0.001)
        self.clock.now = end
        writes, self.stream.writes = self.stream.writes, []
        return writes

    def frames(self, seconds=1.0):
        data = b"".join(self.after(seconds))
        return [data[i:i + tc.FRAME] for i in range(0, len(data), tc.FRAME)]

    def assertSealed(self, frame):
        self.assertEqual(len(frame), tc.FRAME, frame.hex())
        self.assertEqual(frame[tc.SUM], sum(frame[:46]) & 0xFF, frame.hex())
        self.assertEqual(frame[tc.END], 255 - frame[0], frame.hex())


class Framing(Controller):
    def test_the_power_on_request_of_step_one_is_sealed_as_the_panel_sends_it(self):
        self.assertEqual(command(0x62, {1: 1}).hex(), "6201" + "00" * 44 + "639d")
        self.assertEqual(command(0x62, {1: 4})[46], 0x66)

    def test_frames_start_where_byte_47_fits(self):
        frame = command(0x62, {1: 1})
        bad_sum = frame[:46] + b"\x00" + frame[47:]
        unknown = command(0x55)
        cases = [(frame, 48), (frame + frame, 48), (frame[:47], 0), (b"\x00" + frame, -1),
                 (frame[:20] + frame, -1), (bytes(48), -1), (bad_sum, 48), (unknown, 48),
                 (unknown[:46] + b"\x00" + unknown[47:], -1), (b"\xff\x9d" + frame, -1)]
        for buffer, length in cases:
            self.assertEqual(self.device.request_length(buffer), length, buffer.hex())

    def test_a_wrong_sum_or_an_unknown_code_is_counted_and_not_answered(self):
        bad = bytearray(command(0x62, {1: 1}))
        bad[46] ^= 1
        self.send(bytes(bad))
        self.send(command(0x55))
        self.assertEqual(self.frames(), [])
        self.assertEqual(self.device.areas["REFUSED"].values, [1, 1])
        self.assertEqual(self.device.areas["POWER_ON_TEST"].values, [0] * 48, "a refused frame is not kept")


class Answers(Controller):
    def test_each_power_on_step_is_answered_with_its_step_number(self):
        for step in range(1, 5):
            self.send(command(0x62, {1: step}))
            [answer] = self.frames()
            self.assertSealed(answer)
            self.assertEqual((answer[0], answer[5], answer[47]), (0x6B, step, 0x94))
            self.assertEqual(answer[6], 1, "the step passed")
        self.send(command(0x62, {1: 5}))
        self.assertEqual(self.frames(), [], "no fifth step")

    def test_power_on_answers_carry_the_values_the_test_set(self):
        self.send(command(0x62, {1: 1}))
        [first] = self.frames()
        self.assertEqual(first[1:5], (123456).to_bytes(4, "big"))
        self.assertEqual(first[7:9], b"\x01\x02")
        self.device.areas["POWER_ON_REPLY"].set(48 + 9, [0xAB, 0xCD])
        self.send(command(0x62, {1: 2}))
        [second] = self.frames()
        self.assertEqual(second[7:13].hex(), "0bb8abcd00c8")

    def test_replies_carry_identity_status_and_the_saved_bytes(self):
        self.device.areas["LOCK_SEQUENCE_REPLY"].set(10, [0, 0, 1, 2, 7])
        cases = [
            (command(0x21, {9: 3, 19: 0x12, 20: 0x34, 22: 9, 23: 5}), 0x2A, {9: 3, 19: 0x12, 20: 0x34, 22: 9, 23: 0}),
            (command(0x31, {9: 2, 10: 7, 11: 1}), 0x3A, {9: 2, 10: 7, 11: 0}),
            (command(0x32, {9: 1, 10: 2, 14: 5, 18: 0x64, 22: 6}), 0x3B, {9: 1, 10: 2, 14: 5, 17: 0x80, 18: 0x64, 22: 6}),
            (command(0x63, {9: 4, 10: 1}), 0x6C, {9: 4, 12: 1, 13: 2, 14: 7}),
            (command(0x9B, {9: 0, 10: 1, 43: 26, 44: 12, 45: 16}), 0x92, {10: 1, 43: 0, 45: 85}),
            (command(0x33), 0x3C, {}), (command(0x34), 0x3D, {}), (command(0x64), 0x6D, {}), (command(0x91), 0x9A, {}),
        ]
        for request, code, expected in cases:
            self.send(request)
            [reply] = self.frames()
            self.assertSealed(reply)
            self.assertEqual(reply[0], code, request.hex())
            self.assertEqual(reply[1:9].hex(), "00000a010001e240", request.hex())
            self.assertEqual((reply[44], reply[45]), (95, 85), request.hex())
            for index, value in expected.items():
                self.assertEqual(reply[index], value, "%#x byte %d" % (code, index))

    def test_the_radio_pairing_reply_has_no_identity(self):
        self.device.areas["RF_PAIR_REPLY"].set(1, [0x11, 0x22, 0x33, 0x44, 9])
        self.send(command(0x61))
        [reply] = self.frames()
        self.assertEqual(reply[:6].hex(), "6a1122334409")
        self.assertEqual(reply[44:46], b"\x00\x00")

    def test_parameter_saves_are_kept_and_not_answered(self):
        for code, area in [(0x51, "TW_PARAMETER"), (0x81, "TT_PARAMETER")]:
            request = command(code, {9: 1, 13: 0, 16: 25, 20: 30})
            self.send(request)
            self.assertEqual(self.frames(), [], area)
            self.assertEqual(bytes(self.device.areas[area].values), request, area)


class Runs(Controller):
    def test_a_work_start_pair_runs_a_curve_and_a_final_reply(self):
        self.device.areas["RUN"].set(0, [3, 20, 1200, 300, 1, 2])
        self.send(command(0x11))
        self.assertEqual(self.frames(0.2), [], "the curve settings frame starts the run")
        self.send(command(0x12))
        frames = self.frames()
        self.assertEqual(len(frames), 4)
        for frame in frames:
            self.assertSealed(frame)
            self.assertEqual(frame[0], 0x1A)
        self.assertEqual([int.from_bytes(f[15:19], "big") for f in frames], [400, 800, 1200, 1200])
        self.assertEqual([f[11:15].hex() for f in frames], ["00008064", "000080c8", "0000812c", "0000812c"])
        self.assertEqual([f[27] for f in frames], [2, 2, 2, 1])
        self.assertEqual(self.device.areas["COUNTER"].values, [2])
        self.assertEqual(self.device.areas["WORK_START"].values[0], 0x11)

    def test_curve_frames_come_at_their_interval(self):
        self.device.areas["RUN"].set(0, [2, 50])
        self.send(command(0x11))
        self.send(command(0x12))
        self.assertEqual(len(self.after(0.015)), 1)
        self.assertEqual(len(self.after(0.05)), 1)
        self.assertEqual(len(self.after(0.05)), 1)
        self.assertEqual(self.after(1.0), [])

    def test_two_runs_never_send_equal_frames(self):
        finals = []
        for _ in range(2):
            self.send(command(0x11))
            self.send(command(0x12))
            finals.append(self.frames()[-1])
        self.assertNotEqual(finals[0], finals[1])
        self.assertEqual(int.from_bytes(finals[1][32:36], "big"), 2)

    def test_a_tw_work_start_runs_tw_replies(self):
        self.device.areas["RUN"].set(0, [1, 20, 500, 100, 0, 2])
        self.send(command(0x41))
        frames = self.frames()
        self.assertEqual([(f[0], f[9]) for f in frames], [(0x4A, 2), (0x4A, 0)])
        self.assertEqual(frames[1][10:26].hex(), "00008064000001f400008064000001f4")

    def test_a_tt_work_start_gets_one_reply_with_the_result_code(self):
        self.device.areas["RUN"].set(4, [1])
        self.send(command(0x71))
        [reply] = self.frames()
        self.assertEqual((reply[0], reply[17]), (0x7A, 1))


class Faults(Controller):
    def fault(self, mode, count=1, **keys):
        self.device.faults.append(dict(mode=mode, count=count, **keys))

    def power_on(self, step=1):
        self.send(command(0x62, {1: step}))

    def test_damage_of_one_frame(self):
        clean = tc.TorqueController().power_on_answer(1)
        bad_sum = clean[:46] + bytes([(clean[46] + 1) & 0xFF]) + clean[47:]
        unknown = tc.sealed(b"\x5a" + clean[1:])
        cases = [
            ({"mode": "silence"}, b""), ({"mode": "cut"}, clean[:24]), ({"mode": "cut", "keep": 10}, clean[:10]),
            ({"mode": "bad_sum"}, bad_sum), ({"mode": "bad_end"}, clean[:47] + b"\x93"),
            ({"mode": "code"}, unknown), ({"mode": "junk", "hex": "00ff"}, b"\x00\xff" + clean),
            ({"mode": "replace", "hex": "0102"}, b"\x01\x02"),
            ({"mode": "patch", "at": 5, "hex": "03"}, tc.sealed(clean[:5] + b"\x03" + clean[6:])),
        ]
        for fault, expected in cases:
            self.fault(**fault)
            self.power_on()
            self.assertEqual(b"".join(self.after(1.0)), expected, fault)
            if expected:
                self.assertEqual(self.device.sent[-1], expected.hex(), "%s: logged as it went out" % fault)
            self.power_on()
            self.assertEqual(b"".join(self.after(1.0)), clean, "%s: the next answer is whole" % fault)
        self.assertEqual(unknown[47], 0xA5)

    def test_a_split_frame_holds_the_line_until_its_rest(self):
        self.fault("split", at=20, pause_ms=300)
        self.power_on(1)
        self.power_on(2)
        self.assertEqual([len(w) for w in self.after(0.2)], [20])
        self.assertEqual([len(w) for w in self.after(0.2)], [28, 48], "the rest, then the next answer")

    def test_a_slow_frame_comes_late(self):
        self.fault("slow", ms=300)
        self.power_on()
        self.assertEqual(self.after(0.2), [])
        self.assertEqual(len(b"".join(self.after(0.2))), 48)

    def test_a_fault_with_a_code_waits_for_that_reply(self):
        self.device.areas["RUN"].set(0, [2])
        self.fault("cut", code=0x1A, keep=4)
        self.power_on()
        self.assertEqual(len(self.frames()[0]), 48, "the power-on answer passes")
        self.send(command(0x11))
        self.send(command(0x12))
        self.assertEqual([len(w) for w in self.after(1.0)], [4, 48, 48])

    def test_a_run_is_lost_while_the_controller_is_off(self):
        self.device.server = type("S", (), {"back_at": 1.0})()
        self.send(command(0x11))
        self.send(command(0x12))
        self.assertEqual(self.after(1.0), [])


class Garbage(Controller):
    def test_random_bytes_never_break_the_controller(self):
        generator = random.Random(148)
        pieces = [command(0x62, {1: 1}), command(0x11), command(0x12), command(0x21), b"\x62", b"\x9d", b"\x00"]
        buffer = b"".join(generator.choice(pieces)[:generator.randrange(1, 49)] for _ in range(3000))
        while buffer:
            length = self.device.request_length(buffer)
            if length == 0:
                break
            if length < 0:
                buffer = buffer[-length:]
                continue
            self.send(buffer[:length])
            buffer = buffer[length:]
        answers = self.frames(30.0)
        self.assertGreater(len(answers), 0, "whole frames among the garbage are answered")
        for frame in answers:
            self.assertSealed(frame)
        self.assertEqual(len(self.device.sent), len(answers), "the log holds every frame written")


if __name__ == "__main__":
    unittest.main()

"""The ZR420 controller's framing, replies, fault choice and absence, without
a line."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import zr420device  # noqa: E402

MEASURE = b"\xa1"
START = bytes.fromhex("ffee0003f001")
STARTED = bytes.fromhex("ffee010301f201")
EXAMPLE = [0x05, 0x41, 0x02, 0x58, 0x85, 0x67]


class Session:
    def __init__(self, fault=None):
        self.fault = fault


class RequestLengths(unittest.TestCase):
    def test_a_measurement_or_a_stray_byte_stands_alone_and_frames_keep_their_length(self):
        device = zr420device.Zr420Controller()
        set_frame = zr420device.sirdevice.frame(1, bytes(range(10)))
        cases = [
            (MEASURE, 1), (MEASURE + START, 1), (b"\xa2", 1), (b"\xa3\xa1", 1), (b"\x00", 1),
            (START, 6), (START + MEASURE, 6), (START[:5], 0), (b"\xff", 0), (b"\xff\xee", 0),
            (b"\xff\xa1", 1), (b"\xff\xee\x0b\x01", 1), (set_frame, 16), (set_frame[:15], 0),
        ]
        for buffer, length in cases:
            self.assertEqual(device.request_length(buffer), length, buffer.hex())


class Replies(unittest.TestCase):
    def setUp(self):
        self.device = zr420device.Zr420Controller()
        self.device.areas["MEASUREMENT"].set(0, EXAMPLE)

    def ask(self, request):
        """The reply as the kit makes it: a fault chosen, then the answer."""
        fault = self.device.take_fault() if self.device.takes_faults(request) else None
        family = fault if fault and fault["mode"] in zr420device.FAMILY_FAULTS else None
        return fault, self.device.answer(request, Session(family))

    def order(self, mode, **parameters):
        order = dict(op="fault", mode=mode, count=1, **parameters)
        self.device.check_fault(order)
        del order["op"]
        self.device.faults.append(order)

    def measured(self):
        return self.device.areas["MEASURED"].values[0]

    def test_the_measurement_follows_its_echo(self):
        self.assertEqual(self.ask(MEASURE)[1].hex(), "a1054102588567")
        self.device.areas["MEASUREMENT"].set(0, [0xFF, 0x60, 0, 0, 0x80, 0x01])
        self.assertEqual(self.ask(MEASURE)[1].hex(), "a1ff6000008001")
        self.assertEqual(self.measured(), 2)

    def test_the_sir_frames_are_answered_as_the_unit_does(self):
        self.assertEqual(self.ask(START)[1], STARTED)
        self.assertEqual(self.device.areas["RUN"].values, [1])
        params = bytes(range(1, 11))
        self.assertEqual(self.ask(zr420device.sirdevice.frame(1, params))[1].hex(), "ffee010101f001")
        self.assertEqual(self.device.areas["PARAM"].values, list(params))
        self.assertEqual(self.measured(), 0)

    def test_stray_bytes_and_bad_sums_get_no_answer(self):
        for request in [b"\xa2", b"\xa3", b"\x00", b"\xff", START[:5] + b"\x02"]:
            self.assertEqual(self.ask(request), (None, None), request.hex())
        self.assertEqual(self.measured(), 0)
        self.assertEqual(self.device.areas["RUN"].values, [0])

    def test_a_family_fault_waits_for_the_kind_it_shapes(self):
        cases = [
            # (mode, its parameters, first request, its reply, second request, its reply)
            ("echo", {}, START, STARTED.hex(), MEASURE, "a2054102588567"),
            ("echo", {"byte": 0x5E}, START, STARTED.hex(), MEASURE, "5e054102588567"),
            ("refuse", {}, MEASURE, "a1054102588567", START, "ffee010300f101"),
        ]
        for mode, parameters, first, first_reply, second, second_reply in cases:
            self.order(mode, **parameters)
            self.assertEqual(self.ask(b"\xa2"), (None, None), mode + ": a stray byte takes no fault")
            self.assertEqual(self.ask(first)[1].hex(), first_reply, mode)
            self.assertEqual(self.ask(second)[1].hex(), second_reply, mode)
            self.assertEqual(self.device.faults, [], mode)

    def test_a_generic_fault_takes_the_next_request_of_either_kind(self):
        for request in [MEASURE, START]:
            self.order("silence")
            fault, _ = self.ask(request)
            self.assertEqual(fault["mode"], "silence", request.hex())

    def test_a_fault_of_no_known_mode_is_refused(self):
        with self.assertRaises(ValueError):
            self.order("nonsense")


class Absence(unittest.TestCase):
    def setUp(self):
        self.device = zr420device.Zr420Controller()

    def test_away_the_controller_hears_nothing_and_takes_no_fault(self):
        self.device.faults.append({"mode": "silence", "count": 1})
        self.device.go_away(60000)
        for request in [MEASURE, START]:
            self.assertFalse(self.device.takes_faults(request), request.hex())
            self.assertIsNone(self.device.answer(request, Session()), request.hex())
        self.assertEqual(self.device.areas["MEASURED"].values, [0])
        self.assertEqual(self.device.areas["RUN"].values, [0])
        self.assertEqual(len(self.device.faults), 1)
        self.device.go_away(0)
        self.assertTrue(self.device.takes_faults(MEASURE))
        self.assertEqual(self.device.answer(MEASURE, Session()), b"\xa1" + bytes(6))

    def test_the_controller_comes_back_by_itself(self):
        self.device.go_away(50)
        self.assertTrue(self.device.away())
        time.sleep(0.08)
        self.assertFalse(self.device.away())
        with self.assertRaises(ValueError):
            self.device.go_away(-1)


if __name__ == "__main__":
    unittest.main()

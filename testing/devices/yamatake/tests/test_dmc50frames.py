"""The DMC50 controllers' frames, answers, refusals, stations, faults and
frame log, without a line."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cpl  # noqa: E402
import dmc50controller  # noqa: E402
from cplexchange import answer, ask, configured, request  # noqa: E402


def hex32(*numbers):
    return b"".join(b"%08X" % number for number in numbers)


def read(station, *addresses):
    return request(b"%02X00XRN00LL" % station + hex32(*addresses))


def write(station, *pairs):
    return request(b"%02X00XWN00LL" % station + b"".join(hex32(a, v) for a, v in pairs))


def line(*arguments):
    return configured(dmc50controller.Dmc50Line(), *arguments)


class Frames(unittest.TestCase):
    def test_the_read_of_the_low_latency_confirmation(self):
        frame = read(1, 0x2016)
        self.assertEqual(frame, b"\x02" b"0100XRN00LL00002016" b"\x03" b"C1\r\n")
        self.assertEqual(sum(frame[:-4]) & 0xFF, 0x3F)
        self.assertEqual(cpl.framed(b"0100XRN00LL00002016"), frame)

    def test_the_longest_frames_and_answers(self):
        device = line()
        self.assertEqual(len(read(1, *range(50))), 417)
        self.assertEqual(len(write(1, *[(a, a) for a in range(25)])), 417)
        self.assertEqual(len(ask(device, read(1, *range(50)))), 413)
        self.assertEqual(ask(device, write(1, *[(a, a) for a in range(25)])), answer(b"0100X00"))
        self.assertEqual(len(answer(b"0100X00")), 13)
        for frame in (read(1, *range(50)), write(1, *[(a, a) for a in range(25)])):
            self.assertEqual(device.request_length(frame + frame), len(frame))
            self.assertEqual(device.request_length(frame[:-1]), 0)


class Registers(unittest.TestCase):
    def setUp(self):
        self.device = line()
        self.registers = self.device.areas["R@1"]

    def test_a_read_answers_the_registers_named_in_their_order(self):
        self.registers.set(0x00101000, [0x12345678, 0xFFFFFFFF])
        self.registers.set(0xFFFFFFFF, [7])
        cases = [
            ((0x2016,), hex32(0)),
            ((0x00101000,), hex32(0x12345678)),
            ((0x00101001, 0x00101000, 0x00101001), hex32(0xFFFFFFFF, 0x12345678, 0xFFFFFFFF)),
            ((0xFFFFFFFF, 0), hex32(7, 0)),
        ]
        for addresses, data in cases:
            self.assertEqual(ask(self.device, read(1, *addresses)), answer(b"0100X00" + data), addresses)

    def test_a_write_lands_pair_by_pair(self):
        self.assertEqual(ask(self.device, write(1, (0x2012, 1), (0x2013, 5), (0x2014, 200), (0x2015, 5))),
                         answer(b"0100X00"))
        self.assertEqual(self.registers.get(0x2012, 4), [1, 5, 200, 5])
        ask(self.device, write(1, (0x1A00, 0xDEADBEEF), (0x10, 1), (0x10, 2)))
        self.assertEqual(self.registers.get(0x1A00, 1), [0xDEADBEEF])
        self.assertEqual(self.registers.get(0x10, 1), [2], "the later value of a register named twice")
        self.assertEqual(ask(self.device, read(1, 0x1A00)), answer(b"0100X00" b"DEADBEEF"))

    def test_the_confirmation_register_reads_what_the_test_set(self):
        for value in (199, 200):
            self.registers.set(0x2016, [value])
            self.assertEqual(ask(self.device, read(1, 0x2016)), answer(b"0100X00" + hex32(value)))

    def test_frames_it_cannot_serve_get_their_end_codes_and_change_nothing(self):
        pair = hex32(0x20, 5)
        cases = [
            (b"0100XRD00LL00000020", b"99"), (b"0100XWD00LL" + pair, b"99"), (b"0100Xrn00LL00000020", b"99"),
            (b"0100XRN00LB00000020", b"99"), (b"0100XRN00000020", b"99"), (b"0100XRN00LL0000002", b"99"),
            (b"0100XWN00LL" + pair[:-1], b"99"), (b"0100XWN00LL" + pair + hex32(0x21), b"99"),
            (b"0100XRN00LL0000002g", b"10"), (b"0100XRN00LL0000002G", b"10"), (b"0100XWN00LL000000200000000a", b"10"),
            (b"0100XRN00LL", b"40"), (b"0100XWN00LL", b"40"), (b"0100XRN00LL" + hex32(*range(51)), b"40"),
            (b"0100XWN00LL" + pair * 26, b"40"),
        ]
        for text, code in cases:
            self.assertEqual(ask(self.device, request(text)), answer(b"0100X" + code), text)
        self.assertEqual(self.registers.values, {}, "a refused write wrote nothing")

    def test_the_registers_span_the_32_bit_addresses(self):
        self.registers.set(0xFFFFFFFE, [1, 2])
        self.assertEqual(self.registers.get(0xFFFFFFFE, 2), [1, 2])
        self.assertEqual(self.registers.get(0, 3), [0, 0, 0])
        self.registers.set(5, [-1])
        self.assertEqual(self.registers.get(5, 1), [0xFFFFFFFF])
        for start, count in ((0xFFFFFFFF, 2), (-1, 1), (0, -1)):
            with self.assertRaises(IndexError, msg=(start, count)):
                self.registers.get(start, count)


class Stations(unittest.TestCase):
    def setUp(self):
        self.device = line("--stations", "1,3,200")

    def test_each_station_answers_from_registers_of_its_own(self):
        self.device.areas["R@3"].set(0x00101000, [33])
        self.assertEqual(ask(self.device, read(3, 0x00101000)), answer(b"0300X00" + hex32(33)))
        self.assertEqual(ask(self.device, read(1, 0x00101000)), answer(b"0100X00" + hex32(0)))
        ask(self.device, write(200, (0x00101000, 5)))
        self.assertEqual(ask(self.device, read(200, 0x00101000)), answer(b"C800X00" + hex32(5)))
        self.assertEqual(self.device.areas["R@3"].get(0x00101000, 1), [33])
        self.assertNotIn("R@2", self.device.areas)

    def test_only_whole_frames_to_a_station_on_the_line_are_heard(self):
        good = read(3, 0x2016)
        lower = request(b"0300XRN00LL0000201A")
        cases = [
            (good, True), (read(2, 0x2016), False), (request(b"0301XRN00LL00002016"), False),
            (request(b"0300YRN00LL00002016"), False), (request(b"0300XRN00LL00002016", b"00"), False),
            (lower[:-4] + lower[-4:-2].lower() + b"\r\n", False), (good[:-2] + b"\r\r", False),
            (good[:-5] + b"\x04" + good[-4:], False), (request(b"03"), False),
        ]
        self.assertNotEqual(lower[-4:-2], lower[-4:-2].lower(), "the checksum has a letter")
        for frame, heard in cases:
            self.assertEqual(self.device.heard(frame) is not None, heard, frame)
            self.assertEqual(ask(self.device, frame) is not None, heard, frame)

    def test_stations_outside_two_digits_are_refused(self):
        for stations in ("256", "-1", "1,x"):
            with self.assertRaises((SystemExit, ValueError), msg=stations):
                line("--stations", stations)

    def test_one_station_away_leaves_the_others_answering(self):
        self.device.go_away(None, station=3)
        self.assertIsNone(ask(self.device, write(3, (0x10, 9))))
        self.assertEqual({k: self.device.frames[-1][k] for k in ("station", "command", "addresses", "end")},
                         {"station": 3, "command": "WN", "addresses": [0x10], "end": None}, "logged, not answered")
        self.assertEqual(ask(self.device, read(1, 0x10)), answer(b"0100X00" + hex32(0)))
        self.device.go_away(0, station=3)
        self.assertEqual(ask(self.device, read(3, 0x10)), answer(b"0300X00" + hex32(0)), "the write was not heard")
        self.device.go_away(10000)
        for station in (1, 3, 200):
            self.assertIsNone(ask(self.device, read(station, 0x10)), station)
        self.device.go_away(0)
        self.assertEqual(ask(self.device, read(200, 0x10)), answer(b"C800X00" + hex32(0)))
        with self.assertRaises(ValueError):
            self.device.go_away(100, station=2)

    def test_a_station_away_takes_no_fault(self):
        self.device.areas["R@1"].set(0x10, [4])
        self.device.go_away(None, restart=True, station=1)
        self.device.faults.append({"mode": "end_code", "count": 1})
        self.assertIsNone(ask(self.device, read(1, 0x10)))
        self.device.go_away(0, station=1)
        self.assertEqual(ask(self.device, read(1, 0x10)), answer(b"0100X99"), "the fault waited")
        self.assertEqual(ask(self.device, read(1, 0x10)), answer(b"0100X00" + hex32(4)), "registers kept")


class Faults(unittest.TestCase):
    def setUp(self):
        self.device = line("--stations", "1,2")
        self.device.areas["R@1"].set(0x2016, [200, 0x0A0B0C0D])
        self.read = read(1, 0x2016, 0x2017)
        self.normal = answer(b"0100X00" + hex32(200, 0x0A0B0C0D))

    def test_each_family_fault_shapes_one_answer(self):
        bad_sum = self.normal[:-4] + b"%02X" % ((int(self.normal[-4:-2], 16) + 1) % 256) + b"\r\n"
        cases = [
            ({"mode": "end_code"}, answer(b"0100X99")),
            ({"mode": "end_code", "code": "05"}, answer(b"0100X05")),
            ({"mode": "ignore"}, None),
            ({"mode": "bad_sum"}, bad_sum),
            ({"mode": "lower_sum"}, self.normal[:-4] + b"1d\r\n"),
            ({"mode": "short"}, self.normal[:10] + b"\r\n"),
            ({"mode": "other_station"}, answer(b"0200X00" + hex32(200, 0x0A0B0C0D))),
            ({"mode": "other_station", "station": 7}, answer(b"0700X00" + hex32(200, 0x0A0B0C0D))),
            ({"mode": "short_data"}, answer(b"0100X00" + hex32(200))),
            ({"mode": "short_data", "missing": 16}, answer(b"0100X00")),
            ({"mode": "extra_data"}, answer(b"0100X00" + hex32(200, 0x0A0B0C0D, 0))),
            ({"mode": "no_trailer"}, self.normal[:-5]),
        ]
        for fault, reply in cases:
            self.assertEqual(ask(self.device, self.read, fault), reply, fault)
            self.assertEqual(ask(self.device, self.read), self.normal, fault)
        self.assertEqual(len(self.normal[:10] + b"\r\n"), 12)
        self.assertEqual(self.normal[-4:], b"1D\r\n")

    def test_a_write_is_carried_out_under_a_damaged_answer_but_not_under_a_refusal(self):
        cases = [
            ({"mode": "end_code"}, False), ({"mode": "end_code", "carry_out": True}, True),
            ({"mode": "ignore"}, False), ({"mode": "bad_sum"}, True), ({"mode": "lower_sum"}, True),
            ({"mode": "short"}, True), ({"mode": "other_station"}, True),
        ]
        registers = self.device.areas["R@1"]
        for fault, carried_out in cases:
            registers.set(0x30, [0])
            ask(self.device, write(1, (0x30, 7)), fault)
            self.assertEqual(registers.get(0x30, 1), [7 if carried_out else 0], fault)

    def test_a_fault_waits_for_its_command_station_and_register(self):
        ask(self.device, self.read, {"mode": "end_code", "code": "41", "on": "WN", "to": 2, "address": 0x2012})
        unhit = [
            write(1, (0x2012, 1)), write(2, (0x2013, 1)), read(2, 0x2012),
            request(b"0200XWN00LL" + hex32(0x2012)), read(3, 0x2012),
        ]
        for frame in unhit:
            self.assertNotEqual(ask(self.device, frame), answer(b"%sX41" % frame[1:5]), frame)
        self.assertEqual(ask(self.device, write(2, (0x2013, 1), (0x2012, 1))), answer(b"0200X41"))
        self.assertEqual(ask(self.device, write(2, (0x2012, 1))), answer(b"0200X00"))

    def test_fault_orders_it_cannot_carry_out_are_refused(self):
        orders = [
            {"mode": "melt"}, {"mode": "ignore", "on": "RD"}, {"mode": "ignore", "to": 3},
            {"mode": "ignore", "address": 1 << 32}, {"mode": "ignore", "address": "2016"},
            {"mode": "end_code", "code": "123"},
        ]
        for order in orders:
            with self.assertRaises(ValueError, msg=order):
                self.device.check_fault(order)
        self.device.check_fault({"mode": "silence", "on": "RN", "to": 2, "address": 0x2016})


class Log(unittest.TestCase):
    def test_the_frame_log_decodes_every_frame_and_its_answer(self):
        device = line("--stations", "1,3")
        ask(device, read(1, 0x2016, 0x00101000))
        ask(device, write(3, (0x2012, 1), (0x2013, 0xFFFFFFFF)))
        ask(device, read(3, 0x1A00), {"mode": "ignore"})
        ask(device, read(1, 0x2016), {"mode": "end_code", "code": "05"})
        ask(device, read(2, 0x2016))
        ask(device, request(b"0100XRN00LL" + hex32(*range(51))))
        ask(device, request(b"0100XRN0000002016"))
        ask(device, b"\x02junk\x03\r\n\r\n")
        frames = [{k: v for k, v in f.items() if k not in ("at_ms", "gap_ms")} for f in device.frames]
        expected = [
            {"station": 1, "command": "RN", "addresses": [0x2016, 0x00101000], "end": "00"},
            {"station": 3, "command": "WN", "addresses": [0x2012, 0x2013], "values": [1, 0xFFFFFFFF], "end": "00"},
            {"station": 3, "command": "RN", "addresses": [0x1A00], "end": None},
            {"station": 1, "command": "RN", "addresses": [0x2016], "end": "05"},
            {"station": 2, "command": "RN", "addresses": [0x2016], "end": None},
            {"station": 1, "command": "RN", "addresses": list(range(51)), "end": "40"},
            {"station": 1, "command": "RN", "end": "99"},
        ]
        for entry in expected:
            entry["checksum"] = True
        self.assertEqual(frames, expected + [{"station": None, "command": None, "end": None}])
        self.assertEqual([f["gap_ms"] for f in device.frames], [None] * len(frames), "no answer went out on a line")
        self.assertEqual(sorted(f["at_ms"] for f in device.frames), [f["at_ms"] for f in device.frames])


if __name__ == "__main__":
    unittest.main()

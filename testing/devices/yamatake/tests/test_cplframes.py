"""The CPL controller's framing, answers, refusals and faults, without a line."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cplcontroller  # noqa: E402
from cplexchange import answer, ask, configured, request  # noqa: E402


def controller(*arguments):
    return configured(cplcontroller.CplController(), *arguments)


class Checksums(unittest.TestCase):
    def test_the_protocols_vectors(self):
        cases = [
            (b"0100XRD00640001", b"C1"), (b"0100XRS,100W,1", b"CC"), (b"0100XWD0064000A", b"AC"),
            (b"0100XWS,100W,-1", b"9A"), (b"0100XRU0000640065", b"46"), (b"0100X0000000002", b"00"),
            (b"0100XRD00140002", b"C5"),
        ]
        for text, check in cases:
            frame = cplcontroller.framed(text)
            self.assertEqual(frame, b"\x02" + text + b"\x03" + check + b"\r\n", text)
            self.assertEqual(sum(frame[:-4]) + int(check, 16) & 0xFF, 0, text)


class Framing(unittest.TestCase):
    def setUp(self):
        self.device = controller()

    def test_a_request_ends_four_bytes_after_its_etx(self):
        read = request(b"0100XRD00640001")
        cases = [
            (read, len(read)), (read + read, len(read)), (read[:-1], 0), (read[:5], 0),
            (b"\r\n" + read, -2), (b"xyz", -3), (read[:8] + read, -8), (read[:-3] + read, -(len(read) - 3)),
            (b"\x02" + b"0" * (cplcontroller.LONGEST_FRAME + 1), -(cplcontroller.LONGEST_FRAME + 2)),
        ]
        for buffer, length in cases:
            self.assertEqual(self.device.request_length(buffer), length, buffer)

    def test_only_whole_frames_to_its_station_are_heard(self):
        good = request(b"0100XRD00640001")
        cases = [
            (good, True), (request(b"0200XRD00640001"), False), (request(b"0101XRD00640001"), False),
            (request(b"0100YRD00640001"), False), (request(b"00XRD00640001"), False),
            (request(b"0100XRD00640001", b"C2"), False), (request(b"0100XRD0064000A").replace(b"\x03B", b"\x03b"), False),
            (good[:-2] + b"\r\r", False), (good[:-5] + b"\x04" + good[-4:], False),
        ]
        for frame, heard in cases:
            self.assertEqual(self.device.heard(frame) is not None, heard, frame)
        self.assertEqual(request(b"0100XRD0064000A")[-4:-2], b"B1")
        self.assertEqual(self.device.heard(good).command, "RD")


class Sdc(unittest.TestCase):
    def setUp(self):
        self.device = controller()
        self.memory = self.device.areas["W"]

    def test_reads_answer_the_words_in_both_notations(self):
        self.memory.set(0x64, [0x1234, 0xFFFF, 0, 10])
        self.memory.set(0x10, [0x8000])
        cases = [
            (b"0100XRD00640001", b"0100X00" b"1234"),
            (b"0100XRD00640004", b"0100X00" b"1234FFFF0000000A"),
            (b"0100XRS,100W,1", b"0100X00" b",4660"),
            (b"0100XRS,100W,4", b"0100X00" b",4660,-1,0,10"),
            (b"0100XRS,16W,1", b"0100X00" b",-32768"),
            (b"0100XRU0000640065", b"0100X00" b"1234FFFF"),
            (b"0100XRU000010001000670064", b"0100X00" b"80008000000A1234"),
        ]
        for text, reply in cases:
            self.assertEqual(ask(self.device, request(text)), answer(reply), text)

    def test_writes_land_in_the_words(self):
        cases = [
            (b"0100XWD0064000A", 0x64, [10]),
            (b"0100XWD00650000FFFF7FFF", 0x65, [0, 0xFFFF, 0x7FFF]),
            (b"0100XWS,100W,-1", 100, [0xFFFF]),
            (b"0100XWS,200W,0,32767,-32768", 200, [0, 32767, 0x8000]),
            (b"0100XWU000010ABCD", 0x10, [0xABCD]),
        ]
        for text, start, values in cases:
            self.assertEqual(ask(self.device, request(text)), answer(b"0100X00"), text)
            self.assertEqual(len(answer(b"0100X00")), 13)
            self.assertEqual(self.memory.get(start, len(values)), values, text)
        ask(self.device, request(b"0100XWU00" b"0010" b"0001" b"0011" b"0002"))
        self.assertEqual(self.memory.get(0x10, 2), [1, 2])

    def test_frames_it_cannot_serve_get_their_end_codes_and_change_nothing(self):
        self.device.areas["LOCKED"].set(0x300, [1])
        cases = [
            (b"0100XXX00640001", b"99"), (b"0100XRD006400010", b"99"), (b"0100XRD0064001", b"99"),
            (b"0100XRS100W,1", b"99"), (b"0100XRS,100,1", b"99"), (b"0100XWS,100W", b"40"),
            (b"0100XRU010064", b"99"), (b"0100XRU00006", b"99"), (b"0100XWU00000A", b"99"),
            (b"0100XRD0064000g", b"10"), (b"0100XRD00a40001", b"10"), (b"0100XRS,0100W,1", b"10"),
            (b"0100XRS,100W,+1", b"10"), (b"0100XWS,100W,-0", b"10"), (b"0100XWS,100W,1x", b"10"),
            (b"0100XWD0064000Z", b"10"),
            (b"0100XRD00640000", b"40"), (b"0100XRD00000066", b"40"), (b"0100XRS,0W,102", b"40"),
            (b"0100XWD006400", b"40"), (b"0100XWD0064", b"40"), (b"0100XRU00", b"40"),
            (b"0100XRU00" + b"0001" * 29, b"40"), (b"0100XWS,0W" + b",1" * 102, b"40"),
            (b"0100XRD0000FFFF", b"40"),
            (b"0100XRD0064FFFF", b"40"), (b"0100XRDFFFF0002", b"41"),
            (b"0100XWS,65535W,1,2", b"41"),
            (b"0100XWS,100W,1,32768", b"22"), (b"0100XWS,100W,-32769", b"22"),
            (b"0100XWD02FF00010002", b"23"), (b"0100XWS,768W,5", b"23"), (b"0100XWU000300FFFF", b"23"),
        ]
        for text, code in cases:
            self.assertEqual(ask(self.device, request(text)), answer(b"0100X" + code), text)
        self.assertEqual(self.memory.values, [0] * cplcontroller.WORDS, "a refused write wrote nothing")
        self.assertEqual(self.device.areas["TAKEN"].values[cplcontroller.ERROR_ANSWERS], len(cases))

    def test_the_most_words_a_frame_carries(self):
        self.assertEqual(ask(self.device, request(b"0100XRD00000065")), answer(b"0100X00" + b"0000" * 101))
        self.assertEqual(len(answer(b"0100X00" + b"0000" * 101)), 417)
        self.assertEqual(ask(self.device, request(b"0100XRU00" + b"0001" * 28)), answer(b"0100X00" + b"0000" * 28))
        wide = controller("--most-words", "200")
        self.assertEqual(ask(wide, request(b"0100XRD000000C8")), answer(b"0100X00" + b"0000" * 200))
        self.assertEqual(ask(wide, request(b"0100XRD000000C9")), answer(b"0100X40"))

    def test_a_smaller_controller_refuses_words_past_its_last(self):
        small = controller("--words", "4096", "--station", "127")
        self.assertEqual(ask(small, request(b"7F00XRD0FFF0001")), answer(b"7F00X00" b"0000"))
        for text in (b"7F00XRD10000001", b"7F00XRD0FFF0002", b"7F00XRU0000641000", b"7F00XWS,4096W,1"):
            self.assertEqual(ask(small, request(text)), answer(b"7F00X41"), text)

    def test_stations_outside_the_models_range_are_refused(self):
        for arguments in (["--station", "128"], ["--station", "-1"], ["--model", "nx", "--station", "256"]):
            with self.assertRaises(SystemExit, msg=arguments):
                controller(*arguments)
        self.assertEqual(controller("--model", "nx", "--station", "200").station, 200)


class Nx(unittest.TestCase):
    def setUp(self):
        self.device = controller("--model", "nx", "--station", "200")
        self.memory = self.device.areas["W"]

    def test_it_reads_and_writes_hexadecimal_words_only(self):
        self.memory.set(20, [0x0102, 0x0304])
        self.assertEqual(ask(self.device, request(b"C800XRD00140002")), answer(b"C800X00" b"01020304"))
        self.assertEqual(ask(self.device, request(b"C800XWD0014ABCD")), answer(b"C800X00"))
        self.assertEqual(self.memory.get(20, 1), [0xABCD])
        for text in (b"C800XRS,20W,1", b"C800XWS,20W,1", b"C800XRU000014", b"C800XWU0000140001"):
            self.assertEqual(ask(self.device, request(text)), answer(b"C800X99"), text)

    def test_a_read_takes_28_words_and_a_write_27(self):
        cases = [
            (b"C800XRD0000001C", answer(b"C800X00" + b"0000" * 28)), (b"C800XRD0000001D", answer(b"C800X40")),
            (b"C800XWD0000" + b"0001" * 27, answer(b"C800X00")), (b"C800XWD0000" + b"0001" * 28, answer(b"C800X40")),
        ]
        for text, reply in cases:
            self.assertEqual(ask(self.device, request(text)), reply, text)
        self.assertEqual(self.memory.get(0, 28), [1] * 27 + [0])


class Faults(unittest.TestCase):
    def setUp(self):
        self.device = controller()
        self.device.areas["W"].set(0x64, [0x1234, 0x5678])
        self.read = request(b"0100XRD00640002")
        self.normal = answer(b"0100X00" b"12345678")

    def test_each_family_fault_shapes_one_answer(self):
        bad_sum = self.normal[:-4] + b"%02X" % (int(self.normal[-4:-2], 16) + 1) + b"\r\n"
        cases = [
            ({"mode": "end_code"}, answer(b"0100X99")),
            ({"mode": "end_code", "code": "41"}, answer(b"0100X41")),
            ({"mode": "ignore"}, None),
            ({"mode": "bad_sum"}, bad_sum),
            ({"mode": "short"}, self.normal[:10] + b"\r\n"),
            ({"mode": "short", "length": 5}, self.normal[:3] + b"\r\n"),
            ({"mode": "other_station"}, answer(b"0200X00" b"12345678")),
            ({"mode": "other_station", "station": 0x7F}, answer(b"7F00X00" b"12345678")),
            ({"mode": "short_data"}, answer(b"0100X00" b"1234")),
            ({"mode": "short_data", "missing": 1}, answer(b"0100X00" b"1234567")),
            ({"mode": "extra_data"}, answer(b"0100X00" b"123456780000")),
            ({"mode": "extra_data", "chars": 2}, answer(b"0100X00" b"1234567800")),
        ]
        for fault, reply in cases:
            self.assertEqual(ask(self.device, self.read, fault), reply, fault)
            self.assertEqual(ask(self.device, self.read), self.normal, fault)
        self.assertEqual(len(self.normal[:10] + b"\r\n"), 12)

    def test_a_write_is_carried_out_under_a_damaged_answer_but_not_under_a_refusal(self):
        cases = [
            ({"mode": "end_code", "code": "23"}, False), ({"mode": "ignore"}, False), ({"mode": "bad_sum"}, True),
            ({"mode": "short"}, True), ({"mode": "other_station"}, True), ({"mode": "extra_data"}, True),
        ]
        for fault, carried_out in cases:
            self.device.areas["W"].set(0, [0])
            ask(self.device, request(b"0100XWD00000007"), fault)
            self.assertEqual(self.device.areas["W"].get(0, 1), [7 if carried_out else 0], fault)

    def test_a_fault_on_a_command_waits_for_it(self):
        self.device.faults.append({"mode": "end_code", "code": "41", "on": "RU", "count": 1})
        self.assertEqual(ask(self.device, self.read), self.normal)
        self.assertEqual(ask(self.device, request(b"0200XRU000064")), None, "another station's frame")
        self.assertEqual(ask(self.device, request(b"0100XRU000064")), answer(b"0100X41"))
        self.assertEqual(ask(self.device, request(b"0100XRU000064")), answer(b"0100X00" b"1234"))

    def test_fault_orders_it_cannot_carry_out_are_refused(self):
        for order in ({"mode": "melt"}, {"mode": "ignore", "on": "XX"}, {"mode": "end_code", "code": "123"}):
            with self.assertRaises(ValueError, msg=order):
                self.device.check_fault(order)
        self.device.check_fault({"mode": "silence", "on": "WD"})


class Log(unittest.TestCase):
    def test_the_frame_log_decodes_every_frame_and_its_answer(self):
        device = controller()
        device.areas["LOCKED"].set(5, [1])
        ask(device, request(b"0100XRU000010001000640065"))
        ask(device, request(b"0100XWS,5W,1,-2"))
        ask(device, request(b"0100XRD00640002"), {"mode": "ignore"})
        ask(device, request(b"0300XRD00640002"))
        ask(device, b"\x02junk\x03\r\n\r\n")
        frames = [{k: v for k, v in f.items() if k not in ("at_ms", "gap_ms")} for f in device.frames]
        self.assertEqual(frames, [
            {"station": 1, "command": "RU", "checksum": True, "addresses": [0x10, 0x10, 0x64, 0x65], "end": "00"},
            {"station": 1, "command": "WS", "checksum": True, "start": 5, "count": 2, "values": [1, -2], "end": "23"},
            {"station": 1, "command": "RD", "checksum": True, "end": None},
            {"station": 3, "command": "RD", "checksum": True, "end": None},
            {"station": None, "command": None, "end": None},
        ])
        self.assertEqual([f["gap_ms"] for f in device.frames], [None] * 5, "no answer went out on a line")
        self.assertLessEqual(device.frames[0]["at_ms"], device.frames[1]["at_ms"])
        self.assertEqual(device.areas["TAKEN"].values[cplcontroller.REFUSED], 2)

    def test_away_the_controller_hears_nothing_until_it_is_back(self):
        device = controller()
        device.faults.append({"mode": "end_code", "count": 1})
        device.go_away(None)
        self.assertIsNone(ask(device, request(b"0100XWD00000001")))
        self.assertEqual(device.areas["W"].get(0, 1), [0])
        device.go_away(0)
        self.assertEqual(ask(device, request(b"0100XRD00000001")), answer(b"0100X99"), "the fault waited")
        device.go_away(10000)
        self.assertIsNone(ask(device, request(b"0100XRD00000001")))
        self.assertEqual(device.areas["TAKEN"].values[cplcontroller.REFUSED], 0)
        self.assertEqual(len(device.frames), 3)


if __name__ == "__main__":
    unittest.main()

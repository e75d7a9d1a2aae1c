"""The MaxTune drive's lines, answers and faults, without a line."""

import argparse
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import maxtunedrive  # noqa: E402
from maxtunedrive import devicekit  # noqa: E402

STATION = 5
CHECKED_LINE = re.compile(rb"([^<>\r\n]+)<([0-9A-F]{2})>\r\n")


def framed(text):
    """A command line with its checksum field, as a master in checksum mode
    sends it."""
    return text + b"<%02X>\r\n" % (sum(text) & 0xFF)


def checked_lines(reply):
    """The texts of a checksum-mode answer, each line's field checked, the
    prompt required behind them."""
    texts, at = [], 0
    while True:
        line = CHECKED_LINE.match(reply, at)
        if line is None:
            break
        if int(line.group(2), 16) != sum(line.group(1)) & 0xFF:
            raise AssertionError("a wrong field in %r" % reply)
        texts.append(line.group(1))
        at = line.end()
    if reply[at:] != b"-->\n":
        raise AssertionError("no prompt behind the lines of %r" % reply)
    return texts


class Session:
    def __init__(self):
        self.fault = None


class DriveTest(unittest.TestCase):
    checksum = True

    def setUp(self):
        self.drive = maxtunedrive.MaxTuneDrive()
        self.drive.configure(argparse.Namespace(station=STATION, checksum=self.checksum))
        if self.checksum:
            self.assertEqual(self.ask(framed(b"\\5")), b"\\5<91>\r\n-->\n")

    def ask(self, request):
        """One request as the kit's server hands it over: the family fault
        it takes, then the answer."""
        self.assertEqual(self.drive.request_length(request), len(request), request)
        session = Session()
        self.drive.takes_faults(request)
        fault = self.drive.take_fault()
        if fault and fault["mode"] not in devicekit.GENERIC_FAULTS:
            session.fault = fault
        return self.drive.answer(request, session)

    def read(self, name):
        """The value line of a read in checksum mode."""
        texts = checked_lines(self.ask(framed(name)))
        self.assertEqual(texts[0], name)
        self.assertEqual(len(texts), 2, texts)
        return texts[1]

    def fault(self, mode, count=1, **parameters):
        self.drive.faults.append(dict(mode=mode, count=count, **parameters))

    def value(self, name):
        return self.drive.area(name).values


class Lines(unittest.TestCase):
    def test_a_line_ends_at_its_line_feed(self):
        cases = [
            (b"PFB<D8>\r\n", 9), (b"PFB<D8>\r\nKCP<DE>\r\n", 9), (b"PFB<D8>\r", 0), (b"\\5\n", 3), (b"\n", 1),
            (b"A" * 255, 0), (b"A" * 255 + b"\n", 256),
        ]
        for buffer, length in cases:
            self.assertEqual(maxtunedrive.MaxTuneDrive().request_length(buffer), length, buffer)

    def test_an_overlong_line_is_dropped_up_to_its_line_feed(self):
        drive = maxtunedrive.MaxTuneDrive()
        self.assertEqual(drive.request_length(b"A" * 256 + b"\nPFB\r\n"), -257)
        self.assertEqual(drive.request_length(b"A" * 256), -256)
        self.assertEqual(drive.request_length(b"AAA\r\nPFB\r\n"), -5, "the rest of the overlong line")
        self.assertEqual(drive.request_length(b"PFB\r\n"), 5)


class SetUp(DriveTest):
    checksum = False

    def test_the_set_up_sequence_switches_checksum_mode_on(self):
        exchanges = [
            (b"\\5\r\n", b"\\5\r\n-->\n"),
            (b"CHECKSUM\r\n", b"CHECKSUM\r\n0\r\n-->\n"),
            (b"CHECKSUM 1\r\n", b"CHECKSUM 1\r\n-->\n"),
            (b"\\5<91>\r\n", b"\\5<91>\r\n-->\n"),
            (b"PFB<D8>\r\n", b"PFB<D8>\r\n0.000<EE>\r\n-->\n"),
            (b"CHECKSUM\r\n", b"CHECKSUM\r\n1<31>\r\n-->\n"),
            (b"CHECKSUM 1\r\n", b"CHECKSUM 1\r\n-->\n"),
        ]
        for request, reply in exchanges:
            self.assertEqual(self.ask(request), reply, request)
        self.assertEqual(self.value("CHECKSUM"), [1])

    def test_a_drive_started_in_checksum_mode_says_so(self):
        drive = maxtunedrive.MaxTuneDrive()
        drive.configure(argparse.Namespace(station=STATION, checksum=True))
        self.drive = drive
        self.assertEqual(self.ask(b"\\5\r\n"), b"\\5\r\n-->\n")
        self.assertEqual(self.ask(b"CHECKSUM\r\n"), b"CHECKSUM\r\n1<31>\r\n-->\n")

    def test_without_checksum_mode_values_carry_no_field(self):
        self.ask(b"\\5\r\n")
        self.drive.area("KCP").set(0, [1.5])
        self.assertEqual(self.ask(b"KCP\r\n"), b"KCP\r\n1.500\r\n-->\n")
        self.assertEqual(self.ask(b"KCP<DE>\r\n"), b"KCP<DE>\r\n1.500\r\n-->\n", "a field is taken in either mode")
        self.assertEqual(self.ask(b"CHECKSUM 0\r\n"), b"CHECKSUM 0\r\n-->\n")
        self.assertEqual(self.ask(b"BOGUS\r\n"), b"BOGUS\r\nERR 1\r\n-->\n")

    def test_checksum_takes_only_zero_or_one(self):
        self.ask(b"\\5\r\n")
        for request in (b"CHECKSUM 2\r\n", b"CHECKSUM 1 1\r\n", b"CHECKSUM x\r\n"):
            self.assertEqual(self.ask(request), request + b"ERR 5\r\n-->\n")
        self.assertEqual(self.value("CHECKSUM"), [0])


class Stations(DriveTest):
    checksum = False

    def test_only_the_selected_drive_answers(self):
        self.assertIsNone(self.ask(b"CHECKSUM\r\n"), "unselected at start")
        self.assertIsNone(self.ask(b"\\4\r\n"), "another station")
        self.assertIsNone(self.ask(b"CHECKSUM\r\n"))
        self.assertEqual(self.ask(b"\\05\r\n"), b"\\05\r\n-->\n", "the number in decimal")
        self.assertEqual(self.ask(b"CHECKSUM\r\n"), b"CHECKSUM\r\n0\r\n-->\n")
        self.assertIsNone(self.ask(b"\\50\r\n"), "station 50 unselects 5")
        self.assertIsNone(self.ask(b"CHECKSUM\r\n"))
        self.assertEqual(self.ask(b"\\5\r\n"), b"\\5\r\n-->\n")
        self.assertIsNone(self.ask(b"\\x\r\n"), "a station text that is no number")
        self.assertIsNone(self.ask(b"\\\r\n"))

    def test_a_station_frame_with_a_wrong_field_selects_nothing(self):
        self.assertIsNone(self.ask(b"\\5<92>\r\n"))
        self.assertEqual(self.ask(b"\\5<91>\r\n"), b"\\5<91>\r\n-->\n")
        self.assertEqual(self.ask(b"\\4<91>\r\n"), b"\\4<91>\r\nERR 2\r\n-->\n", "the selected drive refuses it")
        self.assertEqual(self.ask(b"CHECKSUM\r\n"), b"CHECKSUM\r\n0\r\n-->\n", "and stays selected")


class Reads(DriveTest):
    def test_each_kind_answers_its_value_line(self):
        cases = [
            ("FEEDBACKTYPE", [7], b"7"), ("MENCRES", [4294967295], b"4294967295"), ("MENCRES", [-1], b"4294967295"),
            ("ENCOUTRES", [-2048], b"-2048"), ("ENCOUTRES", [0xFFFFFFFF], b"-1"), ("MECHANGLE", [65535], b"65535"),
            ("KCP", [1.5], b"1.500"), ("PFB", [-12.3456], b"-12.346"), ("KVP", [1500], b"1500.000"),
            ("HALLSINV", [1, 0, 1], b"1 0 1"), ("HALLS", [0, 1, 1], b"0 1 1"), ("ZERO", [2], b"2"),
            ("ENCOUTMODE", [1], b"1"), ("VR", list(range(1, 11)), b"1 2 3 4 5 6 7 8 9 10"),
            ("VD", [100, 65535, 32768, 32767, 0, 1, 2, 3], b"100 -1 -32768 32767 0 1 2 3"),
            ("VH", [9] * 12, b" ".join([b"9"] * 12)),
            ("SINPARAM", [0x1A2B, 3, 0, 0xFFFF, 0x10, 0xABC, 1, 2], b"H1A2B H0003 H0000 HFFFF H0010 H0ABC H0001 H0002"),
            ("SININITST", [1], b"1"),
        ]
        for name, values, text in cases:
            self.drive.area(name).set(0, values)
            self.assertEqual(self.read(name.encode()), text, name)

    def test_units_follow_the_number(self):
        self.drive.area("ACC").set(0, [1000])
        self.assertEqual(self.read(b"ACC"), b"1000.000 [rpm/s]")
        self.drive.area("FILTHZ1").set(0, [250])
        self.assertEqual(self.read(b"FILTHZ1"), b"250 [Hz]")
        self.assertEqual(self.read(b"PHASEFINDTIME"), b"0 [ms]")
        self.drive.order({"op": "unit", "area": "KCP", "unit": "A/V"})
        self.assertEqual(self.read(b"KCP"), b"0.000 [A/V]")
        self.drive.order({"op": "unit", "area": "ACC", "unit": ""})
        self.assertEqual(self.read(b"ACC"), b"1000.000")
        with self.assertRaises(ValueError):
            self.drive.order({"op": "unit", "area": "VR", "unit": "x"})

    def test_names_are_taken_in_any_case_and_echoed_as_sent(self):
        self.drive.area("KCP").set(0, [2.25])
        self.assertEqual(self.ask(framed(b"kcp")), b"kcp<3E>\r\n2.250<F7>\r\n-->\n")
        self.assertEqual(self.ask(framed(b"Kcp")), b"Kcp<1E>\r\n2.250<F7>\r\n-->\n")

    def test_a_line_without_field_is_taken_too(self):
        self.drive.area("BW").set(0, [40])
        self.assertEqual(self.ask(b"BW\r\n"), b"BW\r\n40<64>\r\n-->\n")

    def test_the_field_is_checked_in_either_case_of_digits(self):
        self.assertEqual(self.ask(b"PFB<d8>\r\n"), b"PFB<d8>\r\n0.000<EE>\r\n-->\n")
        for request in (b"PFB<D9>\r\n", b"PFB<00>\r\n"):
            self.assertEqual(self.ask(request), request + b"ERR 2<3B>\r\n-->\n", "the echo as received")

    def test_command_words_are_carried_out_and_counted(self):
        for name in ("EN", "CLEARFAULTS", "INDEXFIND", "PHASEFIND"):
            for times in (1, 2):
                self.assertEqual(checked_lines(self.ask(framed(name.encode()))), [name.encode()])
                self.assertEqual(self.value(name), [times], name)
        self.assertEqual(self.ask(b"EN<93>\r\n"), b"EN<93>\r\n-->\n")

    def test_an_empty_line_gets_the_prompt(self):
        self.assertEqual(self.ask(b"\r\n"), b"\r\n-->\n")


class Writes(DriveTest):
    def write(self, text):
        self.assertEqual(checked_lines(self.ask(framed(text))), [text], text)

    def test_each_kind_takes_its_arguments(self):
        cases = [
            (b"FEEDBACKTYPE 255", "FEEDBACKTYPE", [255]), (b"PHASEFINDTIME 65535", "PHASEFINDTIME", [65535]),
            (b"MENCRES 4294967295", "MENCRES", [4294967295]), (b"ENCOUTRES -2147483648", "ENCOUTRES", [-2147483648]),
            (b"ENCOUTRES 2147483647", "ENCOUTRES", [2147483647]), (b"ENCOUTRES +5", "ENCOUTRES", [5]),
            (b"KCP 1.500", "KCP", [1.5]), (b"KCP -0.25", "KCP", [-0.25]), (b"KCP 2", "KCP", [2.0]),
            (b"kvp 1500.000", "KVP", [1500.0]), (b"HALLSINV 1 1 0", "HALLSINV", [1, 1, 0]),
            (b"ZERO 2", "ZERO", [2]), (b"ENCOUTMODE 1", "ENCOUTMODE", [1]),
            (b"VR 1 2 3 7 5 6 7 8 9 10", "VR", [1, 2, 3, 7, 5, 6, 7, 8, 9, 10]),
            (b"VD 5 6 65535 -1 -32768 0 0 32768", "VD", [5, 6, 65535, 65535, 32768, 0, 0, 32768]),
            (b"VH  1 2 3 4 5 6 7 8 9 10 11 12", "VH", list(range(1, 13))),
        ]
        for text, name, values in cases:
            self.write(text)
            self.assertEqual(self.value(name), values, text)

    def test_refused_writes_change_nothing(self):
        cases = [
            (b"FEEDBACKTYPE 256", 3), (b"FEEDBACKTYPE -1", 3), (b"MENCRES 4294967296", 3),
            (b"ENCOUTRES 2147483648", 3), (b"HALLSINV 1 2 0", 3), (b"VR 65536 2 3 4 5 6 7 8 9 10", 3),
            (b"VR -32769 2 3 4 5 6 7 8 9 10", 3), (b"ZERO 256", 3),
            (b"PFB 1.000", 4), (b"HALLS 1 0 0", 4), (b"SINPARAM 1 2 3 4 5 6 7 8", 4), (b"SININITST 1", 4),
            (b"PCMD 1", 4), (b"PE 1", 4),
            (b"FEEDBACKTYPE 1.5", 5), (b"FEEDBACKTYPE 1 2", 5), (b"KCP 1.5 2", 5), (b"KCP x", 5), (b"KCP 1e3", 5),
            (b"HALLSINV 1 1", 5), (b"VR 1 2 3", 5), (b"VD 1 2 3 4 5 6 7 8 9", 5), (b"EN 1", 5),
            (b"NOSUCH", 1), (b"NOSUCH 1", 1), (b"FILTHZ 1", 1), (b"KC", 1),
        ]
        self.drive.area("FEEDBACKTYPE").set(0, [9])
        self.drive.area("KCP").set(0, [0.5])
        for text, number in cases:
            before = {name: list(area.values) for name, area in self.drive.areas.items()}
            self.assertEqual(checked_lines(self.ask(framed(text))), [text, b"ERR %d" % number], text)
            after = {name: list(area.values) for name, area in self.drive.areas.items()}
            self.assertEqual(after, before, text)

    def test_a_write_reads_back(self):
        self.write(b"KCP 1.500")
        self.assertEqual(self.read(b"KCP"), b"1.500")
        self.write(b"VR 1 2 3 4 5 6 7 8 9 65535")
        self.assertEqual(self.read(b"VR"), b"1 2 3 4 5 6 7 8 9 -1")


class Faults(DriveTest):
    def test_family_faults_shape_one_answer(self):
        self.drive.area("KCP").set(0, [1.5])
        cases = [
            ({"mode": "error"}, b"KCP<DE>\r\nERR 3<3C>\r\n-->\n"),
            ({"mode": "error", "number": 12}, b"KCP<DE>\r\nERR 12<6C>\r\n-->\n"),
            ({"mode": "no_value"}, b"KCP<DE>\r\n-->\n"),
            ({"mode": "value", "text": "1500"}, b"KCP<DE>\r\n1500<C6>\r\n-->\n"),
            ({"mode": "bad_sum"}, b"KCP<DE>\r\n1.500<F5>\r\n-->\n"),
            ({"mode": "lower_hex"}, b"KCP<de>\r\n1.500<f4>\r\n-->\n"),
            ({"mode": "no_prompt"}, b"KCP<DE>\r\n1.500<F4>\r\n"),
        ]
        for fault, reply in cases:
            self.fault(**fault)
            self.assertEqual(self.ask(framed(b"KCP")), reply, fault)
            self.assertEqual(self.ask(framed(b"KCP")), b"KCP<DE>\r\n1.500<F4>\r\n-->\n", "the next answer is whole")

    def test_an_error_carries_nothing_out_no_value_does(self):
        self.fault("error")
        self.ask(framed(b"KCP 2.000"))
        self.ask(framed(b"EN"))
        self.assertEqual(self.value("KCP"), [0.0])
        self.fault("error")
        self.ask(framed(b"EN"))
        self.assertEqual(self.value("EN"), [1])
        self.fault("no_value", 2)
        self.assertEqual(self.ask(framed(b"KCP 2.000")), b"KCP 2.000<EE>\r\n-->\n")
        self.assertEqual(self.value("KCP"), [2.0])
        self.assertEqual(self.ask(framed(b"KCP")), b"KCP<DE>\r\n-->\n")

    def test_bad_sum_damages_the_last_line(self):
        self.fault("bad_sum")
        self.assertEqual(self.ask(framed(b"KCP 2.000")), b"KCP 2.000<EF>\r\n-->\n")
        self.fault("bad_sum")
        self.assertEqual(self.ask(b"\\5\r\n"), b"\\5\r\n-->\n", "a line without a field is left alone")

    def test_a_flood_puts_the_prompt_behind_the_buffer(self):
        self.drive.area("VR").set(0, [65535] * 10)
        self.fault("flood")
        reply = self.ask(framed(b"VR"))
        self.assertGreaterEqual(len(reply), 1100)
        self.assertNotIn(b"-->\n", reply[:1024])
        texts = checked_lines(reply)
        self.assertEqual(texts[0], b"VR")
        self.assertEqual(set(texts[1:]), {b" ".join([b"-1"] * 10)})
        self.fault("flood", bytes=2000)
        self.assertGreaterEqual(len(self.ask(framed(b"VR"))), 2000)

    def test_a_fault_with_a_name_waits_for_that_word(self):
        self.fault("error", count=2, name="kcp")
        self.assertEqual(self.ask(framed(b"\\5")), b"\\5<91>\r\n-->\n")
        self.assertEqual(self.ask(framed(b"PFB")), b"PFB<D8>\r\n0.000<EE>\r\n-->\n")
        self.assertEqual(checked_lines(self.ask(framed(b"Kcp")))[-1], b"ERR 3")
        self.assertEqual(checked_lines(self.ask(framed(b"KCP 1")))[-1], b"ERR 3")
        self.assertEqual(checked_lines(self.ask(framed(b"KCP")))[-1], b"0.000")
        self.fault("no_value", name="\\5")
        self.assertEqual(self.ask(framed(b"PFB")), b"PFB<D8>\r\n0.000<EE>\r\n-->\n")
        self.assertEqual(self.ask(b"\\5\r\n"), b"\\5\r\n-->\n")
        self.assertEqual(self.drive.faults, [])

    def test_an_unselected_drive_stays_silent_whatever_the_fault(self):
        self.ask(b"\\6\r\n")
        self.fault("error")
        self.assertIsNone(self.ask(framed(b"KCP")))


if __name__ == "__main__":
    unittest.main()

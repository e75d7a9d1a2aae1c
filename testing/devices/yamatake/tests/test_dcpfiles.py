"""The DCP controller's program files: the file commands' frames and answers,
the open program, the refusals and the faults, without a line."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cplcontroller  # noqa: E402
from cplexchange import ask, configured  # noqa: E402

NOT_USED = "7FFF"


def bare(text):
    """A file command as a driver sends it: STX, text, ETX, CR LF."""
    return b"\x02" + text + b"\x03\r\n"


def checked(text):
    covered = b"\x02" + text + b"\x03"
    return covered + b"%02X" % (-sum(covered) % 256) + b"\r\n"


def words(*values):
    return "".join("%04X" % (value & 0xFFFF) for value in values)


def block(segment, sp1=0, time=0, pid=1, tag=""):
    """A segment block in the controller's layout: SP1, TIME, a spare word,
    six event words and ten T words not used, PID1, a spare word, G.S and
    G.S.TO not used; the first segment adds P.STA, CYCL, P.LIN and the
    tag's eight character codes."""
    text = words(sp1, time, 0) + NOT_USED * 16 + words(pid, 0) + NOT_USED * 2
    if segment == 1:
        text += words(0, 1, 0) + "".join("%02X" % ord(c) for c in tag.ljust(8))
    assert len(text) == cplcontroller.block_length(segment)
    return text


def dcp(*arguments):
    return configured(cplcontroller.CplController(), "--model", "dcp", *arguments)


FIRST, SECOND = block(1, sp1=-5, time=90, tag="AB"), block(2, sp1=250, time=5999)


class Framing(unittest.TestCase):
    def test_a_frame_without_a_checksum_ends_with_cr_lf_after_its_etx(self):
        device = dcp()
        open_read, close = bare(b"0100XFO,3,R,0"), bare(b"0100XFC,3")
        cases = [
            (open_read, len(open_read)), (open_read + close, len(open_read)), (open_read[:-1], 0),
            (open_read[:-2], 0), (checked(b"0100XFC,3"), len(checked(b"0100XFC,3"))),
            (open_read[:-2] + b"\r" + close, -(len(open_read) - 1)),
        ]
        for buffer, length in cases:
            self.assertEqual(device.request_length(buffer), length, buffer)

    def test_only_the_dcp_takes_frames_without_a_checksum(self):
        for model, heard in (("dcp", True), ("sdc", False), ("nx", False)):
            device = configured(cplcontroller.CplController(), "--model", model)
            self.assertEqual(device.heard(bare(b"0100XRD00000001")) is not None, heard, model)
            self.assertIsNotNone(device.heard(checked(b"0100XRD00000001")), model)

    def test_the_answer_carries_a_checksum_when_the_frame_did(self):
        device = dcp()
        self.assertEqual(ask(device, checked(b"0100XFO,3,R,0")), checked(b"0100X00"))
        self.assertEqual(ask(device, bare(b"0100XFC,3")), bare(b"0100X00"))
        self.assertEqual(ask(device, bare(b"0100XRD00000001")), bare(b"0100X00" b"0000"))
        self.assertEqual([frame["checksum"] for frame in device.frames], [True, False, False])

    def test_frames_of_the_sdc_and_the_nx_get_no_file_commands(self):
        for model in ("sdc", "nx"):
            device = configured(cplcontroller.CplController(), "--model", model)
            self.assertEqual(ask(device, checked(b"0100XFO,3,R,0")), checked(b"0100X99"), model)


class Transfers(unittest.TestCase):
    def setUp(self):
        self.device = dcp()
        self.device.files.set_program(3, [FIRST, SECOND])

    def test_a_program_is_read_segment_by_segment(self):
        exchanges = [
            (b"0100XFO,3,R,0", b"0100X00"),
            (b"0100XFR,3,1", b"0100X00" b",FR,3,1," + FIRST.encode()),
            (b"0100XFR,3,2", b"0100X00" b",FR,3,2," + SECOND.encode()),
            (b"0100XFC,3", b"0100X00"),
        ]
        for text, reply in exchanges:
            self.assertEqual(ask(self.device, bare(text)), bare(reply), text)
        self.assertIsNone(self.device.files.open)
        self.assertEqual(self.device.areas["TAKEN"].get(8, 4), [1, 2, 0, 1])

    def test_the_block_starts_at_16_one_later_for_each_number_above_9(self):
        self.device.files.set_program(10, [FIRST] + [SECOND] * 11)
        self.device.files.set_program(19, [FIRST] + [SECOND] * 29)
        cases = [(3, 1, 16, FIRST), (3, 2, 16, SECOND), (10, 1, 17, FIRST), (10, 12, 18, SECOND),
                 (19, 30, 18, SECOND)]
        for program, segment, start, expected in cases:
            self.device.files.open = None
            ask(self.device, bare(b"0100XFO,%d,R,0" % program))
            reply = ask(self.device, bare(b"0100XFR,%d,%d" % (program, segment)))
            self.assertEqual(reply[1:6] + reply[6:8], b"0100X00")
            self.assertEqual(reply[start:], expected.encode() + b"\x03\r\n", (program, segment))
            self.assertEqual(len(reply[start:]), 123 if segment == 1 else 95)
            self.assertLessEqual(len(reply), 200, "the reply fits the read a driver makes")

    def test_a_program_is_written_segment_by_segment(self):
        new_first, new_second = block(1, sp1=7, tag="XY"), block(2, sp1=-1)
        exchanges = [
            (b"0100XFO,3,W,0", b"0100X00"),
            (b"0100XFW,3,1," + new_first.encode(), b"0100X00"),
            (b"0100XFW,3,2," + new_second.encode(), b"0100X00"),
            (b"0100XFC,3", b"0100X00"),
        ]
        for text, reply in exchanges:
            self.assertEqual(ask(self.device, bare(text)), bare(reply), text)
            self.assertLessEqual(len(bare(reply)), 16)
        self.assertEqual(self.device.files.program(3), [new_first, new_second])
        logged = [{k: v for k, v in f.items() if k not in ("at_ms", "gap_ms")} for f in self.device.frames]
        self.assertEqual(logged[0], {"station": 1, "command": "FO", "checksum": False, "program": 3, "mode": "W",
                                     "end": "00"})
        self.assertEqual(logged[2], {"station": 1, "command": "FW", "checksum": False, "program": 3, "segment": 2,
                                     "block": new_second, "end": "00"})

    def test_a_write_replaces_its_segment_and_keeps_the_others(self):
        ask(self.device, bare(b"0100XFO,3,W,0"))
        ask(self.device, bare(b"0100XFW,3,2," + block(2, sp1=1).encode()))
        ask(self.device, bare(b"0100XFW,3,4," + block(2, sp1=4).encode()))
        self.assertEqual(self.device.files.program(3), [FIRST, block(2, sp1=1), None, block(2, sp1=4)])
        ask(self.device, bare(b"0100XFC,3"))
        ask(self.device, bare(b"0100XFO,3,R,0"))
        self.assertEqual(ask(self.device, bare(b"0100XFR,3,3")), bare(b"0100X52"), "a missing segment")

    def test_the_station_is_the_controllers_own(self):
        device = dcp("--station", "10")
        device.files.set_program(3, [FIRST])
        self.assertIsNone(ask(device, bare(b"0100XFO,3,R,0")))
        self.assertEqual(ask(device, bare(b"0A00XFO,3,R,0")), bare(b"0A00X00"))
        self.assertEqual(ask(device, bare(b"0A00XFR,3,1")), bare(b"0A00X00,FR,3,1," + FIRST.encode()))


class Refusals(unittest.TestCase):
    def test_each_refusal_gets_its_end_code_and_changes_nothing(self):
        cases = [
            # (program open before, frame, end code)
            (None, b"0100XFX,3", b"99"),
            (None, b"0100XFO,3,R", b"40"), (None, b"0100XFO,3,X,0", b"40"), (None, b"0100XFO,3,R,1", b"40"),
            (None, b"0100XFO,03,R,0", b"40"), (None, b"0100XFO3,R,0", b"40"), (None, b"0100XFR,3", b"40"),
            (None, b"0100XFO,0,R,0", b"52"), (None, b"0100XFO,20,W,0", b"52"),
            ((3, "R"), b"0100XFO,3,R,0", b"50"), ((4, "W"), b"0100XFO,3,W,0", b"50"),
            (None, b"0100XFR,3,1", b"51"), ((4, "R"), b"0100XFR,3,1", b"51"), (None, b"0100XFC,3", b"51"),
            ((4, "R"), b"0100XFC,3", b"51"), ((4, "W"), b"0100XFW,3,2," + SECOND.encode(), b"51"),
            ((3, "R"), b"0100XFR,3,0", b"52"), ((3, "R"), b"0100XFR,3,31", b"52"), ((3, "R"), b"0100XFR,3,3", b"52"),
            ((3, "W"), b"0100XFR,3,1", b"54"), ((3, "R"), b"0100XFW,3,2," + SECOND.encode(), b"54"),
            ((3, "W"), b"0100XFW,3,1," + SECOND.encode(), b"57"), ((3, "W"), b"0100XFW,3,2," + FIRST.encode(), b"57"),
            ((3, "W"), b"0100XFW,3,2," + SECOND.lower().encode(), b"57"),
            ((3, "W"), b"0100XFW,3,2," + SECOND[:-1].encode() + b"G", b"57"),
            ((3, "W"), b"0100XFW,3,2", b"40"),
        ]
        for opened, text, code in cases:
            device = dcp()
            device.files.set_program(3, [FIRST, SECOND])
            device.files.open = opened
            self.assertEqual(ask(device, bare(text)), bare(b"0100X" + code), text)
            self.assertEqual(device.files.open, opened, text)
            self.assertEqual(device.files.program(3), [FIRST, SECOND], text)
            self.assertEqual(device.areas["TAKEN"].values[cplcontroller.ERROR_ANSWERS], 1, text)

    def test_word_commands_get_the_dcps_end_codes(self):
        device = dcp("--words", "4096")
        device.areas["LOCKED"].set(0x20, [1])
        cases = [
            (b"0100XRD00000010", b"00" + b"0000" * 16), (b"0100XRD00000011", b"41"), (b"0100XRS,0W,17", b"41"),
            (b"0100XRU00" + b"0001" * 17, b"41"), (b"0100XRD10000001", b"42"), (b"0100XRD0064000g", b"40"),
            (b"0100XRD006400", b"40"), (b"0100XWS,1W,32768", b"44"), (b"0100XWD00200001", b"45"),
            (b"0100XZZ0000", b"99"),
        ]
        for text, reply in cases:
            self.assertEqual(ask(device, checked(text)), checked(b"0100X" + reply), text)


class Faults(unittest.TestCase):
    def setUp(self):
        self.device = dcp()
        self.device.files.set_program(3, [FIRST, SECOND])
        self.device.files.open = (3, "R")

    def test_a_fault_on_a_segment_waits_for_it(self):
        self.device.faults.append({"mode": "end_code", "code": "52", "on": "FR", "segment": 2, "count": 1})
        self.assertEqual(ask(self.device, bare(b"0100XFR,3,1")), bare(b"0100X00,FR,3,1," + FIRST.encode()))
        self.assertEqual(ask(self.device, bare(b"0100XFR,3,2")), bare(b"0100X52"))
        self.assertEqual(ask(self.device, bare(b"0100XFR,3,2")), bare(b"0100X00,FR,3,2," + SECOND.encode()))

    def test_each_fault_shapes_one_block_answer(self):
        normal = bare(b"0100X00,FR,3,1," + FIRST.encode())
        cases = [
            ({"mode": "no_trailer"}, normal[:-3]),
            ({"mode": "end_code", "code": "57"}, bare(b"0100X57")),
            ({"mode": "end_code", "code": "01", "carry_out": True}, bare(b"0100X01,FR,3,1," + FIRST.encode())),
            ({"mode": "short_data"}, bare(b"0100X00,FR,3,1," + FIRST[:-4].encode())),
            ({"mode": "ignore"}, None),
            ({"mode": "other_station"}, bare(b"0200X00,FR,3,1," + FIRST.encode())),
            ({"mode": "bad_sum"}, normal),
            ({"mode": "short", "length": 16}, normal[:14] + b"\r\n"),
        ]
        for fault, reply in cases:
            self.assertEqual(ask(self.device, bare(b"0100XFR,3,1"), dict(fault, on="FR")), reply, fault)
            self.assertEqual(ask(self.device, bare(b"0100XFR,3,1")), normal, fault)
        self.assertEqual(len(normal[:-3]) - 16, 120, "the block without its trailer")

    def test_an_ordered_end_code_opens_only_when_carried_out(self):
        self.device.files.open = None
        cases = [({"mode": "end_code", "code": "59"}, None), ({"mode": "end_code", "code": "01"}, None),
                 ({"mode": "end_code", "code": "01", "carry_out": True}, (3, "W"))]
        for fault, opened in cases:
            self.device.files.open = None
            reply = ask(self.device, bare(b"0100XFO,3,W,0"), dict(fault, on="FO"))
            self.assertEqual(reply, bare(b"0100X" + fault["code"].encode()), fault)
            self.assertEqual(self.device.files.open, opened, fault)
        self.device.files.open = (4, "R")
        reply = ask(self.device, bare(b"0100XFO,3,W,0"), {"mode": "end_code", "code": "01", "carry_out": True})
        self.assertEqual(reply, bare(b"0100X50"), "the controller's own refusal wins")

    def test_a_write_is_kept_under_a_damaged_answer_but_not_under_an_ordered_end_code(self):
        new_second = block(2, sp1=99)
        cases = [({"mode": "end_code", "code": "57"}, False), ({"mode": "ignore"}, False),
                 ({"mode": "no_trailer"}, True), ({"mode": "short"}, True), ({"mode": "silence"}, True)]
        for fault, written in cases:
            self.device.files.set_program(3, [FIRST, SECOND])
            self.device.files.open = (3, "W")
            ask(self.device, bare(b"0100XFW,3,2," + new_second.encode()), fault)
            self.assertEqual(self.device.files.program(3)[1], new_second if written else SECOND, fault)

    def test_fault_orders_it_cannot_carry_out_are_refused(self):
        for order in ({"mode": "no_trailer", "on": "FX"}, {"mode": "ignore", "segment": 31},
                      {"mode": "ignore", "segment": "2"}):
            with self.assertRaises(ValueError, msg=order):
                self.device.check_fault(order)
        self.device.check_fault({"mode": "silence", "on": "FW", "segment": 30})


class Presence(unittest.TestCase):
    def test_away_keeps_the_open_program_unless_the_controller_restarts(self):
        for restart, opened in ((False, (3, "R")), (True, None)):
            device = dcp()
            device.files.set_program(3, [FIRST])
            ask(device, bare(b"0100XFO,3,R,0"))
            device.go_away(10000, restart)
            self.assertIsNone(ask(device, bare(b"0100XFC,3")))
            device.go_away(0)
            self.assertEqual(device.files.open, opened, restart)
            self.assertEqual(device.files.program(3), [FIRST], "programs stay")


class Control(unittest.TestCase):
    def test_a_program_set_must_have_blocks_of_its_segments_form(self):
        files = dcp().files
        files.set_program(19, [FIRST, None, SECOND])
        self.assertEqual(files.program(19), [FIRST, None, SECOND])
        files.set_program(19, [])
        self.assertEqual(files.program(19), [])
        bad = [(0, [FIRST]), (20, [FIRST]), ("3", [FIRST]), (3, [SECOND]), (3, [FIRST, FIRST]),
               (3, [FIRST, SECOND.lower()]), (3, [FIRST] + [SECOND] * 30)]
        for number, segments in bad:
            with self.assertRaises(ValueError, msg=(number, segments)):
                files.set_program(number, segments)
        self.assertEqual(files.program(3), [])


if __name__ == "__main__":
    unittest.main()

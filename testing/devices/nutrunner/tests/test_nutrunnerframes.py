"""The nutrunner's records, frames, faults and answer handling, without a line."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import nutrunnerdevice as nd  # noqa: E402

# What a receiver takes as a result record, written out here on its own so
# that the device's records are checked against it and not against themselves.
NUMBER = r"([-+]?(?:\d+(?:\.\d*)?|\.\d+))"
RECORD = re.compile(r"(\d\d)(\d\d)(\d{8})(\d{12})([ONCA])\s*" + NUMBER + r"(?:[A-Za-z]+)?\s+" + NUMBER
                    + r"\s+" + NUMBER + r"\s+" + NUMBER)


def unframe(frame):
    """The record text of a well-formed frame, checking its frame."""
    assert frame[-2] == 0x03, frame.hex()
    assert frame[-1] == sum(frame[1:-1]) & 0xFF, frame.hex()
    return frame[1:-2].decode("ascii")


class Clock:
    def __init__(self):
        self.now = 100.0

    def __call__(self):
        return self.now


class Line:
    def __init__(self):
        self.written = []

    def write(self, data):
        self.written.append(data)


class Records(unittest.TestCase):
    def test_a_record_carries_its_fields_in_order(self):
        cases = [
            ({"field1": 12, "field2": 3, "field3": 4567, "date": "231231235959", "judgement": "C",
              "values": ["1.5", "-2", "+.25", "300."]},
             ("12", "03", "00004567", "231231235959", "C", "1.5", "-2", "+.25", "300.")),
            ({"values": [12.5, 0, -0.5, 7], "unit": "", "date": "000101000000", "judgement": "A"},
             ("01", "01", "00000009", "000101000000", "A", "12.50", "0.00", "-0.50", "7.00")),
            ({"field1": 99, "field2": 0, "field3": 99999999, "date": "991231235959", "judgement": "N",
              "values": ["1234567.5", "1", "2", "3"], "unit": "kgfcm"},
             ("99", "00", "99999999", "991231235959", "N", "1234567.5", "1", "2", "3")),
        ]
        for result, fields in cases:
            text = nd.record_text(result, 9).decode("ascii")
            match = RECORD.match(text)
            self.assertIsNotNone(match, text)
            self.assertEqual(match.groups(), fields, text)

    def test_the_default_record_makes_a_61_byte_frame(self):
        text = nd.record_text({"date": "261219230000"}, 1)
        self.assertEqual(text, b"010100000001261219230000O  12.50Nm    90.0    0.85    3.20")
        self.assertEqual(len(nd.frame(text)), 61)

    def test_the_narrowest_record_still_makes_a_frame_above_the_shortest(self):
        text = nd.record_text({"date": "261219230000", "values": ["1", "2", "3", "4"], "unit": ""}, 1)
        self.assertEqual(text, b"010100000001261219230000O      1       2       3       4")
        self.assertEqual(len(nd.frame(text)), 59)
        self.assertEqual(RECORD.match(text.decode()).groups()[5:], ("1", "2", "3", "4"))

    def test_the_sum_covers_text_and_etx_but_not_the_lead(self):
        cases = [(b"", 0x02, "020303"), (b"A", 0x02, "02410344"), (b"\xff", 0x7f, "7fff0302"),
                 (b"00", 0x00, "0030300363")]
        for text, lead, frame in cases:
            self.assertEqual(nd.frame(text, lead).hex(), frame)

    def test_fields_a_controller_cannot_send_are_refused(self):
        cases = [{"field1": 100}, {"field2": -1}, {"field3": 100000000}, {"field1": "1"}, {"field1": True},
                 {"date": "2312312359"}, {"date": "23123123595x"}, {"judgement": "X"}, {"judgement": "OK"},
                 {"values": [1, 2, 3]}, {"values": [1, 2, 3, None]}]
        for result in cases:
            with self.assertRaises(ValueError, msg=result):
                nd.record_text(result, 1)


class Faults(unittest.TestCase):
    text = b"010100000001261219230000O  12.50Nm    90.0    0.85    3.20"

    def pieces(self, mode, **parameters):
        fault = dict(parameters, mode=mode)
        return nd.shaped(nd.frame(self.text), self.text, nd.STX, fault)

    def test_bad_sum_changes_only_the_sum(self):
        clean = nd.frame(self.text)
        for by, expected in [({}, 1), ({"by": 255}, 255), ({"by": -1}, 255)]:
            (bad,) = self.pieces("bad_sum", **by)
            self.assertEqual(bad[:-1], clean[:-1])
            self.assertEqual((bad[-1] - clean[-1]) & 0xFF, expected)

    def test_split_cuts_the_frame_where_asked(self):
        clean = nd.frame(self.text)
        cases = [({}, [30, 31]), ({"at": 1}, [1, 60]), ({"at": [40, 5, 5, 0, 61, 70]}, [5, 35, 21])]
        for parameters, sizes in cases:
            pieces = self.pieces("split", **parameters)
            self.assertEqual([len(p) for p in pieces], sizes, parameters)
            self.assertEqual(b"".join(pieces), clean)

    def test_frames_that_never_end_properly(self):
        clean = nd.frame(self.text)
        self.assertEqual(self.pieces("cut"), [clean[:30]])
        self.assertEqual(self.pieces("cut", keep=55), [clean[:55]])
        (endless,) = self.pieces("no_etx")
        self.assertEqual(len(endless), 300)
        self.assertEqual(endless, b"\x02" + self.text + b" " * (300 - 1 - len(self.text)))
        self.assertEqual(self.pieces("no_etx", bytes=20), [clean[:20]])

    def test_a_mismatched_record_has_a_right_sum_but_starts_with_a_letter(self):
        for parameters, letter in [({}, "E"), ({"letter": "R"}, "R")]:
            (frame,) = self.pieces("mismatch", **parameters)
            text = unframe(frame)
            self.assertEqual(text, letter + self.text.decode())
            self.assertIsNone(RECORD.match(text))

    def test_a_paced_frame_goes_out_a_few_bytes_at_a_time(self):
        clean = nd.frame(self.text)
        self.assertEqual(nd.timed([clean], 0.0, 0), [(clean, 0.0)])
        self.assertEqual(nd.timed([clean[:10], clean[10:]], 0.25, 0), [(clean[:10], 0.25), (clean[10:], 0.25)])
        writes = nd.timed([clean[:10], clean[10:]], 0.25, 9600)
        self.assertEqual(b"".join(w for w, _ in writes), clean)
        self.assertEqual([len(w) for w, _ in writes], [5, 5] + [5] * 10 + [1])
        self.assertAlmostEqual(writes[0][1], 5 * 10 / 9600)
        self.assertAlmostEqual(writes[1][1], 5 * 10 / 9600 + 0.25, msg="the pause after the first piece")
        self.assertAlmostEqual(sum(gap for _, gap in writes), 61 * 10 / 9600 + 0.5)
        self.assertEqual(nd.timed([b""], 0.0, 9600), [(b"", 0.0)])

    def test_replace_sends_the_bytes_given(self):
        self.assertEqual(self.pieces("replace", hex="0203aa"), [b"\x02\x03\xaa"])


class Pushing(unittest.TestCase):
    def setUp(self):
        self.clock = Clock()
        self.device = nd.Nutrunner(self.clock)
        self.line = Line()
        self.device.line = self.line

    def run_for(self, seconds, step=0.01):
        end = self.clock.now + seconds
        while self.clock.now < end:
            self.device.on_time()
            self.clock.now += step
        self.device.on_time()

    def fault(self, mode, **parameters):
        """Orders a fault as the kit's server does, after the device checked it."""
        order = dict(parameters, op="fault", mode=mode)
        self.assertIsNone(self.device.order(order))
        self.device.faults.append(dict(parameters, mode=mode, count=parameters.get("count", 1)))

    def push(self, **order):
        return self.device.order(dict(order, op="push", date="261219230000"))

    def answers(self):
        return [entry["answer"] for entry in self.device.entries]

    def test_one_frame_at_a_time_each_after_the_last_answer(self):
        pushed = self.push(count=3)
        self.assertEqual(pushed["ids"], [1, 2, 3])
        self.run_for(0.1)
        self.assertEqual(len(self.line.written), 1, "the next frame waits for the answer")
        self.assertEqual(RECORD.match(unframe(self.line.written[0])).group(3), "00000001")
        self.device.octets(b"\x06")
        self.run_for(0.1)
        self.device.octets(b"\x15")
        self.run_for(0.1)
        self.device.octets(b"\x30\x06")
        self.assertEqual(self.answers(), ["ack", "nak", "other"])
        self.assertEqual(self.device.entries[2]["reply"], "3006")
        self.assertEqual([RECORD.match(unframe(f)).group(3) for f in self.line.written],
                         ["00000001", "00000002", "00000003"])
        self.assertEqual([f.hex() for f in self.line.written], pushed["frames"])
        self.assertEqual(self.device.areas["ANSWERS"].values, [1, 1, 0, 1])
        self.assertEqual(self.device.areas["COUNTER"].values, [4])

    def test_an_unanswered_frame_ends_after_the_wait(self):
        self.device.wait = 0.5
        self.push(count=2)
        self.run_for(0.45)
        self.assertEqual(self.answers(), [None, None])
        self.run_for(0.1)
        self.assertEqual(self.answers(), ["none", None])
        self.assertEqual(len(self.line.written), 2)
        self.device.octets(b"\x06")
        self.assertEqual(self.answers(), ["none", "ack"])
        self.device.octets(b"\x06")
        self.assertEqual(self.device.stray, ["06"], "a second answer belongs to no frame")

    def test_an_answer_before_the_frame_ends_is_early(self):
        self.fault("split", at=10, pause_ms=200)
        self.push()
        self.run_for(0.1)
        self.device.octets(b"\x06")
        self.run_for(0.15)
        self.assertEqual(len(self.line.written), 2)
        self.device.octets(b"\x15")
        entry = self.device.entries[0]
        self.assertEqual((entry["early"], entry["answer"], entry["reply"]), ("06", "nak", "15"))

    def test_refused_or_unanswered_frames_go_out_again_clean(self):
        self.device.resends = 1
        self.fault("bad_sum")
        self.fault("cut")
        self.push(count=2, wait_ms=300)
        self.run_for(0.05)
        self.device.octets(b"\x15")
        self.run_for(0.05)
        self.device.octets(b"\x06")
        self.run_for(0.35)
        self.device.octets(b"\x15")
        entries = self.device.entries
        self.assertEqual([(e["id"], e["fault"], e["resend_of"], e["answer"]) for e in entries],
                         [(1, "bad_sum", None, "nak"), (2, "cut", None, "none"), (3, None, 1, "ack"),
                          (4, None, 2, "nak")])
        self.assertEqual(entries[2]["frame"], nd.frame(nd.record_text({"date": "261219230000"}, 1)).hex())
        self.assertEqual(len(self.line.written), 4, "a resent frame is not sent again")

    def test_switched_off_it_holds_its_frames_and_cuts_the_one_going_out(self):
        self.fault("split", at=20, pause_ms=100)
        self.push(count=2)
        self.run_for(0.05)
        self.device.order({"op": "away", "ms": 500})
        self.assertIsNone(self.device.line)
        self.run_for(0.3)
        entry = self.device.entries[0]
        self.assertEqual((entry["answer"], len(bytes.fromhex(entry["sent"]))), ("none", 20))
        self.assertAlmostEqual(self.device.idle_time(), 0.2, delta=0.02, msg="it wakes up to come back")
        self.device.line = self.line  # what the server does when it takes the line again
        self.run_for(0.25)
        self.assertFalse(self.device.off)
        self.assertEqual(len(self.line.written), 2, "the queued frame goes out once it is back")
        self.assertEqual(self.device.entries[1]["sent"], self.device.entries[1]["frame"])

    def test_clearing_the_log_keeps_the_frames_not_yet_answered(self):
        self.push(count=3)
        self.run_for(0.05)
        self.device.octets(b"\x06")
        self.device.octets(b"\x06")
        self.device.order({"op": "clear_log"})
        self.assertEqual([(e["id"], e["answer"]) for e in self.device.entries], [(2, None), (3, None)])
        self.assertEqual(self.device.stray, [])
        self.assertEqual(self.push()["ids"], [4])

    def test_orders_it_cannot_carry_out_are_refused(self):
        cases = [{"op": "fault", "mode": "silence"}, {"op": "push", "count": 0}, {"op": "push", "lead": 256},
                 {"op": "push", "count": 2, "field3": 100000000}, {"op": "push", "text": "Zähler"}]
        for order in cases:
            with self.assertRaises(ValueError, msg=order):
                self.device.order(order)
        self.assertEqual((self.device.entries, self.device.queue), ([], []))
        self.assertEqual(self.device.areas["COUNTER"].values, [1])


if __name__ == "__main__":
    unittest.main()

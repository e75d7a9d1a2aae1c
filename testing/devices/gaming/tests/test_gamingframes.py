"""The gaming board's and back-office server's frames and answers, without
a line."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import backoffice  # noqa: E402
import egmboard  # noqa: E402
import egmframes  # noqa: E402

MAGIC = "e1e2e3e4"


class Session:
    def __init__(self, fault=None):
        self.fault = fault
        self.written = []
        self.stream = self

    def write(self, data):
        self.written.append(data)


class Log:
    def __init__(self):
        self.replies = []


def request(payload_hex):
    return egmframes.frame(bytes.fromhex(payload_hex))


class Frames(unittest.TestCase):
    def test_fixed_frames(self):
        cases = [
            (egmframes.life_frame(), MAGIC + "02000000" + "8100"),
            (egmframes.gpio_frame(1, 1), MAGIC + "00000101"),
            (egmframes.gpio_frame(0, 0), MAGIC + "00000000"),
            (egmframes.header(0x12345), MAGIC + "45230100"),
            (egmframes.card_message(2), MAGIC + "43000000" + "030102" + "00" * 64),
            (egmframes.card_message(1, "ID", b"\x05" * 40), MAGIC + "43000000" + "030101" + "4944" + "00" * 30
             + "05" * 32),
        ]
        for frame, expected in cases:
            self.assertEqual(frame.hex(), expected)

    def test_frame_length_finds_frames_by_magic_and_two_length_bytes(self):
        life = egmframes.life_frame()
        cases = [
            (life, 10), (life + life, 10), (life[:9], 0), (life[:7], 0), (b"\x00\x01" + life, -2),
            (b"\x5a" * 20, -20), (b"\x5a" * 20 + b"\xe1\xe2", -20), (b"\xe1\xe2\xe3", 0),
            (bytes.fromhex(MAGIC + "ffffffff"), 8), (bytes.fromhex(MAGIC + "00000101"), 8),
            (bytes.fromhex(MAGIC + "0100ffff" + "81"), 9), (bytes.fromhex(MAGIC + "03000000" + "0102"), 0),
        ]
        for buffer, length in cases:
            self.assertEqual(egmframes.frame_length(buffer), length, buffer.hex())


class Board(unittest.TestCase):
    def setUp(self):
        self.board = egmboard.EgmBoard()

    def test_gpio_output_frames_set_the_output_and_get_no_answer(self):
        for frame_hex, state in [("00000001", 1), ("00000000", 0), ("00000102", 0), ("00000001", 1),
                                 ("00000002", 1)]:
            self.assertIsNone(self.board.answer(bytes.fromhex(MAGIC + frame_hex), Session()))
            self.assertEqual(self.board.areas["GPIO_OUT"].values[0], state, frame_hex)

    def test_the_card_reader_query_gets_the_last_card_message(self):
        query = bytes.fromhex(MAGIC + "ffffffff")
        self.assertEqual(self.board.answer(query, Session()), egmframes.card_message(2))
        self.board.server = type("S", (), {"back_at": None})()
        self.board.line = Session()
        self.board.send_card(1, "member", "card-7")
        self.assertEqual(self.board.line.written, [egmframes.card_message(1, "member", "card-7")])
        self.assertEqual(self.board.answer(query, Session()), egmframes.card_message(1, "member", "card-7"))

    def test_egm_data_is_answered_only_with_a_reply_set(self):
        data = request("01aabb")
        self.assertIsNone(self.board.answer(data, Session()))
        self.board.egm_reply = b"\x10\x20"
        self.assertEqual(self.board.answer(data, Session()).hex(), MAGIC + "03000000" + "011020")
        self.assertIsNone(self.board.answer(request("8100"), Session()))

    def test_bytes_before_a_magic_go_to_the_junk_log(self):
        self.assertEqual(self.board.request_length(b"\x01\x02" + egmframes.life_frame()), -2)
        self.assertEqual(self.board.junk, ["0102"])


class Server(unittest.TestCase):
    def setUp(self):
        self.office = backoffice.BackOffice()
        self.office.server = Log()

    def answer(self, payload_hex, fault=None):
        session = Session(fault)
        reply = self.office.answer(request(payload_hex), session)
        return session.written + ([reply] if reply is not None else [])

    def test_a_card_insert_gets_sign_in_profile_and_promotion(self):
        card = egmframes.card_message(1, "member-1", "card-1")
        session = Session()
        last = self.office.answer(card, session)
        writes = session.written + [last]
        self.assertEqual([len(w) for w in writes], [8 + 510, 8 + 502, 8 + 802])
        sign_in, profile, promotion = (w[8:] for w in writes)
        self.assertEqual(sign_in[:3].hex(), "020100")
        self.assertEqual(sign_in[3:67], card[11:75])
        self.assertEqual(list(sign_in[67:]), backoffice.pattern(510)[67:])
        self.assertEqual(profile[:2].hex(), "0202")
        self.assertEqual(list(profile[2:]), backoffice.pattern(502)[2:])
        self.assertEqual(promotion[:2].hex(), "0203")
        for w in writes:
            self.assertEqual(w[4:8], len(w[8:]).to_bytes(4, "little"))
            self.assertEqual(w.find(bytes.fromhex(MAGIC), 1), -1, "one magic a message")

    def test_a_refused_sign_in_or_a_withdrawal_gets_only_the_sign_in_out_answer(self):
        self.office.areas["SIGNIN_STATE"].set(0, [1])
        for status in (1, 2):
            writes = self.answer(egmframes.card_message(status, "m", "c")[8:].hex())
            self.assertEqual(len(writes), 1)
            self.assertEqual(writes[0][8:11].hex(), "020101")
        self.office.areas["SIGNIN_STATE"].set(0, [0])
        self.assertEqual(self.answer(egmframes.card_message(2)[8:].hex())[0][8:11].hex(), "020101")

    def test_answers_to_the_panels_requests(self):
        identity = "11" * 32
        self.office.areas["CREDITS"].set(0, list(range(1, 25)))
        self.office.areas["EGM_CREDIT"].set(0, [0x10, 0x27])
        cases = [
            ("020701" + "2a", "020701" + "2a"),
            ("020700" + "ff", "020701" + "ff"),
            ("0206" + identity + "01" + "00" * 24, "0206" + identity + "0001" + "00" * 24 + bytes(range(1, 25)).hex()),
            ("0208", "0208" + "1027" + "00" * 22),
            ("020901", "020901"),
            ("020900", "020900"),
            ("020d41424344", "020d41424344"),
        ]
        for payload, expected in cases:
            writes = self.answer(payload)
            self.assertEqual([w.hex() for w in writes], [request(expected).hex()], payload)

    def test_memory_shapes_the_answers(self):
        self.office.areas["SC_ACK"].set(0, [2])
        self.office.areas["CREDIT_RESULT"].set(0, [1])
        self.office.areas["QR"].set(0, list(b"HELLO-QR"))
        self.assertEqual(self.answer("020701" + "05")[0][8:].hex(), "02070205")
        self.assertEqual(self.answer("0206" + "00" * 57)[0][8 + 34], 1)
        self.assertEqual(self.answer("020d41424344")[0][8:], b"\x02\x0dHELLO-QR")

    def test_wrong_lengths_and_other_messages_get_no_answer(self):
        for payload in ("0207010101", "02070101"[:6], "020801", "0209", "01aabb", "8100", "0204" + "00" * 38,
                        "030102" + "00" * 63):
            self.assertEqual(self.answer(payload), [], payload)
        self.office.answers = False
        self.assertEqual(self.answer("02070101"), [])

    def test_family_faults(self):
        self.assertEqual(self.answer("02070107", {"mode": "stale_sequence"})[0][8:].hex(), "02070106")
        self.assertEqual(self.answer("02070100", {"mode": "stale_sequence"})[0][8:].hex(), "020701ff")
        self.assertEqual(self.answer("02070107", {"mode": "undecodable"}), [backoffice.UNDECODABLE])

    def test_a_fault_with_a_kind_waits_for_that_kind(self):
        self.office.faults.append({"mode": "silence", "count": 2, "kind": "0207"})
        self.assertFalse(self.office.takes_faults(request("020901")))
        self.assertFalse(self.office.takes_faults(egmframes.header(0)))
        self.assertTrue(self.office.takes_faults(request("02070101")))
        self.office.faults[0].pop("kind")
        self.assertTrue(self.office.takes_faults(request("020901")))


if __name__ == "__main__":
    unittest.main()

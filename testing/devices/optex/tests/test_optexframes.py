"""The OPTEX sensors' framing and fault choice, without a line."""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import optexsensor  # noqa: E402
import devicekit  # noqa: E402  (on the path the devices set)


class Session:
    def __init__(self, fault=None):
        self.fault = fault


def cd5_request(letter, value):
    body = bytes([ord(letter), value, 0x03])
    return b"\x02" + body + bytes([optexsensor.bcc(body)])


class RequestLengths(unittest.TestCase):
    def test_cd33_frames_end_at_etx(self):
        sensor = optexsensor.Cd33Sensor()
        cases = [
            (b"\x02MODE\x03", 6), (b"\x02MODE\x03\x02AVG\x03", 6), (b"\x02MOD", 0), (b"xy\x02MODE\x03", -2),
            (b"\x02MO\x02MODE\x03", -3), (b"\x02" + b"A" * 31, 0), (b"\x02" + b"A" * 32, -33),
            (b"\x02" + b"A" * 30 + b"\x03", 32), (b"\x02" + b"A" * 31 + b"\x03", -33),
        ]
        for buffer, length in cases:
            self.assertEqual(sensor.request_length(buffer), length, buffer)

    def test_cd5_requests_are_five_bytes_with_etx_fourth(self):
        sensor = optexsensor.Cd5Sensor()
        cases = [
            (cd5_request("M", 0x3F), 5), (cd5_request("F", 0x02), 5), (cd5_request("M", 0x3F)[:4], 0),
            (b"\x02M?", 0), (b"\x02M?\x04\x00", -1), (b"\x00\x01\x02M?\x03", -2), (b"\x00\x01", -2),
        ]
        for buffer, length in cases:
            self.assertEqual(sensor.request_length(buffer), length, buffer.hex())


class Cd5Replies(unittest.TestCase):
    def setUp(self):
        self.sensor = optexsensor.Cd5Sensor()
        self.sensor.areas["TYPE"].values[0] = 2

    def reply(self, letter, value, fault=None):
        return self.sensor.answer(cd5_request(letter, value), Session(fault))

    def test_each_reply_carries_the_check_code_of_its_body(self):
        for letter, value in [("p", 0x3F), ("M", 0x3F), ("A", ord("C")), ("Q", 0x01), ("B", 0x3F)]:
            reply = self.reply(letter, value)
            self.assertEqual(len(reply), 6)
            self.assertEqual(reply[4], 0x03)
            self.assertEqual(reply[5], reply[1] ^ reply[2] ^ reply[3] ^ reply[4], reply.hex())

    def test_a_damaged_reply_carries_out_the_request_a_rejection_does_not(self):
        self.assertEqual(self.reply("A", ord("5"), {"mode": "bad_bcc"}).hex(), "0235000003c9")
        self.assertEqual(self.sensor.areas["A"].values[0], 5, "a damaged reply still carries out the set")
        self.assertEqual(self.reply("A", ord("7"), {"mode": "short"}).hex(), "0237000003")
        self.assertEqual(self.reply("A", ord("9"), {"mode": "reject"}).hex(), "023f0000033c")
        self.assertEqual(self.sensor.areas["A"].values[0], 7, "a rejected set is not carried out")

    def test_a_request_with_a_wrong_check_code_is_not_answered(self):
        request = bytearray(cd5_request("A", ord("3")))
        request[4] ^= 0x40
        self.assertIsNone(self.sensor.answer(bytes(request), Session()))
        self.assertEqual(self.sensor.areas["A"].values[0], 0)


class Garbage(unittest.TestCase):
    def test_random_bytes_never_break_a_sensor(self):
        generator = random.Random(143)
        pieces = [b"\x02", b"\x03", b"?", b" ", b"MODE", b"SENSE AUTO", b"ON 600", b"M", b"p", b"\xff", b"\x00",
                  b"\x02MODE\x03", cd5_request("M", 0x3F)]
        for sensor in (optexsensor.Cd33Sensor(), optexsensor.Cd5Sensor()):
            buffer = b"".join(generator.choice(pieces) + bytes([generator.randrange(256)]) for _ in range(20000))
            answered = 0
            for request in devicekit.requests_in(sensor, buffer):
                reply = sensor.answer(request, Session())
                answered += reply is not None
            self.assertGreater(answered, 0, type(sensor).__name__)

    def test_a_payload_fault_takes_any_text(self):
        reply = optexsensor.Cd33Sensor().answer(b"\x02MODE\x03", Session({"mode": "payload", "text": "\u00e9\u20ac"}))
        self.assertEqual(reply, b"\x02\xe9?\x03")


class FaultChoice(unittest.TestCase):
    def test_a_fault_waits_for_the_request_it_names(self):
        cases = [
            (optexsensor.Cd33Sensor(), {"mode": "reject", "count": 2, "command": "mode"},
             [b"\x02AVG\x03", b"\x02MODE FIRST\x03", b"\x02ON\x03", b"\x02mode\x03", b"\x02MODE\x03"]),
            (optexsensor.Cd5Sensor(), {"mode": "silence", "count": 2, "letter": "p"},
             [cd5_request("M", 0x3F), cd5_request("p", 0x3F), cd5_request("P", 0x3F), cd5_request("p", 0x3F),
              cd5_request("p", 0x3F)]),
        ]
        for sensor, fault, requests in cases:
            sensor.faults.append(dict(fault))
            taken = []
            for request in requests:
                sensor.takes_faults(request)
                taken.append(sensor.take_fault() is not None)
            self.assertEqual(taken, [False, True, False, True, False], fault)
            self.assertEqual(sensor.faults, [])

    def test_a_fault_without_a_name_takes_the_next_request(self):
        sensor = optexsensor.Cd5Sensor()
        sensor.faults.append({"mode": "short", "count": 1})
        sensor.takes_faults(cd5_request("A", 0x3F))
        self.assertEqual(sensor.take_fault()["mode"], "short")
        sensor.takes_faults(cd5_request("A", 0x3F))
        self.assertIsNone(sensor.take_fault())


if __name__ == "__main__":
    unittest.main()

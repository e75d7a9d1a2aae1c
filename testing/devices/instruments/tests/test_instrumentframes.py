"""The instruments' framing, answers, refusals and faults, without a line."""

import argparse
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import mc700device  # noqa: E402
import toshibacontroller  # noqa: E402
import xgs600device  # noqa: E402

import devicekit  # noqa: E402  (on the path the devices set)


class Session:
    def __init__(self, fault=None):
        self.fault = fault
        self.state = {}
        self.written = []
        self.stream = self

    def write(self, data):
        self.written.append(data)


def answer(device, request, fault=None, session=None):
    session = session or Session()
    session.fault = fault
    device.takes_faults(request)
    return device.answer(request, session)


def chop(device, buffer):
    """The requests request_length() finds in `buffer`."""
    return list(devicekit.requests_in(device, buffer))


# -- MC700 ---------------------------------------------------------------------

POLL_1A = b"\x0411!001A00\x05"
SELECT_1A_250 = b"\x0411\x02!001A00250\x03\x65"


class Mc700Frames(unittest.TestCase):
    def setUp(self):
        self.device = mc700device.Mc700()

    def test_the_block_check_of_the_select_250_is_0x65(self):
        self.assertEqual(mc700device.bcc(b"001A", b"250"), 0x65)

    def test_requests_end_at_enq_or_one_byte_after_etx(self):
        # A BCC may be any byte, EOT and ENQ included.
        select_eot_bcc = b"\x0411\x02!0000003\x03\x04"
        cases = [
            (POLL_1A, [POLL_1A]), (SELECT_1A_250, [SELECT_1A_250]), (POLL_1A + SELECT_1A_250, [POLL_1A, SELECT_1A_250]),
            (b"xy" + POLL_1A, [POLL_1A]), (b"\x0411!00" + POLL_1A, [POLL_1A]), (POLL_1A[:-1], []),
            (SELECT_1A_250[:-1], []), (select_eot_bcc + POLL_1A, [select_eot_bcc, POLL_1A]),
            (b"\x04A" + POLL_1A, [POLL_1A]), (b"\x04" + b"1" * 70 + POLL_1A, [POLL_1A]),
            (b"\x0411\x02!0001" + b"9" * 60 + b"\x03\x00" + POLL_1A, [POLL_1A]),
        ]
        for buffer, requests in cases:
            self.assertEqual(chop(self.device, buffer), requests, buffer)

    def test_a_poll_answers_the_parameter_with_its_block_check(self):
        values = self.device.areas["P"].values
        values[0x1A], values[0xBEEF], values[0x0001] = 250, 0xFFFFFFF9, 0
        cases = [
            (POLL_1A, b"\x02!001A00250\x03\x65"),
            (b"\x0411!BEEF00\x05", b"\x02!BEEF00-7\x03" + bytes([mc700device.bcc(b"BEEF", b"-7")])),
            (b"\x0411!beef00\x05", b"\x02!beef00-7\x03" + bytes([mc700device.bcc(b"beef", b"-7")])),
            (b"\x0411!000100\x05", b"\x02!0001000\x03" + bytes([0x21 ^ 0x30 ^ 0x30 ^ 0x30 ^ 0x31 ^ 0x30 ^ 0x03])),
        ]
        for request, reply in cases:
            self.assertEqual(answer(self.device, request), reply, request)

    def test_selects_store_their_value_or_are_refused(self):
        def select(parameter, value, check=None):
            check = mc700device.bcc(parameter, value) if check is None else check
            return b"\x0411\x02!" + parameter + b"00" + value + b"\x03" + bytes([check])
        cases = [
            (SELECT_1A_250, b"\x06", 0x1A, 250),
            (select(b"0002", b"-1"), b"\x06", 2, 0xFFFFFFFF),
            (select(b"0003", b"4294967295"), b"\x06", 3, 0xFFFFFFFF),
            (select(b"0004", b"-2147483648"), b"\x06", 4, 0x80000000),
            (select(b"0005", b"250", 0x64), b"\x15", 5, 0),
            (select(b"0006", b"4294967296"), b"\x15", 6, 0),
            (select(b"0007", b"-2147483649"), b"\x15", 7, 0),
            (select(b"0008", b"2.5"), b"\x15", 8, 0),
            (select(b"0009", b""), b"\x15", 9, 0),
            (select(b"00G0", b"1"), b"\x15", 0, 0),
            (b"\x0411\x02!000A01" + b"1\x03" + bytes([mc700device.bcc(b"000A", b"1")]), b"\x15", 10, 0),
        ]
        for request, reply, parameter, value in cases:
            self.assertEqual(answer(self.device, request), reply, request)
            self.assertEqual(self.device.areas["P"].values[parameter], value, request)

    def test_what_another_station_or_a_broken_poll_sends_gets_no_reply(self):
        for request in [b"\x0412!001A00\x05", b"\x041!001A00\x05", b"\x0411!01A00\x05", b"\x0411!001A01\x05",
                        b"\x0411!0G1A00\x05", b"\x0412\x02!001A00250\x03\x65"]:
            self.assertIsNone(answer(self.device, request), request)
        self.assertEqual(self.device.areas["P"].values[0x1A], 0)

    def test_faults_answer_wrongly(self):
        self.device.areas["P"].values[0x1A] = 250
        cases = [
            ("bad_bcc", POLL_1A, b"\x02!001A00250\x03\x9a", 0),
            ("empty", POLL_1A, b"\x02!001A\x04", 0),
            ("eot", POLL_1A, b"\x04", 0),
            ("eot", SELECT_1A_250[:-4] + b"7\x03" + bytes([mc700device.bcc(b"001A", b"257")]), b"\x04", 250),
            ("nak", SELECT_1A_250[:-4] + b"9\x03" + bytes([mc700device.bcc(b"001A", b"259")]), b"\x15", 250),
        ]
        for mode, request, reply, _ in cases:
            self.assertEqual(answer(self.device, request, {"mode": mode}), reply, mode)
            self.assertEqual(self.device.areas["P"].values[0x1A], 250, mode + ": nothing is stored")

    def test_a_fault_waits_for_its_kind_of_request(self):
        self.device.faults.append({"mode": "nak", "count": 1, "kind": "select"})
        self.device.takes_faults(POLL_1A)
        self.assertIsNone(self.device.take_fault())
        self.device.takes_faults(SELECT_1A_250)
        self.assertEqual(self.device.take_fault()["mode"], "nak")


# -- XGS-600 -------------------------------------------------------------------

class Xgs600Frames(unittest.TestCase):
    def setUp(self):
        self.device = xgs600device.Xgs600()
        self.device.areas["GAUGE"].set(0, ["1.2E-03", "OFF", "7.600E+02"])

    def test_commands_end_at_cr(self):
        cases = [
            (b"#000F\r", [b"#000F\r"]), (b"#000F\r#0013\r", [b"#000F\r", b"#0013\r"]), (b"junk#0013\r", [b"#0013\r"]),
            (b"#00#000F\r", [b"#000F\r"]), (b"#000F", []), (b"#" + b"0" * 20 + b"\r#0013\r", [b"#0013\r"]),
        ]
        for buffer, requests in cases:
            self.assertEqual(chop(self.device, buffer), requests, buffer)

    def test_answers_carry_the_pressures_and_the_unit(self):
        self.device.areas["UNIT"].values[0] = 2
        cases = [
            (b"#000F\r", b">1.2E-03,OFF,7.600E+02,OFF,OFF,OFF\r"),
            (b"#000f\r", b">1.2E-03,OFF,7.600E+02,OFF,OFF,OFF\r"),
            (b"#0013\r", b">02\r"),
            (b"#0014\r", b"?FF\r"),
            (b"#00GG\r", b"?FF\r"),
            (b"#010F\r", None),
        ]
        for request, reply in cases:
            self.assertEqual(answer(self.device, request), reply, request)

    def test_faults_answer_wrongly(self):
        cases = [
            ({"mode": "no_prompt"}, b"#0013\r", b"?00\r"),
            ({"mode": "no_prompt", "char": "<"}, b"#000F\r", b"<1.2E-03,OFF,7.600E+02,OFF,OFF,OFF\r"),
            ({"mode": "data", "text": "x1"}, b"#0013\r", b">x1\r"),
            ({"mode": "items", "n": 8}, b"#000F\r", b">1.2E-03,OFF,7.600E+02,OFF,OFF,OFF,1.2E-03,OFF\r"),
        ]
        for fault, request, reply in cases:
            self.assertEqual(answer(self.device, request, fault), reply, fault)

    def test_a_fault_waits_for_its_command(self):
        self.device.faults.append({"mode": "no_prompt", "count": 1, "command": 0x13})
        self.device.takes_faults(b"#000F\r")
        self.assertIsNone(self.device.take_fault())
        self.device.takes_faults(b"#0013\r")
        self.assertEqual(self.device.take_fault()["mode"], "no_prompt")

    def test_gauge_texts_cannot_hold_a_separator(self):
        for text in ["1,2", "1\r", "\x00"]:
            with self.assertRaises(ValueError):
                self.device.areas["GAUGE"].set(0, [text])


# -- Toshiba controller --------------------------------------------------------

def request(text, header=b"\x05R00000101"):
    return b"\x01TLT1R051" + header + b"%04d" % len(text) + text


def reply(text):
    return b"\x01TLT1R051\x06R00000101" + b"%04d" % len(text) + text


READ_IO = request(b"\x020121099\x03")
READ_GIO = request(b"\x020121199\x03")
READ_PIO = request(b"\x020121299\x03")
ACKNOWLEDGE = request(b"\x0200000\x03", b"\x06W00000101")


def write(area, bit, value):
    return request(b"\x02010%02d%04d%s\x03" % (area, bit, value))


class ToshibaFrames(unittest.TestCase):
    def setUp(self):
        self.device = toshibacontroller.ToshibaController()
        self.session = Session()

    def ask(self, message, fault=None):
        return answer(self.device, message, fault, self.session)

    def test_the_io_read_request_is_32_bytes(self):
        self.assertEqual(READ_IO, b"\x01TLT1R051\x05R000001010009\x020121099\x03")
        self.assertEqual(len(READ_IO), 32)
        self.assertEqual(chop(self.device, READ_IO), [READ_IO])

    def test_messages_are_found_by_their_header_and_length(self):
        cases = [
            (READ_IO + ACKNOWLEDGE, [READ_IO, ACKNOWLEDGE]), (b"\x00\x05" + READ_GIO, [READ_GIO]),
            (READ_IO[:-1], []), (b"\x01TLT1R052" + READ_IO[9:] + READ_PIO, [READ_PIO]),
            (b"\x01TLT1R051\x05R00000101" + b"00x9" + READ_PIO, [READ_PIO]),
            (request(b"\x020121099\x03", b"\x06R00000101") + READ_IO, [READ_IO]),
        ]
        for buffer, messages in cases:
            self.assertEqual(chop(self.device, buffer), messages, buffer)

    def test_an_area_read_answers_the_image_and_its_acknowledgement_eot(self):
        self.device.areas["GIO"].values[0:3] = [1, 0, 1]
        self.device.areas["PIO"].values[127] = 1
        self.assertEqual(self.ask(READ_GIO), reply(b"\x0201211101" + b"0" * 253 + b"\x03"))
        self.assertEqual(self.ask(ACKNOWLEDGE), b"\x04")
        self.assertIsNone(self.ask(ACKNOWLEDGE), "no exchange is open")
        self.assertEqual(self.ask(READ_PIO), reply(b"\x0201212" + b"0" * 127 + b"1\x03"))
        self.assertEqual(self.ask(ACKNOWLEDGE), b"\x04")
        self.assertEqual(len(self.ask(READ_IO)), 23 + 7 + 512)

    def test_a_bit_write_stores_the_bit_and_answers_it(self):
        cases = [
            (12, 3, b"1", "PIO", b"\x020131200031\x03"),
            (10, 512, b"1", "IO", b"\x020131005121\x03"),
            (11, 1, b"1", "GIO", b"\x020131100011\x03"),
            (11, 1, b"0", "GIO", b"\x020131100010\x03"),
        ]
        for area, bit, value, name, text in cases:
            self.assertEqual(len(write(area, bit, value)) - 23, 12)
            self.assertEqual(self.ask(write(area, bit, value)), reply(text), text)
            self.assertEqual(self.device.areas[name].values[bit - 1], int(value), text)
            self.assertEqual(self.ask(ACKNOWLEDGE), b"\x04")

    def test_requests_it_cannot_carry_out_are_refused(self):
        cases = [
            (write(12, 0, b"1"), b"E03 address out of range"), (write(12, 129, b"1"), b"E03 address out of range"),
            (write(13, 1, b"1"), b"E02 unknown area"), (request(b"\x020121399\x03"), b"E02 unknown area"),
            (write(10, 1, b"2"), b"E04 invalid value"), (request(b"\x020121098\x03"), b"E01 unknown request"),
            (request(b"\x0201011001\x03"), b"E01 unknown request"),
        ]
        for message, text in cases:
            self.assertEqual(self.ask(message), b"\x15\x02" + text + b"\x03", message)
            self.assertIsNone(self.ask(ACKNOWLEDGE), "a refusal opens no exchange")
        self.assertEqual(sum(sum(area.values) for area in self.device.areas.values()), 0)

    def test_faults_answer_wrongly_and_change_nothing(self):
        cases = [
            ({"mode": "nak", "text": "E77 halted"}, write(12, 3, b"1"), b"\x15\x02E77 halted\x03"),
            ({"mode": "nak"}, READ_IO, b"\x15\x02E09 busy\x03"),
            ({"mode": "eot"}, write(12, 3, b"1"), b"\x04"),
            ({"mode": "other_area"}, READ_PIO, reply(b"\x0201210" + b"0" * 512 + b"\x03")),
            ({"mode": "other_area", "area": 11}, READ_IO, reply(b"\x0201211" + b"0" * 256 + b"\x03")),
        ]
        for fault, message, answered in cases:
            self.assertEqual(self.ask(message, fault), answered, fault)
            self.assertEqual(self.device.areas["PIO"].values[2], 0, fault)

    def test_a_bit_write_may_be_answered_with_another_area_code(self):
        cases = [({}, b"\x020131000031\x03"), ({"area": 11}, b"\x020131100031\x03")]
        for parameters, text in cases:
            self.device.areas["PIO"].values[2] = 0
            self.assertEqual(self.ask(write(12, 3, b"1"), dict(parameters, mode="other_area")), reply(text))
            self.assertEqual(self.device.areas["PIO"].values[2], 1, "the bit is written")

    def test_absent_addresses_show_in_the_image_and_take_no_write(self):
        options = argparse.Namespace(io=4, gio=256, pio=128, absent="io2,IO4")
        self.device.configure(options)
        self.assertEqual(self.ask(READ_IO), reply(b"\x02012100-0-\x03"))
        self.assertEqual(self.ask(write(10, 2, b"1")), b"\x15\x02E03 address out of range\x03")
        self.assertEqual(self.ask(write(10, 3, b"1")), reply(b"\x020131000031\x03"))
        for absent in ["IO5", "XIO1", "PIO0"]:
            with self.assertRaises(SystemExit):
                self.device.configure(argparse.Namespace(io=4, gio=256, pio=128, absent=absent))

    def test_a_busy_controller_sends_waiting_answers_first(self):
        answered = self.ask(write(12, 3, b"1"), {"mode": "busy", "times": 2, "pause_ms": 0})
        self.assertEqual(answered, reply(b"\x020131200031\x03"))
        self.assertEqual(self.session.written, [reply(b"\x020141\x03")] * 2)
        self.session.written.clear()
        self.assertEqual(self.ask(ACKNOWLEDGE, {"mode": "busy", "text": "0131", "pause_ms": 0}), b"\x04")
        self.assertEqual(self.session.written, [reply(b"\x020131\x03")])

    def test_an_acknowledgement_can_be_refused(self):
        self.ask(READ_IO)
        self.assertEqual(self.ask(ACKNOWLEDGE, {"mode": "nak", "text": "E05"}), b"\x15\x02E05\x03")
        self.assertIsNone(self.ask(ACKNOWLEDGE), "the refusal closed the exchange")

    def test_faults_wait_for_their_message(self):
        self.device.faults.extend([{"mode": "silence", "count": 1, "message": "ack"},
                                   {"mode": "eot", "count": 1, "message": "write"}])
        taken = []
        for message in [ACKNOWLEDGE, READ_IO, write(10, 1, b"1")]:
            self.device.takes_faults(message)
            fault = self.device.take_fault()
            taken.append(fault and fault["mode"])
        self.assertEqual(taken, ["silence", None, "eot"])
        self.device.faults.append({"mode": "nak", "count": 1})
        self.device.takes_faults(ACKNOWLEDGE)
        self.assertIsNone(self.device.take_fault(), "a fault without a message waits for a request")


class ServedAddress(unittest.TestCase):
    def test_a_device_serves_only_loopback_addresses(self):
        self.assertEqual(devicekit.loopback_address("127.0.0.2"), "127.0.0.2")
        # Only parsed and refused: nothing is ever sent to or served on them.
        for text in ["10.0.0.2", "0.0.0.0", "128.0.0.1", "localhost", ""]:
            with self.assertRaises(Exception, msg=text):
                devicekit.loopback_address(text)


class Garbage(unittest.TestCase):
    def test_random_bytes_never_break_a_device(self):
        generator = random.Random(145)
        devices = [
            (mc700device.Mc700(), [POLL_1A, SELECT_1A_250, b"\x04", b"\x05", b"\x02", b"\x03", b"!", b"11", b"00"]),
            (xgs600device.Xgs600(), [b"#000F\r", b"#0013\r", b"#", b"\r", b"0F", b"13"]),
            (toshibacontroller.ToshibaController(),
             [READ_IO, ACKNOWLEDGE, write(12, 3, b"1"), b"\x01", b"\x01TLT1R051", b"\x05R00000101", b"0009"]),
        ]
        for device, pieces in devices:
            buffer = b"".join(generator.choice(pieces) + bytes([generator.randrange(256)]) for _ in range(20000))
            session = Session()
            answered = 0
            for message in chop(device, buffer):
                answered += answer(device, message, None, session) is not None
            self.assertGreater(answered, 0, type(device).__name__)


if __name__ == "__main__":
    unittest.main()

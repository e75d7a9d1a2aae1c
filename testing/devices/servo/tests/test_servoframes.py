"""The servo drives' framing, answers, refusals and faults, without a line."""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import lustdrive  # noqa: E402
import smartmotor  # noqa: E402
import tecodrive  # noqa: E402
import devicekit  # noqa: E402  (on the path the devices set)


class Session:
    def __init__(self, fault=None):
        self.fault = fault
        self.state = {}


def answer(device, request, fault=None):
    """The device's reply to `request` as the server hands it over: a fault
    only when the device lets this request take one."""
    takes = device.takes_faults(request)
    return device.answer(request, Session(fault if takes else None))


def chop(device, buffer):
    """The requests request_length() finds in `buffer`, each handled in turn
    (the Lust drive's state depends on the requests before)."""
    found = []
    for request in devicekit.requests_in(device, buffer):
        found.append(request)
        answer(device, request)
    return found


# -- Lust ------------------------------------------------------------------------

EOT, STX, ETX, ENQ, ACK, NAK = b"\x04", b"\x02", b"\x03", b"\x05", b"\x06", b"\x15"


def lust_read(digits, station=b"A"):
    return EOT + station + digits + ENQ


def lust_write(text, station=b"A", check=None):
    check = lustdrive.bcc(text + ETX) if check is None else check
    return EOT + station + STX + text + ETX + bytes([check])


def lust_answer(text, station=b"A"):
    return station + STX + text + ETX + bytes([lustdrive.bcc(text + ETX)])


READ_5 = lust_read(b"20005")
WRITE_100 = lust_write(b"20100=012C")


class LustFrames(unittest.TestCase):
    def setUp(self):
        self.device = lustdrive.LustDrive()
        self.values = lambda parameter: self.device.areas["P%d" % parameter].values

    def test_the_check_of_a_write_folds_in_everything_after_stx(self):
        text = b"20100=012C\x03"
        expected = 0
        for byte in text:
            expected ^= byte
        self.assertEqual(WRITE_100, b"\x04A\x0220100=012C\x03" + bytes([expected]))
        self.assertEqual(lustdrive.bcc(text), expected)

    def test_requests_end_at_enq_or_one_byte_after_etx(self):
        eot_check = None
        for value in range(256):  # a write whose check is EOT
            if lustdrive.bcc(b"20005=%04X\x03" % value) == 0x04:
                eot_check = lust_write(b"20005=%04X" % value)
                break
        cases = [
            (READ_5, [READ_5]), (WRITE_100, [WRITE_100]), (READ_5 + EOT + WRITE_100, [READ_5, EOT, WRITE_100]),
            (EOT + EOT + READ_5, [EOT, EOT, READ_5]), (b"xy" + READ_5, [READ_5]), (READ_5[:-1], []),
            (WRITE_100[:-1], []), (eot_check + READ_5, [eot_check, READ_5]), (b"\x04A200" + READ_5, [READ_5]),
            (b"\x04A2" + b"0" * 820 + READ_5, [READ_5]),
            # A frame without EOT is taken only right after a close.
            (READ_5 + READ_5[1:], [READ_5]),
        ]
        for buffer, requests in cases:
            self.setUp()
            self.assertEqual(chop(self.device, buffer), requests, buffer)

    def test_a_frame_without_eot_is_answered_only_right_after_a_close(self):
        self.values(5)[0] = 7
        self.assertIsNone(answer(self.device, EOT))
        self.assertEqual(answer(self.device, READ_5[1:]), lust_answer(b"20005=0007"))
        self.assertEqual(self.device.request_length(READ_5[1:]), -len(READ_5[1:]))

    def test_reads_answer_each_width_most_significant_byte_first(self):
        self.values(5)[0] = 0x012C
        self.values(4)[:] = [0x11, 0x22, 0x33, 0xFE]
        self.values(7)[3] = 0xFFFFFF06
        self.values(12)[7:9] = [0x1234, 0x00AB]
        self.values(33)[0] = 0x1E
        self.values(34)[0] = 0x00018000
        self.values(37)[:2] = [0xFFFE8000, 0x00010000]
        self.device.areas["P35"].set(0, ["ready"])
        cases = [
            (READ_5, lust_answer(b"20005=012C")),
            (lust_read(b"20004"), lust_answer(b"20004=11")),
            (lust_read(b"700040000202"), lust_answer(b"700040000202=33FE")),
            (lust_read(b"700070000301"), lust_answer(b"700070000301=FFFFFF06")),
            (lust_read(b"20033"), lust_answer(b"20033=001E")),
            (lust_read(b"20034"), lust_answer(b"20034=00018000")),
            (lust_read(b"700370000002"), lust_answer(b"700370000002=FFFE800000010000")),
            (lust_read(b"20035"), lust_answer(b"20035=ready")),
            (lust_read(b"700350000001"), lust_answer(b"700350000001=ready")),
            (lust_read(b"20020"), lust_answer(b"20020=0000")),
        ]
        for request, reply in cases:
            self.assertEqual(answer(self.device, request), reply, request)

    def test_station_3_answers_the_indexed_read_of_parameter_12(self):
        self.device.stations = [3]
        self.values(12)[7:9] = [0x1234, 0x00AB]
        request = b"\x04C7001200007" + b"02\x05"
        self.assertEqual(answer(self.device, request), lust_answer(b"700120000702=123400AB", b"C"))
        self.assertIsNone(answer(self.device, READ_5), "station 1 is another drive")

    def test_writes_store_their_elements_and_are_acknowledged(self):
        cases = [
            (WRITE_100, 100, 0, [0x012C]),
            (lust_write(b"20020=00ff"), 20, 0, [0x00FF]),
            (lust_write(b"700120000302=ABCD0001"), 12, 3, [0xABCD, 0x0001]),
            (lust_write(b"700040000103=010203"), 4, 1, [0x01, 0x02, 0x03]),
            (lust_write(b"20034=FFFE8000"), 34, 0, [0xFFFE8000]),
            (lust_write(b"700360000301=001E"), 36, 3, [0x001E]),
        ]
        for request, parameter, index, stored in cases:
            self.assertEqual(answer(self.device, request), b"A" + ACK, request)
            self.assertEqual(self.values(parameter)[index:index + len(stored)], stored, request)
        self.assertEqual(answer(self.device, lust_write(b"20035=motor one\x00")), b"A" + ACK)
        self.assertEqual(self.values(35), ["motor one"])

    def test_what_it_cannot_carry_out_is_refused_and_changes_nothing(self):
        self.values(20)[0] = 0x5555
        self.device.areas["P35"].set(0, ["kept"])
        refused = [
            lust_write(b"20020=012C", check=lustdrive.bcc(b"20020=012C\x03") ^ 1),
            lust_write(b"20020=12C"), lust_write(b"20020=012C00"), lust_write(b"20020=01"),
            lust_write(b"20020=01G2"), lust_write(b"20020="), lust_write(b"20021=0001"),
            lust_write(b"700120001601=0001"), lust_write(b"700120001502=00010002"),
            lust_write(b"700120000000="), lust_write(b"700120000002=0001"),
            lust_write(b"20035=text"), lust_write(b"20035=a\x00b\x00"), lust_write(b"700350000001=x\x00"),
            lust_write(b"20035=" + b"x" * 65 + b"\x00"), lust_write(b"20020=0001\x00"),
            lust_write(b"90020=0001"), lust_write(b"200200001"),
            lust_read(b"20021"), lust_read(b"700120001601"), lust_read(b"700120000000"),
            lust_read(b"7001200000"), lust_read(b"90005"), lust_read(b"20"),
        ]
        for request in refused:
            self.assertEqual(answer(self.device, request), b"A" + NAK, request)
        self.assertEqual(self.values(20), [0x5555])
        self.assertEqual(self.values(12), [0] * 16)
        self.assertEqual(self.values(35), ["kept"])

    def test_faults_answer_wrongly(self):
        self.values(5)[0] = 0x012C
        cases = [
            ("nak", READ_5, b"A" + NAK),
            ("nak", lust_write(b"20005=0001"), b"A" + NAK),
            ("no_equals", READ_5, lust_answer(b"20005012C")),
            ("station", READ_5, lust_answer(b"20005=012C", b"B")),
            ("value", READ_5, lust_answer(b"20005=12.5")),
        ]
        for mode, request, reply in cases:
            fault = {"mode": mode, "text": "12.5"}
            self.assertEqual(answer(self.device, request, fault), reply, mode)
        self.assertEqual(self.values(5), [0x012C], "a refused write stores nothing")
        self.assertEqual(answer(self.device, lust_write(b"20005=0002"), {"mode": "station", "id": 9}), b"I" + ACK)
        self.assertEqual(self.values(5), [2], "a write answered for another station is done")

    def test_a_fault_waits_for_its_kind_and_passes_closes_and_other_stations(self):
        self.device.faults.append({"mode": "nak", "count": 1, "kind": "write"})
        for request in [EOT, READ_5, lust_read(b"20005", b"B")]:
            self.device.takes_faults(request)
            self.assertIsNone(self.device.take_fault(), request)
        self.assertFalse(self.device.takes_faults(EOT))
        self.assertFalse(self.device.takes_faults(lust_write(b"20005=0001", b"B")))
        self.assertTrue(self.device.takes_faults(WRITE_100))
        self.assertEqual(self.device.take_fault()["mode"], "nak")

    def test_the_parameter_table_sets_types_and_elements(self):
        table = lustdrive.parameter_table("1:int8:3,2:String,900:FLOAT32")
        self.assertEqual(table, {1: ("INT8", 3), 2: ("STRING", 1), 900: ("FLOAT32", 1)})
        for text in ["1:INT64", "1", "2:STRING:2", "1:INT8:2:3"]:
            with self.assertRaises(SystemExit, msg=text):
                lustdrive.parameter_table(text)


# -- TECO ------------------------------------------------------------------------

def teco(text):
    return text + tecodrive.checksum(text)


class TecoFrames(unittest.TestCase):
    def setUp(self):
        self.device = tecodrive.TecoDrive()
        self.values = self.device.areas["P"].values

    def test_the_read_of_w21_is_r521ea(self):
        self.assertEqual(teco(b"R521"), b"R521EA")
        self.assertEqual(tecodrive.checksum(b"M5" + b"FF" * 5), b"%02X" % ((0x4D + 0x35 + 0x46 * 10) & 0xFF))

    def test_commands_have_their_fixed_lengths(self):
        r5, w5, m5 = teco(b"R521"), teco(b"W5211234"), teco(b"M52112345678")
        cases = [
            (r5, [r5]), (w5 + m5 + r5, [w5, m5, r5]), (b"xx5" + r5, [r5]), (b"R" + r5, [r5]),
            (r5[:5], []), (b"R", []), (m5[:13], []), (b"\r\n" + teco(b"L5FF"), [teco(b"L5FF")]),
        ]
        for buffer, requests in cases:
            self.assertEqual(chop(self.device, buffer), requests, buffer)

    def test_reads_answer_the_low_word_or_the_whole_parameter(self):
        self.values[0x21], self.values[0x10], self.values[0xFF] = 0x00ABCDEF, 0xFFFE0001, 0x1234
        cases = [
            (teco(b"R521"), b"%CDEF" + tecodrive.checksum(b"%CDEF")),
            (teco(b"L521"), b"%00ABCDEF" + tecodrive.checksum(b"%00ABCDEF")),
            (teco(b"L510"), b"%FFFE0001" + tecodrive.checksum(b"%FFFE0001")),
            (teco(b"R5ff"), b"%1234" + tecodrive.checksum(b"%1234")),
            (teco(b"R500"), b"%0000" + tecodrive.checksum(b"%0000")),
        ]
        for request, reply in cases:
            self.assertEqual(answer(self.device, request), reply, request)
        self.assertEqual(len(answer(self.device, teco(b"R521"))), 7)
        self.assertEqual(len(answer(self.device, teco(b"L521"))), 11)

    def test_writes_store_a_word_under_the_high_word_or_the_whole_parameter(self):
        self.values[0x21] = 0x00AB0000
        cases = [
            (teco(b"W521012C"), 0x21, 0x00AB012C),
            (teco(b"M510FFFE8000"), 0x10, 0xFFFE8000),
            (teco(b"W510abcd"), 0x10, 0xFFFEABCD),
            (teco(b"M5FF00000001"), 0xFF, 1),
        ]
        for request, parameter, stored in cases:
            self.assertEqual(answer(self.device, request), b"%", request)
            self.assertEqual(self.values[parameter], stored, request)

    def test_a_command_it_cannot_take_is_answered_with_the_error_mark(self):
        wrong_sum = b"W521012C" + b"%02X" % ((sum(b"W521012C") + 1) & 0xFF)
        for request in [wrong_sum, teco(b"W5210G2C"), teco(b"R5G1"), b"R521XY", teco(b"M521-0000001")]:
            self.assertEqual(answer(self.device, request), b"!", request)
        self.assertEqual(self.values[0x21], 0)

    def test_faults_answer_wrongly(self):
        self.values[0x21] = 0xBEEF
        right = b"%BEEF" + tecodrive.checksum(b"%BEEF")
        cases = [
            ({"mode": "error"}, teco(b"R521"), b"!"),
            ({"mode": "error"}, teco(b"W5210001"), b"!"),
            ({"mode": "long"}, teco(b"R521"), right + b"00"),
            ({"mode": "long", "extra": 1}, teco(b"L521"), b"%0000BEEF" + tecodrive.checksum(b"%0000BEEF") + b"0"),
            ({"mode": "bad_sum"}, teco(b"R521"), b"%BEEF" + b"%02X" % ((sum(b"%BEEF") + 1) & 0xFF)),
            ({"mode": "lower"}, teco(b"R521"), b"%beef" + tecodrive.checksum(b"%beef").lower()),
        ]
        for fault, request, reply in cases:
            self.assertEqual(answer(self.device, request, fault), reply, fault)
        self.assertEqual(len(answer(self.device, teco(b"R521"), {"mode": "long"})), 9)
        self.assertEqual(self.values[0x21], 0xBEEF, "an error answer stores nothing")
        self.assertEqual(answer(self.device, teco(b"W5210002"), {"mode": "mark", "char": "?"}), b"?")
        self.assertEqual(self.values[0x21], 2, "a write answered with another mark is done")

    def test_a_fault_waits_for_its_kind(self):
        self.device.faults.append({"mode": "error", "count": 1, "kind": "write"})
        self.device.takes_faults(teco(b"L521"))
        self.assertIsNone(self.device.take_fault())
        self.device.takes_faults(teco(b"M52100000001"))
        self.assertEqual(self.device.take_fault()["mode"], "error")


# -- SmartMotor ------------------------------------------------------------------

def motor(text, station=1):
    return bytes([0x80 + station]) + text + b"\r"


class SmartMotorFrames(unittest.TestCase):
    def setUp(self):
        self.device = smartmotor.SmartMotor()
        self.area = lambda name: self.device.areas[name].values

    def test_commands_run_from_the_address_byte_to_cr(self):
        rpa, g = motor(b"RPA"), motor(b"G")
        cases = [
            (rpa, [rpa]), (rpa + g, [rpa, g]), (b"RPA\r" + g, [g]), (b"\x81RP" + rpa, [rpa]), (rpa[:-1], []),
            (b"\x81" + b"1" * 70 + g, [g]), (b"\x81" + b"R" * 66 + b"\r" + g, [g]),
            (motor(b"R" * 63), [motor(b"R" * 63)]),
        ]
        for buffer, requests in cases:
            self.assertEqual(chop(self.device, buffer), requests, buffer)

    def test_reports_echo_the_command_and_give_the_number_by_type(self):
        self.area("PA")[0] = (-250) & 0xFFFFFFFF
        self.area("AT")[0] = 0xFFFFFFFF
        self.area("T")[0] = 0xFFFE
        self.area("MODE")[0] = 0x81
        self.area("al")[12] = 100000
        self.area("aw")[101] = 0x8000
        self.area("ab")[203] = 200
        self.area("W")[2] = 0x8008
        self.area("Bp")[0] = 1
        self.area("x")[0] = 7
        cases = [
            (b"RPA", b"RPA -250\r"), (b"RAT", b"RAT 4294967295\r"), (b"RT", b"RT -2\r"), (b"RMODE", b"RMODE -127\r"),
            (b"Ral[12]", b"Ral[12] 100000\r"), (b"Raw[101]", b"Raw[101] -32768\r"), (b"Rab[203]", b"Rab[203] -56\r"),
            (b"RW(2)", b"RW(2) 32776\r"), (b"RBp", b"RBp 1\r"), (b"RBm", b"RBm 0\r"), (b"Rx", b"Rx 7\r"),
            (b"RVT", b"RVT 0\r"),
            # What the motor does not have gets its echo alone.
            (b"RFOO", b"RFOO\r"), (b"Ral[51]", b"Ral[51]\r"), (b"RW(16)", b"RW(16)\r"), (b"RW", b"RW\r"),
            (b"Ral", b"Ral\r"), (b"RPA[1]", b"RPA[1]\r"), (b"RPA ", b"RPA \r"),
        ]
        for text, reply in cases:
            self.assertEqual(answer(self.device, motor(text)), reply, text)

    def test_assignments_store_their_value_and_are_echoed(self):
        cases = [
            (b"PA=1000", "PA", 0, 1000), (b"PT=-2147483648", "PT", 0, 0x80000000),
            (b"DT=4294967295", "DT", 0, 0xFFFFFFFF),
            (b"T=-2", "T", 0, 0xFFFE), (b"MODE=200", "MODE", 0, 200), (b"al[50]=-1", "al", 50, 0xFFFFFFFF),
            (b"aw[5]=-2", "aw", 5, 0xFFFE), (b"ab[0]=200", "ab", 0, 200), (b"c=1", "c", 0, 1), (b"VT=+5", "VT", 0, 5),
        ]
        for text, name, index, stored in cases:
            self.assertEqual(answer(self.device, motor(text)), text + b"\r", text)
            self.assertEqual(self.area(name)[index], stored, text)
        self.assertEqual(answer(self.device, motor(b"Rab[0]")), b"Rab[0] -56\r")

    def test_what_it_cannot_carry_out_is_echoed_and_changes_nothing(self):
        refused = [b"W=5", b"Bp=1", b"Bm=1", b"FOO=1", b"al[51]=1", b"PA=1.5", b"PA=4294967296", b"PA=-2147483649",
                   b"al=3", b"PA[0]=3", b"PA=", b"=5"]
        for text in refused:
            self.assertEqual(answer(self.device, motor(text)), text + b"\r", text)
        for name in smartmotor.VARIABLES:
            self.assertEqual(set(self.area(name)), {0}, name)

    def test_commands_are_echoed_and_go_moves_to_the_target(self):
        self.area("PT")[0] = 4000
        self.assertEqual(answer(self.device, motor(b"G")), b"G\r")
        self.assertEqual(self.area("PA"), [4000])
        for command in [b"X", b"S", b"MP", b"OFF", b"RUN", b"END", b"ZS"]:
            self.assertEqual(answer(self.device, motor(command)), command + b"\r", command)
        self.assertEqual(self.area("PA"), [4000])
        self.assertEqual(answer(self.device, motor(b"O")), b"O\r")
        self.assertEqual(self.area("PA"), [0])

    def test_another_address_gets_nothing(self):
        self.device.stations = [1, 5]
        self.assertIsNone(answer(self.device, motor(b"PA=5", 2)))
        self.assertIsNone(answer(self.device, motor(b"RPA", 0)))
        self.assertEqual(answer(self.device, motor(b"PA=5", 5)), b"PA=5\r")
        self.assertEqual(self.area("PA"), [5])

    def test_a_value_fault_replaces_the_number_of_a_report(self):
        self.area("PA")[0] = 3
        fault = {"mode": "value", "text": "12.5"}
        self.assertEqual(answer(self.device, motor(b"RPA"), fault), b"RPA 12.5\r")
        self.device.faults.append(dict(fault, count=1, kind="report"))
        self.device.takes_faults(motor(b"RUN"))
        self.assertIsNone(self.device.take_fault(), "RUN is a command, not a report")
        self.device.takes_faults(motor(b"RPA", 2))
        self.assertIsNone(self.device.take_fault(), "another motor's report")
        self.device.takes_faults(motor(b"RPA"))
        self.assertEqual(self.device.take_fault()["mode"], "value")



class AnyBytes(unittest.TestCase):
    def test_no_bytes_on_the_line_end_a_drive(self):
        # Pieces of real frames among random bytes, so that most requests get
        # past the framing into the parsers.
        pieces = {
            lustdrive.LustDrive: [READ_5, WRITE_100, b"\x04A\x0270012", b"=", b"\x00", b"\x03", b"FFFF", b"\x05"],
            tecodrive.TecoDrive: [b"R5", b"L5", b"W5", b"M5", b"21", b"EA", b"FFFF"],
            smartmotor.SmartMotor: [b"\x81", b"RPA", b"al[", b"]=", b"-5", b"\r", b"W(", b"RUN"],
        }
        still_answered = {
            lustdrive.LustDrive: READ_5, tecodrive.TecoDrive: b"R521EA", smartmotor.SmartMotor: motor(b"RPA"),
        }
        generator = random.Random(144)
        for kind, parts in pieces.items():
            device = kind()
            for _ in range(3000):
                buffer = b"".join(generator.choice(parts) if generator.random() < 0.6
                                  else bytes([generator.randrange(256)]) for _ in range(generator.randrange(1, 12)))
                chop(device, buffer)
            request = still_answered[kind]
            self.assertEqual(chop(device, request), [request], kind)
            self.assertTrue(answer(device, request), kind)


if __name__ == "__main__":
    unittest.main()

"""The Vigor PLCs' frames, memory and faults, without a line."""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import asciidevice  # noqa: E402
import vsdevice  # noqa: E402
import devicekit  # noqa: E402  (on the path the devices set)


class Session:
    def __init__(self, fault=None):
        self.fault = fault


# -- VS binary -----------------------------------------------------------------

def vs_frame(body, station=1):
    """A request frame around `body` (command to data), built by hand."""
    single = bytes([station]) + len(body).to_bytes(2, "little") + body
    total = sum(single) & 0xFF
    return b"\x10\x02" + single.replace(b"\x10", b"\x10\x10") + b"\x10\x03" + ("%02X" % total).encode()


def vs_reply(data=b"", status=0, station=1):
    single = bytes([station]) + (1 + len(data)).to_bytes(2, "little") + bytes([status]) + data
    total = sum(single) & 0xFF
    return b"\x10\x06" + single.replace(b"\x10", b"\x10\x10") + b"\x10\x03" + ("%02X" % total).encode()


def vs_body(command, code, address, count, data=b""):
    return bytes([command, code]) + bytes.fromhex(address) + count.to_bytes(2, "little") + data


class VsFrames(unittest.TestCase):
    def setUp(self):
        self.plc = vsdevice.VsPlc()

    def ask(self, request, fault=None):
        self.assertEqual(self.plc.request_length(request), len(request), request.hex())
        return self.plc.answer(request, Session(fault))

    def test_the_parts_read_of_d2345(self):
        request = bytes.fromhex("10 02 01 07 00 20 A0 45 23 00 02 00 10 03 33 32")
        self.assertEqual(vs_frame(vs_body(0x20, 0xA0, "452300", 2)), request)
        self.plc.areas["D"].set(2345, [0x1234, 0xBEEF])
        self.assertEqual(self.ask(request), vs_reply(bytes.fromhex("3412efbe")))

    def test_request_lengths(self):
        good = vs_frame(vs_body(0x20, 0xA0, "000000", 1))
        escaped = vs_frame(vs_body(0x20, 0xA0, "100000", 1), station=16)
        cases = [
            (good, len(good)), (good + good, len(good)), (good[:-1], 0), (good[:5], 0),
            (b"\x00\x41" + good, -2), (b"\x10\x41" + good, -1), (good[:6] + good, -6),
            (escaped, len(escaped)), (b"\x10\x02\x01\x10\x41\x00", 5), (b"\x10", 0),
        ]
        for buffer, length in cases:
            self.assertEqual(self.plc.request_length(buffer), length, buffer.hex())

    def test_words_read_and_written_on_every_word_device(self):
        cases = [  # area, code, address digits, number, values
            ("D", 0xA0, "000000", 0, [0x0102, 0x0304]), ("D", 0xA0, "999900", 9999, [0xFFFF]),
            ("SD", 0xA1, "230100", 123, [7, 8, 9]), ("R", 0xA2, "004000", 4000, [0x1010]),
            ("T", 0xA8, "110500", 511, [42]), ("C", 0xAC, "070000", 7, [1, 0x8000]),
        ]
        for area, code, address, number, values in cases:
            data = b"".join(v.to_bytes(2, "little") for v in values)
            self.plc.areas[area].set(number, values)
            self.assertEqual(self.ask(vs_frame(vs_body(0x20, code, address, len(values)))), vs_reply(data), area)
            self.plc.areas[area].set(number, [0] * len(values))
            self.assertEqual(self.ask(vs_frame(vs_body(0x28, code, address, len(values), data))), vs_reply(), area)
            self.assertEqual(self.plc.areas[area].get(number, len(values)), values, area)

    def test_high_speed_counters_move_double_words(self):
        self.plc.areas["HC"].set(3, [0x12345678, 0xFFFFFFFF])
        self.assertEqual(self.ask(vs_frame(vs_body(0x20, 0xAD, "030000", 2))),
                         vs_reply(bytes.fromhex("78563412ffffffff")))
        self.assertEqual(self.ask(vs_frame(vs_body(0x28, 0xAD, "630000", 1, bytes.fromhex("01020304")))), vs_reply())
        self.assertEqual(self.plc.areas["HC"].get(63, 1), [0x04030201])

    def test_bits_read_and_written_on_every_bit_device(self):
        cases = [  # area, code, address digits, number
            ("X", 0x90, "170000", 0o17), ("Y", 0x91, "600700", 0o760), ("M", 0x92, "009000", 9000),
            ("S", 0x93, "001000", 1000), ("SM", 0x94, "120000", 12), ("TS", 0x98, "000500", 500),
            ("TC", 0x99, "010000", 1), ("CS", 0x9C, "550200", 255), ("CC", 0x9D, "000000", 0),
        ]
        pattern = [1, 0, 1, 1, 0, 0, 0, 1, 1, 1]
        for area, code, address, number in cases:
            self.plc.areas[area].set(number, pattern)
            self.assertEqual(self.ask(vs_frame(vs_body(0x21, code, address, 10))), vs_reply(b"\x8d\x03"), area)
            self.plc.areas[area].set(number, [0] * 10)
            written = vs_frame(vs_body(0x29, code, address, 10, b"\x8d\xff"))
            self.assertEqual(self.ask(written), vs_reply(), area)
            self.assertEqual(self.plc.areas[area].get(number, 11), pattern + [0], area + ": bits past the count stay")

    def test_a_word_read_of_m0_as_sixteen_bits(self):
        self.plc.areas["M"].set(0, [1] + [0] * 14 + [1])
        self.assertEqual(self.ask(vs_frame(vs_body(0x21, 0x92, "000000", 16))), vs_reply(b"\x01\x80"))

    def test_register_bits_take_the_bit_number_in_the_first_digit(self):
        self.plc.areas["D"].set(100, [0x0400, 0x0003])
        # D100.A and the five bits after it: two of D100, then D101.0 and up.
        self.assertEqual(self.ask(vs_frame(vs_body(0x21, 0x95, "0a1000", 8))), vs_reply(b"\xc1"))
        self.assertEqual(self.ask(vs_frame(vs_body(0x29, 0x97, "5f1200", 2, b"\x03"))), vs_reply())
        self.assertEqual(self.plc.areas["R"].get(125, 2), [0x8000, 0x0001])
        self.assertEqual(self.ask(vs_frame(vs_body(0x29, 0x95, "051000", 1, b"\x00"))), vs_reply())
        self.assertEqual(self.plc.areas["D"].get(100, 1), [0x0400], "a cleared bit that was clear")

    def test_station_sixteen_travels_doubled_both_ways(self):
        self.plc.station = 16
        request = vs_frame(vs_body(0x20, 0xA0, "000000", 1), station=16)
        self.assertEqual(request[2:4], b"\x10\x10")
        reply = self.ask(request)
        self.assertEqual(reply, vs_reply(b"\0\0", station=16))
        self.assertEqual(reply[2:4], b"\x10\x10")

    def test_data_holding_dle_etx_is_escaped(self):
        self.plc.areas["D"].set(0, [0x0310, 0x3131])
        reply = self.ask(vs_frame(vs_body(0x20, 0xA0, "000000", 2)))
        self.assertEqual(reply, bytes.fromhex("10 06 01 05 00 00 10 10 03 31 31 10 03") + b"7B")

    def test_requests_the_plc_cannot_carry_out_are_refused_and_change_nothing(self):
        self.plc.areas["D"].set(10, [5])
        cases = [
            (vs_body(0x22, 0xA0, "100000", 1), 0x01), (vs_body(0x20, 0x92, "100000", 1), 0x02),
            (vs_body(0x21, 0xA0, "100000", 1), 0x02), (vs_body(0x28, 0x90, "100000", 1, b"\0\0"), 0x02),
            (vs_body(0x20, 0x96, "100000", 1), 0x02), (vs_body(0x29, 0xA0, "100000", 1, b"\0"), 0x02),
            (vs_body(0x20, 0xA0, "1a0000", 1), 0x03), (vs_body(0x21, 0x90, "180000", 1), 0x03),
            (vs_body(0x20, 0xA0, "999900", 2), 0x03), (vs_body(0x21, 0x95, "9f9909", 2), 0x03),
            (vs_body(0x20, 0xA0, "100000", 0), 0x04), (vs_body(0x20, 0xA0, "100000", 65), 0x04),
            (vs_body(0x21, 0x92, "000000", 1025), 0x04), (vs_body(0x20, 0xAD, "000000", 33), 0x04),
            (vs_body(0x28, 0xA0, "100000", 1, b"\x07"), 0x04), (vs_body(0x28, 0xA0, "100000", 1, b"\x07\0\0"), 0x04),
            (vs_body(0x28, 0xAD, "000000", 1, b"\x07\0"), 0x04), (vs_body(0x29, 0x92, "000000", 9, b"\x01"), 0x04),
            (vs_body(0x20, 0xA0, "100000", 1, b"\x01"), 0x04), (vs_body(0x20, 0xA0, "1000", 1)[:5], 0x04),
        ]
        for body, status in cases:
            self.assertEqual(self.ask(vs_frame(body)), vs_reply(status=status), body.hex())
        self.assertEqual(self.plc.areas["D"].get(10, 1), [5])
        self.assertEqual(self.plc.areas["M"].get(0, 9), [0] * 9)
        too_long = vs_frame(vs_body(0x20, 0xA0, "000000", 1))
        too_long = too_long[:3] + b"\x08" + too_long[4:-2] + ("%02X" % ((sum(too_long[2:-4]) + 1) & 0xFF)).encode()
        self.assertEqual(self.ask(too_long), vs_reply(status=0x04), "a length field past the body")

    def test_the_largest_read_fits_128_bytes(self):
        self.assertEqual(len(self.ask(vs_frame(vs_body(0x20, 0xA0, "000000", 64)))), len(vs_reply(bytes(128))))
        self.assertEqual(self.ask(vs_frame(vs_body(0x21, 0x92, "000000", 1024))), vs_reply(bytes(128)))

    def test_frames_it_cannot_trust_get_no_reply(self):
        good = vs_frame(vs_body(0x28, 0xA0, "000000", 1, b"\x01\x00"))
        lettered = vs_frame(vs_body(0x28, 0xA0, "000000", 1, b"\x02\x00"))
        self.assertEqual(lettered[-2:], b"D5")
        cases = [
            ("bad sum", good[:-2] + b"%02X" % (int(good[-2:], 16) + 1)),
            ("lower-case sum", lettered[:-2] + b"d5"),
            ("another station", vs_frame(vs_body(0x28, 0xA0, "000000", 1, b"\x01\x00"), station=2)),
            ("lone DLE", b"\x10\x02\x01\x10\x07" + good[4:]),
        ]
        for name, request in cases:
            self.assertIsNone(self.plc.answer(request, Session()), name)
        self.assertEqual(self.plc.areas["D"].get(0, 1), [0])

    def test_faults_shape_the_reply(self):
        self.plc.areas["D"].set(0, [0x0207])
        read = vs_frame(vs_body(0x20, 0xA0, "000000", 1))
        due = vs_reply(b"\x07\x02")
        self.assertEqual(due[-2:], b"0D")
        cases = [
            ({"mode": "status"}, vs_reply(status=0x05)),
            ({"mode": "status", "code": 0x10}, vs_reply(status=0x10)),
            ({"mode": "wrong_station"}, vs_reply(b"\x07\x02", station=2)),
            ({"mode": "wrong_station", "station": 0}, vs_reply(b"\x07\x02", station=0)),
            ({"mode": "bad_sum"}, due[:-2] + b"0E"),
            ({"mode": "lower_sum"}, due[:-2] + b"0d"),
            ({"mode": "length"}, bytes.fromhex("10 06 01 00 00 00 07 02 10 03") + b"0A"),
            ({"mode": "lone_dle"}, bytes.fromhex("10 06 01 03 00 10 00 07 02 10 03") + b"0D"),
            ({"mode": "lone_dle", "at": 0}, bytes.fromhex("10 06 10 01 03 00 00 07 02 10 03") + b"0D"),
        ]
        for fault, reply in cases:
            self.assertEqual(self.plc.answer(read, Session(fault)), reply, fault)

    def test_a_fitted_length_pads_or_cuts_the_data(self):
        read = vs_frame(vs_body(0x20, 0xA0, "000000", 1))
        long = self.plc.answer(read, Session({"mode": "length", "value": 130, "fit": True}))
        self.assertEqual(long[3:5], b"\x82\x00")
        self.assertEqual(len(long), 2 + 3 + 1 + 129 + 4)
        self.assertEqual(long[-2:], b"%02X" % ((1 + 0x82) & 0xFF))
        short = self.plc.answer(read, Session({"mode": "length", "value": 1, "fit": True}))
        self.assertEqual(short, vs_reply())

    def test_a_refused_status_fault_carries_out_nothing(self):
        write = vs_frame(vs_body(0x28, 0xA0, "000000", 1, b"\x09\x00"))
        self.assertEqual(self.plc.answer(write, Session({"mode": "status"})), vs_reply(status=0x05))
        self.assertEqual(self.plc.areas["D"].get(0, 1), [0])
        self.assertEqual(self.plc.answer(write, Session({"mode": "wrong_station"})), vs_reply(station=2))
        self.assertEqual(self.plc.areas["D"].get(0, 1), [9])


# -- ASCII ---------------------------------------------------------------------

def ascii_frame(text):
    return b"\x02" + text + b"\x03" + b"%02X" % ((sum(text) + 0x03) & 0xFF)


class AsciiFrames(unittest.TestCase):
    def setUp(self):
        self.plc = asciidevice.AsciiPlc()

    def ask(self, text, fault=None):
        request = ascii_frame(text)
        self.assertEqual(self.plc.request_length(request), len(request), request)
        return self.plc.answer(request, Session(fault))

    def test_the_parts_read_of_d100(self):
        self.assertEqual(ascii_frame(b"01511CC804"), b"\x0201511CC804\x031D")
        self.plc.areas["D"].set(100, [0x1234, 0x00AB])
        self.assertEqual(self.ask(b"01511CC804"), ascii_frame(b"015100" + b"3412AB00"))

    def test_request_lengths(self):
        read = ascii_frame(b"01511CC804")
        cases = [
            (read, 14), (read + read, 14), (read[:-1], 0), (b"xx" + read, -2), (read[:5] + read, -5),
            (b"\x02" + b"0" * 521, 0), (b"\x02" + b"0" * 522, -523),
        ]
        for buffer, length in cases:
            self.assertEqual(self.plc.request_length(buffer), length, buffer)

    def test_the_memory_map_puts_each_device_where_the_part_says(self):
        cases = [  # area, device number, value, address and bytes it shows there
            ("D", 9000, 0x0102, 0x1600, "0201"), ("D", 8999, 0xA1B2, 0x624E, "B2A1"), ("D", 0, 7, 0x1C00, "0700"),
            ("HC", 0, 0x01020304, 0x16E0, "04030201"), ("HC", 71, 0xFF, 0x17FC, "FF000000"),
            ("T", 3, 0x0105, 0x1406, "0501"), ("C", 511, 9, 0x1BFE, "0900"),
            ("M", 9000, 1, 0x03E0, "01"), ("M", 8999, 1, 0x04E4, "80"), ("M", 10, 1, 0x0081, "04"),
            ("X", 0o17, 1, 0x0001, "80"), ("Y", 0o10, 1, 0x0041, "01"), ("S", 9, 1, 0x0301, "02"),
            ("TS", 0, 1, 0x0380, "01"), ("CS", 8, 1, 0x03A1, "01"), ("TC", 255, 1, 0x079F, "80"),
            ("CC", 1, 1, 0x07A0, "02"),
        ]
        for area, number, value, address, shown in cases:
            self.plc.memory[:] = bytes(0x10000)
            self.plc.areas[area].set(number, [value])
            count = len(shown) // 2
            reply = self.ask(b"0151%04X%02X" % (address, count))
            self.assertEqual(reply, ascii_frame(b"015100" + shown.encode()), (area, number))
            self.assertEqual(self.plc.areas[area].get(number, 1), [value], (area, number))

    def test_writes_store_bytes_in_order(self):
        self.assertEqual(self.ask(b"01611CC8033412AB"), ascii_frame(b"016100"))
        self.assertEqual(self.plc.areas["D"].get(100, 2), [0x1234, 0x00AB])
        self.assertEqual(self.ask(b"016100400110"), ascii_frame(b"016100"))
        self.assertEqual(self.plc.areas["Y"].get(0, 8), [0, 0, 0, 0, 1, 0, 0, 0])

    def test_forces_set_and_reset_one_bit(self):
        self.plc.areas["Y"].set(0o10, [0, 1, 1])
        self.assertEqual(self.ask(b"0170" + b"0208"), ascii_frame(b"017000"))
        self.assertEqual(self.ask(b"0171" + b"0209"), ascii_frame(b"017100"))
        self.assertEqual(self.plc.areas["Y"].get(0o10, 3), [1, 0, 1])
        self.assertEqual(self.plc.memory[0x0041], 0b101)

    def test_requests_the_plc_cannot_carry_out_are_refused_and_change_nothing(self):
        self.plc.areas["D"].set(100, [0x4242])
        cases = [
            (b"01521CC802", b"52", 0x01), (b"01", b"00", 0x01), (b"01611CC80242", b"61", 0x02),
            (b"01511cc802", b"51", 0x02), (b"01511CC800", b"51", 0x02), (b"01511CC8020", b"51", 0x02),
            (b"01611CC8010", b"61", 0x02), (b"01611CC8014G", b"61", 0x02), (b"01611CC800", b"61", 0x02),
            (b"0172" + b"0208", b"72", 0x02), (b"0170" + b"020", b"70", 0x02), (b"0151FFFF02", b"51", 0x04),
            (b"0161FFFF024242", b"61", 0x04),
        ]
        for text, command, code in cases:
            self.assertEqual(self.ask(text), ascii_frame(b"01" + command + b"%02X" % code), text)
        self.assertEqual(self.plc.areas["D"].get(100, 1), [0x4242])
        self.assertEqual(self.plc.memory[0x41], 0)

    def test_frames_it_cannot_trust_get_no_reply(self):
        good = ascii_frame(b"0170" + b"020A")
        self.assertEqual(good[-2:], b"9E")
        for request in (good[:-2] + b"9F", ascii_frame(b"0270" + b"020A"), good[:-2] + b"9e"):
            self.assertIsNone(self.plc.answer(request, Session()), request)
        self.assertEqual(self.plc.memory[0x41], 0)

    def test_faults_shape_the_reply(self):
        self.plc.areas["D"].set(0, [0x0201])
        self.assertEqual(self.ask(b"01511C0002", {"mode": "error"}), ascii_frame(b"015103"))
        self.assertEqual(self.ask(b"01611C00020500", {"mode": "error", "code": 0x7F}), ascii_frame(b"01617F"))
        self.assertEqual(self.plc.areas["D"].get(0, 1), [0x0201], "an error reply carries out nothing")
        good = ascii_frame(b"015100" + b"0102")
        self.assertEqual(good[-2:], b"ED")
        self.assertEqual(self.ask(b"01511C0002", {"mode": "bad_sum"}), good[:-2] + b"EE")

    def test_another_station_number(self):
        self.plc.station = 0x1F
        self.assertEqual(self.ask(b"1F511C0001"), ascii_frame(b"1F5100" + b"00"))


class Garbage(unittest.TestCase):
    def test_random_bytes_never_break_a_plc(self):
        generator = random.Random(135)
        pieces = [b"\x10", b"\x02", b"\x03", b"\x10\x02", b"\x10\x03", b"\x10\x10", b"01", b"51", b"7", b"FF",
                  vs_frame(vs_body(0x20, 0xA0, "000000", 1)), ascii_frame(b"01511C0002"), b"\xff", b"\x00"]
        for plc in (vsdevice.VsPlc(), asciidevice.AsciiPlc()):
            buffer = b"".join(generator.choice(pieces) + bytes([generator.randrange(256)]) for _ in range(20000))
            answered = 0
            for request in devicekit.requests_in(plc, buffer):
                answered += plc.answer(request, Session()) is not None
            self.assertGreater(answered, 0, type(plc).__name__)


if __name__ == "__main__":
    unittest.main()

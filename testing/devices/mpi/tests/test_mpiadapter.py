"""The MPI adapter stand-in driven as the driver drives it: the device runs
as its own process on a Unix-domain socket, and each test opens, writes and
reads it with messages and frames built here from their layouts."""

import errno
import os
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DEVICE = os.path.join(HERE, "..", "mpiadapter.py")

sys.path.insert(0, os.path.join(HERE, "..", ".."))
from deviceprocess import WAIT_SECONDS, DeviceProcess, wait_until  # noqa: E402

COUNTERS, TIMERS, INPUTS, OUTPUTS, FLAGS, DATA_BLOCK = 0x1C, 0x1D, 0x81, 0x82, 0x83, 0x84


def db_key(db):
    return 0x1000 + db


def sd2(pdu):
    """A frame as the panel's driver builds it: DA 2, SA 1, a zero FCS."""
    return bytes([0x68, len(pdu) + 7, len(pdu) + 7, 0x68, 0x82, 0x81, 0, 0, 0x14, 0xF1, 0]) + pdu + b"\x00\x16"


def item(ts, count, db, area, address):
    return bytes([0x12, 0x0A, 0x10, ts]) + struct.pack(">HHB", count, db, area) + address.to_bytes(3, "big")


def job(function, items, data=b"", ref=0):
    parameter = bytes([function, len(items)]) + b"".join(items)
    return struct.pack(">BBHHHH", 0x32, 0x01, 0, ref, len(parameter), len(data)) + parameter + data


def block_item(key, start, length):
    """The read item a session's block asks with."""
    if key & 0x1000:
        return item(0x02, length, key - 0x1000, DATA_BLOCK, start * 8)
    if key in (COUNTERS, TIMERS):
        return item(key, length // 2, 0, key, start)
    return item(0x02, length, 0, key, start * 8)


def read_frame(key, start, length, ref=0):
    return sd2(job(0x04, [block_item(key, start, length)], ref=ref))


def session_message(identifier, sections, frame=read_frame, status=1):
    """The session message of `sections` ({key: [(start, length), ...]})."""
    keys = sorted(sections)
    n, m = len(keys), sum(len(sections[key]) for key in keys)
    image_length = 4 + 6 * n + 8 * m
    image = struct.pack("<HH", identifier, n)
    header = 4 + 6 * n
    for key in keys:
        image += struct.pack("<HHH", key, len(sections[key]), header)
        header += 8 * len(sections[key])
    entries, data, header = b"", image_length, 4 + 6 * n
    for key in keys:
        for start, length in sorted(sections[key]):
            image += struct.pack("<HHHH", start, length, data, status)
            block_frame = frame(key, start, length)
            entries += struct.pack("<HB", header, len(block_frame)) + block_frame
            data += length
            header += 8
    body = image + struct.pack("<H", m) + entries
    return b"SS" + struct.pack("<HH", len(body), image_length) + body


def write_message(pdu, offset=0):
    frame = sd2(pdu)
    return b"WD" + struct.pack("<HH", len(frame), offset) + frame


def byte_write(area, db, start, data):
    return job(0x05, [item(0x02, len(data), db, area, start * 8)], b"\x00\x04" + struct.pack(">H", 8 * len(data)) + data)


def word_write(area, number, data):
    """A timer or counter write: 2 bytes a word, data length in bytes."""
    return job(0x05, [item(area, len(data) // 2, 0, area, number)], b"\x00\x09" + struct.pack(">H", len(data)) + data)


def bits_write(area, db, byte, bit, values):
    """One bit item a value, from bit `bit` of `byte` upwards."""
    items, data = [], b""
    for i, value in enumerate(values):
        address = byte * 8 + bit + i
        items.append(item(0x01, 1, db, area, address))
        data += b"\x00\x03\x00\x01" + bytes([value]) + (b"\x00" if i + 1 < len(values) else b"")
    return job(0x05, items, data)


class Channel:
    """One open of the adapter: the calls of the driver over the socket."""

    def __init__(self, path, open_it=True):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(WAIT_SECONDS)
        self.sock.connect(path)
        if open_it:
            assert self.open() == 0

    def close(self):
        self.sock.close()

    def call(self, op, offset=0, length=0, payload=b""):
        self.sock.sendall(op + struct.pack("<II", offset, length) + payload)
        result = struct.unpack("<i", self.receive(4))[0]
        data = self.receive(result) if op == b"R" and result > 0 else b""
        return result, data

    def receive(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise ConnectionError("closed after %d of %d bytes" % (len(data), count))
            data += chunk
        return data

    def open(self):
        return self.call(b"O")[0]

    def write(self, message):
        return self.call(b"W", 0, len(message), message)[0]

    def pread(self, offset, length):
        result, data = self.call(b"R", offset, length)
        return data if result >= 0 else result

    def identifier(self):
        return struct.unpack("<H", self.pread(0, 2))[0]

    def data_header(self, offset):
        return struct.unpack("<HHHH", self.pread(offset, 8))


class Adapter(DeviceProcess):
    """The stand-in process and its control port."""

    def __init__(self, *arguments):
        self.temp = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.temp.name, "mpad")
        self.arguments = list(arguments)
        self.channels = []
        self.start()

    def start(self):
        super().start(DEVICE, ["--unix", self.path] + self.arguments, "the adapter")

    def stop(self, sig=signal.SIGKILL):
        for channel in self.channels:
            channel.close()
        self.channels = []
        super().stop(sig)

    def close(self):
        self.stop()
        self.temp.cleanup()

    def channel(self, open_it=True):
        channel = Channel(self.path, open_it)
        self.channels.append(channel)
        return channel

    def channel_once_listening(self):
        """A channel as soon as the adapter listens: its path comes with the
        bind, a moment before it listens, longer on a busy machine."""
        def attempt():
            try:
                return self.channel()
            except ConnectionRefusedError:
                return None
        return wait_until(attempt, "the adapter listening")

    def control(self, **order):
        answer = super().control(**order)
        if not answer["ok"]:
            raise AssertionError("order %r refused: %s" % (order, answer["error"]))
        return answer

    def set(self, area, start, values):
        self.control(op="set", area=area, start=start, values=list(values))

    def get(self, area, start, count):
        return self.control(op="get", area=area, start=start, count=count)["values"]

    def fault(self, mode, **parameters):
        self.control(op="fault", mode=mode, **parameters)

    def state(self):
        return self.control(op="state")

    def blocks_current(self):
        blocks = self.state()["blocks"]
        return blocks and all(block["status"] == 0 for block in blocks)


class AdapterCase(unittest.TestCase):
    arguments = ("--adopt-ms", "0")

    def setUp(self):
        self.adapter = Adapter(*self.arguments)
        self.addCleanup(self.adapter.close)
        self.mpad = self.adapter.channel()

    def run_session(self, identifier, sections):
        message = session_message(identifier, sections)
        self.assertEqual(self.mpad.write(message), len(message))
        wait_until(lambda: self.mpad.identifier() == identifier, "session %d" % identifier)
        wait_until(self.adapter.blocks_current, "the blocks read")


class ChannelCalls(AdapterCase):
    def test_reads_and_writes_need_an_open(self):
        fresh = self.adapter.channel(open_it=False)
        self.assertEqual(fresh.pread(0, 2), -errno.EBADF)
        self.assertEqual(fresh.write(b"WD"), -errno.EBADF)
        self.assertEqual(fresh.open(), 0)
        self.assertEqual(fresh.pread(0, 2), b"\x00\x00")

    def test_open_and_write_take_no_offset(self):
        self.assertEqual(self.mpad.call(b"O", 4)[0], -errno.EINVAL)
        self.assertEqual(self.mpad.call(b"O", 0, 3)[0], -errno.EINVAL)
        message = session_message(5, {FLAGS: [(0, 2)]})
        self.assertEqual(self.mpad.call(b"W", 10, len(message), message)[0], -errno.EINVAL)
        self.assertEqual(self.adapter.state()["identifier"], 0)

    def test_before_any_session_the_memory_is_an_empty_header(self):
        self.assertEqual(self.mpad.pread(0, 16), bytes(4))
        self.assertEqual(self.mpad.pread(4, 8), b"")

    def test_an_unknown_call_closes_the_connection(self):
        self.mpad.sock.sendall(b"X" + bytes(8))
        self.assertEqual(self.mpad.sock.recv(4), b"")
        self.assertEqual(self.adapter.channel().identifier(), 0)

    def test_every_open_sees_the_one_memory(self):
        other = self.adapter.channel()
        self.adapter.set("M", 0, [0x12, 0x34])
        self.run_session(40, {FLAGS: [(0, 2)]})
        self.assertEqual(other.identifier(), 40)
        self.assertEqual(other.pread(18, 2), b"\x12\x34")


class SessionLayout(AdapterCase):
    def test_one_block_lays_out_as_the_message_says(self):
        message = session_message(0x1234, {FLAGS: [(10, 4)]})
        self.assertEqual((len(message), message[2:4], message[4:6]), (66, struct.pack("<H", 60), struct.pack("<H", 18)))
        self.adapter.set("M", 10, [1, 2, 3, 4])
        self.run_session(0x1234, {FLAGS: [(10, 4)]})
        self.assertEqual(self.mpad.pread(0, 10), struct.pack("<HHHHH", 0x1234, 1, FLAGS, 1, 10))
        self.assertEqual(self.mpad.data_header(10), (10, 4, 18, 0))
        self.assertEqual(self.mpad.pread(18, 4), b"\x01\x02\x03\x04")
        self.assertEqual(self.adapter.state()["size"], 22)

    def test_blocks_of_several_sections_hold_their_areas(self):
        self.adapter.set("T", 3, [0x2123])
        self.adapter.set("C", 7, [0x0567])
        self.adapter.set("M", 0, [0xAA, 0xBB])
        self.adapter.set("DB1", 0, [0x10, 0x20, 0x30])
        self.adapter.set("I", 4, [0x0F])
        sections = {TIMERS: [(3, 2)], COUNTERS: [(7, 2)], FLAGS: [(0, 2)], db_key(1): [(0, 1), (1, 2)],
                    INPUTS: [(4, 1)]}
        self.run_session(77, sections)
        expected = {(TIMERS, 3): b"\x21\x23", (COUNTERS, 7): b"\x05\x67", (FLAGS, 0): b"\xAA\xBB",
                    (db_key(1), 0): b"\x10", (db_key(1), 1): b"\x20\x30", (INPUTS, 4): b"\x0F"}
        keys = [struct.unpack("<H", self.mpad.pread(4 + 6 * i, 2))[0] for i in range(5)]
        self.assertEqual(keys, [COUNTERS, TIMERS, INPUTS, FLAGS, db_key(1)])
        for block in self.adapter.state()["blocks"]:
            start, length, data, status = self.mpad.data_header(block["header"])
            self.assertEqual((start, length, status), (block["start"], block["length"], 0))
            self.assertEqual(self.mpad.pread(data, length), expected[(block["key"], start)])

    def test_polling_keeps_the_blocks_current(self):
        self.run_session(9, {db_key(5): [(100, 2)]})
        self.adapter.set("DB5", 100, [0xBE, 0xEF])
        wait_until(lambda: self.mpad.pread(18, 2) == b"\xBE\xEF", "the new value polled")

    def test_reads_past_the_memory_come_short(self):
        self.run_session(9, {FLAGS: [(0, 4)]})
        self.assertEqual(len(self.mpad.pread(20, 8)), 2)
        self.assertEqual(self.mpad.pread(22, 8), b"")
        self.assertEqual(self.mpad.pread(100000, 8), b"")

    def test_a_block_the_plc_refuses_gets_status_2(self):
        self.run_session(3, {FLAGS: [(0, 2)]})
        for sections in ({db_key(0): [(0, 2)]}, {FLAGS: [(4095, 2)]}, {TIMERS: [(511, 4)]}):
            message = session_message(4, sections)
            self.assertEqual(self.mpad.write(message), len(message))
            wait_until(lambda: self.mpad.identifier() == 4, "session 4")
            wait_until(lambda: self.mpad.data_header(10)[3] == 2, "status 2 for %s" % sections)
            self.mpad.write(session_message(3, {FLAGS: [(0, 2)]}))

    def test_a_new_session_replaces_the_layout_with_the_identifier(self):
        self.run_session(1, {FLAGS: [(0, 2)]})
        self.run_session(2, {FLAGS: [(0, 2)], db_key(2): [(0, 8)]})
        self.assertEqual(self.mpad.pread(2, 2), b"\x02\x00")
        self.assertEqual(self.adapter.state()["size"], 4 + 12 + 16 + 10)


class SessionTiming(AdapterCase):
    arguments = ("--adopt-ms", "1000", "--poll-ms", "150")

    def test_the_old_session_runs_until_the_new_one_is_laid_out(self):
        self.adapter.set("M", 0, [7, 8])
        message = session_message(11, {FLAGS: [(0, 2)]})
        self.assertEqual(self.mpad.write(message), len(message))
        self.assertEqual(self.mpad.identifier(), 0)
        self.assertEqual(self.adapter.state()["pending"], 11)
        wait_until(lambda: self.mpad.identifier() == 11, "the adoption")
        header = self.mpad.data_header(10)
        if header[3] == 1:  # not polled yet: no data either
            self.assertEqual(self.mpad.pread(18, 2), b"\x00\x00")
        wait_until(lambda: self.mpad.data_header(10)[3] == 0, "the first poll")
        self.assertEqual(self.mpad.pread(18, 2), b"\x07\x08")

    def test_a_newer_session_replaces_one_not_laid_out(self):
        self.mpad.write(session_message(11, {FLAGS: [(0, 2)]}))
        self.mpad.write(session_message(12, {FLAGS: [(0, 4)]}))
        wait_until(lambda: self.mpad.identifier() == 12, "the newer session")
        outcomes = [s["outcome"] for s in self.adapter.control(op="sessions")["sessions"]]
        self.assertEqual(outcomes, ["replaced", "adopted"])


class ImmediateSessions(AdapterCase):
    arguments = ("--adopt-ms", "0", "--poll-ms", "0")

    def test_the_blocks_are_current_when_the_write_returns(self):
        self.adapter.set("C", 2, [0x0999])
        message = session_message(21, {COUNTERS: [(2, 2)]})
        self.assertEqual(self.mpad.write(message), len(message))
        self.assertEqual((self.mpad.identifier(), self.mpad.data_header(10)), (21, (2, 2, 18, 0)))
        self.assertEqual(self.mpad.pread(18, 2), b"\x09\x99")
        self.adapter.set("C", 2, [0x0123])
        self.assertEqual(self.mpad.pread(18, 2), b"\x01\x23")


class SessionRefusals(AdapterCase):
    def refused(self, message, why, code=-errno.EINVAL):
        self.assertEqual(self.mpad.write(message), code, why)
        log = "sessions" if message.startswith(b"SS") else "writes"
        self.assertIsNotNone(self.adapter.control(op=log)[log][-1]["why"], why)
        self.assertEqual(self.mpad.identifier(), 1, why)
        self.assertEqual(self.mpad.data_header(10), (0, 2, 18, 0), why)

    def test_broken_messages_leave_the_running_session(self):
        self.run_session(1, {FLAGS: [(0, 2)]})
        good = session_message(2, {FLAGS: [(0, 2)]})

        def patched(message, at, value):
            return message[:at] + value + message[at + len(value):]

        def frame_with(**changes):
            def frame(key, start, length):
                pdu = job(0x04, [block_item(key, start, length)], ref=changes.get("ref", 0))
                built = bytearray(sd2(pdu))
                for at, value in changes.get("bytes", {}).items():
                    built[at] = value
                return bytes(built)
            return frame

        cases = {
            "head": b"ST" + good[2:],
            "length field": patched(good, 2, struct.pack("<H", 61)),
            "one byte more": good + b"\x00",
            "image length": patched(good, 4, struct.pack("<H", 17)),
            "identifier 0": session_message(0, {FLAGS: [(0, 2)]}),
            "section count 0": patched(good, 8, b"\x00\x00"),
            "unknown key": session_message(2, {0x84: [(0, 2)]}),
            "DB above 4095": session_message(
                2, {0x2000: [(0, 2)]}, lambda k, s, n: sd2(job(0x04, [item(0x02, n, 0x1000, DATA_BLOCK, s * 8)]))),
            "data-header offset": patched(good, 14, struct.pack("<H", 12)),
            "data offset": patched(good, 20, struct.pack("<H", 19)),
            "status 0 sent": session_message(2, {FLAGS: [(0, 2)]}, status=0),
            "entry count": patched(good, 24, struct.pack("<H", 2)),
            "entry offset": patched(good, 26, struct.pack("<H", 4)),
            "FCS not zero": session_message(2, {FLAGS: [(0, 2)]}, frame_with(bytes={35: 0x5A})),
            "end delimiter": session_message(2, {FLAGS: [(0, 2)]}, frame_with(bytes={36: 0x17})),
            "station": session_message(2, {FLAGS: [(0, 2)]}, frame_with(bytes={4: 0x83})),
            "PDU reference": session_message(2, {FLAGS: [(0, 2)]}, frame_with(ref=1)),
            "other area": session_message(2, {FLAGS: [(0, 2)]}, lambda k, s, n: read_frame(OUTPUTS, s, n)),
            "other start": session_message(2, {FLAGS: [(0, 2)]}, lambda k, s, n: read_frame(k, s + 1, n)),
            "other length": session_message(2, {FLAGS: [(0, 2)]}, lambda k, s, n: read_frame(k, s, n + 1)),
            "timer count in bytes": session_message(
                2, {TIMERS: [(0, 2)]}, lambda k, s, n: sd2(job(0x04, [item(TIMERS, 2, 0, TIMERS, 0)]))),
            "two items": session_message(2, {FLAGS: [(0, 2)]}, lambda k, s, n: sd2(job(0x04, [block_item(k, s, n)] * 2))),
        }
        for why, message in cases.items():
            self.refused(message, why)

    def test_keys_and_starts_must_ascend(self):
        self.run_session(1, {FLAGS: [(0, 2)]})
        good = session_message(2, {INPUTS: [(0, 2)], FLAGS: [(0, 2)]})
        swapped = good[:10] + good[16:22] + good[10:16] + good[22:]
        self.refused(swapped, "keys swapped")
        good = session_message(2, {FLAGS: [(0, 2), (4, 2)]})
        self.refused(good[:16] + struct.pack("<H", 4) + good[18:24] + struct.pack("<H", 0) + good[26:],
                     "starts swapped")

    def test_a_memory_of_64_kib_is_refused(self):
        self.run_session(1, {FLAGS: [(0, 2)]})
        self.refused(session_message(2, {db_key(1): [(0, 40000)], db_key(2): [(0, 25600)]}), "too big",
                     -errno.ENOSPC)


class Writes(AdapterCase):
    def wrote(self, pdu, offset=0):
        message = write_message(pdu, offset)
        self.assertEqual(self.mpad.write(message), len(message))
        return self.adapter.control(op="writes")["writes"][-1]

    def test_write_jobs_change_the_plc_memory(self):
        cases = [
            ("MB bytes", byte_write(FLAGS, 0, 10, b"\x12\x34"), "M", 10, [0x12, 0x34]),
            ("DB bytes", byte_write(DATA_BLOCK, 5, 4, b"\x01\x02\x03\x04"), "DB5", 4, [1, 2, 3, 4]),
            ("Q byte", byte_write(OUTPUTS, 0, 1, b"\x80"), "Q", 1, [0x80]),
            ("timer word", word_write(TIMERS, 5, b"\x21\x23"), "T", 5, [0x2123]),
            ("counter words", word_write(COUNTERS, 3, b"\x05\x67\x09\x99"), "C", 3, [0x0567, 0x0999]),
        ]
        for what, pdu, area, start, values in cases:
            record = self.wrote(pdu)
            self.assertEqual((record["outcome"], [i["code"] for i in record["items"]]), ("done", [0xFF]), what)
            self.assertEqual(self.adapter.get(area, start, len(values)), values, what)

    def test_bit_items_set_and_clear_single_bits(self):
        self.adapter.set("M", 10, [0b10000001, 0xFF])
        record = self.wrote(bits_write(FLAGS, 0, 10, 6, [1, 0, 0]))
        self.assertEqual([i["code"] for i in record["items"]], [0xFF] * 3)
        self.assertEqual(self.adapter.get("M", 10, 2), [0b01000001, 0xFE])
        self.wrote(bits_write(DATA_BLOCK, 10, 2, 1, [1]))
        self.assertEqual(self.adapter.get("DB10", 2, 1), [0b10])

    def test_items_the_plc_refuses_change_nothing(self):
        cases = [
            ("DB 0", byte_write(DATA_BLOCK, 0, 0, b"\x01"), 0x0A),
            ("past the flags", byte_write(FLAGS, 0, 4095, b"\x01\x02"), 0x05),
            ("bit part on bytes", job(0x05, [item(0x02, 1, 0, FLAGS, 3)], b"\x00\x04\x00\x08\x01"), 0x05),
            ("bytes too short", job(0x05, [item(0x02, 2, 0, FLAGS, 0)], b"\x00\x04\x00\x08\x01"), 0x07),
            ("byte type on timers", job(0x05, [item(0x02, 1, 0, TIMERS, 0)], b"\x00\x09\x00\x02\x01\x02"), 0x06),
            ("no such area", byte_write(0x05, 0, 0, b"\x01"), 0x0A),
        ]
        for what, pdu, code in cases:
            record = self.wrote(pdu)
            self.assertEqual([i["code"] for i in record["items"]], [code], what)
        self.assertEqual(self.adapter.get("M", 0, 2) + self.adapter.get("T", 0, 1), [0, 0, 0])

    def test_a_malformed_job_is_sent_but_refused_whole(self):
        pdu = bytearray(byte_write(FLAGS, 0, 0, b"\x01"))
        pdu[9] += 1  # DLEN one more than the data part
        record = self.wrote(bytes(pdu))
        self.assertEqual((record["outcome"], record["items"]), ("done", []))
        self.assertIn("refused", record["why"])
        self.assertEqual(self.adapter.get("M", 0, 1), [0])

    def test_a_broken_write_message_is_refused(self):
        good = write_message(byte_write(FLAGS, 0, 0, b"\x01"))
        for why, message in {"length": good[:2] + b"\x00\x00" + good[4:], "head": b"WE" + good[2:],
                             "FCS": good[:-2] + b"\x01\x16", "station": good[:10] + b"\x85" + good[11:]}.items():
            self.assertEqual(self.mpad.write(message), -errno.EINVAL, why)
        self.assertEqual(self.adapter.get("M", 0, 1), [0])

    def test_a_write_polls_the_block_it_names_at_once(self):
        slow = Adapter("--adopt-ms", "0", "--poll-ms", "60000")
        self.addCleanup(slow.close)
        mpad = slow.channel()
        mpad.write(session_message(6, {FLAGS: [(0, 2), (8, 2)]}))
        wait_until(lambda: mpad.identifier() == 6, "the session")
        message = write_message(byte_write(FLAGS, 0, 8, b"\x55\x66"), offset=18)
        self.assertEqual(mpad.write(message), len(message))
        self.assertEqual((mpad.data_header(18)[3], mpad.pread(28, 2)), (0, b"\x55\x66"))
        self.assertEqual(mpad.data_header(10)[3], 1)


class Faults(AdapterCase):
    def test_stale_keeps_the_old_session_until_cleared(self):
        self.adapter.set("M", 0, [1, 2, 3, 4])
        self.run_session(1, {FLAGS: [(0, 2)]})
        self.adapter.fault("stale")
        message = session_message(2, {FLAGS: [(0, 4)]})
        self.assertEqual(self.mpad.write(message), len(message))
        time.sleep(0.1)
        self.assertEqual((self.mpad.identifier(), self.mpad.data_header(10)), (1, (0, 2, 18, 0)))
        self.assertEqual(self.adapter.state()["withheld"], 2)
        self.adapter.control(op="clear_faults")
        self.assertEqual(self.mpad.identifier(), 2)
        wait_until(lambda: self.mpad.pread(18, 4) == b"\x01\x02\x03\x04", "the withheld session read")

    def test_stale_for_a_time(self):
        self.run_session(1, {FLAGS: [(0, 2)]})
        self.adapter.fault("stale", ms=300)
        self.mpad.write(session_message(2, {FLAGS: [(0, 2)]}))
        began = time.monotonic()
        wait_until(lambda: self.mpad.identifier() == 2, "the late adoption")
        self.assertGreaterEqual(time.monotonic() - began, 0.25)

    def test_held_statuses_stay_until_cleared(self):
        self.adapter.set("M", 0, [5, 6])
        self.run_session(1, {FLAGS: [(0, 2)], db_key(1): [(0, 2)]})
        for code in (2, 3, 7):
            self.adapter.fault("status", code=code, key=FLAGS)
            time.sleep(0.05)
            self.assertEqual(self.mpad.data_header(16)[3], code)
            self.assertEqual(self.mpad.data_header(24)[3], 0)
            self.adapter.control(op="clear_faults")
            wait_until(lambda: self.mpad.data_header(16)[3] == 0, "status 0 again")
        self.adapter.fault("status", code=3, key=db_key(1), start=0, ms=500)
        self.assertEqual(self.mpad.data_header(24)[3], 3)
        wait_until(lambda: self.mpad.data_header(24)[3] == 0, "the status fault's end")

    def test_unready_blocks_never_reach_status_0(self):
        self.adapter.fault("unready")
        self.mpad.write(session_message(1, {FLAGS: [(0, 2)]}))
        wait_until(lambda: self.mpad.identifier() == 1, "the session")
        time.sleep(0.1)
        self.assertEqual(self.mpad.data_header(10)[3], 1)
        self.assertGreater(self.adapter.state()["blocks"][0]["polls"], 5)
        self.adapter.control(op="clear_faults")
        wait_until(lambda: self.mpad.data_header(10)[3] == 0, "the block read")

    def test_read_faults_take_the_reads_they_name(self):
        self.adapter.set("M", 0, [1, 2, 3, 4])
        self.run_session(1, {FLAGS: [(0, 4)]})
        self.adapter.fault("short_read", on="data")
        self.assertEqual(self.mpad.identifier(), 1)
        self.assertEqual(self.mpad.data_header(10), (0, 4, 18, 0))
        self.assertEqual(self.mpad.pread(18, 4), b"\x01\x02\x03")
        self.assertEqual(self.mpad.pread(18, 4), b"\x01\x02\x03\x04")
        self.adapter.fault("short_read", on="header", keep=2)
        self.assertEqual(self.mpad.pread(10, 8), b"\x00\x00")
        self.adapter.fault("read_error", on="identifier", count=2)
        self.assertEqual((self.mpad.pread(18, 1), self.mpad.pread(0, 2), self.mpad.pread(0, 2)),
                         (b"\x01", -errno.EIO, -errno.EIO))
        self.assertEqual(self.mpad.identifier(), 1)

    def test_cut_and_failed_writes_do_nothing(self):
        self.run_session(1, {FLAGS: [(0, 2)]})
        session = session_message(2, {FLAGS: [(0, 4)]})
        write = write_message(byte_write(FLAGS, 0, 0, b"\x09"))
        self.adapter.fault("short_write", on="session")
        self.assertEqual(self.mpad.write(session), len(session) // 2)
        self.adapter.fault("short_write", keep=5)
        self.assertEqual(self.mpad.write(write), 5)
        self.adapter.fault("write_error", errno=errno.ENOSPC, count=2)
        self.assertEqual((self.mpad.write(session), self.mpad.write(write)), (-errno.ENOSPC, -errno.ENOSPC))
        time.sleep(0.05)
        self.assertEqual((self.mpad.identifier(), self.adapter.get("M", 0, 1)), (1, [0]))
        outcomes = [s["outcome"] for s in self.adapter.control(op="sessions")["sessions"]]
        self.assertEqual(outcomes, ["adopted", "cut", "failed"])
        self.assertEqual([w["outcome"] for w in self.adapter.control(op="writes")["writes"]], ["cut", "failed"])
        self.assertEqual(self.mpad.write(write), len(write))
        self.assertEqual(self.adapter.get("M", 0, 1), [9])

    def test_an_open_can_fail(self):
        self.adapter.fault("open_error")
        channel = self.adapter.channel(open_it=False)
        self.assertEqual(channel.open(), -errno.ENODEV)
        self.assertEqual(channel.pread(0, 2), -errno.EBADF)
        self.assertEqual(channel.open(), 0)

    def test_the_kits_drop_closes_the_connection(self):
        self.adapter.fault("drop", on="identifier")
        self.mpad.sock.sendall(b"R" + struct.pack("<II", 0, 2))
        self.assertEqual(self.mpad.sock.recv(4), b"")


class AwayAndBack(AdapterCase):
    def test_away_unloads_the_adapter_and_keeps_the_plc(self):
        self.adapter.set("DB3", 0, [0x42, 0x43])
        self.run_session(1, {db_key(3): [(0, 2)]})
        self.adapter.control(op="away", ms=300)
        self.assertEqual(self.mpad.sock.recv(4), b"")
        self.assertFalse(os.path.exists(self.adapter.path))
        wait_until(lambda: os.path.exists(self.adapter.path), "the adapter back")
        self.mpad = self.adapter.channel_once_listening()
        self.assertEqual(self.mpad.pread(0, 16), bytes(4))
        self.run_session(2, {db_key(3): [(0, 2)]})
        self.assertEqual(self.mpad.pread(18, 2), b"\x42\x43")

    def test_a_restart_takes_its_path_again_and_an_end_removes_it(self):
        self.adapter.stop(signal.SIGKILL)
        self.assertTrue(stat.S_ISSOCK(os.lstat(self.adapter.path).st_mode))
        self.adapter.start()
        self.assertEqual(self.adapter.channel().identifier(), 0)
        self.adapter.stop(signal.SIGTERM)
        self.assertFalse(os.path.exists(self.adapter.path))
        self.adapter.start()

    def test_a_path_that_is_no_socket_is_left_alone(self):
        path = os.path.join(self.adapter.temp.name, "file")
        with open(path, "w") as f:
            f.write("keep")
        process = subprocess.run([sys.executable, DEVICE, "--unix", path], capture_output=True, timeout=WAIT_SECONDS)
        self.assertNotEqual(process.returncode, 0)
        with open(path) as f:
            self.assertEqual(f.read(), "keep")


if __name__ == "__main__":
    unittest.main()

"""The scripted panel driven from the PC's side of the mailbox: the device
runs as its own process on a file-backed volume, and each test plays the
transfer tool with its own reads and writes of that file."""

import base64
import hashlib
import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import diskmailbox as mb  # noqa: E402
import diskroot  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", ".."))
from deviceprocess import DeviceProcess, wait_until  # noqa: E402

DEVICE = os.path.join(HERE, "..", "paneldevice.py")


def pattern(size, seed=7):
    """Data that differs at every offset a misplaced chunk could land on."""
    return bytes((i * 31 + i // 251 + seed) & 0xFF for i in range(size))


class PanelDevice(DeviceProcess):
    """The device process, its control port and the PC's side of its volume."""

    def __init__(self, folder=None):
        self.temp = tempfile.TemporaryDirectory()
        self.volume_path = diskroot.make_disk(self.temp.name)
        arguments = ["--volume", self.volume_path, "--poll-ms", "2"]
        if folder:
            arguments += ["--files", folder]
        try:
            self.start(DEVICE, arguments, "device")
        except AssertionError:
            self.temp.cleanup()
            raise
        self.volume = os.open(self.volume_path, os.O_RDWR)
        self.sequence = 1000

    def close(self):
        if hasattr(self, "volume"):
            os.close(self.volume)
        self.stop()
        self.temp.cleanup()

    # -- the PC's side -----------------------------------------------------

    def send(self, code, payload=b""):
        self.sequence += 1
        os.pwrite(self.volume, mb.encode(mb.Block(self.sequence, code, payload)), mb.COMMAND_OFFSET)
        return self.sequence

    def reply_block(self):
        return os.pread(self.volume, mb.BLOCK_SIZE, mb.REPLY_OFFSET)

    def reply(self, sequence=None):
        """The decoded reply to the last command, waited for."""
        sequence = self.sequence if sequence is None else sequence

        def answered():
            try:
                block = mb.decode(self.reply_block())
            except mb.BlockError:
                return None
            return block if block.sequence == sequence else None
        return wait_until(answered, "the reply to command %d" % sequence)

    def exchange(self, code, payload=b""):
        self.send(code, payload)
        return self.reply()

    def refusal(self):
        """Why the device did not answer the last command."""
        entry = wait_until(lambda: [c for c in self.control(op="commands")["commands"]
                                    if c["sequence"] == self.sequence or c["sequence"] is None],
                           "the command in the device's list")[-1]
        if entry["reply"] is not None:
            raise AssertionError("command %d was answered with %s" % (self.sequence, entry["reply"]))
        return entry["why"]

    def polls(self):
        return self.control(op="status")["polls"]

    def wait_polls(self, count):
        start = self.polls()
        wait_until(lambda: self.polls() >= start + count, "%d polls" % count)

    def data(self, count):
        return os.pread(self.volume, count, mb.DATA_OFFSET)

    def write_file(self, name, content):
        self.exchange(mb.RHWS, mb.name_field(name))
        for start in range(0, len(content), mb.MAX_TRANSFER):
            chunk = content[start:start + mb.MAX_TRANSFER]
            transfer = mb.transfer_size(len(chunk))
            self.exchange(mb.RTS)
            os.pwrite(self.volume, chunk + bytes(transfer - len(chunk)), mb.DATA_OFFSET)
            self.exchange(mb.RTF, mb.sizes(transfer, len(chunk)))
        return self.exchange(mb.RHWE)

    def read_file(self, name):
        start = self.exchange(mb.RHRS, mb.name_field(name))
        size = start.words()[16]
        content = b""
        while len(content) < size:
            announced = self.exchange(mb.RTR).words()[1]
            transfer = mb.transfer_size(announced)
            self.exchange(mb.RTB, mb.sizes(transfer, announced))
            content += self.data(transfer)[:announced]
        self.exchange(mb.RHRE)
        return content


class DeviceTest(unittest.TestCase):
    folder = None

    def setUp(self):
        self.device = PanelDevice(self.folder)

    def tearDown(self):
        self.device.close()


class SendingTest(DeviceTest):
    def test_replies_of_a_transfer(self):
        device = self.device
        name = mb.name_field("report.csv")
        cases = [
            (mb.RHWS, name, mb.AVAILABLE_FOR_WRITE_START, name),
            (mb.RTS, b"", mb.AVAILABLE_FOR_SEND, b""),
            (mb.RTF, mb.sizes(512, 3), mb.AVAILABLE_FOR_FETCH, mb.sizes(512, 3)),
            (mb.RHWE, b"", mb.AVAILABLE_FOR_WRITE_END, b""),
        ]
        for code, payload, reply_code, reply_payload in cases:
            with self.subTest(mb.CODE_NAMES[code]):
                if code == mb.RTF:
                    os.pwrite(device.volume, b"abc" + bytes(509), mb.DATA_OFFSET)
                reply = device.exchange(code, payload)
                self.assertEqual(reply, mb.Block(device.sequence, reply_code, reply_payload))
                # Layout of the reply as written: both sequence numbers, all three magics.
                raw = device.reply_block()
                self.assertEqual(raw, mb.encode(reply))
        self.assertEqual(device.sequence, 1004)
        self.assertEqual(device.control(op="files")["files"],
                         [{"name": "report.csv", "size": 3, "sha256": hashlib.sha256(b"abc").hexdigest()}])

    def test_file_sizes(self):
        for size in (0, 1, 512, 1048576, 1500000):
            with self.subTest(size=size):
                content = pattern(size, seed=size)
                self.device.write_file("f%d.bin" % size, content)
                answer = self.device.control(op="file", name="f%d.bin" % size)
                self.assertEqual(answer["size"], size)
                self.assertEqual(base64.b64decode(answer["base64"]), content)

    def test_name_of_64_bytes_has_no_terminator(self):
        name = "\u00e9" * 30 + "abcd"  # 64 bytes of UTF-8
        reply = self.device.exchange(mb.RHWS, mb.name_field(name))
        self.assertEqual(reply.payload, name.encode())
        self.device.exchange(mb.RHWE)
        self.assertEqual(self.device.control(op="files")["files"][0]["name"], name)

    def test_a_received_file_can_be_fetched(self):
        content = pattern(70000)
        self.device.write_file("back.bin", content)
        self.assertEqual(self.device.read_file("back.bin"), content)

    def test_commands_out_of_turn_get_no_reply(self):
        cases = [
            ("RTS before a start", [], (mb.RTS, b""), "RTS outside a write"),
            ("RTF without RTS", [(mb.RHWS, mb.name_field("a"))], (mb.RTF, mb.sizes(512, 1)), "RTF without RTS"),
            ("transfer size no multiple of 512", [(mb.RHWS, mb.name_field("a")), (mb.RTS, b"")],
             (mb.RTF, mb.sizes(700, 700)), "transfer size 700 for 700 data bytes"),
            ("transfer over 1 MiB", [(mb.RHWS, mb.name_field("a")), (mb.RTS, b"")],
             (mb.RTF, mb.sizes(2 * 1048576, 2 * 1048576)), "transfer size 2097152 over 1 MiB"),
            ("RHWE after a read start", [(mb.RHRS, mb.name_field("x"))], (mb.RHWE, b""), "RHWE outside a write"),
            ("RTR outside a fetch", [], (mb.RTR, b""), "RTR outside a read"),
            ("start without a name", [], (mb.RHWS, bytes(64)), "RHWS without a name"),
            ("wrong payload length", [], (mb.RTS, b"1234"), "payload of 4 bytes, RTS carries 0"),
            ("unknown code", [], (0x105B, b""), "unknown code 0x105B"),
        ]
        for what, before, (code, payload), why in cases:
            with self.subTest(what):
                for step in before:
                    self.device.exchange(*step)
                previous = self.device.reply_block()
                self.device.send(code, payload)
                self.assertEqual(self.device.refusal(), why)
                self.device.wait_polls(3)
                self.assertEqual(self.device.reply_block(), previous)
        self.assertEqual(self.device.control(op="files")["files"], [])

    def test_garbage_is_ignored_and_the_next_command_answered(self):
        os.pwrite(self.device.volume, b"\xff" * 1024, mb.COMMAND_OFFSET)
        self.assertEqual(self.device.refusal(), "head magic 0xFFFFFFFF")
        self.assertEqual(self.device.exchange(mb.RHWS, mb.name_field("x")).code, mb.AVAILABLE_FOR_WRITE_START)

    def test_a_cleared_command_block_is_no_command_and_clears_the_reply(self):
        self.device.exchange(mb.RHWS, mb.name_field("x"))
        os.pwrite(self.device.volume, bytes(1024), mb.COMMAND_OFFSET)
        wait_until(lambda: self.device.reply_block() == bytes(1024), "the reply block cleared")
        self.device.wait_polls(3)
        self.assertEqual(len(self.device.control(op="commands")["commands"]), 1)
        self.assertEqual(self.device.control(op="status")["transfer"], "write")


class FetchingTest(DeviceTest):
    def setUp(self):
        self.files = tempfile.TemporaryDirectory()
        self.folder = self.files.name
        self.content = pattern(1500000)
        with open(os.path.join(self.folder, "big.bin"), "wb") as out:
            out.write(self.content)
        super().setUp()

    def tearDown(self):
        super().tearDown()
        self.files.cleanup()

    def test_chunks_of_1500000_bytes(self):
        device = self.device
        start = device.exchange(mb.RHRS, mb.name_field("big.bin"))
        self.assertEqual(start, mb.Block(device.sequence, mb.AVAILABLE_FOR_READ_START,
                                         mb.name_field("big.bin") + struct.pack("<I", 1500000)))
        os.pwrite(device.volume, b"\xee" * 1048576, mb.DATA_OFFSET)  # stale data must not survive as padding
        for announced, transfer, offset in [(1048576, 1048576, 0), (451424, 451584, 1048576)]:
            with self.subTest(announced=announced):
                self.assertEqual(device.exchange(mb.RTR), mb.Block(device.sequence, mb.AVAILABLE_FOR_RECEIVE,
                                                                   mb.sizes(0, announced)))
                self.assertEqual(device.exchange(mb.RTB, mb.sizes(transfer, announced)),
                                 mb.Block(device.sequence, mb.AVAILABLE_FOR_OBTAIN, mb.sizes(transfer, announced)))
                data = device.data(transfer)
                self.assertEqual(data[:announced], self.content[offset:offset + announced])
                self.assertEqual(data[announced:], bytes(transfer - announced))
        self.assertEqual(device.exchange(mb.RTR).words(), [0, 0])
        self.assertEqual(device.exchange(mb.RHRE), mb.Block(device.sequence, mb.AVAILABLE_FOR_READ_END))
        self.assertEqual(device.control(op="status")["transfer"], "idle")

    def test_a_missing_file_is_answered_with_an_empty_name(self):
        for name in ("missing.bin", "../big.bin", "sub/big.bin"):
            with self.subTest(name=name):
                reply = self.device.exchange(mb.RHRS, mb.name_field(name))
                self.assertEqual(reply, mb.Block(self.device.sequence, mb.AVAILABLE_FOR_READ_START, bytes(68)))
                self.device.send(mb.RTR)
                self.assertEqual(self.device.refusal(), "RTR outside a read")

    def test_a_put_file_comes_before_the_folder(self):
        self.assertTrue(self.device.control(op="put", name="big.bin", base64=base64.b64encode(b"put").decode())["ok"])
        self.assertEqual(self.device.read_file("big.bin"), b"put")
        self.assertEqual(self.device.read_file("big.bin"), b"put")

    def test_empty_file(self):
        self.device.control(op="put", name="empty", base64="")
        reply = self.device.exchange(mb.RHRS, mb.name_field("empty"))
        self.assertEqual(reply.words()[16], 0)
        self.assertEqual(self.device.exchange(mb.RHRE).code, mb.AVAILABLE_FOR_READ_END)

    def test_rtb_must_ask_for_what_was_announced(self):
        self.device.exchange(mb.RHRS, mb.name_field("big.bin"))
        self.device.send(mb.RTB, mb.sizes(512, 512))
        self.assertEqual(self.device.refusal(), "RTB without RTR")
        self.device.exchange(mb.RTR)
        self.device.send(mb.RTB, mb.sizes(512, 512))
        self.assertEqual(self.device.refusal(), "RTB asks for 512 bytes, 1048576 were announced")


class FaultTest(DeviceTest):
    def fault(self, **order):
        answer = self.device.control(op="fault", **order)
        self.assertTrue(answer["ok"], answer)

    def test_stale_sequence_number_stays(self):
        self.fault(mode="stale")
        sequence = self.device.send(mb.RHWS, mb.name_field("a"))
        stale = self.device.reply(sequence - 1)
        self.assertEqual(stale.code, mb.AVAILABLE_FOR_WRITE_START)
        self.assertEqual(struct.unpack_from("<I", self.device.reply_block(), 1016)[0], sequence - 1)
        self.device.wait_polls(5)
        self.assertEqual(mb.decode(self.device.reply_block()).sequence, sequence - 1)
        # Only the next command misbehaves.
        self.assertEqual(self.device.exchange(mb.RTS).code, mb.AVAILABLE_FOR_SEND)

    def test_stale_sequence_number_for_some_polls(self):
        self.fault(mode="stale", polls=20)
        sequence = self.device.send(mb.RHWS, mb.name_field("a"))
        self.assertEqual(self.device.reply(sequence).code, mb.AVAILABLE_FOR_WRITE_START)
        replies = [mb.decode(bytes.fromhex(block)) for block in self.device.control(op="log")["replies"]]
        self.assertEqual([block.sequence for block in replies], [sequence - 1, sequence])
        self.assertEqual(replies[0].payload, replies[1].payload)
        entry = self.device.control(op="commands")["commands"][0]
        self.assertEqual(entry["replied"] - entry["poll"], 20)

    def test_faults_changing_the_reply(self):
        name = mb.name_field("a.bin")
        cases = [
            ("end magic", dict(mode="end_magic"), 32 + 64, 0xBAB0B955),
            ("end magic of a given value", dict(mode="end_magic", value=0x454F46AB), 32 + 64, 0x454F46AB),
            ("repeated sequence number", dict(mode="garble"), 1016, 1001 ^ 0xFF),
            ("head magic", dict(mode="garble", index=0), 0, 0x55464F53 ^ 0xFF),
        ]
        for what, order, offset, value in cases:
            with self.subTest(what):
                self.fault(**order)
                self.device.send(mb.RHWS, name)
                wait_until(lambda: self.device.reply_block() != bytes(1024) and
                           struct.unpack_from("<I", self.device.reply_block(), 4)[0] == self.device.sequence,
                           "the faulted reply")
                raw = self.device.reply_block()
                self.assertEqual(struct.unpack_from("<I", raw, offset)[0], value)
                with self.assertRaises(mb.BlockError):
                    mb.decode(raw)
                self.device.sequence = 1000  # every case starts from the same number
                os.pwrite(self.device.volume, bytes(2048 + 1024), 0)
                self.device.wait_polls(2)

    def test_another_name(self):
        self.device.control(op="put", name="a.bin", base64="AAAA")
        for code, reply_code in [(mb.RHWS, mb.AVAILABLE_FOR_WRITE_START), (mb.RHRS, mb.AVAILABLE_FOR_READ_START)]:
            with self.subTest(mb.CODE_NAMES[code]):
                self.fault(mode="name", name="b.bin")
                reply = self.device.exchange(code, mb.name_field("a.bin"))
                self.assertEqual(reply.code, reply_code)
                self.assertEqual(reply.payload[:64], mb.name_field("b.bin"))
        self.assertEqual(reply.words()[16], 3)

    def test_announcing_2_mib(self):
        self.device.control(op="put", name="a.bin", base64=base64.b64encode(pattern(1000)).decode())
        self.fault(mode="announce")
        self.fault(mode="announce", on="RTB", transfer=1000)
        self.device.exchange(mb.RHRS, mb.name_field("a.bin"))
        self.assertEqual(self.device.exchange(mb.RTR).words(), [0, 2097152])
        # The panel itself still offers the 1000 bytes it has.
        self.assertEqual(self.device.exchange(mb.RTB, mb.sizes(1024, 1000)).words(), [1000, 2097152])
        self.assertEqual(self.device.data(1000), pattern(1000))

    def test_silence(self):
        self.device.exchange(mb.RHWS, mb.name_field("a"))
        self.fault(mode="silence")
        sequence = self.device.send(mb.RTS)
        self.device.wait_polls(5)
        self.assertEqual(mb.decode(self.device.reply_block()).sequence, sequence - 1)
        self.assertEqual(self.device.control(op="status")["transfer"], "write")

    def test_silence_for_some_polls(self):
        self.fault(mode="silence", polls=10)
        sequence = self.device.send(mb.RHWS, mb.name_field("a"))
        self.assertEqual(self.device.reply(sequence).code, mb.AVAILABLE_FOR_WRITE_START)
        entry = self.device.control(op="commands")["commands"][0]
        self.assertEqual(entry["replied"] - entry["poll"], 10)
        self.assertEqual(len(self.device.control(op="log")["replies"]), 1)

    def test_fault_on_one_command(self):
        self.fault(mode="silence", on="RTF")
        self.device.exchange(mb.RHWS, mb.name_field("a"))
        self.device.exchange(mb.RTS)
        sequence = self.device.send(mb.RTF, mb.sizes(0, 0))
        self.device.wait_polls(5)
        self.assertEqual(mb.decode(self.device.reply_block()).sequence, sequence - 1)

    def test_unknown_faults_are_refused(self):
        for order in (dict(mode="bogus"), dict(mode="silence", on="NOPE"),
                      dict(mode="silence", on="AVAILABLE_FOR_SEND"), dict(mode="garble", index=1024),
                      dict(mode="name", name="n" * 65), dict(mode="stale", polls=-1)):
            with self.subTest(order=order):
                self.assertFalse(self.device.control(op="fault", **order)["ok"])

    def test_the_device_goes_on_after_refused_orders(self):
        for order in (dict(op="bogus"), dict(op="file", name="none"), dict(op="put", name="x", base64="!!"),
                      dict(op="get", area="D", start=0, count=1)):
            with self.subTest(order=order):
                self.assertFalse(self.device.control(**order)["ok"])
        self.assertEqual(self.device.exchange(mb.RHWS, mb.name_field("a")).code, mb.AVAILABLE_FOR_WRITE_START)

    def test_clear_faults(self):
        self.fault(mode="silence", count=3)
        self.device.control(op="clear_faults")
        self.assertEqual(self.device.exchange(mb.RHWS, mb.name_field("a")).code, mb.AVAILABLE_FOR_WRITE_START)


class LogTest(DeviceTest):
    def test_log_holds_the_blocks(self):
        self.device.exchange(mb.RHWS, mb.name_field("a"))
        log = self.device.control(op="log")
        self.assertEqual([mb.decode(bytes.fromhex(block)).code for block in log["requests"]], [mb.RHWS])
        self.assertEqual([mb.decode(bytes.fromhex(block)).code for block in log["replies"]],
                         [mb.AVAILABLE_FOR_WRITE_START])
        self.device.control(op="clear_log")
        log = self.device.control(op="log")
        self.assertEqual((log["requests"], log["replies"]), ([], []))
        self.assertEqual(self.device.control(op="commands")["commands"], [])


if __name__ == "__main__":
    unittest.main()

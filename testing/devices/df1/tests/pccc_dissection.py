"""Checks the PCCC of the DF1 device with tshark's CIP PCCC dissector.

Every command the device serves is put to it (in process, through the
whole DF1 link path); the PCCC bytes of request and reply (CMD onwards,
without DST and SRC) are then wrapped in EtherNet/IP SendRRData messages
carrying CIP Execute PCCC to the PCCC object (class 0x67), written as a
TCP session on 127.0.0.1 into a pcap file, and read back with tshark. The
check fails on a malformed packet, on any expert warning or error, and
when a decoded field differs from the command's.

Exit status: 0 passed, 1 failed, 77 tshark missing (skipped).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import df1device  # noqa: E402

CLIENT, SERVER = ("127.0.0.1", 50123), ("127.0.0.1", 44818)
VENDOR, SERIAL = 0x0001, 0x12345678

# (request application bytes after TNS, expected tshark fields of the request)
COMMANDS = [
    ("typed read N7:10", bytes([0xA2, 6, 7, 0x89, 10, 0]),
     {"cip.pccc.fnc.code_0f": "0xa2", "cip.pccc.byte.size": "6", "cip.pccc.file.num": "7",
      "cip.pccc.file.type": "0x89", "cip.pccc.element.num": "10", "cip.pccc.subelement.num": "0"}),
    ("typed read F8:1", bytes([0xA2, 4, 8, 0x8A, 1, 0]),
     {"cip.pccc.fnc.code_0f": "0xa2", "cip.pccc.byte.size": "4", "cip.pccc.file.num": "8",
      "cip.pccc.file.type": "0x8a", "cip.pccc.element.num": "1"}),
    ("typed read T4:2", bytes([0xA2, 6, 4, 0x86, 2, 0]),
     {"cip.pccc.fnc.code_0f": "0xa2", "cip.pccc.file.type": "0x86", "cip.pccc.element.num": "2"}),
    ("typed write N7:0", bytes([0xAA, 4, 7, 0x89, 0, 0, 0x34, 0x12, 0x10, 0x10]),
     {"cip.pccc.fnc.code_0f": "0xaa", "cip.pccc.byte.size": "4", "cip.pccc.file.num": "7",
      "cip.pccc.file.type": "0x89", "cip.pccc.element.num": "0"}),
    ("typed write T4:0.PRE", bytes([0xAA, 2, 4, 0x86, 0, 1, 0xE8, 0x03]),
     {"cip.pccc.fnc.code_0f": "0xaa", "cip.pccc.subelement.num": "1"}),
    ("masked write N7:5/9", bytes([0xAB, 2, 7, 0x89, 5, 0, 0x00, 0x02, 0x00, 0x02]),
     {"cip.pccc.fnc.code_0f": "0xab", "cip.pccc.data": "020789050000020002"}),
    ("word range read N7:10", bytes([0x01, 0, 0, 2, 0, 0x06, 7, 10, 4]),
     {"cip.pccc.fnc.code_0f": "0x01"}),
    ("word range write N7:10", bytes([0x00, 0, 0, 2, 0, 0x06, 7, 10, 0x34, 0x12, 0x78, 0x56]),
     {"cip.pccc.fnc.code_0f": "0x00"}),
    ("read-modify-write B3:0/15", bytes([0x26, 0x06, 3, 0, 0xFF, 0xFF, 0x00, 0x80, 0x06, 3, 1, 0xFE, 0xFF, 0x02, 0x00]),
     {"cip.pccc.fnc.code_0f": "0x26"}),
    ("typed read of no file", bytes([0xA2, 2, 9, 0x89, 0, 0]),
     {"cip.pccc.fnc.code_0f": "0xa2", "cip.pccc.file.num": "9"}),
]
# Expected fields of the replies, in the order of COMMANDS.
SUCCESS = {"cip.pccc.resp.code": "0x4f", "cip.pccc.gs.status": "0x00"}
REPLIES = [
    dict(SUCCESS, **{"cip.pccc.data": "341278560000"}),
    dict(SUCCESS, **{"cip.pccc.data": "0000803f"}),
    dict(SUCCESS, **{"cip.pccc.data": "000000000000"}),
    SUCCESS,
    SUCCESS,
    SUCCESS,
    dict(SUCCESS, **{"cip.pccc.data": "34127856"}),
    SUCCESS,
    SUCCESS,
    {"cip.pccc.resp.code": "0x4f", "cip.pccc.gs.status": "0xf0", "cip.pccc.es.status": "0x06"},
]
FIELDS = sorted({name for _, _, fields in COMMANDS for name in fields} | {name for fields in REPLIES for name in fields}
                | {"cip.pccc.tns.code"})


class Session:
    def __init__(self):
        self.state, self.fault = {}, None


def exchange(device, tns, command):
    """The PCCC bytes (CMD onwards) of the request and of the device's reply."""
    app = bytes([device.station, 0, 0x0F, 0]) + struct.pack("<H", tns) + command
    wire = device.answer(df1device.link_frame(app), Session())
    assert wire[:2] == df1device.DLE_ACK, wire.hex()
    reply = df1device.Df1Device.unframe(wire[2:])
    assert reply is not None, wire.hex()
    return app[2:], reply[2:]


def cip_request(pccc):
    requester = bytes([7]) + struct.pack("<HI", VENDOR, SERIAL)
    return bytes([0x4B, 0x02, 0x20, 0x67, 0x24, 0x01]) + requester + pccc


def cip_reply(pccc):
    requester = bytes([7]) + struct.pack("<HI", VENDOR, SERIAL)
    return bytes([0xCB, 0x00, 0x00, 0x00]) + requester + pccc


def send_rr_data(cip, context):
    items = struct.pack("<IHH", 0, 0, 2) + struct.pack("<HH", 0x0000, 0) + struct.pack("<HH", 0x00B2, len(cip)) + cip
    return struct.pack("<HHII8sI", 0x006F, len(items), 0x01020304, 0, context, 0) + items


class Capture:
    """A TCP session between CLIENT and SERVER written as a pcap file."""

    def __init__(self):
        self.packets = []
        self.seq = {CLIENT: 1000, SERVER: 5000}

    def segment(self, source, flags, payload=b""):
        target = SERVER if source == CLIENT else CLIENT
        tcp = struct.pack("!HHIIBBHHH", source[1], target[1], self.seq[source], self.seq[target],
                          5 << 4, flags, 65535, 0, 0)
        self.seq[source] += len(payload) + (1 if flags & 0x02 else 0)
        total = 20 + len(tcp) + len(payload)
        ip = struct.pack("!BBHHHBBH4s4s", 0x45, 0, total, len(self.packets), 0x4000, 64, 6, 0,
                         bytes([127, 0, 0, 1]), bytes([127, 0, 0, 1]))
        ip = ip[:10] + struct.pack("!H", self.checksum(ip)) + ip[12:]
        tcp = tcp[:16] + struct.pack("!H", self.tcp_checksum(ip, tcp + payload)) + tcp[18:]
        ethernet = b"\x00" * 12 + b"\x08\x00"
        self.packets.append(ethernet + ip + tcp + payload)

    def handshake(self):
        self.segment(CLIENT, 0x02)
        self.segment(SERVER, 0x12)
        self.segment(CLIENT, 0x10)

    @staticmethod
    def checksum(data):
        if len(data) % 2:
            data += b"\x00"
        total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
        while total >> 16:
            total = (total & 0xFFFF) + (total >> 16)
        return ~total & 0xFFFF

    def tcp_checksum(self, ip, segment):
        pseudo = ip[12:20] + struct.pack("!BBH", 0, 6, len(segment))
        return self.checksum(pseudo + segment)

    def write(self, path):
        with open(path, "wb") as out:
            out.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
            for i, packet in enumerate(self.packets):
                out.write(struct.pack("<IIII", 1700000000, i * 1000, len(packet), len(packet)))
                out.write(packet)


def same(field, decoded, expected):
    """Data compare as hex text, numbers by value (tshark prints them in hex)."""
    if field == "cip.pccc.data":
        return decoded.lower().replace(":", "") == expected
    try:
        return int(decoded, 0) == int(expected, 0)
    except ValueError:
        return False


def main():
    tshark = shutil.which("tshark")
    if not tshark:
        print("tshark is not installed: skipped")
        return 77
    device = df1device.Df1Device()
    device.configure(type("Options", (), {"station": 1, "file": []})())
    device.area("N7").set(10, [0x1234, 0x5678])
    device.area("F8").set(1, [0x3F800000])
    capture = Capture()
    capture.handshake()
    for index, (_, command, _) in enumerate(COMMANDS):
        request, reply = exchange(device, 0x1000 + index, command)
        context = struct.pack("<Q", index + 1)
        capture.segment(CLIENT, 0x18, send_rr_data(cip_request(request), context))
        capture.segment(SERVER, 0x18, send_rr_data(cip_reply(reply), context))
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "pccc.pcap")
        capture.write(path)
        verbose = subprocess.run([tshark, "-n", "-r", path, "-V"], capture_output=True, text=True, timeout=60)
        for line in verbose.stdout.splitlines():
            if "Malformed" in line or "Expert Info (Warning" in line or "Expert Info (Error" in line:
                failures.append("tshark: " + line.strip())
        command_line = [tshark, "-n", "-r", path, "-Y", "tcp.len > 0", "-T", "fields", "-E", "separator=|"]
        for name in FIELDS:
            command_line += ["-e", name]
        rows = subprocess.run(command_line, capture_output=True, text=True, timeout=60).stdout.splitlines()
    if len(rows) != 2 * len(COMMANDS):
        failures.append("tshark decoded %d messages, not %d" % (len(rows), 2 * len(COMMANDS)))
    for index, row in enumerate(rows[:2 * len(COMMANDS)]):
        decoded = dict(zip(FIELDS, row.split("|")))
        name, _, request_fields = COMMANDS[index // 2]
        expected = dict(request_fields if index % 2 == 0 else REPLIES[index // 2])
        expected["cip.pccc.tns.code"] = "%d" % (0x1000 + index // 2)
        for field, value in expected.items():
            if not same(field, decoded.get(field, ""), value):
                failures.append("%s %s: %s is %r, not %r" % (name, ("request", "reply")[index % 2], field,
                                                            decoded.get(field), value))
    for failure in failures:
        print(failure)
    print("%d messages decoded, %d failures" % (len(rows), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

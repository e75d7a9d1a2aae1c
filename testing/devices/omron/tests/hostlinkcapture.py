"""The FINS bodies of the device's Host Link FA frames decode with tshark's
"omron" dissector.

Runs a session against the device on a pty (reads and writes of the area
code kinds, run and stop, forced set/reset, refused requests), takes the
FINS command and response out of every FA frame, puts each behind the FINS
header the FA frame stands for (ICF, DA2, SA2 and SID from the frame, GCT 2,
networks and nodes 0) in one UDP datagram on loopback port 9600, writes
them into a pcap file and has tshark decode it: every frame must be FINS,
with no malformed packet and no expert warning or error.

Usage: python3 hostlinkcapture.py <finsdevice.py>
"""

import os
import select
import struct
import subprocess
import sys
import tempfile
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from finscapture import verdict  # noqa: E402
from pcapwriter import UdpPcapWriter  # noqa: E402

PORT = 9600
CLIENT_PORT = 50124
ANSWER_TIMEOUT = 5.0


def fcs(text):
    value = 0
    for byte in text:
        value ^= byte
    return b"%02X" % value


def fa_frame(command, parameters, sid):
    text = b"@00FA0000000%02X" % sid + (command + parameters).hex().upper().encode()
    return text + fcs(text) + b"*\r"


def session_requests():
    reads = [
        (0x82, 100, 0, 3), (0xB0, 10, 0, 2), (0xB1, 5, 0, 1), (0xB2, 5, 0, 1), (0xB3, 5, 0, 1),
        (0x89, 5, 0, 1), (0x89, 0x800A, 0, 1), (0xBC, 0x0205, 0, 1), (0xDC, 0x0103, 0, 1),
        (0x98, 100, 0, 1), (0xA2, 100, 0, 1), (0x30, 1, 5, 3), (0x02, 14, 0, 4), (0x09, 5, 0, 10),
        (0x09, 0x8005, 0, 2), (0x06, 3, 0, 1),
        (0x82, 32767, 0, 2),  # refused: past the end of D
    ]
    writes = [
        (0x82, 100, 0, 1, b"\x01\x02"), (0x82, 100, 0, 2, b"\x33\x44\x11\x22"), (0x30, 1, 5, 1, b"\x01"),
        (0xBC, 0x0205, 0, 1, b"\x00\xff"), (0xDC, 0x0103, 0, 1, b"\x12\x34\xab\xcd"), (0xA2, 100, 0, 1, b"\x02\x50"),
        (0x09, 5, 0, 1, b"\x01"),  # refused: flags are read-only
    ]
    requests = [(b"\x01\x02", struct.pack(">BHBH", area, address, bit, count) + data)
                for area, address, bit, count, data in writes]
    requests += [(b"\x01\x01", struct.pack(">BHBH", *read)) for read in reads]
    forced = struct.pack(">HHBHB", 1, 0x8001, 0x09, 5, 0)
    requests += [
        (b"\x23\x01", forced),                      # refused in run mode
        (b"\x04\x01", b"\xff\xff\x02"),             # monitor mode
        (b"\x23\x01", forced),
        (b"\x23\x01", struct.pack(">HHBHBHBHB", 2, 0x8000, 0x09, 5, 0, 0x8001, 0x09, 0x8003, 0)),
        (b"\x04\x02", b""),                         # program mode
        (b"\x04\x01", b"\xff\xff\x04"),             # run mode
    ]
    return [fa_frame(command, parameters, sid & 0xFF) for sid, (command, parameters) in enumerate(requests, 1)]


def fins_body(frame, answer):
    """The FINS frame that an FA request (answer False) or answer carries,
    behind the FINS header it stands for."""
    text = frame[:-4].decode("ascii")
    fields = text[7:] if answer else text[5:]  # past the end code / the wait time
    if answer:
        icf, da2, sa2, sid = (int(fields[i:i + 2], 16) for i in range(0, 8, 2))
    else:
        icf, da2, sa2, sid = (int(fields[i:i + 2], 16) for i in range(1, 9, 2))
        fields = fields[1:]
    return bytes([icf, 0, 2, 0, 0, da2, 0, 0, sa2, sid]) + bytes.fromhex(fields[8:])


def receive_answer(line):
    answer = b""
    deadline = time.monotonic() + ANSWER_TIMEOUT
    while not answer.endswith(b"*\r"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([line], [], [], left)[0]:
            raise RuntimeError("no complete answer, got %r" % answer)
        answer += os.read(line, 4096)
    return answer


def main():
    line, device_side = os.openpty()
    tty.setraw(line)
    device = subprocess.Popen([sys.executable, sys.argv[1], "--serial", os.ttyname(device_side)],
                              stdout=subprocess.PIPE, text=True)
    try:
        device.stdout.readline()
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "hostlink-fins.pcap")
            capture = UdpPcapWriter(path, PORT, CLIENT_PORT)
            requests = session_requests()
            for request in requests:
                os.write(line, request)
                answer = receive_answer(line)
                capture.packet(True, fins_body(request, False))
                capture.packet(False, fins_body(answer, True))
            capture.close()
            return verdict(path, "udp.port==%d" % PORT, 2 * len(requests))
    finally:
        device.kill()
        device.wait()
        os.close(line)
        os.close(device_side)


if __name__ == "__main__":
    sys.exit(main())

"""The FINS/TCP device's frames decode with tshark's "omron" dissector.

Runs a session against the device (node address exchange, reads and writes
of every area code kind, a refused request), writes its frames into a pcap
file as one TCP stream on loopback and has tshark decode it: every frame must
be FINS, with no malformed packet and no expert warning or error.

Usage: python3 finscapture.py <finsdevice.py>
"""

import os
import socket
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from pcapwriter import TcpPcapWriter  # noqa: E402

PORT = 9600
CLIENT_PORT = 50123


def start(device):
    process = subprocess.Popen([sys.executable, device, "--tcp", "0"], stdout=subprocess.PIPE, text=True)
    ready = process.stdout.readline().split()
    ports = dict(field.split("=") for field in ready[1:])
    return process, int(ports["tcp"]), int(ports["control"])


def receive_frame(stream):
    data = b""
    while len(data) < 16 or len(data) < 8 + struct.unpack(">I", data[4:8])[0]:
        chunk = stream.recv(4096)
        if not chunk:
            raise RuntimeError("the device closed the connection")
        data += chunk
    return data


def fins(sid, command, parameters):
    frame = bytes([0x80, 0, 2, 0, 1, 0, 0, 2, 0, sid]) + command + parameters
    return b"FINS" + struct.pack(">III", 8 + len(frame), 2, 0) + frame


def read(sid, area, address, bit, count):
    return fins(sid, b"\x01\x01", struct.pack(">BHBH", area, address, bit, count))


def write(sid, area, address, bit, count, data):
    return fins(sid, b"\x01\x02", struct.pack(">BHBH", area, address, bit, count) + data)


def session_requests():
    node = b"FINS" + struct.pack(">IIII", 12, 0, 0, 0)
    requests = [node]
    cases = [
        (0x82, 100, 0, 3, b"\x00\x01\x00\x02\x00\x03"),   # DM words
        (0xB0, 10, 0, 1, b"\x2a\x3b"),                    # CIO words
        (0x30, 10, 4, 2, b"\x01\x00"),                    # CIO bits
        (0x02, 100, 15, 3, b"\x01\x01\x00"),              # DM bits
        (0xB1, 5, 0, 1, b"\x12\x34"),                     # WR
        (0xB2, 5, 0, 1, b"\x12\x34"),                     # HR
        (0xB3, 5, 0, 1, b"\x12\x34"),                     # AR
        (0x89, 5, 0, 1, b"\x00\x05"),                     # timer present value
        (0x89, 0x8005, 0, 1, b"\x00\x06"),                # counter present value
        (0xBC, 0x0203, 0, 1, b"\x00\x07"),                # data register
        (0xDC, 0x0102, 0, 1, b"\x00\x01\x00\x02"),        # index register
        (0x98, 7, 0, 1, b"\x00\x08"),                     # EM current bank
        (0xA2, 100, 0, 1, b"\x00\x09"),                   # EM bank 2
        (0x60, 5, 0, 1, b"\x00\x0a"),                     # EM bank 0x10
        (0xE0, 5, 3, 1, b"\x01"),                         # EM bank 0x10 bits
    ]
    sid = 0
    for area, address, bit, count, data in cases:
        sid += 1
        requests.append(write(sid, area, address, bit, count, data))
        sid += 1
        requests.append(read(sid, area, address, bit, count))
    for area, address in ((0x09, 5), (0x09, 0x8005), (0x06, 2)):  # flags
        sid += 1
        requests.append(read(sid, area, address, 0, 10))
    sid += 1
    requests.append(read(sid, 0x82, 32767, 0, 2))  # refused: past the end of DM
    return requests


def main():
    device, tcp, control = start(sys.argv[1])
    try:
        stream = socket.create_connection(("127.0.0.1", tcp), timeout=3)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "fins.pcap")
            capture = TcpPcapWriter(path, PORT, CLIENT_PORT)
            requests = session_requests()
            for request in requests:
                stream.sendall(request)
                reply = receive_frame(stream)
                capture.packet(True, request)
                capture.packet(False, reply)
            capture.close()
            stream.close()
            return verdict(path, "tcp.port==%d" % PORT, 2 * len(requests))
    finally:
        device.kill()
        device.wait()


def verdict(path, port_filter, frames):
    """0 when tshark decodes all `frames` of the capture at `path` as FINS,
    with no malformed packet and no expert warning or error; 1 otherwise,
    after printing why."""
    decode_as = "%s,omron" % port_filter
    decoded = subprocess.run(["tshark", "-r", path, "-d", decode_as, "-V", "-z", "expert"],
                             capture_output=True, text=True, timeout=60)
    summary = subprocess.run(["tshark", "-r", path, "-d", decode_as, "-Y", "omron",
                              "-T", "fields", "-e", "frame.number"], capture_output=True, text=True, timeout=60)
    failures = []
    if decoded.returncode != 0:
        failures.append("tshark failed: " + decoded.stderr)
    for word in ("Malformed", "Warning", "Error/", "Warns (", "Errors ("):
        if word in decoded.stdout:
            failures.append("tshark reports %r" % word)
    fins_frames = len(summary.stdout.split())
    if fins_frames != frames:
        failures.append("%d frames decoded as FINS, %d sent" % (fins_frames, frames))
    if failures:
        print(decoded.stdout[-6000:])
        print("\n".join(failures))
        print("0 passed, 1 failed")
        return 1
    print("%d FINS frames decoded cleanly" % fins_frames)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The EtherNet/IP device's frames decode with tshark's EtherNet/IP dissectors.

Runs a session against the device: RegisterSession, the three list
requests, a command the device does not know, and, with --cip, CIP over
SendRRData (the identity object, Read and Write Tag, Multiple_Service_Packet,
Unconnected_Send, Execute PCCC) and over a Forward_Open connection (SendUnitData, then
Forward_Close); UnRegisterSession last. The session is captured on "lo"
(or, where live capture is not allowed, its frames are written into a pcap
file as one TCP stream) and decoded by tshark: no malformed packet, no
expert warning or error, every frame with data EtherNet/IP, and each
expected protocol present.

Usage: python3 eipsession.py <eipdevice.py> [--cip]
"""

import os
import socket
import struct
import subprocess
import sys
import tempfile

import enipcapture

SENDER_CONTEXT = b"session1"


def start(device):
    process = subprocess.Popen([sys.executable, device, "--tcp", "0"], stdout=subprocess.PIPE, text=True)
    ports = dict(field.split("=") for field in process.stdout.readline().split()[1:])
    return process, int(ports["tcp"]), int(ports["control"])


def frame(command, data=b"", handle=0):
    return struct.pack("<HHII8sI", command, len(data), handle, 0, SENDER_CONTEXT, 0) + data


def rr(handle, message):
    items = struct.pack("<HHHHH", 2, 0x0000, 0, 0x00B2, len(message)) + message
    return frame(0x006F, struct.pack("<IH", 0, 10) + items, handle)


def unit(handle, connection, sequence, message):
    items = struct.pack("<HHHIHHH", 2, 0x00A1, 4, connection, 0x00B1, 2 + len(message), sequence) + message
    return frame(0x0070, struct.pack("<IH", 0, 0) + items, handle)


def symbol(name, *elements):
    path = bytes([0x91, len(name)]) + name.encode() + (b"\0" if len(name) % 2 else b"")
    for element in elements:
        path += bytes([0x28, element]) if element < 256 else b"\x29\x00" + struct.pack("<H", element)
    return path


def request(service, path, data=b""):
    return bytes([service, len(path) // 2]) + path + data


def unconnected_send(message, slot=0):
    pad = b"\0" if len(message) % 2 else b""
    data = bytes([0x0A, 0x09]) + struct.pack("<H", len(message)) + message + pad + bytes([1, 0, 1, slot])
    return request(0x52, bytes([0x20, 0x06, 0x24, 0x01]), data)


def pccc(tns, command):
    requestor = bytes([7]) + struct.pack("<HI", 0x004D, 0x38BE3B1F)
    return request(0x4B, bytes([0x20, 0x67, 0x24, 0x01]), requestor + bytes([0x0F, 0]) + struct.pack("<H", tns) + command)


FORWARD_OPEN_PATH = bytes([1, 0, 0x20, 0x02, 0x24, 0x01])
TRIPLET = (2, 0x501B, 0x12345678)


def forward_open():
    fixed = struct.pack("<BBIIHHIB3xIHIHBB", 5, 247, 0x80000002, 0x80FE0001, *TRIPLET, 2,
                        2000000, 0x43F8, 2000000, 0x43F8, 0xA3, len(FORWARD_OPEN_PATH) // 2)
    return request(0x54, bytes([0x20, 0x06, 0x24, 0x01]), fixed + FORWARD_OPEN_PATH)


def forward_close():
    fixed = struct.pack("<BBHHIBB", 7, 154, *TRIPLET, len(FORWARD_OPEN_PATH) // 2, 0)
    return request(0x4E, bytes([0x20, 0x06, 0x24, 0x01]), fixed + FORWARD_OPEN_PATH)


def multiple_service(*messages):
    offsets, position = b"", 2 + 2 * len(messages)
    for message in messages:
        offsets += struct.pack("<H", position)
        position += len(message)
    return request(0x0A, bytes([0x20, 0x02, 0x24, 0x01]), struct.pack("<H", len(messages)) + offsets + b"".join(messages))


def unconnected_messages():
    return [
        multiple_service(request(0x4C, symbol("IntTag"), struct.pack("<H", 1)),
                         request(0x4D, symbol("SintTag"), struct.pack("<HHb", 0xC2, 1, -3))),
        request(0x01, bytes([0x20, 0x01, 0x24, 0x01])),
        request(0x4D, symbol("DintTag"), struct.pack("<HHi", 0xC4, 1, -123456)),
        request(0x4C, symbol("DintTag"), struct.pack("<H", 1)),
        request(0x4D, symbol("RealArray", 2), struct.pack("<HHff", 0xCA, 2, 1.5, -2.25)),
        request(0x4C, symbol("RealArray", 2), struct.pack("<H", 2)),
        request(0x4D, symbol("StringTag"), struct.pack("<HHB", 0xDA, 1, 5) + b"Hello"),
        request(0x4C, symbol("StringTag"), struct.pack("<H", 1)),
        request(0x4C, symbol("NoSuchTag"), struct.pack("<H", 1)),
        request(0x4C, symbol("DintArray", 9), struct.pack("<H", 2)),
        unconnected_send(request(0x4C, symbol("BoolTag"), struct.pack("<H", 1))),
        unconnected_send(request(0x4C, symbol("BoolTag"), struct.pack("<H", 1)), slot=3),
        pccc(1, bytes([0x68]) + struct.pack("<HH", 0, 2) + bytes([0x06, 7, 10]) + struct.pack("<H", 2)),
        pccc(2, bytes([0x67]) + struct.pack("<HH", 0, 1) + bytes([0x06, 7, 10, 0x99, 0x09, 3, 0x42]) + b"\x34\x12"),
        unconnected_send(pccc(3, bytes([0xA2, 4, 8, 0x8A, 1, 0]))),
        pccc(4, bytes([0xAA, 2, 7, 0x89, 0xFF, 0x2C, 0x01, 0]) + b"\x01\x00"),
        pccc(5, bytes([0xA2, 2, 9, 0x89, 0, 0])),
        pccc(6, bytes([0x68]) + struct.pack("<HH", 0, 2) + bytes([0x06, 8, 0]) + struct.pack("<H", 2)),
        pccc(7, bytes([0x68]) + struct.pack("<HH", 0, 1) + bytes([0x0E, 4, 2, 2]) + struct.pack("<H", 1)),
        pccc(8, bytes([0xAB, 2, 7, 0x89, 5, 0]) + b"\x00\x02\x00\x02"),
    ]


def connected_messages():
    return [
        request(0x4C, symbol("DintTag"), struct.pack("<H", 1)),
        request(0x4D, symbol("BoolTag"), struct.pack("<HHB", 0xC1, 1, 1)),
        request(0x4C, symbol("Grid", 1, 2), struct.pack("<H", 1)),
        pccc(9, bytes([0xA2, 4, 7, 0x89, 10, 0])),
    ]


def exchange(stream, data, answered=True):
    stream.sendall(data)
    if not answered:
        return b""
    reply = b""
    while len(reply) < 24 or len(reply) < 24 + struct.unpack_from("<H", reply, 2)[0]:
        chunk = stream.recv(4096)
        if not chunk:
            raise RuntimeError("the device closed the connection")
        reply += chunk
    return reply


def run_session(port, with_cip):
    """The (request, reply) pairs of one session."""
    pairs = []
    stream = socket.create_connection(("127.0.0.1", port), timeout=5)

    def ask(data, answered=True):
        reply = exchange(stream, data, answered)
        pairs.append((data, reply))
        return reply

    handle = struct.unpack_from("<I", ask(frame(0x0065, struct.pack("<HH", 1, 0))), 4)[0]
    for command in (0x0004, 0x0063, 0x0064, 0x0099):
        ask(frame(command, handle=handle))
    if with_cip:
        for message in unconnected_messages():
            ask(rr(handle, message))
        opened = ask(rr(handle, forward_open()))
        connection = struct.unpack_from("<I", opened, 44)[0]
        for sequence, message in enumerate(connected_messages(), 1):
            ask(unit(handle, connection, sequence, message))
        ask(rr(handle, forward_close()))
    ask(frame(0x0066, handle=handle), answered=False)
    stream.settimeout(5)
    stream.recv(1)  # the device ends the connection
    stream.close()
    return pairs


def main():
    device, tcp, _control = start(sys.argv[1])
    with_cip = "--cip" in sys.argv[2:]
    protocols = ["enip", "cip", "cipcm", "cippccc"] if with_cip else ["enip"]
    try:
        with tempfile.TemporaryDirectory() as folder, enipcapture.LiveCapture(tcp, folder) as live:
            pairs = run_session(tcp, with_cip)
            live.stop()
            path = live.path
            if not path:
                path = os.path.join(folder, "written.pcap")
                writer = enipcapture.TcpPcapWriter(path, tcp, enipcapture.CLIENT_PORT)
                for data, reply in pairs:
                    writer.packet(True, data)
                    if reply:
                        writer.packet(False, reply)
                writer.close()
            frames = sum(1 + bool(reply) for _, reply in pairs)
            failures = enipcapture.check(path, tcp, protocols, frames)
    finally:
        device.kill()
        device.wait()
    print("%s capture of %d frames" % ("live" if live.path else "written", frames))
    if failures:
        print("\n".join(failures))
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

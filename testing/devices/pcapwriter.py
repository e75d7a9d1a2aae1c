"""Pcap files for tshark to decode what a test exchanged with a scripted
device: a TCP stream or UDP datagrams between a client port and the
device's port on 127.0.0.1, a millisecond apart."""

import socket
import struct

LOOPBACK = socket.inet_aton("127.0.0.1")


def ip_checksum(header):
    total = sum(struct.unpack(">%dH" % (len(header) // 2), header))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


class PcapFile:
    """IPv4 packets between 127.0.0.1:client_port and 127.0.0.1:port."""

    def __init__(self, path, port, client_port):
        self.file = open(path, "wb")
        self.file.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
        self.ports = {True: (client_port, port), False: (port, client_port)}
        self.time = 1_700_000_000.0

    def write(self, protocol, transport_header, payload):
        """One packet of the IP `protocol` (6 TCP, 17 UDP)."""
        length = 20 + len(transport_header) + len(payload)
        ip = struct.pack(">BBHHHBBH4s4s", 0x45, 0, length, 0, 0x4000, 64, protocol, 0, LOOPBACK, LOOPBACK)
        ip = ip[:10] + struct.pack(">H", ip_checksum(ip)) + ip[12:]
        frame = b"\x00" * 12 + b"\x08\x00" + ip + transport_header + payload
        self.time += 0.001
        seconds = int(self.time)
        self.file.write(struct.pack("<IIII", seconds, int((self.time - seconds) * 1e6), len(frame), len(frame)))
        self.file.write(frame)

    def close(self):
        self.file.close()


class TcpPcapWriter(PcapFile):
    """One TCP stream, opened by the client with the three-way handshake."""

    def __init__(self, path, port, client_port):
        super().__init__(path, port, client_port)
        self.seq = {True: 1000, False: 5000}
        self.packet(True, b"", 0x02)
        self.packet(False, b"", 0x12)
        self.packet(True, b"", 0x10)

    def packet(self, from_client, payload, flags=0x18):
        source, destination = self.ports[from_client]
        seq = self.seq[from_client]
        ack = self.seq[not from_client] if flags & 0x10 else 0
        tcp = struct.pack(">HHIIBBHHH", source, destination, seq, ack, 5 << 4, flags, 65535, 0, 0)
        self.write(6, tcp, payload)
        self.seq[from_client] = seq + len(payload) + (1 if flags & 0x02 else 0)


class UdpPcapWriter(PcapFile):
    """Datagrams, each a packet."""

    def packet(self, from_client, payload):
        source, destination = self.ports[from_client]
        self.write(17, struct.pack(">HHHH", source, destination, 8 + len(payload), 0), payload)

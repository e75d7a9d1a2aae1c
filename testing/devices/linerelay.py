"""A relay between a driver and a scripted device that can make the line
misbehave, whatever the protocol on it.

Command line:
  python3 linerelay.py --serial            two pty pairs: the driver opens
                                           one end, the device the other
  python3 linerelay.py --udp PORT [--device-host H] [--host A] [--port P]
                                           a UDP port for the driver (P on
                                           loopback address A; default a
                                           free one on 127.0.0.1); what
                                           comes there goes on to the
                                           device's UDP PORT on H (default
                                           127.0.0.1). A controller whose
                                           peer binds the port number it
                                           sends to, and that answers to
                                           its own number, has the device
                                           and the relay serve the same P
                                           on loopback addresses of their
                                           own.
On start the relay prints one line,
  "READY driver=<pty> device=<pty> control=<port>"   (serial)
  "READY udp=<port> control=<port>"                  (UDP)
and relays until it is ended.

What the driver sends reaches the device at once and unchanged. What the
device sends back is a reply: on a serial line the bytes that follow each
other with less than --gap-ms (default 20) between them, on UDP one
datagram. A reply is passed on at once and whole unless the test ordered
otherwise on the control port (one JSON object a line each way):

  {"op": "shape", "count": n, "delay_ms": d, "pieces": [a, b],
   "pause_ms": p, "noise": hex}
        the next n replies (-1: every reply until "clear") are held d ms,
        preceded by the noise bytes, and (serial only) written in pieces
        of a, a+1, ... b, a, ... bytes with p ms between them; every key
        but "op" may be left out
  {"op": "clear"}          replies pass on as they come again
  {"op": "stats"}   -> {"ok": true, "requests": n, "replies": n}
        the requests (bursts from the driver) and replies seen so far

Every answer is {"ok": true, ...} or {"ok": false, "error": text}. Replies
are delivered in the order they came, a held one holding up those after
it, as a slow line would.
"""

import argparse
import json
import os
import selectors
import socket
import sys
import time
import tty

import peerending


class Shape:
    def __init__(self, order=None):
        order = order or {}
        self.count = int(order.get("count", 1))
        self.delay = float(order.get("delay_ms", 0)) / 1000.0
        pieces = order.get("pieces") or [0, 0]
        self.smallest, self.largest = int(pieces[0]), int(pieces[-1])
        if self.smallest < 0 or self.largest < self.smallest:
            raise ValueError("pieces must be [smallest, largest] with 0 <= smallest <= largest")
        self.pause = float(order.get("pause_ms", 0)) / 1000.0
        self.noise = bytes.fromhex(order.get("noise", ""))

    def pieces(self, data):
        if self.largest == 0:
            return [data]
        out, size, at = [], self.smallest or 1, 0
        while at < len(data):
            out.append(data[at:at + size])
            at += size
            size = size + 1 if size < self.largest else (self.smallest or 1)
        return out


PASS_THROUGH = Shape({"count": -1})


class Relay:
    def __init__(self, gap):
        self.gap = gap
        self.selector = selectors.DefaultSelector()
        self.shape = PASS_THROUGH
        self.requests = 0
        self.replies = 0
        self.outbox = []          # (due time, bytes), in order
        self.last_reply_byte = 0.0
        self.last_request_byte = 0.0
        self.open_reply = None    # the reply being gathered (serial)

    # --- shaping

    def take_shape(self):
        shape = self.shape
        if shape.count > 0:
            shape.count -= 1
            if shape.count == 0:
                self.shape = PASS_THROUGH
        return shape

    def schedule(self, data, now, split):
        shape = self.take_shape()
        due = max(now + shape.delay, self.outbox[-1][0] if self.outbox else 0)
        if shape.noise:
            self.outbox.append((due, shape.noise))
        for index, piece in enumerate(shape.pieces(data) if split else [data]):
            self.outbox.append((due + index * shape.pause, piece))

    def next_due(self):
        return self.outbox[0][0] if self.outbox else None

    # --- control

    def serve_control(self, listener):
        connection, _ = listener.accept()
        connection.setblocking(False)
        self.selector.register(connection, selectors.EVENT_READ, ("control", bytearray()))

    def control(self, connection, pending):
        data = connection.recv(4096)
        if not data:
            self.selector.unregister(connection)
            connection.close()
            return
        pending.extend(data)
        while b"\n" in pending:
            line, _, rest = bytes(pending).partition(b"\n")
            pending[:] = rest
            connection.sendall((json.dumps(self.order(line)) + "\n").encode())

    def order(self, line):
        try:
            order = json.loads(line)
            op = order.get("op")
            if op == "shape":
                self.shape = Shape(order)
                return {"ok": True}
            if op == "clear":
                self.shape = PASS_THROUGH
                return {"ok": True}
            if op == "stats":
                return {"ok": True, "requests": self.requests, "replies": self.replies}
            return {"ok": False, "error": "unknown op %r" % op}
        except (ValueError, TypeError, AttributeError) as error:
            return {"ok": False, "error": str(error)}

    def run(self, deliver):
        while True:
            due = self.next_due()
            timeout = None if due is None else max(0.0, due - time.monotonic())
            if self.open_reply is not None:
                closes = self.last_reply_byte + self.gap - time.monotonic()
                timeout = max(0.0, closes) if timeout is None else min(timeout, max(0.0, closes))
            for key, _ in self.selector.select(timeout):
                kind = key.data[0] if isinstance(key.data, tuple) else key.data
                if kind == "control":
                    self.control(key.fileobj, key.data[1])
                elif kind == "listener":
                    self.serve_control(key.fileobj)
                else:
                    self.on_input(kind, key.fileobj)
            now = time.monotonic()
            if self.open_reply is not None and now - self.last_reply_byte >= self.gap:
                self.schedule(bytes(self.open_reply), now, split=True)
                self.open_reply = None
            while self.outbox and self.outbox[0][0] <= now:
                deliver(self.outbox.pop(0)[1])


class SerialRelay(Relay):
    def __init__(self, gap):
        super().__init__(gap)
        self.driver_master, self.driver_slave = self.raw_pty()
        self.device_master, self.device_slave = self.raw_pty()
        self.selector.register(self.driver_master, selectors.EVENT_READ, "driver")
        self.selector.register(self.device_master, selectors.EVENT_READ, "device")

    @staticmethod
    def raw_pty():
        master, slave = os.openpty()
        tty.setraw(slave)
        return master, slave

    def paths(self):
        return "driver=%s device=%s" % (os.ttyname(self.driver_slave), os.ttyname(self.device_slave))

    def on_input(self, side, descriptor):
        try:
            data = os.read(descriptor, 4096)
        except OSError:
            return  # the other end is not open (yet)
        now = time.monotonic()
        if side == "driver":
            if now - self.last_request_byte >= self.gap:
                self.requests += 1
            self.last_request_byte = now
            os.write(self.device_master, data)
            return
        if self.open_reply is None:
            self.open_reply = bytearray()
            self.replies += 1
        self.open_reply.extend(data)
        self.last_reply_byte = now

    def deliver(self, data):
        os.write(self.driver_master, data)


class UdpRelay(Relay):
    """One socket for both ends: a datagram from the device's address is a
    reply, any other a request of the driver's. Serving the port number of
    a controller that answers to its own number, the relay gets its replies
    as the panel would."""

    def __init__(self, gap, device, own):
        super().__init__(gap)
        self.device = device
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(own)
        self.driver = None
        self.selector.register(self.sock, selectors.EVENT_READ, "datagram")

    def paths(self):
        return "udp=%d" % self.sock.getsockname()[1]

    def on_input(self, _, sock):
        data, sender = sock.recvfrom(65536)
        if sender != self.device:
            self.driver = sender
            self.requests += 1
            self.sock.sendto(data, self.device)
            return
        self.replies += 1
        self.schedule(data, time.monotonic(), split=False)

    def deliver(self, data):
        if self.driver:
            self.sock.sendto(data, self.driver)


def main():
    parser = argparse.ArgumentParser(description="a misbehaving line between a driver and a device")
    transport = parser.add_mutually_exclusive_group(required=True)
    transport.add_argument("--serial", action="store_true")
    transport.add_argument("--udp", type=int, metavar="DEVICE_PORT")
    parser.add_argument("--device-host", default="127.0.0.1", help="the device's loopback address (UDP)")
    parser.add_argument("--host", default="127.0.0.1", help="the loopback address the driver sends to (UDP)")
    parser.add_argument("--port", type=int, default=0, help="the port the driver sends to (UDP; 0: a free one)")
    parser.add_argument("--gap-ms", type=float, default=20.0)
    options = parser.parse_args()
    gap = options.gap_ms / 1000.0
    if options.serial:
        relay = SerialRelay(gap)
    else:
        relay = UdpRelay(gap, (options.device_host, options.udp), (options.host, options.port))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    relay.selector.register(listener, selectors.EVENT_READ, "listener")
    print("READY %s control=%d" % (relay.paths(), listener.getsockname()[1]), flush=True)
    relay.run(relay.deliver)


if __name__ == "__main__":
    peerending.exit_on_sigterm()
    sys.exit(main())

"""Plumbing shared by the scripted devices of the driver tests.

A scripted device plays one controller of a device family from the frames
its protocol gives: it answers requests on a TCP or UDP port, on a
Unix-domain stream socket or on a serial line (one end of a pty pair), keeps the controller's memory, and takes orders
from the test on a control port: read or set its memory, show the requests
it received, and misbehave on the next requests.

A family's device derives from Device, names its memory areas, tells where
a request ends in the received bytes and answers it. The control protocol
is one JSON object a line each way:

  {"op": "get", "area": "D", "start": 100, "count": 3}  -> {"ok": true, "values": [...]}
  {"op": "set", "area": "D", "start": 100, "values": [1, 2]}
  {"op": "fault", "mode": "silence", "count": 1, ...}   the next `count` requests misbehave
  {"op": "clear_faults"}
  {"op": "log"}            -> {"ok": true, "requests": [hex, ...], "replies": [hex, ...]}
  {"op": "clear_log"}
  {"op": "connections"}    -> {"ok": true, "accepted": n, "open": n}
  {"op": "drop"}           closes the open data connections
  {"op": "away", "ms": n}  the device is gone for n ms, then back on the same
                           port: TCP connections are closed and the port
                           refuses new ones, the UDP port is closed, a Unix
                           socket's path is gone, a serial line hears
                           nothing (0 brings it back at once)

Faults every device knows (any other mode is the family's, see Device.fault):
  silence              no reply
  drop                 the connection is closed instead of a reply
  cut    [keep]        only the first `keep` bytes of the reply (default: half;
                       a negative `keep` leaves out that many last bytes)
  split  [at, pause_ms] the reply in two writes, `pause_ms` apart (`at` may
                       be a list of offsets: one write more for each)
  slow   [ms]          the reply after `ms`
  garble [index, xor]  the byte at `index` (default: the last) XORed with
                       `xor` (default 0xFF: inverted); the rest of the reply,
                       its sum or CRC included, stays as made for the right
                       bytes: a data byte changed on the line. A reply too
                       short to hold `index` goes out as it is and leaves
                       the fault for the next one
  replace hex          these bytes instead of the reply
  junk   hex           these bytes before the reply
  hold   [until]       the reply held back until the `until`th request after
                       it (default 1) comes, then written ahead of what
                       goes out then, in the same write; a reply behind a
                       held one waits for it (a device working off a
                       backlog at once, its replies in order)
Any fault may carry "match": hex; it then waits for a request that holds
these bytes and lets the others pass (a device that misbehaves for one
address only). Any fault may carry "skip": n; it then lets the first n
requests it waits for pass (a device that misbehaves once at work).

On UDP each sender is one session: its datagrams are read as one stream
and every write of a reply is one datagram back to it ("connections"
counts the senders; drop forgets them).

A device serves its TCP or UDP port on 127.0.0.1, or on another loopback
address given with --host (a controller whose peer binds the same port
number on 127.0.0.1). The control port is always on 127.0.0.1.

A Unix-domain socket is made at the path given with --unix (a stale socket
left there by an ended device is replaced, any other file is refused) and
removed when the device goes away or ends.

On start the device prints one line, "READY tcp=<port> control=<port>"
(tcp= only on TCP, udp=<port> instead on UDP, neither on a Unix socket),
and serves until it is ended.
"""

import argparse
import json
import os
import selectors
import socket
import stat
import sys
import termios
import time
import tty

import peerending

GENERIC_FAULTS = {"silence", "drop", "cut", "split", "slow", "garble", "replace", "junk", "hold"}


class Area:
    """A memory area of `size` elements, each `bits` wide (1 for bit devices)."""

    def __init__(self, size, bits=16):
        self.bits = bits
        self.values = [0] * size

    def get(self, start, count):
        self.check(start, count)
        return self.values[start:start + count]

    def set(self, start, values):
        self.check(start, len(values))
        for i, value in enumerate(values):
            self.values[start + i] = self.stored(value)

    def stored(self, value):
        """What the area keeps of a value the control port sets."""
        return int(value) & ((1 << self.bits) - 1)

    def check(self, start, count):
        if start < 0 or count < 0 or start + count > len(self.values):
            raise IndexError("elements %d..%d outside the area of %d" % (start, start + count - 1, len(self.values)))


class SparseArea(Area):
    """An area of more elements than a list holds (a controller's 32-bit
    address space): only the elements set are kept, the others read 0."""

    def __init__(self, size, bits=16):
        super().__init__(0, bits)
        self.size = size
        self.values = {}

    def get(self, start, count):
        self.check(start, count)
        return [self.values.get(element, 0) for element in range(start, start + count)]

    def check(self, start, count):
        if start < 0 or count < 0 or start + count > self.size:
            raise IndexError("elements %d..%d outside the area of %d" % (start, start + count - 1, self.size))


def crc16(data, crc=0):
    """CRC-16 (polynomial 0x8005, reflected: 0xA001) of `data` from `crc`:
    0 gives CRC-16/ARC, 0xFFFF the CRC of Modbus RTU."""
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def station_numbers(text, highest=31):
    """The numbers of a comma-separated station list ("0,1"), each 0-highest."""
    numbers = [int(number) for number in text.split(",")]
    for number in numbers:
        if not 0 <= number <= highest:
            raise SystemExit("station %d outside 0-%d" % (number, highest))
    return numbers


class Device:
    """The family's controller. Subclasses fill `areas` and implement
    request_length() and answer()."""

    # Seconds of quiet on the line after which an unfinished request is
    # dropped when new bytes come (None: a request waits for its end).
    frame_gap = None

    def __init__(self):
        self.areas = {}
        self.faults = []
        # The request the faults are taken for.
        self.request_heard = b""

    # -- what a family implements ------------------------------------------

    def request_length(self, buffer):
        """Bytes of the complete request at the head of `buffer`, 0 while more
        must come; a negative count -n drops n bytes of garbage."""
        raise NotImplementedError

    def answer(self, request, session):
        """The reply bytes to one request (None: no reply). `session.fault` is
        the family fault of this request, or None."""
        raise NotImplementedError

    def connected(self, session):
        """A new connection (TCP) or the line opened (serial)."""

    def takes_faults(self, request):
        """Whether the ordered faults wait for this request; a family whose
        master also sends link acknowledgements lets those pass."""
        return True

    def check_fault(self, order):
        """Refuses (ValueError) a fault order the family cannot carry out;
        the control port answers it with the error and orders nothing."""

    def add_arguments(self, parser):
        """Family options of the command line."""

    def idle_time(self):
        """Seconds until the device must act on its own (a time-out of its
        protocol), None while it only answers."""
        return None

    def on_time(self):
        """Called after every round of events: the device acts on the
        time-outs that are due."""

    def configure(self, options):
        """Takes the family options."""

    # -- shared ------------------------------------------------------------

    def add_station_areas(self, station, areas):
        """Names one station's areas "name@station", for a line of several."""
        for name, area in areas.items():
            self.areas["%s@%d" % (name, station)] = area

    def area(self, name):
        try:
            return self.areas[name]
        except KeyError:
            raise KeyError("no area %r" % name)

    def take_fault(self, applies=None):
        """The first fault ordered (the first that `applies` accepts, when
        given, and that waits for the request heard), counted down by one
        request."""
        for fault in self.faults:
            if matches(fault, self.request_heard) and (applies is None or applies(fault)):
                if fault.get("skip", 0) > 0:
                    fault["skip"] -= 1
                    continue
                fault["count"] -= 1
                if fault["count"] <= 0:
                    self.faults.remove(fault)
                return fault
        return None


def matches(fault, request):
    """Whether `fault` waits for `request`: one with "match" only for a
    request that holds those bytes."""
    wanted = fault.get("match")
    return wanted is None or bytes.fromhex(wanted) in request


class Session:
    """One data connection (or the serial line) and what it has received."""

    def __init__(self, stream):
        self.stream = stream
        self.buffer = b""
        self.fault = None
        self.state = {}
        self.closed = False


class Server:
    def __init__(self, device, options):
        self.device = device
        self.selector = selectors.DefaultSelector()
        self.sessions = {}
        self.requests = []
        self.replies = []
        self.accepted = 0
        self.listener = None
        self.datagrams = None
        self.peers = {}
        self.back_at = None       # time.monotonic() when a device gone away is back
        self.closed_port = None   # "tcp" or "udp" while away
        self.away_hold = None     # the port's hold meanwhile (see hold_port)
        self.host = getattr(options, "host", "127.0.0.1")
        self.unix_path = getattr(options, "unix", None)
        self.control = self.listen(options.control)
        self.selector.register(self.control, selectors.EVENT_READ, ("control-listener", None))
        self.controls = {}
        ready = "READY"
        if getattr(options, "serial", None):
            fd = os.open(options.serial, os.O_RDWR | os.O_NOCTTY)
            tty.setraw(fd, termios.TCSANOW)
            stream = SerialStream(fd)
            self.open_session(stream)
        elif self.unix_path:
            self.open_unix()
        elif getattr(options, "udp", None) is not None:
            self.port = self.open_port(options.udp, udp=True)
            ready += " udp=%d" % self.port
        elif hasattr(options, "tcp"):  # neither: a device that watches a file
            self.port = self.open_port(options.tcp, udp=False)
            ready += " tcp=%d" % self.port
        ready += " control=%d" % self.control.getsockname()[1]
        print(ready, flush=True)

    @staticmethod
    def listen(port, host="127.0.0.1"):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        # So that the hold of an absence binds while it still listens.
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
        s.bind((host, port))
        s.listen(8)
        return s

    def open_port(self, port, udp):
        """Serves TCP or UDP on the device's address and `port`; the port it
        got."""
        if udp:
            self.datagrams = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            # A port given is bound beside its hold (a test's, or that of an
            # absence: see go_away). Port 0 is bound first and shared after:
            # for UDP the system may hand out a port that another socket
            # with SO_REUSEADDR holds.
            if port:
                self.datagrams.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.datagrams.bind((self.host, port))
            self.datagrams.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.selector.register(self.datagrams, selectors.EVENT_READ, ("datagram", None))
            return self.datagrams.getsockname()[1]
        self.listener = self.listen(port, self.host)
        self.selector.register(self.listener, selectors.EVENT_READ, ("listener", None))
        return self.listener.getsockname()[1]

    def open_unix(self):
        """Listens on the Unix-domain socket path, replacing a stale socket."""
        try:
            if stat.S_ISSOCK(os.lstat(self.unix_path).st_mode):
                os.unlink(self.unix_path)
        except FileNotFoundError:
            pass
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.unix_path)
        self.listener.listen(8)
        self.selector.register(self.listener, selectors.EVENT_READ, ("listener", None))

    def close_port(self):
        for port in (self.listener, self.datagrams):
            if port is not None:
                self.selector.unregister(port)
                port.close()
        if self.listener is not None and self.unix_path:
            os.unlink(self.unix_path)
        self.listener = self.datagrams = None
        self.peers.clear()

    def hold_port(self, udp):
        """The device's port held while it is away: bound, never listening
        (over UDP, connected to itself: it takes no datagram), so that no
        other program is given it meanwhile (a connection from the panel to
        itself, a test's server) and the device gets it back. Bound before
        the port closes, beside it."""
        hold = socket.socket(socket.AF_INET, socket.SOCK_DGRAM if udp else socket.SOCK_STREAM)
        hold.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        if not udp:
            hold.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
        hold.bind((self.host, self.port))
        if udp:
            hold.connect(hold.getsockname())
        return hold

    def go_away(self, ms):
        """Gone for `ms` milliseconds: the connections and the port are
        closed (a serial line stays open but deaf) until come_back()."""
        if self.back_at is None:
            self.drop_connections()
            self.closed_port = ("udp" if self.datagrams else "unix" if self.unix_path and self.listener
                                else "tcp" if self.listener else None)
            if self.closed_port in ("tcp", "udp"):
                self.away_hold = self.hold_port(udp=self.closed_port == "udp")
            self.close_port()
        self.back_at = time.monotonic() + ms / 1000.0

    def come_back(self):
        if self.back_at is None or time.monotonic() < self.back_at:
            return
        self.back_at = None
        if self.closed_port == "unix":
            self.open_unix()
        elif self.closed_port:
            self.open_port(self.port, udp=self.closed_port == "udp")
            self.closed_port = None
            self.away_hold.close()
            self.away_hold = None

    def drop_connections(self):
        for session in list(self.sessions.values()) + list(self.peers.values()):
            if not isinstance(session.stream, SerialStream):
                self.close_session(session)

    def wait_time(self):
        """Seconds the next select may wait: until the device's own time-out
        or its coming back, whichever is first (None: no limit)."""
        idle = self.device.idle_time()
        if self.back_at is None:
            return idle
        back = max(0.0, self.back_at - time.monotonic())
        return back if idle is None else min(idle, back)

    def open_session(self, stream):
        session = Session(stream)
        self.sessions[stream.fileno()] = session
        self.selector.register(stream.fileno(), selectors.EVENT_READ, ("data", session))
        self.device.connected(session)

    def close_session(self, session):
        session.closed = True
        if isinstance(session.stream, DatagramStream):
            self.peers.pop(session.stream.peer, None)
            return
        fd = session.stream.fileno()
        if fd in self.sessions:
            self.selector.unregister(fd)
            del self.sessions[fd]
            session.stream.close()

    def serve(self):
        while True:
            for key, _ in self.selector.select(self.wait_time()):
                if not self.still_registered(key):
                    continue  # closed by an earlier event of this round
                kind, session = key.data
                if kind == "listener":
                    conn, _ = self.listener.accept()
                    if conn.family != socket.AF_UNIX:
                        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                    self.accepted += 1
                    self.open_session(SocketStream(conn))
                elif kind == "control-listener":
                    conn, _ = self.control.accept()
                    self.controls[conn.fileno()] = [conn, b""]
                    self.selector.register(conn.fileno(), selectors.EVENT_READ, ("control", conn))
                elif kind == "control":
                    self.read_control(session)
                elif kind == "datagram":
                    self.read_datagram()
                else:
                    self.read_data(session)
            self.come_back()
            self.device.on_time()

    def still_registered(self, key):
        try:
            return self.selector.get_key(key.fileobj).data is key.data
        except (KeyError, ValueError):
            return False

    # -- data --------------------------------------------------------------

    def read_data(self, session):
        chunk = session.stream.read()
        if not chunk:
            if isinstance(session.stream, SocketStream):
                self.close_session(session)
            else:
                time.sleep(0.01)  # the far end of the pty is not open yet
            return
        if self.back_at is None:
            self.take(session, chunk)

    def read_datagram(self):
        try:
            chunk, peer = self.datagrams.recvfrom(65536)
        except OSError:  # an ICMP error of an earlier reply
            return
        session = self.peers.get(peer)
        if session is None:
            session = Session(DatagramStream(self.datagrams, peer))
            self.peers[peer] = session
            self.accepted += 1
            self.device.connected(session)
        self.take(session, chunk)

    def take(self, session, chunk):
        """Adds received bytes to the session's buffer and handles every
        request complete in it."""
        now = time.monotonic()
        gap = self.device.frame_gap
        if gap is not None and now - session.state.get("last_chunk", now) >= gap:
            session.buffer = b""
        session.state["last_chunk"] = now
        session.buffer += chunk
        while session.buffer and not session.closed:
            length = self.device.request_length(session.buffer)
            if length < 0:
                session.buffer = session.buffer[-length:]
                continue
            if length == 0:
                break
            request, session.buffer = session.buffer[:length], session.buffer[length:]
            self.handle(session, request)

    def handle(self, session, request):
        self.requests.append(request.hex())
        self.device.request_heard = request
        fault = self.device.take_fault() if self.device.takes_faults(request) else None
        session.fault = fault if fault and fault["mode"] not in GENERIC_FAULTS else None
        reply = self.device.answer(request, session)
        session.fault = None
        mode = fault["mode"] if fault else None
        due = self.held_replies_due(session)
        if mode == "drop":
            self.close_session(session)
            return
        if mode == "silence" or reply is None:
            if due:
                session.stream.write(due)
            return
        if mode == "replace":
            reply = bytes.fromhex(fault["hex"])
        elif mode == "junk":
            reply = bytes.fromhex(fault["hex"]) + reply
        elif mode == "garble" and reply:
            index = fault.get("index", len(reply) - 1)
            if index < len(reply):
                reply = reply[:index] + bytes([reply[index] ^ (int(fault.get("xor", 0xFF)) & 0xFF)]) + reply[index + 1:]
            else:
                self.give_back(fault)
        elif mode == "cut":
            reply = reply[:fault.get("keep", len(reply) // 2)]
        elif mode == "slow":
            time.sleep(fault.get("ms", 500) / 1000.0)
        self.replies.append(reply.hex())
        held = session.state.setdefault("held", [])
        if mode == "hold" or held:
            until = int(fault.get("until", 1)) if mode == "hold" else held[-1][0]
            held.append([until, reply])
            reply = b""
        if mode == "split":
            cuts = fault.get("at", len(reply) // 2)
            cuts = cuts if isinstance(cuts, list) else [cuts]
            for begin, end in zip([0] + cuts, cuts + [len(reply)]):
                if begin:
                    time.sleep(fault.get("pause_ms", 50) / 1000.0)
                session.stream.write((b"" if begin else due) + reply[begin:end])
        elif due or reply:
            session.stream.write(due + reply)

    @staticmethod
    def held_replies_due(session):
        """Counts a request for the replies held back (the hold fault) and
        takes those it makes due, in their order."""
        held = session.state.get("held", [])
        for entry in held:
            entry[0] -= 1
        due = b""
        while held and held[0][0] <= 0:
            due += held.pop(0)[1]
        return due

    def give_back(self, fault):
        """Orders `fault` again for the next request, ahead of the others."""
        fault["count"] += 1
        if fault not in self.device.faults:
            self.device.faults.insert(0, fault)

    # -- control -----------------------------------------------------------

    def read_control(self, conn):
        entry = self.controls[conn.fileno()]
        chunk = conn.recv(65536)
        if not chunk:
            self.selector.unregister(conn.fileno())
            del self.controls[conn.fileno()]
            conn.close()
            return
        entry[1] += chunk
        while b"\n" in entry[1]:
            line, entry[1] = entry[1].split(b"\n", 1)
            try:
                answer = self.command(json.loads(line))
                answer["ok"] = True
            except Exception as error:  # every refusal goes back to the test
                answer = {"ok": False, "error": "%s: %s" % (type(error).__name__, error)}
            conn.sendall(json.dumps(answer).encode() + b"\n")

    def command(self, order):
        op = order["op"]
        if op == "get":
            return {"values": self.device.area(order["area"]).get(order["start"], order["count"])}
        if op == "set":
            self.device.area(order["area"]).set(order["start"], order["values"])
            return {}
        if op == "fault":
            self.device.check_fault(order)
            fault = dict(order)
            del fault["op"]
            fault["count"] = int(fault.get("count", 1))
            self.device.faults.append(fault)
            return {}
        if op == "clear_faults":
            self.device.faults.clear()
            return {}
        if op == "log":
            return {"requests": self.requests, "replies": self.replies}
        if op == "clear_log":
            self.requests.clear()
            self.replies.clear()
            return {}
        if op == "connections":
            return {"accepted": self.accepted, "open": len(self.sessions) + len(self.peers)}
        if op == "drop":
            self.drop_connections()
            return {}
        if op == "away":
            self.go_away(int(order["ms"]))
            self.come_back()
            return {}
        raise ValueError("unknown op %r" % op)


class SocketStream:
    def __init__(self, conn):
        self.conn = conn

    def fileno(self):
        return self.conn.fileno()

    def read(self):
        try:
            return self.conn.recv(65536)
        except ConnectionError:
            return b""

    def write(self, data):
        try:
            self.conn.sendall(data)
        except ConnectionError:
            pass

    def close(self):
        self.conn.close()


class DatagramStream:
    """A UDP sender: each write is one datagram back to it."""

    def __init__(self, sock, peer):
        self.sock = sock
        self.peer = peer

    def fileno(self):
        return self.sock.fileno()

    def write(self, data):
        try:
            self.sock.sendto(data, self.peer)
        except OSError:
            pass

    def close(self):
        pass


class SerialStream:
    def __init__(self, fd):
        self.fd = fd

    def fileno(self):
        return self.fd

    def read(self):
        try:
            return os.read(self.fd, 65536)
        except OSError:
            return b""

    def write(self, data):
        os.write(self.fd, data)

    def close(self):
        os.close(self.fd)


def requests_in(device, buffer):
    """The requests that device.request_length() finds in `buffer`, one at a
    time (a device may frame the next by what it did with the last): the
    bytes it drops are passed over, an unfinished request at the end is
    left."""
    while buffer:
        length = device.request_length(buffer)
        if length == 0:
            return
        assert -length <= len(buffer), "request_length() dropped more than the buffer held"
        if length < 0:
            buffer = buffer[-length:]
            continue
        request, buffer = buffer[:length], buffer[length:]
        yield request


def delimited_length(buffer, start, end, longest, trailer=0):
    """request_length() for a frame that opens with the byte `start` and ends
    `trailer` bytes after the byte `end`: bytes before a `start` are dropped,
    and so is a frame that a new `start` interrupts before its end, or that
    runs past `longest` bytes without one."""
    if buffer[0] != start:
        at = buffer.find(bytes([start]))
        return -(at if at > 0 else len(buffer))
    stop = buffer.find(bytes([end]))
    restart = buffer.find(bytes([start]), 1)
    if restart > 0 and (stop < 0 or restart < stop):
        return -restart
    if stop < 0:
        return -len(buffer) if len(buffer) > longest else 0
    return stop + 1 + trailer if len(buffer) >= stop + 1 + trailer else 0


def dle_frame_length(buffer, longest, trailer=2):
    """request_length() for a frame opening with DLE STX (at the head of
    `buffer`), data DLE doubled, closed by DLE ETX and `trailer` check bytes:
    a new DLE STX drops the unfinished frame, a lone DLE ends it (broken),
    and a frame running past `longest` bytes without an end is dropped."""
    i = 2
    while i < len(buffer):
        if buffer[i] != 0x10:
            i += 1
            continue
        if i + 1 == len(buffer):
            return 0
        follower = buffer[i + 1]
        if follower == 0x10:
            i += 2
        elif follower == 0x03:
            return i + 2 + trailer if len(buffer) >= i + 2 + trailer else 0
        elif follower == 0x02:
            return -i
        else:
            return i + 2
    return -len(buffer) if len(buffer) > longest else 0


def loopback_address(text):
    """An IPv4 address of 127.0.0.0/8: a device never serves off the machine."""
    try:
        packed = socket.inet_aton(text)
    except OSError:
        raise argparse.ArgumentTypeError("not an IPv4 address: %r" % text)
    if packed[0] != 127:
        raise argparse.ArgumentTypeError("not a loopback address: %r" % text)
    return socket.inet_ntoa(packed)


def run(device, server=Server, transport=True):
    """Parses the command line and serves until the device is ended (by
    `server`, a Server subclass for a device that also acts on its own). A
    device that serves no port or line (it watches a file) passes
    transport=False and takes no transport options."""
    parser = argparse.ArgumentParser(description=device.__doc__)
    if transport:
        transports = parser.add_mutually_exclusive_group(required=True)
        transports.add_argument("--tcp", type=int, metavar="PORT", help="listen on 127.0.0.1:PORT (0: any free port)")
        transports.add_argument("--udp", type=int, metavar="PORT", help="serve UDP on 127.0.0.1:PORT (0: any free port)")
        transports.add_argument("--serial", metavar="PATH", help="answer on this serial line (a pty)")
        transports.add_argument("--unix", metavar="PATH", help="listen on a Unix-domain stream socket at PATH")
        parser.add_argument("--host", type=loopback_address, default="127.0.0.1",
                            help="the loopback address of the TCP or UDP port (default 127.0.0.1)")
    parser.add_argument("--control", type=int, default=0, metavar="PORT", help="control port (0: any free port)")
    device.add_arguments(parser)
    options = parser.parse_args()
    device.configure(options)
    # Ended by a signal, the device still leaves through the cleanup below.
    peerending.exit_on_sigterm()
    running = None
    try:
        running = server(device, options)
        running.serve()
    except KeyboardInterrupt:
        pass
    finally:
        if running is not None and running.unix_path and running.listener is not None:
            os.unlink(running.unix_path)
    sys.exit(0)

"""The serial line of the Siruba peers: a peer that speaks first.

Both peers of a Siruba panel (the MES host and the sewing controller) send
frames of their own on a control order, not only answers, and both can
be unplugged while the panel is sending. PeerServer adds that to the
kit's server on a serial line:

  send(data)          writes bytes on the line; they stand in the "replies"
                      log of the kit as everything the peer wrote
  the fault "away"    {"op": "fault", "mode": "away", "after": n, "ms": m}:
                      once n bytes (default 1) of the panel's next frame
                      have come, the peer closes its end of the pty and
                      opens it again m ms (default 500) later; the rest of
                      that frame, and whatever the panel writes meanwhile,
                      is lost, as on an unplugged cable
  {"op": "unplug", "ms": m}  the same at once, without waiting for a frame
  {"op": "line"}      -> {"open": bool, "closings": n}

A device gives its own control orders through order(order) (None: the
kit's) and may look at `self.server` to send.
"""

import os
import termios
import time
import tty

import devicekit

AWAY_MS = 500


class PeerServer(devicekit.Server):
    def __init__(self, device, options):
        device.server = self
        self.serial_path = options.serial
        self.line = None
        self.reopen_at = None
        self.closings = 0
        self.away = None  # the ordered "away" fault, kept from the kit's faults
        super().__init__(device, options)
        self.line = next(iter(self.sessions.values()), None)

    def send(self, data):
        """Writes `data` to the panel (nothing while unplugged)."""
        if self.line is not None:
            self.replies.append(data.hex())
            self.line.stream.write(data)

    def unplug(self, ms):
        if self.line is not None:
            self.close_session(self.line)
            self.line = None
            self.closings += 1
        self.reopen_at = time.monotonic() + ms / 1000.0

    def plug_in(self):
        fd = os.open(self.serial_path, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd, termios.TCSANOW)
        termios.tcflush(fd, termios.TCIFLUSH)
        self.reopen_at = None
        self.open_session(devicekit.SerialStream(fd))
        self.line = next(iter(self.sessions.values()))

    def wait_time(self):
        kit = super().wait_time()
        if self.reopen_at is None:
            return kit
        reopen = max(0.0, self.reopen_at - time.monotonic())
        return reopen if kit is None else min(kit, reopen)

    def come_back(self):
        super().come_back()
        if self.reopen_at is not None and time.monotonic() >= self.reopen_at:
            self.plug_in()

    def read_data(self, session):
        fault = self.away
        if fault is None:
            super().read_data(session)
            return
        # Only as much as the fault lets come, so that the line closes
        # inside the frame however the panel's bytes arrive.
        wanted = max(1, int(fault.get("after", 1)) - fault.setdefault("heard", 0))
        try:
            chunk = os.read(session.stream.fileno(), wanted)
        except OSError:
            chunk = b""
        if not chunk:
            time.sleep(0.01)
            return
        fault["heard"] += len(chunk)
        self.take(session, chunk)
        if fault["heard"] >= int(fault.get("after", 1)):
            self.away = None
            self.unplug(int(fault.get("ms", AWAY_MS)))

    def command(self, order):
        if order["op"] == "unplug":
            self.unplug(int(order.get("ms", AWAY_MS)))
            return {}
        if order["op"] == "fault" and order.get("mode") == "away":
            self.away = dict(order)
            return {}
        if order["op"] == "clear_faults":
            self.away = None
        if order["op"] == "line":
            return {"open": self.line is not None, "closings": self.closings}
        answer = self.device.order(order)
        return answer if answer is not None else super().command(order)


def run(device):
    devicekit.run(device, PeerServer)

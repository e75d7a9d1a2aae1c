"""The gaming machines' back-office server, which the panel reaches over TCP.

Command line:
  python3 backoffice.py --tcp PORT [--control PORT]
It serves 127.0.0.1 (or the loopback address of --host) and answers every
connected panel.

What the server answers (offsets are payload offsets; every answer is one
frame in one write):
  03 01 card reader message (67)   status 02 (withdrawn): the sign-in/out
                                   answer with state 01 (signed out); any
                                   other status: the sign-in/out answer with
                                   state SIGNIN_STATE, then, when that is 00,
                                   the member profile and the member
                                   promotion, each a write of its own, 20 ms
                                   apart (a fault of the kit acts on the last
                                   write)
      sign-in/out answer (510)     02 01, state, the identity and card ID of
                                   the card message, the rest from SIGNIN
      member profile (502)         02 02, the rest from PROFILE
      member promotion (802)       02 03, the rest from PROMOTION
  02 07 service call (4)           02 07, SC_ACK, the request's sequence number
  02 06 credit withdraw/deposit (59)  84 bytes: 02 06, the identity of the
                                   request, CREDIT_RESULT, CREDIT_COUNT, 24
                                   zero bytes, the three 8-byte fields CREDITS
  02 08 credit inquiry (2)         26 bytes: 02 08, EGM_CREDIT, 16 zero bytes
  02 09 EGM enable (3)             02 09, the state asked for
  02 0D QR code request (6)        02 0D, the text of QR (up to its first zero
                                   byte), or the four requested bytes when QR
                                   is empty
  class 01 EGM data                logged; not answered
  anything else                    logged; not answered (the 8-byte empty
                                   frame included)
A request of the wrong length for its kind is not answered. Bytes before a
magic are dropped.

On its own the server sends every connected panel a keep-alive each PING_MS
milliseconds (1000 at start): the 10-byte E1 E2 E3 E4 02 00 00 00 81 00,
which a panel ignores but counts as traffic. The panel drops a link that
stays quiet for 5 s, so a real server has to keep talking.

Memory (control-port areas, 8-bit elements unless said; sign-in, profile and
promotion bodies start with a pattern free of the magic's bytes, byte k =
(k * 7 + 3) mod 128, so a test can see each field land):
  SIGNIN 510, PROFILE 502, PROMOTION 802   answer bodies (bytes 0-1 and the
                                   fields the server fills are overwritten)
  SIGNIN_STATE 1 (0)   SC_ACK 1 (1)   CREDIT_RESULT 1 (0)   CREDIT_COUNT 1 (1)
  CREDITS 24   EGM_CREDIT 8   QR 32 (empty)
  PING_MS 1 element of 16 bits (1000)

Control orders besides the kit's:
  {"op": "behave", "ping": "life" | "empty" | "none", "answer": true|false}
      ping "empty" sends only the 8-byte empty frame, "none" nothing;
      answer false leaves every request unanswered (a silent server is
      ping "none" with answer false)
  {"op": "push", "hex": bytes}       raw bytes to every open connection, one
                                     write (two messages at once, a message
                                     that does not decode, a reserve message)
Family faults ({"op": "fault", "mode": ..., "count": n, "kind": "0207"}; a
fault with "kind" waits for a request whose payload starts with those
bytes, so "silence" with kind 0207 and count 4 leaves four service calls
unanswered whatever else comes between):
  stale_sequence        the service-call answer carries the request's
                        sequence number minus one
  undecodable           instead of the answer a message of class 7F (no
                        panel decodes it)
plus the generic faults of devicekit (silence, drop, cut, split, slow,
garble, replace, junk).
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
import egmframes  # noqa: E402

SIGNIN, PROFILE, PROMOTION = b"\x02\x01", b"\x02\x02", b"\x02\x03"
SERVICE_CALL, CREDIT, CREDIT_INQUIRY, EGM_ENABLE, QR_CODE = (b"\x02\x07", b"\x02\x06", b"\x02\x08", b"\x02\x09",
                                                           b"\x02\x0d")
CARD_READER = b"\x03\x01"
BODY_LENGTH = {SIGNIN: 510, PROFILE: 502, PROMOTION: 802}
REQUEST_LENGTH = {CARD_READER: 67, SERVICE_CALL: 4, CREDIT: 59, CREDIT_INQUIRY: 2, EGM_ENABLE: 3, QR_CODE: 6}
SIGNED_IN, SIGNED_OUT = 0x00, 0x01
UNDECODABLE = egmframes.frame(b"\x7f\x00\x00")
PINGS = {"life": egmframes.life_frame(), "empty": egmframes.header(0), "none": None}
FOLLOW_UP_PAUSE = 0.02


def pattern(size):
    return [(k * 7 + 3) % 128 for k in range(size)]


class BackOffice(devicekit.Device):
    """The back-office server of a gaming floor."""

    def __init__(self):
        super().__init__()
        self.areas = {name: devicekit.Area(size, 8) for name, size in (
            ("SIGNIN_STATE", 1), ("SC_ACK", 1), ("CREDIT_RESULT", 1), ("CREDIT_COUNT", 1), ("CREDITS", 24),
            ("EGM_CREDIT", 8), ("QR", 32))}
        for kind, name in ((SIGNIN, "SIGNIN"), (PROFILE, "PROFILE"), (PROMOTION, "PROMOTION")):
            self.areas[name] = devicekit.Area(BODY_LENGTH[kind], 8)
            self.areas[name].set(0, pattern(BODY_LENGTH[kind]))
        self.areas["PING_MS"] = devicekit.Area(1, 16)
        self.areas["PING_MS"].set(0, [1000])
        self.areas["SC_ACK"].set(0, [1])
        self.areas["CREDIT_COUNT"].set(0, [1])
        self.server = None
        self.ping = "life"
        self.answers = True
        self.next_ping = None

    def value(self, name):
        return self.areas[name].values[0]

    def data(self, name):
        return bytes(self.areas[name].values)

    def request_length(self, buffer):
        return egmframes.frame_length(buffer)

    def takes_faults(self, request):
        if not self.faults or len(request) <= egmframes.HEADER_LENGTH:
            return False
        kind = self.faults[0].get("kind")
        return kind is None or request[egmframes.HEADER_LENGTH:].startswith(bytes.fromhex(kind))

    def answer(self, request, session):
        payload = request[egmframes.HEADER_LENGTH:]
        kind = payload[:2]
        if not self.answers or REQUEST_LENGTH.get(kind) != len(payload):
            return None
        mode = (session.fault or {}).get("mode")
        if mode == "undecodable":
            return UNDECODABLE
        if kind == CARD_READER:
            return self.sign_in_out(session, payload)
        if kind == SERVICE_CALL:
            sequence = (payload[3] - (1 if mode == "stale_sequence" else 0)) & 0xFF
            return egmframes.frame(SERVICE_CALL + bytes([self.value("SC_ACK"), sequence]))
        if kind == CREDIT:
            return egmframes.frame(CREDIT + payload[2:34] + bytes([self.value("CREDIT_RESULT"), self.value("CREDIT_COUNT")])
                                   + bytes(24) + self.data("CREDITS"))
        if kind == CREDIT_INQUIRY:
            return egmframes.frame(CREDIT_INQUIRY + self.data("EGM_CREDIT") + bytes(16))
        if kind == EGM_ENABLE:
            return egmframes.frame(EGM_ENABLE + payload[2:3])
        qr = self.data("QR").split(b"\x00", 1)[0]
        return egmframes.frame(QR_CODE + (qr or payload[2:6]))

    def sign_in_out(self, session, payload):
        """The sign-in/out answer; after a sign-in the profile and the
        promotion follow in writes of their own."""
        status = payload[2]
        state = SIGNED_OUT if status == egmframes.CARD_WITHDRAWN else self.value("SIGNIN_STATE")
        body = bytearray(self.data("SIGNIN"))
        body[0:2] = SIGNIN
        body[2] = state
        body[3:67] = payload[3:67]
        reply = egmframes.frame(bytes(body))
        if state != SIGNED_IN:
            return reply
        self.server.replies.append(reply.hex())
        session.stream.write(reply)
        time.sleep(FOLLOW_UP_PAUSE)
        profile = egmframes.frame(PROFILE + self.data("PROFILE")[2:])
        self.server.replies.append(profile.hex())
        session.stream.write(profile)
        time.sleep(FOLLOW_UP_PAUSE)
        return egmframes.frame(PROMOTION + self.data("PROMOTION")[2:])

    # -- keep-alive ----------------------------------------------------------

    def ping_period(self):
        return self.value("PING_MS") / 1000.0

    def idle_time(self):
        if PINGS[self.ping] is None or not self.ping_period():
            self.next_ping = None
            return None
        now = time.monotonic()
        if self.next_ping is None:
            self.next_ping = now + self.ping_period()
        return max(0.0, self.next_ping - now)

    def on_time(self):
        if self.next_ping is not None and time.monotonic() >= self.next_ping:
            self.next_ping = time.monotonic() + self.ping_period()
            self.server.push(PINGS[self.ping])


class BackOfficeServer(devicekit.Server):
    """The kit's server with the back office's own orders."""

    def __init__(self, device, options):
        device.server = self
        super().__init__(device, options)

    def push(self, data):
        if data is None:
            return
        for session in list(self.sessions.values()):
            session.stream.write(data)

    def command(self, order):
        office = self.device
        op = order["op"]
        if op == "behave":
            ping = order.get("ping", office.ping)
            if ping not in PINGS:
                raise ValueError("no keep-alive %r" % ping)
            office.ping = ping
            office.answers = bool(order.get("answer", office.answers))
            office.next_ping = None
            return {}
        if op == "push":
            self.push(bytes.fromhex(order["hex"]))
            return {}
        return super().command(order)


if __name__ == "__main__":
    devicekit.run(BackOffice(), server=BackOfficeServer)

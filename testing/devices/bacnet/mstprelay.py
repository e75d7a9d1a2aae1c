"""An MS/TP station in front of a BACnet/IP device: a master station of
mstpdevice.py whose data frames for it (and broadcasts) go on, NPDU
unchanged, as BVLC datagrams to a BACnet/IP device on 127.0.0.1 (such as
bacnetdevice.js), and whose answers come back on the line as data frames
from this station: I-Am as a broadcast, acknowledgements, errors and aborts
to the station whose request carried their invoke id. So a client on the
line sees one BACnet device at this station's address.

Command line:
  python3 mstprelay.py --serial PTY --device-port PORT [--muted]
                       [mstpdevice.py's options]
  --device-port PORT  the UDP port of the BACnet/IP device on 127.0.0.1
  --muted             start muted (see "mute")

BVLC (octets): 0x81, function (0x0A original unicast, 0x0B original
broadcast), the length of the whole datagram (high octet first), the NPDU.

Control orders (besides those of mstpdevice.py):
  {"op": "mute", "on": bool}   while muted nothing reaches the device: Who-Is
        and requests go unanswered (the station still passes the token)
  {"op": "refuse", "service": n}  confirmed requests of service n (15 is
        WriteProperty) get an Error PDU from the relay (class property,
        code write-access-denied); with "type" and "instance" too, only
        those whose first parameter names that object; {"op": "refuse"}
        ends it
  {"op": "object_count", "value": n}  a ReadProperty of the object list's
        element 0 gets an acknowledgement with the Unsigned n from the
        relay; {"op": "object_count"} ends it
  {"op": "requests"} -> {"requests": [...]} every confirmed request heard,
        oldest first: {"ms", "service", "invoke", "type", "instance" (the
        object identifier of its first parameter, when it has one),
        "source"}, and {"op": "answers"} -> {"answers": [...]} the time of
        every answer put on the line: {"ms", "invoke", "destination"}
"""

import selectors
import socket
import sys

import mstpdevice  # puts the kit's folder on the path
import devicekit  # noqa: E402

BVLC_TYPE = 0x81
ORIGINAL_UNICAST = 0x0A
ORIGINAL_BROADCAST = 0x0B
CONFIRMED_REQUEST = 0
UNCONFIRMED_REQUEST = 1
READ_PROPERTY = 12
PROPERTY_OBJECT_LIST = 76
ERROR_CLASS_PROPERTY = 2
ERROR_CODE_WRITE_ACCESS_DENIED = 40
LOCAL_NPDU = b"\x01\x00"


def apdu_of(npdu):
    at = mstpdevice.apdu_offset(npdu)
    return None if at is None else npdu[at:]


def object_of(parameters):
    """The object identifier in context tag 0 at the start of the
    parameters, as (type, instance), or None."""
    if len(parameters) < 5 or parameters[0] != 0x0C:
        return None
    value = int.from_bytes(parameters[1:5], "big")
    return value >> 22, value & 0x3FFFFF


def asks_object_count(parameters):
    """A ReadProperty of the object list's element 0."""
    return parameters[5:9] == bytes([0x19, PROPERTY_OBJECT_LIST, 0x29, 0x00])


class MstpRelay(mstpdevice.MstpMaster):
    """An MS/TP station that relays to a BACnet/IP device."""

    def __init__(self):
        super().__init__()
        self.udp = None
        self.device_port = None
        self.muted = False
        self.refused_service = None
        self.refused_object = None  # (type, instance), or None for every object
        self.object_count = None
        self.requesters = {}        # invoke id -> station of the request
        self.heard_requests = []
        self.answers = []

    def add_arguments(self, parser):
        super().add_arguments(parser)
        parser.add_argument("--device-port", type=int, required=True, help="UDP port of the BACnet/IP device")
        parser.add_argument("--muted", action="store_true", help="start without reaching the device")

    def configure(self, options):
        super().configure(options)
        self.device_port = options.device_port
        self.muted = options.muted

    def ms(self):
        return round((self.now() - self.started) * 1000.0, 1)

    # -- from the line -------------------------------------------------------

    def idle_frame(self, frame):
        super().idle_frame(frame)
        data_frame = frame.type in (mstpdevice.DATA_EXPECTING_REPLY, mstpdevice.DATA_NOT_EXPECTING_REPLY)
        if data_frame and (self.for_me(frame) or frame.destination == mstpdevice.BROADCAST):
            self.relay(frame)

    def relay(self, frame):
        apdu = apdu_of(frame.data)
        if apdu is None or self.muted:
            return
        if apdu[0] >> 4 == CONFIRMED_REQUEST and len(apdu) >= 4:
            invoke, service, parameters = apdu[2], apdu[3], apdu[4:]
            target = object_of(parameters)
            self.heard_requests.append({
                "ms": self.ms(), "service": service, "invoke": invoke, "source": frame.source,
                "type": target[0] if target else None, "instance": target[1] if target else None})
            self.requesters[invoke] = frame.source
            if service == self.refused_service and self.refused_object in (None, target):
                self.answer(frame.source, LOCAL_NPDU + bytes([0x50, invoke, service, 0x91, ERROR_CLASS_PROPERTY,
                                                               0x91, ERROR_CODE_WRITE_ACCESS_DENIED]))
                return
            if service == READ_PROPERTY and self.object_count is not None and asks_object_count(parameters):
                count = self.object_count.to_bytes(4, "big")
                ack = bytes([0x30, invoke, service]) + parameters[:9] + b"\x3e\x24" + count + b"\x3f"
                self.answer(frame.source, LOCAL_NPDU + ack)
                return
        function = ORIGINAL_BROADCAST if frame.destination == mstpdevice.BROADCAST else ORIGINAL_UNICAST
        datagram = bytes([BVLC_TYPE, function]) + (len(frame.data) + 4).to_bytes(2, "big") + frame.data
        self.udp.sendto(datagram, ("127.0.0.1", self.device_port))

    # -- from the device -------------------------------------------------------

    def datagram(self, datagram):
        if len(datagram) < 4 or datagram[0] != BVLC_TYPE or self.muted:
            return
        npdu = datagram[4:]
        apdu = apdu_of(npdu)
        if apdu is None:
            return
        if apdu[0] >> 4 == UNCONFIRMED_REQUEST:
            self.queue_frame(mstpdevice.DATA_NOT_EXPECTING_REPLY, mstpdevice.BROADCAST, npdu)
        elif apdu[0] >> 4 in mstpdevice.ANSWER_PDUS and len(apdu) >= 2 and apdu[1] in self.requesters:
            self.answer(self.requesters[apdu[1]], npdu)

    def answer(self, station, npdu):
        apdu = apdu_of(npdu)
        self.answers.append({"ms": self.ms(), "invoke": apdu[1] if apdu and len(apdu) > 1 else None,
                             "destination": station})
        self.queue_frame(mstpdevice.DATA_NOT_EXPECTING_REPLY, station, npdu)

    # -- control -----------------------------------------------------------------

    def order(self, order):
        op = order["op"]
        if op == "mute":
            self.muted = bool(order["on"])
            return {}
        if op == "refuse":
            self.refused_service = int(order["service"]) if "service" in order else None
            self.refused_object = (int(order["type"]), int(order["instance"])) if "type" in order else None
            return {}
        if op == "object_count":
            self.object_count = int(order["value"]) if "value" in order else None
            return {}
        if op == "requests":
            return {"requests": self.heard_requests}
        if op == "answers":
            return {"answers": self.answers}
        return super().order(order)


class UdpStream:
    def __init__(self, udp):
        self.udp = udp

    def fileno(self):
        return self.udp.fileno()


class RelayServer(mstpdevice.MstpServer):
    """The master's server with the device's datagrams as one more input."""

    def __init__(self, device, options):
        udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        udp.bind(("127.0.0.1", 0))
        device.udp = udp
        super().__init__(device, options)
        self.udp_session = devicekit.Session(UdpStream(udp))
        self.selector.register(udp.fileno(), selectors.EVENT_READ, ("data", self.udp_session))

    def read_data(self, session):
        if session is self.udp_session:
            self.device.datagram(self.device.udp.recv(65536))
        else:
            super().read_data(session)


def main():
    devicekit.run(MstpRelay(), RelayServer)


if __name__ == "__main__":
    sys.exit(main())

"""A panel that a PC reaches as a USB disk: the panel's side of the file
transfer through the mailbox sectors of the disk's volume (layout and block
in diskmailbox.py).

  python3 paneldevice.py --volume ROOT/dev/sdz [--files DIR] [--control PORT] [--poll-ms MS]

--volume   the file that stands in for the volume (diskroot.py makes one);
           the device reads and writes it with a descriptor of its own.
--files    a folder whose files the panel offers to be fetched (plain names
           only, no folders).
--poll-ms  how often the command block is read (default 5).
--control  the control port on 127.0.0.1 (0, the default: any free port).

C++ tests run it through UsbDiskPanel (usbdiskpanel.h), which also lays
out the root folder.

On start it prints "READY control=<port>". Every poll reads the command
block at 0; a block unlike the one read before is a new command. An
all-zero block is none: the panel then clears its reply block (zeros at
2048), so a reply of an earlier run never answers the next. A valid
command is answered once: the reply goes to 2048 with the command's
sequence number in both places, and for a fetch the data goes to 4096
before the reply. A block that breaks the layout, a command with an
unknown code or the wrong payload length, and a command that does not fit
the transfer under way get no reply (the "commands" order shows why).
A reply comes about one poll interval after its command: a tool under
test whose clock is faked still needs real time for it (a wait on the
reply bounded in real time, not 101 reads in a row without a pause).

Sending to the panel: RHWS (name) -> AVAILABLE_FOR_WRITE_START (the same
64-byte name field); per chunk RTS -> AVAILABLE_FOR_SEND, the PC writes the
data at 4096, RTF (transfer size, data size) -> AVAILABLE_FOR_FETCH (the
same two words), the panel takes the data size bytes from 4096; RHWE ->
AVAILABLE_FOR_WRITE_END, and the file counts as received. The transfer size
must be the data size rounded up to 512, at most 1 MiB; RTF needs an RTS
before it. A new RHWS or RHRS drops an unfinished transfer.

Fetching from the panel: RHRS (name) -> AVAILABLE_FOR_READ_START (the same
64-byte name field, then the file size); a file the panel does not have is
answered with an empty name field and size 0. Per chunk RTR ->
AVAILABLE_FOR_RECEIVE (0, data size: what remains, at most 1 MiB), RTB
(transfer size, data size) with the announced data size -> the data at
4096, zero-padded to the transfer size, then AVAILABLE_FOR_OBTAIN (transfer
size, data size); RHRE -> AVAILABLE_FOR_READ_END. A name is looked up among
the files put through the control port, then the files received, then the
--files folder.

Control port: one JSON object a line each way, as every scripted device:
  {"op": "files"}                  -> {"files": [{"name", "size", "sha256"}, ...]}  received, in order
  {"op": "file", "name": N}        -> {"name", "size", "base64"}  a received file
  {"op": "put", "name": N, "base64": B}   offers a file to be fetched
  {"op": "status"}                 -> {"polls", "transfer": "idle"|"write"|"read", "name"}
  {"op": "commands"}               -> {"commands": [{"sequence", "code" (its name), "payload" (hex),
                                        "reply" (the reply's code name, or null), "why" (the
                                        refusal, or null)}, ...]}  every new command block, in order
  {"op": "log"}                    -> {"requests": [...], "replies": [...]} command and reply
                                        blocks as hex (1024 bytes each)
  {"op": "clear_log"}              empties the log and the commands
  {"op": "clear_faults"}
  ("get", "set", "connections" and "drop" are refused: a disk has no areas
  and no connections.)
  {"op": "fault", "mode": M, "count": n, "on": CODE, ...}
      the replies to the next n commands (default 1) that the mode can
      change misbehave; "on" (a command's name, e.g. "RTB") narrows them to
      commands of that code. Modes:
  stale     [polls]     the reply carries the sequence number before the
                        command's (in both places); after `polls` polls the
                        right reply replaces it (default: it stays,
                        until the next command)
  end_magic [value]     the end magic is `value` (default 0xBAB0B955)
  garble    [index]     the byte at `index` of the reply block inverted
                        (default 1016, the repeated sequence number)
  name      [name]      AVAILABLE_FOR_WRITE_START or AVAILABLE_FOR_READ_START
                        carries this name (default "other.bin") instead
  announce  [size, transfer]  AVAILABLE_FOR_RECEIVE (default) or, with
                        "on": "RTB", AVAILABLE_FOR_OBTAIN announces `size`
                        data bytes (default 2097152, 2 MiB); `transfer`
                        replaces OBTAIN's transfer size; the data placed
                        and the transfer's state stay the right ones
  silence   [polls]     no reply; with `polls` the reply comes after
                        that many polls (the command is acted on either way)
"""

import base64
import hashlib
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402
from diskmailbox import (  # noqa: E402
    AVAILABLE_FOR_FETCH, AVAILABLE_FOR_OBTAIN, AVAILABLE_FOR_READ_END, AVAILABLE_FOR_READ_START,
    AVAILABLE_FOR_RECEIVE, AVAILABLE_FOR_SEND, AVAILABLE_FOR_WRITE_END, AVAILABLE_FOR_WRITE_START,
    BLOCK_SIZE, CODE_NAMES, CODES_BY_NAME, COMMAND_LENGTHS, COMMAND_OFFSET, DATA_OFFSET, END_MAGIC,
    MAX_TRANSFER, NAME_FIELD, REPLY_OFFSET, RHRE, RHRS, RHWE, RHWS, RTB, RTF, RTR, RTS, Block, BlockError,
    decode, encode, field_name, name_field, sizes, transfer_size)

ANY_COMMAND = set(COMMAND_LENGTHS)
# The commands whose replies each fault can change.
FAULT_COMMANDS = {
    "stale": ANY_COMMAND,
    "end_magic": ANY_COMMAND,
    "garble": ANY_COMMAND,
    "silence": ANY_COMMAND,
    "name": {RHWS, RHRS},
    "announce": {RTR, RTB},
}
DEFAULT_ANNOUNCE = 2 * 1024 * 1024


class Refused(Exception):
    """A command the panel does not answer; the text says why."""


class Sending:
    """A file on its way to the panel."""
    kind = "write"

    def __init__(self, name):
        self.name = name
        self.data = bytearray()
        self.ready = False  # RTS answered, the data may come


class Fetching:
    """A file on its way to the PC."""
    kind = "read"

    def __init__(self, name, content):
        self.name = name
        self.content = content
        self.position = 0
        self.announced = None  # the data size of the last AVAILABLE_FOR_RECEIVE


class Panel(devicekit.Device):
    """The panel's side of the USB-disk file transfer."""

    def __init__(self):
        super().__init__()
        self.volume = None
        self.folder = None
        self.poll_seconds = 0.005
        self.received = {}
        self.put = {}
        self.transfer = None
        self.last_command = bytes(BLOCK_SIZE)
        self.delayed = None  # [reply block, polls to go]
        self.polls = 0
        self.commands = []
        self.requests = []
        self.replies = []

    def add_arguments(self, parser):
        parser.add_argument("--volume", required=True, metavar="PATH", help="the file standing in for the volume")
        parser.add_argument("--files", metavar="DIR", help="a folder of files offered to be fetched")
        parser.add_argument("--poll-ms", type=int, default=5, metavar="MS", help="command block poll interval")

    def configure(self, options):
        self.volume = os.open(options.volume, os.O_RDWR)
        self.folder = options.files
        self.poll_seconds = options.poll_ms / 1000.0

    def idle_time(self):
        return self.poll_seconds

    def on_time(self):
        self.poll()

    # -- the volume --------------------------------------------------------

    def read(self, offset, count):
        data = os.pread(self.volume, count, offset)
        return data + bytes(count - len(data))  # a short volume reads as zeros past its end

    def write(self, offset, data):
        written = 0
        while written < len(data):
            written += os.pwrite(self.volume, data[written:], offset + written)

    def write_reply(self, block):
        self.write(REPLY_OFFSET, block)
        self.replies.append(block.hex())

    # -- polling -----------------------------------------------------------

    def poll(self):
        self.polls += 1
        if self.delayed:
            self.delayed[1] -= 1
            if self.delayed[1] <= 0:
                self.write_reply(self.delayed[0])
                self.delayed = None
        raw = self.read(COMMAND_OFFSET, BLOCK_SIZE)
        if raw == self.last_command:
            return
        self.last_command = raw
        if not any(raw):
            # No command, so no reply either: a reply left from an earlier
            # run must not pass for the answer to a command of the next.
            self.delayed = None
            self.write(REPLY_OFFSET, bytes(BLOCK_SIZE))
            return
        self.requests.append(raw.hex())
        self.delayed = None
        entry = {"sequence": None, "code": None, "payload": None, "reply": None, "why": None}
        self.commands.append(entry)
        try:
            command = decode(raw)
            entry.update(sequence=command.sequence, code=CODE_NAMES.get(command.code, command.code),
                         payload=command.payload.hex())
            reply = self.answer_command(command)
        except (BlockError, Refused) as refusal:
            entry["why"] = str(refusal)
            return
        entry["reply"] = CODE_NAMES[reply.code]
        self.send(reply, self.take_fault_for(command.code))

    def send(self, reply, fault):
        """Writes the reply, changed by the fault ordered for it."""
        mode = fault["mode"] if fault else None
        if mode == "name":
            other = name_field(fault.get("name", "other.bin"))
            reply.payload = other + reply.payload[NAME_FIELD:]
        elif mode == "announce":
            transfer, data = reply.words()
            if reply.code == AVAILABLE_FOR_OBTAIN:
                transfer = int(fault.get("transfer", transfer))
            reply.payload = sizes(transfer, int(fault.get("size", DEFAULT_ANNOUNCE)))
        right = encode(reply)
        if mode == "stale":
            self.write_reply(encode(Block(reply.sequence - 1, reply.code, reply.payload)))
            self.delay(right, fault)
        elif mode == "silence":
            self.delay(right, fault)
        elif mode == "end_magic":
            self.write_reply(encode(reply, end_magic=int(fault.get("value", END_MAGIC ^ 0xFFFFFFFF))))
        elif mode == "garble":
            index = int(fault.get("index", 1016))
            self.write_reply(right[:index] + bytes([right[index] ^ 0xFF]) + right[index + 1:])
        else:
            self.write_reply(right)

    def delay(self, reply, fault):
        if "polls" in fault:
            self.delayed = [reply, int(fault["polls"])]

    def take_fault_for(self, code):
        def applies(fault):
            wanted = fault.get("on")
            return code in FAULT_COMMANDS[fault["mode"]] and (wanted is None or CODES_BY_NAME[wanted] == code)
        return self.take_fault(applies)

    # -- the commands ------------------------------------------------------

    def answer_command(self, command):
        expected = COMMAND_LENGTHS.get(command.code)
        if expected is None:
            raise Refused("unknown code 0x%04X" % command.code)
        if len(command.payload) != expected:
            raise Refused("payload of %d bytes, %s carries %d" % (
                len(command.payload), CODE_NAMES[command.code], expected))
        handler = {RHWS: self.write_start, RTS: self.ready_to_send, RTF: self.data_written,
                   RHWE: self.write_end, RHRS: self.read_start, RTR: self.ready_to_receive,
                   RTB: self.fetch_request, RHRE: self.read_end}[command.code]
        code, payload = handler(command)
        return Block(command.sequence, code, payload)

    def current(self, kind, code):
        if self.transfer is None or self.transfer.kind != kind:
            raise Refused("%s outside a %s" % (CODE_NAMES[code], kind))
        return self.transfer

    def write_start(self, command):
        name = self.name_of(command)
        self.transfer = Sending(name)
        return AVAILABLE_FOR_WRITE_START, command.payload

    def ready_to_send(self, command):
        self.current("write", RTS).ready = True
        return AVAILABLE_FOR_SEND, b""

    def data_written(self, command):
        sending = self.current("write", RTF)
        if not sending.ready:
            raise Refused("RTF without RTS")
        transfer, data = command.words()
        check_sizes(transfer, data)
        sending.data += self.read(DATA_OFFSET, transfer)[:data]
        sending.ready = False
        return AVAILABLE_FOR_FETCH, command.payload

    def write_end(self, command):
        sending = self.current("write", RHWE)
        self.received.pop(sending.name, None)  # a name sent again counts as the latest
        self.received[sending.name] = bytes(sending.data)
        self.transfer = None
        return AVAILABLE_FOR_WRITE_END, b""

    def read_start(self, command):
        name = self.name_of(command)
        content = self.lookup(name)
        if content is None:
            self.transfer = None
            return AVAILABLE_FOR_READ_START, bytes(NAME_FIELD) + struct.pack("<I", 0)
        self.transfer = Fetching(name, content)
        return AVAILABLE_FOR_READ_START, command.payload + struct.pack("<I", len(content))

    def ready_to_receive(self, command):
        fetching = self.current("read", RTR)
        fetching.announced = min(len(fetching.content) - fetching.position, MAX_TRANSFER)
        return AVAILABLE_FOR_RECEIVE, sizes(0, fetching.announced)

    def fetch_request(self, command):
        fetching = self.current("read", RTB)
        transfer, data = command.words()
        if fetching.announced is None:
            raise Refused("RTB without RTR")
        if data != fetching.announced:
            raise Refused("RTB asks for %d bytes, %d were announced" % (data, fetching.announced))
        check_sizes(transfer, data)
        chunk = fetching.content[fetching.position:fetching.position + data]
        self.write(DATA_OFFSET, chunk + bytes(transfer - len(chunk)))
        fetching.position += data
        fetching.announced = None
        return AVAILABLE_FOR_OBTAIN, command.payload

    def read_end(self, command):
        self.current("read", RHRE)
        self.transfer = None
        return AVAILABLE_FOR_READ_END, b""

    @staticmethod
    def name_of(command):
        raw = field_name(command.payload)
        if not raw:
            raise Refused("%s without a name" % CODE_NAMES[command.code])
        return raw.decode("utf-8", errors="replace")

    def lookup(self, name):
        for store in (self.put, self.received):
            if name in store:
                return store[name]
        plain = "/" not in name and "\\" not in name and "\0" not in name and name not in (".", "..")
        if self.folder and plain:
            path = os.path.join(self.folder, name)
            if os.path.isfile(path):
                with open(path, "rb") as offered:
                    return offered.read()
        return None


def check_sizes(transfer, data):
    if transfer > MAX_TRANSFER:
        raise Refused("transfer size %d over 1 MiB" % transfer)
    if transfer != transfer_size(data):
        raise Refused("transfer size %d for %d data bytes" % (transfer, data))


def check_fault(order):
    """Refuses a fault order the polls could not carry out."""
    mode = order.get("mode")
    if mode not in FAULT_COMMANDS:
        raise ValueError("unknown fault %r" % mode)
    if "on" in order and CODES_BY_NAME.get(order["on"]) not in COMMAND_LENGTHS:
        raise ValueError("unknown command %r" % order["on"])
    for key in ("polls", "value", "size", "transfer", "index"):
        if key in order and not 0 <= int(order[key]) <= 0xFFFFFFFF:
            raise ValueError("%s %r outside 32 bits" % (key, order[key]))
    if not 0 <= int(order.get("index", 0)) < BLOCK_SIZE:
        raise ValueError("index %r outside the block" % order["index"])
    name_field(order.get("name", ""))


class VolumeServer(devicekit.Server):
    """The control port alone: the panel polls its volume between orders."""

    def __init__(self, panel, options):
        super().__init__(panel, options)
        # The panel keeps the blocks it read and wrote; "log" shows them.
        self.requests = panel.requests
        self.replies = panel.replies

    def command(self, order):
        panel = self.device
        op = order["op"]
        if op == "files":
            return {"files": [{"name": name, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
                              for name, data in panel.received.items()]}
        if op == "file":
            data = panel.received[order["name"]]
            return {"name": order["name"], "size": len(data), "base64": base64.b64encode(data).decode()}
        if op == "put":
            panel.put[order["name"]] = base64.b64decode(order["base64"], validate=True)
            return {}
        if op == "status":
            transfer = panel.transfer
            return {"polls": panel.polls, "transfer": transfer.kind if transfer else "idle",
                    "name": transfer.name if transfer else None}
        if op == "commands":
            return {"commands": panel.commands}
        if op == "clear_log":
            panel.commands.clear()
        if op == "fault":
            check_fault(order)
        if op in ("get", "set", "connections", "drop"):
            raise ValueError("op %r is not for a disk" % op)
        return super().command(order)


if __name__ == "__main__":
    devicekit.run(Panel(), VolumeServer, transport=False)

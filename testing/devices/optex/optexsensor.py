"""OPTEX displacement sensors on a serial line: the CD33 series with its
ASCII commands, or the CD5 series with its five-byte binary frames.

Command line:
  python3 optexsensor.py --model cd33 --serial PTY [--control PORT]   (or --tcp PORT)
  python3 optexsensor.py --model cd5 --serial PTY [--type N] [--control PORT]
  --model cd33|cd5  which sensor answers (required)
  --type N          CD5 only: the sensor type it reports, 0-15 (default 2;
                    the series knows 0-5, higher values play a sensor of an
                    unknown type)
A sensor answers every complete request; it has no station address. The
line settings of a pty do not matter.

Both sensors take the kit's faults with one more optional key that makes
the fault wait for particular requests: "command" (CD33: the command name
of the request, the text before its first space, compared without regard
to case, e.g. "MODE" or "ON") or "letter" (CD5: the request's command
letter, e.g. "p" or "M"). A fault without it takes the next requests,
whatever they are.

CD33
----
Frames (ASCII):
  request   STX text ETX            at most 32 bytes in all
  reply     STX payload ETX
A query is a bare setting name; a command is a name, a space and a value.
Names and values are taken without regard to case ("mode" reads MODE).
A command the sensor takes is answered with the payload ">", anything it
does not take (an unknown name, a value outside the list, a query of a
setting it cannot report, a command with trailing text) with "?". Bytes
before STX, and a frame that a new STX interrupts or that runs past 32
bytes without ETX, are dropped without a reply.

Settings (control-port area = the setting's name, one element each):
  name         bits  query reply (value 0, 1, 2, 3)        command texts
  MODE         8     HIGHEST FIRST LAST GLASS              "MODE " + reply text
  SAMPLE_RATE  8     500US 1000US 1500US 2000US            "SAMPLE_RATE 500|1000|1500|2000"
  AVG          8     FAST MEDIUM SLOW                      "AVG " + reply text
  MF           8     LSR_OFF SH TEACH                      "MF " + reply text
  SENSE        8     "MAN n" (manual) or "AUTO n" (auto)   "SENSE n" (n 0-223, decimal):
                     with n the sensitivity in decimal       manual n; "SENSE AUTO": auto
  SENSE_AUTO   1     1 while the sensitivity is automatic  (set by the SENSE commands)
  LOGIC        1     INVERTED NORMAL                       "LOGIC INVERTED|NORMAL"
  ZSUPPRESS    1     OFF ON                                "ZSUPPRESS OFF|ON"
  ALARM        1     CLAMP HOLD                            "ALARM CLAMP|HOLD"
  Q2           1     OFF ON (output 2, read only)          none: "Q2 ..." is refused
  MF_ACTIVE    1     not reported ("?")                    "OFF" (0), "ON" (1)
  EXT_TEACH    8     not reported ("?")                    "ON 500" (0), "ON 600" (1),
                                                           "ON 700" (2), "ON 5000" (3)
  MEASURE      32    the measured value: signed, in units of 0.0001 (123456 is
                     "+12.3456", -5000 is "-0.5000"); read only
  GLASS_T      32    the glass thickness, the same form; read only
In auto mode SENSE holds the sensitivity the sensor chose: "SENSE AUTO"
keeps the number, "SENSE n" stores n and leaves auto mode. A setting whose
value lies outside its reply texts (set through the control port) answers
its query with "?". Only the full names are known ("MEAS" is refused).
Every setting starts at 0.

Family faults ({"op": "fault", "mode": ..., "count": n, ["command": name]}):
  no_etx            32 bytes without ETX instead of the reply: STX, the
                    payload, then "0" up to 32 bytes (a longer payload cut)
  reject            the payload "?" instead of the reply; nothing is changed
  payload  text     this payload (ASCII) between STX and ETX instead of the
                    reply; nothing is changed
plus the generic faults of devicekit (silence, drop, cut, split, slow,
garble, replace, junk).

CD5
---
Frames (binary; BCC = the exclusive OR of the bytes after STX up to and
including ETX):
  query      STX letter "?" ETX BCC           5 bytes
  set        STX letter digit ETX BCC         digit: "0"-"9", "A"-"F" (upper case)
  byte step  STX letter byte ETX BCC          letters F G H O P Q; the byte is
                                              binary (also 0x3F: these
                                              letters have no query)
  reply      STX d1 d2 d3 ETX BCC             6 bytes; BCC of d1 d2 d3 ETX
Replies (d1 d2 d3):
  type query "p"       the type digit, 0x00, 0x00
  measurement "M"      the raw reading, 24 bits, most significant byte first
  setting query        the value digit, 0x00, 0x00
  set                  the digit taken, 0x00, 0x00
  byte step            the letter, the byte taken, 0x00
  refusal              "?", 0x00, 0x00: an unknown letter, a query of a
                       step letter, a set of M or p, a digit that is no
                       upper-case hexadecimal digit or is out of range
A request is 5 bytes from STX whose fourth byte is ETX; one with a wrong
BCC gets no reply. Bytes before STX, and a STX whose fourth byte is no ETX,
are dropped one byte at a time until a frame lines up.

Memory (control-port area = the letter, one element each):
  A 0-12, C 0-5, D 0-1, I 0-1, L 0-5, R 0-3, S 0-11, T 0-15, V 0-1
                (4 bits each; a set outside its range is refused)
  M             the raw reading, 24 bits (default 1048576 = 0x100000)
  TYPE          the sensor type, 4 bits (from --type)
  SPAN          the span steps Q (bits 0-7), P (bits 8-15), O (bits 16-23), 24 bits
  SHIFT         the shift steps F (bits 0-7), G (bits 8-15), H (bits 16-23),
                24 bits (a negative shift in two's complement)
Each step replaces its byte at once. The reading is what the test sets:
span and shift are kept, not applied to it.

Family faults ({"op": "fault", "mode": ..., "count": n, ["letter": l]}):
  bad_bcc           the reply's BCC inverted
  short             the first 5 bytes of the reply only
  reject            the refusal instead of the reply; nothing is changed
plus the generic faults of devicekit ("silence" with "letter": "p" keeps
the type query unanswered).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

STX, ETX = 0x02, 0x03


class OptexSensor(devicekit.Device):
    """What both series share: the command line, and ordered faults that may
    wait for requests of one kind (the model names the kind of a request in
    `kind_of` and the fault's key in `fault_key`)."""

    fault_key = None

    def __init__(self):
        super().__init__()
        self.request_kind = None

    def add_arguments(self, parser):
        parser.add_argument("--model", choices=sorted(SENSORS), required=True, help="the sensor series")
        parser.add_argument("--type", type=int, default=2, help="CD5: the sensor type it reports, 0-15 (default 2)")

    def kind_of(self, request):
        raise NotImplementedError

    def takes_faults(self, request):
        self.request_kind = self.kind_of(request)
        return True

    def take_fault(self, applies=None):
        def waits_for_this(fault):
            wanted = fault.get(self.fault_key)
            return (wanted is None or self.same_kind(str(wanted), self.request_kind)) and (
                applies is None or applies(fault))
        return super().take_fault(waits_for_this)

    @staticmethod
    def same_kind(wanted, kind):
        return wanted == kind


# -- CD33 -------------------------------------------------------------------

CD33_LONGEST_FRAME = 32


class Choice:
    """A setting answered and set by one of a few texts, the value being the
    text's place in the list."""

    def __init__(self, bits, replies, commands=None):
        self.bits = bits
        self.replies = replies
        self.commands = replies if commands is None else commands

    def reply(self, value):
        return self.replies[value].encode() if value < len(self.replies) else None

    def value(self, argument):
        upper = argument.upper()
        return self.commands.index(upper) if upper in self.commands else None


CD33_CHOICES = {
    "MODE": Choice(8, ["HIGHEST", "FIRST", "LAST", "GLASS"]),
    "SAMPLE_RATE": Choice(8, ["500US", "1000US", "1500US", "2000US"], ["500", "1000", "1500", "2000"]),
    "AVG": Choice(8, ["FAST", "MEDIUM", "SLOW"]),
    "MF": Choice(8, ["LSR_OFF", "SH", "TEACH"]),
    "LOGIC": Choice(1, ["INVERTED", "NORMAL"]),
    "ZSUPPRESS": Choice(1, ["OFF", "ON"]),
    "ALARM": Choice(1, ["CLAMP", "HOLD"]),
    "Q2": Choice(1, ["OFF", "ON"], []),
}
CD33_READINGS = ("MEASURE", "GLASS_T")
CD33_MANUAL_SENSITIVITY = range(0, 224)
EXT_TEACH_TIMES = ["500", "600", "700", "5000"]
MF_SWITCH = ["OFF", "ON"]
ACCEPTED, REFUSED = b">", b"?"


class Cd33Sensor(OptexSensor):
    """An OPTEX CD33 displacement sensor."""

    fault_key = "command"

    def __init__(self):
        super().__init__()
        self.areas = {name: devicekit.Area(1, choice.bits) for name, choice in CD33_CHOICES.items()}
        self.areas.update({
            "SENSE": devicekit.Area(1, 8), "SENSE_AUTO": devicekit.Area(1, 1),
            "MF_ACTIVE": devicekit.Area(1, 1), "EXT_TEACH": devicekit.Area(1, 8),
            "MEASURE": devicekit.Area(1, 32), "GLASS_T": devicekit.Area(1, 32),
        })

    def request_length(self, buffer):
        return devicekit.delimited_length(buffer, STX, ETX, CD33_LONGEST_FRAME)

    def kind_of(self, request):
        return request[1:-1].split(b" ", 1)[0].decode("latin-1").upper()

    @staticmethod
    def same_kind(wanted, kind):
        return wanted.upper() == kind

    def answer(self, request, session):
        mode = (session.fault or {}).get("mode")
        if mode == "reject":
            payload = REFUSED
        elif mode == "payload":
            payload = str(session.fault.get("text", "")).encode("latin-1")
        else:
            payload = self.serve(request[1:-1])
        if mode == "no_etx":
            return (bytes([STX]) + payload).ljust(CD33_LONGEST_FRAME, b"0")[:CD33_LONGEST_FRAME]
        return bytes([STX]) + payload + bytes([ETX])

    def serve(self, text):
        try:
            words = text.decode("ascii").upper().split(" ")
        except UnicodeDecodeError:
            return REFUSED
        name, arguments = words[0], words[1:]
        if len(arguments) > 1:
            return REFUSED
        if name in MF_SWITCH and not arguments:
            self.store("MF_ACTIVE", MF_SWITCH.index(name))
            return ACCEPTED
        if not arguments:
            return self.query(name)
        return ACCEPTED if self.command(name, arguments[0]) else REFUSED

    def value(self, name):
        return self.areas[name].values[0]

    def store(self, name, value):
        self.areas[name].values[0] = value

    def query(self, name):
        if name in CD33_CHOICES:
            return CD33_CHOICES[name].reply(self.value(name)) or REFUSED
        if name == "SENSE":
            return b"%s %d" % (b"AUTO" if self.value("SENSE_AUTO") else b"MAN", self.value("SENSE"))
        if name in CD33_READINGS:
            reading = self.value(name)
            if reading & 0x80000000:
                reading -= 1 << 32
            sign = "-" if reading < 0 else "+"
            return ("%s%d.%04d" % (sign, abs(reading) // 10000, abs(reading) % 10000)).encode()
        return REFUSED

    def command(self, name, argument):
        """Whether the sensor takes `name` with `argument`; a command taken
        changes its setting."""
        if name == "ON":
            if argument not in EXT_TEACH_TIMES:
                return False
            self.store("EXT_TEACH", EXT_TEACH_TIMES.index(argument))
            return True
        if name == "SENSE":
            return self.set_sensitivity(argument)
        choice = CD33_CHOICES.get(name)
        value = choice.value(argument) if choice else None
        if value is None:
            return False
        self.store(name, value)
        return True

    def set_sensitivity(self, argument):
        if argument == "AUTO":
            self.store("SENSE_AUTO", 1)
            return True
        if not argument.isdigit() or int(argument) not in CD33_MANUAL_SENSITIVITY:
            return False
        self.store("SENSE", int(argument))
        self.store("SENSE_AUTO", 0)
        return True


# -- CD5 --------------------------------------------------------------------

CD5_REQUEST_LENGTH = 5
QUERY = ord("?")
TYPE_LETTER, MEASURE_LETTER = "p", "M"
CD5_SETTINGS = {"A": 12, "C": 5, "D": 1, "I": 1, "L": 5, "R": 3, "S": 11, "T": 15, "V": 1}
# The calibration registers and the place of each step letter's byte.
CD5_STEPS = {"Q": ("SPAN", 0), "P": ("SPAN", 8), "O": ("SPAN", 16),
             "F": ("SHIFT", 0), "G": ("SHIFT", 8), "H": ("SHIFT", 16)}
HEX_DIGITS = b"0123456789ABCDEF"


def bcc(data):
    check = 0
    for byte in data:
        check ^= byte
    return check


class Cd5Sensor(OptexSensor):
    """An OPTEX CD5 displacement sensor."""

    fault_key = "letter"

    def __init__(self):
        super().__init__()
        self.areas = {letter: devicekit.Area(1, 4) for letter in CD5_SETTINGS}
        self.areas.update({"M": devicekit.Area(1, 24), "TYPE": devicekit.Area(1, 4),
                           "SPAN": devicekit.Area(1, 24), "SHIFT": devicekit.Area(1, 24)})
        self.areas["M"].values[0] = 0x100000

    def configure(self, options):
        if not 0 <= options.type <= 15:
            raise SystemExit("sensor type %d outside 0-15" % options.type)
        self.areas["TYPE"].values[0] = options.type

    def request_length(self, buffer):
        if buffer[0] != STX:
            at = buffer.find(bytes([STX]))
            return -(at if at > 0 else len(buffer))
        if len(buffer) < CD5_REQUEST_LENGTH - 1:
            return 0
        if buffer[3] != ETX:
            return -1
        return CD5_REQUEST_LENGTH if len(buffer) >= CD5_REQUEST_LENGTH else 0

    def kind_of(self, request):
        return chr(request[1])

    def answer(self, request, session):
        if bcc(request[1:4]) != request[4]:
            return None
        mode = (session.fault or {}).get("mode")
        data = self.refusal() if mode == "reject" else self.serve(chr(request[1]), request[2])
        reply = bytes([STX]) + data + bytes([ETX])
        check = bcc(reply[1:])
        if mode == "bad_bcc":
            check ^= 0xFF
        reply += bytes([check])
        return reply[:CD5_REQUEST_LENGTH] if mode == "short" else reply

    @staticmethod
    def refusal():
        return b"?\x00\x00"

    @staticmethod
    def digit_reply(value):
        return bytes([HEX_DIGITS[value], 0, 0])

    def serve(self, letter, argument):
        if letter in CD5_STEPS:
            register, shift = CD5_STEPS[letter]
            values = self.areas[register].values
            values[0] = (values[0] & ~(0xFF << shift)) | (argument << shift)
            return bytes([ord(letter), argument, 0])
        if argument == QUERY:
            return self.query(letter)
        highest = CD5_SETTINGS.get(letter)
        if highest is None or argument not in HEX_DIGITS or HEX_DIGITS.index(argument) > highest:
            return self.refusal()
        value = HEX_DIGITS.index(argument)
        self.areas[letter].values[0] = value
        return self.digit_reply(value)

    def query(self, letter):
        if letter == TYPE_LETTER:
            return self.digit_reply(self.areas["TYPE"].values[0])
        if letter == MEASURE_LETTER:
            return self.areas["M"].values[0].to_bytes(3, "big")
        if letter in CD5_SETTINGS:
            return self.digit_reply(self.areas[letter].values[0])
        return self.refusal()


# -- the program ------------------------------------------------------------

SENSORS = {"cd33": Cd33Sensor, "cd5": Cd5Sensor}


def main():
    chooser = argparse.ArgumentParser(add_help=False)
    chooser.add_argument("--model", choices=sorted(SENSORS))
    model = chooser.parse_known_args()[0].model
    # Without a model either sensor will do: its full command line then
    # reports the missing option.
    devicekit.run(SENSORS.get(model, Cd33Sensor)())


if __name__ == "__main__":
    main()

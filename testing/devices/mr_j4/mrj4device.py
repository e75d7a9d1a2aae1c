"""MR-J4-A servo amplifiers on one serial line (RS-422 multidrop), speaking
the amplifier's serial command protocol.

Command line:
  python3 mrj4device.py --serial PTY [--stations 0,1] [--control PORT]   (or --tcp PORT)
  --stations LIST   the station numbers of the amplifiers on the line, 0-31,
                    comma-separated (default "0"); each has its own memory
The amplifiers are slaves: the one addressed answers every complete request,
the others keep quiet. The line settings of a pty do not matter.

Frames (ASCII; hexadecimal digits upper-case):
  request  SOH s cc STX nn [data] ETX ss
  reply    STX s e [data] ETX ss
    s   the station character: 0-9 for stations 0-9, A-V for 10-31
    cc  the command, nn the data number, two hexadecimal digits each
    e   the error code: A normal; B parity, C checksum, D character,
        E command, F data number
    ss  the low byte of the sum of the bytes from s up to ETX, two digits
  A request to a station not on the line (any other station character) gets
  no reply. A request whose sum is wrong (lower-case digits included) is
  answered with error code C. An error reply carries no data (6 bytes).
  Bytes before SOH, and a frame that a new SOH interrupts or that runs past
  32 bytes without ETX, are dropped.

12-character values: four format characters, then the value as eight
hexadecimal digits (32 bits, two's complement). The format characters are
stored as a 16-bit number per value (areas ...FMT, printed as "%04X"):
status display and alarm-time values carry their decimal-point code in the
second-last digit (0020: code 2), parameters in the last digit (0003: code 3).

Commands served (data lengths in characters; reads carry no data):
  01 nn=80-9F  read  -> 12   status display item nn-80 (ST, STFMT)
  02 00        read  -> 4    current alarm number (ALARM)
  12 00,40,60  read  -> 8    input signal words DI 0,1,2
  12 80,C0     read  -> 8    output signal words DO 0,1
  15 nn=01-40  read  -> 12   parameter nn of the selected group
  33 10-1F     read  -> 4    alarm history numbers (AHIST, element nn-10)
  33 20-2F     read  -> 8    alarm history times (ATIME, element nn-20)
  35 80-8E, A0-A3, A8, A9   read -> 12  values at the time of the alarm
                             (AVAL, AVALFMT, element nn-80)
  85 00  data "00gg"         select the setting parameter group gg: 00 PA,
                             01 PB, 02 PC, 03 PD, 04 PE, 05 PF (GROUP)
  94 nn=01-40  data 12       write parameter nn of the selected group: "00",
                             the mode digit (0 or 1), the decimal-point code,
                             eight value digits. The code must be the
                             parameter's own (its ...FMT last digit), else F.
                             The mode digit is kept in PxMODE.
  8B 00  data "00mm"         operation mode mm, 00-05 (OM)
  A0 21  data 4 hex digits   test operation data (TEST)
  A0 40  data "1EA5"         test operation execute (TEST)
  A0 41  data "STOP", "GO  " or "CLR "   test operation command (TEST)
  81 00; 82 00, 20; 90 00, 03, 10, 13   data "1EA5"   execute commands (EXEC)
  Error codes: an unknown command E; a data number the command does not
  take, a group above 05, a mode above 05 or a wrong decimal-point code F;
  data of the wrong length, a read with data, non-hexadecimal digits where
  digits are due, or a text the command does not know D.

Memory (control-port area name = name@station, e.g. "PA@1"; element index
as given; widths in bits):
  ALARM    1   16  the current alarm number
  AHIST   16   16  alarm history numbers
  ATIME   16   32  alarm history times
  AVAL    42   32  values at the time of the alarm (element = data number - 80)
  AVALFMT 42   16  their format characters
  DI       3   32  input signal words
  DO       2   32  output signal words
  ST      32   32  status display values (element = item)
  STFMT   32   16  their format characters
  PA..PF  65   32  setting parameters (element = parameter number, 1-64)
  PAFMT..PFFMT 65 16  their format characters: 0002 or 0003 for the decimal
                   parameters of the amplifier (PA11, PB06 ...), else 0000
  PAMODE..PFMODE 65 1  the mode digit of the last write of each parameter
  GROUP    1    8  the selected parameter group (0-5; 0 at start)
  OM       2   16  [0] operation mode commands taken, [1] the last mode
  TEST     3   32  [0] test operation commands taken, [1] the last data
                   number, [2] the last data's four characters as one number,
                   first character highest ("GO  " = 0x474F2020)
  EXEC     7   16  execute commands taken, in the order 81/00, 82/00,
                   82/20, 90/00, 90/03, 90/10, 90/13
Every command also stands in the request log, one entry per request.

Family faults ({"op": "fault", "mode": ..., "count": n, ...}; they wait for
requests to a station on the line):
  error          code      the reply carries this error code (one
                           character, any case: "B", "b", "F" ...) and no
                           data; the memory is left alone
  other_station  [station] [char]  the reply as from this station (default:
                           the next station number, modulo 32) or with this
                           raw station character (e.g. "a")
  bad_sum                  the reply's sum off by one
  lower_sum                the reply's sum in lower-case hexadecimal digits
plus the generic faults of devicekit (silence, drop, cut, split, slow,
garble, replace, junk).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402

SOH, STX, ETX = 0x01, 0x02, 0x03
LONGEST_FRAME = 32
GROUPS = ["PA", "PB", "PC", "PD", "PE", "PF"]
EXECUTE = b"1EA5"
TEST_TEXTS = (b"STOP", b"GO  ", b"CLR ")
EXEC_ORDER = [(0x81, 0x00), (0x82, 0x00), (0x82, 0x20), (0x90, 0x00), (0x90, 0x03), (0x90, 0x10), (0x90, 0x13)]
ALARM_VALUE_NUMBERS = set(range(0x80, 0x8F)) | set(range(0xA0, 0xA4)) | {0xA8, 0xA9}
DI_NUMBERS = {0x00: 0, 0x40: 1, 0x60: 2}
DO_NUMBERS = {0x80: 0, 0xC0: 1}


def parameters(text):
    """"PB07, PB19 to PB22" -> [("PB", 7), ("PB", 19), ..., ("PB", 22)]"""
    found = []
    for piece in text.split(","):
        ends = [end.strip() for end in piece.split("to")]
        group, first = ends[0][:2], int(ends[0][2:])
        last = int(ends[-1][2:])
        found += [(group, n) for n in range(first, last + 1)]
    return found


# The amplifier's decimal parameters and their decimal-point codes.
DECIMAL_CODES = dict(
    [(p, 2) for p in parameters("PA11, PA12, PB07, PB08, PB10, PB19, PB20, PB30, PB32 to PB34, PB52, PB53, "
                                "PB56, PB57, PB60, PC13, PC35")]
    + [(p, 3) for p in parameters("PB06, PB21, PB22, PB29, PB35, PB36, PB38 to PB40, PB44, PB54, PB55, "
                                  "PB58, PB59")])


def station_character(station):
    return ord(str(station)) if station < 10 else station + 0x37


def sum_digits(data):
    return b"%02X" % (sum(data) & 0xFF)


class Refused(Exception):
    def __init__(self, code):
        super().__init__("error code " + code)
        self.code = code


def hex_number(text):
    if not text or any(c not in b"0123456789ABCDEF" for c in text):
        raise Refused("D")
    return int(text, 16)


def value_text(format_code, value):
    return b"%04X%08X" % (format_code & 0xFFFF, value & 0xFFFFFFFF)


class Amplifier:
    """The memory of one amplifier on the line."""

    def __init__(self, station):
        self.station = station
        self.areas = {
            "ALARM": devicekit.Area(1, 16), "AHIST": devicekit.Area(16, 16), "ATIME": devicekit.Area(16, 32),
            "AVAL": devicekit.Area(42, 32), "AVALFMT": devicekit.Area(42, 16),
            "DI": devicekit.Area(3, 32), "DO": devicekit.Area(2, 32),
            "ST": devicekit.Area(32, 32), "STFMT": devicekit.Area(32, 16),
            "GROUP": devicekit.Area(1, 8), "OM": devicekit.Area(2, 16), "TEST": devicekit.Area(3, 32),
            "EXEC": devicekit.Area(len(EXEC_ORDER), 16),
        }
        for group in GROUPS:
            self.areas[group] = devicekit.Area(65, 32)
            self.areas[group + "FMT"] = devicekit.Area(65, 16)
            self.areas[group + "MODE"] = devicekit.Area(65, 1)
        for (group, number), code in DECIMAL_CODES.items():
            self.areas[group + "FMT"].values[number] = code

    def value(self, name, index):
        return self.areas[name].values[index]

    def serve(self, command, number, data):
        """The reply data of one request, or Refused."""
        reader = {0x01: self.status, 0x02: self.alarm, 0x12: self.signals, 0x15: self.parameter,
                  0x33: self.history, 0x35: self.alarm_value}.get(command)
        if reader:
            if data:
                raise Refused("D")
            return reader(number)
        writer = {0x85: self.select_group, 0x94: self.write_parameter, 0x8B: self.operation_mode,
                  0xA0: self.test_operation}.get(command)
        if writer is None and command in (0x81, 0x82, 0x90):
            writer = self.execute
        if writer is None:
            raise Refused("E")
        writer(command, number, data)
        return b""

    # -- reads ---------------------------------------------------------------

    def status(self, number):
        if not 0x80 <= number <= 0x9F:
            raise Refused("F")
        item = number - 0x80
        return value_text(self.value("STFMT", item), self.value("ST", item))

    def alarm(self, number):
        if number != 0:
            raise Refused("F")
        return b"%04X" % self.value("ALARM", 0)

    def signals(self, number):
        if number in DI_NUMBERS:
            return b"%08X" % self.value("DI", DI_NUMBERS[number])
        if number in DO_NUMBERS:
            return b"%08X" % self.value("DO", DO_NUMBERS[number])
        raise Refused("F")

    def parameter(self, number):
        group = GROUPS[self.value("GROUP", 0)]
        if not 1 <= number <= 64:
            raise Refused("F")
        return value_text(self.value(group + "FMT", number), self.value(group, number))

    def history(self, number):
        if 0x10 <= number <= 0x1F:
            return b"%04X" % self.value("AHIST", number - 0x10)
        if 0x20 <= number <= 0x2F:
            return b"%08X" % self.value("ATIME", number - 0x20)
        raise Refused("F")

    def alarm_value(self, number):
        if number not in ALARM_VALUE_NUMBERS:
            raise Refused("F")
        return value_text(self.value("AVALFMT", number - 0x80), self.value("AVAL", number - 0x80))

    # -- writes --------------------------------------------------------------

    @staticmethod
    def four_digits(number, data, numbers=(0x00,)):
        if number not in numbers:
            raise Refused("F")
        if len(data) != 4:
            raise Refused("D")
        return hex_number(data)

    def select_group(self, command, number, data):
        group = self.four_digits(number, data)
        if group >= len(GROUPS):
            raise Refused("F")
        self.areas["GROUP"].values[0] = group

    def write_parameter(self, command, number, data):
        if not 1 <= number <= 64:
            raise Refused("F")
        if len(data) != 12 or data[:2] != b"00" or data[2:3] not in (b"0", b"1"):
            raise Refused("D")
        code, value = hex_number(data[3:4]), hex_number(data[4:])
        group = GROUPS[self.value("GROUP", 0)]
        if code != self.value(group + "FMT", number) % 16:
            raise Refused("F")
        self.areas[group].values[number] = value
        self.areas[group + "MODE"].values[number] = int(data[2:3])

    def operation_mode(self, command, number, data):
        mode = self.four_digits(number, data)
        if mode > 5:
            raise Refused("F")
        self.count("OM", [mode])

    def test_operation(self, command, number, data):
        if number not in (0x21, 0x40, 0x41):
            raise Refused("F")
        if len(data) != 4:
            raise Refused("D")
        if number == 0x21:
            hex_number(data)
        elif (number == 0x40 and data != EXECUTE) or (number == 0x41 and data not in TEST_TEXTS):
            raise Refused("D")
        self.count("TEST", [number, int.from_bytes(data, "big")])

    def execute(self, command, number, data):
        if (command, number) not in EXEC_ORDER:
            raise Refused("F")
        if data != EXECUTE:
            raise Refused("D")
        self.areas["EXEC"].values[EXEC_ORDER.index((command, number))] += 1

    def count(self, name, last):
        values = self.areas[name].values
        values[0] += 1
        values[1:] = last


class ServoLine(devicekit.Device):
    """MR-J4-A servo amplifiers on one serial line."""

    def __init__(self):
        super().__init__()
        self.amplifiers = {}

    def add_arguments(self, parser):
        parser.add_argument("--stations", default="0", help="station numbers on the line, 0-31 (default 0)")

    def configure(self, options):
        for station in devicekit.station_numbers(options.stations):
            amplifier = Amplifier(station)
            self.amplifiers[station_character(station)] = amplifier
            self.add_station_areas(station, amplifier.areas)

    def request_length(self, buffer):
        return devicekit.delimited_length(buffer, SOH, ETX, LONGEST_FRAME, trailer=2)

    def takes_faults(self, request):
        return len(request) > 1 and request[1] in self.amplifiers

    def answer(self, request, session):
        amplifier = self.amplifiers.get(request[1]) if len(request) >= 10 else None
        if amplifier is None:
            return None
        fault = session.fault or {}
        mode = fault.get("mode")
        data = b""
        try:
            if mode == "error":
                raise Refused(str(fault.get("code", "B"))[:1])
            if sum_digits(request[1:-2]) != request[-2:]:
                raise Refused("C")
            if request[4] != STX:
                raise Refused("D")
            command, number = hex_number(request[2:4]), hex_number(request[5:7])
            data = amplifier.serve(command, number, request[7:-3])
            code = b"A"
        except Refused as refusal:
            code = refusal.code.encode()
        station = station_character(amplifier.station)
        if mode == "other_station":
            station = ord(fault["char"][:1]) if "char" in fault else \
                station_character(int(fault.get("station", amplifier.station + 1)) % 32)
        summed = bytes([station]) + code + data + bytes([ETX])
        digits = sum_digits(summed)
        if mode == "bad_sum":
            digits = b"%02X" % ((sum(summed) + 1) & 0xFF)
        elif mode == "lower_sum":
            digits = digits.lower()
        return bytes([STX]) + summed + digits


if __name__ == "__main__":
    devicekit.run(ServoLine())

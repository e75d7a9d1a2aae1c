"""Host Link on the serial line of the Omron device: the frames, the C-mode
commands and FINS commands carried in frames of header code FA. The manual
is finsdevice.py's docstring."""

TERMINATOR = b"*\r"
LONGEST_FRAME = 4096

# Host Link end codes
NORMAL = "00"
NOT_IN_RUN_MODE = "01"
FCS_ERROR = "13"
FORMAT_ERROR = "14"
ENTRY_NUMBER_ERROR = "15"

# Operating modes as the control port's MODE holds them (the FINS codes).
PROGRAM, MONITOR, RUN = 0, 2, 4
MODE_OF_CHANGE = {"00": PROGRAM, "02": MONITOR, "03": RUN}
STATUS_OF_MODE = {PROGRAM: "0", RUN: "2", MONITOR: "3"}

TIMERS_IN_TC = 2048  # TC numbers from here on are the counters


def fcs(text):
    value = 0
    for byte in text:
        value ^= byte
    return "%02X" % value


def request_length(buffer):
    start = buffer.find(b"@")
    if start != 0:
        return -len(buffer) if start < 0 else -start
    end = buffer.find(TERMINATOR)
    if end < 0:
        return -len(buffer) if len(buffer) > LONGEST_FRAME else 0
    return end + len(TERMINATOR)


class Frame:
    """A request frame: unit, header code, the text between them and the
    FCS, and whether the FCS is right. None from parse() when the bytes are
    no frame a unit could take for its own."""

    def __init__(self, unit, header, text, fcs_ok):
        self.unit = unit
        self.header = header
        self.text = text
        self.fcs_ok = fcs_ok

    @staticmethod
    def parse(request):
        try:
            line = request.decode("ascii")
        except UnicodeDecodeError:
            return None
        if len(line) < 9 or not line.endswith("*\r") or not is_decimal(line[1:3]):
            return None
        body = line[:-4]
        return Frame(int(line[1:3]), line[3:5].upper(), body[5:], fcs(body.encode()) == line[-4:-2])

    def key(self):
        """What a fault's "on" is matched against: the header code, and for
        FINS the command code too ("FA2301")."""
        return self.header + self.text[9:13].upper() if self.header == "FA" else self.header


def is_hex(text):
    return len(text) > 0 and all(c in "0123456789ABCDEFabcdef" for c in text)


def is_decimal(text):
    return len(text) > 0 and text.isdigit() and text.isascii()


class Refused(Exception):
    """A C-mode command answered with the end code `code` and no data."""

    def __init__(self, code):
        super().__init__(code)
        self.code = code


class CArea:
    """A C-mode area onto the device's memory: `locate` maps a C-mode
    number to the memory area and element that hold it."""

    def __init__(self, locate, flags=False):
        self.locate = locate
        self.flags = flags

    def elements(self, start, count):
        places = []
        for number in range(start, start + count):
            try:
                area, element = self.locate(number)
            except IndexError:
                raise Refused(ENTRY_NUMBER_ERROR)
            if not 0 <= element < len(area.values):
                raise Refused(ENTRY_NUMBER_ERROR)
            places.append((area, element))
        return places

    def read(self, start, count):
        values = [area.values[element] for area, element in self.elements(start, count)]
        return "".join(("%d" if self.flags else "%04X") % v for v in values)

    def parse_data(self, data):
        width = 1 if self.flags else 4
        if len(data) == 0 or len(data) % width:
            raise Refused(FORMAT_ERROR)
        items = [data[i:i + width] for i in range(0, len(data), width)]
        if self.flags and any(item not in "01" for item in items):
            raise Refused(ENTRY_NUMBER_ERROR)
        if not all(is_hex(item) for item in items):
            raise Refused(FORMAT_ERROR)
        return [int(item, 16) for item in items]

    def write(self, start, data):
        values = self.parse_data(data)
        for (area, element), value in zip(self.elements(start, len(values)), values):
            area.values[element] = value


def direct(area):
    return lambda number: (area, number)


def offset(area, first, size):
    def locate(number):
        if number >= size:
            raise IndexError(number)
        return area, first + number
    return locate


def split(timers, counters):
    return lambda number: (timers, number) if number < TIMERS_IN_TC else (counters, number - TIMERS_IN_TC)


class CMode:
    """The C-mode commands on the device's memory and operating mode."""

    FORCED_AREAS = {"CIO ": "R", "LR  ": "L", "HR  ": "H", "AR  ": "J"}

    def __init__(self, areas, mode):
        self.mode = mode  # the MODE area
        self.areas = {
            "R": CArea(direct(areas["CIO"])), "L": CArea(offset(areas["CIO"], 1000, 200)),
            "H": CArea(direct(areas["H"])), "J": CArea(direct(areas["A"])), "D": CArea(direct(areas["D"])),
            "C": CArea(split(areas["T"], areas["C"])),
            "G": CArea(split(areas["TS"], areas["CS"]), flags=True),
        }

    def execute(self, header, text):
        """The end code and the data of a command; None for a header code
        the PLC does not know."""
        try:
            if header in ("MS", "SC", "KC"):
                return NORMAL, getattr(self, header.lower())(text)
            if header in ("KS", "KR"):
                return NORMAL, self.force(text, header == "KS")
            if header[0] in "RW" and header[1:] in self.areas:
                area = self.areas[header[1:]]
                return NORMAL, self.read(area, text) if header[0] == "R" else self.write(area, text)
        except Refused as refusal:
            return refusal.code, ""
        return None

    @staticmethod
    def number(text):
        if not is_decimal(text):
            raise Refused(ENTRY_NUMBER_ERROR)
        return int(text)

    def read(self, area, text):
        if len(text) != 8:
            raise Refused(FORMAT_ERROR)
        count = self.number(text[4:])
        if count == 0:
            raise Refused(ENTRY_NUMBER_ERROR)
        return area.read(self.number(text[:4]), count)

    def write(self, area, text):
        if len(text) < 5:
            raise Refused(FORMAT_ERROR)
        start = self.number(text[:4])
        area.parse_data(text[4:])
        self.writable()
        area.write(start, text[4:])
        return ""

    def writable(self):
        if self.mode.values[0] == RUN:
            raise Refused(NOT_IN_RUN_MODE)

    def ms(self, text):
        if text:
            raise Refused(FORMAT_ERROR)
        return "0%s00" % STATUS_OF_MODE.get(self.mode.values[0], "0")

    def sc(self, text):
        if text not in MODE_OF_CHANGE:
            raise Refused(FORMAT_ERROR if len(text) != 2 else ENTRY_NUMBER_ERROR)
        self.mode.values[0] = MODE_OF_CHANGE[text]
        return ""

    def force(self, text, on):
        if len(text) != 10 or text[:4] not in self.FORCED_AREAS:
            raise Refused(FORMAT_ERROR)
        word, bit = self.number(text[4:8]), self.number(text[8:])
        if bit > 15:
            raise Refused(ENTRY_NUMBER_ERROR)
        ((area, element),) = self.areas[self.FORCED_AREAS[text[:4]]].elements(word, 1)
        self.writable()
        area.values[element] = (area.values[element] & ~(1 << bit)) | (int(on) << bit)
        return ""

    def kc(self, text):
        if text:
            raise Refused(FORMAT_ERROR)
        self.writable()
        return ""


class FinsText:
    """The text of an FA frame: response wait time (1 digit), ICF, DA2, SA2,
    SID (2 digits each), then the FINS command code and its parameters in
    hexadecimal."""

    def __init__(self, text):
        if len(text) < 13 or len(text) % 2 == 0 or not is_hex(text):
            raise Refused(FORMAT_ERROR)
        self.icf, self.da2, self.sa2, self.sid = (int(text[i:i + 2], 16) for i in range(1, 9, 2))
        self.command = bytes.fromhex(text[9:13])
        self.parameters = bytes.fromhex(text[13:])

    def answer(self, response, data, sid, command):
        """The answer's text after the end code: ICF, DA2, SA2, SID, the
        command code, the response code and the data."""
        head = "%02X%02X%02X%02X" % (0x40, self.sa2, self.da2, sid)
        return head + command.hex().upper() + "%04X" % response + data.hex().upper()

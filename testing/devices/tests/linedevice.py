"""A device of the kit's own tests: a text line protocol over word area D.

"R <start> <count>\\n" answers the words as decimal text, "W <start> <v>...\\n"
stores them and answers "OK"; the family fault "busy" answers "BUSY".
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402


class LineDevice(devicekit.Device):
    def __init__(self):
        super().__init__()
        self.areas = {"D": devicekit.Area(1000)}

    def request_length(self, buffer):
        end = buffer.find(b"\n")
        return end + 1 if end >= 0 else 0

    def answer(self, request, session):
        if session.fault and session.fault["mode"] == "busy":
            return b"BUSY\n"
        words = request.decode().split()
        if words[0] == "R":
            values = self.areas["D"].get(int(words[1]), int(words[2]))
            return (" ".join(str(v) for v in values) + "\n").encode()
        self.areas["D"].set(int(words[1]), [int(v) for v in words[2:]])
        return b"OK\n"


if __name__ == "__main__":
    devicekit.run(LineDevice())

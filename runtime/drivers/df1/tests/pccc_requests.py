"""Checks the PCCC of DF1 request frames with tshark's CIP PCCC dissector.

Usage: pccc_requests.py FILE, FILE holding one request frame a line as hex
(as a DF1 device logged them; the master's link symbols are skipped). The
PCCC of each frame (CMD onwards) is wrapped in CIP Execute PCCC, as the
DF1 device's own dissection check does, written into a pcap file and read
back with tshark. Fails on a frame that is not a good DF1 frame, on a
malformed packet, on any expert warning or error, and when the decoded
command or function code differs from the frame's.

Exit status: 0 passed, 1 failed, 77 tshark missing (skipped).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

DEVICES = os.environ.get("HMI_DEVICES_DIR", "")
sys.path.insert(0, os.path.join(DEVICES, "df1"))
sys.path.insert(0, os.path.join(DEVICES, "df1", "tests"))
import df1device  # noqa: E402
import pccc_dissection  # noqa: E402


# The typed read and write; the dissector shows the masked write's fields
# as data.
TYPED = (0xA2, 0xAA)


def fields_of(pccc):
    """The fields tshark must decode from the PCCC bytes CMD onwards."""
    fields = {"cip.pccc.cmd.code": pccc[0], "cip.pccc.tns.code": struct.unpack("<H", pccc[2:4])[0],
              "cip.pccc.fnc.code_0f": pccc[4]}
    if pccc[4] in TYPED:
        fields.update({"cip.pccc.byte.size": pccc[5], "cip.pccc.file.num": pccc[6], "cip.pccc.file.type": pccc[7]})
        # The dissector takes the element as one byte: FF and a word shows as 0xff.
        fields["cip.pccc.element.num"] = pccc[8]
    return fields


def main():
    tshark = shutil.which("tshark")
    if not tshark:
        print("tshark is not installed: skipped")
        return 77
    with open(sys.argv[1]) as listing:
        frames = [bytes.fromhex(line.strip()) for line in listing if line.strip()]
    frames = [f for f in frames if len(f) > 2]
    failures, expected = [], []
    capture = pccc_dissection.Capture()
    capture.handshake()
    for index, frame in enumerate(frames):
        app = df1device.Df1Device.unframe(frame)
        if app is None or len(app) < 7:
            failures.append("not a DF1 request frame: " + frame.hex())
            continue
        pccc = app[2:]
        expected.append((frame.hex(), fields_of(pccc)))
        context = struct.pack("<Q", index + 1)
        capture.segment(pccc_dissection.CLIENT, 0x18,
                        pccc_dissection.send_rr_data(pccc_dissection.cip_request(pccc), context))
    fields = sorted({name for _, wanted in expected for name in wanted})
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "requests.pcap")
        capture.write(path)
        verbose = subprocess.run([tshark, "-n", "-r", path, "-V"], capture_output=True, text=True, timeout=60)
        for line in verbose.stdout.splitlines():
            if "Malformed" in line or "Expert Info (Warning" in line or "Expert Info (Error" in line:
                failures.append("tshark: " + line.strip())
        command = [tshark, "-n", "-r", path, "-Y", "tcp.len > 0", "-T", "fields", "-E", "separator=|"]
        for name in fields:
            command += ["-e", name]
        rows = subprocess.run(command, capture_output=True, text=True, timeout=60).stdout.splitlines()
    if len(rows) != len(expected):
        failures.append("tshark decoded %d requests, not %d" % (len(rows), len(expected)))
    for row, (text, wanted) in zip(rows, expected):
        decoded = dict(zip(fields, row.split("|")))
        for name, want in wanted.items():
            value = decoded.get(name, "")
            try:
                good = int(value, 0) == want
            except ValueError:
                good = False
            if not good:
                failures.append("%s: %s is %r, not %d" % (text, name, value, want))
    for failure in failures:
        print(failure)
    print("%d requests decoded, %d failures" % (len(rows), len(failures)))
    return 1 if failures or not expected else 0


if __name__ == "__main__":
    sys.exit(main())

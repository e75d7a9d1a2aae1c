"""Captures EtherNet/IP sessions on loopback and checks tshark's decoding.

As a program:
  python3 enipcapture.py capture --port P --out FILE
        captures TCP port P on "lo" into FILE (pcap) until its standard input
        closes or it is ended (SIGTERM); prints "READY" once capturing
  python3 enipcapture.py check FILE --port P [--protocols enip,cip,...]
                               [--frames N]
        decodes FILE with port P as EtherNet/IP; fails (exit 1) on a
        malformed packet, an expert warning or error, a frame of port P with
        a payload that is not EtherNet/IP, a protocol of --protocols that
        appears in no frame, or fewer than N EtherNet/IP frames

As a module: LiveCapture(port) (a context manager; .path is the pcap file,
None when live capture is not allowed here), TcpPcapWriter (of pcapwriter:
writes a TCP stream between two loopback ports, for frames a test exchanged
itself; CLIENT_PORT is its client's port) and
check(path, port, protocols, frames) -> list of failures.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from pcapwriter import TcpPcapWriter  # noqa: E402,F401 (its users write captures with it)

CLIENT_PORT = 50123

PROBLEMS = ("Malformed", "Warning/", "Error/", "Warns (", "Errors (")


class LiveCapture:
    """dumpcap on "lo" for one TCP port, into a temporary pcap file."""

    def __init__(self, port, folder=None):
        self.port, self.folder, self.process, self.path = port, folder, None, None

    def __enter__(self):
        dumpcap = shutil.which("dumpcap")
        if not dumpcap:
            return self
        self.own_folder = None if self.folder else tempfile.TemporaryDirectory()
        path = os.path.join(self.folder or self.own_folder.name, "session.pcap")
        self.process = subprocess.Popen([dumpcap, "-P", "-i", "lo", "-f", "tcp port %d" % self.port,
                                         "-a", "duration:120", "-w", path],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        # dumpcap says on stderr that it captures, or why it cannot.
        line = self.process.stderr.readline().decode(errors="replace")
        if not line.startswith("Capturing on"):
            self.process.kill()
            self.process.wait()
            self.process = None
            return self
        self.path = path
        self.process.stderr.readline()  # "File: ..." once the file is open
        return self

    def stop(self):
        if self.process:
            time.sleep(0.3)  # the last segments reach the ring buffer
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    def __exit__(self, *exc):
        self.stop()


def tshark(path, port, *arguments):
    return subprocess.run(["tshark", "-r", path, "-d", "tcp.port==%d,enip" % port, *arguments],
                          capture_output=True, text=True, timeout=60)


def check(path, port, protocols=("enip",), frames=1):
    """What is wrong with the decoding of the capture (empty: nothing)."""
    failures = []
    decoded = tshark(path, port, "-V", "-z", "expert")
    if decoded.returncode != 0:
        return ["tshark failed: " + decoded.stderr.strip()]
    for word in PROBLEMS:
        if word in decoded.stdout:
            failures.append("tshark reports %r" % word)
    listing = tshark(path, port, "-Y", "tcp.len > 0", "-T", "fields", "-e", "frame.number", "-e", "frame.protocols")
    stacks = [line.split("\t")[1] for line in listing.stdout.splitlines() if "\t" in line]
    enip = [stack for stack in stacks if ":enip" in stack]
    if len(enip) != len(stacks):
        failures.append("%d of %d frames with data are not EtherNet/IP" % (len(stacks) - len(enip), len(stacks)))
    if len(enip) < frames:
        failures.append("%d EtherNet/IP frames, at least %d expected" % (len(enip), frames))
    for protocol in protocols:
        if not any(protocol in stack.split(":") for stack in stacks):
            failures.append("no frame decoded as %r" % protocol)
    if failures:
        print(decoded.stdout[-8000:])
    return failures


def interrupt(*_):
    raise KeyboardInterrupt


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    capture = commands.add_parser("capture")
    capture.add_argument("--port", type=int, required=True)
    capture.add_argument("--out", required=True)
    checking = commands.add_parser("check")
    checking.add_argument("file")
    checking.add_argument("--port", type=int, required=True)
    checking.add_argument("--protocols", default="enip")
    checking.add_argument("--frames", type=int, default=1)
    options = parser.parse_args()
    if options.command == "capture":
        with LiveCapture(options.port, os.path.dirname(os.path.abspath(options.out))) as live:
            if not live.path:
                print("live capture is not allowed here", file=sys.stderr)
                return 77
            signal.signal(signal.SIGTERM, interrupt)
            print("READY", flush=True)
            try:
                sys.stdin.read()
            except KeyboardInterrupt:
                pass
            signal.signal(signal.SIGTERM, signal.SIG_IGN)  # the capture is ending anyway
        os.replace(live.path, options.out)
        return 0
    failures = check(options.file, options.port, options.protocols.split(","), options.frames)
    print("\n".join(failures) if failures else "decoded cleanly")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

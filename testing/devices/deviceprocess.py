"""A scripted device that a Python test runs: its program started with its
options, until it prints READY control=<port>, and its control port; and a
bounded wait for what the test then expects of it."""

import json
import signal
import socket
import subprocess
import sys
import time

WAIT_SECONDS = 10


def wait_until(condition, what):
    """The first true result of condition(), asked every 2 ms for at most
    WAIT_SECONDS."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.002)
    raise AssertionError("timed out waiting for " + what)


class DeviceProcess:
    """The program and its control port; `what` names it when it fails to
    start."""

    def start(self, program, arguments, what="the device"):
        self.process = subprocess.Popen([sys.executable, "-u", program] + list(arguments),
                                        stdout=subprocess.PIPE, text=True)
        ready = self.process.stdout.readline()
        if not ready.startswith("READY control="):
            self.stop()
            raise AssertionError("%s did not start: %r" % (what, ready))
        self.control_socket = socket.create_connection(("127.0.0.1", int(ready.split("=")[1])), timeout=WAIT_SECONDS)
        self.control_lines = self.control_socket.makefile("rwb")

    def stop(self, sig=signal.SIGKILL):
        if hasattr(self, "control_socket"):
            self.control_lines.close()
            self.control_socket.close()
            del self.control_socket
        self.process.send_signal(sig)
        self.process.wait(WAIT_SECONDS)
        self.process.stdout.close()

    def control(self, **order):
        """The device's answer to the control order."""
        self.control_lines.write(json.dumps(order).encode() + b"\n")
        self.control_lines.flush()
        return json.loads(self.control_lines.readline())

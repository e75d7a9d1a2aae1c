#!/usr/bin/python3
"""A serial device for the COM port tests, on a pty given by path.

Answers each request line ending in CR: "PING" with "PONG 42" and CR LF,
"PART" with "PART1" and, 200 ms later, "PART2" and CR LF; anything else
with "ERR" and CR LF. Prints "ready" once the port is open, and runs until
it is ended.
"""
import sys
import time

import serial


def main():
    port = serial.Serial(sys.argv[1], 9600, timeout=0.05)
    print("ready", flush=True)
    request = b""
    while True:
        request += port.read(64)
        while b"\r" in request:
            line, request = request.split(b"\r", 1)
            if line == b"PING":
                port.write(b"PONG 42\r\n")
            elif line == b"PART":
                port.write(b"PART1")
                port.flush()
                time.sleep(0.2)
                port.write(b"PART2\r\n")
            else:
                port.write(b"ERR\r\n")


if __name__ == "__main__":
    main()

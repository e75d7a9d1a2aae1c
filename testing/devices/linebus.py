"""One serial line shared by several scripted devices, as the stations of an
RS-485 line share it: what the driver sends reaches every device, and what
any device sends reaches the driver.

Command line:
  python3 linebus.py --devices N      N + 1 pty pairs: the driver opens one
                                      end, each device an end of its own
On start the bus prints one line,
  "READY driver=<pty> devices=<pty>,<pty>,..."
and carries bytes until it is ended. Each device answers only the frames to
its own station, so on a sound line the driver hears one answer at a time;
a device that is away (devicekit's "away") is a station switched off.
With HMI_LINEBUS_TRACE_DIR set, every chunk carried is written to
bus-<pid>.txt there: its wall-clock time, "drv" or the device's "devN", and
its bytes in hex, to read a failed run's line afterwards.
"""

import argparse
import os
import selectors
import sys
import time
import tty

import peerending


def raw_pty():
    master, slave = os.openpty()
    tty.setraw(slave)
    return master, slave


def main():
    parser = argparse.ArgumentParser(description="a serial line shared by several devices")
    parser.add_argument("--devices", type=int, required=True)
    options = parser.parse_args()
    if options.devices < 1:
        raise SystemExit("--devices wants at least 1")
    driver_master, driver_slave = raw_pty()
    devices = [raw_pty() for _ in range(options.devices)]
    selector = selectors.DefaultSelector()
    selector.register(driver_master, selectors.EVENT_READ, None)
    for master, _ in devices:
        selector.register(master, selectors.EVENT_READ, master)
    print("READY driver=%s devices=%s" % (os.ttyname(driver_slave),
                                          ",".join(os.ttyname(slave) for _, slave in devices)), flush=True)
    trace_dir = os.environ.get("HMI_LINEBUS_TRACE_DIR")
    trace = open(os.path.join(trace_dir, "bus-%d.txt" % os.getpid()), "w") if trace_dir else None
    names = {master: "dev%d" % k for k, (master, _) in enumerate(devices)}
    while True:
        for key, _ in selector.select():
            try:
                data = os.read(key.fileobj, 4096)
            except OSError:
                continue  # the other end is not open (yet)
            if trace:
                trace.write("%.3f %s %s\n" % (time.time(), "drv" if key.data is None else names[key.data], data.hex()))
                trace.flush()
            if key.data is None:
                for master, _ in devices:
                    os.write(master, data)
            else:
                os.write(driver_master, data)


if __name__ == "__main__":
    peerending.exit_on_sigterm()
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)

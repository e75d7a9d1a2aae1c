#!/usr/bin/python3
"""A pymodbus slave on a serial device for the Modbus driver tests.

RTU framing unless --framer ascii asks for Modbus ASCII.

Serves several unit ids on one line, each with its own four tables of
65536 entries or --size (addresses as on the wire, from 0), preset with
--set as the libmodbus test slave takes it ("HR:99=1000,1001"). --trace
prints "request FUNCTION ADDRESS COUNT" for each request a unit answers.
Prints "ready <device>" once the line is open; SIGTERM ends it.
"""
import argparse
import asyncio
import logging
import re
import signal
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import StartAsyncSerialServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer

TABLE_SIZE = 65536
FRAMERS = {"rtu": ModbusRtuFramer, "ascii": ModbusAsciiFramer}
TABLES = ("co", "di", "hr", "ir")


class TracedContext(ModbusSlaveContext):
    """A unit that prints each request it answers: every request is checked
    against the tables before it is answered."""

    def validate(self, fc_as_hex, address, count=1):
        print(f"request {fc_as_hex} {address} {count}", flush=True)
        return super().validate(fc_as_hex, address, count)


def preset(spec):
    """ "HR:99=1000,1001" as (table, address, values)."""
    match = re.fullmatch(r"(CO|DI|HR|IR):(\d+)=(\d+(?:,\d+)*)", spec, re.IGNORECASE)
    if not match:
        raise argparse.ArgumentTypeError(f"--set wants AREA:ADDRESS=VALUE[,VALUE...], not {spec!r}")
    return match.group(1).lower(), int(match.group(2)), [int(value) for value in match.group(3).split(",")]


def unit_context(arguments):
    tables = {name: ModbusSequentialDataBlock(0, [0] * arguments.size) for name in TABLES}
    for table, address, values in arguments.set:
        if address + len(values) > arguments.size:
            raise SystemExit(f"--set {table.upper()}:{address} lies past the {arguments.size} entries")
        tables[table].setValues(address, values)
    context = TracedContext if arguments.trace else ModbusSlaveContext
    return context(**tables, zero_mode=True)


async def serve(arguments):
    units = {int(unit): unit_context(arguments) for unit in arguments.units.split(",")}
    context = ModbusServerContext(slaves=units, single=False)
    server = await StartAsyncSerialServer(
        context=context, framer=FRAMERS[arguments.framer], port=arguments.port, baudrate=arguments.baud,
        bytesize=8, parity="N", stopbits=1, timeout=0.005, ignore_missing_slaves=True,
        broadcast_enable=True, defer_start=True)
    await server.start()
    if server.transport is None:
        print(f"cannot open {arguments.port}", file=sys.stderr)
        sys.exit(1)
    stop = asyncio.Event()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set)
    print(f"ready {arguments.port}", flush=True)
    await stop.wait()
    await server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", required=True)
    parser.add_argument("--baud", type=int, default=9600)
    parser.add_argument("--units", default="1")
    parser.add_argument("--framer", choices=sorted(FRAMERS), default="rtu")
    parser.add_argument("--size", type=int, default=TABLE_SIZE, help="entries in each table")
    parser.add_argument("--set", type=preset, action="append", default=[], help="AREA:ADDRESS=VALUE[,VALUE...]")
    parser.add_argument("--trace", action="store_true")
    logging.basicConfig(level=logging.ERROR)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()

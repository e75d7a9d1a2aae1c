#!/usr/bin/python3
"""A pymodbus slave on a serial device for the Modbus driver tests.

RTU framing unless --framer ascii asks for Modbus ASCII.

Serves several unit ids on one line, each with its own four tables of
65536 entries (addresses as on the wire, from 0). Prints "ready <device>"
once the line is open; SIGTERM ends it.
"""
import argparse
import asyncio
import logging
import signal
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import StartAsyncSerialServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer

TABLE_SIZE = 65536
FRAMERS = {"rtu": ModbusRtuFramer, "ascii": ModbusAsciiFramer}


def unit_context():
    def block():
        return ModbusSequentialDataBlock(0, [0] * TABLE_SIZE)
    return ModbusSlaveContext(di=block(), co=block(), hr=block(), ir=block(), zero_mode=True)


async def serve(arguments):
    units = {int(unit): unit_context() for unit in arguments.units.split(",")}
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
    logging.basicConfig(level=logging.ERROR)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()

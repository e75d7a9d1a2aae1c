#!/usr/bin/python3
"""A pymodbus TCP server for the Modbus TCP driver tests.

Speaks Modbus TCP (MBAP framing) or bare RTU frames over TCP, and serves
several unit ids, each with its own four tables of 65536 entries (addresses
as on the wire, from 0). Prints "ready <port>" once it listens; SIGTERM
ends it.
"""
import argparse
import asyncio
import logging
import signal

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import StartAsyncTcpServer
from pymodbus.transaction import ModbusRtuFramer, ModbusSocketFramer

TABLE_SIZE = 65536
FRAMERS = {"socket": ModbusSocketFramer, "rtu": ModbusRtuFramer}


def unit_context():
    def block():
        return ModbusSequentialDataBlock(0, [0] * TABLE_SIZE)
    return ModbusSlaveContext(di=block(), co=block(), hr=block(), ir=block(), zero_mode=True)


def preset(units, settings):
    """Applies "UNIT:TABLE:ADDRESS=V,V,..." settings, TABLE one of co, di, hr, ir."""
    codes = {"co": 1, "di": 2, "hr": 3, "ir": 4}
    for setting in settings:
        where, values = setting.split("=")
        unit, table, address = where.split(":")
        units[int(unit)].setValues(codes[table.lower()], int(address, 0),
                                   [int(value, 0) for value in values.split(",")])


async def serve(arguments):
    units = {int(unit): unit_context() for unit in arguments.units.split(",")}
    preset(units, arguments.set)
    context = ModbusServerContext(slaves=units, single=False)
    server = await StartAsyncTcpServer(
        context=context, framer=FRAMERS[arguments.framer], address=("127.0.0.1", arguments.port),
        allow_reuse_address=True, ignore_missing_slaves=True, defer_start=True)
    task = asyncio.create_task(server.serve_forever())
    await server.serving
    stop = asyncio.Event()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set)
    print(f"ready {arguments.port}", flush=True)
    await stop.wait()
    await server.shutdown()
    task.cancel()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--framer", choices=sorted(FRAMERS), default="socket")
    parser.add_argument("--units", default="1")
    parser.add_argument("--set", action="append", default=[])
    logging.basicConfig(level=logging.ERROR)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()

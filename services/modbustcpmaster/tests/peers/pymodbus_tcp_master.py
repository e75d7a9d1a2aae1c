#!/usr/bin/python3
"""A Modbus master of pymodbus for the slaves' tests: on TCP, or on a
serial line (RTU, 19200 baud 8N1) when PORT is a device path.

Usage: pymodbus_tcp_master.py PORT REQUEST...
Each REQUEST is a JSON list: [kind, address, count or values], kind one of
"coils", "discretes", "holding", "inputs" (reads), "coil", "register"
(single writes), "coils!", "registers!" (multiple writes), or
"status" (function 7, read exception status; address and count unused).
Prints one JSON line per request: {"values": [...]} or {"exception": code},
{"written": true}, or {"error": text} when no answer came.
"""
import json
import sys

from pymodbus.client import ModbusSerialClient, ModbusTcpClient
from pymodbus.pdu import ExceptionResponse


def main():
    port = sys.argv[1]
    if "/" in port:
        client = ModbusSerialClient(port, baudrate=19200, timeout=5, retries=0)
    else:
        client = ModbusTcpClient("127.0.0.1", port=int(port), timeout=5, retries=0)
    if not client.connect():
        print(json.dumps({"error": "no connection"}), flush=True)
        return 1
    readers = {
        "coils": client.read_coils,
        "discretes": client.read_discrete_inputs,
        "holding": client.read_holding_registers,
        "inputs": client.read_input_registers,
    }
    writers = {
        "coil": client.write_coil,
        "register": client.write_register,
        "coils!": client.write_coils,
        "registers!": client.write_registers,
    }
    for text in sys.argv[2:]:
        kind, first, second = json.loads(text)
        try:
            if kind in readers:
                answer = readers[kind](first, second, slave=1)
            elif kind in writers:
                answer = writers[kind](first, second, slave=1)
            else:
                answer = client.read_exception_status(slave=1)
        except Exception as error:  # pylint: disable=broad-except
            print(json.dumps({"error": str(error)}), flush=True)
            continue
        if isinstance(answer, ExceptionResponse):
            print(json.dumps({"exception": answer.exception_code}), flush=True)
        elif not hasattr(answer, "function_code") or answer.isError():
            print(json.dumps({"error": str(answer)}), flush=True)
        elif kind in ("coils", "discretes"):
            print(json.dumps({"values": [int(bit) for bit in answer.bits[:second]]}), flush=True)
        elif kind in readers:
            print(json.dumps({"values": answer.registers}), flush=True)
        else:
            print(json.dumps({"written": True}), flush=True)
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

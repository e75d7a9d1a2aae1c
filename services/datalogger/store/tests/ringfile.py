"""Reads a data-logger ring file on its own: the 100-byte head (reserved,
tail slot, records held, 88 zero bytes) and the records in logical order,
oldest first. Prints them as JSON.

usage: ringfile.py <file> <record size> <ring size>
"""
import json
import struct
import sys


def main():
    path, record_size, ring = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with open(path, "rb") as f:
        data = f.read()
    reserved, tail, held = struct.unpack_from("<iii", data, 0)
    wrapped = held >= ring
    records = []
    for i in range(held):
        slot = (tail + i) % ring if wrapped else i
        start = 100 + slot * record_size
        raw = data[start:start + record_size]
        seconds, ms = struct.unpack_from("<ii", raw, 0)
        records.append({"seconds": seconds, "ms": ms, "values": raw[8:].hex()})
    print(json.dumps({
        "size": len(data),
        "reserved": reserved,
        "tail": tail,
        "held": held,
        "restOfHeadZero": data[12:100] == bytes(88),
        "records": records,
    }, sort_keys=True))


if __name__ == "__main__":
    main()

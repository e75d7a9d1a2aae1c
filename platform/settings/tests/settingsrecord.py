# Prints the settings record of a FRAM file as JSON: the stored checksum,
# the sum of the 100 values and the values, read with struct alone.
import json
import struct
import sys

with open(sys.argv[1], "rb") as fram:
    data = fram.read()
checksum, = struct.unpack_from("<H", data, 2)
values = list(struct.unpack_from("<100H", data, 4))
print(json.dumps({"checksum": checksum, "sum": sum(values) % 65536, "values": values}))

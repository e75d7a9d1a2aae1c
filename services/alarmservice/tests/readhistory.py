#!/usr/bin/python3
"""Reads the alarm history files on its own, as a tool outside the runtime
would: prints the info record, then one line per record, oldest first:
id|yyyy.MM.dd - hh:mm:ss|spec|information."""
import datetime
import struct
import sys

history_path, info_path = sys.argv[1], sys.argv[2]
with open(info_path, "rb") as f:
    info = f.read()
print("info %d %d %d" % struct.unpack("<iii", info))
with open(history_path, "rb") as f:
    data = f.read()
pos = 0
while pos < len(data):
    (alarm_id, julian_day, msecs, spec) = struct.unpack_from(">iIIb", data, pos)
    pos += 13
    (length,) = struct.unpack_from(">I", data, pos)
    pos += 4
    text = "" if length == 0xFFFFFFFF else data[pos:pos + length].decode("utf-16-be")
    pos += 0 if length == 0xFFFFFFFF else length
    day = datetime.date.fromordinal(julian_day - 1721425)
    moment = datetime.datetime.combine(day, datetime.time()) + datetime.timedelta(milliseconds=msecs)
    print("%d|%s|%d|%s" % (alarm_id, moment.strftime("%Y.%m.%d - %H:%M:%S"), spec, text))

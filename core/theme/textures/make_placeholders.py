#!/usr/bin/env python3
"""Writes the placeholder theme textures and their resource file.

The panels' themes name 75 texture pictures; ours are small generated
patterns (a two-colour weave whose colours, period and size come from the
file name, from 16 to 128 pixels a side), written as PNG under the names the
themes use. Qt reads a picture by its content, so the .jpg and .gif names
load as they are.

usage: make_placeholders.py OUTDIR NAME...
"""
import hashlib
import os
import struct
import sys
import zlib

SIDES = 8
SIDE_STEP = 16


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def texture(name):
    digest = hashlib.sha1(name.encode()).digest()
    first, second = digest[0:3], digest[3:6]
    period = 4 + digest[6] % 12
    width = SIDE_STEP * (1 + digest[7] % SIDES)
    height = SIDE_STEP * (1 + digest[8] % SIDES)
    return png(width, height, lambda x, y: first if ((x // period) + (y // period)) % 2 else second)


def write_if_changed(path, data):
    """Leaves a file that already holds data untouched, so that configuring
    again does not make the build compile the resources and relink."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    out, names = sys.argv[1], sorted(set(sys.argv[2:]))
    os.makedirs(os.path.join(out, "back"), exist_ok=True)
    for name in names:
        write_if_changed(os.path.join(out, "back", name), texture(name))
    qrc = '<RCC>\n  <qresource prefix="/lib/images">\n'
    qrc += "".join('    <file>back/%s</file>\n' % name for name in names)
    qrc += "  </qresource>\n</RCC>\n"
    write_if_changed(os.path.join(out, "themetextures.qrc"), qrc.encode())


if __name__ == "__main__":
    main()

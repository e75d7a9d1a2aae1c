"""Lays out a root folder in which a file stands in for a USB disk, as the
kernel shows a disk: the block device's folder below sys/block with its
SCSI vendor and model, and its device node below dev.

  python3 diskroot.py ROOT [--name sdz] [--vendor quenith] [--model rav-iriz-0319]
                           [--partitions N] [--size BYTES]

makes (creating what is missing, replacing the files it writes):
  ROOT/sys/block/<name>/device/vendor   the vendor, space-padded to 8 characters, a line
  ROOT/sys/block/<name>/device/model    the model, space-padded to 16 characters, a line
  ROOT/dev/<name>                       the volume: a sparse file of --size bytes
                                        (default: mailbox and data area, 4096 + 1 MiB)
With --partitions N (N >= 1) the disk gets N partitions as the kernel lists
them, ROOT/sys/block/<name>/<name><i>/partition holding i, and each its own
node ROOT/dev/<name><i> of --size bytes; the volume is the last one.
The path of the volume is printed on standard output. Run it once per disk
to lay out several disks in one root.
"""

import argparse
import os

import diskmailbox

VENDOR_WIDTH = 8
MODEL_WIDTH = 16
VOLUME_SIZE = diskmailbox.DATA_OFFSET + diskmailbox.MAX_TRANSFER


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def make_node(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as node:
        node.truncate(size)


def make_disk(root, name="sdz", vendor="quenith", model="rav-iriz-0319", partitions=0, size=VOLUME_SIZE):
    """Lays out one disk below `root` and returns the path of its volume."""
    device = os.path.join(root, "sys", "block", name, "device")
    write_text(os.path.join(device, "vendor"), vendor.ljust(VENDOR_WIDTH) + "\n")
    write_text(os.path.join(device, "model"), model.ljust(MODEL_WIDTH) + "\n")
    make_node(os.path.join(root, "dev", name), size)
    volume = os.path.join(root, "dev", name)
    for index in range(1, partitions + 1):
        partition = name + str(index)
        write_text(os.path.join(root, "sys", "block", name, partition, "partition"), "%d\n" % index)
        volume = os.path.join(root, "dev", partition)
        make_node(volume, size)
    return volume


def main():
    parser = argparse.ArgumentParser(description="Lays out a root folder with a file-backed USB disk.")
    parser.add_argument("root")
    parser.add_argument("--name", default="sdz")
    parser.add_argument("--vendor", default="quenith")
    parser.add_argument("--model", default="rav-iriz-0319")
    parser.add_argument("--partitions", type=int, default=0)
    parser.add_argument("--size", type=int, default=VOLUME_SIZE)
    options = parser.parse_args()
    print(make_disk(options.root, options.name, options.vendor, options.model, options.partitions, options.size))


if __name__ == "__main__":
    main()

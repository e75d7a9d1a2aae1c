"""What the CPL controllers' frame tests share: a request framed by hand,
a controller configured from its options, and one exchange with it as its
session runs it, without a line."""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cpl  # noqa: E402


class Session:
    def __init__(self, fault=None):
        self.fault = fault


def request(text, check=None):
    """STX, text, ETX, the checksum (`check` instead when given), CR LF."""
    covered = b"\x02" + text + b"\x03"
    if check is None:
        check = b"%02X" % (-sum(covered) % 256)
    return covered + check + b"\r\n"


answer = request


def configured(device, *arguments):
    """The controller `device` with its options `arguments`."""
    parser = argparse.ArgumentParser()
    device.add_arguments(parser)
    device.configure(parser.parse_args(list(arguments)))
    return device


def ask(device, frame, fault=None):
    """The controller's answer to `frame`, with `fault` (a fault order
    without its count; none when its mode is None) taking this frame."""
    if fault is not None and fault.get("mode") is not None:
        device.check_fault(fault)
        device.faults.append(dict(fault, count=1))
    taken = device.take_fault() if device.takes_faults(frame) else None
    session = Session(taken if taken and taken["mode"] in cpl.FAMILY_FAULTS else None)
    return device.answer(frame, session)

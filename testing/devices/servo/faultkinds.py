"""Faults that wait for one kind of request, for the servo drives."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import devicekit  # noqa: E402


class KindedDevice(devicekit.Device):
    """A device whose fault orders may name the "kind" of request they wait
    for; request_kind() tells the kind of each request."""

    def __init__(self):
        super().__init__()
        self.kind = None

    def request_kind(self, request):
        raise NotImplementedError

    def takes_faults(self, request):
        self.kind = self.request_kind(request)
        return self.kind is not None

    def take_fault(self, applies=None):
        def waits_for_this(fault):
            return fault.get("kind") in (None, self.kind) and (applies is None or applies(fault))
        return super().take_fault(waits_for_this)

"""The station number a Vigor PLC answers to, on either of its protocols."""


class Station:
    """The family option --station (0-255, default 1) and the number it sets.
    A device takes it ahead of devicekit.Device."""

    station = 1

    def add_arguments(self, parser):
        parser.add_argument("--station", type=int, default=1, help="the PLC's station number, 0-255")

    def configure(self, options):
        if not 0 <= options.station <= 255:
            raise SystemExit("station %d outside 0-255" % options.station)
        self.station = options.station

#!/usr/bin/python3
"""A REST endpoint for the worker's tests, on 127.0.0.1.

Prints "ready PORT" once it listens, then one JSON line per request it
gets: {"method", "path", "contentType", "body"}. It answers by path:
/good a JSON object of tag values, /error the same with status 500,
/slow the same after 10 s, /text a body that is no JSON, /outside values
of tags of which only one belongs to the asking work, /flag a Config_flag
of false among other values, /setpoint a value for the sample project's
setpoint and one for a register its work does not list, /reply/TEXT the
percent-decoded TEXT, /limit/N a JSON object of N bytes naming Motor,
/endless a body without a length that goes on (for at most 30 s or
1 GiB, or until the client closes), /announced the same after announcing
4 GiB, /chunked the same in chunks, /gzip a gzip-encoded body of 256 KiB
that unpacks to 256 MiB of one JSON object; any other path an empty JSON
object.

Usage: restendpoint.py PORT
"""
import json
import sys
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

VALUES = {"Temp": 21.5, "Motor": 7, "Label": "ok", "Counter": 99}
ANSWERS = {
    "/good": (200, json.dumps(VALUES)),
    "/error": (500, json.dumps(VALUES)),
    "/slow": (200, json.dumps(VALUES)),
    "/text": (200, "Motor: 7, not json"),
    "/outside": (200, json.dumps({"Motor": 5, "Neg": -3})),
    "/flag": (200, json.dumps({"Motor": 5, "Config_flag": False})),
    "/setpoint": (200, json.dumps({"rest_setpoint": 55, "hr2_u16": 9})),
}


STREAM_SECONDS = 30
STREAM_BYTES = 1 << 30
GZIP_MIB = 256
GZIPPED = []


def object_of(size):
    start, end = '{"Motor": 7, "pad": "', '"}'
    return start + "x" * (size - len(start) - len(end)) + end


class Handler(BaseHTTPRequestHandler):
    def stream(self, announced):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        if announced:
            self.send_header("Content-Length", str(4 << 30))
        self.end_headers()
        chunk = b'{"Motor": 7, "pad": "' + b"x" * 65536
        sent, until = 0, time.monotonic() + STREAM_SECONDS
        try:
            while sent < STREAM_BYTES and time.monotonic() < until:
                self.wfile.write(chunk)
                sent += len(chunk)
        except OSError:
            pass
        self.close_connection = True

    def chunked(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b'{"Motor": 7, "pad": "' + b"x" * 65536
        framed = b"%x\r\n" % len(chunk) + chunk + b"\r\n"
        sent, until = 0, time.monotonic() + STREAM_SECONDS
        try:
            while sent < STREAM_BYTES and time.monotonic() < until:
                self.wfile.write(framed)
                sent += len(chunk)
        except OSError:
            pass
        self.close_connection = True

    def gzipped(self):
        if not GZIPPED:
            packer = zlib.compressobj(9, zlib.DEFLATED, 31)
            block = b"x" * (1 << 20)
            data = packer.compress(b'{"Motor": 7, "pad": "')
            for _ in range(GZIP_MIB):
                data += packer.compress(block)
            GZIPPED.append(data + packer.compress(b'"}') + packer.flush())
        data = GZIPPED[0]
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            self.wfile.write(data)
        except OSError:
            pass

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        print(json.dumps({"method": self.command, "path": self.path,
                          "contentType": self.headers.get("Content-Type"), "body": body}), flush=True)
        if self.path in ("/endless", "/announced"):
            return self.stream(self.path == "/announced")
        if self.path == "/chunked":
            return self.chunked()
        if self.path == "/gzip":
            return self.gzipped()
        status, text = ANSWERS.get(self.path, (200, "{}"))
        if self.path.startswith("/limit/"):
            text = object_of(int(self.path[len("/limit/"):]))
        if self.path.startswith("/reply/"):
            text = urllib.parse.unquote(self.path[len("/reply/"):])
        if self.path == "/slow":
            time.sleep(10)
        data = text.encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_POST = do_PUT = answer

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
server.daemon_threads = True
print("ready %d" % server.server_address[1], flush=True)
server.serve_forever()

#!/usr/bin/python3
"""A REST endpoint for the worker's tests, on 127.0.0.1.

Prints "ready PORT" once it listens, then one JSON line per request it
gets: {"method", "path", "contentType", "body", "client"} (the client's
port: requests over one kept connection share it). It speaks HTTP/1.1 and
keeps connections open between replies. It answers by path:
/good a JSON object of tag values, /error the same with status 500,
/slow the same after 10 s, /text a body that is no JSON, /outside values
of tags of which only one belongs to the asking work, /flag a Config_flag
of false among other values, /setpoint a value for the sample project's
setpoint and one for a register its work does not list, /reply/TEXT the
percent-decoded TEXT, /limit/N a JSON object of N bytes naming Motor,
/endless a body without a length that goes on (for at most 30 s or
1 GiB, or until the client closes), /announced the same after announcing
4 GiB, /chunked the same in chunks, /chunked-huge one chunk announced at 1 GiB
and streamed, /endless-header a head whose header line goes on,
/chunk-size-line a chunked body whose chunk-size line goes on, /gzip a
gzip-encoded body of 256 KiB that unpacks to 256 MiB of one JSON object;
/good-chunked and /good-gzip the values of /good in chunks and
gzip-encoded, /good-then-close those of /good, then closes the
connection without saying so first, /good-then-drop those of /good, then
closes the connection on its next request, unanswered; any other path an
empty JSON object.

Usage: restendpoint.py PORT [CERTIFICATE KEY]  (with both, over TLS)
"""
import json
import ssl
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
    protocol_version = "HTTP/1.1"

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

    def pour(self, head, piece):
        """Writes head, then piece again and again."""
        sent, until = 0, time.monotonic() + STREAM_SECONDS
        try:
            self.wfile.write(head)
            while sent < STREAM_BYTES and time.monotonic() < until:
                self.wfile.write(piece)
                sent += len(piece)
        except OSError:
            pass
        self.close_connection = True

    def chunked(self):
        head = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
        chunk = b'{"Motor": 7, "pad": "' + b"x" * 65536
        framed = b"%x\r\n" % len(chunk) + chunk + b"\r\n"
        pour = {"/chunked": (head, framed),
                "/chunked-huge": (head + b"%x\r\n" % (1 << 30) + chunk, b"x" * 65536),
                "/endless-header": (b"HTTP/1.1 200 OK\r\nX-Pad: ", b"x" * 65536),
                "/chunk-size-line": (head, b"0" * 65536)}
        self.pour(*pour[self.path])

    def good(self, encoding):
        data = json.dumps(VALUES).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        if encoding == "gzip":
            packer = zlib.compressobj(9, zlib.DEFLATED, 31)
            data = packer.compress(data) + packer.flush()
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(data)))
        else:
            self.send_header("Transfer-Encoding", "chunked")
            data = b"".join(b"%x\r\n%s\r\n" % (len(data[i:i + 5]), data[i:i + 5])
                            for i in range(0, len(data), 5)) + b"0\r\n\r\n"
        self.end_headers()
        self.wfile.write(data)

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
                          "contentType": self.headers.get("Content-Type"), "body": body,
                          "client": self.client_address[1], "at": time.monotonic()}), flush=True)
        if getattr(self, "drop_next", False):
            self.close_connection = True
            return None
        self.drop_next = self.path == "/good-then-drop"
        if self.path in ("/endless", "/announced"):
            return self.stream(self.path == "/announced")
        if self.path in ("/chunked", "/chunked-huge", "/endless-header", "/chunk-size-line"):
            return self.chunked()
        if self.path in ("/good-chunked", "/good-gzip"):
            return self.good(self.path[len("/good-"):])
        if self.path == "/gzip":
            return self.gzipped()
        if self.path == "/good-then-close":
            self.close_connection = True
        good = self.path in ("/good-then-close", "/good-then-drop")
        status, text = ANSWERS.get("/good" if good else self.path, (200, "{}"))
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
if len(sys.argv) == 4:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print("ready %d" % server.server_address[1], flush=True)
server.serve_forever()

#!/usr/bin/python3
"""An FTP server for the tests: pyftpdlib on 127.0.0.1, one user with full
rights on one folder. Anything else (another user, a wrong password) is
refused, as a real server refuses it. The password comes in the environment
(HMI_FTP_TEST_PASSWORD), so that no command line shows it."""
import argparse
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
args = parser.parse_args()

logging.basicConfig(level=logging.INFO, format="%(message)s")
authorizer = DummyAuthorizer()
authorizer.add_user(args.user, os.environ["HMI_FTP_TEST_PASSWORD"], args.root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", args.port), handler)
server.serve_forever()

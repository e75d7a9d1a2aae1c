#!/usr/bin/env python3
"""Finds ports and names that a test, the bench or the demo borrows from
the machine.

A port picked free and let go before the program it is meant for binds it
may be taken by another program meanwhile (a build's test, an outgoing
connection), and the test then talks to a stranger or to itself. A test
holds its port (testing/heldport.h) or lets its peer bind port 0 and say
which port it got. This check finds the ways of borrowing one:

  - a socket or server whose port is read and which is then closed, or
    whose scope ends, while the number goes on (C++);
  - a function that returns the port of a socket of its own (C++);
  - a one-line Python probe in a script (bind to port 0, print the port),
    and a file name a script takes from "mktemp -u" (free when asked,
    anybody's by the time it is used).

Usage: borrowedports.py SOURCE_ROOT [FILE...]; exits 1 and lists what it
found, 0 when it found nothing.
"""
import os
import re
import sys

SKIPPED_FOLDERS = {".git", "node_modules", "snap7"}
CPP_SUFFIXES = (".cpp", ".h")
PORT_READ = r"(?:serverPort|localPort|port)\(\)"
# A local object: "Type name;", "Type name(...)", "Type name{...}".
DECLARATION = r"^\s*(?:const\s+)?[A-Za-z_][\w:<>]*\s+%s\s*[;({]"
SHELL_PROBE = re.compile(r"python3\s+-c\s+.*bind\(\([^)]*,\s*0\)\).*getsockname\(\)\[1\]")
SHELL_NAME = re.compile(r"\bmktemp\s+(?:-\w+\s+)*-u\b")


def depths(lines):
    """The brace depth at the start of each line (strings and comments are
    not told apart: good enough for the code of this repository)."""
    result = []
    depth = 0
    for line in lines:
        result.append(depth)
        code = line.split("//", 1)[0]
        depth += code.count("{") - code.count("}")
    return result


def function_start(lines, index):
    """The first line of the function (or class) around line `index`: the
    last line before it that starts in the first column with a name."""
    for back in range(index, -1, -1):
        if re.match(r"[A-Za-z_]", lines[back]):
            return back
    return 0


def declared_locally(lines, index, name):
    """Whether `name` is declared in the function around line `index`."""
    pattern = re.compile(DECLARATION % re.escape(name))
    return any(pattern.match(line) for line in lines[function_start(lines, index):index + 1])


def holds_its_port(lines, index):
    """Whether the function around line `index` holds a port (a socket that
    listens on a held port may close: the hold stays)."""
    return any("HeldPort" in line for line in lines[function_start(lines, index):index + 1])


def block_end(level, index):
    """The line where the block holding line `index` closes."""
    depth = level[index]
    for line in range(index + 1, len(level)):
        if level[line] < depth:
            return line
    return len(level)


def cpp_findings(lines):
    level = depths(lines)
    for index, line in enumerate(lines):
        code = line.split("//", 1)[0]
        returned = re.search(r"\breturn\s+(?:[^;?]*\?\s*)?(\w+)\." + PORT_READ + r"\s*[;:]", code)
        if returned and declared_locally(lines, index, returned.group(1)):
            yield index, "returns the port of a socket of its own, which then closes"
            continue
        for read in re.finditer(r"(?:(\w+)\s*=\s*)?\b(\w+)\." + PORT_READ, code):
            kept, socket = read.group(1), read.group(2)
            if not declared_locally(lines, index, socket) or holds_its_port(lines, index):
                continue
            end = block_end(level, index)
            closed = re.compile(r"\b%s\.close\(\)" % re.escape(socket))
            if any(closed.search(lines[later].split("//", 1)[0]) for later in range(index + 1, end)):
                yield index, "reads the port of %s, then closes it" % socket
            elif kept and not re.search(r"\b(?:const\s+)?\w+\s+" + re.escape(kept) + r"\s*=", code) \
                    and end - index <= 2:
                yield index, "keeps the port of %s past the end of its scope" % socket


def shell_findings(lines):
    for index, line in enumerate(lines):
        if SHELL_PROBE.search(line):
            yield index, "picks a free port with a probe that lets it go"
        elif SHELL_NAME.search(line):
            yield index, "takes a file name that is free now, not when it is used"


def is_shell_script(path):
    try:
        with open(path, "rb") as source:
            first = source.readline()
        return first.startswith(b"#!") and b"sh" in first
    except OSError:
        return False


def sources(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [name for name in subfolders
                         if name not in SKIPPED_FOLDERS and not name.startswith("build")]
        for name in files:
            yield os.path.join(folder, name)


def findings(path):
    if path.endswith(CPP_SUFFIXES):
        check = cpp_findings
    elif "/scripts/" in path and (path.endswith(".sh") or "." not in os.path.basename(path) and is_shell_script(path)):
        check = shell_findings
    else:
        return
    with open(path, encoding="utf-8", errors="replace") as source:
        lines = source.read().split("\n")
    for index, why in check(lines):
        yield index + 1, why


def main(arguments):
    if not arguments:
        print(__doc__, file=sys.stderr)
        return 2
    root = arguments[0]
    paths = arguments[1:] or sources(root)
    found = 0
    for path in paths:
        for line, why in findings(path):
            found += 1
            print("%s:%d: %s" % (os.path.relpath(path, root), line, why))
    if found:
        print("%d name(s) borrowed from the machine: hold the port (testing/heldport.h), let the peer "
              "bind port 0 and say which it got, or take the file in a folder of the run's own" % found)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

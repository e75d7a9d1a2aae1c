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
  - a function that returns the port of a socket of its own, or one given
    nothing that closes a socket before it returns a port (C++);
  - a fixed port that a test takes for one nothing listens on ("unused",
    "refused", port 1 for the sample project's link): nothing keeps another
    program (or one run as root) from listening there (C++ tests);
  - a one-line Python probe in a script (bind to port 0, print the port),
    and a file name a script takes from "mktemp -u" (free when asked,
    anybody's by the time it is used);
  - the same for a file name from the C library's tmpnam(), tempnam() or
    mktemp() (C++) and from the mktemp of Python's tempfile: a file made at
    once (mkstemp, QTemporaryFile, tempfile.mkstemp) or a folder of the
    run's own is the sound form;
  - a moment: a peer given a maximum lifetime (PeerProcess::setMaxLifetime)
    that the code around it does not wait to end by itself (a server, a
    line, a device): a loaded machine makes the test outlast the moment,
    and the peer is gone halfway through it (C++ tests). Only a one-shot
    program whose end the test waits for takes a lifetime.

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
# A free function given nothing that returns a port number: "quint16 closedPort()".
PORT_FUNCTION = re.compile(r"^(?:static\s+)?(?:quint16|int|unsigned|uint16_t)\s+\w*[Pp]ort\s*\(\s*\)")
# A port number a test names as one nothing listens on, set to a fixed number.
FIXED_IDLE_PORT = re.compile(r"\b\w*(?:[Uu]nused|[Rr]efus|[Cc]losed|[Dd]ead|[Nn]obody|[Nn]othing|[Ss]ilent|[Ff]ree|[Ii]dle)"
                             r"\w*Port\w*\s*(?:=|\{)\s*[1-9]\d*\s*[;},]")
# The sample project's Modbus link sent to a fixed port (its first argument).
FIXED_SAMPLE_PORT = re.compile(r"\bSampleProject\s+\w+\s*[({]\s*[1-9]\d*\s*[,)}]")
SHELL_PROBE = re.compile(r"python3\s+-c\s+.*bind\(\([^)]*,\s*0\)\).*getsockname\(\)\[1\]")
SHELL_NAME = re.compile(r"\bmktemp\s+(?:-\w+\s+)*-u\b")
CPP_NAME = re.compile(r"(?<![\w.>])(?:std::|::)?(?:tmpnam|tempnam|mktemp)\s*\(")
PYTHON_NAME = re.compile(r"\btempfile\.mktemp\s*\(|\bfrom\s+tempfile\s+import\b.*\bmktemp\b")
NAME_FOR_LATER = "takes a file name that is free now, not when it is used"
LIFETIME = re.compile(r"\b(\w+)(?:\.|->)setMaxLifetime\s*\(")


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


def is_test_source(path):
    return "/tests/" in path or "/testing/" in path or os.path.basename(path).startswith("tst_")


def closes_before_returning(lines, level, index):
    """Whether the free function whose head is line `index` closes a socket
    in its body (from its head to where the depth is back at 0)."""
    opened = next((line for line in range(index, len(lines)) if "{" in lines[line]), None)
    if opened is None:
        return False
    end = next((line for line in range(opened + 1, len(lines)) if level[line] == 0), len(lines))
    return any(re.search(r"\bclose\(", lines[line].split("//", 1)[0]) for line in range(index, end))


def definition_end(lines, index):
    """The line after the function (or class) around line `index`: the next
    one that starts in the first column with a name or a closing brace."""
    for line in range(index + 1, len(lines)):
        if re.match(r"[A-Za-z_}]", lines[line]):
            return line + 1
    return len(lines)


def lifetime_findings(lines):
    for index, line in enumerate(lines):
        given = LIFETIME.search(line.split("//", 1)[0])
        if not given:
            continue
        awaited = re.compile(r"!\s*%s(?:\.|->)isRunning\(\)" % re.escape(given.group(1)))
        body = lines[function_start(lines, index):definition_end(lines, index)]
        if not any(awaited.search(code.split("//", 1)[0]) for code in body):
            yield index, "gives a peer it does not wait to end a fixed lifetime: a loaded machine outlasts it"


def fixed_port_findings(lines):
    for index, line in enumerate(lines):
        code = line.split("//", 1)[0]
        if FIXED_IDLE_PORT.search(code) or FIXED_SAMPLE_PORT.search(code):
            yield index, "takes a fixed port for one nothing listens on: hold one instead"


def cpp_findings(lines):
    level = depths(lines)
    for index, line in enumerate(lines):
        code = line.split("//", 1)[0]
        if PORT_FUNCTION.match(code) and closes_before_returning(lines, level, index):
            yield index, "returns a port after it closes a socket"
            continue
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
            yield index, NAME_FOR_LATER


def name_findings(pattern):
    def found(lines):
        for index, line in enumerate(lines):
            if pattern.search(line.split("#" if pattern is PYTHON_NAME else "//", 1)[0]):
                yield index, NAME_FOR_LATER
    return found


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
        checks = [cpp_findings, name_findings(CPP_NAME)] \
            + ([fixed_port_findings, lifetime_findings] if is_test_source(path) else [])
    elif path.endswith(".py"):
        checks = [name_findings(PYTHON_NAME)]
    elif "/scripts/" in path and (path.endswith(".sh") or "." not in os.path.basename(path) and is_shell_script(path)):
        checks = [shell_findings]
    else:
        return
    with open(path, encoding="utf-8", errors="replace") as source:
        lines = source.read().split("\n")
    for check in checks:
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
              "bind port 0 and say which it got, take the file in a folder of the run's own, or let the peer live "
              "as long as the test" % found)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

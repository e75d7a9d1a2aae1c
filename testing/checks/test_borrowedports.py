#!/usr/bin/env python3
"""The borrowed-port check on the ways of borrowing a port it must find,
and on the ways of holding one it must leave alone."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import borrowedports  # noqa: E402

BORROWED_CPP = {
    "closed after its port is read": """
TEST(Link, Refused)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    TcpLink link(port);
}
""",
    "a probe whose scope ends": """
namespace {
TEST(Link, Gone)
{
    quint16 port = 0;
    {
        ScriptedTcpPeer gone(silence);
        port = gone.port();
    }
    TcpLink link(port);
}
}
""",
    "a function returning its socket's port": """
quint16 freeUdpPort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress(QHostAddress::LocalHost), 0) ? probe.localPort() : 0;
}
""",
    "a function closing its listener before it returns the port": """
quint16 closedLoopbackPort()
{
    quint16 port = 0;
    const int listener = listenOnFreePort(1, port);
    if (listener >= 0)
        ::close(listener);
    return port;
}
""",
    "a fixed port named as unused": """
namespace {
constexpr quint16 UnusedPort = 1;
}
""",
    "a fixed port named as refusing": """
TEST(Link, Refused)
{
    const quint16 refusingPort{9};
    TcpLink link(refusingPort);
}
""",
    "the sample project's link on a fixed port": """
TEST(Host, Runs)
{
    SampleProject project(1, {{"debug_enable", "true"}});
}
""",
    "a line that ends at a fixed moment": """
bool Line::start()
{
    m_socat->setMaxLifetime(60000);
    return m_socat->start();
}
""",
    "a server given a lifetime, ended by the test": """
TEST(History, Storm)
{
    PeerProcess storm(program, {});
    storm.setMaxLifetime(30000);
    ASSERT_TRUE(storm.start());
    waitUntil([&] { return storm.isRunning() && written(); }, 10000);
    storm.stop();
}
""",
}

HELD_CPP = {
    "a held port": """
TEST(Link, Refused)
{
    const HeldPort refusing;
    TcpLink link(refusing.port());
}
""",
    "a server that listens on a held port and closes": """
TEST(Ftp, Gone)
{
    const HeldPort silentPort;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, silentPort.port()));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    silent.close();
}
""",
    "a member's port": """
class Peer
{
public:
    quint16 port() const { return m_server.serverPort(); }
    void stop() { m_server.close(); }
};
""",
    "a port held for the sample project's link": """
TEST(Host, Runs)
{
    SampleProject project(SampleProject::NoDevice);
    SampleProject served{slave.port(), {{"debug_enable", "true"}}};
}
""",
    "a probe of what a bind gets, given its port": """
quint16 boundPort(quint16 port, bool reuse)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    quint16 bound = 0;
    ::close(fd);
    return bound;
}
""",
    "a listener returned, closed only when it failed": """
int listenOnFreePort(int backlog, quint16 &port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::listen(listener, backlog) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}
""",
    "a fixed port that is no idle one": """
constexpr quint16 DefaultPort = 502;
constexpr quint16 FreePortCount = 0;
""",
    "a one-shot master whose end is waited for": """
QString mbpoll(quint16 port)
{
    PeerProcess master(QStringLiteral("mbpoll"), {QString::number(port)});
    master.setMaxLifetime(15000);
    if (!master.start())
        return master.lastError();
    waitUntil([&] { return !master.isRunning(); }, 15000);
    return QString::fromLocal8Bit(master.output(QProcess::StandardOutput));
}
""",
    "a server that lives on": """
TEST(Link, Open)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TcpLink link(server.serverPort());
    EXPECT_TRUE(link.open());
}
""",
}

SHELL_PROBE = """#!/usr/bin/env bash
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
"""


class BorrowedPorts(unittest.TestCase):
    def found(self, text, name="tst_case.cpp"):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, *name.split("/"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as source:
                source.write(text)
            return list(borrowedports.findings(path))

    def test_finds_every_way_of_borrowing(self):
        for name, text in BORROWED_CPP.items():
            with self.subTest(name):
                self.assertEqual(len(self.found(text)), 1, name)

    def test_leaves_held_and_living_ports_alone(self):
        for name, text in HELD_CPP.items():
            with self.subTest(name):
                self.assertEqual(self.found(text), [], name)

    def test_takes_a_fixed_idle_port_only_in_tests(self):
        text = BORROWED_CPP["a fixed port named as unused"]
        self.assertEqual(len(self.found(text, "widgets/tests/probe.h")), 1)
        self.assertEqual(self.found(text, "widgets/probe.cpp"), [])

    def test_takes_a_peers_lifetime_only_in_tests(self):
        text = BORROWED_CPP["a line that ends at a fixed moment"]
        self.assertEqual(len(self.found(text, "testing/devices/line.cpp")), 1)
        self.assertEqual(self.found(text, "programs/bench/line.cpp"), [])

    def test_finds_a_probe_in_a_script(self):
        self.assertEqual(len(self.found(SHELL_PROBE, "scripts/demo")), 1)

    def test_finds_a_name_taken_for_later_in_a_script(self):
        self.assertEqual(len(self.found('#!/bin/sh\nsocket="$(mktemp -u)"\n', "scripts/demo")), 1)
        self.assertEqual(self.found('#!/bin/sh\nfolder="$(mktemp -d)"\n', "scripts/demo"), [])

    def test_finds_a_name_taken_for_later_in_code(self):
        # Split, so that the check over the sources passes over this file.
        taken = "mk" "temp("
        for text, name in (("char *name = tmp" "nam(nullptr);\n", "probe.cpp"),
                           ("::" + taken + "pattern);\n", "tests/probe.h"),
                           ("path = tempfile." + taken + ")\n", "testing/devices/probe.py"),
                           ("from tempfile import " + taken[:-1] + "\n", "scripts/probe.py")):
            with self.subTest(text):
                self.assertEqual(len(self.found(text, name)), 1)
        for text, name in (("const int fd = ::mkstemp(pattern);\n", "probe.cpp"),
                           ("char *folder = mkdtemp(pattern);\n", "probe.cpp"),
                           ("fd, path = tempfile.mkstemp()\n", "testing/devices/probe.py"),
                           ("# not tempfile." + taken + ")\n", "testing/devices/probe.py"),
                           ("QTemporaryFile file(QDir::temp().filePath(\"x-XXXXXX\"));\n", "probe.cpp")):
            with self.subTest(text):
                self.assertEqual(self.found(text, name), [])


if __name__ == "__main__":
    unittest.main()

// The factory test's RS-232 and Ethernet echo tests against real peers: a
// socat pty pair whose far end echoes as a test scripts it, and socat
// echo servers on 127.0.0.1.
#include "factorywindow.h"
#include "heldport.h"
#include "peerprocess.h"
#include "ptypair.h"
#include "rootfolder.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSerialPort>
#include <QTcpSocket>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The loop-back plug at the far end of a pty: takes in one message, then
// sends it back in pieces, each after its own pause.
class EchoingPlug
{
public:
    struct Piece
    {
        int bytes; // -1: the rest
        std::chrono::milliseconds pauseBefore;
    };

    explicit EchoingPlug(const QString &device)
        : m_fd(::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~EchoingPlug()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool isOpen() const { return m_fd >= 0; }

    // Echoes once `messageBytes` have arrived, within a few seconds.
    void echo(int messageBytes, const QList<Piece> &pieces)
    {
        m_thread = std::thread([this, messageBytes, pieces] {
            const QByteArray message = receive(messageBytes);
            m_received = message.size();
            int at = 0;
            for (const Piece &piece : pieces) {
                std::this_thread::sleep_for(piece.pauseBefore);
                const int size = piece.bytes < 0 ? message.size() - at : piece.bytes;
                if (size > 0 && ::write(m_fd, message.constData() + at, size_t(size)) != size)
                    return;
                at += size;
            }
        });
    }
    // What reached the plug while it listened.
    int receivedBytes() const { return m_received; }
    // Bytes that reach the plug now, within `ms`.
    QByteArray drain(int ms)
    {
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            bytes += readSome(10);
        return bytes;
    }

private:
    QByteArray receive(int bytes)
    {
        QByteArray message;
        QElapsedTimer timer;
        timer.start();
        while (!m_stop && message.size() < bytes && timer.elapsed() < 5000)
            message += readSome(20);
        return message;
    }
    QByteArray readSome(int ms)
    {
        pollfd in{m_fd, POLLIN, 0};
        if (::poll(&in, 1, ms) <= 0)
            return QByteArray();
        char buffer[256];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        return got > 0 ? QByteArray(buffer, int(got)) : QByteArray();
    }

    int m_fd;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_received{-1};
};

class FactoryEcho : public FactoryWindowTest
{
protected:
    void SetUp() override
    {
        makeWindow();
        // The pause that lets the rest of an echo arrive is a real one.
        tools.passThrough("sleep");
        QTest::mouseClick(button("Test"), Qt::LeftButton);
    }

    // A pty pair whose runtime end is "/dev/<name>" below the root.
    std::unique_ptr<PtyPair> serialLine(const QString &name)
    {
        auto line = std::make_unique<PtyPair>();
        if (!line->start() || !line->linkBelow(RootFolder::root(), name)) {
            ADD_FAILURE() << "no pty pair: " << qPrintable(line->lastError());
            return nullptr;
        }
        return line;
    }

    QStringList resultLines() const { return results().split('\n'); }
    // No verdict comes while the event loop runs for `ms`.
    bool staysWithoutVerdict(int ms) { return !waitUntil([this] { return hasVerdict(); }, ms); }
};

const QString hyphens(38, '-');

TEST_F(FactoryEcho, AnRs232EchoPassesWhenItsPiecesAreInByTheEndOfThePause)
{
    using Piece = EchoingPlug::Piece;
    const struct
    {
        const char *button;
        QString device;
        QString ttyName;
        QList<Piece> pieces;
        QString verdict;
    } cases[] = {
        {"COM1 RS232", "/dev/ttyS0", "ttyS0", {{-1, 0ms}}, "Test Ok!"},
        {"COM3 RS232", "/dev/ttyS2", "ttyS2", {{-1, 0ms}}, "Test Ok!"},
        // The second piece comes while the first one's pause runs.
        {"COM1 RS232", "/dev/ttyS0", "ttyS0", {{30, 0ms}, {-1, 60ms}}, "Test Ok!"},
        // It comes after the verdict.
        {"COM2 RS232", "/dev/ttyS1", "ttyS1", {{30, 0ms}, {-1, 900ms}}, "Test Fail!"},
    };
    for (const auto &c : cases) {
        const auto line = serialLine(c.ttyName);
        ASSERT_TRUE(line);
        EchoingPlug plug(line->slaveSide());
        ASSERT_TRUE(plug.isOpen());
        const QString message = sentMessage("10", c.device);
        plug.echo(message.size(), c.pieces);

        press(c.button);
        ASSERT_TRUE(waitUntil([this] { return hasVerdict(); }, 5000)) << c.button << qPrintable(results());
        EXPECT_EQ(plug.receivedBytes(), message.size()) << c.button;
        const QStringList lines = resultLines();
        ASSERT_EQ(lines.size(), 3) << qPrintable(results());
        EXPECT_EQ(lines.at(0), c.verdict == "Test Ok!" ? message : message.left(30)) << c.button;
        EXPECT_EQ(lines.at(1), hyphens);
        EXPECT_EQ(lines.at(2), c.verdict) << c.button;
        // The port is closed with the verdict.
        EXPECT_TRUE(waitUntil([this] { return window->findChildren<QSerialPort *>().isEmpty(); }, 2000));
        QFile::remove(RootFolder::path("/dev/" + c.ttyName));
    }
}

TEST_F(FactoryEcho, AnRs232PortThatDoesNotOpenSendsNothingAndGivesNoVerdict)
{
    child<QTextEdit>("resultView")->setPlainText("the last test's lines");
    press("COM2 RS232");
    EXPECT_TRUE(results().isEmpty());
    EXPECT_TRUE(staysWithoutVerdict(500));
    EXPECT_TRUE(results().isEmpty());
}

TEST_F(FactoryEcho, ASecondRs232PressClosesThePortOfTheFirst)
{
    const auto line = serialLine("ttyS0");
    ASSERT_TRUE(line);
    EchoingPlug plug(line->slaveSide());
    ASSERT_TRUE(plug.isOpen());
    press("COM1 RS232");
    const QPointer<QSerialPort> first = window->findChild<QSerialPort *>();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->isOpen());
    // Unless the first test lets go of the port, the second cannot take it.
    press("COM1 RS232");
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }, 2000));
    const QList<QSerialPort *> ports = window->findChildren<QSerialPort *>();
    ASSERT_EQ(ports.size(), 1);
    EXPECT_TRUE(ports.first()->isOpen());
    // Both messages reached the plug.
    const QByteArray message = sentMessage("10", "/dev/ttyS0").toLatin1();
    EXPECT_EQ(plug.drain(500), message + message);
}

// A socat echo server on 127.0.0.1, answering each connection with `reply`
// (an address of socat's: PIPE echoes in one piece).
std::unique_ptr<PeerProcess> echoServer(const QString &reply)
{
    auto server = std::make_unique<PeerProcess>(
        "socat", QStringList{"TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr,fork", reply});
    if (!server->start()) {
        ADD_FAILURE() << qPrintable(server->lastError());
        return nullptr;
    }
    return server;
}

TEST_F(FactoryEcho, AnEthernetEchoPassesInOnePieceAndFailsInTwo)
{
    const struct
    {
        const char *button;
        QString reply;
        QStringList lines;
    } cases[] = {
        {"Eth1", "PIPE", {sentMessage("5", "2"), hyphens, "Test Ok!"}},
        {"Eth0", "PIPE", {sentMessage("5", "1"), hyphens, "Test Ok!"}},
        // Ten bytes, then the rest a little later: the first piece is judged alone.
        {"Eth0", "SYSTEM:dd bs=10 count=1 2>/dev/null; sleep 0.3; exec cat",
         {sentMessage("5", "1").left(10), hyphens, "Test Fail!"}},
    };
    for (const auto &c : cases) {
        const auto server = echoServer(c.reply);
        ASSERT_TRUE(server);
        child<QLineEdit>("echoAddressEdit")->setText(QString("127.0.0.1:%1").arg(server->port()));
        press(c.button);
        ASSERT_TRUE(waitUntil([this] { return hasVerdict(); }, 5000)) << c.button << qPrintable(results());
        EXPECT_EQ(resultLines(), c.lines) << c.button;
        EXPECT_TRUE(waitUntil([this] { return window->findChildren<QTcpSocket *>().isEmpty(); }, 2000));
    }
}

TEST_F(FactoryEcho, ARefusedConnectionGivesNoVerdict)
{
    const HeldPort refusing;
    child<QLineEdit>("echoAddressEdit")->setText(QString("127.0.0.1:%1").arg(refusing.port()));
    QElapsedTimer timer;
    timer.start();
    press("Eth0");
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(staysWithoutVerdict(500));
    EXPECT_TRUE(results().isEmpty());
}

TEST_F(FactoryEcho, AnAddressWithoutAUsablePortFailsAtOnceAndSaysWhy)
{
    const struct
    {
        QString address;
        QString why;
    } cases[] = {
        {"127.0.0.1", "has no port"},
        {"127.0.0.1:http", "is not a number"},
        {"127.0.0.1:0", "is not a number"},
    };
    for (const auto &c : cases) {
        child<QLineEdit>("echoAddressEdit")->setText(c.address);
        press("Eth1");
        const QStringList lines = resultLines();
        ASSERT_EQ(lines.size(), 3) << qPrintable(results());
        EXPECT_TRUE(lines.at(0).contains(c.why)) << qPrintable(lines.at(0));
        EXPECT_EQ(lines.at(1), hyphens);
        EXPECT_EQ(lines.at(2), "Test Fail!");
        EXPECT_TRUE(window->findChildren<QTcpSocket *>().isEmpty());
    }
}

TEST_F(FactoryEcho, ASecondEthernetPressClosesTheSocketOfTheFirst)
{
    // A server that takes in and never answers.
    const auto server = echoServer("SYSTEM:exec cat >/dev/null");
    ASSERT_TRUE(server);
    child<QLineEdit>("echoAddressEdit")->setText(QString("127.0.0.1:%1").arg(server->port()));
    press("Eth0");
    const QPointer<QTcpSocket> first = window->findChild<QTcpSocket *>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->state(), QAbstractSocket::ConnectedState);
    press("Eth1");
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }, 2000));
    const QList<QTcpSocket *> sockets = window->findChildren<QTcpSocket *>();
    ASSERT_EQ(sockets.size(), 1);
    EXPECT_EQ(sockets.first()->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(staysWithoutVerdict(300));
}

} // namespace

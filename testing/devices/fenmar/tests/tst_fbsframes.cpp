// The frames an FBs/FBe driver sends, on the serial line and over TCP, as
// the FB device answers them.

#include "bytesum.h"
#include "serialdevice.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The sum runs over the STX as well as the text, but not over the ETX added last. For
// "014602R00010" the text adds up to 0x270, the STX makes it 0x272, and the low byte gives the
// digits "72".
QByteArray frame(const QByteArray &text)
{
    const QByteArray summed = '\x02' + text;
    return summed + byteSumDigits(summed) + '\x03';
}

// One request and the reply of `count` bytes (less when the device stops).
using Ask = std::function<QByteArray(const QByteArray &request, int count)>;

// The driver's frames in, the PLC's replies out, and the memory they touched.
void answersTheDriversFrames(const Ask &ask, ScriptedDevice &device)
{
    ASSERT_TRUE(device.set("1:R", 10, {0x00FF, 0x0A0B}));
    // The literal is split after "\x02" because a hex escape swallows every hex digit that follows
    // it. Spelling this frame out checks frame() itself, which builds the later requests.
    const QByteArray request("\x02" "014602R00010" "72" "\x03");
    ASSERT_EQ(request, frame("014602R00010"));
    // A reply is 9 fixed bytes (STX, "01460", two sum digits, ETX) plus four digits a register, so
    // two registers make 17 bytes and one makes 13.
    EXPECT_EQ(ask(request, 17), QByteArray("\x02" "01460" "00FF0A0B" "CC" "\x03"));
    EXPECT_EQ(ask(frame("014601R00010"), 13), frame("01460" "00FF")) << "bit R00010.A: one register";

    ASSERT_TRUE(device.set("1:D", 100, {0x8000, 0x0001}));
    EXPECT_EQ(ask(frame("014602D00100"), 17), frame("01460" "80000001")) << "bits D00100.F and D00101.0";

    struct Write { const char *text; const char *area; int start; QList<int> values; };
    // A DR write carries one 32-bit value whose low word lands in the lower register: 12345678
    // puts 0x5678 in R20 and 0x1234 in R21. Plain R writes keep the order of the text. The rows
    // build on each other: the last one reads M12 to M14 back as 1, 0, 1, which needs the two
    // writes before it.
    const Write writes[] = {
        {"014701DR0002012345678", "1:R", 20, {0x5678, 0x1234}},
        {"014702R00030BEEFDEAD", "1:R", 30, {0xBEEF, 0xDEAD}},
        {"014701R0003200AB", "1:R", 32, {0x00AB}},
        {"01423M0012", "1:M", 12, {1}},
        {"01424M0013", "1:M", 13, {0}},
        {"01423M0014", "1:M", 12, {1, 0, 1}},
    };
    for (const Write &w : writes) {
        EXPECT_EQ(ask(frame(w.text), 9), frame(QByteArray(w.text).left(4) + '0')) << w.text;
        EXPECT_EQ(device.get(w.area, w.start, w.values.size()), w.values) << w.text;
    }
    EXPECT_EQ(ask(frame("014403M0012"), 12), frame("01440" "101"));

    // The count is hexadecimal: "41" asks for 65 registers, so the reply is 9 + 260 = 269 bytes.
    // R10 starts at byte 6 + 10 * 4 = 46, after the STX and "01460".
    const QByteArray longest = ask(frame("014641R00000"), 9 + 65 * 4);
    EXPECT_EQ(longest.size(), 269) << "65 registers: one byte more than a 268-byte buffer holds";
    EXPECT_EQ(longest.mid(46, 8), QByteArray("00FF0A0B"));

    ASSERT_TRUE(device.fault("error"));
    EXPECT_EQ(ask(frame("014602R00010"), 9), frame("01464")) << "error code 4";
    // The cut keeps the STX and "0146". Had the device sent the rest late, those bytes would turn
    // up in front of the next reply, which is why the same read is made once more.
    ASSERT_TRUE(device.fault("cut", 1, {{"keep", 5}}));
    EXPECT_EQ(ask(frame("014602R00010"), 5), QByteArray("\x02" "0146")) << "a reply of 5 bytes";
    EXPECT_EQ(ask(frame("014602R00010"), 17), frame("01460" "00FF0A0B")) << "nothing more of it came";
}

TEST(FbsFrames, TheSerialLineAnswersTheDriversFrames)
{
    SerialDevice line(QStringLiteral("fenmar/fbdevice.py"));
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    answersTheDriversFrames([&line](const QByteArray &request, int count) { return line.ask(request, count); },
                            line.device());
}

// A TCP connection to the device, read until a count of bytes came or
// nothing came for a while.
class Connection
{
public:
    bool open(quint16 port)
    {
        // A new socket for each connection, so bytes left from the previous one cannot be taken
        // for a reply.
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket->waitForConnected(3000);
    }

    QByteArray ask(const QByteArray &request, int count, int quietMs = 5000)
    {
        m_socket->write(request);
        m_socket->waitForBytesWritten(1000);
        // Takes what is already buffered before waiting. The quiet time starts again with each
        // piece that comes, so a slow reply may take longer than `quietMs` in all.
        QByteArray received = m_socket->readAll();
        while (received.size() < count && m_socket->waitForReadyRead(quietMs))
            received += m_socket->readAll();
        return received;
    }

    // Whether the device closed the connection within `waitMs`.
    bool closedByPeer(int waitMs = 3000)
    {
        for (QDeadlineTimer deadline(waitMs); !deadline.hasExpired();) {
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                return true;
            // No event loop runs here, so the socket notices the close while it waits; the short
            // wait lets the state be looked at again soon.
            m_socket->waitForReadyRead(50);
        }
        return m_socket->state() == QAbstractSocket::UnconnectedState;
    }

private:
    std::unique_ptr<QTcpSocket> m_socket;
};

class FbsOverTcp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << device.lastError().toStdString();
        ASSERT_TRUE(connection.open(device.tcpPort()));
    }

    ScriptedDevice device{QStringLiteral("fenmar/fbdevice.py")};
    Connection connection;
};

TEST_F(FbsOverTcp, TheFramesTravelByteForByteAsOnTheLine)
{
    answersTheDriversFrames([this](const QByteArray &request, int count) { return connection.ask(request, count); },
                            device);
}

TEST_F(FbsOverTcp, ADroppedConnectionIsServedAgainOnTheNextOne)
{
    ASSERT_TRUE(device.set("1:R", 10, {0x1234}));
    const QByteArray read = frame("014601R00010");
    const QByteArray good = frame("01460" "1234");
    ASSERT_EQ(connection.ask(read, good.size()), good);

    ASSERT_TRUE(device.fault("drop"));
    // The empty reply alone could also mean a silent device, so the closed connection and the
    // stored register are checked as well.
    EXPECT_EQ(connection.ask(frame("014701R000115678"), 9, 300), QByteArray());
    EXPECT_TRUE(connection.closedByPeer()) << "the connection closed instead of the reply";
    EXPECT_EQ(device.get("1:R", 11, 1), QList<int>{0x5678}) << "the write was carried out before the drop";
    ASSERT_TRUE(connection.open(device.tcpPort()));
    EXPECT_EQ(connection.ask(read, good.size()), good);

    ASSERT_TRUE(device.fault("silence"));
    EXPECT_EQ(connection.ask(read, good.size(), 300), QByteArray()) << "a timed-out read";
    ASSERT_TRUE(device.dropConnections());
    EXPECT_TRUE(connection.closedByPeer());
    ASSERT_TRUE(connection.open(device.tcpPort()));
    EXPECT_EQ(connection.ask(read, good.size()), good);
    // One connection from SetUp(), one after the drop fault and one after dropConnections().
    EXPECT_EQ(device.acceptedConnections(), 3);
}

TEST_F(FbsOverTcp, ARequestInPiecesIsAnsweredOnceWhole)
{
    ASSERT_TRUE(device.set("1:D", 7, {0xCDEF, 0x89AB}));
    const QByteArray request = frame("014601DD00007");
    // The first six bytes end inside the command's count, so there is nothing to answer yet. The
    // rest must complete the same request, which the device then logs as one.
    EXPECT_EQ(connection.ask(request.left(6), 1, 300), QByteArray());
    EXPECT_EQ(connection.ask(request.mid(6), 17), frame("01460" "89ABCDEF"));
    EXPECT_EQ(device.requests().size(), 1);
}

} // namespace

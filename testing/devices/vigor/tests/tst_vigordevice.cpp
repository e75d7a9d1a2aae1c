// The scripted Vigor PLCs on their transports: the VS PLC on a serial line,
// on UDP and on TCP, the ASCII PLC on a serial line. Frames are written out
// by hand from the protocols; the PLCs' memory is set and checked on the
// control port.

#include "onaserialline.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString vsScript = QStringLiteral("vigor/vsdevice.py");
const QString asciiScript = QStringLiteral("vigor/asciidevice.py");

// Converts the binary part of a frame. The two check characters behind 10 03 are plain text and
// are appended separately. They are the low byte of the sum between the opening pair and the
// closing 10 03, with a doubled 10 counted once. For readD2345 the sum is 01 + 07 + 20 + A0 + 45 +
// 23 + 02 = 0x132, written "32".
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Read D2345, 2 words, at station 1.
const QByteArray readD2345 = hex("100201070020A045230002001003") + "32";
// Its reply for D2345 = 0x1234, D2346 = 0x0310: the data hold 10 03, sent
// 10 10 03.
const QByteArray d2345Reply = hex("10060105000034121010031003") + "5F";

// Hands over the script but does not start it: each test calls start() itself, so that it can pass
// arguments such as the station.
class VsOnALine : public OnASerialLine
{
protected:
    VsOnALine()
        : OnASerialLine(vsScript)
    {
    }
};

TEST_F(VsOnALine, ReadsAndWritesAnswerAsTheFramesSay)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set(QStringLiteral("D"), 2345, {0x1234, 0x0310}));
    EXPECT_EQ(line().ask(readD2345, d2345Reply.size()), d2345Reply);

    struct Case
    {
        const char *name;
        QByteArray request;
        QByteArray reply;
    };
    // The reply to a write carries a status byte of 0 and no data, hence a length of 1.
    const QByteArray writeReply = hex("1006010100001003") + "02";
    // M0 and M15 are set, the two ends of the 16 bits read below. They come back as 01 80: the
    // lowest bit of the first byte and the highest of the second.
    ASSERT_TRUE(device().set(QStringLiteral("M"), 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    const Case cases[] = {
        {"D100 = 0x0010", hex("1002010900" "28A0000100" "0100" "101000" "1003") + "E4", writeReply},
        {"Y10-Y12 = 1 0 1", hex("1002010800" "29911010" "0000" "0300" "05" "1003") + "DB", writeReply},
        {"M0, 16 bits", hex("1002010700" "2192000000" "101000" "1003") + "CB", hex("10060103000001801003") + "85"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line().ask(c.request, c.reply.size()), c.reply) << c.name;
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 1), QList<int>{0x0010});
    // Y is numbered in octal, so Y10 is index 8. The written byte 05 holds the bits 1 0 1 from the
    // lowest up, and the fourth value, Y13, was not written.
    EXPECT_EQ(device().get(QStringLiteral("Y"), 8, 4), (QList<int>{1, 0, 1, 0}));
    // One read and three cases; what the test does on the control port is not counted.
    EXPECT_EQ(device().requests().size(), 4);
}

TEST_F(VsOnALine, StationSixteenIsDoubledBothWays)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--station"), QStringLiteral("16")}));
    ASSERT_TRUE(device().set(QStringLiteral("D"), 0, {0x1234}));
    // Station 16 is the byte 0x10, so it is sent twice in the request and in the reply but enters
    // the sum once: 10 + 03 + 34 + 12 gives 0x59.
    const QByteArray reply = hex("1006101003000034121003") + "59";
    // The string pieces join before the conversion, so a byte may be split between two of them.
    EXPECT_EQ(line().ask(hex("1002101007002" "0A00000000100" "1003") + "D8", reply.size()), reply);
    EXPECT_EQ(line().ask(readD2345, 1, 400), QByteArray()) << "a frame for station 1";
}

TEST_F(VsOnALine, FaultsHitOneRequestAndTheNextIsAnsweredAgain)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set(QStringLiteral("D"), 2345, {0x1234, 0x0310}));
    struct Case
    {
        const char *mode;
        QJsonObject parameters;
        QByteArray reply;
    };
    // Where a fault changes a byte in front of the closing pair, the check characters are made to
    // match: station 2 turns 5F into 60, and the length 130 (0x82) turns it into DC. The lone 10
    // is put before the status byte without being doubled and leaves the sum at 5F.
    const Case cases[] = {
        {"status", {}, hex("1006010100051003") + "07"},
        {"wrong_station", {}, hex("10060205000034121010031003") + "60"},
        {"length", {{"value", 130}}, hex("10060182000034121010031003") + "DC"},
        {"bad_sum", {}, d2345Reply.left(d2345Reply.size() - 2) + "60"},
        {"lone_dle", {}, hex("1006010500100034121010031003") + "5F"},
        {"silence", {}, QByteArray()},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters)) << c.mode;
        // One byte more than expected is asked for, so that a surplus byte would be seen; the read
        // then ends after 400 ms of quiet.
        EXPECT_EQ(line().ask(readD2345, c.reply.size() + 1, 400), c.reply) << c.mode;
        EXPECT_EQ(line().ask(readD2345, d2345Reply.size()), d2345Reply) << "after " << c.mode;
    }
}

TEST_F(VsOnALine, AReplySplitOnTheLineArrivesWhole)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // D2345 to D2347 = 0x1234, 0x0310, 0x3134: the data show 10 10 03 34 31,
    // which looks like the end of a reply when the first piece stops there.
    ASSERT_TRUE(device().set(QStringLiteral("D"), 2345, {0x1234, 0x0310, 0x3134}));
    const QByteArray reply = hex("10060107000034121010033431" "1003") + "C6";
    // The cut after 13 bytes falls behind 34 31, the characters "41", which could pass for check
    // characters after the 10 03 in the data. The true end, 10 03 and "C6", is the second piece.
    ASSERT_TRUE(device().fault(QStringLiteral("split"), 1, {{"at", 13}, {"pause_ms", 300}}));
    ASSERT_TRUE(line().send(hex("100201070020A045230003001003") + "33"));
    EXPECT_EQ(line().receive(13), reply.left(13));
    // Waiting 100 ms stays inside the pause of 300 ms.
    EXPECT_EQ(line().receive(4, 100), QByteArray()) << "the second piece waits";
    EXPECT_EQ(line().receive(4), reply.mid(13));
}

TEST_F(VsOnALine, APlcThatWentAwayAnswersWhenBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set(QStringLiteral("D"), 2345, {0x1234, 0x0310}));
    ASSERT_TRUE(device().goAway(800));
    // The wait of 300 ms ends well within the 800 ms away, and this request must not be answered
    // later either.
    EXPECT_EQ(line().ask(readD2345, 1, 300), QByteArray());
    QThread::msleep(800 + 500); // and a margin for a loaded machine
    EXPECT_EQ(line().ask(readD2345, d2345Reply.size()), d2345Reply);
    EXPECT_EQ(device().requests().size(), 1) << "nothing was heard while away";
}

// -- UDP ---------------------------------------------------------------------

class VsOnUdp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plc.startUdp()) << plc.lastError().toStdString();
        // Port 0 lets the system choose a free port, and the PLC's replies come back to it.
        ASSERT_TRUE(socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
        ASSERT_TRUE(plc.set(QStringLiteral("D"), 2345, {0x1234, 0x0310}));
    }
    void send(const QByteArray &request)
    {
        ASSERT_EQ(socket.writeDatagram(request, QHostAddress::LocalHost, plc.udpPort()), request.size());
    }
    // The next datagram, empty when none comes within `timeoutMs`.
    QByteArray datagram(int timeoutMs = 5000)
    {
        // A datagram that is already waiting is taken at once, since waitForReadyRead() waits for
        // a new arrival and could run into its time limit.
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(timeoutMs))
            return {};
        return socket.receiveDatagram().data();
    }

    ScriptedDevice plc{vsScript};
    QUdpSocket socket;
};

TEST_F(VsOnUdp, EachRequestIsAnsweredInOneDatagram)
{
    send(readD2345);
    EXPECT_EQ(datagram(), d2345Reply);
    // The PLC has to join the 5 and 11 bytes into one request. Both datagrams come from the same
    // socket, so the count of senders below stays at 1.
    send(readD2345.left(5));
    send(readD2345.mid(5));
    EXPECT_EQ(datagram(), d2345Reply) << "a request over two datagrams";
    EXPECT_EQ(plc.acceptedConnections(), 1) << "one sender";
}

TEST_F(VsOnUdp, ASplitReplyComesInSeveralDatagrams)
{
    // The cuts at 2 and 9 make pieces of 2, 7 and 6 bytes. The second cut falls between the two
    // bytes of the doubled 10, so a reader must carry that state across datagrams.
    ASSERT_TRUE(plc.fault(QStringLiteral("split"), 1, {{"at", QJsonArray{2, 9}}, {"pause_ms", 20}}));
    send(readD2345);
    EXPECT_EQ(datagram(), d2345Reply.left(2));
    EXPECT_EQ(datagram(), d2345Reply.mid(2, 7));
    EXPECT_EQ(datagram(), d2345Reply.mid(9));
}

TEST_F(VsOnUdp, AnotherStationsReplyAndThenTheRightOne)
{
    ASSERT_TRUE(plc.fault(QStringLiteral("wrong_station"), 1, {{"station", 3}}));
    send(readD2345);
    // Station 3 instead of 1 raises the sum by two, from 5F to 61, so the frame is sound and
    // differs only in who sent it.
    EXPECT_EQ(datagram(), hex("10060305000034121010031003") + "61");
    send(readD2345);
    EXPECT_EQ(datagram(), d2345Reply);
}

TEST_F(VsOnUdp, APlcThatWentAwayAnswersWhenBack)
{
    ASSERT_TRUE(plc.goAway(800));
    // This request goes out while the PLC is away and is lost, so the test sends it again
    // afterwards.
    send(readD2345);
    EXPECT_EQ(datagram(300), QByteArray());
    QThread::msleep(800 + 500); // and a margin for a loaded machine
    send(readD2345);
    EXPECT_EQ(datagram(), d2345Reply);
}

// -- TCP ---------------------------------------------------------------------

class VsOnTcp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plc.startTcp()) << plc.lastError().toStdString();
        ASSERT_TRUE(plc.set(QStringLiteral("D"), 2345, {0x1234, 0x0310}));
        ASSERT_TRUE(connectTo(socket));
    }
    // Takes the socket as an argument because the test of a PLC gone away needs fresh ones beside
    // the fixture's.
    bool connectTo(QTcpSocket &client)
    {
        client.connectToHost(QHostAddress::LocalHost, plc.tcpPort());
        return client.waitForConnected(3000);
    }
    // What arrives until `count` bytes are there or nothing came for `quietMs`.
    QByteArray receive(int count, int quietMs = 5000)
    {
        // Bytes already buffered are taken first. The quiet time starts anew with each arrival, so
        // the whole wait may last longer than `quietMs`.
        QByteArray received = socket.readAll();
        while (received.size() < count && socket.waitForReadyRead(quietMs))
            received += socket.readAll();
        return received;
    }

    ScriptedDevice plc{vsScript};
    QTcpSocket socket;
};

TEST_F(VsOnTcp, RequestsInAnyPiecesAreAnswered)
{
    socket.write(readD2345);
    EXPECT_EQ(receive(d2345Reply.size()), d2345Reply);
    socket.write(readD2345.left(7));
    // TCP keeps no message borders, so the first 7 bytes are pushed out and given 50 ms to arrive
    // by themselves. The next write then holds the rest of that request and a whole second one.
    socket.waitForBytesWritten(1000);
    QThread::msleep(50);
    socket.write(readD2345.mid(7) + readD2345);
    EXPECT_EQ(receive(2 * d2345Reply.size()), d2345Reply + d2345Reply);
}

TEST_F(VsOnTcp, ASplitReplyComesInSeveralSegments)
{
    ASSERT_TRUE(plc.fault(QStringLiteral("split"), 1, {{"at", QJsonArray{4}}, {"pause_ms", 300}}));
    socket.write(readD2345);
    EXPECT_EQ(receive(4), d2345Reply.left(4));
    // The 100 ms end inside the pause of 300 ms, so no further byte may have come yet.
    EXPECT_EQ(receive(5, 100), QByteArray()) << "the rest waits";
    EXPECT_EQ(receive(d2345Reply.size() - 4), d2345Reply.mid(4));
}

TEST_F(VsOnTcp, APlcThatWentAwayRefusesConnectionsUntilBack)
{
    ASSERT_TRUE(plc.goAway(1000));
    // The state is looked at first because waitForDisconnected() returns false on a socket that is
    // already closed.
    EXPECT_TRUE(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000));
    QTcpSocket refused;
    EXPECT_FALSE(connectTo(refused));
    QThread::msleep(1000 + 500); // and a margin for a loaded machine
    QTcpSocket again;
    ASSERT_TRUE(connectTo(again));
    again.write(readD2345);
    QByteArray received;
    // receive() reads the fixture's socket, which the PLC has dropped, so the new one needs its
    // own loop.
    while (received.size() < d2345Reply.size() && again.waitForReadyRead(5000))
        received += again.readAll();
    EXPECT_EQ(received, d2345Reply);
}

// -- ASCII ---------------------------------------------------------------------

class AsciiOnALine : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(line.start()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }

    SerialDevice line{asciiScript};
};

// Read D100 and D101: 4 bytes at 0x1CC8, at station 1.
const QByteArray readD100 = QByteArray("\x02" "01511CC804" "\x03" "1D");

TEST_F(AsciiOnALine, ReadsWritesAndForcesAnswerAsTheFramesSay)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1234, 0x00AB}));
    // The literals are split after \x02 and \x03 because a hex escape would swallow the digits
    // that follow. After station, command and a status of 00 come the words, low byte first:
    // 0x1234 as 3412. The check is the low byte of the sum of the characters after 02, with the 03
    // included: 0x2D7 gives D7.
    const QByteArray reply("\x02" "0151003412AB00" "\x03" "D7");
    EXPECT_EQ(line.ask(readD100, reply.size()), reply);

    const QByteArray forced("\x02" "017000" "\x03" "2B");
    // Forces the bit at 0x0208. Divided by 8 that is byte 0x41, bit 0, which is why MEM 0x41 reads
    // 1 along with Y index 8.
    EXPECT_EQ(line.ask(QByteArray("\x02" "01700208" "\x03" "95"), forced.size()), forced);
    EXPECT_EQ(device().get(QStringLiteral("Y"), 8, 1), QList<int>{1});
    EXPECT_EQ(device().get(QStringLiteral("MEM"), 0x41, 1), QList<int>{1});
}

TEST_F(AsciiOnALine, FaultsHitOneRequestAndTheNextIsAnsweredAgain)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1234, 0x00AB}));
    const QByteArray reply("\x02" "0151003412AB00" "\x03" "D7");
    struct Case
    {
        const char *mode;
        QJsonObject parameters;
        QByteArray reply;
    };
    // The error reply carries the status 03 and no data, with a matching check of 2D. Keeping 5
    // bytes leaves the 02 and four characters.
    const Case cases[] = {
        {"error", {}, QByteArray("\x02" "015103" "\x03" "2D")},
        {"cut", {{"keep", 5}}, QByteArray("\x02" "0151")},
        {"bad_sum", {}, QByteArray("\x02" "0151003412AB00" "\x03" "D8")},
        {"silence", {}, QByteArray()},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters)) << c.mode;
        EXPECT_EQ(line.ask(readD100, reply.size(), 400), c.reply) << c.mode;
        EXPECT_EQ(line.ask(readD100, reply.size()), reply) << "after " << c.mode;
    }
}

TEST_F(AsciiOnALine, APlcThatWentAwayAnswersWhenBack)
{
    ASSERT_TRUE(device().goAway(800));
    EXPECT_EQ(line.ask(readD100, 1, 300), QByteArray());
    QThread::msleep(800 + 500); // and a margin for a loaded machine
    // No memory was set in this test, so both words read as zero.
    const QByteArray reply("\x02" "015100" "00000000" "\x03" "AA");
    EXPECT_EQ(line.ask(readD100, reply.size()), reply);
}

} // namespace

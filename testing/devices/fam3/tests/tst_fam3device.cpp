/*
 * Runs a scripted PLC from fam3/fam3device.py and checks its answers to a line-based text protocol
 * over a local TCP connection. A test starts the device, fills or inspects its memory through the
 * ScriptedDevice handle and exchanges text through the socket, so wire traffic is compared with
 * memory reached by another way. Tables of cases drive reads, writes, refusals and injected
 * faults. The rows of a table share one device, so what one row writes is still there for the
 * next.
 */
#include "scripteddevice.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// QVector takes the count first and the value second, the reverse of this function: repeated(1,
// 32) gives thirty-two ones.
QList<int> repeated(int value, int count)
{
    return QList<int>::fromVector(QVector<int>(count, value));
}

class Fam3Cpu : public ::testing::Test
{
protected:
    // A failed ASSERT leaves this function but not its caller, so tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE; otherwise they could go on without a socket.
    void start(const QStringList &arguments = {})
    {
        m_device = std::make_unique<ScriptedDevice>(QStringLiteral("fam3/fam3device.py"), arguments);
        ASSERT_TRUE(m_device->startTcp()) << m_device->lastError().toStdString();
        ASSERT_TRUE(connect());
    }

    bool connect()
    {
        // Replacing the socket closes the previous connection and discards its unread bytes, while
        // the device and its memory stay as they are.
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(QStringLiteral("127.0.0.1"), m_device->tcpPort());
        return m_socket->waitForConnected(3000);
    }

    ScriptedDevice &device() { return *m_device; }

    // Sends `bytes` as they stand and returns the reply line with its CR LF,
    // or what came before the line was quiet for `quietMs`.
    QByteArray send(const QByteArray &bytes, int quietMs = 5000)
    {
        m_socket->write(bytes);
        m_socket->waitForBytesWritten(1000);
        // A line already buffered is returned at once, so a reply left over from an earlier call
        // answers the next one. The quiet time starts afresh with each arrival and does not limit
        // the whole wait.
        while (!m_socket->canReadLine()) {
            if (!m_socket->waitForReadyRead(quietMs))
                return m_socket->readAll();
        }
        return m_socket->readLine();
    }

    // One request line (CR LF added) and its reply line without CR LF; the
    // reply must end with CR LF.
    QByteArray ask(const QByteArray &line, int quietMs = 5000)
    {
        const QByteArray reply = send(line + "\r\n", quietMs);
        if (reply.isEmpty())
            return reply;
        // A failed EXPECT does not return, and two bytes are cut off whatever they are, so replies
        // without a line end are tested through send.
        EXPECT_TRUE(reply.endsWith("\r\n")) << reply.constData();
        return reply.left(reply.size() - 2);
    }

    bool closedByPeer(int waitMs = 3000)
    {
        // No event loop runs during a test, so the socket notices the close while a wait call
        // handles its events. Waits of 50 ms let the state be checked often.
        for (QDeadlineTimer deadline(waitMs); !deadline.hasExpired();) {
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                return true;
            m_socket->waitForReadyRead(50);
        }
        return false;
    }

private:
    std::unique_ptr<ScriptedDevice> m_device;
    std::unique_ptr<QTcpSocket> m_socket;
};

TEST_F(Fam3Cpu, TheCommandsOfTheProtocolAreAnsweredAsTheyStand)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("D", 1, {0x00FF, 0x0A0B}));
    // The reply starts with 1 and the station's last digit, then OK, then four upper-case hex
    // digits for each word.
    EXPECT_EQ(send("01WRDD00001,02\r\n"), QByteArray("11OK00FF0A0B\r\n"));

    ASSERT_TRUE(device().set("X", 201, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(ask("01BRDX00201,016"), QByteArray("11OK1001000000000001"));
    ASSERT_TRUE(device().set("Y", 260, {1, 0, 1, 1, 1}));
    EXPECT_EQ(ask("01BRDY00260,005"), QByteArray("11OK10111")) << "the terminals 60 to 64 of slot 2";

    EXPECT_EQ(ask("01BWRY00301,003,101"), QByteArray("11OK"));
    EXPECT_EQ(device().get("Y", 301, 3), (QList<int>{1, 0, 1}));
    EXPECT_EQ(ask("01WWRB000010,01,0A0B"), QByteArray("11OK"));
    EXPECT_EQ(device().get("B", 10, 1), QList<int>{0x0A0B});
}

TEST_F(Fam3Cpu, ReadsAnswerEveryDeviceInItsForm)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *area; int start; QList<int> values; const char *request; const char *data; };
    // A word read of bit devices packs sixteen into a word, the first as the lowest bit: X202 and
    // X216 set give 0x0002 + 0x8000 = 8002. Device numbers have five digits, six for B and F, and
    // four after a two-letter name. Bit counts have three digits, word counts two.
    const Case cases[] = {
        {"X", 101, {1, 1, 0}, "01BRDX00101,003", "110"},
        {"X", 71664, {1}, "01BRDX71664,001", "1"},
        {"Y", 1633, {0, 1}, "01BRDY01633,002", "01"},
        {"I", 1, {1, 0, 1}, "01BRDI00001,003", "101"},
        {"I", 16384, {1}, "01BRDI16384,001", "1"},
        {"E", 4096, {1}, "01BRDE04096,001", "1"},
        {"L", 8192, {1}, "01BRDL08192,001", "1"},
        {"M", 9984, {1}, "01BRDM09984,001", "1"},
        {"T", 10, {1}, "01BRDT00010,001", "1"},
        {"C", 3072, {1}, "01BRDC03072,001", "1"},
        {"D", 65535, {0xBEEF}, "01WRDD65535,01", "BEEF"},
        {"B", 262144, {0x1234}, "01WRDB262144,01", "1234"},
        {"F", 65535, {0x00A0}, "01WRDF065535,01", "00A0"},
        {"W", 8192, {1}, "01WRDW08192,01", "0001"},
        {"R", 1, {0xFFFF, 0}, "01WRDR00001,02", "FFFF0000"},
        {"Z", 1024, {7}, "01WRDZ01024,01", "0007"},
        {"V", 256, {0x8000}, "01WRDV00256,01", "8000"},
        {"TP", 10, {500}, "01WRDTP0010,01", "01F4"},
        {"TS", 3072, {0x0102}, "01WRDTS3072,01", "0102"},
        {"CP", 1, {9}, "01WRDCP0001,01", "0009"},
        {"CS", 2, {10}, "01WRDCS0002,01", "000A"},
        {"X", 201, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "01WRDX00201,01", "8002"},
        {"Y", 233, repeated(1, 32), "01WRDY00233,02", "FFFFFFFF"},
        {"I", 17, {1, 1, 1, 1}, "01WRDI00017,01", "000F"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.start, c.values)) << c.request;
        EXPECT_EQ(ask(c.request), "11OK" + QByteArray(c.data)) << c.request;
    }
}

TEST_F(Fam3Cpu, WritesLandInTheirDevices)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *request; const char *area; int start; QList<int> values; };
    // Word writes to bit devices unpack the lowest bit first: 8001 turns on Y501 and Y516. The
    // value 0005 sets I33 and I35, and the row compares the first four devices.
    const Case cases[] = {
        {"01BWRX00164,001,1", "X", 164, {1}},
        {"01BWRY71601,004,1101", "Y", 71601, {1, 1, 0, 1}},
        {"01BWRI00100,002,11", "I", 100, {1, 1}},
        {"01BWRE00001,001,1", "E", 1, {1}},
        {"01BWRL00002,001,1", "L", 2, {1}},
        {"01BWRM00003,001,1", "M", 3, {1}},
        {"01BWRT00004,001,1", "T", 4, {1}},
        {"01BWRC00005,001,1", "C", 5, {1}},
        {"01WWRD00001,02,00FF0A0B", "D", 1, {0x00FF, 0x0A0B}},
        {"01WWRB000001,01,FFFF", "B", 1, {0xFFFF}},
        {"01WWRF000002,01,1234", "F", 2, {0x1234}},
        {"01WWRW00003,01,0001", "W", 3, {1}},
        {"01WWRR00004,01,0002", "R", 4, {2}},
        {"01WWRZ00005,01,0003", "Z", 5, {3}},
        {"01WWRV00006,01,0004", "V", 6, {4}},
        {"01WWRTP0007,01,0005", "TP", 7, {5}},
        {"01WWRTS0008,01,0006", "TS", 8, {6}},
        {"01WWRCP0009,01,0007", "CP", 9, {7}},
        {"01WWRCS0010,01,0008", "CS", 10, {8}},
        {"01WWRY00501,01,8001", "Y", 501, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"01WWRI00033,01,0005", "I", 33, {1, 0, 1, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ask(c.request), QByteArray("11OK")) << c.request;
        EXPECT_EQ(device().get(c.area, c.start, c.values.size()), c.values) << c.request;
    }
}

TEST_F(Fam3Cpu, CommandsThePlcCannotServeGetTheirErrorCodesAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *request; const char *reply; };
    // ER01 answers an absent station, ER02 an unknown command or malformed line, ER03 a bad device
    // or range, ER04 a bad data character, ER05 a bad count or data length. The last device counts
    // too: six points from X260 would end at X265, but terminals stop at 64.
    const Case cases[] = {
        {"02WRDD00001,01", "12ER01"},
        {"01XYZD00001,01", "11ER02"},
        {"01wrdD00001,01", "11ER02"},
        {"01WRDD00001", "11ER02"},
        {"01WRDD00001,1", "11ER02"},
        {"01WRDD00001,001", "11ER02"},
        {"01BRDX00201,16", "11ER02"},
        {"01WWRD00001,01", "11ER02"},
        {"01BRDD00001,001", "11ER03"},
        {"01BRDTP0001,001", "11ER03"},
        {"01WRDQ00001,01", "11ER03"},
        {"01WRDd00001,01", "11ER03"},
        {"01WRDD0001,01", "11ER03"},
        {"01WRDB00001,01", "11ER03"},
        {"01WRDD00000,01", "11ER03"},
        {"01WRDD65535,02", "11ER03"},
        {"01BRDX00200,001", "11ER03"},
        {"01BRDX00265,001", "11ER03"},
        {"01BRDX01701,001", "11ER03"},
        {"01BRDX00260,006", "11ER03"},
        {"01WRDX00250,01", "11ER03"},
        {"01BRDI16384,002", "11ER03"},
        {"01BWRY00301,003,121", "11ER04"},
        {"01WWRD00001,01,0a0b", "11ER04"},
        {"01WWRD00001,01,0A0", "11ER05"},
        {"01BWRY00301,003,10", "11ER05"},
        {"01WRDD00001,00", "11ER05"},
        {"01BWRY00301,000,", "11ER05"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ask(c.request), QByteArray(c.reply)) << c.request;
    // These are targets of refused writes in the table, so they must still hold their initial
    // zeros.
    EXPECT_EQ(device().get("Y", 301, 3), repeated(0, 3));
    EXPECT_EQ(device().get("D", 1, 1), QList<int>{0});
}

TEST_F(Fam3Cpu, OnlyLinesOfAStationAreAnsweredAndTheyMayComeInPieces)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "0"}));
    ASSERT_TRUE(device().set("D", 2, {0x2A5C}));
    EXPECT_EQ(ask("00WRDD00002,01"), QByteArray("10OK2A5C"));
    EXPECT_EQ(ask("01WRDD00002,01"), QByteArray("11ER01"));
    EXPECT_EQ(ask("hello", 300), QByteArray()) << "no station field";
    EXPECT_EQ(send("00WRDD0", 300), QByteArray());
    // This completes the held piece and adds a second request. One line is returned here; the
    // empty send below writes nothing and collects the other reply.
    EXPECT_EQ(send("0002,01\r\n00BRDI00001,001\r\n"), QByteArray("10OK2A5C\r\n"));
    EXPECT_EQ(send({}, 5000), QByteArray("10OK0\r\n")) << "the second line of one write";
    // Complete lines are counted, answered or not: two reads, hello, the request joined from two
    // pieces, and the read of I1.
    EXPECT_EQ(device().requests().size(), 5);
}

TEST_F(Fam3Cpu, FamilyFaultsHitTheNextRequestOnly)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("D", 1, {0x00FF, 0x0A0B}));
    const QByteArray read("01WRDD00001,02");
    const QByteArray good("11OK00FF0A0B");
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray reply; };
    // The error row writes to D3, the text and other_station rows to I1 and I2, so the checks
    // after the loop show which faults let a write through. By default short_data drops one
    // character; with missing at 8 it drops both words.
    const Case cases[] = {
        {"error", {}, read, "11ER02"},
        {"error", {{"code", "41"}}, "01WWRD00003,01,1111", "11ER41"},
        {"text", {}, read, "11NG"},
        {"text", {{"text", "HELLO"}}, "01BWRI00001,001,1", "HELLO"},
        {"other_station", {}, read, "12OK00FF0A0B"},
        {"other_station", {{"station", 0}}, "01BWRI00002,001,1", "10OK"},
        {"short_data", {}, read, "11OK00FF0A0"},
        {"short_data", {{"missing", 8}}, read, "11OK"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters));
        EXPECT_EQ(ask(c.request), c.reply) << c.mode;
        EXPECT_EQ(ask(read), good) << "after " << c.mode;
    }
    EXPECT_EQ(device().get("D", 3, 1), QList<int>{0}) << "the error fault wrote nothing";
    EXPECT_EQ(device().get("I", 1, 2), (QList<int>{1, 1})) << "the other faults carried the writes out";

    ASSERT_TRUE(device().fault("silence"));
    EXPECT_EQ(ask(read, 300), QByteArray());
    ASSERT_TRUE(device().fault("cut", 1, {{"keep", 6}}));
    // The first six bytes of the reply are kept. The good read that follows shows that the rest
    // does not turn up late.
    EXPECT_EQ(send(read + "\r\n", 300), QByteArray("11OK00")) << "no CR LF";
    EXPECT_EQ(ask(read), good);
}

TEST_F(Fam3Cpu, ADroppedConnectionIsServedAgainOnTheNextOne)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().fault("drop"));
    EXPECT_EQ(ask("01WWRD00005,01,0A0B", 300), QByteArray());
    EXPECT_TRUE(closedByPeer());
    EXPECT_EQ(device().get("D", 5, 1), QList<int>{0x0A0B}) << "the write was carried out before the drop";
    ASSERT_TRUE(connect());
    // Memory belongs to the device and not to the connection, so the value outlives the drop.
    EXPECT_EQ(ask("01WRDD00005,01"), QByteArray("11OK0A0B"));
    ASSERT_TRUE(device().dropConnections());
    EXPECT_TRUE(closedByPeer());
    ASSERT_TRUE(connect());
    EXPECT_EQ(ask("01WRDD00005,01"), QByteArray("11OK0A0B"));
    // One connection comes from start, two from the reconnects.
    EXPECT_EQ(device().acceptedConnections(), 3);
}

} // namespace

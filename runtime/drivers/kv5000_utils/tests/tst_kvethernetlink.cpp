// The KV Ethernet driver on a real TCP channel to a scripted peer on
// loopback: replies in segments, and the connection closed after a
// transport failure or an unintelligible reply and opened again by the
// next request, while an error reply keeps it.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverkv5keth.h"
#include "heldport.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// One address serves all tests of this file, so that the only thing that varies is how the peer
// behaves.
CommunicatorCommand dm100Words(int length = 1)
{
    return driverCommand(QStringLiteral("DM100"), CommunicatorCommand::WordType, length);
}

using Reply = ScriptedTcpPeer::Reply;

} // namespace

TEST(KvEthernetLink, AReplyInSegmentsIsCollectedUpToItsLf)
{
    // The cuts fall inside a word, between the two words and between CR and LF. Taking any segment
    // for a whole reply would give too few items or a malformed one.
    ScriptedTcpPeer peer([](const QByteArray &request, int) {
        if (request.startsWith("WRS"))
            return ScriptedTcpPeer::inSegments({"O", "K\r", "\n"}, 30);
        return ScriptedTcpPeer::inSegments({"00", "01 ab", "cd\r", "\n"}, 20);
    });
    ASSERT_NE(peer.port(), 0);
    TcpLink link(peer.port());
    DriverKV5kEth driver;
    // The pieces join to "0001 abcd", which is 0100cdab with the low byte of each word first.
    EXPECT_EQ(driver.read(&link.channel, dm100Words(2)).toHex(), QByteArray("0100cdab"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    EXPECT_TRUE(driver.write(&link.channel, dm100Words(), QByteArray::fromHex("0200")));
    EXPECT_EQ(peer.requests(), (QList<QByteArray>{"RDS DM00100.H 2\r\n", "WRS DM00100.H 1 0002\r\n"}));
    // Both requests share a connection: the read leaves it open and the write uses it again.
    EXPECT_EQ(peer.connections(), 1);
}

TEST(KvEthernetLink, AfterAnInvalidReplySilenceOrAHangUpTheNextRequestReconnects)
{
    // The error column holds only the start of the text. For silence and a hang-up the rest is the
    // channel's own message, which is not fixed here.
    struct Case { const char *name; Reply failure; const char *error; };
    const Case cases[] = {
        {"invalid", ScriptedTcpPeer::answer("?\r\n"), "read DM100: invalid response "},
        {"short", ScriptedTcpPeer::answer("0001\r\n"), "read DM100: invalid response "},
        {"silence", ScriptedTcpPeer::silence(), "read DM100:"},
        {"hang-up", ScriptedTcpPeer::hangUp(), "read DM100:"},
    };
    for (const Case &c : cases) {
        const Reply failure = c.failure;
        // The failure is given once, to the very first request. The index keeps counting across
        // connections, or the second read would meet the failure again.
        ScriptedTcpPeer peer([failure](const QByteArray &, int index) {
            return index == 0 ? failure : ScriptedTcpPeer::answer("0007 0008\r\n");
        });
        ASSERT_NE(peer.port(), 0);
        TcpLink link(peer.port(), 300);
        DriverKV5kEth driver;
        EXPECT_TRUE(driver.read(&link.channel, dm100Words(2)).isEmpty()) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        EXPECT_TRUE(driver.getLastError().startsWith(QLatin1String(c.error)))
            << c.name << ": " << qPrintable(driver.getLastError());
        // Checked before the second read, which opens the connection again and would hide whether
        // it had been closed.
        EXPECT_FALSE(link.channel.isConnected()) << c.name;

        EXPECT_EQ(driver.read(&link.channel, dm100Words(2)).toHex(), QByteArray("07000800")) << c.name;
        EXPECT_FALSE(driver.hasError()) << c.name << ": " << qPrintable(driver.getLastError());
        // One connection for the failed read and one for the next: the driver recovers without any
        // call from the test in between.
        EXPECT_EQ(peer.connections(), 2) << c.name;
    }
}

TEST(KvEthernetLink, AnErrorReplyKeepsTheConnection)
{
    // E1 goes to the read and OK to what follows. A repeated read would take the OK meant for the
    // write and raise the request count to three.
    ScriptedTcpPeer peer([](const QByteArray &, int index) {
        return ScriptedTcpPeer::answer(index < 1 ? "E1\r\n" : "OK\r\n");
    });
    ASSERT_NE(peer.port(), 0);
    TcpLink link(peer.port(), 1000, 1);
    DriverKV5kEth driver;
    EXPECT_TRUE(driver.read(&link.channel, dm100Words()).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read DM100: error = E1\r\n"));
    EXPECT_TRUE(link.channel.isConnected());
    EXPECT_TRUE(driver.write(&link.channel, dm100Words(), QByteArray::fromHex("0100")));
    EXPECT_EQ(peer.requests().size(), 2) << "the error reply is not asked again";
    // The write after the error reply went over the connection the read had opened.
    EXPECT_EQ(peer.connections(), 1);
}

TEST(KvEthernetLink, ARefusedConnectionIsTheChannelsErrorAndIsNotRetried)
{
    const HeldPort refusing;
    const quint16 port = refusing.port();
    TcpLink link(port, 1000, 3, 1, 200);
    DriverKV5kEth driver;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(driver.read(&link.channel, dm100Words()).isEmpty());
    // One attempt: one command delay, not four.
    EXPECT_LT(clock.elapsed(), 2 * 200);
    EXPECT_TRUE(driver.hasError());
    // Without this check the comparison below would also pass if both texts were empty. The
    // wording itself comes from the socket layer, so it is not spelled out.
    EXPECT_FALSE(driver.getLastError().isEmpty());
    EXPECT_EQ(driver.getLastError(), link.channel.getLastError());
}

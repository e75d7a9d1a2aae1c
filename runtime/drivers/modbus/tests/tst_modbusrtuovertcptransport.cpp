// Bare RTU frames over a real TCP channel to a scripted peer: the reply
// tests of the RTU family, and which failures close the connection.
#include "fakemodbusslave.h"
#include "modbuserrorstate.h"
#include "modbusrtuovertcptransport.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"
#include "transportframes.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Runs the transport over a real connection to a peer whose replies are scripted, and looks at
// three results: success, error text and whether the channel is still open. The table tests use
// one fresh peer and connection per reply. The later tests keep one connection over several
// exchanges, because bytes left over from a refused reply would only show in the replies that
// follow. A refused reply leaves the connection open if the line then goes quiet; missing bytes
// close it.
struct Outcome
{
    bool ok;
    QString error;
    bool connected;
};

// Makes one exchange, a read of ten registers, on a connection of its own, and returns what is
// left afterwards. The peer gives the same reply to every request, so the outcome does not depend
// on how many are sent.
Outcome exchangeWith(const ScriptedTcpPeer::Reply &reply,
                     ModbusRtuOverTcpTransport::ShortReply shortReply = ModbusRtuOverTcpTransport::PacketLoss)
{
    ScriptedTcpPeer peer([&](const QByteArray &, int) { return reply; });
    TcpLink link(peer.port(), 200);
    // The time-out is set after connecting because connecting gives the socket its default. If
    // either step fails, the text "no connection" matches no expected error, so the calling test
    // fails instead of passing by chance.
    if (!link.channel.connect() || !link.channel.configure(IOCTL_TIMEOUT, 200))
        return {false, QStringLiteral("no connection"), false};
    ModbusErrorState errors;
    ModbusRtuOverTcpTransport transport(errors, shortReply);
    QByteArray body;
    const bool ok = transport.exchange(&link.channel, readHoldingRegisters(10), body);
    return {ok, errors.text(), link.channel.isConnected()};
}

} // namespace

TEST(ModbusRtuOverTcpTransport, SendsTheBareRtuFrame)
{
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::answer(tenRegisterReply()); });
    TcpLink link(peer.port());
    ASSERT_TRUE(link.channel.connect());
    ModbusErrorState errors;
    ModbusRtuOverTcpTransport transport(errors);
    QByteArray body;
    ASSERT_TRUE(transport.exchange(&link.channel, readHoldingRegisters(10), body)) << qPrintable(errors.text());
    // 21 is the byte count plus ten registers of two bytes; station, function and CRC are not part
    // of the body.
    EXPECT_EQ(body.size(), 21);
    ASSERT_EQ(peer.requests().size(), 1);
    // The request on the wire starts with the station and ends with the CRC, with no TCP header
    // before it.
    EXPECT_EQ(peer.requests().at(0).toHex(' '), QByteArray("01 03 00 00 00 0a c5 cd"));
}

TEST(ModbusRtuOverTcpTransport, ErrorLadderAndTheConnection)
{
    using Peer = ScriptedTcpPeer;
    // The whole reply has 25 bytes: station, function, the 21 of the body and two of CRC. left(20)
    // therefore lacks the last five. The rows that end with the connection closed are those where
    // bytes are missing; a reply refused for its content leaves it open.
    const struct
    {
        const char *name;
        Peer::Reply reply;
        const char *error;
        bool connected;
    } cases[] = {
        {"whole reply", Peer::answer(tenRegisterReply()), "", true},
        {"reply in three segments", Peer::inSegments({tenRegisterReply().left(2), tenRegisterReply().mid(2, 10),
                                                      tenRegisterReply().mid(12)}, 30), "", true},
        {"silent", Peer::silence(), "PLC no response", false},
        {"peer hangs up", Peer::hangUp(), "PLC no response", false},
        {"three bytes", Peer::answer(hexBytes("010314")), "received bytes < 5", false},
        {"other station", Peer::answer(tenRegisterReply(2)), "invalid slave id:2", true},
        {"exception 2", Peer::answer(rtuFrame(hexBytes("018302"))), "exception code:0x02", true},
        {"exception with bad CRC", Peer::answer(corrupted(rtuFrame(hexBytes("018302")))), "CRC error", true},
        {"other function", Peer::answer(rtuFrame(hexBytes("0104020000"))), "invalid response", true},
        {"short rest", Peer::answer(tenRegisterReply().left(20)), "packet loss", false},
        {"bad CRC", Peer::answer(corrupted(tenRegisterReply())), "CRC error", true},
    };
    for (const auto &c : cases) {
        const Outcome outcome = exchangeWith(c.reply);
        // An empty expected text stands for success, so one column gives both the result and the
        // message.
        EXPECT_EQ(outcome.ok, *c.error == 0) << c.name;
        EXPECT_EQ(outcome.error, QString::fromLatin1(c.error)) << c.name;
        EXPECT_EQ(outcome.connected, c.connected) << c.name;
    }
}

TEST(ModbusRtuOverTcpTransport, ShortRestCanReportTheChannelsError)
{
    const Outcome outcome = exchangeWith(ScriptedTcpPeer::answer(tenRegisterReply().left(20)),
                                         ModbusRtuOverTcpTransport::ChannelError);
    EXPECT_FALSE(outcome.ok);
    // This is Linux's text for EAGAIN, which a socket read gives when its time-out runs out. Only
    // the text differs from the PacketLoss setting: the connection is closed either way.
    EXPECT_EQ(outcome.error, QStringLiteral("Resource temporarily unavailable(11)"));
    EXPECT_FALSE(outcome.connected);
}

TEST(ModbusRtuOverTcpTransport, ARefusedReplyDoesNotShiftTheRepliesAfterIt)
{
    // The stray reply's rest comes 30 ms after its head; every later reply
    // carries its own number in each register.
    for (const StrayReply &stray : strayReplies()) {
        // The index counts requests from 0, so the stray reply answers the first one and read n
        // gets the number n.
        ScriptedTcpPeer peer([&](const QByteArray &, int index) {
            if (index == 0)
                return ScriptedTcpPeer::inSegments({stray.bytes.left(5), stray.bytes.mid(5)}, 30);
            return ScriptedTcpPeer::answer(tenRegisterReply(1, quint16(index)));
        });
        TcpLink link(peer.port(), 300);
        ASSERT_TRUE(link.channel.connect());
        ModbusErrorState errors;
        ModbusRtuOverTcpTransport transport(errors);
        QByteArray body;
        EXPECT_FALSE(transport.exchange(&link.channel, readHoldingRegisters(10), body)) << stray.name;
        for (int index = 1; index <= 20; ++index) {
            body.clear();
            ASSERT_TRUE(transport.exchange(&link.channel, readHoldingRegisters(10), body))
                << stray.name << " read " << index << ": " << qPrintable(errors.text());
            // Byte 0 of the body is the byte count, so the first register is in bytes 1 and 2,
            // high byte first: read 3 must give 00 03. A reply left over from an earlier request
            // would show a lower number.
            EXPECT_EQ(uchar(body.at(1)) << 8 | uchar(body.at(2)), index) << stray.name << " read " << index;
        }
        // The stream was cleaned, not dropped.
        EXPECT_EQ(peer.connections(), 1) << stray.name;
    }
}

TEST(ModbusRtuOverTcpTransport, AStreamThatDoesNotGoQuietAfterARefusedReplyIsClosed)
{
    // A reply from another station, again and again for 600 ms.
    const QByteArray endless = tenRegisterReply(2);
    QList<QByteArray> segments;
    // 60 segments at 10 ms keep bytes coming for about 600 ms, twice the link's 300 ms, with no
    // longer pause between them.
    for (int i = 0; i < 60; ++i)
        segments.append(endless);
    ScriptedTcpPeer peer([&](const QByteArray &, int) { return ScriptedTcpPeer::inSegments(segments, 10); });
    TcpLink link(peer.port(), 300);
    ASSERT_TRUE(link.channel.connect());
    ModbusErrorState errors;
    ModbusRtuOverTcpTransport transport(errors);
    QByteArray body;
    EXPECT_FALSE(transport.exchange(&link.channel, readHoldingRegisters(10), body));
    // The text still names the reason for the refusal; closing the connection afterwards must not
    // replace it.
    EXPECT_EQ(errors.text(), QStringLiteral("invalid slave id:2"));
    EXPECT_FALSE(link.channel.isConnected());
}

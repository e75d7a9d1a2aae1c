// ISO on TCP: the connection request and its confirm, data packets, and
// packets that are empty, cut short, or claim lengths no buffer holds.
#include "s7fakeplc.h"
#include "s7session.h"
#include "scriptedchannel.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A PLC that answers connection requests with `confirm` and everything
// else as the fake PLC does, each reply passed through `change`.
struct Line
{
    Line()
    {
        plc.setMemory(daveFlags, 0, hex("0102030405060708"));
        channel.setResponder([this](const QByteArray &request) {
            // The PLC is asked even for a connection request, whose reply is then replaced by
            // `confirm`: it has to see the request for `calledTsap` to report it.
            const QByteArray reply = plc.answer(request);
            // Byte 5 is the COTP type. The cast matters where char is signed, as the byte is then
            // negative and would not equal the int 0xE0. `change` doesn't apply to the confirm, so
            // a test can spoil later replies and still connect.
            return request.at(5) == char(0xE0) ? confirm : (change ? change(reply) : reply);
        });
    }

    S7FakePlc plc;
    ScriptedChannel channel;
    QByteArray confirm = S7FakePlc::connectConfirm();
    std::function<QByteArray(const QByteArray &)> change;
};

// Gives just the result code; the tests that use it are about the packets, not the values.
int readTwoFlagBytes(_daveConnection *dc)
{
    uc buffer[2];
    return daveReadBytes(dc, daveFlags, 0, 0, 2, buffer);
}

} // namespace

// Two packets make up a connect: the 22-byte request with the TSAPs, then the setup asking for a
// PDU length of 0x03C0, 960.
TEST(DaveIsoTcp, ConnectSendsTheRequestThenNegotiates)
{
    Line line;
    line.plc.setPduLength(480);
    S7Session session(&line.channel, daveProtoISOTCP, 0, 2);
    ASSERT_EQ(daveConnectPLC(session.dc()), 0);
    EXPECT_EQ(session.dc()->connected, 1);
    ASSERT_EQ(line.channel.sent.size(), 2);
    EXPECT_EQ(line.channel.sent.at(0).toHex(' '),
              QByteArray("03 00 00 16 11 e0 00 00 00 01 00 c1 02 01 00 c2 02 01 02 c0 01 09"));
    EXPECT_EQ(line.channel.sent.at(1).toHex(' '),
              QByteArray("03 00 00 19 02 f0 80 32 01 00 00 ff ff 00 08 00 00 f0 00 00 01 00 01 03 c0"));
    // The PLC grants less than the 960 asked for, and its answer is the length that counts.
    EXPECT_EQ(daveGetMaxPDULen(session.dc()), 480);
}

TEST(DaveIsoTcp, CalledTsapCarriesRackAndSlot)
{
    Line line;
    S7Session session(&line.channel, daveProtoISOTCP, 1, 3);
    ASSERT_EQ(daveConnectPLC(session.dc()), 0);
    // The high byte is the rack plus 1 and the low byte the slot: rack 1, slot 3 gives 0x0203, and
    // rack 0, slot 2 gives the 01 02 in the request above.
    EXPECT_EQ(line.plc.calledTsap(), 0x0203);
}

TEST(DaveIsoTcp, FixedTsapsWhateverRackAndSlot)
{
    Line line;
    S7Session session(&line.channel, daveProtoISOTCP243, 1, 3);
    ASSERT_EQ(daveConnectPLC(session.dc()), 0);
    // Offsets 13 and 17 are the values behind the parameter headers c1 02 and c2 02, the calling
    // and the called TSAP.
    EXPECT_EQ(line.channel.sent.at(0).mid(13, 2).toHex(), QByteArray("4d57"));
    EXPECT_EQ(line.channel.sent.at(0).mid(17, 2).toHex(), QByteArray("4d57"));
}

// A confirm is recognised by its length of 22 bytes. Up to three packets are looked at before the
// connect gives up, so two stray ones in front of the confirm do no harm.
TEST(DaveIsoTcp, ConfirmsOfAnotherLengthFailTheConnect)
{
    struct Case
    {
        const char *name;
        QByteArray confirm;
        int sent;
    };
    const QByteArray confirm = S7FakePlc::connectConfirm();
    const Case cases[] = {
        {"three packets not 22 bytes long", hex("03000015") + QByteArray(17, '\0') + hex("03000017") + QByteArray(19, '\0')
                                               + hex("0300000702f080"), 1},
        {"two wrong ones, then the confirm", hex("0300000702f080") + hex("0300000702f080") + confirm, 2},
        {"no confirm at all", QByteArray(), 1},
        {"confirm cut short", confirm.left(15), 1},
        {"confirm with a length past the buffer", hex("03000900") + confirm.mid(4), 1},
    };
    for (const Case &c : cases) {
        Line line;
        line.confirm = c.confirm;
        S7Session session(&line.channel);
        // Two packets sent means that the confirm was accepted and the negotiation followed; with
        // one, the connect stopped after its request.
        const int expected = c.sent == 2 ? 0 : -1;
        EXPECT_EQ(daveConnectPLC(session.dc()), expected) << c.name;
        EXPECT_EQ(line.channel.sent.size(), c.sent) << c.name;
        EXPECT_EQ(session.dc()->connected, expected == 0 ? 1 : 0) << c.name;
    }
}

// The confirm arrives but the setup gets no reply: one request and three setups make the four
// packets sent.
TEST(DaveIsoTcp, FailedNegotiationIsTriedThreeTimes)
{
    Line line;
    line.change = [](const QByteArray &) { return QByteArray(); };
    S7Session session(&line.channel);
    EXPECT_EQ(daveConnectPLC(session.dc()), -1);
    EXPECT_EQ(line.channel.sent.size(), 4);
    EXPECT_EQ(session.dc()->connected, 0);
}

// The read goes out without a connect before it, which the fake PLC accepts, so it is the first
// packet on the channel. Its length 0x1f is 31: 4 bytes of TPKT, 3 of COTP and a PDU of 24.
TEST(DaveIsoTcp, ReadRequestGoesOutAsOneDataPacket)
{
    Line line;
    S7Session session(&line.channel);
    ASSERT_EQ(readTwoFlagBytes(session.dc()), 0);
    ASSERT_EQ(line.channel.sent.size(), 1);
    EXPECT_EQ(line.channel.sent.first().size(), 31);
    EXPECT_EQ(line.channel.sent.first().left(7).toHex(' '), QByteArray("03 00 00 1f 02 f0 80"));
}

// A single empty data unit of 7 bytes is skipped, a second one is an error. Silence gives the
// timeout code -1025; anything that did arrive but is no whole reply gives -1024. The length
// 0x0801 is 2049, one over the buffer, and enough bytes follow it that size is the sole ground for
// refusal.
TEST(DaveIsoTcp, RepliesByTheirPackets)
{
    const QByteArray empty = hex("0300000702f080");
    struct Case
    {
        const char *name;
        std::function<QByteArray(const QByteArray &)> change;
        int result;
    };
    const Case cases[] = {
        {"whole", [](const QByteArray &r) { return r; }, 0},
        {"after an empty data unit", [empty](const QByteArray &r) { return empty + r; }, 0},
        {"after two empty data units", [empty](const QByteArray &r) { return empty + empty + r; }, -1024},
        {"nothing", [](const QByteArray &) { return QByteArray(); }, -1025},
        {"three bytes", [](const QByteArray &r) { return r.left(3); }, -1024},
        {"cut short", [](const QByteArray &r) { return r.left(r.size() - 1); }, -1024},
        {"16 bytes", [](const QByteArray &r) { return hex("03000010") + r.mid(4, 12); }, -1024},
        {"TPKT length under its header", [](const QByteArray &r) { return hex("03000002") + r.mid(4); }, -1024},
        {"TPKT length past the buffer",
         [](const QByteArray &r) { return hex("03000801") + r.mid(4) + QByteArray(2100, '\xee'); }, -1024},
        {"TPKT length claims more than came", [](const QByteArray &r) { return hex("03000200") + r.mid(4); }, -1024},
    };
    for (const Case &c : cases) {
        Line line;
        line.change = c.change;
        S7Session session(&line.channel);
        EXPECT_EQ(readTwoFlagBytes(session.dc()), c.result) << c.name;
        // Holds for the failures too: a claimed length must not be taken over as the number of
        // bytes received.
        EXPECT_LE(session.dc()->msgInLength, 2048) << c.name;
    }
}

TEST(DaveIsoTcp, ReplyInSegmentsOverTcpIsWhole)
{
    S7FakePlc plc;
    plc.setMemory(daveDB, 1, hex("a0a1a2a3"));
    // The lambda refers to `plc`, which is declared before the peer and so outlives it.
    ScriptedTcpPeer peer([&plc](const QByteArray &request, int) {
        const QByteArray reply = plc.answer(request);
        // The first cut falls inside the 4-byte TPKT header and the second inside the rest of the
        // packet, so both parts of a receive have to go on reading until they are complete.
        return ScriptedTcpPeer::inSegments({reply.left(2), reply.mid(2, 9), reply.mid(11)}, 20);
    });
    TcpLink link(peer.port(), 1000);
    // Opens the socket; the ISO connection on top of it is made by the library's connect further
    // down.
    ASSERT_TRUE(link.channel.connect());
    S7Session session(&link.channel);
    ASSERT_EQ(daveConnectPLC(session.dc()), 0);
    uc buffer[4];
    ASSERT_EQ(daveReadBytes(session.dc(), daveDB, 1, 0, 4, buffer), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(buffer), 4).toHex(), QByteArray("a0a1a2a3"));
}

TEST(DaveIsoTcp, SilentPeerTimesOutOverTcp)
{
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
    TcpLink link(peer.port(), 150);
    ASSERT_TRUE(link.channel.connect());
    S7Session session(&link.channel);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(readTwoFlagBytes(session.dc()), -1025);
    // Shows that the read waited for the peer instead of failing at once. The bound is a little
    // under the 150 given to the link, to allow for coarse timers.
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_EQ(daveConnectPLC(session.dc()), -1);
}

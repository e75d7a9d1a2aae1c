// Modbus TCP framing: the MBAP header of each request, the transaction ids,
// and the tests of a reply's header, function and echo, over a real TCP
// channel to a scripted peer.
#include "mbapframes.h"
#include "modbuserrorstate.h"
#include "modbuspdu.h"
#include "modbustcptransport.h"
#include "scriptedchannel.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"

#include <gtest/gtest.h>

namespace {

using Reply = ScriptedTcpPeer::Reply;

// The quantity is used only to size the reply body that the transport has to expect. The pdu is
// set before that size is worked out, because the function code is the first byte of a Modbus PDU.
ModbusRequest request(unsigned char station, const QByteArray &pdu, unsigned short quantity)
{
    ModbusRequest r;
    r.station = station;
    r.pdu = pdu;
    r.replyBodySize = ModbusPdu::replyBodySize(r.function(), quantity);
    return r;
}

// Offset 99 is 0x63, so the PDU on the wire is 03 00 63 00 02. The two registers match what
// twoRegisterPdu() answers with.
ModbusRequest readTwoRegisters(unsigned char station = 1)
{
    return request(station, ModbusPdu::readRequest(ReadHoldingRegisters, 99, 2), 2);
}

// Answers every request with the reply the test builds from it.
ScriptedTcpPeer::Script replying(std::function<QByteArray(const QByteArray &)> build)
{
    // `build` is captured by copy because the script runs after this function has returned. The
    // second argument is ignored, so a repeated request is answered by the same rule as the first.
    return [build](const QByteArray &request, int) { return ScriptedTcpPeer::answer(build(request)); };
}

// Function 03, byte count 4, then the registers 0x1234 and 0x5678. exchange() hands the body back
// without the function code, which is why the tests compare it with 0412345678.
QByteArray twoRegisterPdu()
{
    return QByteArray::fromHex("030412345678");
}

} // namespace

// A new transport numbers its first request 1, not 0, and getTID() tells the id last sent. The
// length field is 6: one unit byte plus the five bytes of the read PDU. The reply echoes the id
// taken from the request, so the second exchange passes only if the transport expects the new id.
TEST(ModbusTcpTransport, RequestCarriesTheMbapHeaderAndCountingTransactionIds)
{
    ScriptedTcpPeer peer(replying([](const QByteArray &r) { return mbap(transactionOf(r), 7, twoRegisterPdu()); }));
    TcpLink link(peer.port());
    ASSERT_TRUE(link.channel.connect());
    ModbusErrorState errors;
    ModbusTcpTransport transport(errors);

    QByteArray body;
    ASSERT_TRUE(transport.exchange(&link.channel, readTwoRegisters(7), body)) << qPrintable(errors.text());
    EXPECT_EQ(body.toHex(), QByteArray("0412345678"));
    ASSERT_TRUE(transport.exchange(&link.channel, readTwoRegisters(7), body));
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.requests().at(0).toHex(' '), QByteArray("00 01 00 00 00 06 07 03 00 63 00 02"));
    EXPECT_EQ(peer.requests().at(1).toHex(' '), QByteArray("00 02 00 00 00 06 07 03 00 63 00 02"));
    EXPECT_EQ(transport.getTID(), 2);
}

// The ids start at 1, so 65535 exchanges use up 1 to 65535 and the next one has to carry 0. A
// scripted channel stands in for the socket here. The loop asserts rather than expects, because
// after one failed exchange the count of ids would no longer mean anything.
TEST(ModbusTcpTransport, TransactionIdWrapsFrom65535ToZero)
{
    ScriptedChannel channel;
    channel.setResponder([](const QByteArray &r) { return mbap(transactionOf(r), 1, twoRegisterPdu()); });
    ModbusErrorState errors;
    ModbusTcpTransport transport(errors);
    QByteArray body;
    for (int i = 0; i < 65535; ++i)
        ASSERT_TRUE(transport.exchange(&channel, readTwoRegisters(), body)) << i;
    EXPECT_EQ(transactionOf(channel.sent.last()), 65535);
    ASSERT_TRUE(transport.exchange(&channel, readTwoRegisters(), body));
    EXPECT_EQ(transactionOf(channel.sent.last()), 0);
}

// Over TCP, unit 0 is not a broadcast: the transport waits for a reply and requires unit 0 in its
// header, like that of another unit. Treating it as a broadcast would leave the reply unread in
// the stream.
TEST(ModbusTcpTransport, UnitZeroIsAnOrdinaryUnit)
{
    ScriptedTcpPeer peer(replying([](const QByteArray &r) { return mbap(transactionOf(r), 0, twoRegisterPdu()); }));
    TcpLink link(peer.port());
    ASSERT_TRUE(link.channel.connect());
    ModbusErrorState errors;
    ModbusTcpTransport transport(errors);
    QByteArray body;
    EXPECT_FALSE(transport.broadcastsStationZero());
    EXPECT_TRUE(transport.exchange(&link.channel, readTwoRegisters(0), body)) << qPrintable(errors.text());
}

// A reply whose header or function does not fit the request closes the connection, so that nothing
// left in the stream can be taken for the next reply. An exception reply is a proper answer to the
// request: the exchange fails, but the connection stays.
TEST(ModbusTcpTransport, ReplyTestsAndWhetherTheConnectionStays)
{
    // What the peer sends back for a read of 2 registers at offset 99 of unit 1.
    using Build = std::function<QByteArray(quint16 transaction)>;
    // Each transport is new, so its request has id 1 and the late reply carries 0. The wrong
    // length claims 9 where the unit byte and the six PDU bytes make 7. In the exceptions, 0x83 is
    // function 03 with the high bit set, and the byte after it is the code, shown as two hex
    // digits.
    const struct
    {
        const char *name;
        Build reply;
        const char *error;
        bool staysConnected;
    } cases[] = {
        {"late reply to an earlier request", [](quint16 t) { return mbap(t - 1, 1, twoRegisterPdu()); },
         "invalid transaction ID", false},
        {"protocol id 1", [](quint16 t) { return mbap(t, 1, twoRegisterPdu(), 1); }, "invalid response", false},
        {"wrong length", [](quint16 t) { return mbap(t, 1, twoRegisterPdu(), 0, 9); }, "invalid response", false},
        {"other unit", [](quint16 t) { return mbap(t, 2, twoRegisterPdu()); }, "invalid station id", false},
        {"other function", [](quint16 t) { return mbap(t, 1, QByteArray::fromHex("040412345678")); },
         "invalid response", false},
        {"exception 2", [](quint16 t) { return mbap(t, 1, QByteArray::fromHex("8302")); }, "exception code:02",
         true},
        {"exception 0x0B", [](quint16 t) { return mbap(t, 1, QByteArray::fromHex("830B")); },
         "exception code:0B", true},
    };
    for (const auto &c : cases) {
        // Peer, link and transport are made anew for each case, since most cases end with a closed
        // connection and the ids must start over. The script may hold `c` by reference because the
        // peer does not outlive the loop body.
        ScriptedTcpPeer peer(replying([&](const QByteArray &r) { return c.reply(transactionOf(r)); }));
        TcpLink link(peer.port());
        ASSERT_TRUE(link.channel.connect());
        ModbusErrorState errors;
        ModbusTcpTransport transport(errors);
        QByteArray body;
        EXPECT_FALSE(transport.exchange(&link.channel, readTwoRegisters(), body)) << c.name;
        EXPECT_EQ(errors.text(), QString::fromLatin1(c.error)) << c.name;
        EXPECT_EQ(link.channel.isConnected(), c.staysConnected) << c.name;
    }
}

// The count byte claims 255 where four data bytes follow. The reply is taken all the same, so a
// stricter test of that byte would turn away devices that are accepted now.
TEST(ModbusTcpTransport, AReplyWhoseByteCountIsWrongButWholeIsAccepted)
{
    ScriptedTcpPeer peer(replying([](const QByteArray &r) {
        return mbap(transactionOf(r), 1, QByteArray::fromHex("03FF12345678"));
    }));
    TcpLink link(peer.port());
    ASSERT_TRUE(link.channel.connect());
    ModbusErrorState errors;
    ModbusTcpTransport transport(errors);
    QByteArray body;
    EXPECT_TRUE(transport.exchange(&link.channel, readTwoRegisters(), body)) << qPrintable(errors.text());
}

// A reply mostly comes in one segment and is read at once; cut anywhere,
// in the header or the data, it is read whole all the same.
TEST(ModbusTcpTransport, AReplyInSegmentsIsReadWhole)
{
    // The whole reply is 13 bytes, 7 of header and 6 of PDU. Cuts at 1 and 5 fall in the header, 8
    // comes after the function code, 9 after the byte count, and 10 and 12 split the data.
    for (const int cut : {1, 5, 8, 9, 10, 12}) {
        ScriptedTcpPeer peer([cut](const QByteArray &r, int) {
            const QByteArray reply = mbap(transactionOf(r), 1, twoRegisterPdu());
            return ScriptedTcpPeer::inSegments({reply.left(cut), reply.mid(cut)}, 20);
        });
        TcpLink link(peer.port());
        ASSERT_TRUE(link.channel.connect());
        ModbusErrorState errors;
        ModbusTcpTransport transport(errors);
        QByteArray body;
        // The second exchange on the same connection shows that the first one left no bytes
        // behind.
        for (int exchange = 0; exchange < 2; ++exchange) {
            EXPECT_TRUE(transport.exchange(&link.channel, readTwoRegisters(), body))
                << "cut after " << cut << ": " << qPrintable(errors.text());
            EXPECT_EQ(body.toHex(), QByteArray("0412345678")) << "cut after " << cut;
        }
    }
}

// Of the 13 reply bytes, 0, 5 or 11 arrive: no header, part of one, or a full header with two data
// bytes lacking. Each case has to wait until the read times out, hence the short timeout. The
// number 11 in the expected text is EAGAIN as Linux numbers it.
TEST(ModbusTcpTransport, ShortRepliesReportTheChannelsErrorAndClose)
{
    const struct
    {
        const char *name;
        int keptBytes;
    } cases[] = {{"nothing", 0}, {"half a header", 5}, {"header without all data", 11}};
    for (const auto &c : cases) {
        ScriptedTcpPeer peer([&](const QByteArray &r, int) {
            return ScriptedTcpPeer::answer(mbap(transactionOf(r), 1, twoRegisterPdu()).left(c.keptBytes));
        });
        TcpLink link(peer.port(), 200);
        ASSERT_TRUE(link.channel.connect());
        ASSERT_TRUE(link.channel.configure(IOCTL_TIMEOUT, 200));
        ModbusErrorState errors;
        ModbusTcpTransport transport(errors);
        QByteArray body;
        EXPECT_FALSE(transport.exchange(&link.channel, readTwoRegisters(), body)) << c.name;
        // The socket read that timed out leaves its system error.
        EXPECT_EQ(errors.text(), QStringLiteral("Resource temporarily unavailable(11)")) << c.name;
        EXPECT_FALSE(link.channel.isConnected()) << c.name;
    }
}

// The echo of a write must repeat the address, and then the quantity or the value. Messages name
// the point by its number from 1, so offset 4 is reported as HR5 or DO5. A wrong echo was still
// read whole and leaves nothing in the stream, so the connection stays open in each case.
TEST(ModbusTcpTransport, WriteEchoesAreComparedWithTheRequest)
{
    const struct
    {
        const char *name;
        QByteArray request;
        QByteArray echo;
        const char *error;
    } cases[] = {
        {"registers", ModbusPdu::writeMultipleRegisters(9, 2, QByteArray(4, '\1')), QByteArray::fromHex("1000090002"),
         nullptr},
        {"registers at another address", ModbusPdu::writeMultipleRegisters(9, 2, QByteArray(4, '\1')),
         QByteArray::fromHex("10000A0002"), "wrong device address from response"},
        {"another register count", ModbusPdu::writeMultipleRegisters(9, 2, QByteArray(4, '\1')),
         QByteArray::fromHex("1000090001"), "wrong quantity from response"},
        {"another coil count", ModbusPdu::writeMultipleCoils(9, 3, QByteArray(1, '\5')),
         QByteArray::fromHex("0F00090004"), "wrong quantity from response"},
        {"register value", ModbusPdu::writeSingleRegister(4, QByteArray::fromHex("ABCD")),
         QByteArray::fromHex("060004ABCE"), "failed to write HR5"},
        {"coil value", ModbusPdu::writeSingleCoil(4, true), QByteArray::fromHex("0500040000"),
         "failed to write DO5"},
        {"coil at another address", ModbusPdu::writeSingleCoil(4, true), QByteArray::fromHex("050005FF00"),
         "wrong device address from response"},
    };
    for (const auto &c : cases) {
        ScriptedTcpPeer peer(replying([&](const QByteArray &r) { return mbap(transactionOf(r), 1, c.echo); }));
        TcpLink link(peer.port());
        ASSERT_TRUE(link.channel.connect());
        ModbusErrorState errors;
        ModbusTcpTransport transport(errors);
        QByteArray body;
        // Quantity 1 serves even the writes of several points, because a normal reply to these
        // write functions has the same size whatever the count. A null `error` marks the case that
        // must succeed, and fromLatin1() turns it into a null string, which equals the empty error
        // text.
        EXPECT_EQ(transport.exchange(&link.channel, request(1, c.request, 1), body), c.error == nullptr) << c.name;
        EXPECT_EQ(errors.text(), QString::fromLatin1(c.error)) << c.name;
        EXPECT_TRUE(link.channel.isConnected()) << c.name;
    }
}

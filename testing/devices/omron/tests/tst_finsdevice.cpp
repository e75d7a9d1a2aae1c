/*
 * Drives a Python FINS/TCP controller over a socket and compares its replies byte for byte with
 * ones built here. Small helpers assemble packets from the inside out: access() gives the memory
 * parameters, finsRequest() and finsReply() add the FINS header, and tcpHeader() goes in front.
 * Memory can also be set and read through the device's control port, so reads and writes on the
 * wire are checked against an independent view. Except where the exchange itself is tested, a
 * connection has to pass exchangeNodes() before it may send FINS frames.
 */
#include "tcpdevicesession.h"

#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Takes an int so that end codes and addresses can be passed as they are; only the low 16 bits go
// out.
QByteArray be16(int value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

// The length counts what follows it, that is command, error and body, hence the 8. The whole
// header is 16 bytes, so a body of 4 gives a length of 12 and a packet of 20 bytes.
QByteArray tcpHeader(quint32 command, quint32 error, int body)
{
    return "FINS" + be32(quint32(8 + body)) + be32(command) + be32(error);
}

// Client node 0 asks the device to assign a node.
const QByteArray nodeRequest = tcpHeader(0, 0, 4) + be32(0);

// A FINS frame from client node 2 to server node 1.
QByteArray finsRequest(int sid, const QByteArray &command, const QByteArray &parameters)
{
    // Ten header bytes with the service id last. Behind the 16 bytes of tcpHeader() they sit at
    // packet indexes 16 to 25, which the tests below patch directly: 16 the control byte, 20 and
    // 21 the destination node and unit, 22 to 24 the source, 25 the service id. The command
    // follows at 26.
    const QByteArray frame = hex("80 00 02 00 01 00 00 02 00") + char(sid) + command + parameters;
    return tcpHeader(2, 0, frame.size()) + frame;
}

// Six bytes: area code, word address, bit number, element count. The bit is 0 for word areas.
QByteArray access(int area, int address, int bit, int count)
{
    return char(area) + be16(address) + char(bit) + be16(count);
}

QByteArray readRequest(int sid, int area, int address, int bit, int count)
{
    return finsRequest(sid, hex("0101"), access(area, address, bit, count));
}

QByteArray writeRequest(int sid, int area, int address, int bit, int count, const QByteArray &data)
{
    return finsRequest(sid, hex("0102"), access(area, address, bit, count) + data);
}

// The reply the device owes to a request of finsRequest().
QByteArray finsReply(int sid, const char *command, int endCode, const QByteArray &data = {})
{
    // Source and destination are swapped against the request, and the control byte marks a
    // response. The end code lands at packet index 28 and the data starts at 30.
    const QByteArray frame = hex("c0 00 02 00 02 00 00 01 00") + char(sid) + hex(command) + be16(endCode) + data;
    return tcpHeader(2, 0, frame.size()) + frame;
}

// A FINS/TCP connection: a packet is the 8 bytes of "FINS" and its length,
// and the length they give.
struct FinsSession : TcpDeviceSession
{
    // The base class gets the 8 bytes it must read first and a function that derives the full
    // packet size from them. A node reply announces 16, so the packet has 24 bytes.
    explicit FinsSession(const QStringList &arguments = {})
        : TcpDeviceSession(QStringLiteral("omron/finsdevice.py"), arguments, 8,
                           [](const QByteArray &header) { return 8 + int(qFromBigEndian<quint32>(header.constData() + 4)); },
                           2000)
    {
    }

    // 24 bytes are the header plus the two node numbers; an error reply has only 16 and gives
    // false.
    bool exchangeNodes() { return ask(nodeRequest).size() == 24; }
};

TEST(FinsDeviceTest, TheNodeAddressExchangeAssignsTheClientItsNode)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started) << fins.device.lastError().toStdString();
    // The reply names the client node first, then the server node. A client that asks for 0 is
    // given one, while a client that names 9 keeps it.
    EXPECT_EQ(fins.ask(nodeRequest), tcpHeader(1, 0, 8) + be32(2) + be32(1));
    EXPECT_EQ(fins.ask(tcpHeader(0, 0, 4) + be32(9)), tcpHeader(1, 0, 8) + be32(9) + be32(1));

    FinsSession numbered({QStringLiteral("--server-node"), QStringLiteral("17"),
                          QStringLiteral("--client-node"), QStringLiteral("200")});
    ASSERT_TRUE(numbered.started);
    EXPECT_EQ(numbered.ask(nodeRequest), tcpHeader(1, 0, 8) + be32(200) + be32(17));
}

TEST(FinsDeviceTest, AHeaderTheDeviceCannotTakeIsAnsweredWithItsErrorCodeAndTheConnectionClosed)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    struct Case { const char *what; QByteArray request; quint32 error; };
    // The request with length 2021 stops after its 16-byte header, so the device has to judge the
    // header without waiting for the body it announces.
    const Case cases[] = {
        {"magic", "FINX" + nodeRequest.mid(4), 0x01},
        {"length above 2020", "FINS" + be32(2021) + be32(2) + be32(0), 0x02},
        {"length below 8", "FINS" + be32(4) + be32(0) + be32(0), 0x02},
        {"unknown command", tcpHeader(5, 0, 4) + be32(0), 0x03},
        {"FINS frame before the node exchange", readRequest(1, 0x82, 0, 0, 1), 0x03},
        {"client node above 254", tcpHeader(0, 0, 4) + be32(255), 0x23},
        {"client node of the server", tcpHeader(0, 0, 4) + be32(1), 0x24},
    };
    for (const Case &c : cases) {
        // The device closes the connection after a header error, so each case needs a new one.
        ASSERT_TRUE(fins.connect());
        EXPECT_EQ(fins.ask(c.request), tcpHeader(3, c.error, 0)) << c.what;
        // The state is looked at first because waitForDisconnected() returns false on a socket
        // that is already closed.
        EXPECT_TRUE(fins.socket.state() == QAbstractSocket::UnconnectedState || fins.socket.waitForDisconnected(2000))
            << c.what;
    }
    // The extra one is the connection the session opened when it was constructed.
    EXPECT_EQ(fins.device.acceptedConnections(), int(std::size(cases)) + 1);
}

TEST(FinsDeviceTest, TheDmReadOfTenWordsAnswersTheWordsHighByteFirst)
{
    FinsSession fins({QStringLiteral("--client-node"), QStringLiteral("5")});
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.exchangeNodes());
    ASSERT_TRUE(fins.device.set(QStringLiteral("D"), 100, {0x1234, 1, 2, 3, 4, 5, 6, 7, 8, 0xFFFF}));
    // Written out in full rather than built by the helpers, so a mistake shared by request and
    // reply builders would show here. Length 0x1a is 26: 8, plus 10 header bytes, 2 of command and
    // 6 of parameters. The reply's 0x2a is 42: 8, 10 and 2 again, 2 of end code and 20 of data.
    const QByteArray request = hex("46494e53 0000001a 00000002 00000000 80 00 02 00 01 00 00 05 00 01 0101 82 0064 00 000a");
    const QByteArray reply = fins.ask(request);
    EXPECT_EQ(reply.toHex(), (hex("46494e53 0000002a 00000002 00000000 c0 00 02 00 05 00 00 01 00 01 0101 0000")
                              + hex("1234 0001 0002 0003 0004 0005 0006 0007 0008 ffff")).toHex());
}

// Describes the same memory twice, once as the control port names it and once as the wire
// addresses it. For bit codes, `values` still holds whole words and must cover each word the bits
// reach, because the write test indexes it by word.
struct AreaCase
{
    const char *area;   // the control port's name
    int element;        // first element there
    QList<int> values;  // as the control port holds them
    // The wire address may differ from the element: counters share code 0x89 with timers and lie
    // 0x8000 higher, so counter 5 is 0x8005; DR 3 is 0x0203 and IR 2 is 0x0102.
    int code, address, bit;
    // One byte per bit, two per word and four for an IR register. A run of bits goes on into the
    // next word: "01 01" from bit 15 of W 3 is bit 15 of word 3 and bit 0 of word 4.
    const char *wire;   // the elements on the wire
};

// Each area code reads what the memory holds and a write of the same bytes
// stores the same values.
const AreaCase areaCases[] = {
    {"CIO", 10, {0x2A3B, 0x0102}, 0xB0, 10, 0, "2a3b 0102"},
    {"W", 511, {0x8001}, 0xB1, 511, 0, "8001"},
    {"H", 0, {7}, 0xB2, 0, 0, "0007"},
    {"A", 1535, {0xBEEF}, 0xB3, 1535, 0, "beef"},
    {"D", 32767, {0x00FF}, 0x82, 32767, 0, "00ff"},
    {"T", 5, {100, 200}, 0x89, 5, 0, "0064 00c8"},
    {"C", 5, {300}, 0x89, 0x8005, 0, "012c"},
    {"DR", 3, {0x0203}, 0xBC, 0x0203, 0, "0203"},
    {"IR", 2, {0x12345678, 0x7FFFFFFF}, 0xDC, 0x0102, 0, "12345678 7fffffff"},
    {"EM", 7, {0x0A0B}, 0x98, 7, 0, "0a0b"},
    {"E0", 7, {0x0C0D}, 0xA0, 7, 0, "0c0d"},
    {"E2", 100, {0x1111}, 0xA2, 100, 0, "1111"},
    {"EF", 1, {0x2222}, 0xAF, 1, 0, "2222"},
    {"E10", 5, {0x3333}, 0x60, 5, 0, "3333"},
    {"E18", 32767, {0x4444}, 0x68, 32767, 0, "4444"},
    // bits of word areas: word, bit 0-15 (bit 0 the least significant)
    {"CIO", 10, {0x0010}, 0x30, 10, 4, "01"},
    {"W", 3, {0x8000, 0x0001}, 0x31, 3, 15, "01 01"},
    {"H", 2, {0x0004}, 0x32, 2, 1, "00 01 00"},
    {"A", 0, {0x0001}, 0x33, 0, 0, "01"},
    {"D", 100, {0x8000, 0x0001}, 0x02, 100, 15, "01 01 00"},
    {"EM", 4, {0x0200}, 0x0A, 4, 9, "01"},
    {"E3", 4, {0x0200}, 0x23, 4, 9, "01 00"},
    {"E11", 4, {0x0001}, 0xE1, 4, 0, "01"},
};

// Holds for the codes in the table above, where the word codes lie from 0x60 to 0xDC. A new row
// with a code outside that pattern needs this changed.
bool isBitCode(int code)
{
    return code < 0x40 || code >= 0xE0;
}

// Bytes one element of an area code takes on the wire.
int elementBytes(int code)
{
    return isBitCode(code) ? 1 : (code == 0xDC ? 4 : 2);
}

TEST(FinsDeviceTest, EveryAreaCodeReadsTheDeviceMemory)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.exchangeNodes());
    int sid = 0;
    for (const AreaCase &c : areaCases) {
        const QByteArray wire = hex(c.wire);
        // The count follows from the bytes: eight bytes of code 0xDC are two elements, three bytes
        // of a bit code are three.
        const int count = wire.size() / elementBytes(c.code);
        ASSERT_TRUE(fins.device.set(QString::fromLatin1(c.area), c.element, c.values)) << c.area;
        // A new service id for each request shows that the reply echoes it and is not left over
        // from the request before.
        ++sid;
        EXPECT_EQ(fins.ask(readRequest(sid, c.code, c.address, c.bit, count)).toHex(),
                  finsReply(sid, "0101", 0, wire).toHex()) << c.area << " code " << c.code;
    }
}

TEST(FinsDeviceTest, EveryAreaCodeWritesTheDeviceMemory)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.exchangeNodes());
    int sid = 200;
    for (const AreaCase &c : areaCases) {
        const QByteArray wire = hex(c.wire);
        const bool bits = isBitCode(c.code);
        const int count = wire.size() / elementBytes(c.code);
        const QString area = QString::fromLatin1(c.area);
        // A bit write changes its bits only: the others of the words keep
        // the background they had.
        QList<int> expected = c.values;
        QList<int> background;
        // For words the memory starts at 0. For bits the pattern sets up neighbours that must
        // survive: CIO 0x0010 starts as 0x5545 with bit 4 clear, and writing a 1 there must give
        // 0x5555.
        for (int value : c.values)
            background.append(bits ? value ^ 0x5555 : 0);
        if (bits) {
            expected = background;
            for (int b = 0; b < count; ++b) {
                // The position counts on from the starting bit across words. From bit 15, b = 0 is
                // word 0 with mask 0x8000, and b = 1 is (15 + 1) / 16 = word 1 with mask 1.
                const int word = (c.bit + b) / 16, mask = 1 << ((c.bit + b) % 16);
                expected[word] = wire.at(b) ? expected[word] | mask : expected[word] & ~mask;
            }
        }
        ASSERT_TRUE(fins.device.set(area, c.element, background));
        sid = (sid + 1) & 0xFF;
        EXPECT_EQ(fins.ask(writeRequest(sid, c.code, c.address, c.bit, count, wire)).toHex(),
                  finsReply(sid, "0102", 0).toHex()) << c.area;
        EXPECT_EQ(fins.device.get(area, c.element, c.values.size()), expected) << c.area << " code " << c.code;
    }
}

TEST(FinsDeviceTest, FlagsReadOneBytePerFlagAndRefuseWrites)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.exchangeNodes());
    ASSERT_TRUE(fins.device.set(QStringLiteral("TS"), 5, {1, 0, 1}));
    ASSERT_TRUE(fins.device.set(QStringLiteral("CS"), 5, {0, 1}));
    ASSERT_TRUE(fins.device.set(QStringLiteral("TK"), 2, {1}));
    EXPECT_EQ(fins.ask(readRequest(1, 0x09, 5, 0, 3)), finsReply(1, "0101", 0, hex("01 00 01")));
    // Counter flags use the same code as timer flags, with 0x8000 added to the address.
    EXPECT_EQ(fins.ask(readRequest(2, 0x09, 0x8005, 0, 2)), finsReply(2, "0101", 0, hex("00 01")));
    EXPECT_EQ(fins.ask(readRequest(3, 0x06, 2, 0, 1)), finsReply(3, "0101", 0, hex("01")));
    EXPECT_EQ(fins.ask(writeRequest(4, 0x09, 5, 0, 1, hex("00"))), finsReply(4, "0102", 0x2101));
    EXPECT_EQ(fins.ask(writeRequest(5, 0x06, 2, 0, 1, hex("00"))), finsReply(5, "0102", 0x2101));
    // The refused write of 0 must have left the flag at 1.
    EXPECT_EQ(fins.device.get(QStringLiteral("TS"), 5, 1), QList<int>{1});
}

TEST(FinsDeviceTest, ARequestTheControllerCannotServeIsAnsweredWithItsEndCode)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.exchangeNodes());
    ASSERT_TRUE(fins.device.set(QStringLiteral("D"), 0, {42}));
    struct Case { const char *what; QByteArray command; QByteArray parameters; int endCode; };
    // The limits are tried just past their edge: W ends at 511, so 512 is a bad start (0x1103),
    // while D 32767 is a good start whose second element lies outside (0x1104). 1000 words would
    // need 2000 bytes of data, more than the 1998 allowed.
    const Case cases[] = {
        {"undefined command", hex("3f01"), {}, 0x0401},
        {"parameters too short", hex("0101"), hex("82 0000 00"), 0x1002},
        {"read parameters too long", hex("0101"), access(0x82, 0, 0, 1) + hex("00"), 0x1001},
        {"write data short", hex("0102"), access(0x82, 0, 0, 2) + hex("0001"), 0x1003},
        {"unknown area", hex("0101"), access(0x7F, 0, 0, 1), 0x1101},
        {"start past the area", hex("0101"), access(0xB1, 512, 0, 1), 0x1103},
        {"bit number 16", hex("0101"), access(0x02, 0, 16, 1), 0x1103},
        {"bit field on a word area", hex("0101"), access(0x82, 0, 1, 1), 0x1103},
        {"timer number 4096", hex("0101"), access(0x89, 4096, 0, 1), 0x1103},
        {"elements past the end", hex("0101"), access(0x82, 32767, 0, 2), 0x1104},
        {"reply above 1998 bytes", hex("0101"), access(0x82, 0, 0, 1000), 0x110B},
        {"bit value 2", hex("0102"), access(0x02, 0, 0, 1) + hex("02"), 0x110C},
    };
    int sid = 0;
    for (const Case &c : cases) {
        ++sid;
        EXPECT_EQ(fins.ask(finsRequest(sid, c.command, c.parameters)).toHex(),
                  finsReply(sid, c.command.toHex().constData(), c.endCode).toHex()) << c.what;
    }
    // Two of the cases are writes aimed at D 0; the value set before the loop shows that neither
    // stored anything.
    EXPECT_EQ(fins.device.get(QStringLiteral("D"), 0, 1), QList<int>{42});
    // the largest read the controller answers
    EXPECT_EQ(fins.ask(readRequest(99, 0x82, 0, 0, 999)).size(), 30 + 1998);
}

TEST(FinsDeviceTest, TheFrameHeaderDecidesWhetherTheCommandIsServedAndAnswered)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.exchangeNodes());
    QByteArray toNode3 = readRequest(1, 0x82, 0, 0, 1);
    toNode3[20] = 3;
    QByteArray reply = fins.ask(toNode3);
    // The end code, at indexes 28 and 29.
    EXPECT_EQ(reply.mid(28, 2), hex("0201"));
    EXPECT_EQ(reply.at(23), char(3)) << "the reply comes from the node addressed";
    QByteArray toUnit1 = readRequest(2, 0x82, 0, 0, 1);
    toUnit1[21] = 1;
    EXPECT_EQ(fins.ask(toUnit1).mid(28, 2), hex("0202"));
    QByteArray noReplyWanted = writeRequest(3, 0x82, 0, 0, 1, hex("0063"));
    // Setting the lowest bit of the control byte asks for no response.
    noReplyWanted[16] = char(0x81);
    EXPECT_EQ(fins.ask(noReplyWanted, 300), QByteArray());
    EXPECT_EQ(fins.device.get(QStringLiteral("D"), 0, 1), QList<int>{0x63}) << "served all the same";
    QByteArray aReply = writeRequest(4, 0x82, 0, 0, 1, hex("0064"));
    aReply[16] = char(0xC0);
    EXPECT_EQ(fins.ask(aReply, 300), QByteArray());
    // The value is still 0x63 and not 0x64, so a frame marked as a response was not carried out.
    // That this read gets its own reply also shows that nothing late arrived from the two silent
    // requests.
    EXPECT_EQ(fins.ask(readRequest(5, 0x82, 0, 0, 1)), finsReply(5, "0101", 0, hex("0063")));
}

TEST(FinsDeviceTest, FamilyFaultsHitTheNextRequestOnly)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.exchangeNodes());
    ASSERT_TRUE(fins.device.set(QStringLiteral("D"), 100, {0x0102}));
    // The replies use service id 0, the id of the reads in the loop, so a case differs from `good`
    // just where its fault strikes.
    const QByteArray good = finsReply(0, "0101", 0, hex("0102"));
    // Both helpers take the reply by value, which leaves `good` as it was.
    auto withSid = [](QByteArray reply, int sid) { reply[25] = char(sid); return reply; };
    auto withByte = [](QByteArray reply, int index, int value) { reply[index] = char(value); return reply; };
    struct Case { const char *mode; QJsonObject parameters; QByteArray reply; };
    const Case cases[] = {
        {"end_code", {}, finsReply(0, "0101", 0x0401)},
        {"end_code", {{"code", 0x1104}}, finsReply(0, "0101", 0x1104)},
        {"wrong_sid", {}, withSid(good, 1)},
        {"wrong_sid", {{"sid", 0x7F}}, withSid(good, 0x7F)},
        {"wrong_command", {}, finsReply(0, "0102", 0, hex("0102"))},
        {"wrong_command", {{"command", 0x2301}}, finsReply(0, "2301", 0, hex("0102"))},
        {"wrong_source", {}, withByte(good, 23, 2)},
        {"wrong_source", {{"field", "SNA"}, {"value", 9}}, withByte(good, 22, 9)},
        {"wrong_source", {{"field", "SA2"}}, withByte(good, 24, 1)},
        {"tcp_error", {}, tcpHeader(3, 0x03, 0)},
        {"tcp_error", {{"code", 0x21}}, tcpHeader(3, 0x21, 0)},
        {"split_each", {{"pause_ms", 1}}, good},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(fins.device.fault(QString::fromLatin1(c.mode), 1, c.parameters));
        EXPECT_EQ(fins.ask(readRequest(0, 0x82, 100, 0, 1)).toHex(), c.reply.toHex()) << c.mode;
        // The fault was armed for one request, so the same read must now succeed. It does so after
        // tcp_error as well, with no new node exchange.
        EXPECT_EQ(fins.ask(readRequest(0, 0x82, 100, 0, 1)), good) << "after " << c.mode;
    }
    // A write whose reply carries an end code is not done.
    ASSERT_TRUE(fins.device.fault(QStringLiteral("end_code")));
    fins.ask(writeRequest(0, 0x82, 100, 0, 1, hex("ffff")));
    EXPECT_EQ(fins.device.get(QStringLiteral("D"), 100, 1), QList<int>{0x0102});
}

TEST(FinsDeviceTest, AFaultOfTheFramesWaitsForTheFirstFrameAndOneOfTheExchangeForTheExchange)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.device.fault(QStringLiteral("end_code")));
    // The fault is already armed, but the exchange passes untouched and leaves it for the first
    // FINS frame.
    EXPECT_EQ(fins.ask(nodeRequest), tcpHeader(1, 0, 8) + be32(2) + be32(1));
    EXPECT_EQ(fins.ask(readRequest(1, 0x82, 0, 0, 1)), finsReply(1, "0101", 0x0401));

    ASSERT_TRUE(fins.device.fault(QStringLiteral("node_zero")));
    // The other way round: a node fault lets a FINS frame through and strikes at the next
    // exchange.
    EXPECT_EQ(fins.ask(readRequest(2, 0x82, 0, 0, 1)), finsReply(2, "0101", 0, hex("0000")));
    EXPECT_EQ(fins.ask(nodeRequest), tcpHeader(1, 0, 8) + be32(0) + be32(1));

    ASSERT_TRUE(fins.device.fault(QStringLiteral("tcp_error")));
    EXPECT_EQ(fins.ask(nodeRequest), tcpHeader(3, 0x03, 0)) << "hits the next request of either kind";
}

TEST(FinsDeviceTest, ALengthFaultAnnouncesMoreThanTheReplyHolds)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.device.fault(QStringLiteral("long_length"), 1, {{"length", 5000}}));
    // Written to the socket directly, because ask() reads as many bytes as the length announces
    // and 5008 will not come.
    fins.socket.write(nodeRequest);
    QByteArray reply;
    // Ends at the 24 bytes really sent, or when 2 seconds pass with no data.
    while (reply.size() < 24 && fins.socket.waitForReadyRead(2000))
        reply += fins.socket.readAll();
    EXPECT_EQ(reply.toHex(), ("FINS" + be32(5000) + be32(1) + be32(0) + be32(2) + be32(1)).toHex());
}

TEST(FinsDeviceTest, ANodeZeroFaultAssignsNodeZero)
{
    FinsSession fins;
    ASSERT_TRUE(fins.started);
    struct Case { const char *node; quint32 client, server; };
    const Case cases[] = {{nullptr, 0, 1}, {"server", 2, 0}, {"both", 0, 0}};
    for (const Case &c : cases) {
        QJsonObject parameters;
        // Without a parameter the fault zeroes the client node, so the first case leaves it out.
        if (c.node)
            parameters.insert(QStringLiteral("node"), QString::fromLatin1(c.node));
        ASSERT_TRUE(fins.device.fault(QStringLiteral("node_zero"), 1, parameters));
        EXPECT_EQ(fins.ask(nodeRequest), tcpHeader(1, 0, 8) + be32(c.client) + be32(c.server)) << (c.node ? c.node : "client");
    }
    // With the faults used up, the exchange assigns the usual nodes again.
    EXPECT_EQ(fins.ask(nodeRequest), tcpHeader(1, 0, 8) + be32(2) + be32(1));
}

TEST(FinsDeviceTest, TheCurrentEmBankIsChosenOnTheCommandLine)
{
    FinsSession fins({QStringLiteral("--em-bank"), QStringLiteral("11")});
    ASSERT_TRUE(fins.started);
    ASSERT_TRUE(fins.exchangeNodes());
    ASSERT_TRUE(fins.device.set(QStringLiteral("E11"), 3, {0x5A5A}));
    // Code 0x98 addresses the current bank, so it must show what was stored under the bank's own
    // name, E11. The control port's "EM" follows the same choice.
    EXPECT_EQ(fins.ask(readRequest(1, 0x98, 3, 0, 1)), finsReply(1, "0101", 0, hex("5a5a")));
    EXPECT_EQ(fins.device.get(QStringLiteral("EM"), 3, 1), QList<int>{0x5A5A});
}

} // namespace

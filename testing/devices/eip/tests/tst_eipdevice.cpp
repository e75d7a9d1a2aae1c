#include "tcpdevicesession.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray le16(int value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

quint32 handleOf(const QByteArray &message)
{
    return message.size() >= 8 ? qFromLittleEndian<quint32>(message.constData() + 4) : 0;
}

const QByteArray context = QByteArrayLiteral("ctx-1234");

QByteArray encapsulation(int command, const QByteArray &data = {}, quint32 handle = 0, quint32 options = 0)
{
    return le16(command) + le16(data.size()) + le32(handle) + le32(0) + context + le32(options) + data;
}

QByteArray replyHeader(int command, int length, quint32 handle, quint32 status)
{
    return le16(command) + le16(length) + le32(handle) + le32(status) + context + le32(0);
}

const QByteArray registerData = hex("0100 0000");

QByteArray unconnectedItems(const QByteArray &message)
{
    return le16(2) + le16(0x0000) + le16(0) + le16(0x00B2) + le16(message.size()) + message;
}

QByteArray sendRRData(quint32 handle, const QByteArray &message)
{
    return encapsulation(0x006F, le32(0) + le16(10) + unconnectedItems(message), handle);
}

QByteArray sendUnitData(quint32 handle, quint32 connection, int sequence, const QByteArray &message)
{
    const QByteArray items = le16(2) + le16(0x00A1) + le16(4) + le32(connection) + le16(0x00B1)
        + le16(2 + message.size()) + le16(sequence) + message;
    return encapsulation(0x0070, le32(0) + le16(0) + items, handle);
}

// The CIP reply of a SendRRData reply (behind the data item's header).
QByteArray unconnectedReply(const QByteArray &message)
{
    return message.mid(40);
}

QByteArray symbol(const QByteArray &name)
{
    QByteArray path = char(0x91) + QByteArray(1, char(name.size())) + name;
    if (name.size() % 2)
        path += '\0';
    return path;
}

QByteArray request(int service, const QByteArray &path, const QByteArray &data = {})
{
    return char(service) + QByteArray(1, char(path.size() / 2)) + path + data;
}

QByteArray readTag(const QByteArray &path, int count)
{
    return request(0x4C, path, le16(count));
}

QByteArray writeTag(const QByteArray &path, int type, int count, const QByteArray &data)
{
    return request(0x4D, path, le16(type) + le16(count) + data);
}

const QByteArray connectionManager = hex("20 06 24 01");

QByteArray unconnectedSend(const QByteArray &embedded, const QByteArray &route)
{
    QByteArray data = hex("0a 09") + le16(embedded.size()) + embedded;
    if (embedded.size() % 2)
        data += '\0';
    return request(0x52, connectionManager, data + char(route.size() / 2) + '\0' + route);
}

QByteArray forwardOpen(int serial, int parameters = 0x43F8, int transport = 0xA3,
                       const QByteArray &path = hex("01 00 20 02 24 01"))
{
    const QByteArray data = hex("05 f7") + le32(0x80000002) + le32(0x80FE0001) + le16(serial) + le16(0x501B)
        + le32(0x12345678) + hex("02 000000") + le32(2000000) + le16(parameters) + le32(2000000) + le16(parameters)
        + char(transport) + char(path.size() / 2) + path;
    return request(0x54, connectionManager, data);
}

QByteArray forwardClose(int serial)
{
    return request(0x4E, connectionManager, hex("07 9a") + le16(serial) + le16(0x501B) + le32(0x12345678)
                                                + hex("03 00 01 00 20 02 24 01"));
}

QByteArray pccc(int tns, const QByteArray &command, int cmd = 0x0F)
{
    return request(0x4B, hex("20 67 24 01"), hex("07 4d00 1f3bbe38") + char(cmd) + '\0' + le16(tns) + command);
}

// The reply of pccc(): the echoed requestor ID, CMD | 0x40, STS, TNS, data.
QByteArray pcccReply(int tns, int sts, const QByteArray &data = {}, int cmd = 0x0F)
{
    return hex("cb 00 00 00 07 4d00 1f3bbe38") + char(cmd | 0x40) + char(sts) + le16(tns) + data;
}

// An EtherNet/IP connection: a packet is the 24-byte encapsulation header
// and the length it gives.
struct EipSession : TcpDeviceSession
{
    explicit EipSession(const QStringList &arguments = {})
        : TcpDeviceSession(QStringLiteral("eip/eipdevice.py"), arguments, 24,
                           [](const QByteArray &header) { return 24 + qFromLittleEndian<quint16>(header.constData() + 2); },
                           3000)
    {
    }

    // Whether the device runs and gave this connection a session.
    bool registered() { return started && registerSession() != 0; }

    // Registers a session; its handle, 0 on failure.
    quint32 registerSession()
    {
        handle = handleOf(ask(encapsulation(0x0065, registerData)));
        return handle;
    }

    QByteArray cip(const QByteArray &message) { return unconnectedReply(ask(sendRRData(handle, message))); }

    // Opens a connection with the serial; its O->T connection ID, 0 when refused.
    quint32 open(int serial, int parameters = 0x43F8)
    {
        const QByteArray reply = cip(forwardOpen(serial, parameters));
        return reply.startsWith(hex("d4 00 00 00")) ? qFromLittleEndian<quint32>(reply.constData() + 4) : 0;
    }

    // The CIP reply of a connected request (behind the sequence count).
    QByteArray connected(quint32 connection, int sequence, const QByteArray &message)
    {
        return ask(sendUnitData(handle, connection, sequence, message)).mid(46);
    }

    bool closedByDevice()
    {
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        socket.waitForDisconnected(3000);
        return socket.state() == QAbstractSocket::UnconnectedState;
    }

    quint32 handle = 0;
};

// ---- encapsulation ----------------------------------------------------------

TEST(EipDeviceTest, RegisterSessionGivesEachConnectionAHandleOfItsOwn)
{
    EipSession first;
    ASSERT_TRUE(first.started) << first.device.lastError().toStdString();
    EXPECT_EQ(first.ask(encapsulation(0x0065, registerData)), replyHeader(0x0065, 4, 0x00010001, 0) + registerData);
    EXPECT_EQ(first.ask(encapsulation(0x0065, registerData)), replyHeader(0x0065, 0, 0, 0x0001))
        << "a second RegisterSession on the connection";

    ASSERT_TRUE(first.connect());
    EXPECT_EQ(handleOf(first.ask(encapsulation(0x0065, registerData))), 0x00010002u) << "a new connection";
}

TEST(EipDeviceTest, RequestsTheDeviceCannotTakeAreAnsweredWithTheirStatus)
{
    struct Case { const char *what; QByteArray request; quint32 status; QByteArray data; };
    const quint32 handle = 0x00010001;
    const QByteArray readDint = readTag(symbol("DintTag"), 1);
    const Case cases[] = {
        {"an unknown command", encapsulation(0x0099, {}, handle), 0x0001, {}},
        {"SendRRData with another handle", sendRRData(handle + 1, readDint), 0x0064, {}},
        {"SendUnitData with handle 0", sendUnitData(0, 1, 1, readDint), 0x0064, {}},
        {"RegisterSession of 3 bytes", encapsulation(0x0065, hex("010000")), 0x0065, {}},
        {"ListServices with data", encapsulation(0x0004, hex("00"), handle), 0x0065, {}},
        {"a data part above --max-length", encapsulation(0x006F, QByteArray(101, '\0'), handle), 0x0065, {}},
        {"interface handle 1", encapsulation(0x006F, le32(1) + le16(0) + unconnectedItems(readDint), handle), 0x0003, {}},
        {"items that do not fill the data part",
         encapsulation(0x006F, le32(0) + le16(0) + unconnectedItems(readDint) + '\0', handle), 0x0003, {}},
        {"one item", encapsulation(0x006F, le32(0) + le16(0) + hex("0100 b200 0000"), handle), 0x0003, {}},
        {"a connected item in SendRRData",
         encapsulation(0x006F, le32(0) + le16(0) + le16(2) + hex("a100 0400 01000000 b100 0200 0100"), handle), 0x0003, {}},
    };
    EipSession eip({QStringLiteral("--max-length"), QStringLiteral("100")});
    ASSERT_TRUE(eip.started);
    ASSERT_EQ(eip.registerSession(), handle);
    for (const Case &c : cases) {
        const QByteArray reply = eip.ask(c.request);
        EXPECT_EQ(reply, replyHeader(qFromLittleEndian<quint16>(c.request.constData()), 0, handleOf(c.request), c.status))
            << c.what;
    }
    EXPECT_EQ(eip.cip(readDint), hex("cc 00 00 00 c400 00000000")) << "the session goes on";

    EipSession fresh;
    ASSERT_TRUE(fresh.started);
    EXPECT_EQ(fresh.ask(encapsulation(0x0065, hex("0200 0000"))), replyHeader(0x0065, 4, 0, 0x0069) + registerData);
    EXPECT_EQ(fresh.ask(encapsulation(0x0065, hex("0100 0100"))), replyHeader(0x0065, 4, 0, 0x0069) + registerData);
}

TEST(EipDeviceTest, TheListRequestsDescribeTheController)
{
    EipSession eip;
    ASSERT_TRUE(eip.started);
    EXPECT_EQ(eip.ask(encapsulation(0x0004)),
              replyHeader(0x0004, 26, 0, 0) + hex("0100 0001 1400 0100 2001") + QByteArray("Communications", 14)
                  + QByteArray(2, '\0'));
    EXPECT_EQ(eip.ask(encapsulation(0x0064)), replyHeader(0x0064, 2, 0, 0) + hex("0000"));
    const QByteArray name("1756-L61/B LOGIX5561");
    const QByteArray identity = hex("0100 0002 af12 7f000001 0000000000000000 0100 0e00 3600 14 0b 3000 eeffc000")
        + char(name.size()) + name + '\3';
    EXPECT_EQ(eip.ask(encapsulation(0x0063)), replyHeader(0x0063, 6 + identity.size(), 0, 0) + le16(1)
                                                  + le16(0x000C) + le16(identity.size()) + identity);
}

TEST(EipDeviceTest, NopAndRequestsWithOptionsGetNoReply)
{
    EipSession eip;
    ASSERT_TRUE(eip.started);
    eip.socket.write(encapsulation(0x0000, hex("01020304")));
    eip.socket.write(encapsulation(0x0065, registerData, 0, 1));
    EXPECT_EQ(eip.ask(encapsulation(0x0064)), replyHeader(0x0064, 2, 0, 0) + hex("0000"))
        << "the first reply is the list request's";
    EXPECT_EQ(eip.registerSession(), 0x00010001u) << "the dropped RegisterSession registered nothing";
}

TEST(EipDeviceTest, UnRegisterSessionEndsTheSessionAndTheConnection)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    eip.socket.write(encapsulation(0x0066, {}, eip.handle + 1));
    EXPECT_EQ(eip.ask(encapsulation(0x0064)).left(2), le16(0x0064)) << "a wrong handle is ignored";
    eip.socket.write(encapsulation(0x0066, {}, eip.handle));
    EXPECT_TRUE(eip.closedByDevice());
    EXPECT_EQ(eip.device.requests().size(), 4);
}

TEST(EipDeviceTest, EncapsulationFaultsChangeTheNextReplyOnly)
{
    struct Case { const char *mode; QJsonObject parameters; QByteArray reply; };
    const Case cases[] = {
        {"status", {}, replyHeader(0x0065, 0, 0, 0x0064)},
        {"status", {{"status", 0x0069}}, replyHeader(0x0065, 0, 0, 0x0069)},
        {"wrong_session", {}, replyHeader(0x0065, 4, 0x00010002, 0) + registerData},
        {"wrong_session", {{"handle", 7}}, replyHeader(0x0065, 4, 7, 0) + registerData},
        {"wrong_command", {}, replyHeader(0x0000, 4, 0x00010001, 0) + registerData},
        {"wrong_command", {{"command", 0x0070}}, replyHeader(0x0070, 4, 0x00010001, 0) + registerData},
    };
    for (const Case &c : cases) {
        EipSession eip;
        ASSERT_TRUE(eip.started);
        ASSERT_TRUE(eip.device.fault(QString::fromLatin1(c.mode), 1, c.parameters));
        EXPECT_EQ(eip.ask(encapsulation(0x0065, registerData)), c.reply) << c.mode;
        EXPECT_EQ(eip.ask(encapsulation(0x0064)), replyHeader(0x0064, 2, 0, 0) + hex("0000")) << c.mode << ": once";
    }
}

TEST(EipDeviceTest, CloseMidSendsPartOfTheReplyAndEndsTheConnection)
{
    EipSession eip;
    ASSERT_TRUE(eip.started);
    ASSERT_TRUE(eip.device.fault(QStringLiteral("close_mid"), 1, {{"keep", 10}}));
    EXPECT_EQ(eip.ask(encapsulation(0x0065, registerData)), (replyHeader(0x0065, 4, 0x00010001, 0)).left(10));
    EXPECT_TRUE(eip.closedByDevice());
    ASSERT_TRUE(eip.connect());
    EXPECT_EQ(eip.registerSession(), 0x00010002u) << "the session was served before the cut";
}

TEST(EipDeviceTest, AFaultWithOnWaitsForThatKindOfRequest)
{
    EipSession eip;
    ASSERT_TRUE(eip.started);
    ASSERT_TRUE(eip.device.fault(QStringLiteral("status"), 1, {{"on", "rr"}}));
    ASSERT_TRUE(eip.device.fault(QStringLiteral("wrong_command"), 1, {{"on", "list_interfaces"}}));
    ASSERT_NE(eip.registerSession(), 0u);
    EXPECT_EQ(eip.ask(encapsulation(0x0004)).left(2), le16(0x0004));
    EXPECT_EQ(eip.ask(encapsulation(0x0064)).left(2), le16(0x0000));
    EXPECT_EQ(eip.ask(sendRRData(eip.handle, readTag(symbol("DintTag"), 1))), replyHeader(0x006F, 0, eip.handle, 0x0064));
    EXPECT_EQ(eip.cip(readTag(symbol("DintTag"), 1)), hex("cc 00 00 00 c400 00000000"));
}

TEST(EipDeviceTest, TheKitsTimingFaultsDelayOrSplitTheReply)
{
    EipSession eip;
    ASSERT_TRUE(eip.started);
    ASSERT_TRUE(eip.device.fault(QStringLiteral("split"), 1, {{"at", 5}, {"pause_ms", 300}}));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(eip.ask(encapsulation(0x0065, registerData)), replyHeader(0x0065, 4, 0x00010001, 0) + registerData);
    EXPECT_GE(clock.elapsed(), 250);
    ASSERT_TRUE(eip.device.fault(QStringLiteral("silence")));
    EXPECT_TRUE(eip.ask(encapsulation(0x0064), 500).isEmpty());
    EXPECT_EQ(eip.ask(encapsulation(0x0064)).left(2), le16(0x0064));
}

TEST(EipDeviceTest, GarbledRequestsAreRefusedAndTheDeviceGoesOn)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    struct Case { const char *what; QByteArray message; QByteArray reply; };
    const Case cases[] = {
        {"an empty CIP request", {}, hex("80 00 04 00")},
        {"a symbol longer than the path", hex("4c 02 91 09 41 42"), hex("cc 00 04 00")},
        {"a cut Forward_Open", request(0x54, connectionManager, hex("05 f7 0200")), hex("d4 00 13 00")},
        {"a cut Forward_Close", request(0x4E, connectionManager, hex("07 9a")), hex("ce 00 13 00")},
        {"an embedded request longer than the data", request(0x52, connectionManager, hex("0a 09 ff00 4c")),
         hex("d2 00 13 00")},
        {"a route of an extended port", unconnectedSend(readTag(symbol("DintTag"), 1), hex("0f 00")),
         hex("d2 00 04 00 01 00")},
        {"a PCCC command without TNS", request(0x4B, hex("20 67 24 01"), hex("07 4d00 1f3bbe38 0f")), hex("cb 00 13 00")},
        {"a PCCC descriptor of 3 type bytes", pccc(7, hex("67 0000 0100 06 07 00 b1 09 42 0000")),
         pcccReply(7, 0x10)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(eip.cip(c.message), c.reply) << c.what;
        EXPECT_EQ(eip.cip(readTag(symbol("DintTag"), 1)), hex("cc 00 00 00 c400 00000000")) << c.what;
    }
    eip.socket.write(encapsulation(0x1234, QByteArray(300, 'x'), eip.handle));
    EXPECT_EQ(eip.receive(), replyHeader(0x1234, 0, eip.handle, 0x0001));
    EXPECT_EQ(eip.cip(readTag(symbol("DintTag"), 1)), hex("cc 00 00 00 c400 00000000"));
}

// ---- CIP: tags ----------------------------------------------------------------

TEST(EipDeviceTest, ReadTagAnswersTheTypeAndTheElements)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    ASSERT_TRUE(eip.device.set(QStringLiteral("DintArray"), 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1}));
    ASSERT_TRUE(eip.device.set(QStringLiteral("RealTag"), 0, {0x3FC00000}));
    ASSERT_TRUE(eip.device.set(QStringLiteral("StringTag"), 0, {5, 'H', 'e', 'l', 'l', 'o'}));
    ASSERT_TRUE(eip.device.set(QStringLiteral("Grid"), 5, {0x1234}));
    ASSERT_TRUE(eip.device.set(QStringLiteral("Program:Main.Speed"), 0, {77}));
    QByteArray tenDints;
    for (int i = 0; i < 9; ++i)
        tenDints += le32(quint32(i));
    tenDints += le32(0xFFFFFFFF);
    struct Case { const char *what; QByteArray request; QByteArray reply; };
    const Case cases[] = {
        {"DINT x 10", readTag(symbol("DintArray"), 10), hex("cc 00 00 00 c400") + tenDints},
        {"DINT [8] x 2", readTag(symbol("DintArray") + hex("28 08"), 2), hex("cc 00 00 00 c400 08000000 ffffffff")},
        {"REAL", readTag(symbol("RealTag"), 1), hex("cc 00 00 00 ca00 0000c03f")},
        {"STRING of 5", readTag(symbol("StringTag"), 1), hex("cc 00 00 00 da00 05") + "Hello"},
        {"Grid[1,1]", readTag(symbol("Grid") + hex("28 01 28 01"), 1), hex("cc 00 00 00 c400 34120000")},
        {"names match without case", readTag(symbol("dinttag"), 1), hex("cc 00 00 00 c400 00000000")},
        {"a name with a colon and a dot", readTag(symbol("Program:Main") + symbol("Speed"), 1),
         hex("cc 00 00 00 c400 4d000000")},
        {"no such tag", readTag(symbol("Nope"), 1), hex("cc 00 04 00")},
        {"past the end", readTag(symbol("DintArray") + hex("28 09"), 2), hex("cc 00 ff 01 0521")},
        {"an index past a dimension", readTag(symbol("Grid") + hex("28 00 28 04"), 1), hex("cc 00 ff 01 0521")},
        {"count 0", readTag(symbol("DintTag"), 0), hex("cc 00 ff 01 0521")},
        {"no count", request(0x4C, symbol("DintTag")), hex("cc 00 13 00")},
        {"a service tags lack", request(0x4E, symbol("DintTag"), hex("0400")), hex("ce 00 08 00")},
        {"an unknown class", request(0x01, hex("20 99 24 01")), hex("81 00 05 00")},
        {"a path of an unknown segment", request(0x4C, hex("e0 00")), hex("cc 00 04 00")},
        {"a path longer than the request", hex("4c 09 91 02"), hex("cc 00 04 00")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eip.cip(c.request), c.reply) << c.what;
}

TEST(EipDeviceTest, AnEmptyStringReadsAsItsLengthByteAlone)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    EXPECT_EQ(eip.cip(readTag(symbol("StringTag"), 1)), hex("cc 00 00 00 da00 00"));
}

TEST(EipDeviceTest, WriteTagStoresTheElementsOfTheTagsType)
{
    struct Case { const char *what; QByteArray request; QByteArray reply; const char *area; int start; QList<int> values; };
    const Case cases[] = {
        {"DINT", writeTag(symbol("DintTag"), 0xC4, 1, le32(0xFFFE1DC0)), hex("cd 00 00 00"), "DintTag", 0, {-123456}},
        {"BOOL", writeTag(symbol("BoolTag"), 0xC1, 1, hex("ff")), hex("cd 00 00 00"), "BoolTag", 0, {1}},
        {"REAL [2] x 2", writeTag(symbol("RealArray") + hex("28 02"), 0xCA, 2, hex("0000c03f 000010c0")),
         hex("cd 00 00 00"), "RealArray", 2, {0x3FC00000, int(0xC0100000)}},
        {"the text AB", writeTag(symbol("StringTag"), 0xDA, 1, hex("02") + "AB"), hex("cd 00 00 00"), "StringTag", 0,
         {2, 'A', 'B'}},
        {"INT", writeTag(symbol("IntTag"), 0xC3, 1, hex("3412")), hex("cd 00 00 00"), "IntTag", 0, {0x1234}},
        {"a REAL into a DINT", writeTag(symbol("DintTag"), 0xCA, 1, le32(7)), hex("cd 00 ff 01 0721"), "DintTag", 0, {0}},
        {"too few bytes", writeTag(symbol("DintArray"), 0xC4, 2, le32(7)), hex("cd 00 13 00"), "DintArray", 0, {0, 0}},
        {"too many bytes", writeTag(symbol("DintTag"), 0xC4, 1, le32(7) + "x"), hex("cd 00 15 00"), "DintTag", 0, {0}},
        {"past the end", writeTag(symbol("DintArray") + hex("28 09"), 0xC4, 2, le32(1) + le32(2)), hex("cd 00 ff 01 0521"),
         "DintArray", 9, {0}},
        {"a text above the capacity", writeTag(symbol("StringTag"), 0xDA, 1, hex("05") + "Hello"), hex("cd 00 15 00"),
         "StringTag", 0, {0}},
    };
    for (const Case &c : cases) {
        EipSession eip({QStringLiteral("--string-capacity"), QStringLiteral("4")});
        ASSERT_TRUE(eip.registered());
        EXPECT_EQ(eip.cip(c.request), c.reply) << c.what;
        EXPECT_EQ(eip.device.get(QString::fromLatin1(c.area), c.start, c.values.size()), c.values) << c.what;
    }
}

TEST(EipDeviceTest, TagsOfTheCommandLineJoinTheTable)
{
    EipSession eip({QStringLiteral("--tag"), QStringLiteral("Tank[3].Level:LREAL"), QStringLiteral("--tag"),
                    QStringLiteral("DintTag:SINT:4")});
    ASSERT_TRUE(eip.registered());
    EXPECT_EQ(eip.cip(readTag(symbol("Tank") + hex("28 03") + symbol("Level"), 1)),
              hex("cc 00 00 00 cb00 0000000000000000")) << "an index before a later name is part of the name";
    EXPECT_EQ(eip.cip(readTag(symbol("DintTag"), 4)), hex("cc 00 00 00 c200 00000000")) << "retyped";
}

// ---- CIP: connection manager and routes ---------------------------------------

TEST(EipDeviceTest, UnconnectedSendAnswersWithTheEmbeddedReplyOrTheRoutingError)
{
    EipSession eip({QStringLiteral("--slot"), QStringLiteral("2")});
    ASSERT_TRUE(eip.registered());
    const QByteArray read = readTag(symbol("DintTag"), 1);
    EXPECT_EQ(eip.cip(unconnectedSend(read, hex("01 02"))), hex("cc 00 00 00 c400 00000000"));
    EXPECT_EQ(eip.cip(unconnectedSend(request(0x01, hex("20 01 24 01")), hex("01 02"))).left(6),
              hex("81 00 00 00 0100")) << "an embedded request of odd length";
    EXPECT_EQ(eip.cip(unconnectedSend(read, hex("01 00"))), hex("d2 00 01 01 1203 01 00")) << "another slot";
    EXPECT_EQ(eip.cip(unconnectedSend(read, hex("02 02"))), hex("d2 00 01 01 1103 01 00")) << "another port";
    EXPECT_EQ(eip.cip(request(0x52, connectionManager, hex("0a 09 0800"))), hex("d2 00 13 00")) << "cut";
}

TEST(EipDeviceTest, GetAttributeAllOfTheIdentityObjectIsOneFixedReply)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    EXPECT_EQ(eip.cip(unconnectedSend(request(0x01, hex("20 01 24 01")), hex("01 00"))),
              hex("81 00 00 00 0100 0e00 3600 14 0b 3000 eeffc000 14") + "1756-L61/B LOGIX5561");
}

TEST(EipDeviceTest, ForwardOpenGivesAConnectionAndRefusesWhatItCannotOpen)
{
    EipSession eip({QStringLiteral("--max-connections"), QStringLiteral("2")});
    ASSERT_TRUE(eip.registered());
    EXPECT_EQ(eip.cip(forwardOpen(2)),
              hex("d4 00 00 00 01000040 0100fe80 0200 1b50 78563412 80841e00 80841e00 00 00"));
    const QByteArray refused = hex("1b50 78563412 00 00");
    struct Case { const char *what; QByteArray request; QByteArray reply; };
    const Case cases[] = {
        {"the same triplet", forwardOpen(2), hex("d4 00 01 01 0001 0200") + refused},
        {"transport class 1", forwardOpen(3, 0x43F8, 0x81), hex("d4 00 01 01 0301 0300") + refused},
        {"a multicast connection", forwardOpen(3, 0x23F8), hex("d4 00 01 01 0801 0300") + refused},
        {"4 bytes a message", forwardOpen(3, 0x4004), hex("d4 00 01 01 0901 0300") + refused},
        {"another slot", forwardOpen(3, 0x43F8, 0xA3, hex("01 05 20 02 24 01")), hex("d4 00 01 01 1203 0300") + refused},
        {"not the message router", forwardOpen(3, 0x43F8, 0xA3, hex("01 00 20 06 24 01")),
         hex("d4 00 01 01 1503 0300") + refused},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eip.cip(c.request), c.reply) << c.what;
    EXPECT_EQ(eip.cip(forwardOpen(3, 0x4302, 0xA3, hex("20 02 24 01"))).left(12), hex("d4 00 00 00 02000040 0100fe80"))
        << "no route, 258 bytes";
    EXPECT_EQ(eip.cip(forwardOpen(4)), hex("d4 00 01 01 1301 0400") + refused) << "out of connections";
    EXPECT_EQ(eip.cip(forwardClose(3)), hex("ce 00 00 00 0300 1b50 78563412 00 00"));
    EXPECT_EQ(eip.cip(forwardClose(3)), hex("ce 00 01 01 0701 0300 1b50 78563412 00 00")) << "closed already";
    EXPECT_EQ(eip.open(4), 0x40000003u) << "a place is free again";
}

TEST(EipDeviceTest, ARefusalOnDemandHitsTheForwardOpen)
{
    EipSession eip;
    ASSERT_TRUE(eip.started);
    ASSERT_TRUE(eip.device.fault(QStringLiteral("cip_status"), 1, {{"on", "forward_open"}}));
    ASSERT_NE(eip.registerSession(), 0u);
    EXPECT_EQ(eip.cip(readTag(symbol("DintTag"), 1)), hex("cc 00 00 00 c400 00000000"));
    EXPECT_EQ(eip.cip(forwardOpen(2)), hex("d4 00 01 01 0001 0200 1b50 78563412 00 00"));
    EXPECT_EQ(eip.open(2), 0x40000001u) << "nothing was opened by the refused request";
}

TEST(EipDeviceTest, ConnectedRequestsCarryTheirSequenceCount)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    const quint32 connection = eip.open(2);
    ASSERT_NE(connection, 0u);
    const QByteArray reply = eip.ask(sendUnitData(eip.handle, connection, 1, readTag(symbol("DintTag"), 1)));
    EXPECT_EQ(reply, replyHeader(0x0070, 32, eip.handle, 0) + hex("00000000 0000 0200 a100 0400 0100fe80 b100 0c00 0100")
                         + hex("cc 00 00 00 c400 00000000"));
    EXPECT_EQ(eip.connected(connection, 2, writeTag(symbol("DintTag"), 0xC4, 1, le32(5))), hex("cd 00 00 00"));
    ASSERT_TRUE(eip.device.set(QStringLiteral("DintTag"), 0, {9}));
    EXPECT_EQ(eip.connected(connection, 2, writeTag(symbol("DintTag"), 0xC4, 1, le32(5))), hex("cd 00 00 00"));
    EXPECT_EQ(eip.device.get(QStringLiteral("DintTag"), 0, 1), QList<int>{9}) << "a repeated count is not carried out";
    EXPECT_EQ(eip.connected(connection, 0xFFFF, readTag(symbol("DintTag"), 1)), hex("cc 00 00 00 c400 09000000"));
    EXPECT_EQ(eip.ask(sendUnitData(eip.handle, connection, 0, readTag(symbol("DintTag"), 1))).mid(44, 2), le16(0))
        << "the count wraps to 0";
    EXPECT_TRUE(eip.ask(sendUnitData(eip.handle, connection + 7, 1, readTag(symbol("DintTag"), 1)), 500).isEmpty())
        << "no connection of that ID";
    EXPECT_EQ(eip.cip(forwardClose(2)).left(4), hex("ce 00 00 00"));
    EXPECT_TRUE(eip.ask(sendUnitData(eip.handle, connection, 3, readTag(symbol("DintTag"), 1)), 500).isEmpty())
        << "closed";
}

TEST(EipDeviceTest, AReadLargerThanTheConnectionAnswersTheElementsThatFit)
{
    EipSession eip({QStringLiteral("--tag"), QStringLiteral("Big:DINT:200")});
    ASSERT_TRUE(eip.registered());
    const quint32 small = eip.open(2, 0x4302);
    ASSERT_NE(small, 0u);
    // 258 bytes: sequence count 2, reply header 4, type 2, then 62 elements.
    const QByteArray reply = eip.connected(small, 1, readTag(symbol("Big"), 100));
    EXPECT_EQ(reply.left(6), hex("cc 00 06 00 c400"));
    EXPECT_EQ(reply.size(), 6 + 62 * 4);
    EXPECT_EQ(eip.cip(readTag(symbol("Big"), 200)).size(), 6 + 124 * 4) << "unconnected: 504 bytes";
    EXPECT_EQ(eip.cip(readTag(symbol("Big"), 124)).left(4), hex("cc 00 00 00"));
}

TEST(EipDeviceTest, ConnectionsEndWithTheirTcpConnection)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    ASSERT_NE(eip.open(2), 0u);
    ASSERT_TRUE(eip.connect());
    ASSERT_NE(eip.registerSession(), 0u);
    EXPECT_EQ(eip.open(2), 0x40000002u) << "the triplet is free once its TCP connection ended";
}

TEST(EipDeviceTest, CipFaultsChangeTheCipReply)
{
    struct Case { const char *mode; QJsonObject parameters; QByteArray reply; };
    const Case cases[] = {
        {"cip_status", {}, hex("cc 00 01 01 0001")},
        {"cip_status", {{"general", 0x05}, {"extended", QJsonArray()}}, hex("cc 00 05 00")},
        {"cip_status", {{"general", 0xFF}, {"extended", QJsonArray{0x2105}}}, hex("cc 00 ff 01 0521")},
        {"wrong_service", {}, hex("cd 00 00 00 c400 00000000")},
        {"wrong_service", {{"service", 0xD2}}, hex("d2 00 00 00 c400 00000000")},
    };
    for (const Case &c : cases) {
        EipSession eip;
        ASSERT_TRUE(eip.registered());
        ASSERT_TRUE(eip.device.fault(QString::fromLatin1(c.mode), 1, c.parameters));
        EXPECT_EQ(eip.cip(unconnectedSend(readTag(symbol("DintTag"), 1), hex("01 00"))), c.reply) << c.mode;
        EXPECT_EQ(eip.cip(readTag(symbol("DintTag"), 1)), hex("cc 00 00 00 c400 00000000")) << c.mode << ": once";
    }
}

TEST(EipDeviceTest, AWrongSequenceFaultAnswersAnotherCount)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    const quint32 connection = eip.open(2);
    ASSERT_TRUE(eip.device.fault(QStringLiteral("wrong_sequence")));
    EXPECT_EQ(eip.ask(sendUnitData(eip.handle, connection, 5, readTag(symbol("DintTag"), 1))).mid(44, 2), le16(6));
    ASSERT_TRUE(eip.device.fault(QStringLiteral("wrong_sequence"), 1, {{"sequence", 0}}));
    EXPECT_EQ(eip.ask(sendUnitData(eip.handle, connection, 6, readTag(symbol("DintTag"), 1))).mid(44, 2), le16(0));
    EXPECT_EQ(eip.ask(sendUnitData(eip.handle, connection, 7, readTag(symbol("DintTag"), 1))).mid(44, 2), le16(7));
}

TEST(EipDeviceTest, AMultipleServicePacketAnswersEveryRequestInOrder)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    ASSERT_TRUE(eip.device.set(QStringLiteral("IntTag"), 0, {0x1234}));
    const QByteArray first = readTag(symbol("IntTag"), 1);
    const QByteArray second = writeTag(symbol("DintTag"), 0xC4, 1, le32(9));
    const QByteArray packet = le16(2) + le16(6) + le16(6 + first.size()) + first + second;
    EXPECT_EQ(eip.cip(request(0x0A, hex("20 02 24 01"), packet)),
              hex("8a 00 00 00 0200 0600 0e00 cc000000 c300 3412 cd000000"));
    EXPECT_EQ(eip.device.get(QStringLiteral("DintTag"), 0, 1), QList<int>{9});

    const QByteArray missing = readTag(symbol("Nope"), 1);
    const QByteArray failing = le16(2) + le16(6) + le16(6 + first.size()) + first + missing;
    EXPECT_EQ(eip.cip(request(0x0A, hex("20 02 24 01"), failing)),
              hex("8a 00 1e 00 0200 0600 0e00 cc000000 c300 3412 cc000400"));
    EXPECT_EQ(eip.cip(request(0x0A, hex("20 02 24 01"), le16(1) + le16(40) + first)), hex("8a 00 13 00"))
        << "an offset past the packet";
}

TEST(EipDeviceTest, AnExpireFaultEndsTheOpenConnections)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    const quint32 connection = eip.open(2);
    ASSERT_NE(connection, 0u);
    ASSERT_TRUE(eip.device.fault(QStringLiteral("expire"), 1, {{"on", "unit"}}));
    EXPECT_TRUE(eip.ask(sendUnitData(eip.handle, connection, 1, readTag(symbol("DintTag"), 1)), 500).isEmpty());
    EXPECT_EQ(eip.open(2), 0x40000002u) << "the triplet is free again";
}

// ---- PCCC ---------------------------------------------------------------------

TEST(EipDeviceTest, ExecutePcccServesTheN7AndF8Files)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    ASSERT_TRUE(eip.device.set(QStringLiteral("N7"), 10, {0x1234, 0x5678}));
    ASSERT_TRUE(eip.device.set(QStringLiteral("F8"), 1, {0x3F800000}));
    ASSERT_TRUE(eip.device.set(QStringLiteral("T4"), 6, {0x2000, 100, 42}));
    struct Case { const char *what; QByteArray command; QByteArray data; int sts; };
    const Case cases[] = {
        {"typed read N7:10 x 2", hex("68 0000 0200 06 07 0a 0200"), hex("99 09 05 42 3412 7856"), 0},
        {"typed read N7:11 by packet offset", hex("68 0100 0200 06 07 0a 0100"), hex("99 09 03 42 7856"), 0},
        {"typed read F8:1", hex("68 0000 0100 06 08 01 0100"), hex("99 09 06 94 08 0000803f"), 0},
        {"typed read T4:2.ACC", hex("68 0000 0100 0e 04 02 02 0100"), hex("99 09 03 42 2a00"), 0},
        {"typed read T4:2", hex("68 0000 0100 06 04 02 0100"), hex("99 09 07 56 0020 6400 2a00"), 0},
        {"three-address read F8:1", hex("a2 04 08 8a 01 00"), hex("0000803f"), 0},
        {"three-address read N7:10", hex("a2 04 07 89 0a 00"), hex("3412 7856"), 0},
        {"no file 9", hex("68 0000 0100 06 09 00 0100"), hex("06"), 0xF0},
        {"past the end of N7", hex("68 0000 0200 06 07 ff e703 0200"), hex("0a"), 0xF0},
        {"an unknown function", hex("99"), {}, 0x10},
    };
    int tns = 1;
    for (const Case &c : cases) {
        ++tns;
        EXPECT_EQ(eip.cip(pccc(tns, c.command)), pcccReply(tns, c.sts, c.data)) << c.what;
    }
    EXPECT_EQ(eip.cip(pccc(1, hex("68"), 0x06)), pcccReply(1, 0x10, {}, 0x06)) << "CMD 06";
    EXPECT_EQ(eip.cip(request(0x4B, hex("20 67 24 01"), hex("07 4d00"))), hex("cb 00 13 00")) << "a cut requestor ID";
}

TEST(EipDeviceTest, ExecutePcccWritesTheFiles)
{
    struct Case { const char *what; QByteArray command; int sts; QByteArray data; const char *area; int start; QList<int> values; };
    const Case cases[] = {
        {"typed write N7:10 x 2", hex("67 0000 0200 06 07 0a 99 09 05 42 3412 7856"), 0, {}, "N7", 10, {0x1234, 0x5678}},
        {"typed write F8:2", hex("67 0000 0100 06 08 02 99 09 06 94 08 0000c03f"), 0, {}, "F8", 2, {0x3FC00000}},
        {"a float into N7", hex("67 0000 0100 06 07 02 99 09 06 94 08 0000c03f"), 0xF0, hex("11"), "N7", 2, {0, 0}},
        {"data short of the size", hex("67 0000 0200 06 07 0a 99 09 05 42 3412"), 0x10, {}, "N7", 10, {0}},
        {"element 300", hex("aa 02 07 89 ff 2c01 00 0100"), 0, {}, "N7", 300, {1}},
        {"masked write N7:5", hex("ab 02 07 89 05 00 ff00 3412"), 0, {}, "N7", 5, {0x0034}},
    };
    for (const Case &c : cases) {
        EipSession eip;
        ASSERT_TRUE(eip.registered());
        EXPECT_EQ(eip.cip(pccc(9, c.command)), pcccReply(9, c.sts, c.data)) << c.what;
        EXPECT_EQ(eip.device.get(QString::fromLatin1(c.area), c.start, c.values.size()), c.values) << c.what;
    }
}

TEST(EipDeviceTest, APcccStatusFaultRefusesTheCommand)
{
    EipSession eip;
    ASSERT_TRUE(eip.registered());
    ASSERT_TRUE(eip.device.fault(QStringLiteral("pccc_sts"), 1, {{"sts", 0xF0}, {"ext", 0x0A}}));
    EXPECT_EQ(eip.cip(pccc(3, hex("aa 02 07 89 05 00 0100"))), pcccReply(3, 0xF0, hex("0a")));
    EXPECT_EQ(eip.device.get(QStringLiteral("N7"), 5, 1), QList<int>{0});
    ASSERT_TRUE(eip.device.fault(QStringLiteral("pccc_sts")));
    EXPECT_EQ(eip.cip(unconnectedSend(pccc(4, hex("a2 02 07 89 05 00")), hex("01 00"))), pcccReply(4, 0x10));
    EXPECT_EQ(eip.cip(pccc(5, hex("a2 02 07 89 05 00"))), pcccReply(5, 0, hex("0000")));
}

} // namespace

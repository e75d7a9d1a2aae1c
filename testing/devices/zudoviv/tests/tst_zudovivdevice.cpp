/*
 * Runs the scripted station and checks its TCP replies byte for byte, along with the memory areas
 * behind them. Each test starts a station of its own, sets areas or arms faults through
 * `station.device`, then sends requests over the socket and compares the replies as hex. The small
 * builders turn spaced hex text into framed requests and expected replies, so the tables read like
 * the protocol itself. Memory and the request log last for the whole test and across connections,
 * so later steps often rest on earlier writes. A fault has to be armed before the request it
 * should hit.
 */
#include "tcpdevicesession.h"

#include <QJsonObject>
#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// `fromHex` skips characters that are not hex digits, so a mistyped digit shortens the frame
// instead of failing.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A frame: the station, the body's length high byte first, the body.
QByteArray frame(int station, const QByteArray &body)
{
    QByteArray header(3, '\0');
    header[0] = char(station);
    // The length counts the body alone: the three bytes 01 00 0a give the header 01 00 03.
    qToBigEndian<quint16>(quint16(body.size()), header.data() + 1);
    return header + body;
}

// A string literal picks this overload and is read as hex text. A body of raw bytes has to be
// passed as a QByteArray.
QByteArray frame(int station, const char *body)
{
    return frame(station, hex(body));
}

QList<int> zeros(int count)
{
    return QList<int>::fromVector(QVector<int>(count, 0));
}

// A connection to the station: a packet is its 3-byte header and the body
// the header announces.
struct StationSession : TcpDeviceSession
{
    // The function tells the session how long a packet is once its 3 header bytes are there: 01 00
    // 04 announces 4 bytes of body, so 7 in all.
    explicit StationSession(const QStringList &arguments = {})
        : TcpDeviceSession(QStringLiteral("zudoviv/zudovivdevice.py"), arguments, 3,
                           [](const QByteArray &header) { return 3 + int(qFromBigEndian<quint16>(header.constData() + 1)); },
                           2000)
    {
    }

    // The reply to one request of station 1, as lower-case hex.
    QByteArray exchange(const char *body, int timeoutMs = 2000)
    {
        return ask(frame(1, body), timeoutMs).toHex();
    }

    // All that comes back to a request of station 1, from its first bytes
    // until the connection is quiet for `quietMs`, as lower-case hex.
    QByteArray collect(const char *body, int quietMs = 300)
    {
        // Reads by time and not by the announced length, because a fault may cut the reply or put
        // a false length in its header.
        socket.write(frame(1, body));
        socket.waitForBytesWritten(1000);
        QByteArray bytes;
        for (int waitMs = 2000; socket.waitForReadyRead(waitMs); waitMs = quietMs)
            bytes += socket.readAll();
        // Bytes that already came in during `waitForBytesWritten` may raise no new readyRead for
        // the loop, so whatever is still buffered is taken here.
        return (bytes + socket.readAll()).toHex();
    }
};

QByteArray replyHex(int station, const char *body)
{
    return frame(station, body).toHex();
}

TEST(ZudOvivStation, TheFramesOfTheProtocolAreAnsweredAsTheyStand)
{
    StationSession station;
    ASSERT_TRUE(station.started) << qPrintable(station.device.lastError());
    // Outputs 0, 2 and 3 make 0x0D, which goes out inverted as f2. Outputs 8 and 9 make 0x03 in
    // the second byte, which goes out as fc.
    ASSERT_TRUE(station.device.set(QStringLiteral("DO"), 0, {1, 0, 1, 1, 0, 0, 0, 0, 1, 1}));
    // Ten outputs from 0: set ones go out as 0, the six bits past them as 1.
    EXPECT_EQ(station.ask(hex("01 0003 01 00 0a")).toHex(), QByteArray("0100040102f2fc"));

    // Bits 1, 0, 1 from output 2: the data byte has bits 0 and 2 clear.
    EXPECT_EQ(station.ask(hex("01 0005 03 02 03 01 02")).toHex(), QByteArray("01000103"));
    EXPECT_EQ(station.device.get(QStringLiteral("DO"), 2, 3), (QList<int>{1, 0, 1}));

    EXPECT_EQ(station.ask(hex("01 0005 09 00 00 22 11")).toHex(), QByteArray("01000109"));
    EXPECT_EQ(station.device.get(QStringLiteral("EVENT"), 0, 4), (QList<int>{0, 0, 0x22, 0x11}));

    // Five curtain values in two bytes, the fifth alone in the second.
    EXPECT_EQ(station.exchange("08 00 05 02 e4 03"), replyHex(1, "08"));
    // Each curtain takes two bits, lowest first: e4 is 11 10 01 00, so curtains 0 to 3 get 0, 1, 2
    // and 3, and the 03 gives curtain 4 its 3. Curtain 5 lies past the count and stays 0.
    EXPECT_EQ(station.device.get(QStringLiteral("CURTAIN"), 0, 6), (QList<int>{0, 1, 2, 3, 3, 0}));
    EXPECT_EQ(station.exchange("07 00 08"), replyHex(1, "07 02 e4 03"));
}

TEST(ZudOvivStation, ReadsAnswerEveryAreaInItsForm)
{
    StationSession station;
    ASSERT_TRUE(station.started);
    struct Case { const char *area; int start; QList<int> values; const char *request; const char *reply; };
    // Bits are packed lowest first and inverted: 1, 1, 0, 1 is 0x0B and goes out as f4. Curtain
    // values are packed but not inverted: 3 and 2 give 3 + (2 << 2), which is 0b. The 05 reads
    // give a byte count, so two words announce 04 while two loop values announce 02. Several rows
    // end on the last element of their area, such as output 63.
    const Case cases[] = {
        {"DO", 60, {1, 1, 0, 1}, "01 3c 04", "01 01 f4"},
        {"DI", 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "02 00 10", "02 02 fe 7f"},
        {"DI", 63, {1}, "02 3f 01", "02 01 fe"},
        {"DI", 20, {0, 1}, "02 14 02", "02 01 fd"},
        {"AIAVG", 0, {0x1234, 0xFFFF}, "05 00 00 02", "05 00 04 1234 ffff"},
        {"AIRAW", 31, {0x8001}, "05 02 1f 01", "05 02 02 8001"},
        {"AILOOP", 3, {7, 200}, "05 01 03 02", "05 01 02 07 c8"},
        {"CURTAIN", 30, {3, 2}, "07 1e 02", "07 01 0b"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(station.device.set(QLatin1String(c.area), c.start, c.values)) << c.request;
        EXPECT_EQ(station.exchange(c.request), replyHex(1, c.reply)) << c.request;
    }
}

TEST(ZudOvivStation, AMeterReadAnswersItsSixValuesInWholeAndThousandthsAndItsOtherBytes)
{
    StationSession station;
    ASSERT_TRUE(station.started);
    // METER holds six values for each meter, in thousandths, so meter 2 starts at 12, and its four
    // tail bytes start at 8. Both halves carry the sign: -1500 goes out as -1 and -500, ffff fe0c.
    // 32767999 and -32768999 are the ends of the range, with the whole part at 7fff and 8000.
    ASSERT_TRUE(station.device.set(QStringLiteral("METER"), 12, {12345, -1500, 0, 32767999, -32768999, 1}));
    ASSERT_TRUE(station.device.set(QStringLiteral("METERTAIL"), 8, {0xDE, 0xAD, 0xBE, 0xEF}));
    // The first value of meter 3, directly behind meter 2's six. A wrong stride would show it in
    // the wrong reply.
    ASSERT_TRUE(station.device.set(QStringLiteral("METER"), 18, {7000}));
    EXPECT_EQ(station.exchange("30 07 02 ff"),
              replyHex(1, "30 07 02 0000000000 000c 0159 ffff fe0c 0000 0000 7fff 03e7 8000 fc19 0000 0001 deadbeef"));
    EXPECT_EQ(station.exchange("30 07 03 ff"), replyHex(1, "30 07 03 0000000000 0007 0000" "0000 0000 0000 0000 0000 0000"
                                                           "0000 0000 0000 0000 00000000"));
    // Meter 15 is the highest one served; 16 is refused in the table of refusals. The 39 bytes are
    // 3 of header, 3 of echoed fields, 5 zeros, 24 of values and 4 of tail.
    const QByteArray reply = QByteArray::fromHex(station.exchange("30 07 0f ff"));
    EXPECT_EQ(reply.size(), 39) << "the meter bytes at offsets 11 to 38";
}

TEST(ZudOvivStation, WritesLandInTheirAreas)
{
    StationSession station;
    ASSERT_TRUE(station.started);
    struct Case { const char *request; const char *area; int start; QList<int> before, after; };
    // Written bits are inverted as in the reads, so a clear bit sets its output. Dimmer words come
    // low byte first, 2c 01 being 300, unlike the analog inputs, which are read high byte first. A
    // COM area holds the count and then the bytes, and a shorter message clears what the longer
    // one before it left: 2, 7, 7 becomes 1, 0d, 0.
    const Case cases[] = {
        {"03 00 0a 02 f2 fc", "DO", 0, zeros(10), {1, 0, 1, 1, 0, 0, 0, 0, 1, 1}},
        {"03 3e 02 01 00", "DO", 62, {0, 0}, {1, 1}},
        {"03 05 01 01 01", "DO", 5, {1}, {0}},
        {"04 14 03", "DO", 20, {1, 0, 1}, {0, 1, 0}},
        {"06 04 02 04 2c 01 ff ff", "DIMMER", 4, {0, 0}, {300, 0xFFFF}},
        {"06 00 03 03 01 02 ff", "LOOPOUT", 0, zeros(3), {1, 2, 255}},
        {"08 1f 01 01 02", "CURTAIN", 31, {0}, {2}},
        {"09 01 02 03 04", "EVENT", 0, zeros(4), {1, 2, 3, 4}},
        {"0c 02 03 41 42 43", "COM2", 0, zeros(5), {3, 0x41, 0x42, 0x43, 0}},
        {"0c 04 01 0d", "COM4", 0, {2, 7, 7}, {1, 0x0d, 0}},
        {"21 01", "RESET", 0, {0, 0}, {1, 0}},
        {"21 02", "RESET", 0, {1, 0}, {1, 1}},
    };
    for (const Case &c : cases) {
        const QString area = QLatin1String(c.area);
        // The start values are set for each row, since rows share outputs and the toggle and the
        // second reset depend on what was there.
        ASSERT_TRUE(station.device.set(area, c.start, c.before)) << c.request;
        // A write is confirmed with its command code alone, which is the first two digits of the
        // request text.
        const QByteArray code = QByteArray(c.request).left(2);
        EXPECT_EQ(station.exchange(c.request), replyHex(1, code.constData())) << c.request;
        EXPECT_EQ(station.device.get(area, c.start, c.after.size()), c.after) << c.request;
    }
}

TEST(ZudOvivStation, RequestsTheStationCannotServeAreRefusedWithTheirCodesAndChangeNothing)
{
    StationSession station;
    ASSERT_TRUE(station.started);
    struct Case { const char *what; const char *request; const char *reply; };
    // A refusal is the command with its top bit set and one code byte: 40 comes back as c0, while
    // 81 has the bit already. In these rows 01 answers an unknown command, 02 a place that does
    // not exist and 03 fields that do not fit together. Output 0x3f exists but two from there
    // reach past 63, so the whole request is refused.
    const Case cases[] = {
        {"unknown command", "40", "c0 01"},
        {"a reply's code", "81 00 01", "81 01"},
        {"count 0", "01 00 00", "81 03"},
        {"fields short", "01 00", "81 03"},
        {"fields long", "01 00 01 00", "81 03"},
        {"past the outputs", "01 3f 02", "81 02"},
        {"past the inputs", "02 40 01", "82 02"},
        {"byte count of 8 bits", "03 00 08 02 00 00", "83 03"},
        {"bits missing", "03 00 08 01", "83 03"},
        {"write past the outputs", "03 3f 02 01 00", "83 02"},
        {"toggle past the outputs", "04 3f 02", "84 02"},
        {"toggle of none", "04 00 00", "84 03"},
        {"kind 3", "05 03 00 01", "85 03"},
        {"128 words", "05 00 00 80", "85 03"},
        {"past the loop inputs", "05 01 1f 02", "85 02"},
        {"3 bytes for 2 channels", "06 00 02 03 01 02 03", "86 03"},
        {"128 dimmer values", "06 00 80 00", "86 03"},
        {"past the loop outputs", "06 1f 02 02 01 02", "86 02"},
        {"past the dimmers", "06 1f 02 04 01 02 03 04", "86 02"},
        {"past the curtains", "07 20 01", "87 02"},
        {"5 curtains in 1 byte", "08 00 05 01 ff", "88 03"},
        {"short event", "09 01 02 03", "89 03"},
        {"port 5", "0c 05 01 41", "8c 02"},
        {"port 0", "0c 00 01 41", "8c 02"},
        {"no bytes", "0c 01 00", "8c 03"},
        {"bytes missing", "0c 01 02 41", "8c 03"},
        {"reset mode 3", "21 03", "a1 03"},
        {"reset without mode", "21", "a1 03"},
        {"meter 16", "30 07 10 ff", "b0 02"},
        {"meter lead", "30 06 00 ff", "b0 03"},
        {"meter end", "30 07 00 fe", "b0 03"},
        {"meter fields short", "30 07 00", "b0 03"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(station.exchange(c.request), replyHex(1, c.reply)) << c.what;
    // All the refused requests went to this one station and nothing was reset between them, so a
    // single look at the end covers every row. A write that started at output 63 and only then hit
    // the end would show here.
    const struct { const char *area; int size; } areas[] = {
        {"DO", 64}, {"DIMMER", 32}, {"LOOPOUT", 32}, {"CURTAIN", 32}, {"EVENT", 4}, {"COM1", 256}, {"RESET", 2},
    };
    for (const auto &area : areas)
        EXPECT_EQ(station.device.get(QLatin1String(area.area), 0, area.size), zeros(area.size)) << area.area;
}

TEST(ZudOvivStation, OnlyItsStationsFramesAreAnsweredAndTheyMayComeInPieces)
{
    StationSession station({QStringLiteral("--station"), QStringLiteral("7")});
    ASSERT_TRUE(station.started);
    ASSERT_TRUE(station.device.set(QStringLiteral("DI"), 0, {1}));
    ASSERT_TRUE(station.device.set(QStringLiteral("DO"), 0, {0, 1}));
    EXPECT_EQ(station.ask(frame(7, "02 00 01")).toHex(), replyHex(7, "02 01 fe"));
    // The shorter wait is for replies that must not come; the full timeout would only slow the
    // test.
    EXPECT_EQ(station.ask(frame(1, "02 00 01"), 300), QByteArray()) << "station 1's";
    EXPECT_EQ(station.ask(frame(1, "03 00 01 01 00"), 300), QByteArray());
    EXPECT_EQ(station.device.get(QStringLiteral("DO"), 0, 1), QList<int>{0}) << "station 1's write is not done";
    EXPECT_EQ(station.ask(frame(7, "01 00 02")).toHex(), replyHex(7, "01 01 fd"));

    const QByteArray request = frame(7, "02 00 01");
    // The first cut falls inside the length field and the second behind the first byte of the
    // body, so the station has to keep both a partial header and a partial body.
    EXPECT_EQ(station.ask(request.left(2), 300), QByteArray());
    EXPECT_EQ(station.ask(request.mid(2, 2), 300), QByteArray());
    EXPECT_EQ(station.ask(request.mid(4)).toHex(), replyHex(7, "02 01 fe"));

    // `ask` returns the first packet only, so the second reply is fetched with `receive`. The
    // replies come in the order of the requests.
    EXPECT_EQ(station.ask(frame(7, "02 00 01") + frame(7, "01 00 02")).toHex(), replyHex(7, "02 01 fe"));
    EXPECT_EQ(station.receive().toHex(), replyHex(7, "01 01 fd")) << "the second frame of one write";
}

TEST(ZudOvivStation, AHeaderNoRequestHasIsDroppedAndTheFramesAfterItAreAnswered)
{
    StationSession station;
    ASSERT_TRUE(station.started);
    ASSERT_TRUE(station.device.set(QStringLiteral("DI"), 5, {1}));
    const QByteArray read = frame(1, "02 05 01");
    const QByteArray good = frame(1, "02 01 fe");
    // Only the three header bytes are dropped: the read sent in the same write is answered.
    EXPECT_EQ(station.ask(hex("01 0000") + read), good) << "a header without a body";
    EXPECT_EQ(station.ask("hello\r\n", 300), QByteArray()) << "a body of 25964 bytes is no request";
    EXPECT_EQ(station.ask(read), good);
    // A body left in the buffer would stand in front of the next read, so the answer to that read
    // shows that the 260 bytes are gone as well.
    EXPECT_EQ(station.ask(hex("01 0104") + QByteArray(260, '\x02'), 300), QByteArray()) << "260 bytes, past the longest";
    EXPECT_EQ(station.ask(read), good);
}

TEST(ZudOvivStation, ConnectionsAreServedAloneOnOneMemory)
{
    StationSession station;
    ASSERT_TRUE(station.started);
    QTcpSocket other;
    other.connectToHost(QStringLiteral("127.0.0.1"), station.device.tcpPort());
    ASSERT_TRUE(other.waitForConnected(3000));
    // Half a request on one connection leaves the other's frames alone.
    other.write(hex("01 0003 01"));
    ASSERT_TRUE(other.waitForBytesWritten(1000));
    EXPECT_EQ(station.exchange("03 00 02 01 fc"), replyHex(1, "03"));
    // Completes the request begun above to 01 00 02. The reply shows the two outputs set in
    // between, so the memory is read when the request is whole.
    other.write(hex("00 02"));
    QByteArray reply;
    while (reply.size() < 6 && other.waitForReadyRead(2000))
        reply += other.readAll();
    EXPECT_EQ(reply.toHex(), replyHex(1, "01 01 fc")) << "the outputs the first connection wrote";
    EXPECT_EQ(station.device.acceptedConnections(), 2);

    ASSERT_TRUE(station.device.fault(QStringLiteral("drop")));
    // The toggle is carried out although no reply comes: output 0 goes from 1 to 0, which is
    // checked below.
    EXPECT_EQ(station.exchange("04 00 01", 300), QByteArray());
    // The state is looked at first because `waitForDisconnected` returns false on a socket that is
    // already unconnected.
    EXPECT_TRUE(station.socket.state() == QAbstractSocket::UnconnectedState || station.socket.waitForDisconnected(2000));
    EXPECT_EQ(station.device.get(QStringLiteral("DO"), 0, 2), (QList<int>{0, 1})) << "toggled before the drop";
    ASSERT_TRUE(station.connect());
    EXPECT_EQ(station.exchange("01 00 02"), replyHex(1, "01 01 fd"));
    EXPECT_EQ(station.device.acceptedConnections(), 3);
}

TEST(ZudOvivStation, FamilyFaultsHitTheNextRequestOnly)
{
    StationSession station;
    ASSERT_TRUE(station.started);
    ASSERT_TRUE(station.device.set(QStringLiteral("DI"), 0, {1}));
    const QByteArray good = replyHex(1, "02 01 fe");
    struct Case { const char *mode; QJsonObject parameters; QByteArray reply; };
    // Without parameters the faults change a field to a default, here station 2 and code 03. The
    // "length" rows leave the three body bytes whole and falsify only the announced length, 0x03fe
    // or 0.
    const Case cases[] = {
        {"exception", {}, replyHex(1, "82 04")},
        {"exception", {{"code", 0x0B}}, replyHex(1, "82 0b")},
        {"other_station", {}, replyHex(2, "02 01 fe")},
        {"other_station", {{"station", 0}}, replyHex(0, "02 01 fe")},
        {"other_code", {}, replyHex(1, "03 01 fe")},
        {"other_code", {{"code", 0x81}}, replyHex(1, "81 01 fe")},
        {"length", {}, QByteArray("0103fe0201fe")},
        {"length", {{"length", 0}}, QByteArray("0100000201fe")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(station.device.fault(QLatin1String(c.mode), 1, c.parameters)) << c.mode;
        // A false length would mislead a read that trusts the header, so all bytes are collected
        // until the line is quiet.
        EXPECT_EQ(station.collect("02 00 01"), c.reply) << c.mode;
        EXPECT_EQ(station.exchange("02 00 01"), good) << "after " << c.mode;
    }
    ASSERT_TRUE(station.device.fault(QStringLiteral("exception")));
    EXPECT_EQ(station.exchange("03 00 01 01 00"), replyHex(1, "83 04"));
    ASSERT_TRUE(station.device.fault(QStringLiteral("other_station")));
    // Unlike the refusal above, this fault alters only the reply: the write to output 1 is carried
    // out, while output 0 keeps its 0.
    EXPECT_EQ(station.exchange("03 01 01 01 00"), replyHex(2, "03"));
    EXPECT_EQ(station.device.get(QStringLiteral("DO"), 0, 2), (QList<int>{0, 1})) << "only the refused write is not done";
    EXPECT_FALSE(station.device.fault(QStringLiteral("nonsense"))) << "a fault the station has not";
}

// The case: outputs read one byte short, inputs read right.
TEST(ZudOvivStation, AGenericFaultMatchedOnTheOutputReadLeavesTheOtherRequestsAlone)
{
    StationSession station;
    ASSERT_TRUE(station.started);
    ASSERT_TRUE(station.device.set(QStringLiteral("DO"), 0, {1}));
    ASSERT_TRUE(station.device.set(QStringLiteral("DI"), 0, {1}));
    // The match is the start of an output read in hex: station 01, length 0003, command 01. An
    // input read has 02 in the last place and the write has length 0005, so neither fits. The
    // count of 1000 outlasts both rounds.
    ASSERT_TRUE(station.device.fault(QStringLiteral("cut"), 1000, {{"keep", 5}, {"match", "01000301"}}));
    for (int round = 0; round < 2; ++round) {
        // The reply is 6 bytes and the cut takes its data byte. That is why both rounds expect the
        // same bytes, although the write below clears output 0 after the first.
        EXPECT_EQ(station.collect("01 00 01"), QByteArray("0100030101")) << round;
        ASSERT_TRUE(station.connect());
        EXPECT_EQ(station.exchange("02 00 01"), replyHex(1, "02 01 fe")) << round;
        EXPECT_EQ(station.exchange("03 00 01 01 01"), replyHex(1, "03")) << "an output write is not an output read";
    }
    // Three requests in each of two rounds. The log takes in the cut ones and goes on across the
    // reconnects.
    EXPECT_EQ(station.device.requests().size(), 6);
}

} // namespace

/*
 * Checks two scripted devices that share one framing: a magic, a four-byte length and a payload.
 * GamingBoard talks to the board script over a serial line, and GamingServer to the back-office
 * script over TCP. In both, order() makes the device send or behave through its control channel,
 * while the test reads what arrives on the link. Bytes left unread stay in the way of the next
 * comparison, so the tests consume or drain unsolicited messages before they go on. Each test has
 * to call start() first, which creates the device.
 */
#include "scripteddevice.h"
#include "serialdevice.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray magic = QByteArray::fromHex("e1e2e3e4");

// Takes the payload as hex text, not as raw bytes. The length is little-endian and leaves out the
// eight bytes of magic and length: a payload of 510 bytes gives fe 01 00 00.
QByteArray frame(const QByteArray &payloadHex)
{
    const QByteArray payload = QByteArray::fromHex(payloadHex);
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i)
        length[i] = char((payload.size() >> (8 * i)) & 0xFF);
    return magic + length + payload;
}

// The message is 8 + 3 + 32 + 32 = 75 bytes, the texts filled up with zeros. leftJustified() does
// not shorten, so a text of more than 32 bytes would make the message longer and shift what
// follows.
QByteArray cardMessage(int status, const QByteArray &identity, const QByteArray &cardId)
{
    return frame(QByteArray("0301") + QByteArray(1, char(status)).toHex() + identity.leftJustified(32, '\0').toHex()
                 + cardId.leftJustified(32, '\0').toHex());
}

// Has to stay below `magic`: constants of one source file are initialised in the order they are
// defined, and frame() reads `magic`.
const QByteArray life = frame("8100");

class GamingBoard : public ::testing::Test
{
protected:
    void start(int lifeMs = 0)
    {
        m_line = std::make_unique<SerialDevice>(QStringLiteral("gaming/egmboard.py"),
                                                QStringList{QStringLiteral("--life-ms"), QString::number(lifeMs)});
        ASSERT_TRUE(m_line->start()) << m_line->lastError().toStdString();
    }
    SerialDevice &line() { return *m_line; }
    ScriptedDevice &board() { return m_line->device(); }
    bool order(const QJsonObject &order) { return board().control(order).value("ok").toBool(); }

private:
    std::unique_ptr<SerialDevice> m_line;
};

TEST_F(GamingBoard, SignsOfLifeComeOnTheirOwnAndStopWhenSilenced)
{
    ASSERT_NO_FATAL_FAILURE(start(200));
    EXPECT_EQ(line().receive(3 * life.size()), life + life + life);
    ASSERT_TRUE(board().set(QStringLiteral("LIFE_MS"), 0, {0}));
    // The first drain takes the life frames that were already under way. The second then covers
    // three of the old 200 ms periods without one.
    line().drain(300);
    EXPECT_EQ(line().drain(600), QByteArray());
}

TEST_F(GamingBoard, SendsGpioCardAndEgmFramesAsOrdered)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { QJsonObject order; QByteArray sent; };
    const Case cases[] = {
        {{{"op", "life"}}, QByteArray::fromHex("e1e2e3e4020000008100")},
        {{{"op", "gpio"}, {"state", 1}}, QByteArray::fromHex("e1e2e3e400000101")},
        {{{"op", "gpio"}, {"state", 0}}, QByteArray::fromHex("e1e2e3e400000100")},
        {{{"op", "gpio"}, {"state", 2}}, QByteArray::fromHex("e1e2e3e400000102")},
        {{{"op", "gpio"}, {"line", 0}, {"state", 1}}, QByteArray::fromHex("e1e2e3e400000001")},
        {{{"op", "card"}, {"status", 1}, {"identity", "member-1"}, {"card", "card-0001"}},
         cardMessage(1, "member-1", "card-0001")},
        {{{"op", "card"}, {"status", 2}}, cardMessage(2, {}, {})},
        {{{"op", "egm"}, {"hex", "a0b0"}}, frame("01a0b0")},
        {{{"op", "send"}, {"hex", QString::fromLatin1((life + frame("01ff")).toHex())}}, life + frame("01ff")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(order(c.order));
        EXPECT_EQ(line().receive(c.sent.size()).toHex(), c.sent.toHex());
        EXPECT_EQ(line().drain(), QByteArray()) << c.sent.toHex().constData() << ": nothing more";
    }
    EXPECT_EQ(cardMessage(1, "member-1", "card-0001").size(), 75);
}

TEST_F(GamingBoard, LogsThePanelsFramesWholeAndAnswersItsQueries)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QByteArray gpioOn = QByteArray::fromHex("e1e2e3e400000001");
    // The payload is seven bytes with the magic in the middle. A reader that looked for the next
    // magic instead of trusting the length would cut the frame after its first payload byte.
    const QByteArray egmData = frame("01" + QByteArray("e1e2e3e4").repeated(1) + "0102");
    ASSERT_TRUE(line().send(QByteArray::fromHex("0102") + gpioOn + egmData));
    EXPECT_EQ(line().drain(300), QByteArray()) << "neither is answered";
    EXPECT_EQ(board().requestsOnceHeard(2),
              QStringList({QString::fromLatin1(gpioOn.toHex()), QString::fromLatin1(egmData.toHex())}))
        << "a magic inside the payload does not cut a frame whose length says more";
    EXPECT_EQ(board().get(QStringLiteral("GPIO_OUT"), 0, 1), QList<int>{1});
    EXPECT_EQ(board().control({{"op", "junk"}}).value("junk").toArray(), QJsonArray({"0102"}));

    ASSERT_TRUE(line().send(QByteArray::fromHex("e1e2e3e400000000")));
    line().drain(300);
    EXPECT_EQ(board().get(QStringLiteral("GPIO_OUT"), 0, 1), QList<int>{0}) << "the empty frame is output off";

    const QByteArray query = QByteArray::fromHex("e1e2e3e4ffffffff");
    EXPECT_EQ(line().ask(query, 75), cardMessage(2, {}, {})) << "no card yet";
    ASSERT_TRUE(order({{"op", "card"}, {"status", 1}, {"identity", "m"}, {"card", "c"}}));
    // The order itself sends a card message with the same bytes as the answer to the query. Unless
    // it is read here, it would pass for that answer.
    line().receive(75);
    EXPECT_EQ(line().ask(query, 75), cardMessage(1, "m", "c"));

    ASSERT_TRUE(order({{"op", "egm_reply"}, {"hex", "77"}}));
    EXPECT_EQ(line().ask(frame("0155"), 10), frame("0177"));
}

TEST_F(GamingBoard, BrokenFramesGarbageAndGoingAway)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(order({{"op", "header_only"}, {"length", 3}}));
    // The header announces three bytes of payload, but eight bytes are all that comes.
    EXPECT_EQ(line().receive(8).toHex(), QByteArray("e1e2e3e403000000"));
    EXPECT_EQ(line().drain(300), QByteArray()) << "the payload never comes";

    QElapsedTimer lasted;
    lasted.start();
    ASSERT_TRUE(order({{"op", "garbage"}, {"ms", 600}, {"every_ms", 5}, {"bytes", 64}}));
    const QByteArray garbage = line().drain(300);
    EXPECT_GE(lasted.elapsed(), 600);
    // Bursts of 64 bytes every 5 ms for 600 ms would be 120. Asking for 20 of them leaves room for
    // a slow machine.
    EXPECT_GE(garbage.size(), 64 * 20);
    // Without the byte E1 the garbage cannot hold the start of a magic, so a reader finds no frame
    // in it.
    EXPECT_FALSE(garbage.contains(char(0xE1)));

    ASSERT_TRUE(board().set(QStringLiteral("LIFE_MS"), 0, {100}));
    EXPECT_EQ(line().receive(life.size()), life);
    ASSERT_TRUE(board().goAway(800));
    // Takes the life frames sent just before the board went away. This drain and the 500 ms one
    // below have to fit into the 800 ms of absence, or returning life frames would spoil the
    // check.
    line().drain(50);
    ASSERT_TRUE(line().send(QByteArray::fromHex("e1e2e3e400000001")));
    EXPECT_EQ(line().drain(500), QByteArray()) << "gone: no life frames";
    EXPECT_EQ(line().receive(life.size()), life) << "back again";
    EXPECT_EQ(board().get(QStringLiteral("GPIO_OUT"), 0, 1), QList<int>{0}) << "deaf while away";
}

class GamingServer : public ::testing::Test
{
protected:
    void start()
    {
        m_device = std::make_unique<ScriptedDevice>(QStringLiteral("gaming/backoffice.py"));
        ASSERT_TRUE(m_device->startTcp()) << m_device->lastError().toStdString();
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_device->tcpPort());
        ASSERT_TRUE(m_socket.waitForConnected(3000));
    }
    ScriptedDevice &server() { return *m_device; }
    bool order(const QJsonObject &order) { return server().control(order).value("ok").toBool(); }

    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(1000);
    }
    // Reads until `count` bytes came or none came for `quietMs`.
    QByteArray receive(int count, int quietMs = 5000)
    {
        QByteArray got;
        while (got.size() < count) {
            // waitForReadyRead() waits for new data, so bytes that are already buffered have to be
            // asked about first. The read takes no more than is still missing and leaves the next
            // message in the socket, on which message() relies when it reads a header and then its
            // payload.
            if (!m_socket.bytesAvailable() && !m_socket.waitForReadyRead(quietMs))
                break;
            got += m_socket.read(count - got.size());
        }
        return got;
    }
    // Everything until the link has been quiet for 300 ms.
    QByteArray drain() { return receive(1 << 20, 300); }
    // The next message that is not a keep-alive.
    QByteArray message(int quietMs = 3000)
    {
        for (;;) {
            const QByteArray head = receive(8, quietMs);
            if (head.size() < 8)
                return head;
            // The two low length bytes are enough for payloads of up to 65535 bytes. A header that
            // comes incomplete is returned as it is, so the comparison in the test fails instead
            // of the loop going on.
            const int length = quint8(head[4]) | quint8(head[5]) << 8;
            const QByteArray whole = head + receive(length, quietMs);
            if (whole != life)
                return whole;
        }
    }

private:
    std::unique_ptr<ScriptedDevice> m_device;
    QTcpSocket m_socket;
};

TEST_F(GamingServer, SignsAMemberInAndAnswersThePanelsRequests)
{
    ASSERT_NO_FATAL_FAILURE(start());
    send(cardMessage(1, "member-1", "card-0001"));
    // The three are initialised from left to right, so they take the messages in the order the
    // server sent them.
    const QByteArray signIn = message(), profile = message(), promotion = message();
    ASSERT_EQ(signIn.size(), 8 + 510);
    EXPECT_EQ(signIn.mid(4, 4).toHex(), QByteArray("fe010000"));
    EXPECT_EQ(signIn.mid(8, 3).toHex(), QByteArray("020100"));
    // Identity and card number start at byte 11 in both messages, after eight header bytes and
    // three leading payload bytes, so the same slice can be compared.
    EXPECT_EQ(signIn.mid(11, 64), cardMessage(1, "member-1", "card-0001").mid(11, 64));
    EXPECT_EQ(profile.size(), 8 + 502);
    EXPECT_EQ(profile.mid(8, 2).toHex(), QByteArray("0202"));
    EXPECT_EQ(promotion.size(), 8 + 802);
    EXPECT_EQ(promotion.mid(8, 2).toHex(), QByteArray("0203"));
    // PROFILE is indexed like the payload, so its cell 67 is byte 8 + 67 of the message.
    EXPECT_EQ(server().get(QStringLiteral("PROFILE"), 67, 2), (QList<int>{quint8(profile[8 + 67]), quint8(profile[8 + 68])}));

    const QByteArray identity = QByteArray("11").repeated(32);
    // Credits are little-endian: 0x10, 0x27 is 0x2710, or 10000. They come back as "1027" at the
    // start of the last 24 bytes of the 0206 answer.
    ASSERT_TRUE(server().set(QStringLiteral("CREDITS"), 0, {0x10, 0x27}));
    struct Case { QByteArray request, answer; };
    const Case cases[] = {
        {"02070105", "02070105"},
        {"02070006", "02070106"},
        {"0206" + identity + "01" + QByteArray("00").repeated(24),
         "0206" + identity + "0001" + QByteArray("00").repeated(24) + "1027" + QByteArray("00").repeated(22)},
        {"0208", "0208" + QByteArray("00").repeated(24)},
        {"020901", "020901"},
        {"020d41424344", "020d41424344"},
    };
    for (const Case &c : cases) {
        send(frame(c.request));
        EXPECT_EQ(message().toHex(), frame(c.answer).toHex()) << c.request.constData();
    }
    send(cardMessage(2, {}, {}));
    EXPECT_EQ(message().mid(8, 3).toHex(), QByteArray("020101")) << "signed out";
}

TEST_F(GamingServer, KeepAliveOnlyEmptyMessagesAndSilence)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(server().set(QStringLiteral("PING_MS"), 0, {500}));
    EXPECT_EQ(receive(2 * life.size()), life + life);
    ASSERT_TRUE(order({{"op", "behave"}, {"ping", "empty"}}));
    // Ends at the first 300 ms of quiet, which fit between pings 500 ms apart, and so removes the
    // pings of the earlier kind.
    drain();
    EXPECT_EQ(receive(16), QByteArray::fromHex("e1e2e3e400000000e1e2e3e400000000"));
    send(frame("02070101"));
    EXPECT_EQ(message(), frame("02070101")) << "requests are still answered";
    ASSERT_TRUE(order({{"op", "behave"}, {"ping", "none"}, {"answer", false}}));
    drain();
    send(frame("02070102"));
    EXPECT_EQ(receive(1, 800), QByteArray()) << "silent";
    // The unanswered frame may still be on its way to the server.
    const QString silent = QString::fromLatin1(frame("02070102").toHex());
    EXPECT_TRUE(waitUntil([&] { return server().requests().endsWith(silent); }, 30000))
        << qPrintable(server().requests().join(' '));
}

TEST_F(GamingServer, StaleUnansweredAndUndecodableAnswers)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(server().fault(QStringLiteral("stale_sequence")));
    send(frame("02070109"));
    // The answer carries the sequence before the one asked for: 09 comes back as 08.
    EXPECT_EQ(message(), frame("02070108"));

    // The fault is tied to requests starting with 0207 and lasts for four of them. The 0209
    // request after each one is answered, which shows that the link and the server are still
    // working.
    ASSERT_TRUE(server().fault(QStringLiteral("silence"), 4, {{"kind", "0207"}}));
    for (int sequence = 1; sequence <= 4; ++sequence) {
        send(frame("020701" + QByteArray::number(sequence, 16).rightJustified(2, '0')));
        send(frame("020901"));
        EXPECT_EQ(message(), frame("020901")) << "other requests pass between the unanswered calls";
    }
    send(frame("02070105"));
    EXPECT_EQ(message(), frame("02070105")) << "the fifth call is answered again";

    ASSERT_TRUE(server().fault(QStringLiteral("undecodable")));
    send(frame("020900"));
    EXPECT_EQ(message(), frame("7f0000"));

    // Two messages pushed in one go must arrive whole, in order and with nothing between them.
    const QByteArray two = frame("020901") + frame("020a00");
    ASSERT_TRUE(order({{"op", "push"}, {"hex", QString::fromLatin1(two.toHex())}}));
    EXPECT_EQ(receive(two.size()), two);
}

} // namespace

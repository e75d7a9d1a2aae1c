// The scripted Hitachi PLC pinned by its frames: serial requests with their
// acknowledgement and poll, and binary TCP requests with their sequence
// byte, checked against the PLC's memory on the control port.

#include "bytesum.h"
#include "scripteddevice.h"
#include "onaserialline.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString script = QStringLiteral("hitachi/hitachidevice.py");
const QByteArray ack("\x06\r");
// Split after the escape, because "\x0501" would be read as a single character.
const QByteArray poll("\x05" "01\r");
// A lone NAK with CR, two bytes like the ACK and like a refusal, whose second byte is a code
// instead. One read length therefore serves all three.
const QByteArray nothingWaiting("\x15\r");
const int replyTimeoutMs = 5000;

// The sum covers the text without the STX: "0FFFF0000400A00001001" adds up to 0x45F and gives
// "5F".
QByteArray request(const QByteArray &text)
{
    return '\x02' + text + byteSumDigits(text) + '\r';
}

// The answer to a request of command `command` with `data`.
QByteArray answer(const QByteArray &command, const QByteArray &data = {})
{
    const QByteArray summed = "0FFFF0000" + command + '0' + data;
    return '\x02' + summed + byteSumDigits(summed) + '\r';
}

QByteArray nak(char code)
{
    return QByteArray("\x15") + code;
}

class HitachiSerial : public OnASerialLine
{
protected:
    HitachiSerial()
        : OnASerialLine(script)
    {
    }

    // One exchange as the panel makes it: the request and its
    // acknowledgement, then the poll and an answer of `length` bytes.
    QByteArray exchange(const QByteArray &text, int length)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a wrong acknowledgement the poll is still sent.
        EXPECT_EQ(line().ask(request(text), 2), ack) << text.constData();
        return line().ask(poll, length);
    }
};

TEST_F(HitachiSerial, TheWordReadOfTheProtocolIsAcknowledgedAndFetchedByThePoll)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("WR", 0x10, {0x12AB}));
    // Written out with its sum so that request() and answer() are checked against fixed bytes. The
    // text is the head "0FFFF0000", the command 40, the area 0A, six address digits and the count.
    const QByteArray read("\x02" "0FFFF0000400A00001001" "5F\r");
    EXPECT_EQ(line().ask(read, 2), ack);
    const QByteArray reply = line().ask(poll, 20);
    EXPECT_EQ(reply, QByteArray("\x02" "0FFFF0000400" "12AB" "82\r"));
    EXPECT_EQ(reply.mid(13, 4), QByteArray("12AB")) << "characters 13 to 16 are the word";
    EXPECT_EQ(line().ask(poll, 2), nothingWaiting) << "an answer is fetched once";
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(HitachiSerial, TheStartUpCommandsAnswerTwentyAndEighteenCharacters)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(line().ask(QByteArray("\x02" "0FFFF00001002" "CB\r"), 2), ack);
    EXPECT_EQ(line().ask(poll, 20), answer("10", "0000"));
    EXPECT_EQ(line().ask(QByteArray("\x02" "0FFFF00001601" "D0\r"), 2), ack);
    const QByteArray last = line().ask(poll, 18);
    EXPECT_EQ(last, answer("16", "00"));
    EXPECT_EQ(last.size(), 18);
    EXPECT_EQ(line().ask(request("0FFFF00001003"), 2), nak('2')) << "another parameter";
}

TEST_F(HitachiSerial, ReadsAnswerEveryAreaInItsForm)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *area; int start; QList<int> values; const char *text; const char *data; };
    // Addresses are hex, but those of TC and T are decimal digits: TC 25 goes as 000025. Words
    // answer four digits each. Bits answer two digits each, 80 for on and 00 for off, and their
    // count is decimal: T 7 with the count 12 gives twelve pairs.
    const Case cases[] = {
        {"WX", 0, {0x0001}, "0FFFF0000400800000001", "0001"},
        {"WY", 0xFFFF, {0xFFFF}, "0FFFF0000400900FFFF01", "FFFF"},
        {"WR", 0x10, {0x1234, 0xABCD}, "0FFFF0000400A00001002", "1234ABCD"},
        {"WL", 0x1A, {7}, "0FFFF0000400B00001A01", "0007"},
        {"WM", 0x200, {0x8000, 0, 1}, "0FFFF0000400C00020003", "800000000001"},
        {"TC", 25, {500}, "0FFFF0000400D00002501", "01F4"},
        {"X", 0x105, {1, 0, 1}, "0FFFF0000400000010503", "800080"},
        {"Y", 0x20, {0, 1}, "0FFFF0000400100002002", "0080"},
        {"R", 0xFFF, {1}, "0FFFF00004002000FFF01", "80"},
        {"L", 1, {1, 1}, "0FFFF0000400300000102", "8080"},
        {"M", 0x7FF, {1}, "0FFFF000040040007FF01", "80"},
        {"T", 100, {0, 1}, "0FFFF0000400500010002", "0080"},
        {"T", 7, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "0FFFF0000400500000712", "800000000000000000000080"},
        // bit areas as words: 16 bits a word, the first in the most significant bit
        {"X", 0x100, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "0FFFF0000400000010010", "8001"},
        {"M", 0x30, {0, 1, 0, 1}, "0FFFF0000400400003020", "50000000"},
        {"T", 20, {1, 1}, "0FFFF0000400500002010", "C000"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.start, c.values)) << c.text;
        const QByteArray data(c.data);
        EXPECT_EQ(exchange(c.text, data.size() + 16), answer("40", data)) << c.text;
    }
}

TEST_F(HitachiSerial, SixteenWordsOfABitAreaGoAsTheCountHundred)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QList<int> bits;
    // Bits 0, 16, 32 and so on are on, so each of the 16 words reads 8000.
    for (int i = 0; i < 256; ++i)
        bits << (i % 16 == 0 ? 1 : 0);
    ASSERT_TRUE(device().set("R", 0x100, bits));
    // The count takes three digits here, one more than in the other requests: 100 is hex for the
    // 256 bits of 16 words. The reply is 16 * 4 + 16 = 80 characters.
    const QByteArray reply = exchange("0FFFF00004002000100100", 80);
    EXPECT_EQ(reply, answer("40", QByteArray("8000").repeated(16)));
    EXPECT_EQ(reply.size(), 80);
}

TEST_F(HitachiSerial, WritesLandInTheirAreas)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The bits are set beforehand so that the write of 00 has something to clear.
    ASSERT_TRUE(device().set("Y", 0x40, {1, 1, 1}));
    struct Case { const char *text; const char *area; int start; QList<int> values; };
    // Bits can be written in three forms. A single pair goes to the whole count, so Y 40 with
    // count 03 and "00" clears three bits. One pair a bit sets them one by one, so "8000" for two
    // bits gives 1, 0. With the count 10 the data is a packed word, so "8001" sets the first and
    // the last of 16 bits.
    const Case cases[] = {
        {"0FFFF0000420800000001" "00FF", "WX", 0, {0x00FF}},
        {"0FFFF0000420900000101" "000F", "WY", 1, {0x000F}},
        {"0FFFF0000420A00001002" "12AB5678", "WR", 0x10, {0x12AB, 0x5678}},
        {"0FFFF0000420B000FFF01" "BEEF", "WL", 0xFFF, {0xBEEF}},
        {"0FFFF0000420C00000001" "0001", "WM", 0, {1}},
        {"0FFFF0000420D00009901" "270F", "TC", 99, {9999}},
        {"0FFFF0000420000010001" "80", "X", 0x100, {1}},
        {"0FFFF0000420100004003" "00", "Y", 0x40, {0, 0, 0}},
        {"0FFFF0000420200000A02" "8000", "R", 0xA, {1, 0}},
        {"0FFFF0000420300000501" "80", "L", 5, {1}},
        {"0FFFF0000420400000001" "80", "M", 0, {1}},
        {"0FFFF0000420500012301" "80", "T", 123, {1}},
        {"0FFFF0000420400001001" "8001", "M", 0x10, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(exchange(c.text, 16), answer("42")) << c.text;
        EXPECT_EQ(device().get(c.area, c.start, c.values.size()), c.values) << c.text;
    }
}

TEST_F(HitachiSerial, BitAreaReadsCanBeTakenOneWay)
{
    struct Case { const char *policy; const char *data; };
    // The count 10 can be meant in two ways: one word of 16 bits, which answers four digits, or
    // ten single bits, which answer twenty. "auto" takes it as a word, as "words" does.
    const Case cases[] = {{"auto", "8000"}, {"words", "8000"}, {"bits", "80000000000000000000"}};
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(start({"--bit-area-reads", c.policy}));
        ASSERT_TRUE(device().set("X", 0x10, {1}));
        const QByteArray data(c.data);
        EXPECT_EQ(exchange("0FFFF0000400000001010", data.size() + 16), answer("40", data)) << c.policy;
    }
    ASSERT_NO_FATAL_FAILURE(start({"--bit-area-reads", "words"}));
    // With the word form forced, a count of 01 is not a whole word and is refused.
    EXPECT_EQ(line().ask(request("0FFFF0000400000001001"), 2), nak('2')) << "one bit as words";
}

TEST_F(HitachiSerial, RequestsThePlcCannotServeAreRefusedAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { QByteArray frame; char code; };
    // The refusals fall into three groups. Code '1' is a sum that is off by one or in lower case.
    // Code '2' is a malformed request: a wrong head or command, a short text, a count of 00 or
    // with a G, or data that does not fit the count. Code '3' is a well-formed request for a place
    // that cannot be served: an area such as 0E, an address above FFFF, a range that runs past
    // FFFF, or hex digits in a decimal address.
    const Case cases[] = {
        {QByteArray("\x02" "0FFFF0000400A00001001" "5E\r"), '1'},
        {'\x02' + QByteArray("0FFFF0000420A00001001" "1234") + byteSumDigits("0FFFF0000420A00001001" "1234").toLower() + '\r', '1'},
        {request("0FFFE0000400A00001001"), '2'},
        {request("0FFFF0000440A00001001"), '2'},
        {request("0FFFF0000400A0000100"), '2'},
        {request("0FFFF0000400A00001000"), '2'},
        {request("0FFFF0000400A0000100G"), '2'},
        {request("0FFFF0000420A00001001" "12"), '2'},
        {request("0FFFF0000420A00001002" "1234"), '2'},
        {request("0FFFF0000420A00001001" "12g4"), '2'},
        {request("0FFFF0000420000001001" "81"), '2'},
        {request("0FFFF0000400E00001001"), '3'},
        {request("0FFFF0000401A00001001"), '3'},
        {request("0FFFF0000400A0000a001"), '3'},
        {request("0FFFF0000400A01000001"), '3'},
        {request("0FFFF0000400A00FFFF02"), '3'},
        {request("0FFFF0000400D00001A01"), '3'},
        {request("0FFFF0000400500001A01"), '3'},
        {request("0FFFF0000420A00FFFF02" "00010002"), '3'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line().ask(c.frame, 2), nak(c.code)) << c.frame.toStdString();
        // The refusal is also kept for the poll, so a panel that polls regardless gets the code
        // again instead of the answer to an earlier request.
        EXPECT_EQ(line().ask(poll, 2), nak(c.code)) << "the poll after " << c.frame.toStdString();
    }
    EXPECT_EQ(device().get("WR", 0x10, 2), (QList<int>{0, 0}));
    // FFFF itself exists, but the refused write of two words starting there must not store its
    // first word either.
    EXPECT_EQ(device().get("WR", 0xFFFF, 1), QList<int>{0});
    // The poll carries 02 where `poll` has 01, so the PLC stays silent.
    EXPECT_EQ(line().ask(QByteArray("\x05" "02\r"), 2, 300), QByteArray()) << "another poll";
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(HitachiSerial, NoiseAndInterruptedFramesAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("WM", 1, {0x2A5C}));
    const QByteArray read = request("0FFFF0000400C00000101");
    EXPECT_EQ(line().ask("zz\r" + read, 2), ack);
    // The poll's ENQ breaks off the started request, and the answer fetched is the one still
    // waiting from the read before. In the next line the STX breaks off a started poll in the same
    // way.
    EXPECT_EQ(line().ask("\x02" "0FFFF00004" + poll, 20), answer("40", "2A5C"));
    EXPECT_EQ(line().ask("\x05" "0" + read, 2), ack);
    EXPECT_EQ(line().ask(poll, 20), answer("40", "2A5C"));
    EXPECT_EQ(line().drain(), QByteArray());
    // Two reads and two polls are logged; the noise and the broken pieces are not.
    EXPECT_EQ(device().requests().size(), 4);
}

TEST_F(HitachiSerial, FaultsHitTheAnswersAndTheRequestsTheyWaitFor)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("WR", 0, {0x2A5C}));
    const QByteArray read = request("0FFFF0000400A00000001");
    const QByteArray normal = answer("40", "2A5C");
    struct Case { const char *mode; QJsonObject parameters; QByteArray acknowledgement; QByteArray reply; };
    // The default of no_ack sends nothing, while keep 1 lets the ACK through without its CR; the
    // poll still fetches the answer. An error takes the place of both the acknowledgement and the
    // answer, with '3' unless a code is given. Index 13 is the '2' of "2A5C", which garble
    // inverts. The last fault waits for command 16, so this read passes untouched.
    const Case cases[] = {
        {"no_ack", {}, {}, normal},
        {"no_ack", {{"keep", 1}}, "\x06", normal},
        {"error", {}, nak('3'), nak('3')},
        {"error", {{"code", "2"}}, nak('2'), nak('2')},
        {"cut", {{"keep", 15}}, ack, normal.left(15)},
        {"garble", {{"index", 13}}, ack, normal.left(13) + char(~'2') + normal.mid(14)},
        {"silence", {}, ack, {}},
        {"cut", {{"keep", 17}, {"command", "16"}}, ack, normal},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters)) << c.mode;
        EXPECT_EQ(line().ask(read, 2, 300), c.acknowledgement) << c.mode;
        EXPECT_EQ(line().ask(poll, normal.size(), 300), c.reply) << c.mode;
        // The fault that waits for command 16 is still pending after its case, so it has to be
        // cleared before the normal exchange.
        ASSERT_TRUE(device().clearFaults());
        // mid(1, 21) takes the text out of the frame, without STX, sum and CR, because exchange()
        // builds the frame itself.
        EXPECT_EQ(exchange(read.mid(1, 21), normal.size()), normal) << "after " << c.mode;
    }
}

TEST_F(HitachiSerial, AFaultForTheLastStartUpStepWaitsForIt)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Of the 18 characters of the answer, 17 are kept, so just the CR is missing. The two
    // exchanges with other commands must leave the fault waiting.
    ASSERT_TRUE(device().fault("cut", 1, {{"keep", 17}, {"command", "16"}}));
    EXPECT_EQ(exchange("0FFFF00001002", 20), answer("10", "0000"));
    EXPECT_EQ(exchange("0FFFF0000400A00000001", 20), answer("40", "0000"));
    EXPECT_EQ(exchange("0FFFF00001601", 18), answer("16", "00").left(17));
    EXPECT_EQ(exchange("0FFFF00001601", 18), answer("16", "00"));
}

TEST_F(HitachiSerial, AWriteWithoutAcknowledgementIsStillCarriedOut)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().fault("no_ack"));
    EXPECT_EQ(line().ask(request("0FFFF0000420A00000001" "1234"), 2, 300), QByteArray());
    // A missing ACK does not mean that the write was lost: the word is already in memory. An error
    // in the place of the ACK, as below, leaves the old word.
    EXPECT_EQ(device().get("WR", 0, 1), QList<int>{0x1234});
    ASSERT_TRUE(device().fault("error"));
    EXPECT_EQ(line().ask(request("0FFFF0000420A00000001" "5678"), 2), nak('3'));
    EXPECT_EQ(device().get("WR", 0, 1), QList<int>{0x1234}) << "a refused write changes nothing";
}

// The binary protocol on TCP.
class HitachiTcp : public ::testing::Test
{
protected:
    void start(const QStringList &arguments = {})
    {
        m_device = std::make_unique<ScriptedDevice>(script, arguments);
        ASSERT_TRUE(m_device->startTcp()) << m_device->lastError().toStdString();
        ASSERT_TRUE(connectLine());
    }
    bool connectLine()
    {
        // Drops the old connection together with its unread bytes, so the same socket can connect
        // again.
        m_socket.abort();
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_device->tcpPort());
        return m_socket.waitForConnected(replyTimeoutMs);
    }
    ScriptedDevice &device() { return *m_device; }
    QTcpSocket &socket() { return m_socket; }

    QByteArray exchange(const QByteArray &frame, int length, int timeoutMs = replyTimeoutMs)
    {
        m_socket.write(frame);
        m_socket.waitForBytesWritten(replyTimeoutMs);
        QByteArray reply;
        // The time limit covers the whole reply, not each piece of it. The loop also ends when the
        // connection closes, with whatever came until then.
        for (QDeadlineTimer deadline(timeoutMs); reply.size() < length && !deadline.hasExpired();) {
            if (m_socket.bytesAvailable() || m_socket.waitForReadyRead(int(deadline.remainingTime())))
                reply += m_socket.readAll();
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                break;
        }
        return reply;
    }

private:
    std::unique_ptr<ScriptedDevice> m_device;
    QTcpSocket m_socket;
};

QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

TEST_F(HitachiTcp, TheWordReadOfTheProtocolEchoesItsSequenceByte)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("WR", 0x10, {0x12AB}));
    for (const char *sequence : {"00", "7f", "ff"}) {
        // A request has a zero byte, the sequence, ffff0000, the command, the area, three address
        // bytes and the count. The reply repeats the first seven bytes and adds the status, here
        // 00, so a word makes it ten bytes long.
        const QByteArray read = bytes("00") + bytes(sequence) + bytes("ffff0000a00a00001001");
        const QByteArray reply = exchange(read, 10);
        EXPECT_EQ(reply.toHex(), QByteArray("00") + sequence + "ffff0000a000" "12ab");
        EXPECT_EQ(reply.right(2), bytes("12ab")) << "the last two bytes are the word";
    }
}

TEST_F(HitachiTcp, EveryAreaIsReadAndWritten)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *area; int start; QList<int> values; const char *read; const char *data; };
    // As on the serial line, but in bytes: T and TC addresses are decimal digits packed into hex,
    // so T 123 is 000123. A bit takes one byte, 80 or 00, while the count 10 asks for a packed
    // word, in which 8001 is the first and the last of 16 bits.
    const Case cases[] = {
        {"WX", 0, {0x0102}, "a008000000" "01", "0102"},
        {"WY", 0xFFFF, {0xFFFF}, "a00900ffff" "01", "ffff"},
        {"WR", 0x10, {1, 2}, "a00a000010" "02", "00010002"},
        {"WL", 0x1F, {7}, "a00b00001f" "01", "0007"},
        {"WM", 0x200, {0x8000}, "a00c000200" "01", "8000"},
        {"TC", 100, {500}, "a00d000100" "01", "01f4"},
        {"X", 0x105, {1, 0, 1}, "a000000105" "03", "800080"},
        {"Y", 0x21, {0, 1}, "a001000021" "02", "0080"},
        {"R", 0xFFF, {1}, "a002000fff" "01", "80"},
        {"L", 3, {1, 1}, "a003000003" "02", "8080"},
        {"M", 0x7FF, {1}, "a0040007ff" "01", "80"},
        {"T", 123, {1}, "a005000123" "01", "80"},
        {"X", 0x100, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "a000000100" "10", "8001"},
        {"T", 10, {1, 1}, "a005000010" "10", "c000"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.start, c.values)) << c.read;
        const QByteArray data = bytes(c.data);
        EXPECT_EQ(exchange(bytes("0001ffff0000") + bytes(c.read), 8 + data.size()).toHex(),
                  (bytes("0001ffff0000a000") + data).toHex()) << c.read;
    }
    struct Write { const char *frame; const char *area; int start; QList<int> values; };
    // Some rows clear bits that the reads above left on, such as X 105, R FFF and L 3, so a write
    // that did nothing would show. Y 40 gives one byte for three bits and sets them all.
    const Write writes[] = {
        {"a208000000" "01" "a1b2", "WX", 0, {0xA1B2}},
        {"a20a000010" "02" "12ab5678", "WR", 0x10, {0x12AB, 0x5678}},
        {"a20d000100" "01" "270f", "TC", 100, {9999}},
        {"a20c000200" "02" "0001ffff", "WM", 0x200, {1, 0xFFFF}},
        {"a200000105" "01" "00", "X", 0x105, {0}},
        {"a201000040" "03" "80", "Y", 0x40, {1, 1, 1}},
        {"a202000fff" "01" "00", "R", 0xFFF, {0}},
        {"a203000003" "01" "00", "L", 3, {0}},
        {"a204000000" "01" "80", "M", 0, {1}},
        {"a205009999" "01" "80", "T", 9999, {1}},
    };
    for (const Write &w : writes) {
        EXPECT_EQ(exchange(bytes("0002ffff0000") + bytes(w.frame), 8).toHex(), QByteArray("0002ffff0000a200")) << w.frame;
        EXPECT_EQ(device().get(w.area, w.start, w.values.size()), w.values) << w.frame;
    }
}

TEST_F(HitachiTcp, RequestsThePlcCannotServeAnswerTheirStatus)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *frame; const char *status; };
    const Case cases[] = {
        {"a00a000010" "00", "02"},
        {"a10a000010" "01", "02"},
        {"a200000000" "01" "81", "02"},
        {"a00e000010" "01", "03"},
        {"a00a010000" "01", "03"},
        {"a00a00ffff" "02", "03"},
        {"a00d00001a" "01", "03"},
        {"a20a00ffff" "02" "00010002", "03"},
    };
    for (const Case &c : cases) {
        const QByteArray frame = bytes("0003ffff0000") + bytes(c.frame);
        // The status comes in the eighth byte, after the repeated command, and no data follows it.
        // The first two hex digits of the case are that command, so the first case expects a0 02.
        EXPECT_EQ(exchange(frame, 8).toHex(), QByteArray("0003ffff0000") + QByteArray(c.frame).left(2) + c.status)
            << c.frame;
    }
    EXPECT_EQ(device().get("WR", 0xFFFF, 1), QList<int>{0});
    EXPECT_EQ(exchange(bytes("0103ffff0000a00a00001001"), 1, 300), QByteArray()) << "another head is dropped";
    // A request with another first byte is dropped without closing the connection or disturbing
    // the request after it.
    EXPECT_EQ(exchange(bytes("0003ffff0000a00a00001001"), 10).size(), 10) << "the next request is served";
}

TEST_F(HitachiTcp, FaultsHitTheNextAnswers)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("WR", 0x10, {0x2A5C}));
    const QByteArray read = bytes("0005ffff0000a00a00001001");
    const QByteArray normal = bytes("0005ffff0000a000" "2a5c");
    struct Case { const char *mode; QJsonObject parameters; QByteArray reply; };
    // Without a parameter the sequence is one too high, 05 becoming 06; 0x40 is used as given.
    // There is no acknowledgement on TCP, and no_ack leaves the request without any reply, like
    // silence. The fault for command A2 does not touch this read of A0 and stays pending until it
    // is cleared.
    const Case cases[] = {
        {"other_sequence", {}, bytes("0006ffff0000a000" "2a5c")},
        {"other_sequence", {{"sequence", 0x40}}, bytes("0040ffff0000a000" "2a5c")},
        {"error", {}, bytes("0005ffff0000a003")},
        {"cut", {{"keep", 9}}, normal.left(9)},
        {"silence", {}, {}},
        {"no_ack", {}, {}},
        {"silence", {{"command", "A2"}}, normal},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters)) << c.mode;
        EXPECT_EQ(exchange(read, normal.size(), 300).toHex(), c.reply.toHex()) << c.mode;
        ASSERT_TRUE(device().clearFaults());
        // Discards bytes that came after the short wait, which would otherwise stand in front of
        // the next reply.
        socket().readAll();
        EXPECT_EQ(exchange(read, normal.size()).toHex(), normal.toHex()) << "after " << c.mode;
    }
}

TEST_F(HitachiTcp, ADroppedConnectionIsTakenAgain)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().fault("drop"));
    // The connection closes instead of a reply, and exchange() then returns at once, without using
    // up its five seconds.
    EXPECT_EQ(exchange(bytes("0000ffff0000a00a00001001"), 10), QByteArray());
    QDeadlineTimer deadline(replyTimeoutMs);
    while (socket().state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
        socket().waitForDisconnected(50);
    EXPECT_NE(socket().state(), QAbstractSocket::ConnectedState);
    ASSERT_TRUE(connectLine());
    EXPECT_EQ(exchange(bytes("0001ffff0000a00a00001001"), 10).size(), 10);
    // The two are the connection made by start() and the one made after the drop.
    EXPECT_EQ(device().acceptedConnections(), 2);
}

} // namespace

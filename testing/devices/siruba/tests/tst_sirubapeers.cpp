/*
 * Plays the machine's side against two scripted peers, a host that takes a panel's frames and a
 * controller that exchanges blocks and write buffers, and checks what they send, log and keep.
 * SirubaPeer owns the connection to the peer, and the two fixtures derived from it choose the
 * script and its options. Bytes travel over line(), while orders, faults and memory go through
 * peer(), so a test can make the peer send and then look at its log. Records may appear a while
 * after the bytes, so tests poll for them, and clear_log separates one exchange from the next.
 */
#include "serialdevice.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// The reflected IEEE CRC-32, bit by bit: the test's own check of the
// host's frames.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the cast, a byte above 7F would be sign-extended where char is signed and would
        // flip the upper 24 bits of the sum as well.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

QByteArray withCrc(const QByteArray &body)
{
    const quint32 crc = crc32Of(body);
    QByteArray frame = body;
    // The CRC goes out low byte first, at shifts 0, 8, 16 and 24.
    for (int shift = 0; shift < 32; shift += 8)
        frame += char((crc >> shift) & 0xFF);
    return frame;
}

const QByteArray Magic = hex("2176FECB");
const QByteArray RegistrationAsk = hex("2176FECB070001A2A2DD0D");

// A frame as the panel sends it; the text field (frame bytes 10-41) of a
// report or run state record reversed with its 00 bytes as 2A.
QByteArray panelFrame(const QByteArray &data, bool textField)
{
    // The length byte counts everything after the magic: itself, the 00, the data and the 4 CRC
    // bytes, hence the 6. One data byte gives 07, as in RegistrationAsk; 50 give 0x38 in a frame
    // of 60 bytes.
    QByteArray body = Magic + char(data.size() + 6) + char(0) + data;
    if (textField) {
        // Frame bytes 10-41 are data bytes 4-35, so data with a text field must be at least 36
        // bytes long.
        QByteArray text = body.mid(10, 32);
        std::reverse(text.begin(), text.end());
        text.replace('\0', '*');
        body.replace(10, 32, text);
    }
    // The CRC comes last because it covers the text as it travels, already reversed and filled
    // with 2A.
    return withCrc(body);
}

QJsonObject order(const char *op, const QJsonObject &more = {})
{
    QJsonObject o = more;
    // Inserted after the copy, so `op` wins over an entry of that name in `more`.
    o.insert(QStringLiteral("op"), QLatin1String(op));
    return o;
}

class SirubaPeer : public ::testing::Test
{
protected:
    void startPeer(const char *script, const QStringList &arguments)
    {
        // line() and peer() dereference m_line, so they may be used only once startPeer has run;
        // the fixtures call it in SetUp.
        m_line = std::make_unique<SerialDevice>(QLatin1String(script), arguments);
        ASSERT_TRUE(m_line->start()) << m_line->lastError().toStdString();
    }
    SerialDevice &line() { return *m_line; }
    ScriptedDevice &peer() { return m_line->device(); }

    void tell(const char *op, const QJsonObject &more = {})
    {
        const QJsonObject answer = peer().control(order(op, more));
        // A failed ASSERT leaves only tell itself: the test is marked as failed, but its body goes
        // on unless the call is wrapped in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(answer.value(QStringLiteral("ok")).toBool()) << op;
    }

    // The peer's records (`op` "frames" or "blocks") once `enough` holds
    // for them, within 3 s; the last ones seen otherwise.
    QJsonArray recordsWhen(const char *op, const std::function<bool(const QJsonArray &)> &enough)
    {
        // The order's name is also the key under which the answer carries its records.
        const QString key = QLatin1String(op);
        QElapsedTimer waited;
        waited.start();
        QJsonArray records;
        while (!waited.hasExpired(3000)) {
            records = peer().control(order(op)).value(key).toArray();
            if (enough(records))
                break;
            QThread::msleep(20);
        }
        return records;
    }
    QJsonArray records(const char *op, int count)
    {
        // Returns as soon as `count` records are there and may return fewer after the time-out, so
        // callers check the size before they index.
        return recordsWhen(op, [count](const QJsonArray &r) { return r.size() >= count; });
    }

private:
    std::unique_ptr<SerialDevice> m_line;
};

class SirubaMesHost : public SirubaPeer
{
protected:
    // After 600 ms without an answer the host logs the ask as missing. That leaves room for the
    // 140 ms pause in answerAsk and ends well within the 3 s of recordsWhen.
    void SetUp() override { startPeer("siruba/meshost.py", {QStringLiteral("--answer-ms"), QStringLiteral("600")}); }

    // The host's registration ask, answered after the panel's 130 ms.
    void answerAsk(const QByteArray &report)
    {
        tell("ask");
        ASSERT_EQ(line().receive(RegistrationAsk.size()), RegistrationAsk);
        // 10 ms more than the 130 ms the test expects at least in after_ms.
        QThread::msleep(140);
        ASSERT_TRUE(line().send(report));
    }
};

QByteArray registrationData()
{
    // Marks at both ends of the data and two letters at the start of the text show whether the
    // host keeps each byte in its place.
    QByteArray data(50, '\0');
    data[0] = char(0x81);
    data[4] = 'A';
    data[5] = 'B';
    data[49] = char(0x7E);
    return data;
}

TEST_F(SirubaMesHost, AGoodRegistrationReportAnswersTheAsk)
{
    ASSERT_NO_FATAL_FAILURE(answerAsk(panelFrame(registrationData(), true)));
    const QJsonArray frames = records("frames", 1);
    ASSERT_EQ(frames.size(), 1);
    const QJsonObject report = frames[0].toObject();
    EXPECT_EQ(report.value("kind").toString(), "registration_report");
    EXPECT_EQ(report.value("answers").toString(), "registration_ask");
    EXPECT_TRUE(report.value("problems").toArray().isEmpty()) << report.value("problems").toArray().size();
    // The text AB and 30 zero bytes travels as 30 times 2A, then B, A. The host turns the order
    // back but leaves the 2A bytes as they are.
    EXPECT_EQ(report.value("text").toString(), "4142" + QString("2a").repeated(30));
    EXPECT_GE(report.value("after_ms").toInt(), 130);
    // The area keeps the bytes as they came over the line, so the text starts with the fill bytes
    // here and not with A and B.
    EXPECT_EQ(peer().get("REGISTRATION", 0, 6), (QList<int>{0x81, 0, 0, 0, '*', '*'}));
    EXPECT_EQ(peer().get("REGISTRATION", 49, 1), QList<int>{0x7E});
}

TEST_F(SirubaMesHost, TheControlRecordCarriesItsAreaAndTheReportIsKept)
{
    ASSERT_TRUE(peer().set("CONTROL", 1, {0x11, 0x22}));
    tell("control");
    const QByteArray record = line().receive(60);
    ASSERT_EQ(record.size(), 60);
    EXPECT_EQ(record.left(9), hex("2176FECB3800031122"));
    // Closing the first 56 bytes with a CRC of the test's own must give the same 60 bytes, which
    // checks the host's CRC.
    EXPECT_EQ(withCrc(record.left(56)), record);
    QThread::msleep(140);
    ASSERT_TRUE(line().send(panelFrame(hex("030102030405"), false)));
    const QJsonObject report = records("frames", 1).at(0).toObject();
    EXPECT_EQ(report.value("kind").toString(), "control_report");
    EXPECT_EQ(report.value("answers").toString(), "equipment_control");
    EXPECT_TRUE(report.value("problems").toArray().isEmpty());
    EXPECT_EQ(peer().get("CONTROL_REPORT", 0, 6), (QList<int>{3, 1, 2, 3, 4, 5}));
}

TEST_F(SirubaMesHost, FaultyPanelFramesAreNamed)
{
    QByteArray badCrc = panelFrame(QByteArray(86, '\x02'), true);
    // Flips one bit inside the CRC and leaves the data intact, so that "crc" is the only problem
    // to report.
    badCrc[badCrc.size() - 2] = char(badCrc.at(badCrc.size() - 2) ^ 0x40);
    struct Case { QByteArray frame; const char *kind; QStringList problems; };
    const Case cases[] = {
        {panelFrame(QByteArray(86, '\x02'), true), "run_state", {}},
        {badCrc, "run_state", {"crc"}},
        {panelFrame(QByteArray(50, '\x01'), true), "registration_report", {"unasked"}},
        {panelFrame(QByteArray(10, '\x01'), false), "unknown", {"length"}},
    };
    // The log is not cleared between cases, so the count rises by one each time and the newest
    // record is the one to check.
    int count = 0;
    for (const Case &c : cases) {
        ASSERT_TRUE(line().send(c.frame));
        const QJsonArray frames = records("frames", ++count);
        ASSERT_EQ(frames.size(), count) << c.kind;
        const QJsonObject got = frames.last().toObject();
        EXPECT_EQ(got.value("kind").toString(), c.kind);
        EXPECT_EQ(got.value("problems").toVariant().toStringList(), c.problems) << c.kind;
    }
    EXPECT_EQ(peer().get("RUN_STATE", 0, 1), QList<int>{2}) << "only the good run state is kept";
}

TEST_F(SirubaMesHost, AnAskWithoutAnswerIsMissing)
{
    tell("ask");
    EXPECT_EQ(line().receive(RegistrationAsk.size()), RegistrationAsk);
    const QJsonArray frames = records("frames", 1);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].toObject().value("kind").toString(), "missing");
    EXPECT_EQ(frames[0].toObject().value("answers").toString(), "registration_ask");
}

TEST_F(SirubaMesHost, FaultsSpoilTheHostsSends)
{
    struct Case { const char *mode; QJsonObject parameters; QByteArray sent; };
    // The ask's CRC is A2 A2 DD 0D. Index 3 picks its last byte, whose bits are all flipped: 0D
    // becomes F2. The other faults leave the CRC's value as it was, even where the bytes before it
    // change.
    const Case cases[] = {
        {"bad_crc", {{"index", 3}}, hex("2176FECB070001A2A2DDF2")},
        {"no_magic", {}, hex("00000000070001A2A2DD0D")},
        {"junk", {{"hex", "5A5A"}}, hex("5A5A") + RegistrationAsk},
        {"cut", {{"keep", 8}}, hex("2176FECB070001A2")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(peer().fault(QLatin1String(c.mode), 1, c.parameters));
        tell("ask");
        // Drained, not received by size, because the spoiled sends differ in length: 11, 11, 13
        // and 8 bytes.
        EXPECT_EQ(line().drain(300).toHex(), c.sent.toHex()) << c.mode;
    }
    tell("ask");
    EXPECT_EQ(line().drain(300), RegistrationAsk) << "each fault spoils one send";
}

TEST_F(SirubaMesHost, UnpluggedDuringThePanelsSendItComesBack)
{
    ASSERT_TRUE(peer().fault("away", 1, {{"after", 10}, {"ms", 400}}));
    ASSERT_NO_FATAL_FAILURE(answerAsk(panelFrame(registrationData(), true)));
    // Unplugged during the send, then back, however late a busy machine
    // runs the peer.
    QJsonObject state;
    // Both conditions are needed: the line is also open before it is unplugged, so `open` alone
    // could end the wait too early.
    EXPECT_TRUE(waitUntil([&] {
        state = peer().control(order("line"));
        return state.value("closings").toInt() > 0 && state.value("open").toBool();
    }, 10000)) << "open " << state.value("open").toBool();
    EXPECT_EQ(state.value("closings").toInt(), 1);
    // Whatever the interrupted exchange left in the log must not count among the frames of the
    // second one.
    tell("clear_log");
    ASSERT_NO_FATAL_FAILURE(answerAsk(panelFrame(registrationData(), true)));
    const QJsonArray frames = records("frames", 1);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].toObject().value("kind").toString(), "registration_report");
    EXPECT_TRUE(frames[0].toObject().value("problems").toArray().isEmpty()) << "the cut frame left nothing behind";
}

const QByteArray Ack = hex("AA0000000000");

class SirubaSewingController : public SirubaPeer
{
protected:
    void SetUp() override
    {
        // Blocks of 4 bytes go out, write buffers of 3 bytes come in, and a block waits 500 ms for
        // its acknowledgement.
        startPeer("siruba/sewingcontroller.py", {QStringLiteral("--block"), QStringLiteral("4"),
                                                 QStringLiteral("--write-length"), QStringLiteral("3"),
                                                 QStringLiteral("--ack-ms"), QStringLiteral("500")});
    }
    QJsonObject onlyBlock()
    {
        // Waits until the single block is acknowledged. If that does not happen in time, the
        // caller gets the block as last seen, or an empty object when there is none, and its own
        // checks fail.
        const QJsonArray blocks = recordsWhen("blocks", [](const QJsonArray &r) {
            return r.size() == 1 && r[0].toObject().value("acknowledged").toBool();
        });
        return blocks.isEmpty() ? QJsonObject() : blocks[0].toObject();
    }
};

TEST_F(SirubaSewingController, ABlockIsAcknowledgedOrNot)
{
    ASSERT_TRUE(peer().set("BLOCK", 0, {1, 2, 3, 4}));
    tell("block");
    EXPECT_EQ(line().receive(4), hex("01020304"));
    // These six bytes could also fill two write buffers of 3; while a block is waiting they are
    // its acknowledgement.
    ASSERT_TRUE(line().send(Ack));
    const QJsonObject acknowledged = onlyBlock();
    EXPECT_TRUE(acknowledged.value("acknowledged").toBool());
    EXPECT_EQ(acknowledged.value("hex").toString(), "01020304");

    tell("clear_log");
    tell("block");
    EXPECT_EQ(line().receive(4), hex("01020304"));
    // Longer than the 500 ms acknowledgement time, so the block has been given up before the log
    // is read and before AA 00 00 is sent.
    QThread::msleep(700);
    const QJsonArray blocks = peer().control(order("blocks")).value("blocks").toArray();
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_FALSE(blocks[0].toObject().value("acknowledged").toBool());
    ASSERT_TRUE(line().send(Ack.left(3)));
    EXPECT_EQ(line().receive(6, 400), Ack) << "with no block waiting, AA 00 00 is a write buffer";
}

TEST_F(SirubaSewingController, WriteBuffersAreKeptAndAcknowledged)
{
    struct Case { QByteArray sent; QByteArray answer; QList<int> kept; };
    // The cases build on each other: the cut buffer leaves 0A 0B 0C in place, and the next must be
    // kept as 07 08 09, not as 0D 0E 07. The fourth byte stays 0 because a buffer has 3.
    const Case cases[] = {
        {hex("0A0B0C"), Ack, {0x0A, 0x0B, 0x0C, 0}},
        {hex("0D0E"), {}, {0x0A, 0x0B, 0x0C, 0}},       // cut: dropped after the quiet
        {hex("070809"), Ack, {7, 8, 9, 0}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(line().send(c.sent));
        EXPECT_EQ(line().receive(6, 400), c.answer) << c.sent.toHex().constData();
        EXPECT_EQ(peer().get("WRITE", 0, 4), c.kept);
    }
    tell("expect", {{"length", 2}});
    ASSERT_TRUE(line().send(hex("1112")));
    EXPECT_EQ(line().receive(6, 400), Ack);
    // The 09 of the previous buffer is gone from index 2: a shorter buffer leaves no old bytes
    // behind it.
    EXPECT_EQ(peer().get("WRITE", 0, 3), (QList<int>{0x11, 0x12, 0}));
}

TEST_F(SirubaSewingController, FaultsSpoilBlocksAndAcknowledgements)
{
    // Both faults are armed before anything is sent. The cut one is tied to the block by "on", and
    // the silence is still there for the acknowledgement that follows.
    ASSERT_TRUE(peer().fault("cut", 1, {{"on", "block"}, {"keep", 1}}));
    ASSERT_TRUE(peer().fault("silence", 1));
    tell("block", {{"hex", "01020304"}});
    EXPECT_EQ(line().drain(300), hex("01"));
    ASSERT_TRUE(line().send(hex("0A0B0C")));
    EXPECT_EQ(line().drain(300), QByteArray()) << "the silenced acknowledgement";
    ASSERT_TRUE(peer().fault("garble", 1, {{"index", 0}}));
    ASSERT_TRUE(line().send(hex("0A0B0C")));
    // Garbling index 0 flips all bits of the first byte, AA to 55, and leaves the five zeros.
    EXPECT_EQ(line().receive(6, 400), hex("550000000000"));
}

TEST_F(SirubaSewingController, UnpluggedDuringTheWriteBufferItComesBack)
{
    ASSERT_TRUE(peer().fault("away", 1, {{"after", 1}, {"ms", 300}}));
    ASSERT_TRUE(line().send(hex("0A0B0C")));
    EXPECT_EQ(line().drain(200), QByteArray());
    EXPECT_TRUE(waitUntil([&] { return peer().control(order("line")).value("open").toBool(); }, 10000));
    ASSERT_TRUE(line().send(hex("070809")));
    EXPECT_EQ(line().receive(6, 400), Ack);
    // Nothing heard before the line went away is left in front of the new buffer, or its bytes
    // would be shifted.
    EXPECT_EQ(peer().get("WRITE", 0, 3), (QList<int>{7, 8, 9}));
}

} // namespace

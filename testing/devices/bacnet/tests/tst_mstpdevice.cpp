/*
 * Plays the other stations of a BACnet MS/TP line against a scripted device and checks the octets,
 * order and timing of what it sends. frame() builds a frame with CRCs computed here, MstpLine
 * writes it and cuts the device's octets back into Frame values. Beside the line, control() gives
 * the device JSON orders and reads its state and its log of frames. A test calls start() before
 * anything else; those that need a token ring then call joinAs(), after which the device and the
 * test hand the token to each other.
 */
#include "dissectedframes.h"
#include "serialdevice.h"

#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The values are the type octets as they stand on the line, the first octet after the preamble.
enum FrameType {
    Token = 0,
    PollForMaster = 1,
    ReplyToPoll = 2,
    TestRequest = 3,
    TestResponse = 4,
    DataExpectingReply = 5,
    DataNotExpectingReply = 6,
    ReplyPostponed = 7,
};
const int broadcast = 0xFF;

// A ReadProperty request (device 1, present value, invoke id 1) and its
// ComplexACK, whole NPDUs that tshark's BACnet dissector reads without
// complaint.
const QByteArray readRequest = QByteArray::fromHex("01040005010c0c020000011955");
// The invoke id is octet 4 of the request and octet 3 of the ACK; tests overwrite these two places
// to tell NPDUs apart.
const QByteArray readAck = QByteArray::fromHex("010030010c0c0200000119553e4441a800003f");

// The CRCs bit by bit (reflected polynomials x^8 + x^7 + 1 and
// x^16 + x^12 + x^5 + 1, sent complemented), an independent reading of the
// device's shifts.
template <typename Crc>
Crc reflectedCrc(const QByteArray &octets, Crc polynomial)
{
    // The register starts with all bits set. The outer cast is needed because ~ promotes a narrow
    // type to int.
    Crc crc = Crc(~Crc(0));
    for (char octet : octets) {
        // Without the cast a char of 0x80 or more could be sign-extended and also invert the high
        // octet of a 16-bit CRC.
        crc ^= quint8(octet);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? Crc((crc >> 1) ^ polynomial) : Crc(crc >> 1);
    }
    return Crc(~crc);
}

// Covers the five octets from the type to the length; the preamble is not part of it. 0x81 is x^7
// + 1 with its bits reversed, which gives the same value.
quint8 headerCrc(const QByteArray &octets)
{
    return reflectedCrc<quint8>(octets, 0x81);
}

// 0x8408 is 0x1021 (x^12 + x^5 + 1) with its bits reversed, for a CRC that takes the low bit
// first.
quint16 dataCrc(const QByteArray &octets)
{
    return reflectedCrc<quint16>(octets, 0x8408);
}

// Builds a whole frame: preamble, type, destination, source, length with the high octet first,
// header CRC, then the data and their CRC with the low octet first. Three data octets make 8 + 3 +
// 2 = 13 octets; without data the frame ends after the header CRC, at 8.
QByteArray frame(int type, int destination, int source, const QByteArray &data = {})
{
    QByteArray header;
    header.append(char(type)).append(char(destination)).append(char(source));
    header.append(char(data.size() >> 8)).append(char(data.size() & 0xFF));
    QByteArray octets = QByteArray("\x55\xFF", 2) + header + char(headerCrc(header));
    if (!data.isEmpty()) {
        const quint16 crc = dataCrc(data);
        octets += data;
        octets.append(char(crc & 0xFF)).append(char(crc >> 8));
    }
    return octets;
}

// `octets` with the bits `mask` of the octet at `at` inverted (from the
// end when `at` is negative): a damaged check.
QByteArray flipped(QByteArray octets, int at, quint8 mask)
{
    // In a frame, octet 7 is the header CRC; with data, -2 is the low and -1 the high octet of the
    // data CRC.
    if (at < 0)
        at += octets.size();
    octets[at] = char(octets.at(at) ^ mask);
    return octets;
}

// One frame as cut from the line. The addresses and the type are read as unsigned octets, so the
// initial -1 matches no real frame. `octets` is the frame with preamble and CRCs, `data` only what
// lies between the two CRCs.
struct Frame
{
    int type = -1;
    int destination = -1;
    int source = -1;
    QByteArray data;
    QByteArray octets;
    // When the test read its last octet, on the line's clock: no earlier
    // than it came, later by however long a busy test took to read it.
    // A time from it is a lower bound only from a time taken before what
    // made the device send it (a send of the test's).
    qint64 atMs = 0;

    bool is(int t, int d, int s) const { return type == t && destination == d && source == s; }
    // Needs `octets` to hold at least the 8 header octets, and the two CRC octets after any data,
    // as take() cuts them.
    bool crcsCorrect() const
    {
        if (headerCrc(octets.mid(2, 5)) != quint8(octets.at(7)))
            return false;
        if (data.isEmpty())
            return true;
        const quint16 crc = dataCrc(data);
        return quint8(octets.at(octets.size() - 2)) == (crc & 0xFF) && quint8(octets.back()) == (crc >> 8);
    }
};

std::string describe(const std::optional<Frame> &frame)
{
    return frame ? frame->octets.toHex(' ').toStdString() : std::string("no frame");
}

// The test's end of the line: the device on the other end, frames cut
// from what arrives (without judging their CRCs), the time of each.
class MstpLine
{
public:
    explicit MstpLine(const QStringList &arguments)
        : m_line(QStringLiteral("bacnet/mstpdevice.py"), arguments)
    {
    }

    bool start()
    {
        const bool started = m_line.start();
        // Times count from here, once the device has been started, so now() and the frame times
        // mean nothing before start().
        m_clock.start();
        return started;
    }
    QString lastError() const { return m_line.lastError(); }
    ScriptedDevice &device() { return m_line.device(); }
    qint64 now() const { return m_clock.elapsed(); }

    // Timed from before the write, which the device may hear before this
    // thread runs again.
    void send(const QByteArray &octets)
    {
        const qint64 sentMs = now();
        // A fatal assertion only leaves this function: after a failed write the test goes on, with
        // the time of the last successful send unchanged.
        ASSERT_TRUE(m_line.send(octets));
        m_lastSentMs = sentMs;
    }
    qint64 lastSentMs() const { return m_lastSentMs; }

    // The next whole frame within `timeoutMs`.
    std::optional<Frame> next(int timeoutMs = 3000)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // Tried before the time is looked at, so frames that came together in one read are
            // handed out one by one, even with no time left.
            if (std::optional<Frame> frame = take())
                return frame;
            const int left = timeoutMs - int(waited.elapsed());
            if (left <= 0)
                return std::nullopt;
            const QByteArray more = m_line.receive(1, left);
            if (more.isEmpty())
                return std::nullopt;
            m_pending += more;
        }
    }

    // The first frame `wanted` accepts within `timeoutMs`; the frames that
    // came before it are kept in `skipped`.
    std::optional<Frame> waitFor(const std::function<bool(const Frame &)> &wanted, int timeoutMs = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        // The list describes the latest waitFor() only. next() leaves it alone, so it can still be
        // read after further frames were taken.
        skipped.clear();
        while (!waited.hasExpired(timeoutMs)) {
            // Each wait gets what is left of the whole time; a stream of unwanted frames cannot
            // prolong it.
            std::optional<Frame> frame = next(int(timeoutMs - waited.elapsed()));
            if (!frame)
                break;
            if (wanted(*frame))
                return frame;
            skipped.append(*frame);
        }
        return std::nullopt;
    }

    // Everything that arrives until the line was quiet for `quietMs`.
    QByteArray drain(int quietMs = 300)
    {
        // A read for next() may have brought more than the frame it returned. Those octets come
        // first here, and are cleared so that no later call sees them again.
        QByteArray octets = m_pending + m_line.drain(quietMs);
        m_pending.clear();
        return octets;
    }

    QList<Frame> skipped;

private:
    // Cuts the first frame off the pending octets, or returns nothing and leaves an incomplete one
    // for the next read. Octets before the preamble are dropped.
    std::optional<Frame> take()
    {
        const int at = m_pending.indexOf(QByteArray("\x55\xFF", 2));
        // Eight octets are the preamble, the header and its CRC; the length cannot be relied on to
        // be there before. A lone 55 at the end also stays pending until its FF arrives.
        if (at < 0 || m_pending.size() < at + 8)
            return std::nullopt;
        m_pending.remove(0, at);
        const int length = (quint8(m_pending.at(5)) << 8) | quint8(m_pending.at(6));
        // Only a length of 1 to 502 adds data and two CRC octets: 3 gives 8 + 5 = 13. With 0 or an
        // overlong length the frame ends at its header, so a damaged length does not make the test
        // wait for octets that never come.
        const int whole = 8 + (length > 0 && length <= 502 ? length + 2 : 0);
        if (m_pending.size() < whole)
            return std::nullopt;
        Frame frame;
        frame.type = quint8(m_pending.at(2));
        frame.destination = quint8(m_pending.at(3));
        frame.source = quint8(m_pending.at(4));
        frame.octets = m_pending.left(whole);
        frame.data = whole > 8 ? frame.octets.mid(8, length) : QByteArray();
        frame.atMs = now();
        m_pending.remove(0, whole);
        return frame;
    }

    SerialDevice m_line;
    QElapsedTimer m_clock;
    QByteArray m_pending;
    qint64 m_lastSentMs = 0;
};

// Makes the condition for waitFor(). It captures by value because it outlives this call.
auto isFrame(int type, int destination, int source)
{
    return [=](const Frame &frame) { return frame.is(type, destination, source); };
}

// Holds the line to one device per test. The line exists only after start(), and the other helpers
// go through it, so none of them may be called earlier.
class MstpMaster : public ::testing::Test
{
protected:
    // A fatal failure in here returns to the test without ending it, which is why tests wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    void start(const QStringList &arguments)
    {
        m_line = std::make_unique<MstpLine>(arguments);
        ASSERT_TRUE(m_line->start()) << m_line->lastError().toStdString();
    }
    MstpLine &line() { return *m_line; }
    ScriptedDevice &device() { return m_line->device(); }

    // Records a failure when the device refuses the order. A test that expects a refusal has to
    // call device().control() itself.
    QJsonObject control(const QJsonObject &order)
    {
        const QJsonObject answer = device().control(order);
        EXPECT_TRUE(answer.value("ok").toBool()) << QJsonDocument(answer).toJson().constData();
        return answer;
    }
    // Hands the device an NPDU to send by itself. It goes out when the device next may send data,
    // normally with a token, not at once.
    void queue(int destination, const QByteArray &npdu)
    {
        control({{"op", "send"}, {"destination", destination}, {"hex", QString::fromLatin1(npdu.toHex())}});
    }
    QJsonObject state() { return control({{"op", "state"}}); }

    // The frames the device logged, those it heard or those it sent.
    QJsonArray logged(const QString &direction)
    {
        QJsonArray frames;
        for (const QJsonValue &frame : control({{"op", "frames"}}).value("frames").toArray()) {
            if (frame.toObject().value("direction").toString() == direction)
                frames.append(frame);
        }
        return frames;
    }
    // One entry for each frame heard, in the order of the log. The log goes on growing over a
    // test, so a comparison per case needs "clear_log" first.
    QStringList heardStatuses()
    {
        QStringList statuses;
        for (const QJsonValue &frame : logged("in"))
            statuses << frame.toObject().value("status").toString();
        return statuses;
    }

    // Plays the master `station` as the device polls it: answers the poll
    // and waits for the token the device then passes.
    std::optional<Frame> joinAs(int station, int deviceStation, int timeoutMs = 15000)
    {
        // Returns the next frame whatever its type, so the caller checks that it is the token.
        // Frames that came before the poll are then in line().skipped.
        if (!line().waitFor(isFrame(PollForMaster, station, deviceStation), timeoutMs))
            return std::nullopt;
        line().send(frame(ReplyToPoll, deviceStation, station));
        return line().next();
    }

private:
    std::unique_ptr<MstpLine> m_line;
};

TEST_F(MstpMaster, ItsTokenAndDataFramesCarryTheCrcsOfTheVectors)
{
    // Station 5 polls 6 first and reaches 16 only after ten unanswered usage timeouts, which the
    // long default time of joinAs() allows for.
    ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--max-master", "16"}));
    queue(0x10, QByteArray::fromHex("012230"));
    const std::optional<Frame> token = joinAs(0x10, 5);
    ASSERT_TRUE(token) << "station 16 was never polled";
    // Compared with literal octets, not with frame(), so that the CRC helpers of this test are
    // checked as well.
    EXPECT_EQ(token->octets, QByteArray::fromHex("55ff00100500008c"));
    // The queued data did not go out before the first pass; they follow when the device is given
    // the token back.
    line().send(frame(Token, 5, 0x10));
    const std::optional<Frame> data = line().next();
    ASSERT_TRUE(data);
    // The header says type 6, to 0x10, from 5, three octets of data. Octet 7, the header CRC, is
    // left out of both literals and is covered by crcsCorrect().
    EXPECT_EQ(data->octets.left(7), QByteArray::fromHex("55ff0610050003"));
    EXPECT_EQ(data->octets.mid(8), QByteArray::fromHex("01223010bd"));
    EXPECT_TRUE(data->crcsCorrect()) << describe(data);
    const std::optional<Frame> passed = line().next();
    EXPECT_TRUE(passed && passed->is(Token, 0x10, 5)) << describe(passed);
}

TEST_F(MstpMaster, AloneItGeneratesTheTokenAfterItsSlotAndPollsEveryOtherAddress)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "3", "--max-master", "6"}));
    // The token is for station 2, so the device only hears it and starts to time the silence after
    // it.
    line().send(frame(Token, 2, 1));  // heard: the silence starts now
    const qint64 heardMs = line().lastSentMs();
    const std::optional<Frame> first = line().next();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->is(PollForMaster, 4, 3)) << describe(first);
    // The device waits 500 ms and 10 ms more for each step of its station number: 530 ms for
    // station 3, less 5 ms of tolerance, gives 525.
    const int slotMs = 500 + 10 * 3 - 5;
    EXPECT_GE(first->atMs - heardMs, slotMs);
    // Each poll waits out its usage timeout. The polls are timed as a whole
    // from the token heard: a frame read late says nothing of when it came.
    qint64 last = first->atMs;
    // After 4 come 5 and 6, the highest master; then the addresses start again at 0 and stop
    // before the device's own, 3.
    const QList<int> stations{5, 6, 0, 1, 2};
    for (int station : stations) {
        const std::optional<Frame> poll = line().next();
        ASSERT_TRUE(poll);
        EXPECT_TRUE(poll->is(PollForMaster, station, 3)) << describe(poll);
        last = poll->atMs;
    }
    // Five more polls of at least 85 ms each (95 less a tolerance of 10) after the 525 ms make 950
    // ms.
    EXPECT_GE(last - heardMs, slotMs + stations.size() * (95 - 10));
    EXPECT_TRUE(waitUntil([&] { return state().value("sole_master").toBool(); }, 3000));
    const std::optional<Frame> maintenance = line().next();
    EXPECT_TRUE(maintenance && maintenance->is(PollForMaster, 4, 3)) << "a sole master still looks for others";
}

TEST_F(MstpMaster, ItsFirstTokenIsFollowedByPollsUntilASuccessorAnswers)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "20", "--max-master", "30"}));
    line().send(frame(Token, 20, 10));
    std::optional<Frame> poll = line().next();
    ASSERT_TRUE(poll);
    EXPECT_TRUE(poll->is(PollForMaster, 21, 20)) << describe(poll);
    // The poll for 21 was read above and stays unanswered, so the device has to move on to 22 by
    // itself.
    const std::optional<Frame> token = joinAs(22, 20);
    EXPECT_TRUE(token && token->is(Token, 22, 20)) << describe(token);
    // Nothing came between the poll for 21 and the one for 22.
    EXPECT_EQ(line().skipped.size(), 0) << "station 22 is the next one polled";
    const QJsonObject now = state();
    EXPECT_EQ(now.value("next_station").toInt(), 22);
    EXPECT_EQ(now.value("tokens_received").toInt(), 1);
}

TEST_F(MstpMaster, TokensGoRoundBothWays)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--max-master", "6"}));
    // This takes the first pass off the line, so that each round below reads the answer to its own
    // token.
    ASSERT_TRUE(joinAs(6, 5));
    for (int round = 0; round < 3; ++round) {
        line().send(frame(Token, 5, 6));
        const std::optional<Frame> back = line().next();
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->is(Token, 6, 5)) << "round " << round << ": " << describe(back);
        EXPECT_TRUE(back->crcsCorrect());
    }
    // Only the three tokens sent here count; the one the device generated to start the ring was
    // not received.
    EXPECT_EQ(state().value("tokens_received").toInt(), 3);
}

TEST_F(MstpMaster, EachTokenCarriesUpToMaxInfoFramesOfTheQueue)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--max-master", "6", "--max-info-frames", "2"}));
    ASSERT_TRUE(joinAs(6, 5));
    // The id is written over the invoke id at octet 3, so the order in which the three NPDUs leave
    // the queue can be seen.
    for (char id : {'\x01', '\x02', '\x03'}) {
        QByteArray npdu = readAck;
        npdu[3] = id;
        queue(6, npdu);
    }
    // With two info frames per token, the first token brings NPDUs 1 and 2 and the second the
    // remaining one.
    const QList<QList<int>> rounds = {{1, 2}, {3}};
    for (const QList<int> &round : rounds) {
        line().send(frame(Token, 5, 6));
        for (int id : round) {
            const std::optional<Frame> data = line().next();
            ASSERT_TRUE(data);
            EXPECT_TRUE(data->is(DataNotExpectingReply, 6, 5)) << describe(data);
            // Data too short to hold an id yield -1, a failed comparison instead of an index out
            // of range.
            EXPECT_EQ(data->data.size() > 3 ? int(data->data.at(3)) : -1, id);
        }
        const std::optional<Frame> token = line().next();
        EXPECT_TRUE(token && token->is(Token, 6, 5)) << describe(token);
    }
}

TEST_F(MstpMaster, ASoleMasterSendsItsQueueWithoutAnyOtherStation)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "3", "--max-master", "4"}));
    ASSERT_TRUE(waitUntil([&] { return state().value("sole_master").toBool(); }, 5000));
    // Station 9 lies above the highest master polled, 4, and never speaks; data can be sent to it
    // all the same.
    queue(9, readAck);
    const std::optional<Frame> data = line().waitFor(isFrame(DataNotExpectingReply, 9, 3));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data, readAck);
    for (const Frame &skipped : line().skipped)
        EXPECT_EQ(skipped.type, int(PollForMaster)) << "it only looks for other masters";
}

TEST_F(MstpMaster, PollsAndTestRequestsForItAreAnsweredAtOnceBroadcastsAndOthersNot)
{
    // By its 500 + 10 × 40 ms the device stays quiet for 900 ms before it makes a token. The 300
    // ms waits below end well before that, so its own polls do not mix with the answers.
    ASSERT_NO_FATAL_FAILURE(start({"--station", "40"}));
    struct Case { QByteArray request; QByteArray answer; };
    // An empty answer means that the line has to stay silent.
    const Case cases[] = {
        {frame(PollForMaster, 40, 1), frame(ReplyToPoll, 1, 40)},
        {frame(PollForMaster, 40, 77), frame(ReplyToPoll, 77, 40)},
        {frame(TestRequest, 40, 1, "\x01\x02\x03"), frame(TestResponse, 1, 40, "\x01\x02\x03")},
        {frame(TestRequest, 40, 1), frame(TestResponse, 1, 40)},
        {frame(PollForMaster, broadcast, 1), {}},
        {frame(Token, broadcast, 1), {}},
        {frame(TestRequest, broadcast, 1), {}},
        {frame(PollForMaster, 41, 1), {}},
        {frame(Token, 41, 1), {}},
        {frame(DataNotExpectingReply, 40, 1, readAck), {}},
        {frame(DataExpectingReply, broadcast, 1, readRequest), {}},
    };
    for (const Case &c : cases) {
        line().send(c.request);
        // The quiet time also outlasts the 250 ms after which Reply Postponed is sent, so one sent
        // to the broadcast request would show up here.
        EXPECT_EQ(line().drain(300).toHex(' '), c.answer.toHex(' ')) << c.request.toHex(' ').constData();
    }
    const QJsonArray heard = logged("in");
    // Frames it does not answer are logged too, even those for station 41; this makes index 9
    // below the tenth case, the data frame for 40.
    ASSERT_EQ(heard.size(), int(std::size(cases)));
    EXPECT_EQ(heard.at(9).toObject().value("data").toString(), QString::fromLatin1(readAck.toHex()));
}

TEST_F(MstpMaster, GarbageAndDamagedFramesAreSkippedUpToTheNextPreamble)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "40"}));
    const QByteArray poll = frame(PollForMaster, 40, 1);
    const QByteArray answer = frame(ReplyToPoll, 1, 40);
    const QByteArray badHeader = flipped(poll, 7, 0x01);
    const QByteArray badData = flipped(frame(DataNotExpectingReply, 40, 1, readAck), -1, 0x01);
    // Only a header is sent, with a length of 0x01F7 = 503, one more than allowed. Its CRC is
    // right, so the length is the one reason to reject it.
    const QByteArray tooLongHeader = QByteArray::fromHex("06280101f7");  // 503 data octets
    const QByteArray tooLong = QByteArray("\x55\xFF", 2) + tooLongHeader + char(headerCrc(tooLongHeader));
    // Each entry of `writes` is sent on its own, which lets a case split the preamble between two
    // writes. `statuses` is what the device has to log for the case.
    struct Case { const char *what; QList<QByteArray> writes; QStringList statuses; };
    const Case cases[] = {
        {"garbage first", {QByteArray::fromHex("0055005500") + poll}, {"good"}},
        {"a lone 55 kept", {QByteArray::fromHex("000055"), poll.mid(1)}, {"good"}},
        {"bad header crc", {badHeader + poll}, {"bad header crc", "good"}},
        {"503 data octets", {tooLong + poll}, {"too long", "good"}},
        {"bad data crc", {badData + poll}, {"bad data crc", "good"}},
        {"502 data octets", {frame(DataNotExpectingReply, 40, 1, QByteArray(502, '\x01')) + poll}, {"good", "good"}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(control({{"op", "clear_log"}}).value("ok").toBool());
        for (const QByteArray &octets : c.writes)
            line().send(octets);
        // Whatever comes before it, only the poll at the end of each case draws an answer; a data
        // frame that expects no reply stays unanswered.
        EXPECT_EQ(line().drain(300).toHex(' '), answer.toHex(' ')) << c.what;
        EXPECT_EQ(heardStatuses(), c.statuses) << c.what;
    }
}

TEST_F(MstpMaster, AFrameThatStopsHalfWayIsDroppedAfterTheFrameAbortTime)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "40"}));
    const QByteArray poll = frame(PollForMaster, 40, 1);
    // Five octets end in the middle of the header, before the length.
    line().send(poll.left(5));
    EXPECT_EQ(line().drain(300), QByteArray()) << "nothing answers half a poll";
    line().send(poll.mid(5));  // the rest, too late: noise now
    EXPECT_EQ(line().drain(300), QByteArray());
    line().send(poll);
    EXPECT_EQ(line().drain(300), frame(ReplyToPoll, 1, 40));
    // The late rest, 00 00 and the header CRC, holds no preamble, so it adds no entry of its own
    // to the log.
    EXPECT_EQ(heardStatuses(), (QStringList{"cut", "good"}));
}

TEST_F(MstpMaster, DataExpectingReplyGetsTheAutomaticReplyOrReplyPostponed)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "40"}));
    const QByteArray request = frame(DataExpectingReply, 40, 1, readRequest);

    line().send(request);
    std::optional<Frame> answer = line().next();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->is(ReplyPostponed, 1, 40)) << "no reply ordered: " << describe(answer);
    // The device holds the request for 250 ms in case a reply turns up, then postpones; 10 ms are
    // tolerance.
    EXPECT_GE(answer->atMs - line().lastSentMs(), 250 - 10);

    // The order stays in force for later requests: it answers this one and the next.
    control({{"op", "reply"}, {"hex", QString::fromLatin1(readAck.toHex())}});
    line().send(request);
    answer = line().next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->octets, frame(DataNotExpectingReply, 1, 40, readAck));
    // An automatic reply has to leave before the time for Reply Postponed comes.
    EXPECT_LT(answer->atMs - line().lastSentMs(), 250);

    QByteArray otherRequest = readRequest;
    otherRequest[4] = '\x2a';
    QByteArray otherAck = readAck;
    otherAck[3] = '\x2a';
    // The ordered reply still has invoke id 1; the device has to put 0x2A, the id of this request,
    // in its place.
    line().send(frame(DataExpectingReply, 40, 1, otherRequest));
    answer = line().next();
    EXPECT_EQ(answer ? answer->data : QByteArray(), otherAck) << "the reply names the request's invoke id";

    // An order without "hex" takes the automatic reply back, so the next request is left waiting.
    control({{"op", "reply"}});
    line().send(request);
    // The NPDU has to be queued while the request is still open. After 250 ms the device would
    // postpone, hence the limit of 200.
    ASSERT_TRUE(waitUntil([&] { return state().value("state").toString() == "ANSWER_DATA_REQUEST"; }, 200));
    queue(1, readAck);  // the answer ordered while the device waits
    answer = line().next();
    EXPECT_EQ(answer ? answer->octets : QByteArray(), frame(DataNotExpectingReply, 1, 40, readAck));
    EXPECT_EQ(state().value("queued").toInt(), 0) << "the answer is not sent again with the token";

    const QJsonArray heard = logged("in");
    // One request for each of the four steps; the one at index 2 carries the changed invoke id.
    ASSERT_EQ(heard.size(), 4);
    EXPECT_EQ(heard.at(0).toObject().value("data").toString(), QString::fromLatin1(readRequest.toHex()));
    EXPECT_EQ(heard.at(2).toObject().value("data").toString(), QString::fromLatin1(otherRequest.toHex()));
}

TEST_F(MstpMaster, ALateAutomaticReplyGoesOutWithTheNextToken)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "40"}));
    // 400 ms is past the 250 ms the device may hold a request, so it postpones first and the reply
    // becomes ready afterwards.
    control({{"op", "reply"}, {"hex", QString::fromLatin1(readAck.toHex())}, {"delay_ms", 400}});
    line().send(frame(DataExpectingReply, 40, 1, readRequest));
    std::optional<Frame> answer = line().next();
    EXPECT_TRUE(answer && answer->is(ReplyPostponed, 1, 40)) << describe(answer);
    // The token must not be sent before the reply is in the queue, or the device would have
    // nothing to send with it.
    EXPECT_TRUE(waitUntil([&] { return state().value("queued").toInt() == 1; }, 2000));
    line().send(frame(Token, 40, 1));
    answer = line().next();
    EXPECT_EQ(answer ? answer->octets : QByteArray(), frame(DataNotExpectingReply, 1, 40, readAck));
}

TEST_F(MstpMaster, QueuedDataExpectingReplyWaitsForTheReplyOrItsTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--max-master", "6"}));
    // `atLeastMs` of 0 marks a case where an answer ends the wait early. Without an answer the
    // reply timeout of 295 ms has to pass, less 10 ms of tolerance.
    struct Case { const char *what; QByteArray answer; int atLeastMs; };
    const Case cases[] = {
        {"the reply", frame(DataNotExpectingReply, 5, 6, readAck), 0},
        {"reply postponed", frame(ReplyPostponed, 5, 6), 0},
        {"no answer", {}, 295 - 10},
    };
    queue(6, readRequest);
    ASSERT_TRUE(joinAs(6, 5));
    for (const Case &c : cases) {
        line().send(frame(Token, 5, 6));
        // The wait is timed from the token, before the request it brings.
        const qint64 tokenSentMs = line().lastSentMs();
        const std::optional<Frame> request = line().waitFor(isFrame(DataExpectingReply, 6, 5));
        ASSERT_TRUE(request) << c.what;
        EXPECT_EQ(request->octets, frame(DataExpectingReply, 6, 5, readRequest)) << c.what;
        // Queued while the device still waits for its reply; the next frame has to be the token
        // all the same, and this request goes out in the next round.
        queue(6, readRequest);  // for the next case
        if (!c.answer.isEmpty())
            line().send(c.answer);
        const std::optional<Frame> token = line().next();
        ASSERT_TRUE(token) << c.what;
        EXPECT_TRUE(token->is(Token, 6, 5)) << c.what << ": " << describe(token);
        // The token was sent before the request it brought, so this lower bound holds even when
        // the test read the request late.
        EXPECT_GE(token->atMs - tokenSentMs, c.atLeastMs) << c.what;
        if (c.atLeastMs == 0) {
            EXPECT_LT(token->atMs - request->atMs, 295) << c.what;
        }
    }
    const QJsonArray heard = logged("in");
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const QJsonValue &entry) {
        return entry.toObject().value("data").toString() == QString::fromLatin1(readAck.toHex());
    })) << "the reply's data are logged";
}

TEST_F(MstpMaster, AFrameForAnotherStationEndsTheWaitForTheReply)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--max-master", "6"}));
    // Both come from station 6, which was asked, but are addressed to 9, so neither is the reply
    // the device waits for.
    const QByteArray others[] = {frame(DataNotExpectingReply, 9, 6, readAck), frame(ReplyPostponed, 9, 6)};
    queue(6, readRequest);
    ASSERT_TRUE(joinAs(6, 5));
    for (const QByteArray &other : others) {
        line().send(frame(Token, 5, 6));
        ASSERT_TRUE(line().waitFor(isFrame(DataExpectingReply, 6, 5)));
        line().send(other);
        // The limit of 200 ms is below the reply timeout of 295, so it has to be the frame that
        // ends the wait, not the time.
        EXPECT_TRUE(waitUntil([&] { return state().value("state").toString() == "IDLE"; }, 200)) << other.toHex().constData();
        EXPECT_EQ(line().drain(200), QByteArray()) << "someone else holds the token: no token pass";
        queue(6, readRequest);
    }
}

TEST_F(MstpMaster, TwoUnansweredTokenPassesMakeItLookForANewSuccessor)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--max-master", "8"}));
    // After this the test stays silent: station 6 took part once and then no longer uses the
    // token.
    const std::optional<Frame> first = joinAs(6, 5);
    ASSERT_TRUE(first && first->is(Token, 6, 5)) << describe(first);
    // Timed from the reply that brought the first pass.
    const qint64 joinedMs = line().lastSentMs();
    const std::optional<Frame> again = line().next();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->is(Token, 6, 5)) << describe(again);
    EXPECT_GE(again->atMs - joinedMs, 95 - 10);
    const std::optional<Frame> poll = line().next();
    ASSERT_TRUE(poll);
    EXPECT_TRUE(poll->is(PollForMaster, 7, 5)) << describe(poll);
    // Two usage timeouts lie between the first pass and this poll, one for each pass: 2 × 85 = 170
    // ms at least.
    EXPECT_GE(poll->atMs - joinedMs, 2 * (95 - 10));
}

TEST_F(MstpMaster, FaultsDamageTheFramesItSends)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "40"}));
    const QByteArray poll = frame(PollForMaster, 40, 1);
    const QByteArray answer = frame(ReplyToPoll, 1, 40);
    // The faults invert all eight bits of one octet: the header CRC, or for data the low octet of
    // their CRC.
    const QByteArray badHeader = flipped(answer, 7, 0xFF);
    const QByteArray badData = flipped(frame(DataNotExpectingReply, 1, 40, readAck), -2, 0xFF);
    struct Case { QJsonObject fault; QByteArray request; QByteArray sent; };
    // A cut without "keep" leaves half of the 8 octets, 4. A fault without "on" hits the next
    // frame sent; "on" names the kind of frame it waits for.
    const Case cases[] = {
        {{{"mode", "silence"}}, poll, {}},
        {{{"mode", "bad_header_crc"}}, poll, badHeader},
        {{{"mode", "cut"}, {"keep", 5}}, poll, answer.left(5)},
        {{{"mode", "cut"}}, poll, answer.left(4)},
        {{{"mode", "junk"}, {"hex", "0055aa"}}, poll, QByteArray::fromHex("0055aa") + answer},
        {{{"mode", "bad_data_crc"}}, frame(DataExpectingReply, 40, 1, readRequest), badData},
        {{{"mode", "silence"}, {"on", "data"}}, frame(DataExpectingReply, 40, 1, readRequest), {}},
    };
    // With an automatic reply in place a request is answered with a data frame, which the last two
    // faults need.
    control({{"op", "reply"}, {"hex", QString::fromLatin1(readAck.toHex())}});
    for (const Case &c : cases) {
        QJsonObject order = c.fault;
        order["op"] = "fault";
        control(order);
        line().send(c.request);
        // Longer than the 250 ms of Reply Postponed, so a silenced data reply that was followed by
        // one would be noticed.
        EXPECT_EQ(line().drain(350).toHex(' '), c.sent.toHex(' ')) << QJsonDocument(order).toJson().constData();
        // The intact answer to a second poll shows that the fault was used up by the frame before.
        line().send(poll);
        EXPECT_EQ(line().drain(300).toHex(' '), answer.toHex(' ')) << "one frame only";
    }
}

TEST_F(MstpMaster, AFaultWaitsForTheFrameKindItNames)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "40"}));
    // Two test responses are to be swallowed. The polls answered in between are of another kind
    // and do not use up the count.
    control({{"op", "fault"}, {"mode", "silence"}, {"on", "test_response"}, {"count", 2}});
    for (int round = 0; round < 2; ++round) {
        line().send(frame(PollForMaster, 40, 1));
        EXPECT_EQ(line().drain(300), frame(ReplyToPoll, 1, 40));
        line().send(frame(TestRequest, 40, 1));
        EXPECT_EQ(line().drain(300), QByteArray());
    }
    line().send(frame(TestRequest, 40, 1));
    EXPECT_EQ(line().drain(300), frame(TestResponse, 1, 40));
}

TEST_F(MstpMaster, ASlowFrameGoesOutLate)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "40"}));
    control({{"op", "fault"}, {"mode", "slow"}, {"ms", 150}});
    line().send(frame(PollForMaster, 40, 1));
    const std::optional<Frame> answer = line().next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->octets, frame(ReplyToPoll, 1, 40));
    EXPECT_GE(answer->atMs - line().lastSentMs(), 150 - 5);
}

TEST_F(MstpMaster, OffTheLineItHearsNothingAndThenStartsAfresh)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--max-master", "6"}));
    const QByteArray poll = frame(PollForMaster, 5, 6);
    const QByteArray answer = frame(ReplyToPoll, 6, 5);
    line().send(poll);
    ASSERT_EQ(line().drain(200), answer);
    // With "ms" the silence lasts for a time instead of a frame, and the device also ignores what
    // it hears meanwhile.
    control({{"op", "fault"}, {"mode", "silence"}, {"ms", 600}});
    QElapsedTimer off;
    off.start();
    // A token taken now would make the device send; it must not keep it for when it is back on the
    // line.
    line().send(frame(Token, 5, 6));
    EXPECT_EQ(line().drain(200), QByteArray());
    line().send(poll);
    EXPECT_EQ(line().drain(100), QByteArray());
    // Counted from after the order was accepted, 650 ms lie past the end of the 600 ms silence.
    ASSERT_TRUE(waitUntil([&] { return off.hasExpired(650); }, 2000));
    line().send(poll);
    EXPECT_EQ(line().drain(200), answer);
    // Frames that came during the silence are still logged, with a status of their own.
    EXPECT_EQ(heardStatuses(), (QStringList{"good", "off line", "off line", "good"}));
}

TEST_F(MstpMaster, OrdersItCannotCarryOutAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "40"}));
    // Each order has one wrong value: an unknown fault, an unknown frame kind, no data, a
    // destination that does not fit an octet, and 503 octets of data, one more than a frame holds.
    const QJsonObject orders[] = {
        {{"op", "fault"}, {"mode", "no_such_fault"}},
        {{"op", "fault"}, {"mode", "silence"}, {"on", "no_such_kind"}},
        {{"op", "send"}, {"destination", 1}, {"hex", ""}},
        {{"op", "send"}, {"destination", 256}, {"hex", "0100"}},
        {{"op", "send"}, {"destination", 1}, {"hex", QString(503 * 2, '0')}},
    };
    // Sent past the fixture's control(), which would count the refusal as a failure.
    for (const QJsonObject &order : orders)
        EXPECT_FALSE(device().control(order).value("ok").toBool()) << QJsonDocument(order).toJson().constData();
    EXPECT_EQ(state().value("queued").toInt(), 0);
}

TEST_F(MstpMaster, EveryFrameOfASessionDecodesInTsharkWithBothCrcsCorrect)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "5", "--max-master", "6"}));
    // Lets the device answer the request the test sends it later; the queued one is answered by
    // the test.
    control({{"op", "reply"}, {"hex", QString::fromLatin1(readAck.toHex())}});
    queue(6, readRequest);
    ASSERT_TRUE(joinAs(6, 5));
    line().send(frame(Token, 5, 6));
    ASSERT_TRUE(line().waitFor(isFrame(DataExpectingReply, 6, 5)));
    line().send(frame(DataNotExpectingReply, 5, 6, readAck));
    ASSERT_TRUE(line().waitFor(isFrame(Token, 6, 5)));
    line().send(frame(DataExpectingReply, 5, 6, readRequest));
    ASSERT_TRUE(line().waitFor(isFrame(DataNotExpectingReply, 6, 5)));
    line().send(frame(TestRequest, 5, 6, "\x10\x20"));
    ASSERT_TRUE(line().waitFor(isFrame(TestResponse, 6, 5)));

    // The log holds both directions, so the frames built by this test are dissected along with
    // those of the device.
    QList<QByteArray> frames;
    for (const QJsonValue &entry : control({{"op", "frames"}}).value("frames").toArray())
        frames << QByteArray::fromHex(entry.toObject().value("frame").toString().toLatin1());
    // A poll and its reply, three tokens, two requests with their replies and the test request
    // with its response make 11; repeated passes may add more.
    ASSERT_GE(frames.size(), 11);
    const DissectedFrames dissected = dissectMstpFrames(frames);
    EXPECT_TRUE(dissected.isClean()) << dissected.text.toStdString();
    EXPECT_EQ(dissected.text.count("BACnet MS/TP, Src"), frames.size());
    EXPECT_EQ(dissected.text.count("Data CRC: "), 6) << "both requests, both replies and the test frames carry data";
    EXPECT_EQ(dissected.text.count(QRegularExpression("Header CRC: 0x[0-9a-f]{2} \\[correct\\]")), frames.size());

    // Shows that the dissector does notice a wrong CRC, without which the clean result above would
    // prove little.
    EXPECT_FALSE(dissectMstpFrames({flipped(frames.first(), 7, 0x01)}).isClean()) << "a wrong header CRC is a warning";
}

} // namespace

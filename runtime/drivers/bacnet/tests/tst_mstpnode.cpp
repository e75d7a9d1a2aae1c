// The master state machine on a line whose clock the test drives: every
// frame the node writes, with the time it wrote it.
#include "bacnetmstpprotocoltransport.h"
#include "mstptesting.h"
#include "recordingclient.h"
#include "simulatedline.h"
#include "threadstart.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <functional>
#include <limits>

using namespace BACnet;

namespace {

// The expected times below are reckoned from this address: it makes the silence 500 + 50 = 550 ms,
// and the first address polled is 6.
constexpr short TS = 5;
// The node's IDLE silence before it generates the token.
constexpr qint64 noToken = 500 + 10 * TS;

QByteArray octets(std::initializer_list<unsigned char> list)
{
    return QByteArray(reinterpret_cast<const char *>(std::data(list)), static_cast<int>(list.size()));
}

// NPDUs: version 1 and the control octet, then an APDU's first octets.
const QByteArray requestNpdu = octets({0x01, 0x04, 0x00, 0x05, 0x01, 0x0C});
// The two NPDUs differ in the control octet, and the node chooses the frame type by it: 0x04 asks
// for a reply and goes out as type 5, 0x00 goes out as type 6.
const QByteArray plainNpdu = octets({0x01, 0x00, 0x10, 0x08});

QSharedPointer<BacnetAddress> station(unsigned char address)
{
    return QSharedPointer<BacnetAddress>::create(BacnetAddress::MSTP, BacnetAddress::LocalNetwork,
                                                 std::vector<unsigned char>{address});
}

// Gives the number of NPDU octets once the frame is accepted, or a negative value. Without `wait`
// it returns while the frame is still queued, so a test can call it before the node is started.
int send(BacnetMstpProtocolTransport &node, const QByteArray &npdu, unsigned char to, bool wait = false,
         int timeout = 0)
{
    return node.Send(reinterpret_cast<const unsigned char *>(npdu.constData()), 0, npdu.size(), station(to), wait,
                     timeout);
}

// "<time> <type> <destination>" of each frame, for readable differences.
QString describe(const SeenFrame &frame)
{
    // The suffix marks a frame that is damaged or does not come from station 5. Expected texts
    // have no suffix, so each comparison of frames also checks their validity and their source.
    return QStringLiteral("%1 %2 %3%4")
        .arg(frame.at)
        .arg(frame.frameType)
        .arg(frame.destination)
        .arg(frame.valid && frame.source == TS ? QString() : QStringLiteral(" BAD"));
}

// One node on a simulated line, run until its clock reaches the horizon.
class NodeRun
{
public:
    explicit NodeRun(qint64 horizon, short stationAddress = TS, unsigned char maxMaster = 127)
    {
        auto line = std::make_unique<SimulatedLine>(horizon);
        // Taken before the line is moved into the node, which owns it from then on. The pointer is
        // good only as long as `node` exists.
        m_line = line.get();
        node = std::make_unique<BacnetMstpProtocolTransport>(std::move(line), stationAddress, maxMaster, 1);
        node->setClient(&client);
    }
    ~NodeRun()
    {
        // After run() the clock stands at the horizon, so the line is released first and the node
        // stopped after that. Tests that stop the node themselves keep the same order.
        m_line->release();
        node->Stop();
    }

    SimulatedLine &line() { return *m_line; }

    // Whenever the node writes a frame of `frameType` to `destination`,
    // `reply` arrives `delay` ms later.
    void answer(unsigned char frameType, unsigned char destination, qint64 delay, const QByteArray &reply)
    {
        // Rules add up over several calls. The responder is replaced each time by one with its own
        // copy of all rules so far, so it does not read `m_rules` while the node is running. Every
        // rule that matches a frame delivers its reply, not only the first.
        m_rules.append(Rule{frameType, destination, delay, reply});
        m_line->setResponder([rules = m_rules](SimulatedLine &line, const QByteArray &frame) {
            const SeenFrame seen = seenFrame(0, frame);
            for (const Rule &rule : rules)
                if (seen.frameType == rule.frameType && seen.destination == rule.destination)
                    line.deliverIn(rule.delay, rule.reply);
        });
    }

    QList<SeenFrame> frames() const
    {
        QList<SeenFrame> seen;
        for (const SimulatedLine::Written &written : m_line->written())
            seen.append(seenFrame(written.at, written.octets));
        return seen;
    }

    // Runs the node until its clock stands at the horizon.
    QStringList run()
    {
        // A failure comes back as a line of text in place of the frames, so the caller's
        // comparison fails and shows the reason.
        if (!node->Start())
            return {QStringLiteral("not started")};
        if (!m_line->waitForHorizon())
            return {QStringLiteral("horizon not reached")};
        QStringList described;
        for (const SeenFrame &frame : frames())
            described.append(describe(frame));
        return described;
    }

    // Declared before the node and so destroyed after it, because the node keeps a pointer to it.
    RecordingClient client;
    std::unique_ptr<BacnetMstpProtocolTransport> node;

private:
    struct Rule
    {
        unsigned char frameType;
        unsigned char destination;
        qint64 delay;
        QByteArray reply;
    };
    SimulatedLine *m_line;
    QList<Rule> m_rules;
};

// One string with a frame on each line lets GoogleTest show a difference line by line.
std::string lines(const QStringList &list)
{
    return list.join('\n').toStdString();
}

// Must give the same text as describe() does for a valid frame from station 5.
QString frameAt(qint64 at, int frameType, int destination)
{
    return QStringLiteral("%1 %2 %3").arg(at).arg(frameType).arg(destination);
}

TEST(MstpNode, AloneItPollsEveryAddressThenUsesTheTokenAsSoleMaster)
{
    // An unanswered poll takes 95 ms, and there are 127 addresses besides the node's own: 550 +
    // 127 * 95 = 12615. The 250 ms added to the horizon leave room for the polls at +0, +95 and
    // +190, but not for the one at +285.
    const qint64 soleMasterAt = noToken + 127 * 95;
    NodeRun run(soleMasterAt + 250);
    // Queued before the start, it goes out with the first token the node holds.
    ASSERT_EQ(send(*run.node, plainNpdu, 9), plainNpdu.size());

    QStringList expected;
    // Starts at 6, reaches 127 at i = 121, goes on with 0 at i = 122 and ends with 4 at i = 126,
    // so the node's own address 5 is left out.
    for (int i = 0; i < 127; ++i)
        expected.append(frameAt(noToken + 95 * i, MSTP::PollForMaster, (TS + 1 + i) % 128));
    // A frame that expects no reply takes no time on this clock, so the poll after it carries the
    // same time.
    expected.append(frameAt(soleMasterAt, MSTP::DataNotExpectingReply, 9));
    // The maintenance polls for a new master go on, one address each time.
    expected.append(frameAt(soleMasterAt, MSTP::PollForMaster, 6));
    expected.append(frameAt(soleMasterAt + 95, MSTP::PollForMaster, 7));
    expected.append(frameAt(soleMasterAt + 190, MSTP::PollForMaster, 8));
    EXPECT_EQ(lines(run.run()), lines(expected));
    // The 127 polls have the indexes 0 to 126, so the data frame is at 127; the size is checked
    // before that index is used.
    ASSERT_GT(run.frames().size(), 127);
    EXPECT_EQ(run.frames().at(127).data.toHex(' '), plainNpdu.toHex(' '));
}

TEST(MstpNode, SmallerMaxMasterWrapsThePollsAtItsEnd)
{
    // The sixth poll falls at 550 + 475 = 1025 and the horizon at 1035, before a seventh at 1120.
    NodeRun run(noToken + 5 * 95 + 10, TS, 7);
    const QStringList frames = run.run();
    const QStringList expected{frameAt(noToken, 1, 6), frameAt(noToken + 95, 1, 7), frameAt(noToken + 190, 1, 0),
                               frameAt(noToken + 285, 1, 1), frameAt(noToken + 380, 1, 2),
                               frameAt(noToken + 475, 1, 3)};
    EXPECT_EQ(lines(frames), lines(expected));
}

// A script: frames that arrive at given times, answers to what the node
// writes, and the frames the node must write up to the horizon.
struct Delivery
{
    qint64 at;
    QByteArray octets;
};

// The arguments of one NodeRun::answer() call. The delay counts from the moment the node writes
// the matching frame, while the time of a Delivery is absolute.
struct Answer
{
    unsigned char frameType;
    unsigned char destination;
    qint64 delay;
    QByteArray reply;
};

struct ScriptCase
{
    const char *name;
    bool queueRequestTo6;   // a data-expecting-reply frame for station 6 waits for the token
    QList<Delivery> deliveries;
    QList<Answer> answers;
    // Set so that the run ends after the last expected frame and before the next one is due; a
    // longer run would add frames to the list.
    qint64 horizon;
    QStringList expected;
};

class MstpScript : public testing::TestWithParam<ScriptCase>
{
};

// The queue, the deliveries and the answers are all in place before run() starts the node, so
// nothing depends on how fast the two threads are.
TEST_P(MstpScript, WritesTheseFramesAtTheseTimes)
{
    const ScriptCase &c = GetParam();
    NodeRun run(c.horizon);
    if (c.queueRequestTo6) {
        ASSERT_EQ(send(*run.node, requestNpdu, 6), requestNpdu.size());
    }
    for (const Delivery &delivery : c.deliveries)
        run.line().deliverAt(delivery.at, delivery.octets);
    for (const Answer &answer : c.answers)
        run.answer(answer.frameType, answer.destination, answer.delay, answer.reply);
    EXPECT_EQ(lines(run.run()), lines(c.expected));
}

// mstpFrame() takes the destination before the source: both frames go from station 6 to the node.
const QByteArray tokenFrom6 = mstpFrame(MSTP::Token, TS, 6);
const QByteArray replyFrom6 = mstpFrame(MSTP::ReplyToPollForMaster, TS, 6);

QByteArray withOctet(QByteArray frame, int index, unsigned char value)
{
    frame[index] = static_cast<char>(value);
    return frame;
}

// How the times come about: in the first script the poll at 100 is answered at 105 and the token
// passed at once; with no sign of its use it is repeated 95 ms later at 200, and at 295 the search
// goes on with station 7. A cut frame arrives at 115, is given up 80 ms later at 195, and the 550
// ms of silence count from there. A request waits 295 ms for its reply, from 100 to 395. Whatever
// ends that wait at 120 lets the node go on with its token and poll, except data for another
// station: that drops the token, and the node is silent until 670.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MstpScript,
    testing::Values(
        ScriptCase{"first_token_polls_the_next_address_then_two_unanswered_passes_poll_beyond",
                   false,
                   {{100, tokenFrom6}},
                   {{MSTP::PollForMaster, 6, 5, replyFrom6}},
                   400,
                   {frameAt(100, 1, 6), frameAt(105, 0, 6), frameAt(200, 0, 6), frameAt(295, 1, 7),
                    frameAt(390, 1, 8)}},
        ScriptCase{"token_passing_both_ways",
                   false,
                   {{100, tokenFrom6}},
                   {{MSTP::PollForMaster, 6, 5, replyFrom6}, {MSTP::Token, 6, 10, tokenFrom6}},
                   140,
                   {frameAt(100, 1, 6), frameAt(105, 0, 6), frameAt(115, 0, 6), frameAt(125, 0, 6),
                    frameAt(135, 0, 6)}},
        ScriptCase{"a_bad_frame_after_the_pass_counts_as_the_successor_using_the_token",
                   false,
                   {{100, tokenFrom6}},
                   {{MSTP::PollForMaster, 6, 5, replyFrom6}, {MSTP::Token, 6, 10, withOctet(tokenFrom6, 7, 0)}},
                   140 + noToken,
                   {frameAt(100, 1, 6), frameAt(105, 0, 6), frameAt(115 + noToken, 1, 6),
                    frameAt(120 + noToken, 0, 6)}},
        // The successor's octets show it uses the token even when its frame
        // stops half-way: a second token would make two.
        ScriptCase{"a_frame_cut_after_the_pass_counts_as_the_successor_using_the_token",
                   false,
                   {{100, tokenFrom6}},
                   {{MSTP::PollForMaster, 6, 5, replyFrom6},
                    {MSTP::Token, 6, 10, mstpFrame(MSTP::DataNotExpectingReply, TS, 6, plainNpdu).left(9)}},
                   200 + noToken,
                   {frameAt(100, 1, 6), frameAt(105, 0, 6), frameAt(195 + noToken, 1, 6), frameAt(200 + noToken, 0, 6)}},
        ScriptCase{"directed_poll_for_master_answered_at_once",
                   false,
                   {{50, mstpFrame(MSTP::PollForMaster, TS, 3)}},
                   {},
                   50 + noToken + 10,
                   {frameAt(50, 2, 3), frameAt(50 + noToken, 1, 6)}},
        ScriptCase{"broadcast_poll_for_master_answered_with_the_next_token",
                   false,
                   {{50, mstpFrame(MSTP::PollForMaster, 0xFF, 3)}, {100, mstpFrame(MSTP::Token, TS, 3)}},
                   {},
                   150,
                   {frameAt(100, 2, 3), frameAt(100, 1, 6)}},
        ScriptCase{"broadcast_token_ignored",
                   false,
                   {{50, mstpFrame(MSTP::Token, 0xFF, 3)}},
                   {},
                   50 + noToken + 10,
                   {frameAt(50 + noToken, 1, 6)}},
        ScriptCase{"token_for_another_station_ignored",
                   false,
                   {{50, mstpFrame(MSTP::Token, 4, 3)}},
                   {},
                   50 + noToken + 10,
                   {frameAt(50 + noToken, 1, 6)}},
        ScriptCase{"test_request_answered",
                   false,
                   {{50, mstpFrame(MSTP::TestRequest, TS, 3)}},
                   {},
                   60,
                   {frameAt(50, 4, 3)}},
        ScriptCase{"unanswered_request_gets_reply_postponed_after_250ms",
                   false,
                   {{100, mstpFrame(MSTP::DataExpectingReply, TS, 3, requestNpdu)}},
                   {},
                   350 + noToken + 10,
                   {frameAt(350, 7, 3), frameAt(350 + noToken, 1, 6)}},
        ScriptCase{"reply_ends_the_wait",
                   true,
                   {{100, tokenFrom6}},
                   {{MSTP::DataExpectingReply, 6, 20, mstpFrame(MSTP::DataNotExpectingReply, TS, 6, plainNpdu)}},
                   200,
                   {frameAt(100, 5, 6), frameAt(120, 1, 6)}},
        ScriptCase{"no_reply_within_295ms",
                   true,
                   {{100, tokenFrom6}},
                   {},
                   400,
                   {frameAt(100, 5, 6), frameAt(395, 1, 6)}},
        ScriptCase{"reply_postponed_to_another_station_ends_the_wait",
                   true,
                   {{100, tokenFrom6}},
                   {{MSTP::DataExpectingReply, 6, 20, mstpFrame(MSTP::ReplyPostponed, 9, 6)}},
                   200,
                   {frameAt(100, 5, 6), frameAt(120, 1, 6)}},
        ScriptCase{"bad_frame_ends_the_wait",
                   true,
                   {{100, tokenFrom6}},
                   {{MSTP::DataExpectingReply, 6, 20,
                     withOctet(mstpFrame(MSTP::DataNotExpectingReply, TS, 6, plainNpdu), 9, 0x7F)}},
                   200,
                   {frameAt(100, 5, 6), frameAt(120, 1, 6)}},
        ScriptCase{"data_for_another_station_returns_to_idle",
                   true,
                   {{100, tokenFrom6}},
                   {{MSTP::DataExpectingReply, 6, 20, mstpFrame(MSTP::DataNotExpectingReply, 9, 6, plainNpdu)}},
                   120 + noToken + 10,
                   {frameAt(100, 5, 6), frameAt(120 + noToken, 1, 6)}}),
    [](const testing::TestParamInfo<ScriptCase> &info) { return std::string(info.param.name); });

// Station 8 is the successor, so the gap holds 6 and 7. Both are polled once with the first token
// before 8 answers, and then left alone for 50 passes.
TEST(MstpNode, EveryFiftiethTokenPollsOneAddressOfTheGapToTheNextStation)
{
    NodeRun run(3000);
    run.line().deliverAt(100, mstpFrame(MSTP::Token, TS, 8));
    run.answer(MSTP::PollForMaster, 8, 5, mstpFrame(MSTP::ReplyToPollForMaster, TS, 8));
    run.answer(MSTP::Token, 8, 10, mstpFrame(MSTP::Token, TS, 8));
    const QStringList frames = run.run();

    // Without times: "<type> <destination>".
    QStringList sequence;
    // Drops the first field, the time: "295 0 8" becomes "0 8".
    for (const QString &frame : frames)
        sequence.append(frame.section(' ', 1));
    const QString token = QStringLiteral("0 8");
    QStringList expected{QStringLiteral("1 6"), QStringLiteral("1 7"), QStringLiteral("1 8")};
    for (int i = 0; i < 50; ++i)
        expected.append(token);
    // The two gap addresses are polled in consecutive turns, with a token pass after each. Counted
    // from the poll of 7, the two passes here and the 48 below make 50 before the gap starts again
    // at 6.
    expected += {QStringLiteral("1 6"), token, QStringLiteral("1 7"), token, token};
    for (int i = 0; i < 48; ++i)
        expected.append(token);
    expected.append(QStringLiteral("1 6"));
    // The horizon leaves time for more frames than are listed, so only the beginning is compared.
    ASSERT_GE(sequence.size(), expected.size());
    EXPECT_EQ(lines(sequence.mid(0, expected.size())), lines(expected));
}

TEST(MstpNode, RequestIsHandedToTheClientWhoseAnswerGoesBackAtOnce)
{
    // Ends 10 ms before the silence would make the node generate a token, so the answer is the one
    // frame it writes.
    NodeRun run(100 + noToken - 10);
    // The client answers from within the call that hands it the request. The reply goes out at
    // 100, the time of the request, although the node holds no token.
    run.client.answer = [](BacnetMstpProtocolTransport *node, const RecordingClient::Received &received) {
        send(*node, plainNpdu, received.source);
    };
    const QByteArray request = mstpFrame(MSTP::DataExpectingReply, TS, 3, requestNpdu);
    run.line().deliverAt(100, request);
    EXPECT_EQ(lines(run.run()), lines(QStringList{frameAt(100, 6, 3)}));
    ASSERT_EQ(run.client.received().size(), 1);
    EXPECT_EQ(run.client.received().at(0).source, 3);
    EXPECT_EQ(run.client.received().at(0).data.toHex(' '), requestNpdu.toHex(' '));
    EXPECT_EQ(run.client.sourceTypes(), QList<unsigned char>{BacnetAddress::MSTP});
    EXPECT_EQ(run.frames().at(0).data.toHex(' '), plainNpdu.toHex(' '));
    // The fields are type, destination, source and data length. Notifications come from a thread
    // of their own and may arrive after run() has returned, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return run.client.notified() == QStringList{QStringLiteral("5 5 3 6")}; }))
        << run.client.notified().join('|').toStdString();
}

// A frame that ends a poll for master unexpectedly (another station holds
// a token too) ends this station's token, and IDLE then reads it as any
// other: data for this station are handed up, not lost with the token.
TEST(MstpNode, DataThatEndAPollForMasterAreStillHandedUp)
{
    // The poll goes out at 550 and the data arrive at 555, inside the wait for its answer. The
    // silence starts again from there, so the next poll is due at 1105 and the horizon is 1115.
    NodeRun run(2 * noToken + 15);
    run.line().deliverAt(noToken + 5, mstpFrame(MSTP::DataNotExpectingReply, TS, 6, plainNpdu));
    EXPECT_EQ(lines(run.run()), lines(QStringList{frameAt(noToken, 1, 6), frameAt(2 * noToken + 5, 1, 6)}));
    ASSERT_EQ(run.client.received().size(), 1);
    EXPECT_EQ(run.client.received().at(0).source, 6);
    EXPECT_EQ(run.client.received().at(0).data.toHex(' '), plainNpdu.toHex(' '));
    // Read twice, told once: every notification has run when the node stops.
    run.line().release();
    run.node->Stop();
    EXPECT_EQ(run.client.notified(), QStringList{QStringLiteral("6 5 6 4")});
}

TEST(MstpNode, DataForOtherStationsIsNotHandedUpButNotified)
{
    // The horizon lies before the 550 ms of silence are over, so the node writes nothing and its
    // part is only to listen.
    NodeRun run(200);
    run.line().deliverAt(50, mstpFrame(MSTP::DataNotExpectingReply, 9, 3, plainNpdu));
    run.line().deliverAt(60, mstpFrame(MSTP::DataNotExpectingReply, 0xFF, 3, plainNpdu));
    EXPECT_EQ(lines(run.run()), lines(QStringList()));
    ASSERT_EQ(run.client.received().size(), 1);
    EXPECT_EQ(run.client.received().at(0).data.toHex(' '), plainNpdu.toHex(' '));
    EXPECT_TRUE(waitUntil([&] { return run.client.notified().size() == 2; }));
    QStringList notified = run.client.notified();
    // Sorted as text, where "6 255" comes before "6 9", so that this test does not depend on the
    // order of arrival.
    notified.sort();
    EXPECT_EQ(notified, (QStringList{QStringLiteral("6 255 3 4"), QStringLiteral("6 9 3 4")}));
}

TEST(MstpNodeSend, WithoutStationAddressNothingIsQueued)
{
    NodeRun run(200, -1);
    EXPECT_EQ(send(*run.node, plainNpdu, 9), -1);
}

TEST(MstpNodeSend, RefusesMoreThanAFrameCarriesOrNoDestination)
{
    NodeRun run(200);
    const QByteArray tooLong = plainNpdu + QByteArray(MSTP::MaxDataLength, 'x');
    EXPECT_EQ(send(*run.node, tooLong, 9), -1);
    // The largest size accepted; the call above was refused for being four octets longer.
    EXPECT_EQ(send(*run.node, tooLong.left(MSTP::MaxDataLength), 9), MSTP::MaxDataLength);
    const auto data = reinterpret_cast<const unsigned char *>(plainNpdu.constData());
    EXPECT_EQ(run.node->Send(data, 0, plainNpdu.size(), {}, false, 0), -1);
    // An address object without any octets: it is not null, yet names no station, and is refused
    // just as the null one is.
    const auto noOctets = QSharedPointer<BacnetAddress>::create(BacnetAddress::MSTP, BacnetAddress::LocalNetwork);
    EXPECT_EQ(run.node->Send(data, 0, plainNpdu.size(), noOctets, false, 0), -1);
}

TEST(MstpNodeSend, WaitingTimesOutWhileTheFrameIsNotSentAndItStaysQueued)
{
    NodeRun run(noToken + 10);
    // The node has not been started, so nothing can write the frame and the wait must run out. The
    // caller gives up waiting, but the frame stays queued and leaves with the first token.
    EXPECT_EQ(send(*run.node, plainNpdu, 9, true, 30), BacnetMstpProtocolTransport::TimedOut);
    run.line().deliverAt(100, mstpFrame(MSTP::Token, TS, 6));
    const QStringList frames = run.run();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.first(), frameAt(100, 6, 9));
}

TEST(MstpNodeSend, WaitingReturnsOnceTheFrameIsWritten)
{
    // The peer hands the token back for ever; the node's clock runs on
    // until the test stops it.
    NodeRun run(std::numeric_limits<qint64>::max());
    run.line().deliverAt(100, mstpFrame(MSTP::Token, TS, 6));
    run.answer(MSTP::PollForMaster, 6, 5, replyFrom6);
    run.answer(MSTP::Token, 6, 10, tokenFrom6);
    ASSERT_TRUE(run.node->Start());
    // Called while the node runs on its own thread. The frame goes out with a token the node holds
    // after this call, and 5000 is the limit for that, not the time it takes.
    EXPECT_EQ(send(*run.node, plainNpdu, 0xFF, true, 5000), plainNpdu.size());
    run.line().release();
    run.node->Stop();
    // Counted after the stop, over all that was written: the waiting sender must cause one frame,
    // not a repeat with each token that comes round.
    int sent = 0;
    for (const SeenFrame &frame : run.frames())
        sent += frame.frameType == MSTP::DataNotExpectingReply && frame.destination == 0xFF && frame.data == plainNpdu;
    EXPECT_EQ(sent, 1);
}

TEST(MstpNodeStart, FailsWhenTheLineDoesNotOpenOrTheNodeRuns)
{
    NodeRun closed(200);
    closed.line().setOpenResult(false);
    EXPECT_FALSE(closed.node->Start());

    // Checks the second call: a node that already runs refuses another start.
    NodeRun running(200);
    ASSERT_TRUE(running.node->Start());
    EXPECT_FALSE(running.node->Start());
}

// Either thread of the node refused by the system: the node does not start
// and says which and why, and leaves no thread of its own running; a later
// start runs and notifies the client of every frame, in their order.
TEST(MstpNodeStart, AThreadTheSystemRefusesIsToldAndALaterStartRuns)
{
    struct Case
    {
        int refused;  // which of the node's thread starts, from 0
        const char *thread;
    };
    // The notification thread is started first and the node's thread second, so the indexes 0 and
    // 1 pick them in that order. In the second case one thread already runs when the start fails.
    for (const Case &row : {Case{0, "frame notification"}, Case{1, "MS/TP node"}}) {
        SCOPED_TRACE(row.thread);
        NodeRun run(200);
        run.line().deliverAt(50, mstpFrame(MSTP::DataNotExpectingReply, 9, 3, plainNpdu));
        run.line().deliverAt(60, mstpFrame(MSTP::DataNotExpectingReply, 0xFF, 3, plainNpdu));
        std::atomic<int> starts{0};
        // Called for each thread start, it gives an error number to refuse it or 0 to let it go
        // ahead. The counter goes up either way, which lets the test see below how many starts
        // were tried.
        ThreadStart::setRefusalForTesting(
            [&starts, &row](const QThread *) { return starts++ == row.refused ? EAGAIN : 0; });
        const bool started = run.node->Start();
        // Removed before anything is checked: the later start must not meet it, and it refers to
        // `starts` and `row`, which end with this round of the loop.
        ThreadStart::setRefusalForTesting({});
        EXPECT_FALSE(started);
        EXPECT_EQ(run.node->openFailure().toStdString(),
                  QStringLiteral("cannot start the %1 thread: the system allows no more threads")
                      .arg(QLatin1String(row.thread))
                      .toStdString());
        EXPECT_EQ(starts.load(), row.refused + 1) << "nothing started after the refusal";

        // Starts the same node again. The two frames were not used up by the failed start, and
        // with a horizon of 200 the node writes none of its own.
        EXPECT_EQ(lines(run.run()), lines(QStringList()));
        EXPECT_TRUE(run.node->openFailure().isEmpty()) << qPrintable(run.node->openFailure());
        // Stopped, the node has run every notification.
        run.line().release();
        run.node->Stop();
        // Not sorted here: after the stop both notifications must be there in the order in which
        // the frames arrived.
        EXPECT_EQ(run.client.notified(), (QStringList{QStringLiteral("6 9 3 4"), QStringLiteral("6 255 3 4")}));
    }
}

TEST(MstpNodeStart, BroadcastAddressIsTheMstpBroadcast)
{
    // Both parts of the address say broadcast: network 0xFFFF and the single station octet 0xFF.
    const auto address = BacnetMstpProtocolTransport::GetBroadcastAddress();
    EXPECT_EQ(address->type, BacnetAddress::MSTP);
    EXPECT_EQ(address->net, 0xFFFF);
    EXPECT_EQ(address->adr, std::vector<unsigned char>{0xFF});
    EXPECT_EQ(BacnetMstpProtocolTransport::getHeaderLength(), 8);
    EXPECT_EQ(BacnetMstpProtocolTransport::getMaxAdpuLength(), 3);
}

} // namespace

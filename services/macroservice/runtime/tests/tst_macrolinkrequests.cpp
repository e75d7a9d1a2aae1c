// A runner's line-protocol requests against a peer the test plays: the
// eight request codes, late answers, the time-out, stop requests and the
// interruptible delay.
#include "linkpeer.h"
#include "macrolinkrequests.h"
#include "synccommtools.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The fixture below registers only this link, so LinkId + 1 serves there as a link without a
// socket.
constexpr int LinkId = 3;

using Packer = std::function<int(char *, int)>;

// Runs one of the protocol's pack functions on a full-size buffer and keeps just the bytes it
// reports as written. A length of zero or less gives an empty array.
QByteArray packed(const Packer &pack)
{
    QByteArray buffer(SyncComm::BufferSize, '\0');
    const int length = pack(buffer.data(), buffer.size());
    return length > 0 ? buffer.left(length) : QByteArray();
}

// Only the address and the type are set, which is all these tests need, as the peer never looks a
// tag up.
CommunicatorCommand word(const QString &address)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = CommunicatorCommand::WordType;
    return command;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Another thread's stop request after 100 ms, as a runner gets one; the
// caller joins the thread.
std::thread stopLater(MacroLinkRequests &requests)
{
    // The pause lets the caller get into its wait first, so the stop interrupts a wait instead of
    // preceding it. The object is captured by reference and must outlive the thread.
    return std::thread([&requests] {
        sleepMs(100);
        requests.requestExit();
    });
}

class MacroLinkRequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        requests.addLink(LinkId, &peer);
        ASSERT_TRUE(requests.hasSocket(LinkId));
        // Long enough for the scripted answers, which come within a fraction of a second; tests
        // that measure time set their own limit.
        requests.setTimeout(2000);
    }

    // The peer answers the next request with what `answer` makes of its
    // sequence number, and keeps the request line.
    void answerNext(std::function<QByteArray(quint16)> answer)
    {
        // The answer function is copied into the script because the script goes on after this
        // method has returned. The request line is written by the script, so a test joins the peer
        // before it reads it.
        peer.run([this, answer](LinkPeer &end) {
            request = end.nextRequest();
            if (!request.isEmpty())
                end.send(answer(LinkPeer::sequenceOf(request)));
        });
    }

    LinkPeer peer;
    MacroLinkRequests requests;
    QByteArray request;
};

} // namespace

TEST_F(MacroLinkRequestsTest, EachRequestGoesOutWithItsCodeAndTakesItsAnswer)
{
    const QList<CommunicatorCommand> two{word("HR1"), word("HR2")};
    const QList<QByteArray> values{QByteArray("\x01\x00", 2), QByteArray("\x02\x00", 2)};
    using Answer = std::function<int(char *, int, quint16, bool)>;
    // Each row pairs a call with the pack function for its answer. The call returns true only for
    // the expected result, so the reads compare the values they got as well.
    const struct
    {
        const char *name;
        int code;
        std::function<bool(MacroLinkRequests &)> call;
        Answer answer;
    } cases[] = {
        {"write with read-back", SyncComm::Write,
         [&](MacroLinkRequests &r) { return r.write(LinkId, word("HR1"), values[0], true); }, PackSyncWriteRsp},
        {"read", SyncComm::Read, [&](MacroLinkRequests &r) { return r.read(LinkId, word("HR1")) == values[0]; },
         [&](char *b, int s, quint16 q, bool ok) { return PackSyncReadRsp(b, s, q, ok ? values[0] : QByteArray()); }},
        {"write only", SyncComm::WriteOnly,
         [&](MacroLinkRequests &r) { return r.write(LinkId, word("HR1"), values[0], false); }, PackSyncWriteOnlyRsp},
        {"multi read", SyncComm::MultiRead,
         [&](MacroLinkRequests &r) {
             QList<QByteArray> read;
             return r.multiRead(LinkId, two, read) && read == values;
         },
         [&](char *b, int s, quint16 q, bool ok) {
             // A failed multi read is answered with an empty list, just as a failed single read is
             // answered with an empty value.
             return PackSyncMultiReadRsp(b, s, q, ok ? values : QList<QByteArray>());
         }},
        {"multi write", SyncComm::MultiWrite,
         [&](MacroLinkRequests &r) { return r.multiWrite(LinkId, two, values, true); }, PackSyncMultiWriteRsp},
        {"multi write only", SyncComm::MultiWriteOnly,
         [&](MacroLinkRequests &r) { return r.multiWrite(LinkId, two, values, false); }, PackSyncMultiWriteOnlyRsp},
        {"block move direct", SyncComm::InplaceBmovDirect,
         [&](MacroLinkRequests &r) { return r.blockMove(LinkId, {word("HR1")}, {word("HR9")}, false); },
         PackSyncInplaceBmovDirectRsp},
        {"block move", SyncComm::InplaceBmov,
         [&](MacroLinkRequests &r) { return r.blockMove(LinkId, {word("HR1")}, {word("HR9")}, true); },
         PackSyncInplaceBmovRsp},
    };
    for (const auto &c : cases) {
        // The failing round checks that an answer with the right sequence number but a failure in
        // it makes the call return false.
        for (bool success : {true, false}) {
            answerNext([&](quint16 sequence) {
                return packed([&](char *b, int s) { return c.answer(b, s, sequence, success); });
            });
            EXPECT_EQ(c.call(requests), success) << c.name;
            // The script fills in the request, and its answer function refers to this round's
            // locals, so it has to be finished before either is used again.
            peer.join();
            EXPECT_EQ(LinkPeer::codeOf(request), c.code) << c.name;
            // The number on the wire must be the one the runner holds as its latest, because
            // answers are matched by it.
            EXPECT_EQ(LinkPeer::sequenceOf(request), requests.sequence()) << c.name;
        }
    }
    EXPECT_TRUE(requests.requestSent());
}

TEST_F(MacroLinkRequestsTest, LateAnswersToEarlierRequestsAreSkipped)
{
    const QByteArray value("\x34\x12", 2);
    peer.run([&](LinkPeer &end) {
        // The script needs the real sequence number to make answers that are one and two behind
        // it. The cast keeps the subtraction within 16 bits: for a sequence of 1 the stale numbers
        // are 0 and 65535.
        const quint16 sequence = LinkPeer::sequenceOf(end.nextRequest());
        // Answers to requests given up on, in pieces, then the real one.
        end.send(packed([&](char *b, int s) { return PackSyncReadRsp(b, s, quint16(sequence - 1), "\xff\xff"); }));
        sleepMs(30);
        const QByteArray stale =
            packed([&](char *b, int s) { return PackSyncReadRsp(b, s, quint16(sequence - 2), "\xee\xee"); });
        // The stale line arrives in two parts, so the reader has to keep the first 5 bytes until
        // the rest comes, and then drop the whole line.
        end.send(stale.left(5));
        sleepMs(30);
        end.send(stale.mid(5));
        sleepMs(30);
        const QByteArray real = packed([&](char *b, int s) { return PackSyncReadRsp(b, s, sequence, value); });
        // The real answer is split too: what is left of a dropped line must not get mixed into it.
        end.send(real.left(4));
        sleepMs(30);
        end.send(real.mid(4));
    });
    EXPECT_EQ(requests.read(LinkId, word("HR1")), value);
}

TEST_F(MacroLinkRequestsTest, SequenceNumbersWrapToOne)
{
    // The counter has 16 bits and gives 1 to 65535. Zero is left out, so after 65535 comes 1.
    for (int i = 1; i <= 65535; ++i)
        ASSERT_EQ(requests.nextSequence(), quint16(i));
    EXPECT_EQ(requests.nextSequence(), 1);
    EXPECT_EQ(requests.nextSequence(), 2);
}

TEST_F(MacroLinkRequestsTest, ASilentLinkEndsTheRequestAfterTheTimeOut)
{
    requests.setTimeout(300);
    QElapsedTimer clock;
    clock.start();
    // No script runs on the peer, so nothing answers and the time-out of 300 ms alone ends the
    // read.
    EXPECT_TRUE(requests.read(LinkId, word("HR1")).isEmpty());
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 1000);

    // Late lines on the socket do not stretch the wait.
    peer.run([](LinkPeer &end) {
        // The lines come 50 ms apart, the last at about 350 ms and thus past the 300 ms time-out.
        // They carry sequence 0, which no request uses, so none of them is taken as the answer.
        for (int i = 0; i < 8; ++i) {
            end.send("02\t0000\t00\n");
            sleepMs(50);
        }
    });
    clock.restart();
    EXPECT_FALSE(requests.write(LinkId, word("HR1"), "\x01\x00", false));
    EXPECT_LT(clock.elapsed(), 700);
}

TEST_F(MacroLinkRequestsTest, AStopRequestEndsTheWaitAtOnce)
{
    // The time-out is far above the 1000 ms allowed below, so an early end can only come from the
    // stop.
    requests.setTimeout(10000);
    std::thread stopper = stopLater(requests);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(requests.read(LinkId, word("HR1")).isEmpty());
    EXPECT_LT(clock.elapsed(), 1000);
    stopper.join();
    EXPECT_TRUE(requests.exitRequested());

    // While the stop stands, requests go out but are not waited for.
    clock.restart();
    // The write fails at once but has still been sent, as the peer's queue shows afterwards.
    EXPECT_FALSE(requests.write(LinkId, word("HR1"), "\x01\x00", true));
    EXPECT_LT(clock.elapsed(), 10000 / 2) << "the time-out is not waited for";
    // The peer has not read anything so far, so both requests are still waiting there in the order
    // they were sent: the read that was stopped, then the write.
    EXPECT_EQ(LinkPeer::codeOf(peer.nextRequest(100)), SyncComm::Read);
    EXPECT_EQ(LinkPeer::codeOf(peer.nextRequest(100)), SyncComm::Write);

    // After clearing, a request waits for its answer again, and the two abandoned ones do not
    // disturb it.
    requests.clearExit();
    EXPECT_FALSE(requests.exitRequested());
    answerNext([](quint16 sequence) { return packed([&](char *b, int s) { return PackSyncWriteRsp(b, s, sequence, true); }); });
    EXPECT_TRUE(requests.write(LinkId, word("HR1"), "\x01\x00", true));
}

TEST_F(MacroLinkRequestsTest, APeerThatHasGoneFailsTheRequestAtOnce)
{
    requests.setTimeout(5000);
    // The peer takes the request before it closes its end, so the runner is already waiting for an
    // answer when the connection goes.
    peer.run([](LinkPeer &end) {
        end.nextRequest();
        end.closeEnd();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(requests.read(LinkId, word("HR1")).isEmpty());
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(MacroLinkRequestsTest, ALinkWithoutSocketFailsEveryRequest)
{
    // The call must fail without sending anything, which is why requestSent() is still false at
    // the end.
    EXPECT_TRUE(requests.read(LinkId + 1, word("HR1")).isEmpty());
    EXPECT_FALSE(requests.write(LinkId + 1, word("HR1"), "\x01\x00", true));
    EXPECT_FALSE(requests.requestSent());
}

TEST_F(MacroLinkRequestsTest, DelayWaitsItsTimeUnlessStopped)
{
    using Result = MacroLinkRequests::DelayResult;
    QElapsedTimer clock;
    clock.start();
    // A delay of 0 returns as elapsed without waiting.
    EXPECT_EQ(requests.delay(0), Result::Elapsed);
    EXPECT_LT(clock.elapsed(), 250 / 2) << "shorter than any delay that waits";

    // A late answer during the delay does not shorten it.
    peer.run([](LinkPeer &end) {
        sleepMs(50);
        end.send("02\t0007\t0100\n");
    });
    clock.restart();
    EXPECT_EQ(requests.delay(250), Result::Elapsed);
    EXPECT_GE(clock.elapsed(), 245);
    EXPECT_LT(clock.elapsed(), 600);
    peer.join();

    std::thread stopper = stopLater(requests);
    clock.restart();
    EXPECT_EQ(requests.delay(5000), Result::Interrupted);
    EXPECT_LT(clock.elapsed(), 1000);
    stopper.join();
    // A stop that stands ends the next delay before it starts.
    EXPECT_EQ(requests.delay(5000), Result::Interrupted);
    requests.clearExit();
    EXPECT_EQ(requests.delay(10), Result::Elapsed);
    // Neither the delays nor the line received during one count as a request sent.
    EXPECT_FALSE(requests.requestSent());
}

namespace {

constexpr int OtherLinkId = 4;

// Two links, each played by a peer of its own, for the requests that go to
// several links at once.
class MacroLinkBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        requests.addLink(LinkId, &first);
        requests.addLink(OtherLinkId, &second);
        ASSERT_TRUE(requests.hasSocket(LinkId) && requests.hasSocket(OtherLinkId));
        requests.setTimeout(2000);
    }

    // One script takes both links' requests before it answers either, the
    // second link first: requests sent one after another never get there.
    void answerBothOnceBothAreOut(std::function<QByteArray(int code, quint16)> firstAnswer,
                                  std::function<QByteArray(int code, quint16)> secondAnswer)
    {
        // The functions are copied, as the script outlives this call. It runs on the first peer
        // but also serves the second, so joining the first is enough before the request lines are
        // read.
        first.run([=](LinkPeer &firstEnd) {
            firstRequest = firstEnd.nextRequest();
            // If the runner waited for the first answer before asking the second link, this would
            // come back empty and the script would end without answering, which makes the batch
            // fail.
            secondRequest = second.nextRequest(1000);
            if (firstRequest.isEmpty() || secondRequest.isEmpty())
                return;
            // The answers arrive in the opposite order to the requests, so values can't be
            // assigned to links by order of arrival.
            second.send(secondAnswer(LinkPeer::codeOf(secondRequest), LinkPeer::sequenceOf(secondRequest)));
            sleepMs(30);
            firstEnd.send(firstAnswer(LinkPeer::codeOf(firstRequest), LinkPeer::sequenceOf(firstRequest)));
        });
    }

    LinkPeer first;
    LinkPeer second;
    MacroLinkRequests requests;
    QByteArray firstRequest;
    QByteArray secondRequest;
};

// An empty value list is the protocol's error answer to a multi read; the failure cases below rely
// on that.
QByteArray readAnswer(quint16 sequence, const QList<QByteArray> &values)
{
    return packed([&](char *b, int s) { return PackSyncMultiReadRsp(b, s, sequence, values); });
}

// The two write requests have different answers, so the code of the request received decides:
// MultiWrite is the one with read-back, anything else is answered as write only.
QByteArray writeAnswer(int code, quint16 sequence, bool success)
{
    return packed([&](char *b, int s) {
        return code == SyncComm::MultiWrite ? PackSyncMultiWriteRsp(b, s, sequence, success)
                                            : PackSyncMultiWriteOnlyRsp(b, s, sequence, success);
    });
}

} // namespace

TEST_F(MacroLinkBatchTest, AMultiReadAsksEveryLinkBeforeItWaitsAndSortsTheAnswersByLink)
{
    const QList<QByteArray> firstValues{QByteArray("\x01\x00", 2), QByteArray("\x02\x00", 2)};
    const QList<QByteArray> secondValues{QByteArray("\x03\x00", 2)};
    answerBothOnceBothAreOut([&](int, quint16 sequence) { return readAnswer(sequence, firstValues); },
                             [&](int, quint16 sequence) { return readAnswer(sequence, secondValues); });
    MacroLinkRequests::LinkValues values;
    EXPECT_TRUE(requests.multiRead({{LinkId, {word("HR1"), word("HR2")}}, {OtherLinkId, {word("HR7")}}}, values));
    first.join();
    EXPECT_EQ(LinkPeer::codeOf(firstRequest), SyncComm::MultiRead);
    EXPECT_EQ(LinkPeer::codeOf(secondRequest), SyncComm::MultiRead);
    // Each link's request has a number of its own, even within one batch.
    EXPECT_NE(LinkPeer::sequenceOf(firstRequest), LinkPeer::sequenceOf(secondRequest));
    // The lists differ in length and content, so a mix-up of the two links would show.
    EXPECT_EQ(values.value(LinkId), firstValues);
    EXPECT_EQ(values.value(OtherLinkId), secondValues);
}

TEST_F(MacroLinkBatchTest, AMultiWriteReadsBackOnlyWhereAsked)
{
    const QList<QByteArray> one{QByteArray("\x05\x00", 2)};
    answerBothOnceBothAreOut([](int code, quint16 sequence) { return writeAnswer(code, sequence, true); },
                             [](int code, quint16 sequence) { return writeAnswer(code, sequence, true); });
    // The last argument names the links to be read back. Only the second is in it, so the first
    // gets MultiWriteOnly and the second MultiWrite.
    EXPECT_TRUE(requests.multiWrite({{LinkId, {word("HR1")}}, {OtherLinkId, {word("HR7")}}},
                                    {{LinkId, one}, {OtherLinkId, one}}, {OtherLinkId}));
    first.join();
    EXPECT_EQ(LinkPeer::codeOf(firstRequest), SyncComm::MultiWriteOnly);
    EXPECT_EQ(LinkPeer::codeOf(secondRequest), SyncComm::MultiWrite);
}

TEST_F(MacroLinkBatchTest, OneLinksFailureFailsTheBatch)
{
    // The second link fails in each row while the first succeeds, so one good answer must not be
    // enough for the batch.
    const struct
    {
        const char *name;
        std::function<bool(MacroLinkRequests &)> call;
        std::function<QByteArray(int, quint16)> failing;
    } cases[] = {
        {"read answered by an error",
         [](MacroLinkRequests &r) {
             MacroLinkRequests::LinkValues values;
             return r.multiRead({{LinkId, {word("HR1")}}, {OtherLinkId, {word("HR7")}}}, values);
         },
         [](int, quint16 sequence) { return readAnswer(sequence, {}); }},
        {"read answered with too few values",
         [](MacroLinkRequests &r) {
             MacroLinkRequests::LinkValues values;
             // Two addresses are asked for but the answer holds one value. It is well formed and
             // has the right sequence number, so only a comparison of the counts can reject it.
             return r.multiRead({{LinkId, {word("HR1")}}, {OtherLinkId, {word("HR7"), word("HR8")}}}, values);
         },
         [](int, quint16 sequence) { return readAnswer(sequence, {QByteArray("\x01\x00", 2)}); }},
        {"write answered by an error",
         [](MacroLinkRequests &r) {
             const QList<QByteArray> one{QByteArray("\x05\x00", 2)};
             // The empty last argument asks for no read-back, so both links get the write-only
             // request.
             return r.multiWrite({{LinkId, {word("HR1")}}, {OtherLinkId, {word("HR7")}}},
                                 {{LinkId, one}, {OtherLinkId, one}}, {});
         },
         [](int code, quint16 sequence) { return writeAnswer(code, sequence, false); }},
    };
    for (const auto &c : cases) {
        answerBothOnceBothAreOut(
            [](int code, quint16 sequence) {
                // The first link's answer has to suit reads and writes alike, so it is chosen by
                // the code of the request that arrived.
                return code == SyncComm::MultiRead ? readAnswer(sequence, {QByteArray("\x01\x00", 2)})
                                                   : writeAnswer(code, sequence, true);
            },
            c.failing);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(c.call(requests)) << c.name;
        EXPECT_LT(clock.elapsed(), 1000) << c.name;  // no wait for the time-out
        // The script writes the request members that the next round's script uses too, so it must
        // end first.
        first.join();
    }
}

TEST_F(MacroLinkBatchTest, ALinkWithoutSocketFailsTheBatchBeforeAnythingIsSent)
{
    MacroLinkRequests::LinkValues values;
    // The first link is valid and comes first, yet its peer receives nothing: all links are
    // checked before any request goes out, so a batch is not left half sent.
    EXPECT_FALSE(requests.multiRead({{LinkId, {word("HR1")}}, {OtherLinkId + 1, {word("HR7")}}}, values));
    EXPECT_FALSE(requests.requestSent());
    EXPECT_TRUE(first.nextRequest(100).isEmpty());
    // Nothing to ask is no failure.
    EXPECT_TRUE(requests.multiRead({}, values));
    EXPECT_TRUE(values.isEmpty());
}

TEST_F(MacroLinkBatchTest, AStopRequestEndsTheWaitForEveryLink)
{
    requests.setTimeout(10000);
    // Neither peer answers, so the batch is waiting for both links when the stop comes, and one
    // stop must end the whole wait rather than one link's share of it.
    std::thread stopper = stopLater(requests);
    QElapsedTimer clock;
    clock.start();
    MacroLinkRequests::LinkValues values;
    EXPECT_FALSE(requests.multiRead({{LinkId, {word("HR1")}}, {OtherLinkId, {word("HR7")}}}, values));
    EXPECT_LT(clock.elapsed(), 1000);
    stopper.join();
}

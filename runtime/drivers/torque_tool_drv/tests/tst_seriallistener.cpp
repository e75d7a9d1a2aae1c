// The listener on a line the test plays the controller on: the power-on
// test and its failures, reply mode, and replies split across reads, behind
// stray bytes and noise, with a wrong sum or an unknown code. Tool activity reaches the host's input notifier.
#include "cpctorquecontroller.h"
#include "khost.h"
#include "seriallistener.h"
#include "torquetesting.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

QByteArray powerOnAnswer(int step, const QList<QPair<int, QByteArray>> &fields = {})
{
    QByteArray answer(TorqueFrames::FrameSize, '\0');
    answer[0] = char(0x6B);
    answer[5] = char(step);
    answer[6] = 1;
    for (const auto &field : fields)
        answer.replace(field.first, field.second.size(), field.second);
    answer[46] = char(TorqueFrames::checkSum(answer));
    answer[47] = char(0x94);
    return answer;
}

// Answers each power-on request through `answer`.
ThreadedTestLine::Responder powerOnResponder(std::function<QByteArray(int step)> answer)
{
    return [answer](const QByteArray &frame) {
        return quint8(frame.at(0)) == 0x62 ? answer(frame.at(1)) : QByteArray();
    };
}

class TorqueListener : public ::testing::Test
{
protected:
    void SetUp() override { driver.initialize(&line); }

    void startPowerOnTest()
    {
        ASSERT_TRUE(driver.write(&line, torqueCommand(QStringLiteral("SendPowerOnTest")), QByteArray(1, 1)));
        ASSERT_TRUE(waitUntil([this] { return driver.listener()->isReplyMode(); }));
    }
    QByteArray result() { return driver.buffer(cpcTorqueController::PowerOnResult); }
    quint32 workCounter()
    {
        const QByteArray w = driver.buffer(cpcTorqueController::WorkVar);
        return quint8(w.at(58)) | quint8(w.at(59)) << 8;
    }
    static QByteArray workDone(quint32 number)
    {
        return torqueReply(0x1A, {{32, QByteArray::fromHex(QByteArray::number(number, 16).rightJustified(8, '0'))}});
    }

    ThreadedTestLine line;
    cpcTorqueController driver;
};

} // namespace

TEST_F(TorqueListener, RepliesWaitForThePowerOnTest)
{
    line.arrive(workDone(1));
    QThread::msleep(3 * ThreadedTestLine::QuietMs);
    EXPECT_FALSE(driver.listener()->isReplyMode());
    EXPECT_EQ(line.pending(), TorqueFrames::FrameSize) << "nothing reads before the test";
}

TEST_F(TorqueListener, APassedPowerOnTestFillsTheRecordAndRepliesFollow)
{
    line.setResponder(powerOnResponder([](int step) {
        return powerOnAnswer(step, {{1, QByteArray::fromHex("0001e240")}, {7, QByteArray::fromHex("0102")}});
    }));
    ASSERT_NO_FATAL_FAILURE(startPowerOnTest());
    ASSERT_EQ(line.written().size(), 4);
    for (int step = 1; step <= 4; ++step)
        EXPECT_EQ(line.written().at(step - 1), TorqueFrames::powerOnRequest(step));
    const QByteArray record = result();
    EXPECT_EQ(record.left(4).toHex(), "40e20100");
    EXPECT_EQ(record.mid(6, 4).toHex(), "01010101");
    EXPECT_EQ(record.mid(10, 2).toHex(), "0201");
    EXPECT_EQ(record.at(27), 1);
    EXPECT_EQ(record.at(28), 0);
    EXPECT_EQ(record.at(29), 0);

    line.arrive(workDone(5));
    EXPECT_TRUE(waitUntil([this] { return workCounter() == 1; }));
}

TEST_F(TorqueListener, AShortPowerOnAnswerEndsTheTestAsTimedOut)
{
    line.setResponder(powerOnResponder([](int step) { return powerOnAnswer(step).left(10); }));
    ASSERT_NO_FATAL_FAILURE(startPowerOnTest());
    EXPECT_EQ(line.written().size(), 1);
    EXPECT_EQ(result().at(29), 1);
    EXPECT_EQ(result().at(27), 1) << "finished";
}

TEST_F(TorqueListener, AnAnswerForAnotherStepEndsTheTestWithThatStep)
{
    line.setResponder(powerOnResponder([](int step) { return powerOnAnswer(step == 2 ? 3 : step); }));
    ASSERT_NO_FATAL_FAILURE(startPowerOnTest());
    EXPECT_EQ(line.written().size(), 2);
    EXPECT_EQ(result().at(28), 2);
    EXPECT_EQ(result().at(29), 0);
}

// What comes before, between or around the replies on the line: each
// case's pieces arrive one after the other, `pauseMs` apart, and exactly
// `counted` sound work replies are taken and `damaged` replies with a wrong
// sum counted (-1: noise may look like any number of them).
TEST_F(TorqueListener, RepliesAreFoundWhateverSurroundsThemOnTheLine)
{
    line.setResponder(powerOnResponder([](int step) { return powerOnAnswer(step); }));
    ASSERT_NO_FATAL_FAILURE(startPowerOnTest());
    QByteArray wrongSum = workDone(9);
    wrongSum[46] = char(~quint8(wrongSum.at(46)));
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise += char((i * 37 + 11) & 0xFF);
    const struct
    {
        const char *name;
        QList<QByteArray> pieces;
        int pauseMs;
        quint32 counted;
        qint64 damaged;
    } cases[] = {
        {"split across reads", {workDone(1).left(20), workDone(1).mid(20) + workDone(2)}, 20, 2, 0},
        {"a stray byte before a run", {QByteArray(1, '\0') + workDone(1) + workDone(2) + workDone(3)}, 0, 3, 0},
        {"a start code as the stray byte", {QByteArray(1, '\x1A') + workDone(1) + workDone(2)}, 0, 2, -1},
        {"a noise burst", {noise, workDone(1) + workDone(2)}, 0, 2, -1},
        {"a wrong sum", {wrongSum + workDone(1)}, 0, 1, 1},
        {"half a frame, then a pause", {workDone(1).left(24), workDone(2)}, 3 * ThreadedTestLine::QuietMs, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const quint32 before = workCounter();
        const qint64 damagedBefore = driver.listener()->damagedReplies();
        line.arriveInPieces(c.pieces, c.pauseMs);
        EXPECT_TRUE(waitUntil([&] { return workCounter() == before + c.counted; }))
            << workCounter() - before << " taken";
        // Nothing more comes of it once the line has been quiet a while.
        QThread::msleep(3 * ThreadedTestLine::QuietMs);
        EXPECT_EQ(workCounter(), before + c.counted);
        if (c.damaged >= 0)
            EXPECT_EQ(driver.listener()->damagedReplies() - damagedBefore, c.damaged);
    }
}

TEST_F(TorqueListener, AWrongSumIsCountedNotTakenAndAnUnknownCodeDropped)
{
    line.setResponder(powerOnResponder([](int step) { return powerOnAnswer(step); }));
    ASSERT_NO_FATAL_FAILURE(startPowerOnTest());
    QByteArray unknown = torqueReply(0x5A, {{32, QByteArray::fromHex("00000009")}});
    line.arrive(unknown);
    QByteArray wrongSum = workDone(1);
    wrongSum[46] = char(wrongSum.at(46) + 1);
    line.arrive(wrongSum);
    EXPECT_TRUE(waitUntil([this] { return driver.listener()->damagedReplies() == 1; }));
    line.arrive(workDone(2));
    EXPECT_TRUE(waitUntil([this] { return workCounter() == 1; }));
    EXPECT_EQ(quint8(driver.buffer(cpcTorqueController::WorkVar).at(67)), 2) << "neither bad frame left a trace";
}

TEST_F(TorqueListener, ToolActivityIsOperatorActivity)
{
    // The notices of the listeners of tests before this one wait in the
    // queue of the process-wide notifier: they are not this tool's.
    QCoreApplication::sendPostedEvents(KHost::userInputNotifier(), QEvent::MetaCall);
    std::atomic<int> heard{0};
    QObject listening;
    QObject::connect(KHost::userInputNotifier(), &KUserInputNotifier::userInput, &listening, [&] { ++heard; });
    line.setResponder(powerOnResponder([](int step) { return powerOnAnswer(step); }));
    ASSERT_NO_FATAL_FAILURE(startPowerOnTest());
    line.arrive(workDone(1));
    EXPECT_TRUE(waitUntil([&] { return heard == 1; }));
}

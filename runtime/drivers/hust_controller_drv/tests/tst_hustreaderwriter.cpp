// The thread object against a misbehaving controller on a fake channel:
// replies that repeat an old H code, bytes before DC2, short value fields,
// silence, a line that never falls quiet; immediate reads and writes. No
// wrong value reaches the driver in between, and values resume.
#include "driverhustcontroller.h"
#include "driverhustcontrollerreaderwriter.h"
#include "hustfakeline.h"
#include "husttesting.h"
#include "messagecapture.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using Type = CommunicatorCommand::DataType;

namespace {

// The panel runtime's mark on the application, made before the driver.
struct PanelRuntimeMark
{
    PanelRuntimeMark() { qApp->setProperty("wxr_env", true); }
    // An invalid QVariant removes the property, so nothing of the mark is left for the next test.
    ~PanelRuntimeMark() { qApp->setProperty("wxr_env", QVariant()); }
};

// Drives the thread object through the driver. The fake line is scripted from the test thread
// while the stream runs, so checks wait for a value or for a quiet point and do not assume timing.
class HustStream : public ::testing::Test
{
protected:
    DriverHustControllerReaderWriter *rw() { return driver.readerWriter(); }

    bool readsResume(const CommunicatorCommand &command, const QByteArray &value, const QList<QByteArray> &earlier = {},
                     int waitMs = ResumeWaitMs)
    {
        // The leading colons pick the free helper; without them the member, which has the same
        // name, would be found instead.
        return ::readsResume(driver, &line, command, value, earlier, waitMs);
    }

    // Starts the stream of `command` and waits for its first values.
    void start(const CommunicatorCommand &command, const QByteArray &value)
    {
        driver.setSessionCommand({command});
        // ASSERT needs a function that returns nothing, and it leaves only start(). Callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(readsResume(command, value));
    }

    // Constructed first and destroyed last. The driver, declared last, is destroyed while the line
    // it uses still exists.
    PanelRuntimeMark mark;
    HustFakeLine line;
    DriverHustController driver;
};

// Picks the frames that open with the named program, so a test can count writes without the stop
// and read frames mixed in between.
QList<QByteArray> framesOf(const HustFakeLine &line, const QByteArray &program)
{
    QList<QByteArray> found;
    for (const QByteArray &frame : line.frames()) {
        if (frame.startsWith(QByteArray("\x12%\r") + program))
            found << frame;
    }
    return found;
}

} // namespace

// Between the limits the pause is one millisecond per key: 12 keys give 12 ms, while 3 keys are
// raised to 5 and 40 are held at 30.
TEST(HustCyclePause, GrowsWithTheKeysWithinFiveToThirtyMs)
{
    const struct
    {
        int keys, pauseMs;
    } cases[] = {{1, 5}, {3, 5}, {12, 12}, {40, 30}, {99, 30}};
    for (const auto &c : cases)
        EXPECT_EQ(DriverHustControllerReaderWriter::cyclePauseMs(c.keys), c.pauseMs) << c.keys;
}

TEST_F(HustStream, AReplyWithTheOldHCodeAfterANewRequestIsRefusedAndAskedAgain)
{
    // Scripts the H codes of the replies after the next request. The driver ends up having taken
    // 0xa2 last, which is the code the next request then repeats.
    line.setHCodesAfterNextReadList({0xa1, 0xa2});
    line.setValue(1, 5);
    ASSERT_NO_FATAL_FAILURE(start(driverCommand("DW1", Type::DWordType), dwordBytes(5)));
    ASSERT_EQ(line.readListFrames(), 1);

    // A second tag makes a new request, whose first reply repeats the code
    // the driver took last.
    MessageCapture log;
    line.setHCodesAfterNextReadList({0xa2});
    line.setValue(2, 6);
    EXPECT_TRUE(readsResume(driverCommand("DW2", Type::DWordType), dwordBytes(6)));
    EXPECT_TRUE(log.contains(QStringLiteral("error0. H code is the same with previous data")));
    EXPECT_TRUE(log.contains(QStringLiteral("retrySendReadCommand")));
    // One request from the start, one for the new tag whose first reply is refused, and one more
    // that asks again.
    EXPECT_EQ(line.readListFrames(), 3);
    EXPECT_EQ(line.lastKeys(), QStringList({"d00001", "d00002"}));
}

TEST_F(HustStream, BytesBeforeDC2AreSkipped)
{
    const CommunicatorCommand run = driverCommand("DW10", Type::DWordType, 3);
    // The junk contains a carriage return and the beginning of a key, so a parser that did not
    // wait for DC2 could take it for a field.
    line.setGarbage(QByteArray("\x01junk\rd0000", 10));
    for (int i = 0; i < 3; ++i)
        line.setValue(10 + i, 100 + i);
    const QByteArray values = dwordBytes(100) + dwordBytes(101) + dwordBytes(102);
    driver.setSessionCommand({run});
    EXPECT_TRUE(readsResume(run, values));
    // Only the middle of the three values changes, which shows that the fields still fall to the
    // right keys behind the junk.
    line.setValue(11, 7);
    EXPECT_TRUE(readsResume(run, dwordBytes(100) + dwordBytes(7) + dwordBytes(102), {values}));
}

TEST_F(HustStream, AShortValueFieldKeepsTheKeysValue)
{
    const CommunicatorCommand run = driverCommand("DW1", Type::DWordType, 2);
    line.setValue(1, 1);
    line.setValue(2, 2);
    const QByteArray first = dwordBytes(1) + dwordBytes(2);
    ASSERT_NO_FATAL_FAILURE(start(run, first));

    // Shortens the field with index 1, the second key. The first key must move on to 10 while the
    // second stays at 2 and takes nothing from the cut digits of 20.
    line.setShortField(1);
    line.setValue(1, 10);
    line.setValue(2, 20);
    const QByteArray partly = dwordBytes(10) + dwordBytes(2);
    EXPECT_TRUE(readsResume(run, partly, {first}));

    // With -1 no field is cut, and the held back 20 arrives. The two earlier states may still be
    // seen on the way.
    line.setShortField(-1);
    EXPECT_TRUE(readsResume(run, dwordBytes(10) + dwordBytes(20), {first, partly}));
}

// After a flush the stream goes on inside a reply, so a cycle's bytes can
// begin in the reply before a short one: no value may be made of digits
// from two replies.
TEST_F(HustStream, AShortReplyIsNeverGluedToTheReplyBeforeIt)
{
    const CommunicatorCommand run = driverCommand("DW1", Type::DWordType, 2);
    // The digits differ within and between the two values, so a number pieced together from two
    // replies cannot look like a right one.
    line.setValue(1, 0x12345678);
    line.setValue(2, 0x9abcdef0);
    const QByteArray values = dwordBytes(0x12345678) + dwordBytes(0x9abcdef0);
    ASSERT_NO_FATAL_FAILURE(start(run, values));

    line.setFlushLandsMidReply(1);
    line.setShortField(1);
    QElapsedTimer watched;
    watched.start();
    // The values do not change during this time, so each read must be empty or exactly the known
    // pair. Watching for 1.5 s covers many cycles.
    while (!watched.hasExpired(1500)) {
        const QByteArray got = driver.read(&line, run);
        ASSERT_TRUE(got.isEmpty() || got == values) << got.toHex().constData();
        QThread::msleep(1);
    }
    line.setShortField(-1);
    // A new value has to come through, because an unchanged pair could also be an old one still
    // being served.
    line.setValue(2, 7);
    EXPECT_TRUE(readsResume(run, dwordBytes(0x12345678) + dwordBytes(7), {values}));
}

TEST_F(HustStream, SilenceTimesOutAfter32EmptyReadsAndAsksAgain)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    line.setValue(1, 3);
    ASSERT_NO_FATAL_FAILURE(start(dw, dwordBytes(3)));
    const int requests = line.readListFrames();

    line.setSilent(true);
    // Cleared after the silence begins, so the counts below cover only the silent time, and the
    // first request seen is the repeated one.
    line.clearLog();
    ASSERT_TRUE(waitUntil([&] { return line.readListFrames() > 0; }, 8000));
    EXPECT_GE(line.emptyReads(), 32);
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Read Time Out"));
    EXPECT_GE(line.stopFrames(), 1);
    EXPECT_GT(requests, 0);

    line.setSilent(false);
    line.setValue(1, 4);
    // The last good value, 3, may still be served before the new one; nothing else may.
    EXPECT_TRUE(readsResume(dw, dwordBytes(4), {dwordBytes(3)}));
}

TEST_F(HustStream, AnImmediateReadGivesTheValuesOrEndsEmptyWithinItsBudget)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    line.setValue(1, 3);
    ASSERT_NO_FATAL_FAILURE(start(dw, dwordBytes(3)));
    line.setValue(7, 70);
    line.setValue(8, 80);

    QByteArray response;
    // The response is checked right after the emit, so the signal has to be handled completely
    // before it returns.
    emit driver.getAddrValRightaway({"d00007", "d00008"}, &response);
    EXPECT_EQ(response.toHex(), (dwordBytes(70) + dwordBytes(80)).toHex());

    line.setSilent(true);
    // Old content shows whether a failed read really empties the response or just leaves it alone.
    response = "stale";
    QElapsedTimer waited;
    waited.start();
    emit driver.getAddrValRightaway({"d00007"}, &response);
    EXPECT_TRUE(response.isEmpty());
    EXPECT_GE(waited.elapsed(), DriverHustControllerReaderWriter::ReadBudgetMs);
    // On top of the read budget, time for three drains of the line is allowed.
    EXPECT_LT(waited.elapsed(), DriverHustControllerReaderWriter::ReadBudgetMs + 3 * HustLine::DrainBudgetMs);
}

TEST_F(HustStream, TheDrainOfALineThatNeverFallsQuietEnds)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    ASSERT_NO_FATAL_FAILURE(start(dw, dwordBytes(0)));
    // The line now keeps sending, so the drain cannot end by finding it quiet, only by its time
    // budget.
    line.setChatty(true);
    line.clearLog();
    QElapsedTimer waited;
    waited.start();
    rw()->stopLoopRead();
    EXPECT_LT(waited.elapsed(), HustLine::DrainBudgetMs + 500);
    // The stop frame goes again while the line keeps talking.
    EXPECT_GT(line.stopFrames(), 1);
    EXPECT_FALSE(line.streaming());
}

TEST_F(HustStream, AStoppedLoopTakesNoCycleAndStaysMarkedInProgress)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    ASSERT_NO_FATAL_FAILURE(start(dw, dwordBytes(0)));
    rw()->stopLoopRead();
    // Cycles the driver asked for before the stop find it stopped.
    QMetaObject::invokeMethod(rw(), "loopRead", Qt::BlockingQueuedConnection);
    // The blocking call before this one is queued behind any cycles already waiting, so when it
    // returns they have run. Only the next cycle is counted in the cleared log.
    line.clearLog();
    QMetaObject::invokeMethod(rw(), "loopRead", Qt::BlockingQueuedConnection);
    // The loop still counts as in progress although the cycle neither read nor wrote a byte.
    EXPECT_TRUE(rw()->readInProgress());
    EXPECT_EQ(line.emptyReads(), 0);
    EXPECT_TRUE(line.writes().isEmpty());
}

TEST_F(HustStream, DoubleWordWritesSendAFramePerValue)
{
    ASSERT_NO_FATAL_FAILURE(start(driverCommand("DW1", Type::DWordType), dwordBytes(0)));
    line.clearLog();
    // Five bytes for two double words: the second value has just one byte, 02, and is filled up
    // with zeros to 2. Each value goes to its own address, 10 and 11.
    QMetaObject::invokeMethod(rw(), "writeDWord", Qt::BlockingQueuedConnection, Q_ARG(QString, "DW10"), Q_ARG(int, 2),
                              Q_ARG(QByteArray, hex("0100000002")));
    QMetaObject::invokeMethod(rw(), "writeBit", Qt::BlockingQueuedConnection, Q_ARG(QString, "I5"), Q_ARG(bool, true));
    const QList<QByteArray> writes = framesOf(line, "O9012");
    ASSERT_EQ(writes.size(), 2);
    EXPECT_TRUE(writes.at(0).contains("\rN00010\rd00000001\r"));
    EXPECT_TRUE(writes.at(1).contains("\rN00011\rd00000002\r"));
    // The bit write to I5 must send no frame at all.
    EXPECT_TRUE(framesOf(line, "O9013").isEmpty());
    EXPECT_EQ(line.value(11), 2u);
}

TEST_F(HustStream, AFrameTheChannelDoesNotTakeWholeIsAFailedWrite)
{
    ASSERT_NO_FATAL_FAILURE(start(driverCommand("DW1", Type::DWordType), dwordBytes(0)));
    driver.clearSessionCommand();
    line.setWriteLimit(10);
    const struct
    {
        CommunicatorCommand command;
        QByteArray data;
        const char *error;
    } cases[] = {
        {driverCommand("DW10", Type::DWordType), dwordBytes(1), "Write Double Word Fail. "},
        {driverCommand("B10.1", Type::BitType), hex("01"), "Write Bit Fail. "},
    };
    for (const auto &c : cases) {
        // write() answers true although the frame will fail, because the failure comes to light
        // later. The test therefore waits for the error text instead of trusting the result.
        EXPECT_TRUE(driver.write(&line, c.command, c.data));
        EXPECT_TRUE(waitUntil([&] { return driver.getLastError() == QLatin1String(c.error); }))
            << qPrintable(driver.getLastError());
        EXPECT_TRUE(driver.hasError());
    }
}

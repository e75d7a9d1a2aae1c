// The SIR driver through the serial channel against the scripted SIR unit
// on a socat pty pair: start and stop, parameters both ways and the
// countdown, checked in the unit's memory, and the unit's misbehaviour:
// refusals, wrong sums, other commands and silence, with the node's retries
// 0 and 3; values resume and nothing wrong comes in between.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driversirctl.h"
#include "serialdevicetest.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

CommunicatorCommand sirCommand(const char *address, int bytes = 1)
{
    return driverCommand(address, CommunicatorCommand::BlockType, bytes);
}

// The scripted unit on one end of a pty pair, the link's serial channel as
// link control opens it on the other.
class SirLine : public SerialDeviceTest<DriverSirCtl>
{
protected:
    SirLine()
        : SerialDeviceTest(QStringLiteral("sir/sirdevice.py"), {}, 19200,
                           DriverSetting(SerialDeviceLink::TimeoutMs, 0, 0, 0))
    {
    }

    void useRetries(int retries) { useStation(0, retries); }

    QByteArray read(const char *address, int bytes = 1) { return driver.read(&channel, sirCommand(address, bytes)); }
    bool write(const char *address, const QByteArray &data)
    {
        return driver.write(&channel, sirCommand(address, data.size()), data);
    }
    int taken(int command) { return device.get(QStringLiteral("TAKEN"), command, 1).value(0, -1); }

    // The countdown read no more often than the driver asks, until it gives
    // `value` within 5 s; anything else that comes is a failure.
    bool countdownResumes(const QByteArray &value)
    {
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(5000)) {
            const QByteArray got = read("COUNTDOWN0", 2);
            if (!got.isEmpty() && got != value) {
                ADD_FAILURE() << "a wrong countdown in between: " << got.toHex().constData();
                return false;
            }
            if (got == value)
                return true;
            QThread::msleep(50);
        }
        return false;
    }
};

} // namespace

TEST_F(SirLine, StartAndStopReachTheUnit)
{
    waitForEveryAnswer();
    EXPECT_TRUE(write("START_SIR", QByteArray(1, 1))) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(QStringLiteral("RUN"), 0, 1), QList<int>{1});
    EXPECT_EQ(read("START_SIR").toHex(), QByteArray("01"));
    EXPECT_TRUE(write("STOP_SIR", QByteArray(1, 1))) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(QStringLiteral("RUN"), 0, 1), QList<int>{0});
    EXPECT_EQ(read("STOP_SIR").toHex(), QByteArray("01"));
    // A write of 0 sends nothing.
    EXPECT_TRUE(write("STOP_SIR", QByteArray(1, 0)));
    EXPECT_EQ(taken(3), 1);
    EXPECT_EQ(taken(4), 1);
    EXPECT_EQ(taken(0), 0);
}

TEST_F(SirLine, ParametersGoBothWays)
{
    waitForEveryAnswer();
    ASSERT_TRUE(device.set(QStringLiteral("PARAM"), 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(read("SIR_PARAM0", 10).toHex(), QByteArray("0102030405060708090a"));
    EXPECT_EQ(read("SIR_PARAM4", 2).toHex(), QByteArray("0506"));

    EXPECT_TRUE(write("SIR_PARAM8", QByteArray::fromHex("fe7f")));
    EXPECT_TRUE(write("SET_PARAM", QByteArray(1, 1))) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(QStringLiteral("PARAM"), 0, 10), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0xFE, 0x7F}));
    EXPECT_EQ(read("SET_PARAM").toHex(), QByteArray("01"));
    EXPECT_EQ(taken(0), 0);
}

TEST_F(SirLine, TheCountdownIsAskedAtMostOncePer950Ms)
{
    ASSERT_TRUE(device.set(QStringLiteral("COUNTDOWN"), 0, {0x34, 0x12}));
    EXPECT_EQ(read("COUNTDOWN0", 2).toHex(), QByteArray("3412"));
    ASSERT_TRUE(device.set(QStringLiteral("COUNTDOWN"), 0, {0x33, 0x12}));
    EXPECT_TRUE(read("COUNTDOWN0", 2).isEmpty());
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(taken(5), 1);
    EXPECT_TRUE(countdownResumes(QByteArray::fromHex("3312")));
    EXPECT_EQ(taken(5), 2);
}

TEST_F(SirLine, WrongAnswersAreTriedAgainWithRetriesAndFailWithout)
{
    ASSERT_TRUE(device.set(QStringLiteral("PARAM"), 0, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    for (const char *fault : {"bad_sum", "other_command", "refuse", "silence", "cut"}) {
        useRetries(0);
        ASSERT_TRUE(device.fault(QLatin1String(fault), 1)) << fault;
        EXPECT_TRUE(read("SIR_PARAM0", 10).isEmpty()) << fault;
        EXPECT_TRUE(driver.hasError()) << fault;

        useRetries(3);
        ASSERT_TRUE(device.fault(QLatin1String(fault), 3)) << fault;
        EXPECT_EQ(read("SIR_PARAM0", 10).toHex(), QByteArray("09080706050403020100")) << fault;
        EXPECT_FALSE(driver.hasError()) << fault << ": " << qPrintable(driver.getLastError());
    }
}

TEST_F(SirLine, ARefusedStartFailsEveryAttemptAndLeavesTheUnitStopped)
{
    ASSERT_TRUE(device.clearLog());
    useRetries(3);
    ASSERT_TRUE(device.fault(QStringLiteral("refuse"), 4));
    EXPECT_FALSE(write("START_SIR", QByteArray(1, 1)));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(device.requests().size(), 4);
    EXPECT_EQ(device.get(QStringLiteral("RUN"), 0, 1), QList<int>{0});
    EXPECT_EQ(read("START_SIR").toHex(), QByteArray("00"));
    // The unit answers again.
    EXPECT_TRUE(write("START_SIR", QByteArray(1, 1))) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(QStringLiteral("RUN"), 0, 1), QList<int>{1});
}

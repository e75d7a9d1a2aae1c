// The scale driver through the serial channel against the scripted scale
// board on a socat pty pair: the board information and the settings it
// brings, the weight, captures, the control commands checked in the board's
// memory, and its misbehaviour: refusals, answers without their end or that
// never end, silence, with the node's retries 0 and 3.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverscale.h"
#include "serialdevicetest.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

CommunicatorCommand scaleCommand(const char *address, int bytes)
{
    return driverCommand(address, CommunicatorCommand::BlockType, bytes);
}

// The scripted board on one end of a pty pair, the link's serial channel
// on the other, with a station time-out that a capture fits in.
class ScaleLine : public SerialDeviceTest<DriverScale>
{
protected:
    ScaleLine()
        : SerialDeviceTest(QStringLiteral("scale/scaledevice.py"), {QStringLiteral("--step"), QStringLiteral("2")},
                           115200, DriverSetting(400, 0, 0, 0))
    {
    }

    void useRetries(int retries) { useStation(0, retries); }

    QByteArray read(const char *address, int bytes) { return driver.read(&channel, scaleCommand(address, bytes)); }
    bool write(const char *address, const QByteArray &data)
    {
        return driver.write(&channel, scaleCommand(address, data.size()), data);
    }
    bool control(const char *address, int value) { return write(address, QByteArray(1, char(value))); }
    int memory(const char *area, int element = 0)
    {
        return device.get(QLatin1String(area), element, 1).value(0, -1);
    }
};

} // namespace

TEST_F(ScaleLine, TheBoardInformationAndItsSettingsAreTakenOnTheFirstRead)
{
    waitForEveryAnswer();
    EXPECT_EQ(read("boardInfo0", 19), QByteArray("Weighing board V1.3")) << qPrintable(driver.getLastError());
    EXPECT_EQ(read("boardInfo30", 14), QByteArray("Loadcell :5Kg\r"));
    EXPECT_EQ(read("capacityValue0", 4).toHex(), QByteArray("88130000"));
    EXPECT_EQ(read("limitUpDownValue0", 4).toHex(), QByteArray("b80b48f4"));
    EXPECT_EQ(read("caprateTime0", 2).toHex(), QByteArray("6400"));
    EXPECT_EQ(memory("TAKEN", 1), 1);
}

TEST_F(ScaleLine, TheWeightIsReadOnEveryRead)
{
    waitForEveryAnswer();
    for (const int grams : {1234, -5, 0}) {
        ASSERT_TRUE(device.set(QStringLiteral("WEIGHT"), 0, {grams}));
        const QByteArray text = QByteArray::number(grams).rightJustified(3, ' ') + "g \r";
        EXPECT_EQ(read("currentWeight0", 19), text) << grams << ": " << qPrintable(driver.getLastError());
    }
}

TEST_F(ScaleLine, ControlCommandsChangeTheBoard)
{
    EXPECT_TRUE(control("boardControl0", 2)) << qPrintable(driver.getLastError());
    EXPECT_EQ(memory("RATE"), 0);
    EXPECT_TRUE(control("boardControl1", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(memory("UARTOUT"), 1);

    EXPECT_TRUE(write("caprateTime0", QByteArray::fromHex("fa00")));
    EXPECT_TRUE(control("boardControl3", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(memory("CAPRATE"), 250);

    EXPECT_TRUE(write("limitUpDownValue1", QByteArray::fromHex("ffff")));
    EXPECT_TRUE(control("boardControl5", 2)) << qPrintable(driver.getLastError());
    EXPECT_EQ(memory("LIMIT", 1), -3);
    EXPECT_EQ(read("limitUpDownValue3", 1).toHex(), QByteArray("00"));

    EXPECT_TRUE(write("capacityValue0", QByteArray::fromHex("a05b0000")));
    EXPECT_TRUE(control("boardControl6", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(memory("CAPACITY"), 23000);

    EXPECT_TRUE(write("setValue0", "100"));
    EXPECT_TRUE(control("boardControl7", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(memory("SETPOINT"), 100);
    EXPECT_EQ(read("setValue10", 3), QByteArray(" OK"));

    ASSERT_TRUE(device.set(QStringLiteral("WEIGHT"), 0, {77}));
    EXPECT_TRUE(control("boardControl2", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(memory("WEIGHT"), 0);
    EXPECT_TRUE(control("boardControl8", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(read("boardControl0", 9).toHex(), QByteArray("020101010002010101"));
}

TEST_F(ScaleLine, AnUpperLimitTheBoardRefusesIsKeptAsOutOfRange)
{
    EXPECT_TRUE(write("capacityValue0", QByteArray::fromHex("f4010000")));
    EXPECT_TRUE(control("boardControl6", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(memory("CAPACITY"), 500);
    EXPECT_TRUE(write("limitUpDownValue0", QByteArray::fromHex("d007")));
    EXPECT_TRUE(control("boardControl5", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(read("limitUpDownValue2", 1).toHex(), QByteArray("01"));
    EXPECT_EQ(memory("LIMIT", 0), 3000);
}

TEST_F(ScaleLine, CapturesAreAskedAndCollected)
{
    waitForEveryAnswer();
    EXPECT_TRUE(control("boardControl4", 2)) << qPrintable(driver.getLastError());
    EXPECT_EQ(read("readbuf0", 6).toHex(), QByteArray("14002800ecff")) << qPrintable(driver.getLastError());
    EXPECT_EQ(read("readbuf1000", 2).toHex(), QByteArray("0300"));
    EXPECT_EQ(read("readbuf1001", 4).toHex(), QByteArray("28000000"));

    ASSERT_TRUE(device.set(QStringLiteral("CAPTURE"), 0, {1, -2}));
    ASSERT_TRUE(device.set(QStringLiteral("CAPTURE_COUNT"), 0, {2}));
    EXPECT_TRUE(control("boardControl4", 1)) << qPrintable(driver.getLastError());
    // The capture follows the OK once it is taken.
    EXPECT_EQ(read("readbuf0", 6).toHex(), QByteArray("0200fcff0000")) << qPrintable(driver.getLastError());
}

TEST_F(ScaleLine, RefusedOrUnansweredControlCommandsFailTheWrite)
{
    const struct
    {
        const char *fault;
        QJsonObject parameters;
    } faults[] = {
        {"refuse", {}},
        {"silence", {}},
        {"cut", {}},
        {"answer", {{QStringLiteral("text"), QStringLiteral("$Command KO!#\r\n")}}},
    };
    useRetries(3);
    for (const auto &f : faults) {
        ASSERT_TRUE(device.fault(QLatin1String(f.fault), 1, f.parameters)) << f.fault;
        EXPECT_FALSE(control("boardControl0", 2)) << f.fault;
        EXPECT_TRUE(driver.hasError()) << f.fault;
        EXPECT_FALSE(driver.getLastError().isEmpty()) << f.fault;
        EXPECT_EQ(read("boardControl0", 1).toHex(), QByteArray("00")) << f.fault;
    }
    // Not repeated: one refusal or silence each.
    // A silent board still carried its command out; only the refusal did not.
    EXPECT_EQ(memory("TAKEN", 4), 3);
    EXPECT_TRUE(control("boardControl0", 2)) << qPrintable(driver.getLastError());
}

TEST_F(ScaleLine, ACaptureWithoutItsEndFailsAndOneThatNeverEndsFailsAsTooLong)
{
    useRetries(0);
    ASSERT_TRUE(device.fault(QStringLiteral("no_end"), 1));
    EXPECT_TRUE(control("boardControl4", 2));
    EXPECT_TRUE(read("readbuf0", 2).isEmpty());
    EXPECT_TRUE(driver.hasError());

    ASSERT_TRUE(device.fault(QStringLiteral("endless"), 1,
                             {{QStringLiteral("bytes"), 40000}, {QStringLiteral("piece"), 4096},
                              {QStringLiteral("every_ms"), 1}}));
    EXPECT_TRUE(control("boardControl4", 2));
    EXPECT_TRUE(read("readbuf0", 2).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("answer too long"));

    // The board answers again.
    EXPECT_TRUE(control("boardControl4", 2));
    EXPECT_EQ(read("readbuf0", 2).toHex(), QByteArray("1400")) << qPrintable(driver.getLastError());
}

TEST_F(ScaleLine, ASilentWeightIsTriedAgainWithRetries)
{
    ASSERT_TRUE(device.set(QStringLiteral("WEIGHT"), 0, {42}));
    useRetries(0);
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 1));
    EXPECT_TRUE(read("currentWeight0", 19).isEmpty());
    EXPECT_TRUE(driver.hasError());
    useRetries(3);
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 2));
    EXPECT_EQ(read("currentWeight0", 19), QByteArray(" 42g \r")) << qPrintable(driver.getLastError());
    // Each of the five asked: silence only kept the answers back. A weight
    // answer names no request, so the first one after the silences could
    // be a late one of them: the weight is asked once more, and that
    // answer is the value.
    EXPECT_EQ(memory("TAKEN", 2), 5);
}

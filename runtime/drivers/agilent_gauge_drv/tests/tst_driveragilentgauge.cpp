// The XGS-600 driver on a scripted channel: the polls a read makes per group,
// the values it answers, refusals and attempts.
#include "communicatorcommand.h"
#include "driveragilentgauge.h"
#include "drivercommand.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Gives the doubles as raw bytes in the host's order, 8 for each value, the form in which the
// driver answers D registers.
QByteArray doubles(std::initializer_list<double> values)
{
    QByteArray bytes;
    for (double value : values)
        bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    return bytes;
}

// A controller with a unit and a pressure list; counts the polls.
class GaugeDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Station 0 makes the commands start with "#00", which the responder below matches to the
        // byte.
        channel.setStation(0);
        // Three retries mean up to four polls for one group.
        channel.setRetryTimes(3);
        // The responder looks at the members when a request arrives, so a test changes the next
        // answer by assigning pressures or unit. An unknown request gets an empty answer, which
        // the driver takes for silence.
        channel.setResponder([this](const QByteArray &request) -> QByteArray {
            if (request == "#000F\r")
                return pressures;
            if (request == "#0013\r")
                return unit;
            return QByteArray();
        });
    }

    QByteArray pressures = ">1.2E-03,OFF,3.5E+02\r";
    QByteArray unit = ">1\r";
    DriverAgilentGauge driver;
    ScriptedChannel channel;
};

} // namespace

TEST_F(GaugeDriver, ReadingPressuresPollsOnceAndAnswersFromTheImage)
{
    // 16 bytes are two doubles, D0 and D1. Both come from one answer, so a single poll has to do.
    const QByteArray values = driver.read(&channel, driverCommand("D0", CommunicatorCommand::BlockType, 16));
    EXPECT_FALSE(driver.hasError()) << driver.getLastError().toStdString();
    EXPECT_EQ(channel.sent, QList<QByteArray>{"#000F\r"});
    ASSERT_EQ(values.size(), 16);
    double first = 0, second = 0;
    // The bytes are copied out because a byte array's data need not be aligned for a double.
    std::memcpy(&first, values.constData(), 8);
    std::memcpy(&second, values.constData() + 8, 8);
    EXPECT_DOUBLE_EQ(first, 0.0012);
    EXPECT_TRUE(std::isnan(second));
}

TEST_F(GaugeDriver, EachAreaAnswersItsRegistersInItsSize)
{
    const float floatValue = 350.0f;
    // A D register takes 8 bytes, an F register 4, B and T registers 1 each. The unit name fills
    // T0 to T6 and each pressure text 10 bytes from T7 on, so the second gauge starts at T17. T0
    // with 20 bytes is 7 + 10 + 3 and needs both commands, while T0 with 7 bytes stays inside the
    // unit name and needs one. F3 and D63 lie behind the three items of the answer and still hold
    // zero. The lower-case "d2" works like "D2".
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QList<QByteArray> polls;
        QByteArray result;
    } cases[] = {
        {"d2", CommunicatorCommand::QWordType, 1, {"#000F\r"}, doubles({350.0})},
        {"F2", CommunicatorCommand::DWordType, 1, {"#000F\r"},
         QByteArray(reinterpret_cast<const char *>(&floatValue), 4)},
        {"F3", CommunicatorCommand::DWordType, 1, {"#000F\r"}, QByteArray(4, '\0')},
        {"B0", CommunicatorCommand::ByteType, 1, {"#0013\r"}, "\x01"},
        {"T0", CommunicatorCommand::BlockType, 20, {"#0013\r", "#000F\r"},
         QByteArray("mBar\0\0\0" "1.2E-03\0\0\0" "OFF", 20)},
        {"T17", CommunicatorCommand::BlockType, 4, {"#000F\r"}, QByteArray("OFF\0", 4)},
        {"T0", CommunicatorCommand::BlockType, 7, {"#0013\r"}, QByteArray("mBar\0\0\0", 7)},
        {"D63", CommunicatorCommand::QWordType, 1, {"#000F\r"}, doubles({0.0})},
    };
    for (const auto &c : cases) {
        // The channel is shared by the cases, so the log is emptied to hold the polls of this case
        // alone.
        channel.sent.clear();
        EXPECT_EQ(driver.read(&channel, driverCommand(c.address, c.type, c.length)).toHex(), c.result.toHex())
            << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << driver.getLastError().toStdString();
        EXPECT_EQ(channel.sent, c.polls) << c.address;
    }
}

TEST_F(GaugeDriver, RangesBeyondTheAreaAndUnknownLettersAreRefusedWithoutAPoll)
{
    // The end of the range counts, not just its start: D60 with 40 bytes asks for 5 doubles, and
    // 60 + 5 = 65 goes past the 64 gauges. T640 with 8 bytes ends at 648, one past the 647 text
    // bytes. F64 and B1 already start behind their area.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *error;
    } cases[] = {
        {"D60", CommunicatorCommand::BlockType, 40, "read D60> invalid request length"},
        {"F64", CommunicatorCommand::DWordType, 1, "read F64> invalid request length"},
        {"B1", CommunicatorCommand::ByteType, 1, "read B1> invalid request length"},
        {"T640", CommunicatorCommand::BlockType, 8, "read T640> invalid request length"},
        {"X1", CommunicatorCommand::ByteType, 1, "read X1> invalid reading address: X1"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(driver.read(&channel, driverCommand(c.address, c.type, c.length)).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError().toStdString(), c.error);
    }
    // The range and the letter are checked before the first request, so a refusal costs no time on
    // the line.
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(GaugeDriver, ABadAnswerIsPolledRetryPlusOneTimesAndPrefixedOnce)
{
    // The "?" stands where the ">" must be, so no answer starts here even though a number and a CR
    // follow.
    pressures = "?1.2E-03\r";
    EXPECT_TRUE(driver.read(&channel, driverCommand("D0", CommunicatorCommand::QWordType, 1)).isEmpty());
    // One first attempt and three retries.
    EXPECT_EQ(channel.sent.size(), 4);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D0> invalid response0"));

    pressures.clear();
    // Without this the four polls of the first half would be counted again.
    channel.sent.clear();
    EXPECT_TRUE(driver.read(&channel, driverCommand("D0", CommunicatorCommand::QWordType, 1)).isEmpty());
    EXPECT_EQ(channel.sent.size(), 4);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D0> no response"));
}

// What comes before the answer's ">" is none of it, and the answer ends at
// its CR whatever the read that brought it held behind it.
TEST_F(GaugeDriver, TheAnswerIsReadFromItsMarkToItsCr)
{
    // The noise holds a CR and digits of its own, so the search for the end must not begin before
    // the ">". None of these polls follows a failure, so the bytes behind the first CR are dropped
    // and the answer still counts.
    const struct
    {
        const char *name;
        QByteArray reply;
    } cases[] = {
        {"noise before", QByteArray("\x00\xff\r1.0E+00", 9) + ">1.2E-03,OFF\r"},
        {"the next answer behind", ">1.2E-03,OFF\r>02\r"},
        {"a refusal behind", ">1.2E-03,OFF\r?FF\r"},
    };
    for (const auto &c : cases) {
        pressures = c.reply;
        EXPECT_EQ(driver.read(&channel, driverCommand("D0", CommunicatorCommand::QWordType, 1)), doubles({0.0012}))
            << c.name << ": " << driver.getLastError().toStdString();
        EXPECT_FALSE(driver.hasError()) << c.name;
    }
}

// After a failed poll the controller's first answer may be the late reply
// to it: read together with more bytes behind it, it gives no value.
TEST_F(GaugeDriver, AFirstAnswerAfterAFailureReadWithMoreBehindItIsNoValue)
{
    // Without retries each read is a single attempt, which puts the failed poll and the doubtful
    // answer into two separate reads.
    channel.setRetryTimes(0);
    const QByteArray sound = pressures;
    pressures.clear();
    EXPECT_TRUE(driver.read(&channel, driverCommand("D0", CommunicatorCommand::QWordType, 1)).isEmpty());
    // ">2\r" is whole by itself and would give D0 the value 2.0 if it were taken. The sound answer
    // behind it must not rescue the read either.
    pressures = ">2\r" + sound;
    EXPECT_TRUE(driver.read(&channel, driverCommand("D0", CommunicatorCommand::QWordType, 1)).isEmpty());
    EXPECT_TRUE(driver.hasError());
}

TEST_F(GaugeDriver, AFailedPollLeavesTheImageAndValuesResumeAfterwards)
{
    EXPECT_EQ(driver.read(&channel, driverCommand("D0", CommunicatorCommand::QWordType, 1)), doubles({0.0012}));
    // The CR is missing, so 0.99 must not come out, neither now nor in the next read.
    pressures = ">9.9E-01";
    EXPECT_TRUE(driver.read(&channel, driverCommand("D0", CommunicatorCommand::QWordType, 1)).isEmpty());
    pressures = ">2.0E-03\r";
    // The first answer after the failure arrives alone here, with nothing behind it, and the value
    // comes through.
    EXPECT_EQ(driver.read(&channel, driverCommand("D0", CommunicatorCommand::QWordType, 1)), doubles({0.002}));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(GaugeDriver, BitsReadNothingWithoutAFailureAndEveryWriteFails)
{
    // An empty result alone is no sign of failure; a caller has to ask hasError.
    EXPECT_TRUE(driver.read(&channel, driverCommand("D0", CommunicatorCommand::BitType, 1)).isEmpty());
    EXPECT_FALSE(driver.hasError());
    // The address and the data would fit a D register; the refusal does not depend on them.
    EXPECT_FALSE(driver.write(&channel, driverCommand("D0", CommunicatorCommand::QWordType, 1), doubles({1.0})));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("no support writing"));
    EXPECT_TRUE(channel.sent.isEmpty());
}

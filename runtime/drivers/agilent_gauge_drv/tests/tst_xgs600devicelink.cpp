// The XGS-600 driver through the serial channel against the scripted gauge
// controller on a socat pty pair: every area read, one poll per group, and
// the controller's misbehaviour: no wrong value comes in between and values
// resume.
#include "communicatorcommand.h"
#include "driveragilentgauge.h"
#include "drivercommand.h"
#include "serialdevicelink.h"
#include "valuebytes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class Xgs600Line : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure inside start() only leaves that function, so the macro is needed to end
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(link.start());
        // The third value keeps a trailing zero on purpose of the texts: D2 reads it as 760, while
        // T27 must give "7.600E+02" character by character.
        const QJsonObject order{{"op", "set"}, {"area", "GAUGE"}, {"start", 0},
                                {"values", QJsonArray{"1.2E-03", "OFF", "7.600E+02"}}};
        ASSERT_TRUE(link.device.control(order).value(QStringLiteral("ok")).toBool());
        ASSERT_TRUE(link.device.set(QStringLiteral("UNIT"), 0, {2}));
    }

    SerialDeviceLink link{QStringLiteral("instruments/xgs600device.py"), {QStringLiteral("--gauges"), QStringLiteral("3")}};
    DriverAgilentGauge driver;
};

} // namespace

TEST_F(Xgs600Line, EveryAreaIsReadWithOnePollPerGroup)
{
    link.waitForEveryAnswer();
    const float floatValue = 760.0f;
    // Text positions follow from 7 bytes of unit name and 10 for each gauge, so the third gauge's
    // text begins at 7 + 2 * 10 = 27. T0 with 20 bytes reaches from the unit name into the second
    // gauge's text, which takes two polls; the other ranges stay within one group.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QByteArray result;
        int polls;
    } cases[] = {
        {"D0", CommunicatorCommand::QWordType, 1, doubleBytes(0.0012), 1},
        {"D2", CommunicatorCommand::QWordType, 1, doubleBytes(760.0), 1},
        {"F2", CommunicatorCommand::DWordType, 1, QByteArray(reinterpret_cast<const char *>(&floatValue), 4), 1},
        {"B0", CommunicatorCommand::ByteType, 1, "\x02", 1},
        {"T0", CommunicatorCommand::BlockType, 20, QByteArray("Pascal\0" "1.2E-03\0\0\0" "OFF", 20), 2},
        {"T27", CommunicatorCommand::BlockType, 10, QByteArray("7.600E+02\0", 10), 1},
    };
    for (const auto &c : cases) {
        // The device logs every request, so the log is cleared to count the polls of one case.
        ASSERT_TRUE(link.device.clearLog());
        EXPECT_EQ(driver.read(&link.channel, driverCommand(c.address, c.type, c.length)).toHex(), c.result.toHex())
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(link.device.requests().size(), c.polls) << c.address;
    }
    // A gauge that is off reads NaN.
    double off = 0;
    const QByteArray second = driver.read(&link.channel, driverCommand("D1", CommunicatorCommand::QWordType));
    // The copy below takes 8 bytes, so a shorter answer has to end the test first.
    ASSERT_EQ(second.size(), 8);
    std::memcpy(&off, second.constData(), 8);
    EXPECT_TRUE(std::isnan(off));
}

TEST_F(Xgs600Line, AMisbehavingControllerGivesNoWrongValueAndValuesResume)
{
    const CommunicatorCommand command = driverCommand("D0", CommunicatorCommand::QWordType);
    // The "items" case sends 65 values, one more than the image has gauges, so the reply passes
    // the frame check and is refused by the store: "invalid response1" instead of "invalid
    // response0".
    const ExpectedFault cases[] = {
        {"no_prompt", {}, "read D0> invalid response0"},
        {"items", {{"n", 65}}, "read D0> invalid response1"},
        {"silence", {}, "read D0> no response"},
        {"cut", {{"keep", 5}}, "read D0> invalid response0"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(link.device.fault(QString::fromLatin1(c.mode), 2, c.parameters));
        link.useTimeoutFor(c);
        EXPECT_TRUE(driver.read(&link.channel, command).isEmpty()) << c.mode;
        // The error has to be looked at before the reads that follow, because each read begins by
        // clearing it.
        EXPECT_EQ(driver.getLastError().toStdString(), c.error) << c.mode;
        link.useShortTimeout();
        // The reading must come back to the value set in SetUp on the same driver, without a
        // restart.
        EXPECT_TRUE(link.readsResume(driver, command, doubleBytes(0.0012))) << c.mode;
    }
    // Retries ride out a fault.
    link.useStation(3);
    ASSERT_TRUE(link.device.fault(QStringLiteral("no_prompt"), 2));
    // The same fault that emptied the read above now ends in the right value and leaves no error
    // behind.
    EXPECT_EQ(driver.read(&link.channel, command), doubleBytes(0.0012));
    EXPECT_FALSE(driver.hasError());
}

// The CD33 driver through the serial channel against the scripted sensor
// on a socat pty pair: every setting read and written, checked in the
// sensor's memory, the kept settings surviving a restart of the driver, and
// the sensor's misbehaviour: no value comes in between and values resume.
#include "driveroptexdisp33.h"
#include "optextesting.h"
#include "serialdevicelink.h"
#include "tempappdir.h"

#include <QJsonObject>

#include <gtest/gtest.h>


namespace {

// Every test gets a new fixture, so sensor memory, request log and kept settings do not pass from
// one test to the next. The helpers work on two sides: set and setting touch the sensor's memory
// directly through link.device, while read and write go through the driver and the serial channel.
// A test compares the two sides, so a driver that only remembers its own writes does not pass.
class Cd33Line : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fatal assertions end SetUp early; gtest then skips the test body, which would
        // otherwise run without a sensor.
        ASSERT_TRUE(app.isValid());
        // A fatal failure inside start() only returns from start() itself, so this wrapper is what
        // makes SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(link.start());
    }

    // A device that hands back nothing gives -1, which is no expected result in these tests, so a
    // failed look at the memory cannot pass as a setting of 0.
    int setting(const char *area) { return link.device.get(QString::fromLatin1(area), 0, 1).value(0, -1); }
    bool set(const char *area, int value) { return link.device.set(QString::fromLatin1(area), 0, {value}); }
    QByteArray read(const char *address, CommunicatorCommand::DataType type)
    {
        return driver.read(&link.channel, optexCommand(address, type));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, quint8 value)
    {
        // The driver takes its data as bytes; 230 keeps its bit pattern in the cast even where
        // char is signed.
        return driver.write(&link.channel, optexCommand(address, type), QByteArray(1, char(value)));
    }

    // Declared first, so it is built before the link and the driver and destroyed after them.
    TempAppDir app;
    SerialDeviceLink link{QStringLiteral("optex/optexsensor.py"), {QStringLiteral("--model"), QStringLiteral("cd33")}};
    DriverOptexDisp33 driver;
};

} // namespace

TEST_F(Cd33Line, EverySettingIsReadFromTheSensor)
{
    link.waitForEveryAnswer();
    // Each row stores a value in the sensor's area and expects the result under the driver's
    // address. The lower-case addresses "mode" and "q2" show that names are matched in any case,
    // and Q2 is read in both states so that a constant answer would fail.
    const struct
    {
        const char *area;
        int value;
        const char *address;
        CommunicatorCommand::DataType type;
        int result;
    } cases[] = {
        {"MODE", 3, "MODE", CommunicatorCommand::ByteType, 3},
        {"MODE", 0, "mode", CommunicatorCommand::ByteType, 0},
        {"SAMPLE_RATE", 2, "SAMPLE_RATE", CommunicatorCommand::ByteType, 2},
        {"AVG", 1, "AVG", CommunicatorCommand::ByteType, 1},
        {"MF", 2, "MF", CommunicatorCommand::ByteType, 2},
        {"SENSE", 150, "SENSE", CommunicatorCommand::ByteType, 150},
        {"LOGIC", 1, "LOGIC", CommunicatorCommand::BitType, 1},
        {"ZSUPPRESS", 1, "ZSUPPRESS", CommunicatorCommand::BitType, 1},
        {"ALARM", 0, "ALARM", CommunicatorCommand::BitType, 0},
        {"Q2", 1, "Q2", CommunicatorCommand::BitType, 1},
        {"Q2", 0, "q2", CommunicatorCommand::BitType, 0},
    };
    for (const auto &c : cases) {
        // Fatal, because a value that was not stored would make the read below compare with
        // whatever the area held before.
        ASSERT_TRUE(set(c.area, c.value)) << c.area;
        EXPECT_EQ(read(c.address, c.type), QByteArray(1, char(c.result))) << c.address << ": "
                                                                            << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
    // With the automatic flag set, reading SENSE still gives the number beside it: 12 comes back
    // as 0x0c, not as the 230 or so that a write uses to ask for the automatic mode.
    ASSERT_TRUE(set("SENSE_AUTO", 1));
    ASSERT_TRUE(set("SENSE", 12));
    EXPECT_EQ(read("SENSE", CommunicatorCommand::ByteType), "\x0c");

    ASSERT_TRUE(set("MEASURE", 123456));
    // The sensor's memory counts in ten-thousandths: 123456 is read as 12.3456, and -5000 below as
    // -0.5, so the sign survives too.
    EXPECT_DOUBLE_EQ(doubleOf(read("MEASURE", CommunicatorCommand::QWordType)), 12.3456);
    ASSERT_TRUE(link.device.set(QStringLiteral("GLASS_T"), 0, {-5000}));
    EXPECT_DOUBLE_EQ(doubleOf(read("GLASS_T", CommunicatorCommand::QWordType)), -0.5);
}

TEST_F(Cd33Line, EverySettingIsWrittenToTheSensor)
{
    link.waitForEveryAnswer();
    // The area looked at can differ from the address written. SENSE 77 changes the number, while
    // 230 turns SENSE_AUTO on and the following 0 turns it off again, so the order of these rows
    // matters: the 0 proves something only after the 230.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        quint8 value;
        const char *area;
        int result;
    } cases[] = {
        {"MODE", CommunicatorCommand::ByteType, 3, "MODE", 3},
        {"SAMPLE_RATE", CommunicatorCommand::ByteType, 1, "SAMPLE_RATE", 1},
        {"AVG", CommunicatorCommand::ByteType, 2, "AVG", 2},
        {"mf", CommunicatorCommand::ByteType, 1, "MF", 1},
        {"SENSE", CommunicatorCommand::ByteType, 77, "SENSE", 77},
        {"SENSE", CommunicatorCommand::ByteType, 230, "SENSE_AUTO", 1},
        {"SENSE", CommunicatorCommand::ByteType, 0, "SENSE_AUTO", 0},
        {"EXT_TEACH", CommunicatorCommand::ByteType, 3, "EXT_TEACH", 3},
        {"LOGIC", CommunicatorCommand::BitType, 1, "LOGIC", 1},
        {"ZSUPPRESS", CommunicatorCommand::BitType, 1, "ZSUPPRESS", 1},
        {"ALARM", CommunicatorCommand::BitType, 1, "ALARM", 1},
        {"MF_ACTIVE", CommunicatorCommand::BitType, 1, "MF_ACTIVE", 1},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(write(c.address, c.type, c.value)) << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(setting(c.area), c.result) << c.address << " " << int(c.value);
    }
    // The loop checked only SENSE_AUTO for the last SENSE row; the number itself must have gone
    // from 77 to 0 as well.
    EXPECT_EQ(setting("SENSE"), 0);
}

TEST_F(Cd33Line, RefusedValuesAndNamesLeaveTheLineQuiet)
{
    // Emptied first, so that the check for no requests below covers only the calls of this test.
    ASSERT_TRUE(link.device.clearLog());
    link.useStation(1);
    // Three kinds of refusal follow: a value one past MODE's highest, 3; an output that can be
    // read but not written; and a reading, which has no write at all.
    EXPECT_FALSE(write("MODE", CommunicatorCommand::ByteType, 4));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write MODE: invalid argument"));
    EXPECT_FALSE(write("Q2", CommunicatorCommand::BitType, 1));
    EXPECT_FALSE(driver.write(&link.channel, optexCommand("MEASURE", CommunicatorCommand::QWordType), QByteArray(8, '\0')));
    // RESET reads as one zero byte. The log checked next is still empty, so this value is the
    // driver's own and was not asked from the sensor.
    EXPECT_EQ(read("RESET", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    EXPECT_TRUE(link.device.requests().isEmpty());
    EXPECT_EQ(setting("MODE"), 0);
}

TEST_F(Cd33Line, KeptSettingsAreReadFromThePortsFileAlsoAfterARestart)
{
    // Before anything is written both settings read as 0, so the 1 and the 2 found later must come
    // from the writes.
    EXPECT_EQ(read("MF_ACTIVE", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    EXPECT_EQ(read("EXT_TEACH", CommunicatorCommand::ByteType), QByteArray(1, '\0'));
    EXPECT_TRUE(write("MF_ACTIVE", CommunicatorCommand::BitType, 1));
    EXPECT_TRUE(write("EXT_TEACH", CommunicatorCommand::ByteType, 2));
    // The two writes did send requests; clearing them here leaves the log to show whether the
    // restarted driver asks the sensor.
    ASSERT_TRUE(link.device.clearLog());

    // A second driver object plays the restart. It shares no members with the first one, so it can
    // know 1 and 2 only from what was stored outside the object, and the empty log rules out the
    // sensor as their source.
    DriverOptexDisp33 restarted;
    EXPECT_EQ(restarted.read(&link.channel, optexCommand("MF_ACTIVE", CommunicatorCommand::BitType)), "\x01");
    EXPECT_EQ(restarted.read(&link.channel, optexCommand("EXT_TEACH", CommunicatorCommand::ByteType)), "\x02");
    EXPECT_FALSE(restarted.hasError());
    EXPECT_TRUE(link.device.requests().isEmpty());

    // A value the sensor refused is not kept.
    ASSERT_TRUE(link.device.fault(QStringLiteral("reject"), 1));
    // The refused 1 must change neither side: the kept value and the sensor's memory both stay at
    // 2. Storing before the sensor's answer was checked would leave them different.
    EXPECT_FALSE(restarted.write(&link.channel, optexCommand("EXT_TEACH", CommunicatorCommand::ByteType), "\x01"));
    EXPECT_EQ(restarted.read(&link.channel, optexCommand("EXT_TEACH", CommunicatorCommand::ByteType)), "\x02");
    EXPECT_EQ(setting("EXT_TEACH"), 2);
}

TEST_F(Cd33Line, AMisbehavingReplyIsNeverAValueAndValuesResume)
{
    // Each row names a fault, its parameters and the exact error text. A reply whose payload is
    // "?X" ends in the same text as a plain rejection, while a missing ETX and a cut reply both
    // count as packet loss.
    const ExpectedFault cases[] = {
        {"no_etx", {}, "read MODE: packet loss"},
        {"reject", {}, "read MODE: sensor rejected due to wrong command"},
        {"silence", {}, "read MODE: sensor no response"},
        {"cut", {}, "read MODE: packet loss"},
        {"payload", {{"text", "?X"}}, "read MODE: sensor rejected due to wrong command"},
    };
    // A value other than 0, so that a zero filled in by mistake cannot pass for the sensor's mode.
    ASSERT_TRUE(set("MODE", 1));
    for (const auto &c : cases) {
        link.useStation(1);
        // Two faulty replies have to outlast the attempts of this one read; a good reply among
        // them would end the call with a value instead of the error.
        ASSERT_TRUE(link.device.fault(QLatin1String(c.mode), 2, c.parameters));
        EXPECT_TRUE(read("MODE", CommunicatorCommand::ByteType).isEmpty()) << c.mode;
        EXPECT_TRUE(driver.hasError()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;

        link.useStation(0);
        // The fault is set anew for the second half, which does not look at the error but at the
        // return of values: the reads must come back to 1 once the faults are used up.
        ASSERT_TRUE(link.device.fault(QLatin1String(c.mode), 2, c.parameters));
        EXPECT_TRUE(link.readsResume(driver, optexCommand("MODE", CommunicatorCommand::ByteType), "\x01")) << c.mode;
    }
}

TEST_F(Cd33Line, AWriteTheSensorRejectsFailsAndOneTriedAgainIsWritten)
{
    link.useStation(1);
    // The command filter ties the fault to AVG, so no other request can use up the two rejections.
    ASSERT_TRUE(link.device.fault(QStringLiteral("reject"), 2, {{"command", "AVG"}}));
    EXPECT_FALSE(write("AVG", CommunicatorCommand::ByteType, 1));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write AVG: sensor rejected due to wrong command"));
    EXPECT_EQ(setting("AVG"), 0);
    // One reply without its ETX spoils a single attempt. The write tries again and reports
    // success, and the memory shows that the value did arrive.
    ASSERT_TRUE(link.device.fault(QStringLiteral("no_etx"), 1, {{"command", "AVG"}}));
    EXPECT_TRUE(write("AVG", CommunicatorCommand::ByteType, 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(setting("AVG"), 1);
}

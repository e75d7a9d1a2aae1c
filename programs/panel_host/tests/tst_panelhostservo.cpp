// The host end to end on the servo links beyond what the Lust and TECO rows
// of familytable.cpp show: a write the Lust drive of sample_lust.json
// refuses, and the SmartMotor of sample_smartmotor.json, each on COM1, one
// end of a socat pty pair below the host's root folder. The SmartMotor's
// variables are watched and written, checked in its memory, and a command
// moves it.
#include "devicewrites.h"
#include "expectshown.h"
#include "hostrun.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostLust : public SerialSampleHost
{
protected:
    PanelHostLust()
        : SerialSampleHost(HMI_LUST_SAMPLE, "ttyO0", "lust_servo_drv", QStringLiteral("servo/lustdrive.py"), {})
    {
    }
};

class PanelHostSmartMotor : public SerialSampleHost
{
protected:
    PanelHostSmartMotor()
        : SerialSampleHost(HMI_SMARTMOTOR_SAMPLE, "ttyO0", "animatics_motor_drv",
                           QStringLiteral("servo/smartmotor.py"), {})
    {
    }
};

} // namespace

TEST_F(PanelHostLust, ARefusedWriteIsReportedAndTheValueStays)
{
    ASSERT_TRUE(device.set(QStringLiteral("P5"), 0, {300}));
    ASSERT_TRUE(device.fault(QStringLiteral("nak"), 4, {{"kind", "write"}}));
    const HostRun written = run({"--watch", "lust_int16", "--write", "lust_int16=7", "--duration", "1.5"});
    EXPECT_EQ(written.exitCode, 1);
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write lust_int16 = 7"))) << qPrintable(written.err);
    EXPECT_EQ(written.lastValue(QStringLiteral("lust_int16")), QStringLiteral("300"))
        << qPrintable(written.out.join('\n'));
    EXPECT_EQ(device.get(QStringLiteral("P5"), 0, 1), QList<int>{300});
}

TEST_F(PanelHostSmartMotor, VariablesAreWatchedWrittenAndACommandMovesTheMotor)
{
    ASSERT_TRUE(device.set(QStringLiteral("PA"), 0, {-250}));
    ASSERT_TRUE(device.set(QStringLiteral("T"), 0, {-2}));
    ASSERT_TRUE(device.set(QStringLiteral("W"), 2, {8}));
    const HostRun first = run({"--watch", "sm_position,sm_torque,sm_status_bit,sm_go", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, {{"sm_position", "-250"}, {"sm_torque", "-2"}, {"sm_status_bit", "1"}, {"sm_go", "0"}});

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"sm_target", "5000", "PT", 0, {5000}},
        {"sm_torque", "300", "T", 0, {300}},
    }));
    // Go: the motor reaches its target.
    const HostRun go = run({"--watch", "sm_go", "--write", "sm_go=1", "--duration", "1"});
    ASSERT_EQ(go.exitCode, 0) << qPrintable(go.err);
    EXPECT_EQ(device.get(QStringLiteral("PA"), 0, 1), QList<int>{5000});
}

// The host end to end on the servo links: the Lust drive of sample_lust.json,
// the TECO TSDA drive of sample_teco.json and the SmartMotor of
// sample_smartmotor.json, each on COM1, one end of a socat pty pair below the
// host's root folder. An integer, a fixed-point and a bit tag of each are
// watched and written, and checked in the device's memory.
#include "devicewrites.h"
#include "hostrun.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

void expectShown(const HostRun &run, std::initializer_list<std::pair<const char *, const char *>> shown)
{
    for (const auto &s : shown)
        EXPECT_EQ(run.values(QLatin1String(s.first)), QStringList{QLatin1String(s.second)})
            << s.first << "\n" << qPrintable(run.out.join('\n'));
}

class PanelHostLust : public SerialSampleHost
{
protected:
    PanelHostLust()
        : SerialSampleHost(HMI_LUST_SAMPLE, "ttyO0", "lust_servo_drv", QStringLiteral("servo/lustdrive.py"), {})
    {
    }
};

class PanelHostTeco : public SerialSampleHost
{
protected:
    PanelHostTeco()
        : SerialSampleHost(HMI_TECO_SAMPLE, "ttyO0", "tecoasciiservo", QStringLiteral("servo/tecodrive.py"), {})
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

TEST_F(PanelHostLust, ParametersAreWatchedAndEachWriteReachesTheDrive)
{
    ASSERT_TRUE(device.set(QStringLiteral("P5"), 0, {300}));
    // FIXPT16 in 1/20: 30 is 1.50; INT32Q16 in 1/65536: 0x18000 is 1.50.
    ASSERT_TRUE(device.set(QStringLiteral("P33"), 0, {30}));
    ASSERT_TRUE(device.set(QStringLiteral("P20"), 0, {0x0108}));
    ASSERT_TRUE(device.set(QStringLiteral("P37"), 1, {0x18000}));
    const HostRun first = run({"--watch", "lust_int16,lust_fixpt,lust_bit,lust_q16_element", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, {{"lust_int16", "300"}, {"lust_fixpt", "150"}, {"lust_bit", "1"}, {"lust_q16_element", "150"}});

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"lust_int16", "1234", "P5", 0, {1234}},
        {"lust_fixpt", "250", "P33", 0, {50}},
        {"lust_bit", "0", "P20", 0, {0x0100}},
        {"lust_q16_element", "-50", "P37", 1, {-0x8000}},
    }));
}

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

TEST_F(PanelHostTeco, ParametersAreWatchedAndEachWriteReachesTheDrive)
{
    ASSERT_TRUE(device.set(QStringLiteral("P"), 0x21, {300}));
    ASSERT_TRUE(device.set(QStringLiteral("P"), 0x10, {-250}));
    ASSERT_TRUE(device.set(QStringLiteral("P"), 3, {4}));
    const HostRun first = run({"--watch", "teco_w21,teco_dw10,teco_bit", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, {{"teco_w21", "300"}, {"teco_dw10", "-250"}, {"teco_bit", "1"}});

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"teco_w21", "1234", "P", 0x21, {1234}},
        {"teco_dw10", "123456", "P", 0x10, {123456}},
        {"teco_bit", "0", "P", 3, {0}},
    }));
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

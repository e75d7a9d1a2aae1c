// The host end to end on the OPTEX sensor links (testing/fixtures/
// sample_optex_cd33.json and sample_optex_cd5.json): the link's COM port is
// one end of a socat pty pair below the host's root folder, the scripted
// sensor the other. Readings and settings are watched, settings, span and
// shift written and checked in the sensor's memory, and the settings the
// sensor does not report come back from the port's file.
#include "devicewrites.h"
#include "expectshown.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostOptexCd33 : public SerialSampleHost
{
protected:
    PanelHostOptexCd33()
        : SerialSampleHost(HMI_OPTEX_CD33_SAMPLE, "ttyO0", "optex_disp33_drv", QStringLiteral("optex/optexsensor.py"),
                           {QStringLiteral("--model"), QStringLiteral("cd33")})
    {
    }
};

class PanelHostOptexCd5 : public SerialSampleHost
{
protected:
    PanelHostOptexCd5()
        : SerialSampleHost(HMI_OPTEX_CD5_SAMPLE, "ttyO0", "optex_disp5_drv", QStringLiteral("optex/optexsensor.py"),
                           {QStringLiteral("--model"), QStringLiteral("cd5"), QStringLiteral("--type"),
                            QStringLiteral("2")})
    {
    }
};

} // namespace

TEST_F(PanelHostOptexCd33, ReadingsAndSettingsAreWatchedAndEachWriteReachesTheSensor)
{
    ASSERT_TRUE(device.set("MEASURE", 0, {123456}));
    ASSERT_TRUE(device.set("MODE", 0, {3}));
    ASSERT_TRUE(device.set("SENSE", 0, {40}));
    ASSERT_TRUE(device.set("ALARM", 0, {1}));
    ASSERT_TRUE(device.set("Q2", 0, {1}));

    const HostRun first = run({"--watch", "cd33_measure,cd33_mode,cd33_sense,cd33_alarm,cd33_q2,cd33_mf_active",
                               "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, {{"cd33_measure", "12.3456"}, {"cd33_mode", "3"}, {"cd33_sense", "40"},
                        {"cd33_alarm", "1"}, {"cd33_q2", "1"}, {"cd33_mf_active", "0"}});

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"cd33_mode", "1", "MODE", 0, {1}},
        {"cd33_sense", "200", "SENSE", 0, {200}},
        {"cd33_alarm", "0", "ALARM", 0, {0}},
        {"cd33_mf_active", "1", "MF_ACTIVE", 0, {1}},
        {"cd33_ext_teach", "2", "EXT_TEACH", 0, {2}},
    }));

    // The kept settings come from the port's file, the sensor is not asked.
    ASSERT_TRUE(device.clearLog());
    const HostRun kept = run({"--watch", "cd33_mf_active,cd33_ext_teach", "--duration", "1"});
    ASSERT_EQ(kept.exitCode, 0) << qPrintable(kept.err);
    expectShown(kept, {{"cd33_mf_active", "1"}, {"cd33_ext_teach", "2"}});
    EXPECT_TRUE(device.requests().isEmpty()) << qPrintable(device.requests().join('\n'));
}

TEST_F(PanelHostOptexCd33, AValueTheSensorDoesNotTakeIsAFailedWriteAndTheSettingStays)
{
    ASSERT_TRUE(device.set("MODE", 0, {2}));
    const HostRun written = run({"--watch", "cd33_mode", "--write", "cd33_mode=4", "--duration", "1.5"});
    EXPECT_EQ(written.exitCode, 1);
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write cd33_mode = 4"))) << qPrintable(written.err);
    EXPECT_EQ(written.lastValue(QStringLiteral("cd33_mode")), QStringLiteral("2")) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(device.get("MODE", 0, 1), QList<int>({2}));
}

TEST_F(PanelHostOptexCd5, TheDistanceAndRawReadingAreWatchedAndSpanShiftAndSettingsReachTheSensor)
{
    ASSERT_TRUE(device.set("M", 0, {1048576 + 699050}));
    ASSERT_TRUE(device.set("A", 0, {7}));

    const HostRun first = run({"--watch", "cd5_distance,cd5_raw,cd5_span,cd5_shift,cd5_a", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, {{"cd5_distance", "105"}, {"cd5_raw", "1747626"}, {"cd5_span", "1"}, {"cd5_shift", "0"},
                        {"cd5_a", "7"}});

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"cd5_span", "2", "SPAN", 0, {65536}},
        {"cd5_shift", "1000", "SHIFT", 0, {34953}},
        {"cd5_a", "12", "A", 0, {12}},
    }));
    // Span and shift are read from the port's file in a later run too.
    const HostRun kept = run({"--watch", "cd5_span,cd5_shift", "--duration", "1"});
    ASSERT_EQ(kept.exitCode, 0) << qPrintable(kept.err);
    expectShown(kept, {{"cd5_span", "2"}, {"cd5_shift", "1000"}});
}

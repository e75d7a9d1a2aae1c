// The host end to end on the sample's ZR420 link (testing/fixtures/
// sample_zr420.json): its COM1 is one end of a socat pty pair below the
// host's root folder, the scripted ZR420 the other. Both measured values
// and the status are watched, start and stop written and checked at the
// controller, and a controller that misbehaves for a while gives no wrong
// value.
#include "devicefaults.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

// The watched value as the float the driver delivered (the host prints it
// with a double's digits).
float shownFloat(const HostRun &run, const char *tag)
{
    return float(run.lastValue(QLatin1String(tag)).toDouble());
}

class PanelHostZr420 : public SerialSampleHost
{
protected:
    PanelHostZr420()
        : SerialSampleHost(HMI_ZR420_SAMPLE, "ttyO0", "zr420", QStringLiteral("zr420/zr420device.py"), {})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SerialSampleHost::SetUp());
        // 60.0 (600 tenths) and 138.3, status 5.
        ASSERT_TRUE(device.set("MEASUREMENT", 0, {0x05, 0x41, 0x02, 0x58, 0x85, 0x67}));
    }
};

} // namespace

TEST_F(PanelHostZr420, BothValuesAreWatchedAndStartAndStopReachTheController)
{
    const HostRun first = run({"--watch", "zr420_first,zr420_second,zr420_status", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(first.values("zr420_first"), QStringList{"60"}) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("zr420_second").size(), 1) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(shownFloat(first, "zr420_second"), 138.3f) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("zr420_status"), QStringList{"5"}) << qPrintable(first.out.join('\n'));

    // A negative first value with two decimal places.
    ASSERT_TRUE(device.set("MEASUREMENT", 0, {0x05, 0xA0, 0x04, 0xD2, 0x00, 0x00}));
    const HostRun negative = run({"--watch", "zr420_first,zr420_second", "--duration", "1"});
    ASSERT_EQ(negative.exitCode, 0) << qPrintable(negative.err);
    EXPECT_EQ(negative.values("zr420_first").size(), 1) << qPrintable(negative.out.join('\n'));
    EXPECT_EQ(shownFloat(negative, "zr420_first"), -12.34f) << qPrintable(negative.out.join('\n'));
    EXPECT_EQ(negative.values("zr420_second"), QStringList{"0"}) << qPrintable(negative.out.join('\n'));

    for (const auto &command : {std::make_pair("zr420_start", 1), std::make_pair("zr420_stop", 0)}) {
        const HostRun written = run({"--watch", "zr420_status", "--write", QStringLiteral("%1=1").arg(command.first),
                                     "--duration", "0.5"});
        ASSERT_EQ(written.exitCode, 0) << command.first << ": " << qPrintable(written.err);
        EXPECT_EQ(device.get("RUN", 0, 1), QList<int>{command.second}) << command.first;
    }
}

TEST_F(PanelHostZr420, AControllerThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(queueFaults(device, {{"silence"}, {"cut"}, {"echo"}}));
    // Each failed exchange leaves the line a time-out to go quiet: the run
    // lasts until a value came and the controller measured on after it.
    const HostRun watched = runUntil({"--watch", "zr420_second"}, [this](const HostRun &run) {
        return !run.values("zr420_second").isEmpty() && device.get("MEASURED", 0, 1).value(0) > 6;
    });
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    // One value, the right one: a failed read delivers none.
    EXPECT_EQ(watched.values("zr420_second").size(), 1) << qPrintable(watched.out.join('\n'));
    EXPECT_EQ(shownFloat(watched, "zr420_second"), 138.3f) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(device.get("MEASURED", 0, 1).value(0), 6);
}

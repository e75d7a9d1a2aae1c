// The host end to end on the instrument links: the MC700 of
// sample_mks.json and the XGS-600 of sample_xgs600.json on COM1, one end of
// a socat pty pair below the host's root folder, and the Toshiba controller
// of sample_toshiba.json on UDP at 127.0.0.2 with the port number the link
// binds on 127.0.0.1. Tags are watched and, where the device takes writes,
// written and checked in its memory.
#include "devicewrites.h"
#include "expectshown.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "serialsamplehost.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The empty list at the end means that the device script gets no options of its own, unlike the
// XGS-600 fixture, which passes a gauge count.
class PanelHostMks : public SerialSampleHost
{
protected:
    PanelHostMks()
        : SerialSampleHost(HMI_MKS_SAMPLE, "ttyO0", "mkscontroller", QStringLiteral("instruments/mc700device.py"), {})
    {
    }
};

class PanelHostXgs600 : public SerialSampleHost
{
protected:
    // The three gauges match the three readings the test stores from element 0 on.
    PanelHostXgs600()
        : SerialSampleHost(HMI_XGS600_SAMPLE, "ttyO0", "agilent_gauge_drv",
                           QStringLiteral("instruments/xgs600device.py"), {"--gauges", "3"})
    {
    }
};

// The UDP fixture sets up its device and project itself. The controller has to run before the
// project is built, because the project text contains the port number it was bound to.
class PanelHostToshiba : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controller.startUdp(QStringLiteral("127.0.0.2"))) << qPrintable(controller.lastError());
        const quint16 port = controller.udpPort();
        const QMap<QString, QString> defines{{QStringLiteral("LINK_IP_DATA"),
                                              QStringLiteral("82:127.0.0.2&%1$%").arg(port)}};
        QString error;
        // A fatal failure in SetUp makes the test framework skip the test body, so no host is
        // started on a half-built project.
        ASSERT_TRUE(FixtureProject::buildFromFile(QString::fromUtf8(HMI_TOSHIBA_SAMPLE), app.path(), defines, &error))
            << qPrintable(error);
        ASSERT_TRUE(copyBuiltPlugins(app, {"toshibalink"}, &error)) << qPrintable(error);
    }
    HostRun run(const QStringList &arguments) { return runHost(QStringList{"--project", app.path()} + arguments); }

    // The test uses IO element 0 and GIO element 8, both inside the 16 and 12 given here.
    ScriptedDevice controller{QStringLiteral("instruments/toshibacontroller.py"), {"--io", "16", "--gio", "12"}};
    TempAppDir app;
};

} // namespace

TEST_F(PanelHostMks, ParametersAreWatchedAndEachWriteReachesTheController)
{
    // The ending of the tag name is the parameter number in hexadecimal: mks_pv1a belongs to 0x1A,
    // which is 26.
    ASSERT_TRUE(device.set(QStringLiteral("P"), 0x1A, {250}));
    ASSERT_TRUE(device.set(QStringLiteral("P"), 2, {-7}));
    // The stored 4 has to show as 1 below, so this tag reports a state and not the number itself.
    ASSERT_TRUE(device.set(QStringLiteral("P"), 3, {4}));
    const HostRun first = run({"--watch", "mks_pv1a,mks_pv2,mks_pv3_on", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, {{"mks_pv1a", "250"}, {"mks_pv2", "-7"}, {"mks_pv3_on", "1"}});

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    // A fatal assertion inside a helper only leaves that helper, so the wrapper is needed to end
    // the test as well. Each row holds the tag, the text to write, then the area, element and
    // values expected in the device.
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"mks_pv1a", "1000", "P", 0x1A, {1000}},
        {"mks_pv2", "-123456", "P", 2, {-123456}},
        {"mks_pv3_on", "0", "P", 3, {0}},
    }));
}

TEST_F(PanelHostMks, ARefusedWriteIsReportedAndTheValueStays)
{
    ASSERT_TRUE(device.set(QStringLiteral("P"), 0x1A, {250}));
    // The refusals are limited to the select kind, and the same run still has to read 250 for the
    // watched tag.
    ASSERT_TRUE(device.fault(QStringLiteral("nak"), 4, {{"kind", "select"}}));
    const HostRun written = run({"--watch", "mks_pv1a", "--write", "mks_pv1a=7", "--duration", "1.5"});
    EXPECT_EQ(written.exitCode, 1);
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write mks_pv1a = 7"))) << qPrintable(written.err);
    EXPECT_EQ(written.lastValue(QStringLiteral("mks_pv1a")), QStringLiteral("250")) << qPrintable(written.out.join('\n'));
    // The shown value could be right while the device had changed, so its memory is compared too.
    EXPECT_EQ(device.get(QStringLiteral("P"), 0x1A, 1), QList<int>{250});
}

TEST_F(PanelHostXgs600, PressuresAndTheUnitAreWatched)
{
    // The readings are texts, OFF among them, which the integer lists passed to set cannot hold.
    // The order is therefore put together as JSON and sent through control.
    const QJsonObject order{{"op", "set"}, {"area", "GAUGE"}, {"start", 0},
                            {"values", QJsonArray{"1.2E-03", "OFF", "7.600E+02"}}};
    // A reply without an ok field converts to false, so it fails here like a refusal.
    ASSERT_TRUE(device.control(order).value(QStringLiteral("ok")).toBool());
    ASSERT_TRUE(device.set(QStringLiteral("UNIT"), 0, {1}));
    const HostRun watched =
        run({"--watch", "xgs_gauge1,xgs_gauge2,xgs_gauge3_float,xgs_unit,xgs_unit_name", "--duration", "1.5"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    expectShown(watched, {{"xgs_gauge1", "0.0012"}, {"xgs_gauge3_float", "760"}, {"xgs_unit", "1"},
                          {"xgs_unit_name", "mBar"}});
    // The gauge that is OFF is checked apart from the others because the spelling of its
    // not-a-number text may vary in case. The size is asserted first, since taking the first item
    // of an empty list is not allowed.
    const QStringList off = watched.values(QStringLiteral("xgs_gauge2"));
    ASSERT_EQ(off.size(), 1) << qPrintable(watched.out.join('\n'));
    EXPECT_EQ(off.first().toLower(), QStringLiteral("nan"));

    // The gauge controller takes no writes.
    const HostRun written = run({"--write", "xgs_unit=2", "--duration", "1"});
    EXPECT_EQ(written.exitCode, 1) << qPrintable(written.err);
    EXPECT_EQ(device.get(QStringLiteral("UNIT"), 0, 1), QList<int>{1});
}

TEST_F(PanelHostToshiba, BitsAreWatchedAndEachWriteReachesTheController)
{
    // Tag numbers count from one and elements from zero: tosh_io1 is IO element 0, tosh_gio9 is
    // GIO element 8 and tosh_pio3 is PIO element 2.
    ASSERT_TRUE(controller.set(QStringLiteral("IO"), 0, {1}));
    ASSERT_TRUE(controller.set(QStringLiteral("GIO"), 8, {1}));
    const HostRun first = run({"--watch", "tosh_io1,tosh_gio9,tosh_pio3", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, {{"tosh_io1", "1"}, {"tosh_gio9", "1"}, {"tosh_pio3", "0"}});

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    // Each row turns over the state seen in the first run, 0 to 1 or 1 to 0, so a write that got
    // lost would show in the memory check.
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(controller, runOnProject, {
        {"tosh_pio3", "1", "PIO", 2, {1}},
        {"tosh_io1", "0", "IO", 0, {0}},
        {"tosh_gio9", "0", "GIO", 8, {0}},
    }));
}

// The host end to end on the MaxTune drive link (testing/fixtures/
// sample_pba_varcom.json): the link's COM port is one end of a socat pty
// pair below the host's root folder, the scripted drive of station 5 the
// other, its checksum mode off at start. A real, a word of a vector, a hall
// bit and the other kinds are watched and written and checked in the
// drive's memory; a command word is carried out; a read-only variable
// refuses its write.
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class PanelHostPbaVarCom : public SerialSampleHost
{
protected:
    PanelHostPbaVarCom()
        : SerialSampleHost(HMI_PBA_VARCOM_SAMPLE, "ttyO0", "pba_varcom_drv", QStringLiteral("pba/maxtunedrive.py"),
                           {QStringLiteral("--station"), QStringLiteral("5")})
    {
    }

    // Reals do not fit the integer memory calls.
    bool presetReal(const char *area, double value)
    {
        const QJsonObject order{{"op", "set"}, {"area", QLatin1String(area)}, {"start", 0}, {"values", QJsonArray{value}}};
        return device.control(order)
            .value(QStringLiteral("ok"))
            .toBool();
    }
    QJsonArray memory(const char *area)
    {
        return device.control({{"op", "get"}, {"area", QLatin1String(area)}, {"start", 0}, {"count", 1}})
            .value(QStringLiteral("values"))
            .toArray();
    }
};

} // namespace

TEST_F(PanelHostPbaVarCom, TheDrivesVariablesAreWatchedAndEachWriteReachesTheDrive)
{
    ASSERT_TRUE(presetReal("KCP", 1.5));
    ASSERT_TRUE(presetReal("PFB", 12.5));
    ASSERT_TRUE(device.set("VR", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_TRUE(device.set("HALLSINV", 0, {1, 0, 0}));
    ASSERT_TRUE(device.set("MENCRES", 0, {4096}));
    ASSERT_TRUE(device.set("FEEDBACKTYPE", 0, {3}));

    const HostRun first = run({"--watch",
                               "maxtune_kcp,maxtune_pfb,maxtune_vr3,maxtune_hallsinv1,maxtune_mencres,"
                               "maxtune_feedbacktype,maxtune_en",
                               "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const std::pair<const char *, const char *> shown[] = {
        {"maxtune_kcp", "1.5"},    {"maxtune_pfb", "12.5"},        {"maxtune_vr3", "4"}, {"maxtune_hallsinv1", "0"},
        {"maxtune_mencres", "4096"}, {"maxtune_feedbacktype", "3"}, {"maxtune_en", "0"},
    };
    for (const auto &s : shown)
        EXPECT_EQ(first.values(QLatin1String(s.first)), QStringList{QLatin1String(s.second)})
            << s.first << "\n" << qPrintable(first.out.join('\n'));
    // The drive was set up once and selected before every access.
    const QStringList lines = device.requests();
    EXPECT_EQ(lines.count(QStringLiteral("434845434b53554d20310d0a")), 1) << "CHECKSUM 1";

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"maxtune_vr3", "77", "VR", 0, {1, 2, 3, 77, 5, 6, 7, 8, 9, 10}},
        {"maxtune_hallsinv1", "1", "HALLSINV", 0, {1, 1, 0}},
        {"maxtune_mencres", "65536", "MENCRES", 0, {65536}},
        {"maxtune_feedbacktype", "7", "FEEDBACKTYPE", 0, {7}},
    }));

    const HostRun real = run({"--watch", "maxtune_kcp", "--write", "maxtune_kcp=2.25", "--duration", "1"});
    ASSERT_EQ(real.exitCode, 0) << qPrintable(real.err);
    EXPECT_EQ(real.lastValue(QStringLiteral("maxtune_kcp")), QStringLiteral("2.25")) << qPrintable(real.out.join('\n'));
    EXPECT_EQ(memory("KCP"), QJsonArray{2.25});
}

TEST_F(PanelHostPbaVarCom, ACommandWordIsCarriedOutAndAReadOnlyVariableRefusesItsWrite)
{
    ASSERT_TRUE(presetReal("PFB", 12.5));
    const HostRun command = run({"--watch", "maxtune_en", "--write", "maxtune_en=1", "--duration", "1"});
    ASSERT_EQ(command.exitCode, 0) << qPrintable(command.err);
    EXPECT_EQ(device.get("EN", 0, 1), QList<int>{1});

    const HostRun refused = run({"--watch", "maxtune_pfb", "--write", "maxtune_pfb=3", "--duration", "1"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("failed to write maxtune_pfb = 3"))) << qPrintable(refused.err);
    EXPECT_EQ(refused.lastValue(QStringLiteral("maxtune_pfb")), QStringLiteral("12.5"));
    EXPECT_EQ(memory("PFB"), QJsonArray{12.5});
}

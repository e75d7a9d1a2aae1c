// The host end to end on the Yamatake links (testing/fixtures/
// sample_yamatake_sdc.json and sample_yamatake_nx.json): the link's COM
// port is one end of a socat pty pair below the host's root folder, the
// scripted SDC or NX controller the other. Word and bit tags of both
// notations are watched and written, each write checked in the
// controller's words, and a controller that misbehaves for a while gives
// no wrong value.
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString controller = QStringLiteral("yamatake/cplcontroller.py");

class PanelHostYamatakeSdc : public SerialSampleHost
{
protected:
    PanelHostYamatakeSdc()
        : SerialSampleHost(HMI_YAMATAKE_SDC_SAMPLE, "ttyO0", "yamatakesdc", controller,
                           {QStringLiteral("--model"), QStringLiteral("sdc"), QStringLiteral("--station"),
                            QStringLiteral("1")})
    {
    }
};

class PanelHostYamatakeNx : public SerialSampleHost
{
protected:
    PanelHostYamatakeNx()
        : SerialSampleHost(HMI_YAMATAKE_NX_SAMPLE, "ttyO0", "yamatake_nx_drv", controller,
                           {QStringLiteral("--model"), QStringLiteral("nx"), QStringLiteral("--station"),
                            QStringLiteral("1")})
    {
    }
};

void expectShown(const HostRun &run, std::initializer_list<std::pair<const char *, const char *>> shown)
{
    for (const auto &s : shown)
        EXPECT_EQ(run.values(QLatin1String(s.first)), QStringList{QLatin1String(s.second)})
            << s.first << "\n" << qPrintable(run.out.join('\n'));
}

} // namespace

TEST_F(PanelHostYamatakeSdc, WordAndBitTagsAreWatchedAndEachWriteReachesTheController)
{
    ASSERT_TRUE(device.set("W", 100, {0xFF38, 250}));
    ASSERT_TRUE(device.set("W", 0x10, {0xBEEF, 0x0400}));
    ASSERT_TRUE(device.set("W", 300, {0x8000}));

    const HostRun first = run({"--watch", "sdc_pv,sdc_sp,sdc_mode,sdc_alarm,sdc_run", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, {{"sdc_pv", "-200"}, {"sdc_sp", "250"}, {"sdc_mode", "48879"}, {"sdc_alarm", "1"},
                        {"sdc_run", "1"}});
    // The screen's single words were read together, the session's way.
    QStringList randomReads;
    for (const QJsonValue &frame : device.control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray()) {
        const QJsonObject request = frame.toObject();
        if (request.value(QStringLiteral("command")).toString() == QLatin1String("RU"))
            randomReads.append(QString::fromLatin1(QJsonDocument(request.value(QStringLiteral("addresses")).toArray())
                                                       .toJson(QJsonDocument::Compact)));
    }
    ASSERT_FALSE(randomReads.isEmpty());
    EXPECT_EQ(randomReads.first(), "[16,17,16,17,300,100,101]") << qPrintable(randomReads.join(' '));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"sdc_sp", "-300", "W", 101, {0xFED4}},
        {"sdc_mode", "4660", "W", 0x10, {0x1234}},
        {"sdc_alarm", "0", "W", 0x11, {0x0000}},
        {"sdc_run", "0", "W", 300, {0x0000}},
        {"sdc_alarm", "1", "W", 0x11, {0x0400}},
    }));
    // The neighbours kept their words.
    EXPECT_EQ(device.get("W", 100, 1), QList<int>({0xFF38}));
    EXPECT_EQ(device.get("W", 0x12, 1), QList<int>({0}));
}

TEST_F(PanelHostYamatakeSdc, AControllerThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("W", 100, {4660}));
    for (const char *mode : {"short", "bad_sum", "other_station", "short_data", "silence"})
        ASSERT_TRUE(device.fault(QLatin1String(mode), 2)) << mode;
    ASSERT_TRUE(device.fault(QStringLiteral("end_code"), 2, {{"code", "41"}}));
    // Each failed exchange leaves the line a time-out to go quiet.
    const HostRun watched = run({"--watch", "sdc_pv", "--duration", "14"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("sdc_pv"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(device.requests().size(), 12);
}

TEST_F(PanelHostYamatakeNx, WordAndBitTagsAreWatchedAndEachWriteReachesTheController)
{
    ASSERT_TRUE(device.set("W", 20, {0xFFF6}));
    ASSERT_TRUE(device.set("W", 30, {0x5678, 0x1234, 77}));
    ASSERT_TRUE(device.set("W", 10, {0x8000}));
    ASSERT_TRUE(device.set("W", 5, {0x0008}));

    const HostRun first = run({"--watch", "nx_pv,nx_total,nx_out,nx_event,nx_do3", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, {{"nx_pv", "-10"}, {"nx_total", "305419896"}, {"nx_out", "77"}, {"nx_event", "1"},
                        {"nx_do3", "1"}});

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"nx_pv", "-2", "W", 20, {0xFFFE}},
        {"nx_total", "65537", "W", 30, {0x0001, 0x0001}},
        {"nx_out", "500", "W", 32, {500}},
        {"nx_event", "0", "W", 10, {0x0000}},
        {"nx_do3", "0", "W", 5, {0x0000}},
    }));
    EXPECT_EQ(device.get("W", 21, 1), QList<int>({0}));
}

TEST_F(PanelHostYamatakeNx, AControllerThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("W", 20, {1234}));
    for (const char *mode : {"short", "bad_sum", "other_station", "short_data", "silence"})
        ASSERT_TRUE(device.fault(QLatin1String(mode), 2)) << mode;
    ASSERT_TRUE(device.fault(QStringLiteral("end_code"), 2, {{"code", "41"}}));
    // Each failed exchange leaves the line a time-out to go quiet.
    const HostRun watched = run({"--watch", "nx_pv", "--duration", "14"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("nx_pv"), QStringList({"1234"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(device.requests().size(), 12);
}

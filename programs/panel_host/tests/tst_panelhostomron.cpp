// The host end to end on a project with an Omron FINS link, against the
// scripted Omron controller: tags of D, CIO, W, T and C watched and written
// (the controller's memory read after each write), and the controller
// misbehaving while the host runs.
#include "hostrun.h"
#include "scripteddevice.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A project with one FINS link to the controller and its tags.
class FinsProject : public EthernetLinkProject
{
public:
    explicit FinsProject(quint16 port)
        : EthernetLinkProject(QStringLiteral("omron_fins_eth_drv"), QStringLiteral("Omron FINS TCP"), port, 0, tags())
    {
    }

private:
    static QJsonArray tags()
    {
        return {
            QJsonObject{{"id", 1}, {"name", "d100"}, {"link", 1}, {"type", 4}, {"address", "D100"}},
            QJsonObject{{"id", 2}, {"name", "cio10"}, {"link", 1}, {"type", 4}, {"address", "CIO10"}},
            QJsonObject{{"id", 3}, {"name", "w3"}, {"link", 1}, {"type", 3}, {"address", "W3"}},
            QJsonObject{{"id", 4}, {"name", "t5"}, {"link", 1}, {"type", 4}, {"address", "T5"}},
            QJsonObject{{"id", 5}, {"name", "c5"}, {"link", 1}, {"type", 4}, {"address", "C5"}},
            QJsonObject{{"id", 6}, {"name", "cio1200"}, {"link", 1}, {"type", 0}, {"address", "CIO1200"}},
        };
    }
};

struct Controller
{
    Controller() { started = device.startTcp(); }
    ScriptedDevice device{QStringLiteral("omron/finsdevice.py")};
    bool started = false;
};

} // namespace

TEST(PanelHostOmron, TagsOfTheControllerAreWatchedAndEachWriteReachesItsMemory)
{
    Controller plc;
    ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
    ASSERT_TRUE(plc.device.set("D", 100, {4660}));
    ASSERT_TRUE(plc.device.set("CIO", 10, {100}));
    ASSERT_TRUE(plc.device.set("CIO", 12, {0x0100}));
    ASSERT_TRUE(plc.device.set("W", 3, {65494}));
    ASSERT_TRUE(plc.device.set("T", 5, {7}));
    ASSERT_TRUE(plc.device.set("C", 5, {9}));
    FinsProject project(plc.device.tcpPort());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun first = runHost({"--project", project.path(), "--watch", "d100,cio10,w3,t5,c5,cio1200",
                                   "--duration", "1"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(first.values("d100"), QStringList({"4660"})) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("cio10"), QStringList({"100"}));
    EXPECT_EQ(first.values("w3"), QStringList({"-42"}));
    EXPECT_EQ(first.values("t5"), QStringList({"7"}));
    EXPECT_EQ(first.values("c5"), QStringList({"9"}));
    EXPECT_EQ(first.values("cio1200"), QStringList({"0"}));

    const struct
    {
        const char *tag;
        const char *value;
        const char *area;
        int start;
        int expected;
    } writes[] = {
        {"d100", "777", "D", 100, 777},
        {"cio10", "1000", "CIO", 10, 1000},
        {"w3", "-2", "W", 3, 65534},
        {"t5", "50", "T", 5, 50},
        {"c5", "60", "C", 5, 60},
        // Bit 0 of CIO12; its other bits keep their values.
        {"cio1200", "1", "CIO", 12, 0x0101},
    };
    for (const auto &w : writes) {
        const QString tag = QLatin1String(w.tag);
        const HostRun run = runHost({"--project", project.path(), "--watch", tag, "--write",
                                     tag + "=" + QLatin1String(w.value), "--duration", "1"});
        ASSERT_EQ(run.exitCode, 0) << w.tag << ": " << qPrintable(run.err);
        EXPECT_EQ(run.lastValue(tag), QLatin1String(w.value)) << w.tag;
        EXPECT_EQ(plc.device.get(QLatin1String(w.area), w.start, 1), QList<int>({w.expected})) << w.tag;
    }
    // The counter's write went to the counter, not to timer 5.
    EXPECT_EQ(plc.device.get("T", 5, 1), QList<int>({50}));
    EXPECT_EQ(plc.device.get("D", 101, 1), QList<int>({0}));
}

TEST(PanelHostOmron, ValuesResumeAfterTheControllerMisbehavesAndNoneIsWrongInBetween)
{
    Controller plc;
    ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
    ASSERT_TRUE(plc.device.set("D", 100, {100}));
    FinsProject project(plc.device.tcpPort());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    RunningHost host({"--project", project.path(), "--watch", "d100", "--duration", "10"});
    ASSERT_TRUE(host.waitForValue("d100", "100"));
    const struct
    {
        const char *mode;
        int count;
        int next;
    } faults[] = {
        {"wrong_sid", 2, 200}, {"end_code", 3, 300}, {"silence", 3, 400}, {"tcp_error", 2, 500},
        {"cut", 2, 600},       {"long_length", 2, 700},
    };
    QStringList expected{"100"};
    for (const auto &f : faults) {
        ASSERT_TRUE(plc.device.fault(QLatin1String(f.mode), f.count)) << f.mode;
        ASSERT_TRUE(plc.device.set("D", 100, {f.next}));
        ASSERT_TRUE(host.waitForValue("d100", QString::number(f.next))) << f.mode << ": "
                                                                         << qPrintable(host.values("d100").join(' '));
        expected << QString::number(f.next);
    }
    ASSERT_TRUE(plc.device.dropConnections());
    ASSERT_TRUE(plc.device.set("D", 100, {800}));
    ASSERT_TRUE(host.waitForValue("d100", "800")) << qPrintable(host.values("d100").join(' '));
    expected << "800";

    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("d100"), expected) << qPrintable(run.out.join('\n'));
}

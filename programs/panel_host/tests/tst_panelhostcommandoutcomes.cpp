// What the host tells of one tag's outcome, end to end: a refusal belongs
// to the tag it was given for, not to another tag on its address; it is
// told when it begins and again when it begins anew after the tag answered,
// its end once each; an address the plug-in's own validation rejects is
// refused at start and never shown as a value.
#include "fixtureproject.h"
#include "hostrun.h"
#include "refusedneighbours.h"
#include "scripteddevice.h"
#include "tempappdir.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Unit 1, function 03, register 4: a read of HR5.
const QString ReadOfHr5 = QStringLiteral("01030004");

int requestsHolding(ScriptedDevice &device, const QString &request)
{
    const QStringList requests = device.requests();
    return int(std::count_if(requests.cbegin(), requests.cend(),
                             [&request](const QString &heard) { return heard.contains(request); }));
}

class PanelHostCommandOutcomes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
        ASSERT_TRUE(device.set(QStringLiteral("HR"), 4, {42}));
        ASSERT_TRUE(device.set(QStringLiteral("HR"), 5, {43}));
    }

    ScriptedDevice device{QStringLiteral("modbus/modbusdevice.py"), {"--framing", "mbap"}};
};

} // namespace

// A 64-bit tag on HR5, which the Modbus TCP plug-in does not carry, beside
// a 16-bit tag on HR5: only the 64-bit tag is refused; the 16-bit tag shows
// its value and its write lands and is told written.
TEST_F(PanelHostCommandOutcomes, ASixteenBitTagBesideARefusedSixtyFourBitTagIsServed)
{
    const QJsonArray tags{RefusedNeighbours::tag(1, "hr5", 4, "HR5"), RefusedNeighbours::tag(2, "hr5_64", 10, "HR5")};
    const EthernetLinkProject project(QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("Modbus TCP Devices"),
                                      device.tcpPort(), 1, tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    const HostRun run = runUntil({"--project", project.path(), "--watch", "hr5,hr5_64", "--write", "hr5=9",
                                  "--write-wait", "30"},
                                 [](const HostRun &running) { return running.values("hr5").contains("9"); });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.values("hr5"), (QStringList{"42", "9"})) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("wrote hr5 = 9"))) << qPrintable(run.err);
    EXPECT_EQ(device.get(QStringLiteral("HR"), 4, 1), QList<int>{9});
    EXPECT_TRUE(run.values("hr5_64").isEmpty());
    EXPECT_EQ(run.err.count(QStringLiteral("hr5_64 refused: unsupported data type: HR5")), 1) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral("hr5 refused"))) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral("failed"))) << qPrintable(run.err);
}

// The slave refuses HR5 (exception 02) for a few polls, answers it, then
// refuses it again: two refusals told, the answer between them told once,
// HR5's value shown in between, and HR6 served all along.
TEST_F(PanelHostCommandOutcomes, ARefusalIsToldAtEachStartAndItsEndOnce)
{
    const QJsonArray tags{RefusedNeighbours::tag(1, "hr5", 4, "HR5"), RefusedNeighbours::tag(2, "hr6", 4, "HR6")};
    const EthernetLinkProject project(QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("Modbus TCP Devices"),
                                      device.tcpPort(), 1, tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    ASSERT_TRUE(device.fault(QStringLiteral("exception"), 3, {{"code", 2}, {"match", ReadOfHr5}}));
    RunningHost host({"--project", project.path(), "--watch", "hr5,hr6", "--duration", "120"});
    const auto told = [](const char *text, int times) {
        return [text, times](const HostRun &running) {
            return running.err.count(QLatin1String(text)) >= times;
        };
    };
    ASSERT_TRUE(host.waitFor(told("hr5 answers again", 1), 30000));
    ASSERT_TRUE(host.waitForValue(QStringLiteral("hr5"), QStringLiteral("42"), 30000));
    ASSERT_TRUE(device.fault(QStringLiteral("exception"), 100000, {{"code", 2}, {"match", ReadOfHr5}}));
    ASSERT_TRUE(host.waitFor(told("hr5 refused: ", 2), 30000));
    // Refused in polls after the second start, told no more.
    const int heard = requestsHolding(device, ReadOfHr5);
    ASSERT_TRUE(host.waitFor([&](const HostRun &) { return requestsHolding(device, ReadOfHr5) >= heard + 3; }, 30000));
    const HostRun run = host.stop();
    EXPECT_EQ(run.err.count(QStringLiteral("hr5 refused: ")), 2) << qPrintable(run.err);
    EXPECT_EQ(run.err.count(QStringLiteral("exception code:02")), 2) << qPrintable(run.err);
    EXPECT_EQ(run.err.count(QStringLiteral("hr5 answers again")), 1) << qPrintable(run.err);
    EXPECT_EQ(run.values("hr5"), QStringList{"42"}) << qPrintable(run.err);
    EXPECT_EQ(run.values("hr6").value(0), QStringLiteral("43")) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral("in error"))) << qPrintable(run.err);
}

// Bit digits of an internal-memory address are hexadecimal: @400.10,
// @400.99 and @400.zz name no bit. On a link of the internal-memory
// plug-in, whatever its name (one named InternalMemory is served by the
// core's own memory), each such tag is refused at start with the reason,
// told once, shows no value and its write fails with the reason, never
// landing in another word; the good bit and word of the same word are
// served.
class PanelHostInternalAddresses : public ::testing::TestWithParam<const char *>
{
};

TEST_P(PanelHostInternalAddresses, AnAddressThePluginRejectsIsRefusedAtStartAndShowsNoValue)
{
    const QStringList invalid{"@400.10", "@400.99", "@400.zz"};
    QJsonArray tags{RefusedNeighbours::tag(1, "im_w400", 4, "@400"),
                    RefusedNeighbours::tag(2, "im_b400_3", 0, "@400.3"),
                    RefusedNeighbours::tag(3, "im_w401", 4, "@401")};
    QStringList watched{"im_w400", "im_b400_3", "im_w401"};
    for (int i = 0; i < invalid.size(); ++i) {
        tags.append(RefusedNeighbours::tag(10 + i, QStringLiteral("bad%1").arg(i), 0, invalid.at(i)));
        watched << QStringLiteral("bad%1").arg(i);
    }
    const QJsonObject description{
        {"links", QJsonArray{QJsonObject{{"id", 1}, {"name", GetParam()}, {"port", 0}, {"driver", "internal"},
                                         {"model", "Internal Memory"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 1}, {"station", 0}, {"timeout", 1000}, {"default", 1},
                                         {"name", "IM"}}}},
        {"tags", tags}};
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(description, app.path(), &error)) << qPrintable(error);
    ASSERT_TRUE(copyBuiltPlugins(app, {QStringLiteral("internal")}, &error)) << qPrintable(error);
    TempAppDir root;
    const HostRootFolder rootFolder(root.path());

    const HostRun run = runUntil({"--project", app.path(), "--watch", watched.join(','), "--write", "im_w400=8",
                                  "--write", "bad0=1", "--write-wait", "30"},
                                 [](const HostRun &running) {
                                     return running.values("im_w400").contains("8")
                                            && running.err.contains(QStringLiteral("failed to write bad0"));
                                 });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.values("im_w400").last(), QStringLiteral("8")) << qPrintable(run.err);
    EXPECT_FALSE(run.values("im_b400_3").isEmpty()) << qPrintable(run.err);
    for (int i = 0; i < invalid.size(); ++i) {
        const QString name = QStringLiteral("bad%1").arg(i);
        EXPECT_TRUE(run.values(name).isEmpty()) << qPrintable(name) << ": " << qPrintable(run.values(name).join(','));
        EXPECT_EQ(run.err.count(QStringLiteral("%1 refused: the Internal Memory driver has no address %2")
                                    .arg(name, invalid.at(i))),
                  1)
            << qPrintable(run.err);
    }
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("failed to write bad0 = 1: refused: the Internal Memory driver has no address @400.10")))
        << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral("in error"))) << qPrintable(run.err);
    // @400.10 would be bit 0 of @401.
    EXPECT_EQ(run.values("im_w401"), QStringList{"0"}) << qPrintable(run.err);
}

INSTANTIATE_TEST_SUITE_P(LinkNames, PanelHostInternalAddresses, ::testing::Values("Memory", "InternalMemory"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// The host end to end on a Logix link whose controller (the scripted Logix
// target) refuses some of its tags: a tag it does not know and a tag of a
// type no Logix driver decodes fail alone, beside thirty good tags that
// read and write in the same run over one connection; a controller that
// refuses every connection is asked again once a second, not as fast as it
// refuses; strings carry their own length both ways.
#include "hostrun.h"
#include "refusedneighbours.h"
#include "scripteddevice.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr int goodCount = 30;

QStringList targetArguments()
{
    QStringList arguments;
    for (int i = 0; i < goodCount; ++i)
        arguments << "--tag" << QStringLiteral("G%1:DINT").arg(i);
    // LINT, a type the drivers do not decode.
    arguments << "--tag" << "Wide:0xC5/8" << "--tag" << "Msg.DATA:SINT:10" << "--tag" << "Msg.LEN:DINT"
              << "--tag" << "Name:STRING";
    return arguments;
}

QList<int> codes(const QByteArray &text)
{
    QList<int> values;
    for (char c : text)
        values << int(uchar(c));
    return values;
}

struct LogixCase
{
    const char *driver;
    const char *model;
};

void PrintTo(const LogixCase &logix, std::ostream *os)
{
    *os << logix.driver;
}

class PanelHostLogixRefusals : public ::testing::TestWithParam<LogixCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.startTcp()) << qPrintable(target.lastError());
        for (int i = 0; i < goodCount; ++i)
            ASSERT_TRUE(target.set(QStringLiteral("G%1").arg(i), 0, {1000 + i}));
    }

    QJsonArray goodTags() const
    {
        return RefusedNeighbours::goodTags(goodCount, 5, [](int i) { return QStringLiteral("DINT0:G%1").arg(i); });
    }

    ScriptedDevice target{QStringLiteral("eip/eipdevice.py"), targetArguments()};
};

} // namespace

TEST_P(PanelHostLogixRefusals, AnUnknownTagAndAnUndecodableTypeFailAloneBesideThirtyGoodTags)
{
    QJsonArray tags = goodTags();
    tags.append(RefusedNeighbours::tag(101, "unknown", 5, "DINT0:NoSuchTag"));
    tags.append(RefusedNeighbours::tag(102, "undecodable", 5, "DINT0:Wide"));
    const EthernetLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model),
                                      target.tcpPort(), 0, tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const QStringList refused{"unknown", "undecodable"};
    const HostRun run = RefusedNeighbours::run(project.path(), goodCount, refused,
                                               [](int i) { return QString::number(2000 + i); });
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(
        run, goodCount, refused, [](int i) { return QString::number(1000 + i); }));
    for (int i = 0; i < goodCount; ++i)
        EXPECT_EQ(target.get(QStringLiteral("G%1").arg(i), 0, 1), QList<int>({2000 + i})) << i;
    // The refusals kept the connection.
    EXPECT_EQ(target.acceptedConnections(), 1);
}

TEST_P(PanelHostLogixRefusals, AControllerThatRefusesTheConnectionIsAskedAgainOnceASecond)
{
    // Every Forward_Open refused with "out of connections".
    ASSERT_TRUE(target.fault("cip_status", 100000, {{"on", "forward_open"}, {"general", 0x01},
                                                    {"extended", QJsonArray{0x0113}}}));
    const EthernetLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model),
                                      target.tcpPort(), 0, goodTags());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    // The check that retries comes once a second and may just miss the pace,
    // so a second attempt can come two seconds after the first; the run
    // leaves room for that after a slow start.
    QElapsedTimer elapsed;
    elapsed.start();
    const HostRun run = runHost({"--project", project.path(), "--watch", "good0,good1", "--duration", "7"});
    const qint64 ranMs = elapsed.elapsed();
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.values("good0").isEmpty()) << qPrintable(run.out.join('\n'));
    // A first attempt and one a second after it at most.
    const int attempts = target.acceptedConnections();
    EXPECT_GE(attempts, 2);
    EXPECT_LE(attempts, 1 + ranMs / 1000) << "connections in " << ranMs << " ms";
    // The station's error is told when it comes, once.
    EXPECT_EQ(run.err.count(QStringLiteral("station 0 in error")), 1) << qPrintable(run.err);
}

INSTANTIATE_TEST_SUITE_P(Controllers, PanelHostLogixRefusals,
                         ::testing::Values(LogixCase{"compactlogix_eip_drv", "CompactLogix Ethernet"},
                                           LogixCase{"micro800_eip_drv", "Micro800 Ethernet"}),
                         [](const ::testing::TestParamInfo<LogixCase> &info) {
                             return std::string(info.param.driver).substr(0, std::string(info.param.driver).find('_'));
                         });

// A Micro800 string carries the text's own characters: the controller's
// length is the text's, not the tag's.
TEST(PanelHostLogixStrings, AMicro800StringWriteCarriesTheTextsOwnLength)
{
    ScriptedDevice target{QStringLiteral("eip/eipdevice.py"), targetArguments()};
    ASSERT_TRUE(target.startTcp()) << qPrintable(target.lastError());
    ASSERT_TRUE(target.set("Name", 0, QList<int>{5} + codes("Hello")));
    const EthernetLinkProject project(
        QStringLiteral("micro800_eip_drv"), QStringLiteral("Micro800 Ethernet"), target.tcpPort(), 0,
        QJsonArray{QJsonObject{{"id", 1}, {"name", "name"}, {"link", 1}, {"type", 8}, {"address", "STRING0:Name"},
                               {"scale", 10}}});
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "name", "--write", "name=xyz",
                                 "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue("name"), QStringLiteral("xyz")) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(target.get("Name", 0, 4), QList<int>{3} + codes("xyz"));
}

// A CompactLogix string shows the characters its LEN member covers: a
// string the controller shortened shows no old characters.
TEST(PanelHostLogixStrings, ACompactLogixStringReadShowsTheCharactersItsLengthCovers)
{
    ScriptedDevice target{QStringLiteral("eip/eipdevice.py"), targetArguments()};
    ASSERT_TRUE(target.startTcp()) << qPrintable(target.lastError());
    ASSERT_TRUE(target.set("Msg.DATA", 0, codes("Logix")));
    ASSERT_TRUE(target.set("Msg.LEN", 0, {2}));
    const EthernetLinkProject project(
        QStringLiteral("compactlogix_eip_drv"), QStringLiteral("CompactLogix Ethernet"), target.tcpPort(), 0,
        QJsonArray{QJsonObject{{"id", 1}, {"name", "msg"}, {"link", 1}, {"type", 8},
                               {"address", "STRING0:Msg.DATA/8"}, {"scale", 8}}});
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun shortened = runHost({"--project", project.path(), "--watch", "msg", "--duration", "1.5"});
    ASSERT_EQ(shortened.exitCode, 0) << qPrintable(shortened.err);
    EXPECT_EQ(shortened.values("msg"), QStringList{"Lo"}) << qPrintable(shortened.out.join('\n'));

    // And a write sets the length to the text's.
    const HostRun written = runHost({"--project", project.path(), "--watch", "msg", "--write", "msg=abc",
                                     "--duration", "1.5"});
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_EQ(written.lastValue("msg"), QStringLiteral("abc")) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(target.get("Msg.LEN", 0, 1), QList<int>{3});
}

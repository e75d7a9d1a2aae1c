// The host end to end on a project with an S7 link, against the snap7 S7
// server: tags of data blocks and flags watched and written (the server's
// memory read back after each write), and the server stopped and started
// again while the host runs; data blocks the CPU refuses beside good tags.
#include "hostrun.h"
#include "refusedneighbours.h"
#include "s7testserver.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A project with one S7 link to the server, station 2, and its tags.
class S7Project : public EthernetLinkProject
{
public:
    explicit S7Project(quint16 port)
        : EthernetLinkProject(QStringLiteral("s7_iso_tcp_drv"), QStringLiteral("ISO on TCP"), port, 2, tags())
    {
    }

private:
    static QJsonArray tags()
    {
        return {
            QJsonObject{{"id", 1}, {"name", "db1_w0"}, {"link", 1}, {"type", 4}, {"address", "DB1.DBW0"}},
            QJsonObject{{"id", 2}, {"name", "db1_real"}, {"link", 1}, {"type", 7}, {"address", "DB1.DBD4"}},
            QJsonObject{{"id", 3}, {"name", "mw10"}, {"link", 1}, {"type", 3}, {"address", "MW10"}},
            QJsonObject{{"id", 4}, {"name", "m0_3"}, {"link", 1}, {"type", 0}, {"address", "M0.3"}},
            QJsonObject{{"id", 5}, {"name", "db1_b9"}, {"link", 1}, {"type", 2}, {"address", "DB1.DBB9"}},
        };
    }
};

S7TestServer::Options dataBlock1()
{
    S7TestServer::Options options;
    options.dataBlocks = {1};
    return options;
}

} // namespace

TEST(PanelHostS7, TagsOfTheServerAreWatchedAndEachWriteReachesItsMemory)
{
    S7TestServer server(dataBlock1());
    ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
    ASSERT_TRUE(server.setMemory("DB1", 0, QByteArray::fromHex("1234" "0000" "40200000" "00" "7f")));
    ASSERT_TRUE(server.setMemory("MK", 0, QByteArray::fromHex("00")));
    ASSERT_TRUE(server.setMemory("MK", 10, QByteArray::fromHex("ffd6")));
    S7Project project(server.port());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun first = runHost({"--project", project.path(), "--watch", "db1_w0,db1_real,mw10,m0_3,db1_b9",
                                   "--duration", "1"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(first.values("db1_w0"), QStringList({"4660"})) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("db1_real"), QStringList({"2.5"}));
    EXPECT_EQ(first.values("mw10"), QStringList({"-42"}));
    EXPECT_EQ(first.values("m0_3"), QStringList({"0"}));
    EXPECT_EQ(first.values("db1_b9"), QStringList({"127"}));

    const struct
    {
        const char *tag;
        const char *value;
        const char *area;
        int offset;
        const char *bytes;
    } writes[] = {
        {"db1_w0", "777", "DB1", 0, "0309"},
        {"db1_real", "-1.5", "DB1", 4, "bfc00000"},
        {"mw10", "-2", "MK", 10, "fffe"},
        {"m0_3", "1", "MK", 0, "08"},
        {"db1_b9", "200", "DB1", 9, "c8"},
    };
    for (const auto &w : writes) {
        const QString tag = QLatin1String(w.tag);
        const HostRun run = runHost({"--project", project.path(), "--watch", tag, "--write",
                                     tag + "=" + QLatin1String(w.value), "--duration", "1"});
        ASSERT_EQ(run.exitCode, 0) << w.tag << ": " << qPrintable(run.err);
        EXPECT_EQ(run.lastValue(tag), QLatin1String(w.value)) << w.tag;
        EXPECT_EQ(server.memory(w.area, w.offset, QByteArray::fromHex(w.bytes).size()).toHex(), QByteArray(w.bytes))
            << w.tag;
    }
    // The neighbours of the written bytes and bits kept their values.
    EXPECT_EQ(server.memory("DB1", 8, 1).toHex(), QByteArray("00"));
    EXPECT_EQ(server.memory("MK", 0, 1).toHex(), QByteArray("08"));
}

TEST(PanelHostS7, ValuesResumeAfterTheServerRestartsAndNoneIsWrongInBetween)
{
    S7TestServer server(dataBlock1());
    ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
    ASSERT_TRUE(server.setMemory("DB1", 0, QByteArray::fromHex("0064")));
    S7Project project(server.port());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    RunningHost host({"--project", project.path(), "--watch", "db1_w0", "--duration", "8"});
    ASSERT_TRUE(host.waitForValue("db1_w0", "100"));
    ASSERT_TRUE(server.setMemory("DB1", 0, QByteArray::fromHex("00c8")));
    ASSERT_TRUE(host.waitForValue("db1_w0", "200"));

    server.stop();
    // Down for several poll cycles of time-outs and reconnects.
    QElapsedTimer down;
    down.start();
    while (!down.hasExpired(1500))
        host.waitForValue("db1_w0", "never", 100);
    ASSERT_TRUE(server.setMemory("DB1", 0, QByteArray::fromHex("012c")));
    ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
    ASSERT_TRUE(host.waitForValue("db1_w0", "300")) << qPrintable(host.values("db1_w0").join(' '));

    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("db1_w0"), QStringList({"100", "200", "300"})) << qPrintable(run.out.join('\n'));
}

// The snap7 server answers each item with its own return code: DB9 is no
// data block of it (object does not exist), DB1.DBW4000 lies beyond the
// 1024 bytes of DB1 (address out of range).
TEST(PanelHostS7Refusals, ADataBlockTheCpuDoesNotHaveFailsAloneBesideTwentyGoodTags)
{
    constexpr int good = 20;
    const auto words = [](int base) {
        QByteArray bytes;
        for (int i = 0; i < good; ++i)
            bytes += QByteArray::fromHex(QByteArray::number(base + i, 16).rightJustified(4, '0'));
        return bytes;
    };
    const auto value = [](int base) { return [base](int i) { return QString::number(base + i); }; };
    S7TestServer server;
    ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
    ASSERT_TRUE(server.setMemory("DB1", 100, words(1000)));
    QJsonArray tags =
        RefusedNeighbours::goodTags(good, 4, [](int i) { return QStringLiteral("DB1.DBW%1").arg(100 + 2 * i); });
    tags.append(RefusedNeighbours::tag(101, "db9", 4, "DB9.DBW0"));
    tags.append(RefusedNeighbours::tag(102, "beyond", 4, "DB1.DBW4000"));
    const EthernetLinkProject project(QStringLiteral("s7_iso_tcp_drv"), QStringLiteral("ISO on TCP"), server.port(), 2,
                                      tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const QStringList refused{"db9", "beyond"};
    const HostRun run = RefusedNeighbours::run(project.path(), good, refused, value(2000));
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, good, refused, value(1000)));
    EXPECT_EQ(server.memory("DB1", 100, 2 * good).toHex(), words(2000).toHex());
}

// A write alone of a tag whose data block the CPU lacks: its read is the
// station's only one, and the CPU's refusal of it is an answer. The write
// is sent and fails with the CPU's reason, not "not sent".
TEST(PanelHostS7Refusals, AWriteAloneOfARefusedDataBlockIsSentAndFailsWithTheCpusReason)
{
    S7TestServer server(dataBlock1());
    ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
    const EthernetLinkProject project(QStringLiteral("s7_iso_tcp_drv"), QStringLiteral("ISO on TCP"), server.port(), 2,
                                      {RefusedNeighbours::tag(1, "db9", 4, "DB9.DBW0")});
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--write", "db9=3", "--duration", "3"});
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("link 1 failed to write db9 = 3: refused: ")) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("not sent")) << qPrintable(run.err);
}

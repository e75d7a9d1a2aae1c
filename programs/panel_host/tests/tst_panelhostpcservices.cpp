// What the PC runtime adds to the host on the sample: its automatic REST
// works (the trigger bit HR950.0, wire register 949 of the libmodbus test
// slave, and a loop entry) against an HTTP endpoint of Python's standard
// library, the compile status of the project database and the database
// self-test.
#include "hostrun.h"
#include "samplerestendpoint.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Rows of the alarm history database of an application folder, by sqlite3.
int alarmRows(const QString &appDir)
{
    const QString file = QDir(appDir).filePath(QStringLiteral("database/alarmdatabase"));
    if (!QFile::exists(file))
        return 0;
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT count(*) FROM alarmhistory;")});
    return sqlite.waitForFinished(10000) ? QString::fromLatin1(sqlite.readAllStandardOutput()).trimmed().toInt() : -1;
}

class PanelHostPcServices : public SampleRestEndpointTest
{
protected:
    QStringList pcRun(const QStringList &more)
    {
        return QStringList{"--project", project->path(), "--pc", "--write",
                           QStringLiteral("rest_url=") + endpoint.url("/registers")}
               + more;
    }

    int posts()
    {
        int count = 0;
        for (const QJsonObject &request : endpoint.requests())
            count += request.value("method").toString() == QLatin1String("POST") ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(PanelHostPcServices, TheTriggerBitSendsTheWorkOncePerRisingEdgeAndIsResetAtTheSlave)
{
    RunningHost host(pcRun({"--watch", "rest_trigger", "--duration", "60"}));
    ASSERT_TRUE(host.waitForValue("rest_trigger", "0"));
    EXPECT_EQ(posts(), 0);

    ASSERT_TRUE(slave.writeRegister(949, 1));
    EXPECT_TRUE(waitUntil([&] { return posts() == 1; }, 5000)) << posts();
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(949) == 0; }, 5000)) << "the trigger tag is reset";
    const QJsonObject sent = endpoint.requests().last();
    EXPECT_EQ(sent.value("path").toString(), QStringLiteral("/registers"));
    EXPECT_TRUE(sent.value("body").toString().contains(QStringLiteral("10"))) << qPrintable(sent.value("body").toString());

    // Held at 0 it sends nothing more; the next rising edge sends again. The
    // host must have read the 0 after the 1 first: a 1 written again before
    // its next read is no edge to it, as to any polling panel.
    ASSERT_TRUE(host.waitForValues(QStringLiteral("rest_trigger"), [](const QStringList &seen) {
        const int one = seen.lastIndexOf(QStringLiteral("1"));
        return one >= 0 && seen.mid(one + 1).contains(QStringLiteral("0"));
    })) << qPrintable(host.values(QStringLiteral("rest_trigger")).join(QLatin1Char(',')));
    EXPECT_EQ(posts(), 1);
    ASSERT_TRUE(slave.writeRegister(949, 1));
    EXPECT_TRUE(waitUntil([&] { return posts() == 2; }, 5000)) << posts();
    const HostRun finished = host.stop();
    EXPECT_EQ(finished.exitCode, 0) << qPrintable(finished.err);
    EXPECT_TRUE(finished.err.contains(QStringLiteral("1 trigger tags watched"))) << qPrintable(finished.err);
}

TEST_F(PanelHostPcServices, ALoopWorkRunsEveryIntervalAfterTheFirstTick)
{
    const QJsonObject restApi{
        {"enabled", true},
        {"restWorks", QJsonArray{QJsonObject{{"name", "SendRegisters"}, {"method", "POST"}, {"kind", "Tags"},
                                             {"tagIDs", QJsonArray{1, 1405}}, {"urlTagIDs", QJsonArray{1406}}}}},
        {"autoList", QJsonArray{QJsonObject{{"workName", "SendRegisters"}, {"mode", "Loop"}, {"intervalSeconds", 1}},
                                QJsonObject{{"workName", "SendRegisters"}, {"mode", "loop"}, {"intervalSeconds", 1}}}}};
    ASSERT_TRUE(project->arriveAgain({{"restApi", restApi}})) << qPrintable(project->error());
    RunningHost host(pcRun({"--duration", "60"}));
    // The first tick's check answers false; after it one post a second,
    // the lower-case entry none: the three posts after the first take three
    // seconds, a slow machine only more (both entries would take one).
    ASSERT_TRUE(waitUntil([&] { return posts() >= 1; }, 20000)) << "the loop work runs";
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    ASSERT_TRUE(waitUntil([&] { return posts() >= 4; }, 20000)) << posts();
    EXPECT_GE(sinceFirst.elapsed(), 2500) << posts() << " posts";
    const HostRun run = host.stop();
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);

    // As the panel the loop does not run.
    const int before = posts();
    const HostRun panel =
        runHost({"--project", project->path(), "--write", QStringLiteral("rest_url=") + endpoint.url("/registers"),
                 "--duration", "2.5"});
    ASSERT_EQ(panel.exitCode, 0) << qPrintable(panel.err);
    EXPECT_EQ(posts(), before);
}

TEST_F(PanelHostPcServices, TheCompileStatusOfTheProjectDatabaseIsTold)
{
    HostRun run = runHost({"--project", project->path(), "--pc", "--duration", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("pc.compiled"), QStringList{"true"});
    ASSERT_TRUE(project->arriveAgain({{"compiled", false}})) << qPrintable(project->error());
    run = runHost({"--project", project->path(), "--pc", "--duration", "0.5"});
    EXPECT_EQ(run.values("pc.compiled"), QStringList{"false"});
    run = runHost({"--project", project->path(), "--duration", "0.5"});
    EXPECT_TRUE(run.values("pc.compiled").isEmpty());
}

TEST_F(PanelHostPcServices, TheSelfTestWritesIntoACopyUnlessToldLive)
{
    const int live = alarmRows(project->path());
    HostRun run = runHost({"--project", project->path(), "--pc", "--db-selftest", "--duration", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    ASSERT_EQ(run.values("pc.db_selftest").size(), 1);
    EXPECT_TRUE(run.values("pc.db_selftest").first().endsWith(QStringLiteral(": one row added")))
        << qPrintable(run.values("pc.db_selftest").first());
    EXPECT_TRUE(run.values("pc.db_selftest").first().startsWith(QStringLiteral("on a copy in ")));
    EXPECT_EQ(alarmRows(project->path()), live) << "the live database is left alone";

    run = runHost({"--project", project->path(), "--pc", "--db-selftest=live", "--duration", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("pc.db_selftest"), QStringList{"live: one row added"});
    EXPECT_EQ(alarmRows(project->path()), live + 1);

    for (const QStringList &bad : {QStringList{"--db-selftest"}, QStringList{"--pc", "--db-selftest=copy"}}) {
        const HostRun refused = runHost(QStringList{"--project", project->path(), "--duration", "0.5"} + bad);
        EXPECT_EQ(refused.exitCode, 2) << qPrintable(bad.join(' '));
    }
}

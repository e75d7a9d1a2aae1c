// The sample's REST works run by the action "CallRestApi" in the host,
// against an HTTP endpoint from Python's standard library and the libmodbus
// test slave.
#include "hostrun.h"
#include "kaction.h"
#include "modbustestslave.h"
#include "restendpoint.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QString callRestApi(const QString &work)
{
    KAction action;
    QMap<QString, QVariant> parameters{{"SetRestApiWork", work}};
    action.addServiceItem("SystemKActionProcessor", "CallRestApi", "0", parameters, "000");
    return action.exportStringData();
}

class PanelHostRest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        ASSERT_TRUE(endpoint.start()) << qPrintable(endpoint.lastError());
        project = std::make_unique<SampleProject>(slave.port());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
    }

    HostRun runWork(const char *work, const char *path, const QStringList &more = {})
    {
        const QString url = QStringLiteral("rest_url=") + endpoint.url(path);
        return runHost(QStringList{"--project", project->path(), "--duration", "3", "--write", url, "--action",
                                   callRestApi(QString::fromLatin1(work))}
                       + more);
    }

    ModbusTestSlave slave{{"HR:0=10,20"}};
    RestEndpoint endpoint;
    std::unique_ptr<SampleProject> project;
};

} // namespace

// The reply names the setpoint and a register: only the setpoint, which
// the work lists, is written.
TEST_F(PanelHostRest, CallRestApiReadsTheWorksTagsFromTheReply)
{
    const HostRun run = runWork("ReadSetpoint", "/setpoint", {"--watch", "rest_setpoint"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("rest_setpoint").last(), QStringLiteral("55")) << qPrintable(run.out.join('\n') + run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("REST ReadSetpoint answered 200"))) << qPrintable(run.err);
    EXPECT_EQ(slave.readRegister(1), 20);
    const QList<QJsonObject> seen = endpoint.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().value("method").toString(), QStringLiteral("GET"));
    EXPECT_EQ(seen.first().value("path").toString(), QStringLiteral("/setpoint"));
}

TEST_F(PanelHostRest, CallRestApiPostsTheRegistersAndKeepsThePayload)
{
    // A "Tags" work sends what the links have read: the registers are watched.
    const HostRun run = runWork("SendRegisters", "/registers", {"--watch", "hr1_u16,hr2_u16"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QList<QJsonObject> seen = endpoint.requests();
    ASSERT_EQ(seen.size(), 1) << qPrintable(run.err);
    EXPECT_EQ(seen.first().value("method").toString(), QStringLiteral("POST"));
    const QByteArray payload = seen.first().value("body").toString().toUtf8();
    // HR1 goes under its nickname.
    EXPECT_EQ(QJsonDocument::fromJson(payload).object(), (QJsonObject{{"counter", 10}, {"hr2_u16", 20}}))
        << payload.constData();

    QFile day(QDir(project->path()).filePath("jsonBackup/" + QDate::currentDate().toString("yyyy-MM-dd")));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    EXPECT_TRUE(day.readAll().endsWith("|" + payload + "\n"));
}

// The sample's REST works run by the action "CallRestApi" in the host,
// against an HTTP endpoint from Python's standard library and the libmodbus
// test slave.
#include "busycores.h"
#include "hostrun.h"
#include "refusedpayloadtag.h"
#include "samplerestendpoint.h"
#include "servicewritecases.h"
#include "waituntil.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString callRestApi(const QString &work)
{
    return systemActionText(QStringLiteral("CallRestApi"), {{"SetRestApiWork", work}});
}

class PanelHostRest : public SampleRestEndpointTest
{
protected:
    // The host posting "SendRegisters" to /registers every 0.5 s, watching `watch`.
    void startPosting(QProcess &host, const QString &watch)
    {
        host.start(hostProgram(), {"--project", project->path(), "--duration", "60", "--watch", watch, "--write",
                                   "rest_url=" + endpoint.url("/registers"), "--request", "SendRegisters",
                                   "--request-every", "0.5"});
        ASSERT_TRUE(host.waitForStarted(5000));
    }
    // The bodies the endpoint received, in order.
    QList<QJsonObject> postedBodies()
    {
        QList<QJsonObject> posted;
        for (const QJsonObject &request : endpoint.requests())
            posted << QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
        return posted;
    }

    HostRun runWork(const char *work, const char *path, const QStringList &more = {})
    {
        const QString url = QStringLiteral("rest_url=") + endpoint.url(path);
        return runHost(QStringList{"--project", project->path(), "--duration", "3", "--write", url, "--action",
                                   callRestApi(QString::fromLatin1(work))}
                       + more);
    }
};

// "WebsitePingTest" writing the exit code of the ping of the first site
// into `resultTag`, the other places left out.
QString websitePingTest(int resultTag)
{
    return systemActionText(QStringLiteral("WebsitePingTest"), {{"PingGoogle", resultTag}});
}

// A "ping" of the test's own first on the host's PATH while the object
// lives; it keeps its arguments in "arguments" beside it and exits with 3.
class StandInPing
{
public:
    StandInPing()
        : m_path(qgetenv("PATH"))
    {
        QFile script(m_folder.filePath("ping"));
        m_ready = script.open(QIODevice::WriteOnly)
                  && script.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/arguments\"\nexit 3\n") > 0
                  && script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
    }
    ~StandInPing() { qputenv("PATH", m_path); }

    bool isReady() const { return m_ready; }
    QByteArray arguments() const
    {
        QFile file(m_folder.filePath("arguments"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
    bool m_ready = false;
};

} // namespace

// Memory running out in mid-run: once the test says so, the C library
// refuses the host's large blocks (a reply of 1 MiB read whole), the first
// one alone or every one. The first failure is told once and stops the run
// in order, the reserve the host gave back serving it; one more, with the
// reserve spent, ends the host at once. Either way it ends as failed,
// never by an abort or a signal.
TEST_F(PanelHostRest, MemoryRunningOutInMidRunIsToldAndEndsTheRunAsFailed)
{
    struct Case
    {
        const char *refused;
        const char *told;
        bool endsAtOnce;
    };
    const Case cases[] = {
        {"once", "hmi_panel_host: memory: the panel ran out of memory: an allocation of \\d+ bytes failed, stopping",
         false},
        {"always", "hmi_panel_host: the panel ran out of memory again while it stopped, ending at once", true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.refused);
        QTemporaryDir folder;
        const QString armed = folder.filePath("armed");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", HMI_FAILING_ALLOCATOR);
        environment.insert("HMI_REFUSE_ALLOCATIONS_ONCE_THERE", armed);
        environment.insert("HMI_REFUSE_ALLOCATIONS", row.refused);
        QProcess host;
        host.setProcessEnvironment(environment);
        host.start(hostProgram(), {"--project", project->path(), "--duration", "60", "--write",
                                   "rest_url=" + endpoint.url("/limit/1048576"), "--request", "ReadSetpoint",
                                   "--request-every", "0.2"});
        ASSERT_TRUE(host.waitForStarted(5000));
        // Replies read whole before: the host runs as it will.
        const int before = endpoint.requests().size();
        ASSERT_TRUE(waitUntil([&] { return endpoint.requests().size() >= before + 3; }, 30000));
        QFile arming(armed);
        ASSERT_TRUE(arming.open(QIODevice::WriteOnly));
        if (!host.waitForFinished(30000)) {
            host.kill();
            host.waitForFinished(5000);
            FAIL() << "the host ran on: " << host.readAllStandardError().right(4000).constData();
        }
        const HostRun run = collect(host);
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << qPrintable(run.err);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
        EXPECT_EQ(run.err.count(QRegularExpression(QLatin1String(row.told))), 1) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains("bad_alloc")) << qPrintable(run.err);
        EXPECT_EQ(run.err.contains("ending at once"), row.endsAtOnce) << qPrintable(run.err);
    }
}

// The ping test is no REST work: it runs while the service is off.
TEST(PanelHostPing, WebsitePingTestWritesThePingsExitCodeWithTheServiceOff)
{
    const QJsonArray resultTag{QJsonObject{{"id", 1450}, {"name", "ping_result"}, {"link", 1}, {"type", 4},
                                           {"address", "@1450"}}};
    SampleProject project(SampleProject::NoDevice, {}, {}, resultTag);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ASSERT_TRUE(project.arriveAgain({{"restApi", QJsonObject{{"enabled", false}}}})) << qPrintable(project.error());
    StandInPing ping;
    ASSERT_TRUE(ping.isReady());
    const HostRun run = runHost({"--project", project.path(), "--duration", "3", "--watch", "ping_result",
                                 "--action", websitePingTest(1450)});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("action SystemKActionProcessor WebsitePingTest: done")) << qPrintable(run.err);
    EXPECT_EQ(ping.arguments(), "-c 3 www.google.com");
    ASSERT_FALSE(run.values("ping_result").isEmpty()) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue("ping_result"), "3") << qPrintable(run.out.join('\n'));
}

// No result tag on a link: nothing can be pinged, and the host says so.
TEST(PanelHostPing, AWebsitePingTestWithoutAResultTagIsRefused)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    StandInPing ping;
    ASSERT_TRUE(ping.isReady());
    const HostRun run = runHost({"--project", project.path(), "--duration", "1", "--action", websitePingTest(-1)});
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.err.contains("action SystemKActionProcessor WebsitePingTest: refused")) << qPrintable(run.err);
    EXPECT_TRUE(ping.arguments().isEmpty());
}

// The reply names the setpoint and a register: only the setpoint, which
// the work lists, is written.
TEST_F(PanelHostRest, CallRestApiReadsTheWorksTagsFromTheReply)
{
    const HostRun run = runWork("ReadSetpoint", "/setpoint", {"--watch", "rest_setpoint"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue("rest_setpoint"), QStringLiteral("55")) << qPrintable(run.out.join('\n') + run.err);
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

namespace {

// The sample on a traced slave with a "Controls" work "ReadValues" that GETs
// the service-write tags from the URL in svc_url.
class PanelHostRestWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        ASSERT_TRUE(endpoint.start()) << qPrintable(endpoint.lastError());
        project = std::make_unique<SampleProject>(slave.port(), QJsonObject{}, QJsonObject{}, ServiceWriteCases::tags());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        const QJsonObject work{{"name", "ReadValues"}, {"method", "GET"}, {"kind", "Controls"},
                               {"tagIDs", ServiceWriteCases::tagIds()}, {"urlTagIDs", QJsonArray{ServiceWriteCases::Url}}};
        ASSERT_TRUE(project->arriveAgain({{"restApi", ServiceWriteCases::restApiWith(*project, work, {})}}))
            << qPrintable(project->error());
    }

    // The host run whose work gets `body` as its reply.
    HostRun runWithReply(const QByteArray &body)
    {
        const QString url = endpoint.url("/reply/" + QUrl::toPercentEncoding(QString::fromUtf8(body)));
        return runHost({"--project", project->path(), "--duration", "4", "--write", "svc_url=" + url, "--action",
                        callRestApi(QStringLiteral("ReadValues"))});
    }

    ModbusTestSlave slave = ModbusTestSlave::traced();
    RestEndpoint endpoint;
    std::unique_ptr<SampleProject> project;
};

} // namespace

// A reply's values that are no value of their tag never reach the device
// and are told once each; a write the device refuses is told with its reason.
TEST_F(PanelHostRestWrites, BadValuesOfAReplyAreNeverWrittenAndTold)
{
    using namespace ServiceWriteCases;
    QJsonObject reply{{"svc_far", 5}, {"svc_null", QJsonValue::Null}};
    for (const Row &row : rows) {
        bool number = false;
        const double value = QString::fromLatin1(row.text).toDouble(&number);
        reply.insert(row.tag, number ? QJsonValue(value) : QJsonValue(row.text));
    }
    const HostRun run = runWithReply(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.err.contains("REST ReadValues answered 200")) << qPrintable(run.err);
    const QStringList requests = slave.requests();
    for (const Row &row : rows) {
        if (*row.told) {
            EXPECT_EQ(linesWith(run.err, QStringLiteral("REST: ") + row.told), 1) << row.tag << "\n" << qPrintable(run.err);
            EXPECT_EQ(writesAt(requests, row.protocolAddress), 0) << row.tag;
            EXPECT_EQ(slave.readRegister(row.protocolAddress), 0) << row.tag;
        } else {
            EXPECT_EQ(writesAt(requests, row.protocolAddress), 1) << row.tag;
            EXPECT_EQ(slave.readRegister(row.protocolAddress), QString::fromLatin1(row.text).toInt()) << row.tag;
        }
    }
    EXPECT_EQ(linesWith(run.err, QStringLiteral("REST: ") + FarTold), 1) << qPrintable(run.err);
    EXPECT_EQ(linesWith(run.err, QStringLiteral("REST: ") + NullTold), 1) << qPrintable(run.err);
    EXPECT_EQ(writesAt(requests, NullRegister), 0);
    EXPECT_EQ(linesWith(run.err, QStringLiteral("cannot write")), 6) << qPrintable(run.err);
}

// A reply that names a tag twice is no object of tag values: nothing of it
// is written, and that is told.
TEST_F(PanelHostRestWrites, AReplyNamingATagTwiceWritesNothing)
{
    const HostRun run = runWithReply(R"({"svc_ok": 5, "svc_ok": 7})");
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.err.contains("REST ReadValues answered 200")) << qPrintable(run.err);
    EXPECT_EQ(ServiceWriteCases::writesAt(slave.requests(), 303), 0);
    EXPECT_EQ(slave.readRegister(303), 0);
    EXPECT_EQ(ServiceWriteCases::linesWith(
                  run.err, "REST: nothing written from the reply of ReadValues: it names a member twice"),
              1)
        << qPrintable(run.err);
}

// While the slave is silent, the registers a "Tags" work posts go as null,
// not as the last values read.
TEST_F(PanelHostRest, ASilentDevicesRegistersArePostedAsNull)
{
    QProcess host;
    ASSERT_NO_FATAL_FAILURE(startPosting(host, "hr1_u16,hr2_u16"));
    const auto bodies = [this] { return postedBodies(); };
    const QJsonObject measured{{"counter", 10}, {"hr2_u16", 20}};
    ASSERT_TRUE(waitUntil([&] { return bodies().contains(measured); }, 15000));
    ASSERT_TRUE(slave.pause());
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, "link 2 station 1 in error")) << err.constData();
    const int before = bodies().size();
    ASSERT_TRUE(waitUntil([&] { return bodies().size() >= before + 3; }, 10000));
    ASSERT_TRUE(slave.resume());
    const QList<QJsonObject> posted = bodies();
    // One post may have been on its way as the error came.
    for (int index = before + 1; index < posted.size(); ++index)
        EXPECT_EQ(posted.at(index), (QJsonObject{{"counter", QJsonValue()}, {"hr2_u16", QJsonValue()}})) << index;
    EXPECT_TRUE(waitUntil([&] { return bodies().mid(posted.size()).contains(measured); }, 10000))
        << "measured again once the slave answers";
    terminateTimed(host);
}

// A "Tags" work sends a tag the device refuses as null, beside a register
// the device gave: only what the device gave counts as measured.
TEST_F(PanelHostRest, ARefusedTagIsPostedAsNull)
{
    QJsonArray tags = project->value("tags").toArray();
    tags.append(refusedRegisterTag());
    ASSERT_TRUE(project->arriveAgain({{"tags", tags}})) << qPrintable(project->error());
    QString error;
    ASSERT_TRUE(setWorkTags(*project, "SendRegisters", {1, RefusedRegisterTag}, &error)) << qPrintable(error);
    QProcess host;
    ASSERT_NO_FATAL_FAILURE(startPosting(host, "hr1_u16,refused_register"));
    const auto bodies = [this] { return postedBodies(); };
    QByteArray err;
    ASSERT_TRUE(runPastRefusalOf(host, "refused_register", [&] { return int(bodies().size()); }, err)) << err.constData();
    const QList<QJsonObject> posted = bodies();
    for (const QJsonObject &body : posted)
        EXPECT_TRUE(body.value("refused_register").isNull()) << qPrintable(QJsonDocument(body).toJson());
    EXPECT_EQ(posted.last(), (QJsonObject{{"counter", 10}, {"refused_register", QJsonValue()}}));
}

// The "Controls" work asked every second for 20 s beside a busy loop on
// each core: every request reaches the endpoint while the run lasts (the
// last may still be on its way as the host ends), or the host tells why not.
TEST_F(PanelHostRest, ARequestEverySecondReachesTheEndpointOnABusyMachine)
{
    HostRun run;
    {
        BusyCores busy;
        run = runHost({"--project", project->path(), "--duration", "20", "--write",
                       "rest_url=" + endpoint.url("/setpoint"), "--request", "ReadSetpoint", "--request-every", "1"},
                      60000);
    }
    ASSERT_TRUE(run.finished) << qPrintable(run.err);
    const int requested = ServiceWriteCases::linesWith(run.err, QStringLiteral("requested ReadSetpoint"));
    const int received = endpoint.requests().size();
    const int notSent = ServiceWriteCases::linesWith(run.err, QStringLiteral("REST ReadSetpoint not sent"));
    EXPECT_GE(requested, 10) << qPrintable(run.err);
    EXPECT_GE(received + notSent, requested - 1)
        << requested << " requested, " << received << " received\n" << qPrintable(run.err);
}

// The peak memory of a running process, in KiB; -1 when it is gone.
long peakResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// A peer that streams endless chunks, one huge chunk, an endless head or
// an endless chunk-size line raises the host's peak memory no more than a
// peer that answers well does, over the same number of replies.
TEST_F(PanelHostRest, AStreamingPeerLeavesTheHostsMemoryAsAWellAnsweringOneDoes)
{
    constexpr int Replies = 6;
    const auto peakAgainst = [this](const char *path, QString *err) {
        RunningHost host({"--project", project->path(), "--duration", "120", "--write",
                          "rest_url=" + endpoint.url(path), "--request", "ReadSetpoint", "--request-every", "0.5"});
        const bool answered = host.waitFor(
            [](const HostRun &run) {
                return ServiceWriteCases::linesWith(run.err, QStringLiteral("REST ReadSetpoint answered")) >= Replies;
            },
            60000);
        const long peak = answered ? peakResidentKiB(host.processId()) : -1;
        *err = host.stop().err;
        return peak;
    };
    QString err;
    const long good = peakAgainst("/setpoint", &err);
    ASSERT_GT(good, 0) << qPrintable(err);
    for (const char *path : {"/chunked", "/chunked-huge", "/endless-header", "/chunk-size-line"}) {
        const long peak = peakAgainst(path, &err);
        ASSERT_GT(peak, 0) << path << qPrintable(err);
        EXPECT_LT(peak - good, 16 * 1024) << path << ": KiB more at the peak than against a good peer";
    }
}

// Two hosts on one root folder, as two runs side by side on one PC: the
// second leaves the first one's panel words alone and tells it, so the
// first host's requests keep going to the URL it wrote, not to the one the
// second host wrote over it (which left the first endpoint without a
// request, untold, while the first host went on printing "requested").
TEST_F(PanelHostRest, ASecondHostOnTheSameRootFolderLeavesTheFirstHostsRequestsAlone)
{
    RunningHost first({"--project", project->path(), "--duration", "120", "--write",
                       "rest_url=" + endpoint.url("/setpoint"), "--request", "ReadSetpoint", "--request-every", "1"});
    const auto received = [this] { return endpoint.requests().size(); };
    ASSERT_TRUE(waitUntil([&] { return received() >= 2; }, 30000)) << qPrintable(first.stop().err);

    RestEndpoint secondEndpoint;
    ASSERT_TRUE(secondEndpoint.start()) << qPrintable(secondEndpoint.lastError());
    SampleProject secondProject(slave.port());
    ASSERT_TRUE(secondProject.isValid()) << qPrintable(secondProject.error());
    const HostRun second =
        runHost({"--project", secondProject.path(), "--duration", "3", "--write",
                 "rest_url=" + secondEndpoint.url("/setpoint"), "--request", "ReadSetpoint", "--request-every", "1"},
                60000);
    const int before = received();
    const bool goesOn = waitUntil([&] { return received() >= before + 3; }, 30000);
    const qint64 firstPid = first.processId();
    const HostRun firstRun = first.stop();

    ASSERT_TRUE(second.finished) << qPrintable(second.err);
    EXPECT_TRUE(goesOn) << before << " received before the second host ended, " << received() << " in all\n"
                        << qPrintable(firstRun.err);
    EXPECT_EQ(secondEndpoint.requests().size(), 0) << qPrintable(firstRun.err);
    EXPECT_TRUE(second.err.contains(
        QStringLiteral("is refused: it belongs to the runtime of process %1 (hmi_panel_host)").arg(firstPid)))
        << qPrintable(second.err);
    EXPECT_EQ(ServiceWriteCases::linesWith(second.err, QStringLiteral("REST: ReadSetpoint not sent: its URL tags hold no URL")),
              1)
        << qPrintable(second.err);
}

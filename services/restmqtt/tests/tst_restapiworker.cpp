// The REST works against an HTTP endpoint from Python's standard library:
// what a reply may write, time-outs, payloads kept in the day's backup
// file, the retention pass and the resend of a time range; the trigger
// reset and the reachability test.
#include "clock.h"
#include "commandrunner.h"
#include "mosquittopeer.h"
#include "mqttmessage.h"
#include "payloadtesting.h"
#include "restendpoint.h"
#include "messagecapture.h"
#include "restapiworker.h"
#include "restpayloadbackup.h"
#include "tagsystem.h"
#include "tempappdir.h"
#include "testhost.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace payload;

namespace {

enum WorkTag { Url = 1410, StartTime, EndTime, ConfigFlagTag };

QJsonArray workTags()
{
    auto text = [](int id, const char *name, const char *address, int length) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", 8}, {"address", address}, {"scale", length}};
    };
    return QJsonArray{text(Url, "Url", "HR100", 60), text(StartTime, "Start", "HR140", 20),
                      text(EndTime, "End", "HR160", 20),
                      QJsonObject{{"id", ConfigFlagTag}, {"name", "Config_flag"}, {"link", 2}, {"type", 0},
                                  {"address", "HR180.0"}}};
}

RestWork restWork(const QString &name, const QString &method, const QString &kind, const QList<int> &tags)
{
    RestWork work;
    work.name = name;
    work.method = method;
    work.kind = kind;
    work.tagIDs = tags;
    work.startTimeTagId = StartTime;
    work.endTimeTagId = EndTime;
    work.urlTagIDs = {Url};
    return work;
}

class RestApiWorkerTest : public ::testing::Test
{
protected:
    RestApiWorkerTest()
        : project(projectDescription(workTags()), {})
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        ASSERT_TRUE(endpoint.start()) << qPrintable(endpoint.lastError());
        worker.setComs({{2, &link}});
    }

    void setValue(int tagId, const QVariant &value)
    {
        QByteArray bytes;
        TagSystem::instance()->var2ByteArray(tagId, value, bytes);
        link.cached[tagCommand(tagId).stringKey()] = bytes;
    }

    void apply(const QList<RestWork> &works, bool backUp = false, const QList<MqttWork> &mqttWorks = {})
    {
        RestApiSetting setting;
        setting.setEnabled(true);
        setting.setBackUpEnabled(backUp);
        setting.setRestWorks(works);
        setting.setMqttWorks(mqttWorks);
        worker.applySetting(setting);
    }

    // Runs the work against `path` and waits for its answer.
    int runAgainst(const QString &work, const char *path, int timeoutMs = 5000)
    {
        setValue(Url, endpoint.url(path));
        QSignalSpy replied(&worker, &RestApiWorker::replied);
        worker.request(work);
        if (!waitUntil([&] { return !replied.isEmpty(); }, timeoutMs))
            return -1;
        return replied.first().at(1).toInt();
    }

    // The tags written, by id, as hex bytes.
    QMap<int, QString> writes() const
    {
        QMap<int, QString> written;
        for (const QString &line : link.loggedLines()) {
            const QStringList fields = line.split(' ');
            for (int id : TagSystem::instance()->getTagIDList()) {
                if (fields.size() == 3 && fields.at(0) == QLatin1String("write")
                    && tagCommand(id).stringKey() == fields.at(1))
                    written.insert(id, fields.at(2));
            }
        }
        return written;
    }

    QByteArray hexOf(int tagId, const QVariant &value) const
    {
        QByteArray bytes;
        TagSystem::instance()->var2ByteArray(tagId, value, bytes);
        return bytes.toHex();
    }

    // The subscriber work "Commands" on hmi/commands, writing Motor, started.
    MqttWork subscribeToCommands(const MosquittoBroker &broker)
    {
        MqttWork subscriber;
        subscriber.name = QStringLiteral("Commands");
        subscriber.role = QStringLiteral("Subscriber");
        subscriber.topic = QStringLiteral("hmi/commands");
        subscriber.port = broker.port();
        subscriber.tagIDs = {Motor};
        subscriber.hostTagId = Host;
        setValue(Host, QStringLiteral("127.0.0.1"));
        apply({}, false, {subscriber});
        worker.generateSubscribers();
        return subscriber;
    }

    QString backupFolder() const { return QDir(project.app().path()).filePath(QStringLiteral("jsonBackup")); }

    ControllerProject project;
    CachedLink link;
    RestEndpoint endpoint;
    RestApiWorker worker;
};

} // namespace

TEST_F(RestApiWorkerTest, AControlsReplyWritesOnlyItsWorksTagsAndOnlyWhenItSucceeds)
{
    apply({restWork("Read", "GET", "Controls", {Temp, Motor})});
    const struct
    {
        const char *path;
        int status;
        QMap<int, QString> written;
    } cases[] = {
        {"/good", 200, {{Temp, hexOf(Temp, 21.5)}, {Motor, hexOf(Motor, 7)}}},
        {"/error", 500, {}},
        {"/text", 200, {}},
        {"/outside", 200, {{Motor, hexOf(Motor, 5)}}},
    };
    for (const auto &c : cases) {
        link.log.clear();
        EXPECT_EQ(runAgainst("Read", c.path), c.status) << c.path;
        EXPECT_EQ(writes(), c.written) << c.path;
    }
    const QList<QJsonObject> seen = endpoint.requests();
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen.first().value("method").toString(), QStringLiteral("GET"));
    EXPECT_EQ(seen.first().value("contentType").toString(), QStringLiteral("application/json"));
}

TEST_F(RestApiWorkerTest, AConfigFlagOfFalseHoldsTheOtherValuesBack)
{
    apply({restWork("Read", "GET", "Controls", {Motor, ConfigFlagTag})});
    EXPECT_EQ(runAgainst("Read", "/flag"), 200);
    EXPECT_EQ(writes(), (QMap<int, QString>{{ConfigFlagTag, hexOf(ConfigFlagTag, 0)}}));
}

TEST_F(RestApiWorkerTest, ARequestStillRunningAfterEightSecondsIsClosed)
{
    apply({restWork("Read", "GET", "Controls", {Temp, Motor})});
    MessageCapture capture;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(runAgainst("Read", "/slow", 12000), 0);
    // The time-out's timer is coarse: it may fire up to 5 % early.
    EXPECT_GE(timer.elapsed(), RestApiWorker::ReplyTimeoutMs * 95 / 100);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(waitUntil(
        [&] { return capture.linesContaining("Read not answered by " + endpoint.url("/slow")).size() == 1; }, 2000))
        << qPrintable(capture.lines().join('\n'));
}

// A request that cannot go is told, once until the work is answered again.
TEST_F(RestApiWorkerTest, ARequestThatCannotGoIsToldOnce)
{
    apply({restWork("Read", "GET", "Controls", {Temp, Motor})});
    MessageCapture capture;
    // Debug output quotes the text: the URL's quotes come escaped.
    const auto told = [&capture] { return capture.linesContaining("x\\\" is no URL").size(); };
    setValue(Url, QStringLiteral("x"));
    worker.request("Read");
    worker.request("Read");
    // The message center takes messages in the GUI thread: the answer that
    // follows comes after both have reached it.
    EXPECT_EQ(runAgainst("Read", "/good"), 200);
    EXPECT_TRUE(waitUntil([&] { return told() > 0; }, 2000));
    EXPECT_EQ(told(), 1) << qPrintable(capture.lines().join('\n'));
    setValue(Url, QStringLiteral("x"));
    worker.request("Read");
    EXPECT_TRUE(waitUntil([&] { return told() == 2; }, 2000)) << qPrintable(capture.lines().join('\n'));
    EXPECT_EQ(endpoint.requests().size(), 1);
}

// An empty answer writes nothing and is no fault, to a work that sends
// tags and to one that reads them.
TEST_F(RestApiWorkerTest, AnEmptyReplyWritesNothingAndTellsNothing)
{
    TestMessageCenter center;
    KHost::setMessageCenter(&center);
    apply({restWork("Send", "POST", "Tags", {Motor}), restWork("Read", "GET", "Controls", {Motor})});
    for (const char *work : {"Send", "Read"}) {
        link.log.clear();
        EXPECT_EQ(runAgainst(work, "/reply/"), 200) << work;
        EXPECT_TRUE(writes().isEmpty()) << work;
    }
    QStringList told;
    for (const TestMessageCenter::Message &message : center.posted())
        told << message.text;
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join('\n'));
    KHost::setMessageCenter(nullptr);
}

// A reply larger than the limit is refused as it comes, without reading
// it whole; the worker goes on with the next one.
TEST_F(RestApiWorkerTest, AReplyLargerThanTheLimitIsRefusedAndTold)
{
    TestMessageCenter center;
    KHost::setMessageCenter(&center);
    apply({restWork("Read", "GET", "Controls", {Motor})});
    const QByteArray limit = "/limit/" + QByteArray::number(RestReply::MaxBodyBytes);
    const QByteArray over = "/limit/" + QByteArray::number(RestReply::MaxBodyBytes + 1);
    struct Case { const char *path; bool written; };
    const Case cases[] = {{"/endless", false}, {"/announced", false}, {over.constData(), false},
                          {limit.constData(), true}};
    for (const Case &c : cases) {
        link.log.clear();
        QElapsedTimer timer;
        timer.start();
        runAgainst("Read", c.path, RestApiWorker::ReplyTimeoutMs * 2);
        EXPECT_EQ(writes().isEmpty(), !c.written) << c.path;
        if (!c.written)
            EXPECT_LT(timer.elapsed(), RestApiWorker::ReplyTimeoutMs) << c.path << ": not cut short";
    }
    QStringList told;
    for (const TestMessageCenter::Message &message : center.posted())
        told << message.text;
    const QString refused = QStringLiteral("nothing written from the reply of Read: it is larger than %1 bytes and "
                                           "was refused").arg(RestReply::MaxBodyBytes);
    EXPECT_TRUE(told.contains(refused)) << qPrintable(told.join('\n'));
    EXPECT_EQ(runAgainst("Read", "/good"), 200);
    EXPECT_EQ(writes(), (QMap<int, QString>{{Motor, hexOf(Motor, 7)}}));
    KHost::setMessageCenter(nullptr);
}

long peakResidentKiB()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A reply without a length, one in chunks that goes on, and a
// gzip-encoded one of 256 KiB that unpacks to 256 MiB are bounded by the
// bytes they unpack to: refused once past the limit and told once each
// (the memory each one raises is measured in processes of their own, in
// tst_restreplymemory.cpp).
TEST_F(RestApiWorkerTest, AReplyIsBoundedByWhatItUnpacksTo)
{
    TestMessageCenter center;
    KHost::setMessageCenter(&center);
    apply({restWork("Read", "GET", "Controls", {Motor})});
    const QString refused = QStringLiteral("nothing written from the reply of Read: it is larger than %1 bytes and "
                                           "was refused").arg(RestReply::MaxBodyBytes);
    for (const char *path : {"/gzip", "/endless", "/chunked", "/chunked-huge"}) {
        link.log.clear();
        const int toldBefore = center.posted().size();
        const long before = peakResidentKiB();
        QElapsedTimer timer;
        timer.start();
        runAgainst("Read", path, RestApiWorker::ReplyTimeoutMs * 2);
        EXPECT_LT(timer.elapsed(), RestApiWorker::ReplyTimeoutMs) << path << ": not cut short";
        EXPECT_TRUE(writes().isEmpty()) << path;
        EXPECT_LT(peakResidentKiB() - before, 64 * 1024) << path << ": KiB more at the peak";
        QStringList told;
        for (const TestMessageCenter::Message &message : center.posted().mid(toldBefore))
            told << message.text;
        EXPECT_EQ(told.count(refused), 1) << path << ": " << qPrintable(told.join('\n'));
        // A reply read whole again: the next refusal is told anew.
        link.log.clear();
        EXPECT_EQ(runAgainst("Read", "/good"), 200);
        EXPECT_EQ(writes(), (QMap<int, QString>{{Motor, hexOf(Motor, 7)}}));
    }
    KHost::setMessageCenter(nullptr);
}

// Replies in chunks or gzip-encoded write like any other; a head or a
// chunk-size line that goes on is cut at its bound and told with why.
TEST_F(RestApiWorkerTest, RepliesInChunksOrGzipAreReadAndBrokenOnesAreTold)
{
    TestMessageCenter center;
    KHost::setMessageCenter(&center);
    apply({restWork("Read", "GET", "Controls", {Motor})});
    const QString tooLong = QStringLiteral("a line of its head or of its chunks is longer than 8192 bytes");
    const struct
    {
        const char *path;
        int status;
        bool written;
        QString told;
    } cases[] = {
        {"/good-chunked", 200, true, {}},
        {"/good-gzip", 200, true, {}},
        {"/endless-header", 0, false, "Read not answered by " + endpoint.url("/endless-header") + ": " + tooLong},
        {"/chunk-size-line", 200, false, "nothing written from the reply of Read: " + tooLong},
    };
    for (const auto &c : cases) {
        link.log.clear();
        const int toldBefore = center.posted().size();
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(runAgainst("Read", c.path), c.status) << c.path;
        EXPECT_LT(timer.elapsed(), RestApiWorker::ReplyTimeoutMs) << c.path << ": not cut short";
        const QMap<int, QString> written{{Motor, hexOf(Motor, 7)}};
        EXPECT_EQ(writes(), c.written ? written : decltype(written)()) << c.path;
        QStringList told;
        for (const TestMessageCenter::Message &message : center.posted().mid(toldBefore))
            told << message.text;
        EXPECT_EQ(told, c.told.isEmpty() ? QStringList() : QStringList{c.told}) << c.path;
    }
    KHost::setMessageCenter(nullptr);
}

// Over https the peer's certificate and name are checked: a peer the
// panel trusts is read, one it does not trust is not answered and told why.
TEST_F(RestApiWorkerTest, AnHttpsPeerIsReadOnlyWhenItsCertificateIsTrusted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString certificate = folder.filePath("peer.pem");
    const QString key = folder.filePath("peer.key");
    const QString made = PeerProcess::outputOf(
        QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                    "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout", key,
                                    "-out", certificate});
    ASSERT_TRUE(QFile::exists(certificate)) << qPrintable(made);
    RestEndpoint tls(certificate, key);
    ASSERT_TRUE(tls.start()) << qPrintable(tls.lastError());
    TestMessageCenter center;
    KHost::setMessageCenter(&center);
    apply({restWork("Read", "GET", "Controls", {Motor})});
    const auto runAt = [&](const QString &url) {
        link.log.clear();
        setValue(Url, url);
        QSignalSpy replied(&worker, &RestApiWorker::replied);
        worker.request("Read");
        return waitUntil([&] { return !replied.isEmpty(); }, 5000) ? replied.first().at(1).toInt() : -1;
    };
    EXPECT_EQ(runAt(tls.url("/good", "localhost")), 0);
    EXPECT_TRUE(writes().isEmpty());
    ASSERT_FALSE(center.posted().isEmpty());
    EXPECT_TRUE(center.posted().last().text.contains("self-signed")) << qPrintable(center.posted().last().text);

    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    const QSslConfiguration before = trusting;
    trusting.setCaCertificates(trusting.caCertificates() + QSslCertificate::fromPath(certificate));
    QSslConfiguration::setDefaultConfiguration(trusting);
    EXPECT_EQ(runAt(tls.url("/good", "localhost")), 200);
    EXPECT_EQ(writes(), (QMap<int, QString>{{Motor, hexOf(Motor, 7)}}));
    // The name is checked too: the certificate names localhost only.
    EXPECT_EQ(runAt(tls.url("/good", "127.0.0.1")), 0);
    EXPECT_TRUE(writes().isEmpty());
    QSslConfiguration::setDefaultConfiguration(before);
    KHost::setMessageCenter(nullptr);
}

// Requests to one peer go over the connection the last reply left open;
// one the peer closes after its reply, or a reply cut short, leaves none,
// and the next request is answered over a new connection all the same, as
// is one the peer closes unanswered on a kept connection.
TEST_F(RestApiWorkerTest, RequestsToOnePeerShareTheConnectionItKeepsOpen)
{
    apply({restWork("Read", "GET", "Controls", {Motor})});
    const auto clients = [this] {
        QList<int> ports;
        for (const QJsonObject &request : endpoint.requests())
            ports << request.value("client").toInt();
        return ports;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runAgainst("Read", "/good"), 200);
    QList<int> seen = clients();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(QSet<int>(seen.begin(), seen.end()).size(), 1) << "over one connection";

    // Closed by the peer: each request after it comes over a new one.
    for (int i = 0; i < 4; ++i) {
        link.log.clear();
        EXPECT_EQ(runAgainst("Read", "/good-then-close"), 200) << i;
        EXPECT_EQ(writes(), (QMap<int, QString>{{Motor, hexOf(Motor, 7)}})) << i;
    }
    runAgainst("Read", "/chunked", RestApiWorker::ReplyTimeoutMs * 2);
    EXPECT_EQ(runAgainst("Read", "/good"), 200);
    seen = clients().mid(3);
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(QSet<int>(seen.begin(), seen.end()).size(), 6) << "a new connection each";

    EXPECT_EQ(runAgainst("Read", "/good-then-drop"), 200);
    link.log.clear();
    EXPECT_EQ(runAgainst("Read", "/good"), 200) << "asked again over a new connection";
    EXPECT_EQ(writes(), (QMap<int, QString>{{Motor, hexOf(Motor, 7)}}));
    seen = clients().mid(9);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.at(0), seen.at(1)) << "the kept connection, dropped";
    EXPECT_NE(seen.at(1), seen.at(2));
}

// At most six requests to one peer run at a time: a burst of requests that
// get no answer leaves the others waiting (and timing out) unsent, so that
// the replies held at once stay few; the peer is asked again once they end.
// None of the first six ends before its time-out, so no seventh reaches the
// peer within half of it; one still waiting as a slot frees near its own
// time-out may be sent then.
TEST_F(RestApiWorkerTest, AtMostSixRequestsToOnePeerRunAtATime)
{
    apply({restWork("Read", "GET", "Controls", {Motor})});
    setValue(Url, endpoint.url("/slow"));
    QSignalSpy replied(&worker, &RestApiWorker::replied);
    for (int i = 0; i < 9; ++i)
        worker.request("Read");
    ASSERT_TRUE(waitUntil([&] { return replied.size() == 9; }, RestApiWorker::ReplyTimeoutMs * 3));
    for (const QList<QVariant> &reply : qAsConst(replied))
        EXPECT_EQ(reply.at(1).toInt(), 0);
    const QList<QJsonObject> seen = endpoint.requests();
    ASSERT_GE(seen.size(), 6);
    // The peer's arrival times, in seconds of the machine's monotonic clock.
    const double first = seen.first().value("at").toDouble();
    const double halfTimeOut = RestApiWorker::ReplyTimeoutMs / 2000.0;
    const auto early = std::count_if(seen.begin(), seen.end(), [&](const QJsonObject &request) {
        return request.value("at").toDouble() - first < halfTimeOut;
    });
    EXPECT_EQ(early, 6) << seen.size() << " requests in all";
    EXPECT_EQ(runAgainst("Read", "/good"), 200);
}

TEST_F(RestApiWorkerTest, WorksThatMustNotRunSendNothing)
{
    apply({restWork("Read", "POST", "Controls", {Motor}), restWork("Send", "GET", "Tags", {Motor})});
    setValue(Url, endpoint.url("/good"));
    worker.request("Read");
    worker.request("Send");
    worker.request("Nobody");
    setValue(Url, QStringLiteral("http:"));
    apply({restWork("Short", "GET", "Controls", {Motor})});
    worker.request("Short");
    RestApiSetting off;
    worker.applySetting(off);
    worker.request("Short");
    QTest::qWait(300);
    EXPECT_TRUE(endpoint.requests().isEmpty());
}

TEST_F(RestApiWorkerTest, ATagsPayloadIsKeptInTheDaysBackupThenSent)
{
    SteppedClock clock(QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5)));
    setValue(Motor, 7);
    apply({restWork("Send", "POST", "Tags", {Motor})}, true);
    EXPECT_EQ(runAgainst("Send", "/posted"), 200);
    const QList<QJsonObject> seen = endpoint.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().value("method").toString(), QStringLiteral("POST"));
    const QByteArray payload = seen.first().value("body").toString().toUtf8();
    EXPECT_TRUE(payload.contains("\"Motor\"")) << payload.constData();

    QFile day(QDir(backupFolder()).filePath(QStringLiteral("2024-05-01")));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    EXPECT_EQ(day.readAll(), "08:30:05|" + payload + "\n");
}

TEST_F(RestApiWorkerTest, AResendSendsTheKeptPayloadsOfTheRangeAsRows)
{
    ASSERT_TRUE(QDir().mkpath(backupFolder()));
    const struct
    {
        const char *day;
        const char *lines;
    } files[] = {
        {"2024-05-01", "07:00:00|{\"a\":1}\n09:00:00|{\"a\":2}\n18:00:00|{\"a\":3}\n"},
        {"2024-05-02", "09:30:00|{\"b\":1}|cut\nno time\n"},
        {"2024-05-03", "09:00:00|{\"c\":1}\n"},
    };
    for (const auto &file : files) {
        QFile out(QDir(backupFolder()).filePath(file.day));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.lines);
    }
    apply({restWork("Again", "PUT", "Resend", {})});
    const struct
    {
        const char *from;
        const char *to;
        const char *body;
    } cases[] = {
        {"2024/05/01 08:00:00", "2024/05/02 17:00:00", "{\"rows\":[{\"a\":2},{\"b\":1}]}"},
        {"2024/05/01 22:00:00", "2024/05/03 06:00:00", "{\"rows\":[]}"},
        {"2024/05/03 08:00:00", "2024/05/01 17:00:00", "{\"rows\":[]}"},
    };
    for (const auto &c : cases) {
        setValue(StartTime, QString::fromLatin1(c.from));
        setValue(EndTime, QString::fromLatin1(c.to));
        EXPECT_EQ(runAgainst("Again", "/resend"), 200);
        const QJsonObject request = endpoint.requests().last();
        EXPECT_EQ(request.value("method").toString(), QStringLiteral("PUT"));
        EXPECT_EQ(QJsonDocument::fromJson(request.value("body").toString().toUtf8()),
                  QJsonDocument::fromJson(c.body))
            << c.from << " " << c.to << " " << qPrintable(request.value("body").toString());
    }
    // A range whose end tag does not read sends nothing.
    link.cached.remove(tagCommand(EndTime).stringKey());
    const int before = endpoint.requests().size();
    worker.request("Again");
    QTest::qWait(300);
    EXPECT_EQ(endpoint.requests().size(), before);
}

TEST_F(RestApiWorkerTest, TheRetentionPassDeletesOnlyDatedFilesBeforeTheCutOff)
{
    ASSERT_TRUE(QDir().mkpath(backupFolder()));
    for (const char *name : {"2024-02-29", "2024-03-01", "2024-03-31", "notes.txt"}) {
        QFile file(QDir(backupFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    SteppedClock clock(QDateTime(QDate(2024, 3, 31), QTime(1, 30)));
    apply({restWork("Send", "POST", "Tags", {Motor})}, true);
    worker.request("Send");
    QStringList left = QDir(backupFolder()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, QStringList({"2024-03-01", "2024-03-31", "notes.txt"}));
}

TEST(DailyRetention, RunsAtMostOnceADayFromOneOClock)
{
    DailyRetention retention;
    const QDate day(2024, 5, 1);
    const struct
    {
        QDate date;
        QTime time;
        bool due;
    } requests[] = {
        {day, QTime(0, 30), false},           {day, QTime(1, 0), true},
        {day, QTime(13, 0), false},           {day.addDays(1), QTime(2, 0), false},
        {day.addDays(2), QTime(0, 10), false}, {day.addDays(2), QTime(3, 0), true},
    };
    for (const auto &request : requests)
        EXPECT_EQ(retention.dueAt(QDateTime(request.date, request.time)), request.due)
            << qPrintable(QDateTime(request.date, request.time).toString());
}

TEST_F(RestApiWorkerTest, ATriggerTagIsResetToZero)
{
    worker.resetTriggerTag(Motor);
    EXPECT_EQ(writes(), (QMap<int, QString>{{Motor, "0000"}}));
}

TEST_F(RestApiWorkerTest, ThePingTestWritesEachExitCodeThroughTheCommandRunner)
{
    RecordingCommandRunner runner;
    runner.answer(QStringLiteral("ping"), QByteArray(), 2);
    setValue(Label, QStringLiteral("plc.example"));
    EXPECT_TRUE(worker.websitePingAction({Motor, -1, -1, Label, Counter}));
    ASSERT_TRUE(waitUntil([&] { return writes().size() == 2; }));
    EXPECT_EQ(writes(), (QMap<int, QString>{{Motor, hexOf(Motor, 2)}, {Counter, hexOf(Counter, 2)}}));
    QList<QStringList> commands = runner.commands();
    std::sort(commands.begin(), commands.end());
    EXPECT_EQ(commands, (QList<QStringList>{{"ping", "-c", "3", "plc.example"}, {"ping", "-c", "3", "www.google.com"}}));
    EXPECT_EQ(worker.pingSites().last(), QStringLiteral("plc.example"));

    // A host that would read as an option is not pinged, nor a site whose
    // result has no link to go to; a list of another size does nothing.
    // None of them counts as run.
    runner.clear();
    setValue(Label, QStringLiteral("-f"));
    EXPECT_FALSE(worker.websitePingAction({-1, -1, -1, Label, Counter}));
    EXPECT_FALSE(worker.websitePingAction({OffLink, -1, -1, -1, -1}));
    EXPECT_FALSE(worker.websitePingAction({Motor, -1, -1, Label}));
    QTest::qWait(200);
    EXPECT_TRUE(runner.commands().isEmpty());
}

namespace {

// A ping that takes its time, as a real one over a slow network does.
class SlowPingRunner : public RecordingCommandRunner
{
protected:
    Result runProgram(const QString &program, const QStringList &arguments, int timeoutMs) override
    {
        QThread::msleep(300);
        return RecordingCommandRunner::runProgram(program, arguments, timeoutMs);
    }
};

} // namespace

// A ping still running when the links are taken back writes its result
// before they go, never through a link that may be gone.
TEST_F(RestApiWorkerTest, LinksAreTakenBackOnlyOnceThePingsOnThemHaveEnded)
{
    SlowPingRunner runner;
    runner.answer(QStringLiteral("ping"), QByteArray(), 4);
    ASSERT_TRUE(worker.websitePingAction({Motor, -1, -1, -1, -1}));
    worker.setComs({});
    EXPECT_EQ(writes(), (QMap<int, QString>{{Motor, hexOf(Motor, 4)}}));
}

TEST_F(RestApiWorkerTest, ASubscribersMessageWritesOnlyItsWorksTags)
{
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
    const MqttWork subscriber = subscribeToCommands(broker);
    const QByteArray message = R"({"tags":[{"tagName":"Motor","v":"42"},{"tagName":"Temp","v":"1.5"}]})";
    // The subscriber takes a moment to connect; messages before that are lost.
    bool written = false;
    for (int attempt = 0; attempt < 20 && !written; ++attempt) {
        ASSERT_TRUE(publishWithMosquittoPub(broker.port(), subscriber.topic, message));
        written = waitUntil([&] { return !writes().isEmpty(); }, 500);
    }
    ASSERT_TRUE(written);
    EXPECT_EQ(writes(), (QMap<int, QString>{{Motor, hexOf(Motor, 42)}}));
}

// A message larger than the limit writes nothing and is told; the messages
// after it are read as before.
TEST_F(RestApiWorkerTest, ASubscribersMessageLargerThanTheLimitIsRefusedAndTold)
{
    TestMessageCenter center;
    KHost::setMessageCenter(&center);
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
    const MqttWork subscriber = subscribeToCommands(broker);
    const auto motorMessage = [](int value, int size) {
        QByteArray message = R"({"tags":[{"tagName":"Motor","v":")" + QByteArray::number(value) + R"("}],"pad":")";
        message += QByteArray(qMax(0, size - message.size() - 2), 'x') + "\"}";
        return message;
    };
    const auto written = [&](int value) {
        return writes().value(Motor) == QString::fromLatin1(hexOf(Motor, value));
    };
    bool connected = false;
    for (int attempt = 0; attempt < 20 && !connected; ++attempt) {
        ASSERT_TRUE(publishWithMosquittoPub(broker.port(), subscriber.topic, motorMessage(41, 0)));
        connected = waitUntil([&] { return written(41); }, 500);
    }
    ASSERT_TRUE(connected);
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), subscriber.topic,
                                        motorMessage(42, MqttMessage::MaxPayloadBytes + 1)));
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), subscriber.topic,
                                        motorMessage(43, MqttMessage::MaxPayloadBytes)));
    ASSERT_TRUE(waitUntil([&] { return written(43); }, 10000));
    EXPECT_FALSE(link.loggedLines().join('\n').contains(QString::fromLatin1(hexOf(Motor, 42))));
    QStringList told;
    for (const TestMessageCenter::Message &message : center.posted())
        told << message.text;
    EXPECT_TRUE(told.contains(QStringLiteral("nothing written from a message of Commands: it is larger than %1 bytes "
                                             "and was refused").arg(MqttMessage::MaxPayloadBytes)))
        << qPrintable(told.join('\n'));
    KHost::setMessageCenter(nullptr);
}

// The host program on the sample project publishing its tags to a real
// mosquitto broker and handing on what its subscriber receives.
#include "hostrun.h"
#include "modbustestslave.h"
#include "mosquittopeer.h"
#include "payloadtesting.h"
#include "refusedpayloadtag.h"
#include "restapisetting.h"
#include "restapisettingfile.h"
#include "sampleonslave.h"
#include "servicewritecases.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// What the host tells once its link finds the paused slave silent.
constexpr char StationInError[] = "link 2 station 1 in error";
// The link finds the silence after a silent round for each of its tries,
// and later when writes or deferred reads meet the silence first, each
// costing its time-outs; a loaded machine stretches those rounds.
constexpr int SilenceFoundWithinMs = 30000;

// Points the sample's MQTT works at the broker's port.
bool useBroker(const SampleProject &project, quint16 port, QString *error)
{
    const QString path = QDir(project.path()).filePath(QStringLiteral("compile/restapisetting"));
    RestApiSetting setting;
    if (!RestApiSettingFile::read(path, setting, error))
        return false;
    QList<MqttWork> works = setting.getMqttWorks();
    for (MqttWork &work : works)
        work.port = port;
    setting.setMqttWorks(works);
    return RestApiSettingFile::write(path, setting, error);
}

class PanelHostMqtt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
        QString error;
        ASSERT_TRUE(useBroker(project, broker.port(), &error)) << qPrintable(error);
    }

    SampleProject project{SampleProject::NoDevice};
    MosquittoBroker broker;
};

} // namespace

TEST_F(PanelHostMqtt, RequestedPublisherPublishesTheTagsAgainAndAgain)
{
    MosquittoSubscription sub(broker.port(), "hmi/sample/tags");
    ASSERT_TRUE(sub.start()) << qPrintable(sub.lastError());
    const HostRun run = runHost({"--project", project.path(), "--duration", "4", "--write", "im_w0=321", "--write",
                                 "mqtt_broker=127.0.0.1", "--request", "PublishTags", "--request-every", "0.5"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("REST and MQTT service: 3 MQTT works")) << qPrintable(run.err);
    // What mosquitto_sub printed meanwhile is read now.
    EXPECT_TRUE(waitUntil([&] { return sub.payloads().size() >= 3; }, 2000));
    const QByteArrayList payloads = sub.payloads();
    ASSERT_GE(payloads.size(), 3) << qPrintable(run.err);
    for (int tid = 0; tid < payloads.size(); ++tid) {
        const QJsonObject message = QJsonDocument::fromJson(payloads.at(tid)).object();
        EXPECT_EQ(message.value("tid").toString(), QString::number(tid));
        EXPECT_EQ(message.value("device_id").toString(), QStringLiteral("HMI_001"));
        const QJsonArray tags = message.value("tags").toArray();
        ASSERT_EQ(tags.size(), 3) << payloads.at(tid).constData();
        // The counting register goes under its nickname.
        EXPECT_EQ(tags.at(0).toObject().value("tagName").toString(), QStringLiteral("counter"));
        EXPECT_EQ(tags.at(2).toObject(), (QJsonObject{{"tagName", "im_w0"}, {"v", "321"}, {"quality", "Good"}}));
        EXPECT_FALSE(payload::parsedByPython(payloads.at(tid)).startsWith("error"));
    }
}

TEST_F(PanelHostMqtt, SubscriberHandsOnWhatMosquittoPubSends)
{
    QProcess host;
    host.start(hostProgram(), {"--project", project.path(), "--duration", "20", "--write", "mqtt_broker=127.0.0.1"});
    ASSERT_TRUE(host.waitForStarted(5000));
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, "wrote mqtt_broker")) << err.constData();
    // The subscriber connects once the broker's address is written.
    bool received = false;
    for (int attempt = 0; attempt < 20 && !received; ++attempt) {
        ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/sample/commands", "{\"x\":1}"));
        received = waitForErrorText(host, err, "MQTT Commands received {\"x\":1}", 500);
    }
    EXPECT_TRUE(received) << err.constData();
    host.terminate();
    EXPECT_TRUE(host.waitForFinished(10000));
}

TEST_F(PanelHostMqtt, ARequestNoPublisherAnswersEndsTheHost)
{
    for (const char *name : {"Commands", "nobody"}) {
        const HostRun run = runHost({"--project", project.path(), "--duration", "5", "--request", name});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_TRUE(run.err.contains(QStringLiteral("cannot request \"%1\"").arg(name))) << qPrintable(run.err);
    }
}

namespace {

// The sample on the Modbus test slave, its broker a mosquitto of the test's
// own and a subscriber to the topic its two registers go to.
class PanelHostMqttRegisters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sample.isReady());
        ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
        QString error;
        ASSERT_TRUE(useBroker(sample.project, broker.port(), &error)) << qPrintable(error);
        sub = std::make_unique<MosquittoSubscription>(broker.port(), "hmi/sample/registers");
        ASSERT_TRUE(sub->start()) << qPrintable(sub->lastError());
    }

    // The host publishing the registers every `every` seconds for `seconds`.
    void startPublishing(QProcess &host, const char *seconds, const char *every)
    {
        host.start(hostProgram(), {"--project", sample.project.path(), "--duration", seconds, "--write",
                                   "mqtt_broker=127.0.0.1", "--request", "PublishRegisters", "--request-every", every});
        ASSERT_TRUE(host.waitForStarted(5000));
    }

    SampleOnSlave sample{{"HR:0=10,20"}};
    MosquittoBroker broker;
    std::unique_ptr<MosquittoSubscription> sub;
};

} // namespace

// Two registers of the Modbus test slave go to the broker every second, and
// mosquitto_sub sees them change as the slave's registers change.
TEST_F(PanelHostMqttRegisters, TheSamplePublishesTwoSlaveRegistersEverySecond)
{
    QProcess host;
    ASSERT_NO_FATAL_FAILURE(startPublishing(host, "6", "1"));
    // The registers as each payload had them, in order.
    const auto published = [&] {
        QList<QPair<QString, QString>> seen;
        for (const QByteArray &payload : sub->payloads()) {
            const QJsonArray tags = QJsonDocument::fromJson(payload).object().value("tags").toArray();
            if (tags.size() == 2)
                seen.append({tags.at(0).toObject().value("v").toString(), tags.at(1).toObject().value("v").toString()});
        }
        return seen;
    };
    ASSERT_TRUE(waitUntil([&] { return published().contains({"10", "20"}); }, 5000)) << sub->payloads().join('\n').constData();
    ASSERT_TRUE(sample.slave.writeRegisters(0, {11, 22}));
    EXPECT_TRUE(waitUntil([&] { return published().contains({"11", "22"}); }, 4000))
        << sub->payloads().join('\n').constData();
    EXPECT_TRUE(host.waitForFinished(15000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().constData();
}

namespace {

using NamedValues = QVector<QPair<QString, QString>>;

// A message of the publishers' form naming `tags` with their values, in order.
QByteArray tagsMessage(const NamedValues &tags)
{
    QJsonArray entries;
    for (const auto &tag : tags)
        entries.append(QJsonObject{{"tagName", tag.first}, {"v", tag.second}});
    return QJsonDocument(QJsonObject{{"tags", entries}}).toJson(QJsonDocument::Compact);
}

// The host on the sample against a traced test slave, with a subscriber
// work "Setpoints" that writes the service-write tags.
class PanelHostMqttWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(slave.port(), QJsonObject{}, QJsonObject{}, ServiceWriteCases::tags());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        const QJsonObject subscriber{{"name", "Setpoints"}, {"role", "Subscriber"}, {"topic", "hmi/sample/setpoints"},
                                     {"port", 1883}, {"tagIDs", ServiceWriteCases::tagIds()}, {"hostTagId", 160}};
        ASSERT_TRUE(project->arriveAgain({{"restApi", ServiceWriteCases::restApiWith(*project, {}, subscriber)}}))
            << qPrintable(project->error());
        ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
        QString error;
        ASSERT_TRUE(useBroker(*project, broker.port(), &error)) << qPrintable(error);
    }

    // Starts the host and waits until its subscriber hands on a message.
    ::testing::AssertionResult startSubscribedHost(const QStringList &more = {})
    {
        host.start(hostProgram(),
                   QStringList{"--project", project->path(), "--duration", "60", "--write", "mqtt_broker=127.0.0.1"} + more);
        if (!host.waitForStarted(5000))
            return ::testing::AssertionFailure() << "the host did not start";
        for (int attempt = 0; attempt < 40; ++attempt) {
            if (!publishWithMosquittoPub(broker.port(), "hmi/sample/setpoints", "{}"))
                return ::testing::AssertionFailure() << "mosquitto_pub failed";
            if (waitForErrorText(host, err, "MQTT Setpoints received", 500))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << err.constData();
    }

    void TearDown() override
    {
        if (host.state() != QProcess::NotRunning)
            terminateTimed(host);
    }

    ModbusTestSlave slave = ModbusTestSlave::traced();
    std::unique_ptr<SampleProject> project;
    MosquittoBroker broker;
    QProcess host;
    QByteArray err;
};

} // namespace

// Values that are no value of their tag never reach the device and are
// told once each, even when a message names one 20,000 times; a message
// naming a tag many times writes its last value once; a write the device
// refuses is told with its reason.
TEST_F(PanelHostMqttWrites, BadValuesAreNeverWrittenAndToldOnceAndAMessageWritesATagOnce)
{
    using namespace ServiceWriteCases;
    ASSERT_TRUE(startSubscribedHost());
    NamedValues table;
    for (const Row &row : rows)
        table.append(qMakePair(QString::fromLatin1(row.tag), QString::fromLatin1(row.text)));
    table.append(qMakePair(QStringLiteral("svc_far"), QStringLiteral("5")));
    // A message that is no JSON object, twice, is told once; so is a null.
    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/sample/setpoints", "svc_ok=3"));
        ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/sample/setpoints",
                                            R"({"tags":[{"tagName":"svc_null","v":null}]})"));
    }
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/sample/setpoints", tagsMessage(table)));
    // The same bad value again, 20,000 times in one message (within the
    // payload's limit), is not told again.
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/sample/setpoints",
                                        tagsMessage(NamedValues(20000, qMakePair(QStringLiteral("svc_a"), QStringLiteral("abc"))))));
    // 20,000 values of one tag: the last is written, once.
    NamedValues many(19999, qMakePair(QStringLiteral("svc_ok"), QStringLiteral("5")));
    many.append(qMakePair(QStringLiteral("svc_ok"), QStringLiteral("7")));
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/sample/setpoints", tagsMessage(many)));
    ASSERT_TRUE(waitUntil([&] { return slave.readRegister(303) == 7; }, 15000)) << err.constData();
    ASSERT_TRUE(waitForErrorText(host, err, QByteArray("MQTT: ") + FarTold)) << err.constData();
    terminateTimed(host);
    err += host.readAllStandardError();

    const QString text = QString::fromLocal8Bit(err);
    const QStringList requests = slave.requests();
    for (const Row &row : rows) {
        if (*row.told) {
            EXPECT_EQ(linesWith(text, QStringLiteral("MQTT: ") + row.told), 1) << row.tag << "\n" << err.constData();
            EXPECT_EQ(writesAt(requests, row.protocolAddress), 0) << row.tag;
            EXPECT_EQ(slave.readRegister(row.protocolAddress), 0) << row.tag;
        }
    }
    EXPECT_EQ(linesWith(text, QStringLiteral("MQTT: ") + NullTold), 1) << err.constData();
    EXPECT_EQ(writesAt(requests, NullRegister), 0);
    EXPECT_EQ(linesWith(text, QStringLiteral("cannot write")), 6) << err.constData();
    EXPECT_EQ(linesWith(text, QStringLiteral("MQTT: nothing written from a message of Setpoints: ")), 2)
        << "told again after a message that was read\n" << err.constData();
    EXPECT_EQ(writesAt(requests, 303), 2) << "9, then 7: " << qPrintable(requests.join('\n'));
    // The driver tries a refused write as often as a silent one.
    EXPECT_GE(writesAt(requests, FarRegister), 1);
    EXPECT_EQ(linesWith(text, QStringLiteral("queue full")), 0) << err.constData();
}

// A value for a tag of a station in error waits for the station and lands
// when it answers again; nothing is told.
TEST_F(PanelHostMqttWrites, AValueForASilentStationLandsWhenItAnswersAgain)
{
    // Read, so that the link finds its station silent.
    ASSERT_TRUE(startSubscribedHost({"--watch", "svc_ok"}));
    ASSERT_TRUE(slave.pause());
    ASSERT_TRUE(waitForErrorText(host, err, StationInError, SilenceFoundWithinMs)) << err.constData();
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/sample/setpoints",
                                        tagsMessage({qMakePair(QStringLiteral("svc_ok"), QStringLiteral("4"))})));
    ASSERT_TRUE(waitForErrorText(host, err, "MQTT Setpoints received {\"tags\"")) << err.constData();
    // The value waits through a while more of the silence.
    QThread::msleep(1000);
    ASSERT_TRUE(slave.resume());
    // Within the time a value waits for its station, with the link's way
    // back to the station on top; a value given up would be told.
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(303) == 4; }, 20000)) << err.constData();
    terminateTimed(host);
    err += host.readAllStandardError();
    EXPECT_FALSE(err.contains("cannot write")) << err.constData();
}

// The publisher goes on across a silence of the slave of 9 s at least:
// once the link has found the device silent (a silent round for each of its
// tries), no payload says its registers are Good until the slave answers
// again.
TEST_F(PanelHostMqttRegisters, NoPayloadOfASilentDeviceSaysGood)
{
    QProcess host;
    // The test ends the host; the run's length only bounds a test gone wrong.
    ASSERT_NO_FATAL_FAILURE(startPublishing(host, "120", "0.5"));

    // Each payload's number and the qualities of its registers, in order.
    struct Payload
    {
        int tid;
        QStringList qualities;
    };
    const auto received = [&] {
        QList<Payload> payloads;
        for (const QByteArray &payload : sub->payloads()) {
            const QJsonObject message = QJsonDocument::fromJson(payload).object();
            QStringList qualities;
            for (const QJsonValue &tag : message.value("tags").toArray())
                qualities << tag.toObject().value("quality").toString();
            payloads.append({message.value("tid").toString().toInt(), qualities});
        }
        return payloads;
    };
    const auto goodAfter = [&](int heard) {
        const QList<Payload> payloads = received();
        return std::any_of(payloads.begin() + qMin(heard, payloads.size()), payloads.end(),
                           [](const Payload &payload) { return payload.qualities == QStringList({"Good", "Good"}); });
    };
    ASSERT_TRUE(waitUntil([&] { return goodAfter(0); }, 15000)) << "no payload while the slave answers";

    ASSERT_TRUE(sample.slave.pause());
    QElapsedTimer silence;
    silence.start();
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, StationInError, SilenceFoundWithinMs)) << err.constData();
    // A payload asked for before the error was told may have been built
    // before the link found the silence; one asked for later is built
    // later. Its number, the count of payloads published when it was asked
    // for, is never above the count of those asked before it.
    const QString toldBefore = QString::fromLocal8Bit(err.left(err.indexOf(StationInError)));
    const int askedBefore = ServiceWriteCases::linesWith(toldBefore, QStringLiteral("requested PublishRegisters"));
    const auto builtInTheSilence = [askedBefore](const QList<Payload> &payloads) {
        QList<Payload> found;
        std::copy_if(payloads.begin(), payloads.end(), std::back_inserter(found),
                     [askedBefore](const Payload &payload) { return payload.tid >= askedBefore; });
        return found;
    };
    constexpr qint64 SilenceMs = 9000;
    constexpr int SilentPayloads = 3;
    waitUntil([&] { return silence.elapsed() >= SilenceMs && builtInTheSilence(received()).size() >= SilentPayloads; },
              30000);
    const QList<Payload> beforeTheReturn = received();
    ASSERT_TRUE(sample.slave.resume());
    const bool goodAgain = waitUntil([&] { return goodAfter(beforeTheReturn.size()); }, 20000);
    terminateTimed(host);
    err += host.readAllStandardError();
    EXPECT_TRUE(goodAgain) << "none Good after the slave's return\n" << err.constData();

    const QList<Payload> silent = builtInTheSilence(beforeTheReturn);
    for (const Payload &payload : silent)
        EXPECT_EQ(payload.qualities.join(',').toStdString(), "Bad,Bad")
            << "payload " << payload.tid << ", " << askedBefore << " asked for before the silence was told";
    EXPECT_GE(silent.size(), SilentPayloads) << "the link found the silence after " << askedBefore << " payloads\n"
                                             << err.constData();
}

namespace {

// The sample publishing HR1 and a register the slave refuses.
class PanelHostMqttRefusedTag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(slave.port(), QJsonObject{}, QJsonObject{},
                                                  QJsonArray{refusedRegisterTag()});
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
        QString error;
        ASSERT_TRUE(useBroker(*project, broker.port(), &error)) << qPrintable(error);
        ASSERT_TRUE(setWorkTags(*project, "PublishRegisters", {1, RefusedRegisterTag}, &error)) << qPrintable(error);
        sub = std::make_unique<MosquittoSubscription>(broker.port(), "hmi/sample/registers");
        ASSERT_TRUE(sub->start()) << qPrintable(sub->lastError());
    }

    ModbusTestSlave slave{{"HR:0=10,20"}};
    std::unique_ptr<SampleProject> project;
    MosquittoBroker broker;
    std::unique_ptr<MosquittoSubscription> sub;
};

} // namespace

// The device refuses one tag while it answers the other: that tag is never
// published as Good, whatever bytes are kept for it, and the other is.
TEST_F(PanelHostMqttRefusedTag, ARefusedTagIsNeverGood)
{
    QProcess host;
    host.start(hostProgram(), {"--project", project->path(), "--duration", "60", "--write", "mqtt_broker=127.0.0.1",
                               "--request", "PublishRegisters", "--request-every", "0.5"});
    ASSERT_TRUE(host.waitForStarted(5000));
    // Each payload's tags as "name value quality".
    const auto received = [&] {
        QList<QStringList> payloads;
        for (const QByteArray &payload : sub->payloads()) {
            QStringList tags;
            for (const QJsonValue &tag : QJsonDocument::fromJson(payload).object().value("tags").toArray()) {
                const QJsonObject entry = tag.toObject();
                tags << entry.value("tagName").toString() + ' ' + entry.value("v").toString() + ' '
                            + entry.value("quality").toString();
            }
            payloads << tags;
        }
        return payloads;
    };
    QByteArray err;
    ASSERT_TRUE(runPastRefusalOf(host, "refused_register", [&] { return int(received().size()); }, err)) << err.constData();
    const QList<QStringList> payloads = received();
    for (const QStringList &tags : payloads) {
        ASSERT_EQ(tags.size(), 2);
        EXPECT_FALSE(tags.at(1).endsWith(" Good")) << qPrintable(tags.join(", "));
    }
    EXPECT_EQ(payloads.last().first(), "counter 10 Good");
}

// The host program on the sample project publishing its tags to a real
// mosquitto broker and handing on what its subscriber receives.
#include "hostrun.h"
#include "modbustestslave.h"
#include "mosquittopeer.h"
#include "payloadtesting.h"
#include "restapisetting.h"
#include "restapisettingfile.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// No Modbus slave listens there: the sample's MQTT works use the internal memory.
constexpr quint16 UnusedPort = 1;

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

    SampleProject project{UnusedPort};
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

// Two registers of the Modbus test slave go to the broker every second, and
// mosquitto_sub sees them change as the slave's registers change.
TEST(PanelHostMqttRegisters, TheSamplePublishesTwoSlaveRegistersEverySecond)
{
    SampleOnSlave sample({"HR:0=10,20"});
    ASSERT_TRUE(sample.isReady());
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
    QString error;
    ASSERT_TRUE(useBroker(sample.project, broker.port(), &error)) << qPrintable(error);
    MosquittoSubscription sub(broker.port(), "hmi/sample/registers");
    ASSERT_TRUE(sub.start()) << qPrintable(sub.lastError());

    QProcess host;
    host.start(hostProgram(), {"--project", sample.project.path(), "--duration", "6", "--write",
                               "mqtt_broker=127.0.0.1", "--request", "PublishRegisters", "--request-every", "1"});
    ASSERT_TRUE(host.waitForStarted(5000));
    // The registers as each payload had them, in order.
    const auto published = [&] {
        QList<QPair<QString, QString>> seen;
        for (const QByteArray &payload : sub.payloads()) {
            const QJsonArray tags = QJsonDocument::fromJson(payload).object().value("tags").toArray();
            if (tags.size() == 2)
                seen.append({tags.at(0).toObject().value("v").toString(), tags.at(1).toObject().value("v").toString()});
        }
        return seen;
    };
    ASSERT_TRUE(waitUntil([&] { return published().contains({"10", "20"}); }, 5000)) << sub.payloads().join('\n').constData();
    ASSERT_TRUE(sample.slave.writeRegisters(0, {11, 22}));
    EXPECT_TRUE(waitUntil([&] { return published().contains({"11", "22"}); }, 4000))
        << sub.payloads().join('\n').constData();
    EXPECT_TRUE(host.waitForFinished(15000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().constData();
}

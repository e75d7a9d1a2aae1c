// What the MQTT publisher and a REST work hand on while the host shows its
// screens and the PLC changes them: a value measured stays measured across
// the changes, until its station fails.
#include "hostrun.h"
#include "modbustestslave.h"
#include "mosquittopeer.h"
#include "restendpoint.h"
#include "servicewritecases.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The sample's HR1 ("counter") and HR2 and a register of each of two
// screens go out; the PLC changes the screen by a fifth register. The host
// watches what the works it is asked to run send, so all four are polled
// on either screen.
constexpr int ScreenOneTag = 1450;
constexpr int ScreenTwoTag = 1451;
constexpr int ScreenSelectRegister = 74;
const QList<int> SentTags{1, 1405, ScreenOneTag, ScreenTwoTag};

// What the slave holds in each register, under its name in the payloads.
const QMap<QString, QString> Held{{"counter", "10"}, {"hr2_u16", "20"}, {"screen_one", "71"}, {"screen_two", "72"}};

constexpr char StationInError[] = "link 2 station 1 in error";

QJsonObject screenShowing(int id, const QString &name, const QString &tag)
{
    const QJsonObject bar{{"class", "KVerticalBar"}, {"name", name + "Bar"}, {"geometry", QJsonArray{60, 130, 90, 220}},
                          {"tags", QJsonObject{{"tagID", tag}}}, {"properties", QJsonObject{{"maxValue", 100}}}};
    return QJsonObject{{"id", id}, {"name", name}, {"width", 800}, {"height", 480}, {"controls", QJsonArray{bar}}};
}

// A trigger showing `screen` once the PLC's screen_select holds its number.
QJsonObject screenTrigger(int screen)
{
    const QJsonObject change{{"processor", "SystemKActionProcessor"}, {"action", "ChangeScreen"}, {"argument", "0"},
                             {"parameters", QJsonObject{{"Screen Num", screen}}}};
    return QJsonObject{{"name", QStringLiteral("show %1").arg(screen)}, {"tag", "screen_select"},
                       {"source", "register"}, {"condition", "="}, {"value", screen}, {"screens", QJsonArray{0}},
                       {"action", QJsonArray{change}}};
}

QJsonArray idArray(const QList<int> &ids)
{
    QJsonArray array;
    for (int id : ids)
        array.append(id);
    return array;
}

// The sample's REST and MQTT works with the MQTT works on the broker's
// port, "PublishRegisters" and "SendRegisters" sending `SentTags`.
QJsonObject worksOn(const QJsonObject &restApi, quint16 brokerPort)
{
    QJsonObject works = restApi;
    for (const char *kind : {"mqttWorks", "restWorks"}) {
        QJsonArray list = restApi.value(QLatin1String(kind)).toArray();
        for (auto it = list.begin(); it != list.end(); ++it) {
            QJsonObject work = it->toObject();
            const QString name = work.value("name").toString();
            if (name == QLatin1String("PublishRegisters") || name == QLatin1String("SendRegisters"))
                work.insert("tagIDs", idArray(SentTags));
            if (work.contains("port"))
                work.insert("port", brokerPort);
            *it = work;
        }
        works.insert(QLatin1String(kind), list);
    }
    return works;
}

// One payload or body: each tag's value and, in a payload, its quality,
// by name; a body's value null is "null".
struct Sent
{
    int tid = -1;
    QMap<QString, QPair<QString, QString>> tags;

    QString text() const
    {
        QStringList entries;
        for (auto it = tags.constBegin(); it != tags.constEnd(); ++it)
            entries << (it.key() + ' ' + it.value().first + ' ' + it.value().second).trimmed();
        return QStringLiteral("%1: %2").arg(tid).arg(entries.join(", "));
    }
};

QList<Sent> payloads(const QByteArrayList &messages)
{
    QList<Sent> found;
    for (const QByteArray &message : messages) {
        const QJsonObject object = QJsonDocument::fromJson(message).object();
        Sent payload;
        payload.tid = object.value("tid").toString().toInt();
        for (const QJsonValue &tag : object.value("tags").toArray()) {
            const QJsonObject entry = tag.toObject();
            payload.tags.insert(entry.value("tagName").toString(),
                                {entry.value("v").toString(), entry.value("quality").toString()});
        }
        found.append(payload);
    }
    return found;
}

QList<Sent> bodies(const QList<QJsonObject> &requests)
{
    QList<Sent> found;
    for (const QJsonObject &request : requests) {
        const QJsonObject body = QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
        Sent sent;
        sent.tid = found.size();
        for (auto it = body.constBegin(); it != body.constEnd(); ++it)
            sent.tags.insert(it.key(), {it->isNull() ? QStringLiteral("null") : QString::number(it->toInt()), {}});
        found.append(sent);
    }
    return found;
}

// From the first entry that carries a tag as `measured` on, every later one
// carries it so; each tag must have been measured. The count of entries
// judged.
int expectKeptOnceMeasured(const QList<Sent> &sent, const QStringList &names,
                           const std::function<QString(const QString &)> &measured)
{
    QMap<QString, bool> seen;
    int judged = 0;
    for (const Sent &one : sent) {
        for (const QString &name : names) {
            const QPair<QString, QString> tag = one.tags.value(name);
            const QString shown = (tag.first + ' ' + tag.second).trimmed();
            seen[name] = seen.value(name) || shown == measured(name);
            if (!seen.value(name))
                continue;
            ++judged;
            EXPECT_EQ(shown.toStdString(), measured(name).toStdString()) << qPrintable(name) << " in " << qPrintable(one.text());
        }
    }
    for (const QString &name : names)
        EXPECT_TRUE(seen.value(name)) << qPrintable(name) << " never sent as measured";
    return judged;
}

// The sample on the Modbus test slave with two screens of its own, shown
// by triggers as the PLC's screen_select names them, the works of
// worksOn(), and a mosquitto and an HTTP endpoint of the test's own.
class PanelHostMqttScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
        ASSERT_TRUE(endpoint.start()) << qPrintable(endpoint.lastError());
        const QJsonArray tags{deviceTag(ScreenOneTag, "screen_one", "HR71"), deviceTag(ScreenTwoTag, "screen_two", "HR72"),
                              deviceTag(1452, "screen_select", "HR75")};
        project = std::make_unique<SampleProject>(
            slave.port(), QJsonObject{}, QJsonObject{}, tags,
            QJsonArray{screenShowing(1, "One", "screen_one"), screenShowing(2, "Two", "screen_two")});
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        ASSERT_TRUE(project->arriveAgain({{"triggers", QJsonArray{screenTrigger(1), screenTrigger(2)}},
                                          {"restApi", worksOn(project->value("restApi").toObject(), broker.port())}}))
            << qPrintable(project->error());
        sub = std::make_unique<MosquittoSubscription>(broker.port(), "hmi/sample/registers");
        ASSERT_TRUE(sub->start()) << qPrintable(sub->lastError());
    }

    ModbusTestSlave slave{{"HR:0=10,20", "HR:70=71,72"}};
    MosquittoBroker broker;
    RestEndpoint endpoint;
    std::unique_ptr<SampleProject> project;
    std::unique_ptr<MosquittoSubscription> sub;
};

} // namespace

// The PLC changes the screen back and forth while every device answers:
// from the first payload or body that carries a tag measured on, every
// later one carries it so, with the value the slave holds, also the
// register of the screen no longer shown. Once the slave falls silent,
// those built after the link told the station's error carry every tag Bad
// (null in a body).
TEST_F(PanelHostMqttScreens, ScreenChangesKeepEveryMeasuredValueUntilTheStationFails)
{
    // The test ends the host; the run's length only bounds a test gone wrong.
    RunningHost host({"--project", project->path(), "--gui", "--duration", "180", "--watch", "S>Current_screen",
                      "--write", "mqtt_broker=127.0.0.1", "--write", "rest_url=" + endpoint.url("/registers"),
                      "--request", "PublishRegisters,SendRegisters", "--request-every", "0.3"});
    const auto published = [&] { return payloads(sub->payloads()); };
    const auto posted = [&] { return bodies(endpoint.requests()); };
    // What the host printed up to the last wait, for the messages.
    HostRun seen;
    const auto told = [&] { return (seen.out.join('\n') + '\n' + seen.err).toLocal8Bit(); };
    ASSERT_TRUE(host.waitFor([&](const HostRun &run) {
        seen = run;
        const QList<Sent> all = published();
        return !all.isEmpty() && all.last().tags.value("screen_one").second == QLatin1String("Good");
    }, 30000)) << "screen One's register never published Good\n" << told().constData();

    // Each change: the PLC asks for the screen, the panel shows it, and a
    // few payloads and bodies go out while it is shown.
    constexpr int Changes = 6;
    for (int change = 0; change < Changes; ++change) {
        const int screen = change % 2 == 0 ? 2 : 1;
        ASSERT_TRUE(slave.writeRegister(ScreenSelectRegister, quint16(screen)));
        ASSERT_TRUE(host.waitFor([&](const HostRun &run) {
            seen = run;
            return run.lastValue("S>Current_screen") == QString::number(screen);
        }, 20000)) << "screen " << screen << " not shown\n" << told().constData();
        const int payloadsBefore = sub->payloads().size();
        const int bodiesBefore = endpoint.requests().size();
        ASSERT_TRUE(host.waitFor([&](const HostRun &run) {
            seen = run;
            return sub->payloads().size() >= payloadsBefore + 3 && endpoint.requests().size() >= bodiesBefore + 2;
        }, 20000)) << "too few sent on screen " << screen << "\n" << told().constData();
    }
    const QList<Sent> publishedAnswered = published();
    const QList<Sent> postedAnswered = posted();

    ASSERT_TRUE(slave.pause());
    ASSERT_TRUE(host.waitFor([&](const HostRun &run) {
        seen = run;
        return run.err.contains(QLatin1String(StationInError));
    }, 60000)) << "the silence was not found\n" << told().constData();
    // A payload asked for before the error was told may have been built
    // before the link found the silence: only those whose number (the
    // payloads asked for before it) is not below the count asked for
    // before the error are judged. A body is built as it is posted: the
    // first to come after the error was seen may have been on its way.
    const int askedBefore = ServiceWriteCases::linesWith(
        seen.err.left(seen.err.indexOf(QLatin1String(StationInError))), QStringLiteral("requested PublishRegisters"));
    const int bodiesBefore = endpoint.requests().size() + 1;
    const auto judgedPayloads = [&] {
        QList<Sent> judged;
        for (const Sent &payload : published()) {
            if (payload.tid >= askedBefore)
                judged.append(payload);
        }
        return judged;
    };
    ASSERT_TRUE(host.waitFor([&](const HostRun &run) {
        seen = run;
        return judgedPayloads().size() >= 3 && endpoint.requests().size() >= bodiesBefore + 2;
    }, 60000)) << "too few sent after the silence was found\n" << told().constData();
    host.stop();

    const int judged = expectKeptOnceMeasured(publishedAnswered, Held.keys(),
                                              [](const QString &name) { return Held.value(name) + " Good"; })
                       + expectKeptOnceMeasured(postedAnswered, Held.keys(),
                                                [](const QString &name) { return Held.value(name); });
    EXPECT_GE(judged, Changes * (3 + 2) * Held.size() / 2);
    for (const Sent &payload : judgedPayloads()) {
        for (const QString &name : Held.keys())
            EXPECT_EQ(payload.tags.value(name).second.toStdString(), "Bad") << qPrintable(name) << " in " << qPrintable(payload.text());
    }
    const QList<Sent> silent = posted().mid(bodiesBefore);
    ASSERT_FALSE(silent.isEmpty());
    for (const Sent &body : silent) {
        for (const QString &name : Held.keys())
            EXPECT_EQ(body.tags.value(name).first.toStdString(), "null") << qPrintable(name) << " in body " << qPrintable(body.text());
    }
}

// Condition triggers of the sample writing registers of a traced test slave
// through the service writes: a value that is no value of its tag never
// reaches the device, a write the device refuses is told with its reason,
// and a write that meets its station in error lands when it answers again.
#include "hostrun.h"
#include "modbustestslave.h"
#include "servicewritecases.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A trigger firing once the panel's word trigger_level reaches 50 and
// writing `value` into the tag `tagId`.
QJsonObject levelTrigger(const QString &name, int tagId, const QJsonValue &value)
{
    const QJsonObject write{{"processor", "IOAccessorKActionProcessor"},
                            {"action", "WriteData"},
                            {"argument", "001"},
                            {"parameters", QJsonObject{{"AccessTag", tagId}, {"WriteValue", value}}}};
    return QJsonObject{{"name", name},     {"tag", "trigger_level"}, {"source", "register"},
                       {"condition", ">="}, {"value", 50},           {"screens", QJsonArray{0}},
                       {"action", QJsonArray{write}}};
}

class PanelHostTriggerWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(slave.port(), QJsonObject{}, QJsonObject{}, ServiceWriteCases::tags());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
    }

    bool useTriggers(const QJsonArray &triggers)
    {
        return project->arriveAgain({{"triggers", triggers}});
    }

    ModbusTestSlave slave = ModbusTestSlave::traced();
    std::unique_ptr<SampleProject> project;
};

} // namespace

// Each row's trigger writes its value: those that are no value of their tag
// never reach the device, the one the slave refuses is tried and told with
// its reason, each once, and the good one lands.
TEST_F(PanelHostTriggerWrites, ValuesThatCannotBeWrittenAreToldOnceWithTheReason)
{
    using namespace ServiceWriteCases;
    const int tagIds[] = {A, B, C, D, Ok};
    QJsonArray triggers;
    for (int index = 0; index < int(std::size(rows)); ++index)
        triggers.append(levelTrigger(QString::fromLatin1(rows[index].tag), tagIds[index], QString::fromLatin1(rows[index].text)));
    triggers.append(levelTrigger(QStringLiteral("far"), Far, 5));
    ASSERT_TRUE(useTriggers(triggers)) << qPrintable(project->error());

    QProcess host;
    host.start(hostProgram(), {"--project", project->path(), "--duration", "30", "--write", "trigger_level=60"});
    ASSERT_TRUE(host.waitForStarted(5000));
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, QByteArray("Trigger: ") + FarTold, 15000)) << err.constData();
    ASSERT_TRUE(waitUntil([&] { return slave.readRegister(303) == 9; }, 5000)) << err.constData();
    terminateTimed(host);
    err += host.readAllStandardError();

    const QString text = QString::fromLocal8Bit(err);
    const QStringList requests = slave.requests();
    for (const Row &row : rows) {
        if (!*row.told)
            continue;
        EXPECT_EQ(linesWith(text, QStringLiteral("Trigger: ") + row.told), 1) << row.tag << "\n" << err.constData();
        EXPECT_EQ(writesAt(requests, row.protocolAddress), 0) << row.tag;
        EXPECT_EQ(slave.readRegister(row.protocolAddress), 0) << row.tag;
    }
    EXPECT_EQ(linesWith(text, QStringLiteral("Trigger: ") + FarTold), 1) << err.constData();
    EXPECT_EQ(linesWith(text, QStringLiteral("cannot write")), 5) << err.constData();
    EXPECT_EQ(writesAt(requests, 303), 1) << qPrintable(requests.join('\n'));
    EXPECT_GE(writesAt(requests, FarRegister), 1);
}

// The trigger fires while the slave is silent: its write waits through the
// station's error and lands when the slave answers again, untold.
TEST_F(PanelHostTriggerWrites, AWriteThatMeetsAStationInErrorLandsWhenItAnswersAgain)
{
    ASSERT_TRUE(useTriggers({levelTrigger(QStringLiteral("ok"), ServiceWriteCases::Ok, 9)}))
        << qPrintable(project->error());
    ASSERT_TRUE(slave.pause());
    QProcess host;
    host.start(hostProgram(), {"--project", project->path(), "--duration", "30", "--watch", "svc_a", "--write",
                               "trigger_level=60"});
    ASSERT_TRUE(host.waitForStarted(5000));
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, "link 2 station 1 in error", 15000)) << err.constData();
    ASSERT_TRUE(waitForErrorText(host, err, "wrote trigger_level", 5000)) << err.constData();
    ASSERT_TRUE(slave.resume());
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(303) == 9; }, 8000)) << err.constData();
    terminateTimed(host);
    err += host.readAllStandardError();
    EXPECT_FALSE(err.contains("cannot write")) << err.constData();
    EXPECT_EQ(ServiceWriteCases::writesAt(slave.requests(), 303), 1);
}

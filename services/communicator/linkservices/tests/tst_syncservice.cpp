// The sync service between two links of the byte-map driver, built by link
// control from a fixture project that has (or lacks) the tags it serves.
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "controllertesting.h"
#include "messagecapture.h"
#include "polltesting.h"
#include "syncservice.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

constexpr int SourceLink = 2;
constexpr int DestinationLink = 3;

QJsonObject tag(int id, int link, const QString &address, const QString &name = QString())
{
    return QJsonObject{{"id", id},     {"name", name.isEmpty() ? QStringLiteral("tag%1").arg(id) : name},
                       {"link", link}, {"type", 4},
                       {"address", address}};
}

// Source link 2 (PLC1) holds the kW tags 87 to 90 at HR100 to HR103, the
// kWh tags 1611 to 1614 at HR400 to HR403 and the circuit tags 572 (HR200)
// and 1224 (HR300); destination link 3 (PLC2) holds 1615 at HR1 and 1616
// at HR2. `changes` replace or (with a null address) drop tags by id.
QJsonObject powerProject(const QMap<int, QJsonObject> &changes = {})
{
    QMap<int, QJsonObject> tags{
        {87, tag(87, SourceLink, "HR100")},   {88, tag(88, SourceLink, "HR101")},
        {89, tag(89, SourceLink, "HR102")},   {90, tag(90, SourceLink, "HR103")},
        {572, tag(572, SourceLink, "HR200")}, {1224, tag(1224, SourceLink, "HR300")},
        {1611, tag(1611, SourceLink, "HR400", "KWH_P1")},
        {1612, tag(1612, SourceLink, "HR401")}, {1613, tag(1613, SourceLink, "HR402")},
        {1614, tag(1614, SourceLink, "HR403")}, {1615, tag(1615, DestinationLink, "HR1")},
        {1616, tag(1616, DestinationLink, "HR2")},
    };
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        if (change.value().isEmpty())
            tags.remove(change.key());
        else
            tags.insert(change.key(), change.value());
    }
    QJsonArray tagArray;
    for (const QJsonObject &each : qAsConst(tags))
        tagArray.append(each);

    const auto link = [](int id, const char *name) {
        return QJsonObject{{"id", id},        {"name", name},       {"port", 2000},
                           {"driver", "test_bytemap_drv"}, {"model", "Modbus TCP"}, {"interval", 10}};
    };
    const auto node = [](int id, int link) {
        return QJsonObject{{"id", id}, {"link", link}, {"station", 1}, {"default", 1}};
    };
    const QJsonArray types{
        QJsonObject{{"pattern", "HR(\\d+)"}, {"type", 2}, {"start", "1"}, {"end", "65536"}, {"group", 1},
                    {"prefix", "HR"}, {"dataSize", 2}, {"blocksize", 125}},
    };
    return QJsonObject{
        {"links", QJsonArray{link(SourceLink, "PLC1"), link(DestinationLink, "PLC2")}},
        {"nodes", QJsonArray{node(1, SourceLink), node(2, DestinationLink)}},
        {"tags", tagArray},
        {"dictionaries", QJsonArray{QJsonObject{{"model", "Modbus TCP"}, {"blockSize", 125},
                                                {"bitBlockSize", 2008}, {"types", types}}}},
    };
}

QByteArray word(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char(value >> 8));
}

class SyncServiceTest : public ::testing::Test
{
protected:
    void build(const QJsonObject &description = powerProject())
    {
        project = std::make_unique<ControllerProject>(description);
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        controller = std::make_unique<CommunicatorController>();
        controller->setSystemVariable(project->systemVariable());
        controller->initCommunicationDriver();
        ASSERT_EQ(controller->getAllLinkIDs(), QList<int>({SourceLink, DestinationLink}));
        controller->startGlobalSession();
        // Writes wait for a first good read of their station.
        ASSERT_FALSE(destination()->read(wordCommand(QStringLiteral("HR1")), true).isEmpty());
        service.setControllerSource([this] { return controller.get(); });
        service.setSystemVariable(project->systemVariable());
    }

    void TearDown() override
    {
        service.endSession();
        ASSERT_TRUE(waitUntil([this] { return !service.isSessionStart(); }));
        if (controller) {
            controller->stopCommunicatorReadingThreadAndCleanUp();
            controller->waitCommunicatorReadingThread();
        }
    }

    DriverInterface *sourceDriver() const { return controller->drivers().at(0); }
    DriverInterface *destinationDriver() const { return controller->drivers().at(1); }
    CommunicatorInterface *destination() const { return controller->getCommunicatorInterface(DestinationLink); }

    bool destinationHolds(const QString &address, const QByteArray &value) const
    {
        return waitUntil([&] { return driverValue(destinationDriver(), address) == value; });
    }

    std::unique_ptr<ControllerProject> project;
    std::unique_ptr<CommunicatorController> controller;
    SyncService service;
};

} // namespace

TEST_F(SyncServiceTest, FixedScreensCopyTheirCircuit)
{
    build();
    const struct
    {
        int screen;
        const char *kw;
        const char *kwh;
    } screens[] = {{49, "HR101", "HR400"}, {50, "HR102", "HR401"}, {51, "HR103", "HR402"}, {52, "HR100", "HR403"}};
    quint16 value = 0x100;
    for (const auto &screen : screens) {
        setDriverValue(sourceDriver(), screen.kw, word(++value));
        setDriverValue(sourceDriver(), screen.kwh, word(++value));
        service.setCurrentScreenID(screen.screen);
        EXPECT_TRUE(service.isSessionStart());
        EXPECT_TRUE(destinationHolds("HR1", word(value - 1))) << screen.screen;
        EXPECT_TRUE(destinationHolds("HR2", word(value))) << screen.screen;
    }
    // Every pass reads the device again: a new source value follows.
    setDriverValue(sourceDriver(), "HR403", word(0x7777));
    EXPECT_TRUE(destinationHolds("HR2", word(0x7777)));
    EXPECT_TRUE(driverLog(sourceDriver()).contains("read HR403"));
}

TEST_F(SyncServiceTest, OtherScreenEndsTheSessionAndAServedOneStartsItAgain)
{
    build();
    service.setCurrentScreenID(49);
    ASSERT_TRUE(service.isSessionStart());
    service.setCurrentScreenID(60);
    EXPECT_TRUE(waitUntil([this] { return !service.isSessionStart(); }));
    service.setCurrentScreenID(48);
    EXPECT_FALSE(service.isSessionStart());

    setDriverValue(sourceDriver(), "HR101", word(0x4949));
    service.setCurrentScreenID(49);
    EXPECT_TRUE(service.isSessionStart());
    EXPECT_TRUE(destinationHolds("HR1", word(0x4949)));
}

TEST_F(SyncServiceTest, PressedCircuitChoosesTheAddresses)
{
    build();
    project->systemVariable()->updateVariable(QStringLiteral("widgettablepressedcircuit"), QStringLiteral("3"));
    const QPair<CommunicatorCommand, CommunicatorCommand> circuit = service.circuitKWAndKWH();
    EXPECT_EQ(circuit.first.address, QStringLiteral("HR36"));
    EXPECT_EQ(circuit.second.address, QStringLiteral("HR8007"));
    EXPECT_EQ(circuit.first.dataType, tagCommand(572).dataType);

    setDriverValue(sourceDriver(), "HR36", word(0x0036));
    setDriverValue(sourceDriver(), "HR8007", word(0x8007));
    service.setCurrentScreenID(53);
    EXPECT_TRUE(destinationHolds("HR1", word(0x0036)));
    EXPECT_TRUE(destinationHolds("HR2", word(0x8007)));

    // No number pressed reads as circuit 0.
    project->systemVariable()->updateVariable(QStringLiteral("widgettablepressedcircuit"), QStringLiteral("none"));
    EXPECT_EQ(service.circuitKWAndKWH().first.address, QStringLiteral("HR6"));
    EXPECT_EQ(service.circuitKWAndKWH().second.address, QStringLiteral("HR8001"));
}

TEST_F(SyncServiceTest, CircuitTagWithoutItsPrefixGivesDefaultCommands)
{
    build(powerProject({{572, tag(572, SourceLink, "XY200")}}));
    const QPair<CommunicatorCommand, CommunicatorCommand> circuit = service.circuitKWAndKWH();
    EXPECT_EQ(circuit.first, CommunicatorCommand::defaultCommand());
    EXPECT_EQ(circuit.second, CommunicatorCommand::defaultCommand());
    // Copied like any other pair.
    service.setCurrentScreenID(53);
    EXPECT_TRUE(service.isSessionStart());
}

TEST_F(SyncServiceTest, OtherProjectsOnlyEmptyThePairs)
{
    build(powerProject({{1611, tag(1611, SourceLink, "HR400", "KWH_P2")}}));
    // Pairs set by hand are copied...
    setDriverValue(sourceDriver(), "HR101", word(0x1111));
    service.setSourceLinkID(SourceLink);
    service.setDestnationLinkID(DestinationLink);
    service.setSourceCommand(1, tagCommand(88));
    service.setDestinationCommand(1, tagCommand(1615));
    service.startSession();
    ASSERT_TRUE(destinationHolds("HR1", word(0x1111)));

    // ...until a screen change empties them; the session goes on copying nothing.
    service.setCurrentScreenID(49);
    QThread::msleep(100);
    setDriverValue(sourceDriver(), "HR101", word(0x2222));
    QThread::msleep(200);
    EXPECT_EQ(driverValue(destinationDriver(), "HR1"), word(0x1111));
    EXPECT_TRUE(service.isSessionStart());
    service.setCurrentScreenID(60);
    EXPECT_TRUE(service.isSessionStart());
}

TEST_F(SyncServiceTest, SourceCommandWithoutDestinationIsNotCopied)
{
    build();
    setDriverValue(sourceDriver(), "HR101", word(0x1234));
    setDriverValue(sourceDriver(), "HR102", word(0x5678));
    service.setSourceLinkID(SourceLink);
    service.setDestnationLinkID(DestinationLink);
    service.setSourceCommand(1, tagCommand(88));
    service.setSourceCommand(2, tagCommand(89));
    service.setDestinationCommand(2, tagCommand(1616));
    service.startSession();
    ASSERT_TRUE(destinationHolds("HR2", word(0x5678)));
    EXPECT_FALSE(driverLog(sourceDriver()).contains("read HR101"));
    EXPECT_TRUE(driverValue(destinationDriver(), "HR1").isEmpty());
}

struct MissingTag
{
    int tag;
    int screen;
    const char *line;
};

void PrintTo(const MissingTag &missing, std::ostream *out)
{
    *out << "tag " << missing.tag << " on screen " << missing.screen;
}

class SyncServiceMissingTagTest : public SyncServiceTest, public ::testing::WithParamInterface<MissingTag>
{
};

TEST_P(SyncServiceMissingTagTest, StopsTheScreenChange)
{
    build(powerProject({{GetParam().tag, QJsonObject()}}));
    MessageCapture messages;
    service.setCurrentScreenID(GetParam().screen);
    EXPECT_TRUE(messages.contains(GetParam().line)) << qPrintable(messages.lines().join('\n'));
    EXPECT_FALSE(service.isSessionStart());
}

INSTANTIATE_TEST_SUITE_P(
    EachCommand, SyncServiceMissingTagTest,
    ::testing::Values(MissingTag{88, 49, "SyncService::setCurrentScreenID get KW source cmd failed"},
                      MissingTag{1612, 50, "SyncService::setCurrentScreenID get KWH source cmd failed"},
                      MissingTag{1615, 51, "SyncService::setCurrentScreenID get KW destination cmd failed"},
                      MissingTag{1616, 52, "SyncService::setCurrentScreenID get KWH destination cmd failed"}),
    [](const ::testing::TestParamInfo<MissingTag> &info) { return "Tag" + std::to_string(info.param.tag); });

TEST_F(SyncServiceTest, MissingLinkEndsTheLoop)
{
    build();
    service.setCurrentScreenID(49);
    ASSERT_TRUE(service.isSessionStart());
    service.setDestnationLinkID(99);
    EXPECT_TRUE(waitUntil([this] { return !service.isSessionStart(); }));

    // Without a link controller the loop ends at once.
    service.setControllerSource([] { return nullptr; });
    service.setCurrentScreenID(49);
    EXPECT_TRUE(waitUntil([this] { return !service.isSessionStart(); }));
}

TEST(SyncServiceAlone, NoProjectNoSession)
{
    SyncService service;
    service.setCurrentScreenID(49);
    EXPECT_FALSE(service.isSessionStart());
    EXPECT_EQ(service.circuitKWAndKWH().first, CommunicatorCommand::defaultCommand());
}

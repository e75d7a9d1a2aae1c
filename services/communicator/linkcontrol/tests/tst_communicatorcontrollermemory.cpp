// Link control with the panel's internal memory as a link: the links it
// binds, and the status and control tags that live in it.
#include "communicator.h"
#include "communicatorcontroller.h"
#include "communicatorcontrollerobserver.h"
#include "communicatorstatus.h"
#include "controllertesting.h"
#include "internalmemory.h"
#include "polltesting.h"
#include "recipetagaccess.h"
#include "systemtagids.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

QJsonObject linkRow(int id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"port", 2000}, {"driver", "test_bytemap_drv"}};
}

QJsonObject node(int id, int link, int station)
{
    return QJsonObject{{"id", id}, {"link", link}, {"station", station}, {"default", 1}};
}

QJsonObject tag(int id, int link, const QString &address, int type = 4)
{
    return QJsonObject{{"id", id}, {"name", QStringLiteral("tag%1").arg(id)}, {"link", link}, {"type", type},
                       {"address", address}};
}

QByteArray tagBytes(int tagId, int value)
{
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(tagId, value, bytes);
    return bytes;
}

int tagValue(CommunicatorController &controller, int tagId)
{
    QVariant value;
    TagSystem::instance()->byteArray2Var(tagId, controller.read(tagId), value);
    return value.toInt();
}

} // namespace

TEST(CommunicatorControllerMemory, InternalMemoryNamesBindTheOneMemory)
{
    const QStringList names{"InternalMemory2", "internalMemory", "My InternalMemory", "InternalMemoryX"};
    QJsonArray links;
    QJsonArray nodes;
    for (int i = 0; i < names.size(); ++i) {
        links.append(linkRow(i + 1, names.at(i)));
        nodes.append(node(i + 1, i + 1, 0));
    }
    const QJsonObject settings{{"fmj_file_default_size", "4096"}, {"fm_create_new_file", "true"}};
    ControllerProject project(QJsonObject{{"links", links}, {"nodes", nodes}, {"settings", settings}});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();

    InternalMemory *memory = InternalMemory::instance();
    ASSERT_EQ(controller.getAllLinkIDs(), QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(controller.getCommunicatorInterface(1), memory);
    EXPECT_EQ(controller.getCommunicatorInterface(4), memory);
    EXPECT_NE(dynamic_cast<Communicator *>(controller.getCommunicatorInterface(2)), nullptr);
    EXPECT_NE(dynamic_cast<Communicator *>(controller.getCommunicatorInterface(3)), nullptr);
    EXPECT_EQ(memory->linkId(), 4);
    EXPECT_EQ(memory->getLinkName(), QStringLiteral("InternalMemoryX"));
    EXPECT_EQ(memory->fileMappingMemory().defaultNewFileSize(), 4096);
}

TEST(CommunicatorControllerMemory, StatusAndControlTagsLiveInTheMemory)
{
    QJsonObject station = node(2, 2, 1);
    station["retry"] = 2;
    station["timeout"] = 1500;
    const QJsonArray tags{tag(1, 2, "D1"), tag(5, 0, "@5"), tag(10, 0, "@10"), tag(12, 0, "@12"),
                          tag(14, 0, "@14", 3)};
    const QJsonArray statusRows{QJsonObject{{"node", 2}, {"link", 2}, {"station", 1}, {"tag", 5},
                                            {"retryTag", 10}, {"connectTag", 12}, {"stationTag", 14}}};
    ControllerProject project(QJsonObject{{"links", QJsonArray{linkRow(0, "InternalMemory"), linkRow(2, "PLC1")}},
                                          {"nodes", QJsonArray{node(1, 0, 0), station}},
                                          {"sublinkStatus", statusRows},
                                          {"tags", tags},
                                          {"settings", QJsonObject{{"sublink_status_refresh_time", "1"}}}});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    ASSERT_EQ(controller.getAllLinkIDs(), QList<int>({0, 2}));
    ASSERT_NE(controller.controllerObserver(), nullptr);
    EXPECT_EQ(controller.linkInformation().refreshInterval(), 1000);
    // The retry count of the station was written into its tag.
    EXPECT_EQ(tagValue(controller, 10), 2);

    DriverInterface *device = controller.drivers().at(1);
    setDriverValue(device, "D1", QByteArray("\x01\x00", 2));
    QObject screen;
    auto *widget = new RecordingObserver({tagCommand(1)}, &screen);
    widget->setProperty("tagID", 1);
    controller.attachAllObserverAndCommand(&screen);
    controller.startGlobalSession();
    controller.startSession();
    ASSERT_TRUE(waitUntil([&] { return !widget->lastData(tagCommand(1).stringKey()).isEmpty(); }));

    // The status tag follows the station's error state on the refresh tick.
    setDriverReadFailing(device, "D1", true);
    EXPECT_TRUE(waitUntil([&] { return tagValue(controller, 5) == 1; }, 4000));
    setDriverReadFailing(device, "D1", false);
    EXPECT_TRUE(waitUntil([&] { return tagValue(controller, 5) == 0; }, 4000));

    // Control tags written by anyone act on the station.
    QByteArray bytes = tagBytes(10, 5);
    ASSERT_TRUE(controller.writeOnly(0, tagCommand(10), bytes));
    EXPECT_TRUE(waitUntil([&] { return controller.getRetryTimes(2, 1) == 5; }));
    bytes = tagBytes(14, 7);
    ASSERT_TRUE(controller.writeOnly(0, tagCommand(14), bytes));
    EXPECT_TRUE(waitUntil([&] { return controller.getCommunicatorInterface(2)->getReplacedSationID(1) == 7; }));
    bytes = tagBytes(12, 3);
    ASSERT_TRUE(controller.writeOnly(0, tagCommand(12), bytes));
    EXPECT_TRUE(waitUntil([&] { return tagValue(controller, 12) == 0; }));

    controller.detatchAllObserver(&screen);
    controller.stopCommunicatorReadingThreadAndCleanUp();
    controller.waitCommunicatorReadingThread();
}

// The tag database puts system and recipe tags on link 0; the internal
// memory serves them under that id whatever id the project gives its link,
// unless the project has a link 0 of its own.
TEST(CommunicatorControllerMemory, LinkZeroIsTheInternalMemoryWhereNoLinkHasThatId)
{
    const struct
    {
        QList<int> devices;
        int memoryLink;
        int linkZero; // -1: the memory, -2: none, else that device link
    } cases[] = {{{2}, 1, -1}, {{2}, 0, -1}, {{0}, 1, 0}, {{2}, -1, -2}};
    for (const auto &c : cases) {
        QJsonArray links;
        QJsonArray nodes;
        for (int id : c.devices) {
            links.append(linkRow(id, QStringLiteral("PLC%1").arg(id)));
            nodes.append(node(id + 10, id, 1));
        }
        if (c.memoryLink >= 0) {
            links.append(linkRow(c.memoryLink, "InternalMemory"));
            nodes.append(node(c.memoryLink + 20, c.memoryLink, 0));
        }
        ControllerProject project(QJsonObject{{"links", links}, {"nodes", nodes}});
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        CommunicatorController controller;
        controller.initCommunicationDriver();

        CommunicatorInterface *expected = c.linkZero == -1 ? InternalMemory::instance()
                                          : c.linkZero == -2 ? nullptr
                                                             : controller.getCommunicatorMap().value(c.linkZero);
        EXPECT_EQ(controller.getCommunicatorInterface(0), expected) << c.memoryLink;
        EXPECT_EQ(controller.getCommunicatorMap().value(0), expected) << c.memoryLink;
        EXPECT_EQ(controller.getCommunicatorMap().contains(0), expected != nullptr) << c.memoryLink;
        // The project's links are still the ones built and polled.
        QList<int> built = c.devices;
        if (c.memoryLink >= 0)
            built.append(c.memoryLink);
        std::sort(built.begin(), built.end());
        EXPECT_EQ(controller.getAllLinkIDs(), built) << c.memoryLink;
        EXPECT_EQ(controller.controllerObserver(), nullptr) << c.memoryLink;
    }
}

TEST(CommunicatorControllerMemory, SystemAndRecipeTagsReachTheMemoryOfAnotherLinkId)
{
    ControllerProject project(QJsonObject{{"links", QJsonArray{linkRow(1, "InternalMemory"), linkRow(2, "PLC1")}},
                                          {"nodes", QJsonArray{node(1, 1, 0), node(2, 2, 1)}},
                                          {"tags", QJsonArray{tag(1, 2, "D1")}}});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.initCommunicationDriver();
    TagSystem *tags = TagSystem::instance();
    constexpr int recipeTag = 30001;
    tags->setRecipeTags({{recipeTag, QStringLiteral("R>0_0")}}, {{recipeTag, 1}});

    class Recipes : public RecipeTagAccess
    {
    public:
        bool read(const CommunicatorCommand *, QByteArray &out) override
        {
            out = value;
            return true;
        }
        bool write(const CommunicatorCommand *command, const QByteArray &data) override
        {
            written = command->address;
            value = data;
            return true;
        }
        QString written;
        QByteArray value = QByteArray("\x07\x00", 2);
    } recipes;
    RecipeTagAccess::setInstance(&recipes);
    FakeSystemTags systemTags;

    // The way a keypad or an action reaches a tag: its link id, then that link.
    ASSERT_EQ(tags->getCommunicatorID(recipeTag), 0);
    EXPECT_EQ(tagValue(controller, recipeTag), 7);
    CommunicatorInterface *link = controller.getCommunicatorInterface(tags->getCommunicatorID(recipeTag));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->write(tagCommand(recipeTag), tagBytes(recipeTag, 65)));
    EXPECT_EQ(recipes.written, QStringLiteral("R>0_0"));
    EXPECT_EQ(tagValue(controller, recipeTag), 65);

    QByteArray screen = tagBytes(CURRENT_SCREEN, 3);
    EXPECT_TRUE(controller.writeOnly(tags->getCommunicatorID(CURRENT_SCREEN), tagCommand(CURRENT_SCREEN), screen));
    EXPECT_EQ(systemTags.writes, QStringList({QStringLiteral("S>Current_screen=03000000")}));
    RecipeTagAccess::setInstance(nullptr);
}

// A link on the internal-memory driver that is not the InternalMemory link
// itself: a port of none, and no node marked default, since the driver
// offers no default station.
TEST(CommunicatorControllerMemory, InternalDriverLinkWithoutADefaultNodeServesEveryStation)
{
    QJsonObject memoryLink = linkRow(1, "Memory");
    memoryLink["port"] = 0;
    memoryLink["driver"] = "internal";
    QJsonObject station5 = node(1, 1, 5);
    station5["default"] = 0;
    QJsonObject station3 = node(2, 1, 3);
    station3["default"] = 0;
    ControllerProject project(QJsonObject{{"links", QJsonArray{memoryLink}},
                                          {"nodes", QJsonArray{station5, station3}},
                                          {"tags", QJsonArray{tag(1, 1, "@7"), tag(2, 1, "5-@8")}}},
                              {QStringLiteral("internal")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.initCommunicationDriver();
    auto *link = dynamic_cast<Communicator *>(controller.getCommunicatorInterface(1));
    ASSERT_NE(link, nullptr);

    for (int tagId : {1, 2}) {
        const QByteArray bytes = tagBytes(tagId, 1200 + tagId);
        EXPECT_TRUE(link->writeToDriver(tagCommand(tagId), bytes)) << tagId;
        EXPECT_EQ(tagValue(controller, tagId), 1200 + tagId) << tagId;
    }
    EXPECT_EQ(link->status(3), int(CommunicatorStatus::Normal)) << "the lowest station serves plain addresses";
    EXPECT_EQ(link->status(5), int(CommunicatorStatus::Normal));
}

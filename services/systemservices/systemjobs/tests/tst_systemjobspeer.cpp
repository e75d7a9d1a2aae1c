// A node-index tag in internal memory moves a real Modbus TCP link between
// two libmodbus test slaves, and the values the link delivers change with it.
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "controllertesting.h"
#include "modbustestslave.h"
#include "polltesting.h"
#include "systemjobservice.h"
#include "tagsystem.h"
#include "testhost.h"
#include "waituntil.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

constexpr int Register = 1;
constexpr int NodeTag = 2;

// Link 0 the internal memory with the node-index tag, link 2 a Modbus TCP
// link with the two slaves as nodes 0 and 1.
QJsonObject twoNodeProject(quint16 firstPort, quint16 secondPort)
{
    // A link row here pairs with rows elsewhere by id: link 0 has node 1 and the node-index tag,
    // link 2 has node 2 and the register tag. The 20 on link 2 keeps its polling well inside the
    // waits of the test.
    const QJsonObject memory{{"id", 0}, {"name", "InternalMemory"}, {"port", 0}, {"driver", "internal"}};
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}, {"interval", 20}};
    const QJsonArray nodes{QJsonObject{{"id", 1}, {"link", 0}, {"station", 0}, {"default", 1}},
                           QJsonObject{{"id", 2}, {"link", 2}, {"station", 1}, {"default", 1}, {"timeout", 1000}}};
    const QJsonArray tags{
        QJsonObject{{"id", Register}, {"name", "hr1"}, {"link", 2}, {"type", 4}, {"address", "HR1"}},
        QJsonObject{{"id", NodeTag}, {"name", "node"}, {"link", 0}, {"type", 4}, {"address", "@5"}}};
    const QJsonObject settings{
        {"link_ip_data", QStringLiteral("2:127.0.0.1&%1$127.0.0.1&%2$%").arg(firstPort).arg(secondPort)},
        {"link_node_index_tags", QStringLiteral("2:%1%").arg(NodeTag)}};
    return QJsonObject{{"links", QJsonArray{memory, plc}}, {"nodes", nodes}, {"tags", tags}, {"settings", settings}};
}

QByteArray u16(int value)
{
    QByteArray bytes;
    // The bytes are laid out for the Register tag. NodeTag has the same type, 4, so the test also
    // uses them to write the node index.
    TagSystem::instance()->var2ByteArray(Register, value, bytes);
    return bytes;
}

} // namespace

TEST(SystemJobsPeer, TheNodeIndexTagMovesTheLinkToTheOtherSlave)
{
    ModbusTestSlave first({"HR:0=111"});
    ModbusTestSlave second({"HR:0=222"});
    // The slaves start before the project is built, because their ports go into its settings.
    ASSERT_TRUE(first.start()) << qPrintable(first.lastError());
    ASSERT_TRUE(second.start()) << qPrintable(second.lastError());
    TestHost host;
    ControllerProject project(twoNodeProject(first.port(), second.port()),
                              {QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("internal")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    ASSERT_EQ(controller.getAllLinkIDs(), (QList<int>{0, 2}));

    // As the host does: the jobs of each link are attached to it.
    SystemJobService *jobs = SystemJobService::instance();
    jobs->setLinkControl(&controller);
    jobs->initData(project.systemVariable()->settings());
    // The job hangs on link 0, where the tag lives, and not on link 2, the one it moves.
    ASSERT_EQ(jobs->allLinks(), QList<int>{0});
    for (ConnectObserverInterface *job : jobs->observersAtLink(0))
        controller.getCommunicatorInterface(0)->attachObserverAndCommand(job);

    QObject screen;
    RecordingObserver *shown = observeTag(controller, screen, Register);
    const QString key = tagCommand(Register).stringKey();
    ASSERT_TRUE(waitUntil([&] { return shown->lastData(key) == u16(111); }));

    // ASSERT_TRUE inside a lambda leaves only the lambda, so a failed write is recorded and the
    // test goes on to its next wait.
    auto writeNode = [&](int index) {
        QByteArray bytes = u16(index);
        ASSERT_TRUE(controller.writeOnly(0, tagCommand(NodeTag), bytes));
    };
    writeNode(1);
    EXPECT_TRUE(waitUntil([&] { return shown->lastData(key) == u16(222); }));

    // A node the link does not have is reported; the link stays where it is.
    writeNode(5);
    EXPECT_TRUE(waitUntil([&] { return !host.messageCenter().posted().isEmpty(); }));
    // This has to be an ASSERT: first() below needs a list that is not empty.
    ASSERT_EQ(host.messageCenter().posted().size(), 1);
    EXPECT_EQ(host.messageCenter().posted().first().text,
              QStringLiteral("PLC1 has no node 5 (it has 2): it stays on node 1"));
    // The link already shows 222, so only a new value can prove that it still polls the second
    // slave.
    ASSERT_TRUE(second.writeRegister(0, 223));
    EXPECT_TRUE(waitUntil([&] { return shown->lastData(key) == u16(223); }));

    writeNode(0);
    EXPECT_TRUE(waitUntil([&] { return shown->lastData(key) == u16(111); }));
    EXPECT_EQ(host.messageCenter().removed().size(), 1) << "the report goes once a node is selected";

    // The observers of the screen go first, then the reading thread is told to stop and waited
    // for, all while the controller and the slaves still exist.
    controller.detatchAllObserver(&screen);
    controller.stopCommunicatorReadingThreadAndCleanUp();
    controller.waitCommunicatorReadingThread();
    SystemJobService::drop();
}

// Dynamic schedule tags on a real Modbus TCP link to the libmodbus test
// slave: times written to registers change the schedule, the status goes
// back into a register, and the start action writes the slave.
#include "communicator.h"
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "controllertesting.h"
#include "ioaccessorkactionprocessor.h"
#include "kactionrouter.h"
#include "modbustestslave.h"
#include "scheduleservice.h"
#include "scheduletesting.h"
#include "testhost.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

enum Tags { StatusTag = 1300, WeekdayTag, HourTag, MinuteTag, SecondTag, OutputTag = 1310 };

// Holding register n of a tag address "HRn" is register n - 1 of the slave.
int registerOf(int tag)
{
    return tag - 1;
}

QJsonObject scheduleProject(quint16 port)
{
    QJsonObject project = modbusTcpProject(port);
    QJsonArray tags;
    const QList<QPair<int, const char *>> named{{StatusTag, "status"}, {WeekdayTag, "weekday"}, {HourTag, "hour"},
                                                {MinuteTag, "minute"}, {SecondTag, "second"}, {OutputTag, "output"}};
    for (const auto &tag : named)
        tags.append(QJsonObject{{"id", tag.first}, {"name", tag.second}, {"link", 2}, {"type", 4},
                                {"address", QStringLiteral("HR%1").arg(tag.first)}});
    project.insert("tags", tags);
    return project;
}

ScheduleItem dynamicItem()
{
    ScheduleItem item;
    item.setName(QStringLiteral("From the PLC"));
    item.setDynamic(true);
    item.setDateType(ScheduleItem::WeekdaysDateType);
    ScheduleTags tags;
    tags.setTags({StatusTag, WeekdayTag, HourTag, MinuteTag, SecondTag});
    item.setDynamicTags(tags);
    KAction start;
    QMap<QString, QVariant> write{{"AccessTag", int(OutputTag)}, {"WriteValue", 1}};
    start.addServiceItem(QStringLiteral("IOAccessorKActionProcessor"), QStringLiteral("WriteData"),
                         QStringLiteral("001"), write, QStringLiteral("000"));
    item.setStartAction(start);
    return item;
}

KAction outputWrite(int value)
{
    KAction action;
    QMap<QString, QVariant> write{{"AccessTag", int(OutputTag)}, {"WriteValue", value}};
    action.addServiceItem(QStringLiteral("IOAccessorKActionProcessor"), QStringLiteral("WriteData"),
                          QStringLiteral("001"), write, QStringLiteral("000"));
    return action;
}

// A daily window that switches the output on at its start and off at its end.
ScheduleItem outputWindow(const QString &name, const QString &start, const QString &end)
{
    ScheduleItem item;
    item.setName(name);
    ScheduleItemTime time;
    time.fromString(start);
    item.setStartTime(time);
    time.fromString(end);
    item.setEndTime(time);
    item.setUseEndTime(true);
    item.setStartAction(outputWrite(1));
    item.setEndAction(outputWrite(0));
    return item;
}

} // namespace

// Two windows on one output, in either order of the list: the output is on
// while either is open, the end of the first leaves it on inside the second,
// and nothing is told as not written.
TEST(SchedulePeer, TwoWindowsOnOneOutputGiveOneStateWhateverTheirOrder)
{
    for (bool firstListedFirst : {true, false}) {
        SCOPED_TRACE(firstListedFirst);
        ModbusTestSlave slave = ModbusTestSlave::traced();
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        ControllerProject project(scheduleProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        CommunicatorController controller;
        controller.setSystemVariable(project.systemVariable());
        controller.initCommunicationDriver();
        TestMessageCenter messages;
        KHost::setMessageCenter(&messages);

        ScheduleService service;
        const ScheduleItem first = outputWindow("first", "1/127/8/0/0", "1/127/8/10/0");
        const ScheduleItem second = outputWindow("second", "1/127/8/5/0", "1/127/8/20/0");
        service.setScheduleItems(firstListedFirst ? QList<ScheduleItem>{first, second}
                                                  : QList<ScheduleItem>{second, first});
        QHash<int, CommunicatorInterface *> links;
        const auto map = controller.getCommunicatorMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            links.insert(it.key(), it.value());
        service.setLinks(links);
        // The writes whose outcome the link told: the service learns it
        // from the same telling.
        int finishedWrites = 0;
        QObject told;
        for (CommunicatorInterface *link : qAsConst(links)) {
            if (auto *device = dynamic_cast<Communicator *>(link))
                QObject::connect(device, &Communicator::writeFinished, &told, [&] { ++finishedWrites; });
        }
        controller.startGlobalSession();
        controller.startSession();
        // The station has answered once: the writes go out as they come.
        ASSERT_TRUE(waitUntil([&] { return !controller.read(OutputTag).isEmpty(); }));

        const auto outputWrites = [&] {
            QStringList writes;
            for (const QString &request : slave.requests()) {
                if (request.endsWith(QStringLiteral(" %1 1").arg(registerOf(OutputTag))) && !request.startsWith("3 "))
                    writes << request;
            }
            return writes;
        };
        // The update at `now`, and the writes of the output landed by then:
        // the hours between updates are compressed to nothing here, so the
        // next update waits until the service has heard how each went.
        const auto writesAt = [&](const char *now, int expected) {
            service.updateTime(localTime(now));
            waitUntil([&] { return outputWrites().size() >= expected && finishedWrites >= expected; });
            QCoreApplication::processEvents();
            return outputWrites().size();
        };
        EXPECT_EQ(writesAt("2024-01-01 07:59:59", 0), 0);
        EXPECT_EQ(writesAt("2024-01-01 08:00:00", 1), 1);
        EXPECT_EQ(slave.readRegister(registerOf(OutputTag)), 1);
        EXPECT_EQ(writesAt("2024-01-01 08:05:00", 2), 2);
        service.updateTime(localTime("2024-01-01 08:10:00")); // the first window ends inside the second
        EXPECT_EQ(writesAt("2024-01-01 08:15:00", 2), 2);
        EXPECT_EQ(slave.readRegister(registerOf(OutputTag)), 1);
        EXPECT_EQ(writesAt("2024-01-01 08:20:00", 3), 3);
        EXPECT_EQ(slave.readRegister(registerOf(OutputTag)), 0);
        // Both starts and the second's end: no off in between.
        EXPECT_EQ(outputWrites().size(), 3) << qPrintable(outputWrites().join('\n'));
        for (const TestMessageCenter::Message &message : messages.posted())
            ADD_FAILURE() << qPrintable(message.title + ": " + message.text);

        controller.stopCommunicatorReadingThreadAndCleanUp();
        controller.waitCommunicatorReadingThread();
        KHost::setMessageCenter(nullptr);
    }
}

TEST(SchedulePeer, TimesWrittenToRegistersChangeTheScheduleAndTheStatusGoesBack)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ControllerProject project(scheduleProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    KActionRouter router;
    IOAccessorKActionProcessor::instance()->setCommunicatorInterfaces(controller.getCommunicatorMap());
    router.addProcessor(IOAccessorKActionProcessor::instance());

    // As the host does it.
    ScheduleService service;
    service.addScheduleItem(dynamicItem());
    service.setItemsCommunicatorCommand();
    service.connectkActions(&router, SLOT(processKAction(KACTION_PACKDATA)));
    CommunicatorInterface *link = controller.getCommunicatorInterface(2);
    ASSERT_NE(link, nullptr);
    for (ConnectObserverInterface *observer : service.observersAtLink(2))
        link->attachObserverAndCommand(observer);
    controller.startGlobalSession();
    controller.startSession();

    // The registers start at 0: weekday 0 is no weekday.
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(registerOf(StatusTag)) == 3; }));

    // Wednesday 10:20:30.
    ASSERT_TRUE(slave.writeRegisters(registerOf(WeekdayTag), {3, 10, 20, 30}));
    EXPECT_TRUE(waitUntil([&] { return service.itemAt(0).startTime() == ScheduleItemTime(1, 8, 10, 20, 30); }));
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(registerOf(StatusTag)) == 1; }));

    service.updateTime(localTime("2024-01-03 10:20:29"));
    service.updateTime(localTime("2024-01-03 10:20:30"));
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(registerOf(OutputTag)) == 1; }));

    // A bad time: status 3, and the schedule keeps its times.
    ASSERT_TRUE(slave.writeRegister(registerOf(HourTag), 24));
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(registerOf(StatusTag)) == 3; }));
    EXPECT_EQ(service.itemAt(0).startTime(), ScheduleItemTime(1, 8, 10, 20, 30));

    controller.stopCommunicatorReadingThreadAndCleanUp();
    controller.waitCommunicatorReadingThread();
    IOAccessorKActionProcessor::drop();
}

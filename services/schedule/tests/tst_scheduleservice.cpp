// The schedule service: its list of copies, the relay of what items emit,
// the unique connection to a receiver and the observers by link.
#include "controllertesting.h"
#include "scheduleprojectfile.h"
#include "scheduleservice.h"
#include "scheduletagitem.h"
#include "scheduletesting.h"
#include "tempappdir.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Collects what the service emits through a string-based SLOT connection. That needs a real slot
// and Q_OBJECT, and the moc output for a class in a .cpp is pulled in by the include at the end.
class Receiver : public QObject
{
    Q_OBJECT

public:
    // Marks are appended in order of arrival and never merged, so a wrong order or a double
    // delivery shows up in a comparison.
    QStringList marks;

public slots:
    void processKAction(const KACTION_PACKDATA &package) { marks << marksOf(package); }
};

// Builds an item whose start action is marked with its own name, so a received mark tells which
// item ran. Items made here differ only in name and hour; a test sets anything else itself.
ScheduleItem everyDayAt(const QString &name, int hour)
{
    ScheduleItem item;
    item.setName(name);
    item.setStartAction(markedAction(name));
    item.setDateType(ScheduleItem::WeekdaysDateType);
    item.setStartTime(ScheduleItemTime(1, 127, hour, 0, 0));
    return item;
}

} // namespace

// Two items share 08:00 to show that items due together run in list order, and a third at 09:00
// shows that an item waits for its own time.
TEST(ScheduleService, ItemsAddedEmitThroughTheServiceOnceForAUniqueReceiver)
{
    ScheduleService service;
    service.addScheduleItem(everyDayAt("first", 8));
    service.addScheduleItem(everyDayAt("second", 8));
    service.addScheduleItem(everyDayAt("later", 9));
    Receiver receiver;
    service.connectkActions(&receiver, SLOT(processKAction(KACTION_PACKDATA)));
    // The repeated connection is the point of the test: if it counted, each action would arrive
    // twice and 08:00 would give four marks instead of two.
    service.connectkActions(&receiver, SLOT(processKAction(KACTION_PACKDATA)));
    service.updateTime(localTime("2024-01-01 08:00:00"));
    EXPECT_EQ(receiver.marks, (QStringList{"first", "second"}));
    // Cleared so that the next check sees 09:00 alone; a second run of the 08:00 items would then
    // show as extra marks.
    receiver.marks.clear();
    service.updateTime(localTime("2024-01-01 09:00:00"));
    EXPECT_EQ(receiver.marks, QStringList{"later"});
}

TEST(ScheduleService, SettingTheItemsReplacesThemAndAnEmptyListRunsNothing)
{
    ScheduleService service;
    service.addScheduleItem(everyDayAt("old", 8));
    // The old item is due at the same hour as the new ones, so if it survived the replacement it
    // would appear among the marks below.
    service.setScheduleItems({everyDayAt("a", 8), everyDayAt("b", 8)});
    EXPECT_EQ(service.count(), 2);
    EXPECT_EQ(service.items().at(1).name(), QStringLiteral("b"));
    EXPECT_EQ(service.itemAt(0).name(), QStringLiteral("a"));
    EmittedActions emitted(&service);
    service.updateTime(localTime("2024-01-01 08:00:00"));
    EXPECT_EQ(emitted.marks, (QStringList{"a", "b"}));

    service.setScheduleItems({});
    EXPECT_EQ(service.count(), 0);
    emitted.marks.clear();
    // The next day is used because a and b have already run on the first. Items left in the list
    // would be due again here, so silence comes from the empty list.
    service.updateTime(localTime("2024-01-02 08:00:00"));
    EXPECT_TRUE(emitted.marks.isEmpty());
}

TEST(ScheduleService, ItemAtOutsideTheListIsADefaultItem)
{
    ScheduleService service;
    service.addScheduleItem(everyDayAt("only", 8));
    // With one item in the list, -1 lies just before it and 1, equal to the count, just after it:
    // the two nearest wrong indexes.
    for (int index : {-1, 1}) {
        const ScheduleItem item = service.itemAt(index);
        EXPECT_TRUE(item.name().isEmpty()) << index;
        EXPECT_EQ(item.startTime(), ScheduleItemTime()) << index;
        EXPECT_EQ(item.endTime(), ScheduleItemTime(-1, -1, -1, -1, -1)) << index;
    }
}

// Link 2 carries tags 1300 and 1302, link 3 carries 1301. The items below also name tag 1377,
// which the project does not define.
TEST(ScheduleService, ObserversAtALinkAreThoseOfItsTags)
{
    const auto tag = [](int id, int link, const char *address) {
        return QJsonObject{{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", link}, {"type", 4},
                           {"address", address}};
    };
    const QJsonObject description{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}},
                             QJsonObject{{"id", 3}, {"name", "PLC2"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}},
                             QJsonObject{{"id", 2}, {"link", 3}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{tag(1300, 2, "HR1"), tag(1301, 3, "HR1"), tag(1302, 2, "HR2")}}};
    ControllerProject project(description, {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    ScheduleService service;
    ScheduleItem dynamic = everyDayAt("dynamic", 8);
    dynamic.setDynamic(true);
    // The enable bit is observed as well as the dynamic tags, so this item accounts for four
    // observers: 1301, 1300, 1302 and 1377.
    dynamic.setEnableBitTag(1301);
    ScheduleTags tags;
    tags.setTags({1300, 1302, 1377});
    dynamic.setDynamicTags(tags);
    service.addScheduleItem(dynamic);
    ScheduleItem plain = everyDayAt("plain", 9);
    plain.setEnableBitTag(1302);
    service.addScheduleItem(plain);
    // Called after both items are in the list, since the observers counted below come from this
    // call.
    service.setItemsCommunicatorCommand();

    const QList<QObject *> all = service.observers();
    // Four observers from the dynamic item and one from the plain item. The undefined 1377 is
    // counted here but turns up at none of the links asked for below, which return 3 + 1 + 0.
    ASSERT_EQ(all.size(), 5);
    const auto tagsOf = [](const QList<ConnectObserverInterface *> &observers) {
        QList<int> list;
        // The static_cast is unchecked: it holds only while the observers handed out by the
        // service are ScheduleTagItem objects.
        for (ConnectObserverInterface *observer : observers)
            list << static_cast<ScheduleTagItem *>(observer)->tag();
        return list;
    };
    // 1302 appears twice because both items use it: observers are kept per item and not merged by
    // tag.
    EXPECT_EQ(tagsOf(service.observersAtLink(2)), (QList<int>{1300, 1302, 1302}));
    EXPECT_EQ(tagsOf(service.observersAtLink(3)), QList<int>{1301});
    EXPECT_TRUE(service.observersAtLink(4).isEmpty());

    service.setItemsCommunicatorCommand();
    EXPECT_EQ(service.observers().size(), 10) << "a second call doubles the observers";
}

TEST(ScheduleService, TheProjectFileKeepsTheListInOrder)
{
    TempAppDir app;
    ScheduleItem night = everyDayAt("night", 22);
    // The end hour, 6, is smaller than the start hour, 22, so the file must keep an end that looks
    // earlier than its start.
    night.setEndTime(ScheduleItemTime(1, 0, 6, 0, 0));
    night.setUseEndTime(true);
    QString error;
    ASSERT_TRUE(ScheduleProjectFile::write({everyDayAt("day", 8), night}, ScheduleProjectFile::filePath(), &error))
        << qPrintable(error);
    QList<ScheduleItem> items;
    ASSERT_TRUE(ScheduleProjectFile::read(items, &error)) << qPrintable(error);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).name(), QStringLiteral("day"));
    EXPECT_EQ(items.at(1).endTime(), ScheduleItemTime(1, 0, 6, 0, 0));
    EXPECT_TRUE(items.at(1).useEndTime());

    // A file cut short is damaged: no item is kept.
    QFile file(ScheduleProjectFile::filePath());
    // ReadWrite keeps the content; WriteOnly would truncate the file on opening and leave nothing
    // to shorten.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 7));
    file.close();
    // The list still holds the two items of the successful read, so finding it empty afterwards
    // proves that a failed read clears it.
    EXPECT_FALSE(ScheduleProjectFile::read(items, &error));
    EXPECT_TRUE(items.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << qPrintable(error);
}

#include "tst_scheduleservice.moc"
